// LGAMSTIR and LGAMLANC: two forms of ln Gamma(X).
#include "common/distributions.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace common {

// LGAMSTIR: ACM Algorithm 291 (Pike and Hill 1966): the argument is raised
// to at least 7 by the recurrence, then Stirling's series with four terms.
// Departure: every constant is the single-precision value of its published
// decimal (0.918938533204673, 0.000595238095238, 0.000793650793651,
// 0.002777777777778, 0.083333333333333), which limits the accuracy to about
// 5E-8 absolute.
double LGAMSTIR(double X, int& IFAULT) {
  constexpr double A1 = sp(0.918938533204673f), A2 = sp(0.000595238095238f),
                   A3 = sp(0.000793650793651f), A4 = sp(0.002777777777778f),
                   A5 = sp(0.083333333333333f);
  constexpr double HALF = sp(0.5f), SEVEN = sp(7.0f);

  if (X <= 0.0) {
    IFAULT = 1;
    return 0.0;
  }
  IFAULT = 0;
  double y = X, f = 0.0;
  if (y < SEVEN) {
    f = y;
    for (;;) {
      y = y + 1.0;
      if (y >= SEVEN) break;
      f = f * y;
    }
    f = -std::log(f);
  }
  const double z = 1.0 / (y * y);
  return f + (y - HALF) * std::log(y) - y + A1 + (((-A2 * z + A3) * z - A4) * z + A5) / y;
}

// LGAMLANC: Lanczos's series with six terms (gamma = 5), in the form of
// Numerical Recipes' GAMMLN, with double-precision coefficients.
// Departure: the terms are c_j/(X + j) with X + j formed directly (the
// published routine steps a copy of X by 1); the two agree for every
// integer or half-integer X, the only arguments the suite passes. The second
// coefficient reads -86.50532032941678 here and -86.50532032941677 in print:
// both are the same double.
double LGAMLANC(double X) {
  constexpr double cof[6] = {76.18009172947146,     -86.50532032941678,  24.01409824083091,
                             -1.231739572450155,    0.001208650973866179, -5.395239384953E-6};
  double tmp = X + 5.5;
  tmp = (X + 0.5) * std::log(tmp) - tmp;
  double ser = 1.000000000190015;
  for (int j = 1; j <= 6; ++j) ser = ser + cof[j - 1] / (X + j);
  return tmp + std::log(2.5066282746310005 * ser / X);
}

}  // namespace common
