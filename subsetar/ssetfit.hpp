// SSETFIT: least-squares fit of one subset SETAR model, regime by regime,
// and its criterion NAIC.
//
// The model (SsetModel) is given whole by the caller: delay ND, K regimes,
// thresholds R(1..K+1), and per regime j the AR lag count nxxp(j) and the
// lags LAGS(j, 1..nxxp(j)). Regime j's equation has an intercept and one
// coefficient per listed lag; it is fitted by LSQFIT (tolerance TINY) on the
// rows t = NM+1..NOB (increasing) whose threshold value z = X(t-ND) lies in
// the regime:
//   regime 1:  z <= R(2)
//   regime j:  R(j) < z <= R(j+1)   (j = 2..K-1)
//   regime K:  z > R(K)
// the lower rule of common/regime.hpp on the interior thresholds R(2..K).
// The outer thresholds do not enter: the callers put R(1) just below the
// series minimum (in double precision the minimum itself, so that an open
// lower bound would drop the observation at the minimum) and R(K+1) at the
// maximum. A regressor whose time t - lag precedes X(1) is 0.0.
//
// Criterion: C = sum over j = 1..K of NJ(j) ln(S2(j)/NJ(j)) + 2 (nxxp(j)+1),
// NEFF = NOB - max(NM, NHP, ND), NAIC = C / NEFF.
//
// Result: NAIC, or HUGE when the fit fails; IERR (always written):
//    0  fitted;
//   -1  a regime has no more rows than coefficients (NJ(j) <= nxxp(j) + 1:
//       no residual variance can be estimated, and rounding could hide the
//       singularity of its normal equations) or its regression is singular
//       (LSQFIT status 2); the later regimes are not fitted;
//   -2  a regime's residual sum of squares is exactly 0 (its rows are fitted
//       exactly; ln 0 has no value); the later regimes are not fitted.
// On a failure the outputs are partly written: RES is 0.0 except at the rows
// of the regimes fitted before; callers use nothing of a failed call.
// RES(t) is the residual of row t; t <= NM holds 0.0.
//
// Print blocks (channel IOUT, only when IPRT = 1): one regime block per
// fitted regime (a regime failing with -1 prints none, one failing with -2
// prints its block) and, after a successful fit, the model block.
//
// Limits the callers keep (checked when the control file is read): K <= 5;
// nxxp(j) <= NHP <= 5; lags >= 1; ND <= NM; NOB <= the workspace capacity;
// NEFF > 0. A call allocates nothing; nothing survives between calls.
#pragma once

#include "common/array.hpp"
#include "common/lsq.hpp"

namespace subsetar {

inline constexpr int MAXREG = 5;     // regimes of a model
inline constexpr int MAXLAG = 5;     // lags of a regime; largest lag
inline constexpr int MAXCOEF = MAXLAG + 1;

// One subset SETAR model.
struct SsetModel {
  int ND = 0, K = 0;
  common::Vec R{MAXREG + 1, 0.0};          // R(1..K+1)
  common::IVec nxxp{MAXREG, 0};            // lag counts
  common::IMat LAGS{MAXREG, MAXLAG, 0};    // LAGS(j, i)
};

// Outputs of a fit.
struct SsetFit {
  common::IVec NJ{MAXREG, 0};
  common::Vec S2{MAXREG, 0.0};
  common::Mat SCOEF{MAXREG, MAXCOEF, 0.0};  // SCOEF(j,1) intercept, (j,i+1) lag i
  common::Mat SCSE{MAXREG, MAXCOEF, 0.0};   // their standard errors
  common::Vec RES;                          // residuals by time, 1..NOB
  int IERR = 0;
  double NAIC = 0.0;
  void size(int NOB) { RES.resize(NOB, 0.0); }
};

// Work of SSETFIT, sized once per run for series up to NMAX values.
struct SsetWork {
  common::Vec YREG, FIT;     // dependent and fitted values of one regime
  common::IVec TIDX;         // time index of each row
  common::Mat XREG;          // design matrix (NMAX x MAXCOEF)
  common::Vec B, SE;         // coefficients and standard errors of one regime
  common::Vec THR{MAXREG, 0.0};  // interior thresholds R(2..K)
  common::LsqWork lsq{MAXCOEF};
  void size(int NMAX) {
    YREG.resize(NMAX, 0.0);
    FIT.resize(NMAX, 0.0);
    TIDX.resize(NMAX, 0);
    XREG.resize(NMAX, MAXCOEF, 0.0);
    B.resize(MAXCOEF, 0.0);
    SE.resize(MAXCOEF, 0.0);
  }
};

double SSETFIT(const common::Vec& X, int NOB, int NM, const SsetModel& m, int NHP, SsetWork& w, SsetFit& f,
               int IPRT, int IOUT);

}  // namespace subsetar
