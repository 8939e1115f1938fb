/*
 * Computes fitted values and residuals of a series under one of several model kinds, and centres a
 * series in place. TARRESID builds the fitted values in RES, then one closing loop shared by the
 * kinds moves them to FITV and forms the residuals and their sum of squares. Leading values
 * without enough history are fitted by themselves, so they add nothing to that sum. RES must not
 * be the same array as X, which is still read while RES is written.
 */
#include "tar/tar_model.hpp"

#include <cmath>

#include "common/capacity.hpp"
#include "common/numeric.hpp"
#include "common/stats.hpp"

namespace tar {

using common::Vec;

void TARRESID(const Vec& X, int N, Vec& PAR, int NQP, Vec& RES, Vec& FITV, double& SSR, int& IERR,
              int IMODEL, const TarModel& model, TieRule tie, common::SafeDotState& dot) {
  if (N > X.hi()) common::capacity_fail("TARRESID", "N", N, X.hi());
  if (N > RES.hi()) common::capacity_fail("TARRESID", "N", N, RES.hi());
  if (N > FITV.hi()) common::capacity_fail("TARRESID", "N", N, FITV.hi());
  IERR = 0;
  // The exponential kind adds onto these zeros, and the paths that leave the switch without a fit
  // rely on them as their fitted values.
  for (int t = 1; t <= N; ++t) RES(t) = 0.0;
  // RES carries the fitted values until the residuals are formed.
  switch (IMODEL) {
    case TAR_AR:
      if (NQP > PAR.hi()) common::capacity_fail("TARRESID", "NQP", NQP, PAR.hi());
      for (int t = 1; t <= N && t <= NQP; ++t) RES(t) = X(t);
      for (int t = NQP + 1; t <= N; ++t) {
        double f = 0.0;
        for (int j = 1; j <= NQP; ++j) f += PAR(j) * X(t - j);
        RES(t) = f;
      }
      break;
    case TAR_EXPAR: {
      // p = (NQP-1)/2 truncated toward zero: NQP = 2p+1, or 2p+2 with the
      // last coefficient but one unused.
      const int p = (NQP - 1) / 2;
      if (NQP > PAR.hi()) common::capacity_fail("TARRESID", "NQP", NQP, PAR.hi());
      // Without lags (p <= 0) every fitted value is 0 and gamma is not needed.
      if (p < 1) break;
      // NQP = 5 gives p = 2, with PAR(1..2) constant, PAR(3..4) scaled by the exponential and
      // gamma in PAR(5).
      const double gamma = PAR(NQP);
      for (int t = 1; t <= N && t <= p; ++t) RES(t) = X(t);
      for (int t = p + 1; t <= N; ++t) {
        const double e = std::exp(-gamma * (X(t - 1) * X(t - 1)));
        for (int j = 1; j <= p; ++j) {
          RES(t) += (PAR(j) + PAR(p + j) * e) * X(t - j);
          if (std::fabs(RES(t)) < common::TINY) RES(t) = 0.0;
          if (std::fabs(RES(t)) > common::HUGE) {
            IERR = -1;
            return;
          }
        }
      }
      break;
    }
    case TAR_NONE:
      for (int t = 1; t <= N; ++t) RES(t) = X(t);
      break;
    case TAR_RECORD: {
      const TarModel& m = model;
      const int ic = m.iconst();
      // This check and the one on ORD keep t - ND and t - j at 1 or above for t > NM, which is why
      // the loops below have no j < t test.
      if (m.ND > m.NM) common::capacity_fail("TARRESID", "ND (beyond NM)", m.ND, m.NM);
      if (m.K < 1 || m.K > MAXREG) common::capacity_fail("TARRESID", "K", m.K, MAXREG);
      // The search below reads THR(i + 1), one entry past NTHR.
      if (m.NTHR + 1 > MAXTHR) common::capacity_fail("TARRESID", "NTHR", m.NTHR, MAXTHR - 1);
      for (int i = 1; i <= m.K; ++i) {
        if (m.ORD(i) > m.NM) common::capacity_fail("TARRESID", "ORD (beyond NM)", m.ORD(i), m.NM);
        if (m.ORD(i) + ic > PAR.hi()) common::capacity_fail("TARRESID", "ORD", m.ORD(i) + ic, PAR.hi());
      }
      for (int t = 1; t <= N && t <= m.NM; ++t) RES(t) = X(t);
      for (int t = m.NM + 1; t <= N; ++t) {
        const double z = X(t - m.ND);
        // Stays K when no inner threshold stops the scan.
        int reg = m.K;
        for (int i = 1; i <= m.NTHR; ++i) {
          // With one inner threshold THR(2) = 0, K = 2 and z = 0, the upper rule finds 0 > 0 false
          // and gives regime 2; the lower rule finds 0 >= 0 true and gives regime 1.
          const bool below = tie == TieRule::upper ? m.THR(i + 1) > z : m.THR(i + 1) >= z;
          if (below) {
            reg = i;
            break;
          }
        }
        const int nc = m.ORD(reg) + ic;
        for (int j = 1; j <= nc; ++j) PAR(j) = m.PHI(reg, j);
        double f = ic == 1 ? PAR(1) : 0.0;
        // ic shifts the lags past the intercept: lag 1 is PAR(2) with an intercept, PAR(1)
        // without.
        for (int j = 1; j <= m.ORD(reg); ++j) f += PAR(j + ic) * X(t - j);
        RES(t) = f;
      }
      break;
    }
    default:
      break;
  }
  for (int t = 1; t <= N; ++t) {
    // The fitted value must be saved before the next line replaces it with the residual.
    FITV(t) = RES(t);
    RES(t) = X(t) - FITV(t);
  }
  SSR = common::SAFEDOT(dot, N, RES, RES);
}

void CENTSER(Vec& X, int N, double& XMEAN) {
  // N is a divisor below, so an empty series ends the run.
  if (N < 1) common::capacity_fail("CENTSER", "N (at least 1)", N, 1);
  if (N > X.hi()) common::capacity_fail("CENTSER", "N", N, X.hi());
  // The mean is complete before any value changes, and is handed back so the caller can relate
  // centred values to the original scale.
  XMEAN = common::VSUM(X.data(), N) / N;
  for (int i = 1; i <= N; ++i) X(i) = X(i) - XMEAN;
}

}  // namespace tar
