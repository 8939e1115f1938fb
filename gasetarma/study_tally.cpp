// Tallies of the study by selection cell (estimated delay, estimated number
// of regimes) and the true-cell scores.
#include "common/regime.hpp"
#include "gasetarma/study.hpp"

namespace gasetarma {

ReplicationStats::ReplicationStats() {
  for (int i = 1; i <= MAXREG; ++i) PIHAT(i).resize(MAXCOEF, 0.0);
}

void Tallies::clear() {
  CellTable::clear();
  THRSCORE = common::ThresholdScore(MAXREG);
  SIZES = common::RegimeSizeScore(TRUEREG);
}

void tally_replication(const StudyControl& c, const common::Vec& y, const ReplicationStats& r, Tallies& t) {
  if (!r.valid) {
    ++t.NOMODEL;
    return;
  }
  const int d = r.ND, k = r.K;
  CellTally& T = t.enter(d, k);
  // Orders, lags and their coefficients, tallied apart by the order of the
  // regime.
  common::tally_lags(k, r.nxxp, r.nxxq, r.LAGAR, r.LAGMA, r.COEF, T.AR, T.MA);
  // Regime sizes, thresholds (the top regime has none), residual sums of
  // squares.
  for (int i = 1; i <= k; ++i) {
    T.add_regime(i, r.NJ(i), r.S2(i));
    if (i < k) T.THR(i).add(r.R(i));
  }
  for (int i = 1; i <= k; ++i)
    for (int s = 1; s <= c.NPI; ++s) T.PI(i, s).add(r.PIHAT(i)(s));
  for (int i = 1; i <= k; ++i) T.D2(i).add(r.D2(i));
  T.D2TEST(r.D2CELL) += 1.0;
  T.add_criteria(r.OBSVAR, r.RESVAR, r.NAIC);
  T.BIC.add(r.BIC);
  T.AICC.add(r.AICC);
  T.KMAX.add(r.KMAX);
  T.PT.add(c.NHHQ, r.Q, r.IJQ, r.QQ, r.IJQQ);
  T.F.add(r.F);
  T.FREJ += r.IJF;
  T.ITSUM += r.ITLAST;

  if (d != c.ND90 || k != c.NHK) return;
  // True cell: the first threshold and the true regime sizes, counted on the
  // values y(u) themselves over u = NM..NOB.
  t.THRSCORE.add(1, r.R(1) - c.THRE90, c.TOLER);
  int n1 = 0, n2 = 0;
  for (int u = c.NM; u <= c.NOB; ++u) {
    if (common::regime2(y(u), c.THRE90) == 1)
      ++n1;
    else
      ++n2;
  }
  t.SIZES.add(1, n1, r.NJ(1));
  t.SIZES.add(2, n2, r.NJ(2));
  write_result_records(c, r);
}

}  // namespace gasetarma
