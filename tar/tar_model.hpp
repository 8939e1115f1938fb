// The TAR model record: a k-regime threshold autoregressive model as the TAR
// programs hand it from routine to routine (an object owned by the main
// program, passed by reference, never a global), the per-regime statistics
// kept beside it, and the two routines that work on a series beside it:
// TARRESID (fitted values and residuals of a model) and CENTSER (subtract
// the mean in place).
#pragma once

#include "common/array.hpp"
#include "common/lsq.hpp"

namespace tar {

// Capacities of the record.
inline constexpr int MAXTHR = 10;   // entries of THR
inline constexpr int MAXREG = 10;   // regimes (rows of PHI, entries of ORD)
inline constexpr int MAXCOEF = 31;  // coefficients per regime (columns of PHI)

// Fields in the order of the record; integers 32-bit, reals 64-bit.
//
// NTHR and THR mean different things in different phases of a Monte Carlo
// run (fenmoro, marquent, wimbel):
//   - start of a replication: K = NREGP1-1 true regimes, NTHR = NREGP1 bounds,
//     THR(1..NREGP1) = the true bounds RXA (outer bounds included), ORD and
//     PHI the true model (intercept in column 1, then the lags). The
//     simulation reads K, THR(2..K), ORD, PHI, ND, NM.
//   - after the simulation: THR(1) = smallest and THR(NTHR) = largest value
//     of the series, then K = the number of regimes estimated. The grid
//     search takes THR(1) and THR(K+1) as the open interval of candidates;
//     each improving candidate writes THR(K), ORD(1..K) and PHI(c, 1..NP+ICONST).
//   - before the residuals: NTHR = K-1, so that NTHR counts the inner
//     thresholds THR(2..NTHR+1) that TARRESID reads.
// So during simulation and search NTHR counts the bounds (outer ones
// included); when residuals are computed it counts the inner thresholds.
// The GA TAR program fills the record from its chromosome instead: NTHR is
// always the number of thresholds THR(1..NTHR), K = NTHR+1, and PHI always
// keeps the regime constant in column 1 (it has no ICFLAG).
struct TarModel {
  // Intercept switch: 1 = each regime has an intercept (column 1 of PHI);
  // -1 = the series is centred before estimation, no intercept; any other
  // value = no intercept.
  int ICFLAG = 0;
  int NM = 0;        // leading observations never fitted: fits start at t = NM+1
  double DIVF = 0.0; // divisor of the pooled fitness (set by its caller)
  int ICRI = 0;      // criterion: 1 = penalty 2m, other = ln(n) m
  int NP = 0;        // AR order fitted in every regime by the searches
  int K = 0;         // number of regimes
  int NTHR = 0;      // entries of THR in use (see the phases above)
  int ND = 0;        // delay of the threshold variable X(t-ND)
  common::Vec THR = common::Vec(MAXTHR, 0.0);
  common::IVec ORD = common::IVec(MAXREG, 0);
  // Row = regime. ICFLAG = 1: column 1 the intercept, columns 2..ORD(i)+1
  // the lags 1..ORD(i); otherwise columns 1..ORD(i) are the lags.
  common::Mat PHI = common::Mat(MAXREG, MAXCOEF, 0.0);

  // ICONST: 1 when the regimes carry an intercept, else 0; regime i has
  // ORD(i)+ICONST coefficients.
  int iconst() const { return ICFLAG == 1 ? 1 : 0; }
};

// Per-regime statistics kept beside the record by the searches for the
// model they leave in it: coefficient standard errors (regime by position),
// residual sum of squares, sum of squares of the response about its mean and
// number of rows.
struct RegimeStats {
  common::Mat SE = common::Mat(MAXREG, MAXCOEF, 0.0);
  common::Vec RSS = common::Vec(MAXREG, 0.0);
  common::Vec SST = common::Vec(MAXREG, 0.0);
  common::IVec N = common::IVec(MAXREG, 0);
};

// Model kinds of TARRESID.
inline constexpr int TAR_AR = 1;       // AR of order NQP, no intercept
inline constexpr int TAR_EXPAR = 2;    // exponential AR, NQP = 2p+1 coefficients
inline constexpr int TAR_NONE = 3;     // no model: NQP leading values (not read)
inline constexpr int TAR_RECORD = 4;   // the TAR model record

// Where a threshold-variable value equal to a threshold goes.
enum class TieRule {
  upper,  // to the regime above it: TARRESID's own rule
  lower,  // to the regime below it: the rule of the simulation and the searches
};

// TARRESID: fitted values FITV(1..N), residuals RES(t) = X(t) - FITV(t) and
// SSR = SAFEDOT(N, RES, RES) of the model kind IMODEL applied to X(1..N).
//   1: fitted value = X(t) for t <= NQP; for t > NQP it is sum over j = 1..NQP of PAR(j) X(t-j).
//   2: exponential AR, p = (NQP-1)/2 truncated, gamma = PAR(NQP); the fitted
//      value adds (PAR(j) + PAR(p+j) exp(-gamma X(t-1)^2)) X(t-j), j = 1..p,
//      zeroing a partial sum below TINY in magnitude; one above HUGE sets
//      IERR = -1 and returns at once (FITV, SSR and the rest of RES unset).
//   3: fitted value = X(t) for every t (RES = 0, SSR = 0).
//   4: the record: fitted value = X(t) for t <= NM; for t > NM the regime of
//      z = X(t-ND) among the inner thresholds THR(2..NTHR+1) (K when z lies
//      above them all), by `tie` for z equal to a threshold; the regime's row
//      PHI(i, 1..ORD(i)+ICONST) is copied to PAR, so on return PAR holds the
//      row of the regime of t = N; fitted value = PAR(1) when ICFLAG = 1, else
//      0, plus PAR(j+ICONST) X(t-j), j = 1..ORD(i).
//   other: every fitted value 0 (RES = X).
// IERR = 0 except the overflow of kind 2. IMODEL 4 needs NM >= ND and
// NM >= ORD(i) of every regime (checked: the run ends with a message), and
// PAR must hold MAXCOEF values. RES and FITV must hold N values.
void TARRESID(const common::Vec& X, int N, common::Vec& PAR, int NQP, common::Vec& RES,
              common::Vec& FITV, double& SSR, int& IERR, int IMODEL, const TarModel& model,
              TieRule tie, common::SafeDotState& dot);

// CENTSER: XMEAN = VSUM(X, N)/N, then X(i) = X(i) - XMEAN, i = 1..N.
// Needs N >= 1 (else the run ends with a message).
void CENTSER(common::Vec& X, int N, double& XMEAN);

}  // namespace tar
