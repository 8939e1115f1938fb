// Tallies of the subset SETAR studies by selection cell (delay, number of
// regimes) and the result records of the true cell.
#include "common/result_records.hpp"
#include "subsetar/study.hpp"

namespace subsetar {

CellTally::CellTally() : SetarCell(MAXREG, MAXNHHQ) {
  for (int p = 1; p <= MAXLAG; ++p) SE(p).resize(MAXREG, MAXLAG);
}

void tally_replication(const StudyOptions& o, const StudyControl& c, const SeriesStats& s, const Selected& sel,
                       const ResidualStats& r, Tallies& t) {
  if (!sel.valid) {
    ++t.NOMODEL;
    return;
  }
  const SsetModel& m = sel.m;
  const SsetFit& f = sel.f;
  const int d = m.ND, k = m.K;
  CellTally& T = t.enter(d, k);
  for (int v = 1; v <= k + 1; ++v) T.THR(v).add(m.R(v));
  for (int j = 1; j <= k; ++j) {
    T.add_regime(j, f.NJ(j), f.S2(j));
    T.CON(j).add(f.SCOEF(j, 1));
    const int p = m.nxxp(j);
    if (p == 0) continue;
    T.AR.add_order(j, p);
    // The lags in their listed order; tallied apart by the regime's order.
    for (int i = 1; i <= p; ++i) {
      const int L = m.LAGS(j, i);
      T.AR.add_lag(j, p, L, f.SCOEF(j, i + 1));
      if (o.search) T.SE(p)(j, L).add(f.SCSE(j, i + 1));
    }
  }
  T.add_criteria(s.var, sel.RESVAR, f.NAIC);
  T.PT.add(c.NHHQ, r.Q, r.IJQ, r.QQ, r.IJQQ);

  if (d == c.ND90 && k == c.NREG90) {
    common::write_result_record(QVAL_UNIT, r.Q, 1, c.NHHQ);
    common::write_result_record(QQVAL_UNIT, r.QQ);
  }
}

}  // namespace subsetar
