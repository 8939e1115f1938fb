// The d2 program's construction of the critical value of the d2 statistic,
// with every intermediate vector and matrix printed.
#pragma once

#include "common/armaweights.hpp"

namespace d2crit {

// Capacities of the d2 program: up to MAXM pi-weights (the m-row matrices),
// up to MAXPQ parameters p + q (the (p+q)-row matrices).
inline constexpr int MAXM = 10;
inline constexpr int MAXPQ = 6;

// VANTIK: the d2 critical value of the ARMA(p, q) model
//   y(t) = sum PHI(i) y(t-i) + e(t) - sum THETA(j) e(t-j)
// over m pi-weights, for a series of NOB observations, at level ALPHA.
// It is WCHIPCT's construction with these differences: the inverted
// information matrix XMCOV is divided by NOB (so the Percentile is the
// critical value of d2 itself, with no further divisor); C0 and SG are the
// first weight and the sign of both series inversions; the final values are
// printed in fixed-point formats; and the whole computation is written to
// channel 6 (the printout of the d2 program), from "Enter VANTIK ..." to
// "Exit VANTIK ...". Results (traces, AHAT, BHAT, XNU, Percentile = r.PCTL)
// in r; the arrays in w (sized for at least m and p + q).
// Needs p + 1 <= m, q + 1 <= m, p + q <= m, NOB >= 1; PHI, THETA hold at
// least m - 1 values, zero beyond p and q.
void VANTIK(const common::Vec& PHI, const common::Vec& THETA, int m, int p, int q, int NOB, double ALPHA,
            double C0, double SG, common::D2Work& w, common::D2Result& r);

}  // namespace d2crit
