// Information criterion of a regression: n rows, residual sum of squares S,
// k coefficients; n ln(S/n) plus a penalty chosen by the criterion switch
// ICRI. The logarithms are the checked ones (common/textio.hpp): S = 0 ends
// the run with the SING report, S < 0 with the DOMAIN report. Needs n >= 1.
#pragma once

namespace common {

// n ln(S/n).
double criterion_fit(int n, double S);

// The penalty: 2k when ICRI = ICRI_AIC, k ln(n) for every other value
// (BIC type, ICRI_BIC for instance).
inline constexpr int ICRI_AIC = 1;
inline constexpr int ICRI_BIC = 2;
double criterion_penalty(int ICRI, int n, int k);

// criterion_fit(n, S) + criterion_penalty(ICRI, n, k).
double info_criterion(int ICRI, int n, double S, int k);

}  // namespace common
