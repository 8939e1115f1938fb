/*
 * Applies a given model to a series and returns fitted values, residuals and their sum of squares.
 * Kinds other than MOD_RECORD go straight to TARRESID. For the record kind, sizes are checked
 * before anything is written, then a regime is chosen at each t from the delayed value and its
 * coefficients pass through PAR.
 */
#include "tar/modresid.hpp"

#include <algorithm>

#include "common/capacity.hpp"
#include "common/regime.hpp"

namespace tar {

void MODRESID(const common::Vec& Y, int N, common::Vec& PAR, int NQP, common::Vec& RES, common::Vec& FITV,
              double& SSR, int& IEXIT, int IMODEL, const TarModel& M, common::SafeDotState& dot) {
  if (IMODEL != MOD_RECORD) {
    TARRESID(Y, N, PAR, NQP, RES, FITV, SSR, IEXIT, IMODEL, M, TieRule::upper, dot);
    return;
  }
  if (N > Y.hi()) common::capacity_fail("MODRESID", "N", N, Y.hi());
  if (N > RES.hi()) common::capacity_fail("MODRESID", "N", N, RES.hi());
  if (N > FITV.hi()) common::capacity_fail("MODRESID", "N", N, FITV.hi());
  if (M.K < 1 || M.K > MAXREG) common::capacity_fail("MODRESID", "K", M.K, MAXREG);
  if (M.NTHR > MAXTHR) common::capacity_fail("MODRESID", "NTHR", M.NTHR, MAXTHR);
  int lead = M.ND;
  for (int i = 1; i <= M.K; ++i) {
    if (M.ORD(i) + 1 > PAR.hi()) common::capacity_fail("MODRESID", "ORD", M.ORD(i), PAR.hi() - 1);
    lead = std::max(lead, M.ORD(i));
  }
  IEXIT = 0;
  // These values get residual 0 and add nothing to SSR. With ND = 2 and orders 1 and 3, lead is 3,
  // so the first prediction, at t = 4, reaches back to Y(1).
  for (int t = 1; t <= N && t <= lead; ++t) FITV(t) = Y(t);
  for (int t = lead + 1; t <= N; ++t) {
    const double z = Y(t - M.ND);
    // The first i in 1..NTHR with THR(i) > z, K when there is none.
    int reg = common::regime_upper(z, M.THR, M.NTHR + 1);
    if (reg > M.NTHR) reg = M.K;
    const int p = M.ORD(reg);
    for (int j = 1; j <= p + 1; ++j) PAR(j) = M.PHI(reg, j);
    double f = PAR(1);
    for (int j = 1; j <= p; ++j) f += PAR(j + 1) * Y(t - j);
    FITV(t) = f;
  }
  for (int t = 1; t <= N; ++t) RES(t) = Y(t) - FITV(t);
  SSR = common::SAFEDOT(dot, N, RES, RES);
}

}  // namespace tar
