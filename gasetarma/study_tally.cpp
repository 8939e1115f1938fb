// Tallies of the study by selection cell (estimated delay, estimated number
// of regimes) and the true-cell scores.
#include <cmath>
#include <cstdlib>

#include "gasetarma/study.hpp"

namespace gasetarma {

CellTally::CellTally() {
  for (int p = 1; p <= MAXORD; ++p) {
    LAGCNTAR(p).resize(MAXREG, MAXLAG, 0.0);
    LAGSUMAR(p).resize(MAXREG, MAXLAG, 0.0);
    LAGSSQAR(p).resize(MAXREG, MAXLAG, 0.0);
    LAGCNTMA(p).resize(MAXREG, MAXLAG, 0.0);
    LAGSUMMA(p).resize(MAXREG, MAXLAG, 0.0);
    LAGSSQMA(p).resize(MAXREG, MAXLAG, 0.0);
  }
}

ReplicationStats::ReplicationStats() {
  for (int i = 1; i <= MAXREG; ++i) PIHAT(i).resize(MAXCOEF, 0.0);
}

void Tallies::clear() {
  for (int d = 1; d <= MAXREG; ++d)
    for (int k = 1; k <= MAXREG; ++k) cell(d, k) = CellTally();
  NCORRECT = 0;
  THRMAE = THRMSE = 0.0;
  NTRUE.fill(0.0);
  NERR.fill(0.0);
  NOMODEL = 0;
}

void tally_replication(const StudyControl& c, const common::Vec& y, const ReplicationStats& r, Tallies& t) {
  if (!r.valid) {
    ++t.NOMODEL;
    return;
  }
  const int d = r.ND, k = r.K;
  CellTally& T = t.cell(d, k);
  T.CELLN += 1.0;
  // Orders.
  for (int i = 1; i <= k; ++i) {
    if (r.nxxp(i) >= 1) T.ORDAR(i, r.nxxp(i)) += 1.0;
    if (r.nxxq(i) >= 1) T.ORDMA(i, r.nxxq(i)) += 1.0;
  }
  // Lags and their coefficients, tallied apart by the order of the regime;
  // the position in COEF runs on from the AR lags into the MA lags.
  for (int i = 1; i <= k; ++i) {
    int pos = 1;
    const int p = r.nxxp(i), q = r.nxxq(i);
    for (int s = 1; s <= p; ++s) {
      const int v = r.LAGAR(i, s);
      if (v < 1) continue;
      ++pos;
      const double b = r.COEF(i, pos);
      T.LAGCNTAR(p)(i, v) += 1.0;
      T.LAGSUMAR(p)(i, v) += b;
      T.LAGSSQAR(p)(i, v) += b * b;
    }
    for (int s = 1; s <= q; ++s) {
      const int v = r.LAGMA(i, s);
      if (v < 1) continue;
      ++pos;
      const double b = r.COEF(i, pos);
      T.LAGCNTMA(q)(i, v) += 1.0;
      T.LAGSUMMA(q)(i, v) += b;
      T.LAGSSQMA(q)(i, v) += b * b;
    }
  }
  // Regime sizes, thresholds (the top regime has none), residual sums of
  // squares.
  for (int i = 1; i <= k; ++i) {
    const double nj = r.NJ(i);
    T.NJSUM(i) += nj;
    T.NJSSQ(i) += nj * nj;
    T.S2SUM(i) += r.S2(i);
    T.S2SSQ(i) += r.S2(i) * r.S2(i);
    if (i < k) {
      T.THRSUM(i) += r.R(i);
      T.THRSSQ(i) += r.R(i) * r.R(i);
    }
  }
  for (int i = 1; i <= k; ++i)
    for (int s = 1; s <= c.NPI; ++s) {
      const double pi = r.PIHAT(i)(s);
      T.PISUM(i, s) += pi;
      T.PISSQ(i, s) += pi * pi;
    }
  for (int i = 1; i <= k; ++i) {
    T.D2SUM(i) += r.D2(i);
    T.D2SSQ(i) += r.D2(i) * r.D2(i);
  }
  T.D2TEST(r.D2CELL) += 1.0;
  T.OBSSUM += r.OBSVAR;
  T.OBSSSQ += r.OBSVAR * r.OBSVAR;
  T.RESSUM += r.RESVAR;
  T.RESSSQ += r.RESVAR * r.RESVAR;
  T.NAICSUM += r.NAIC;
  T.NAICSSQ += r.NAIC * r.NAIC;
  T.BICSUM += r.BIC;
  T.BICSSQ += r.BIC * r.BIC;
  T.AICCSUM += r.AICC;
  T.AICCSSQ += r.AICC * r.AICC;
  const double km = r.KMAX;
  T.KMAXSUM += km;
  T.KMAXSSQ += km * km;
  for (int m = 1; m <= c.NHHQ; ++m) {
    T.QSUM(m) += r.Q(m);
    T.QSSQ(m) += r.Q(m) * r.Q(m);
    T.QREJ(m) += r.IJQ(m);
  }
  T.QQSUM += r.QQ;
  T.QQSSQ += r.QQ * r.QQ;
  T.QQREJ += r.IJQQ;
  T.FSUM += r.F;
  T.FSSQ += r.F * r.F;
  T.FREJ += r.IJF;
  T.ITSUM += r.ITLAST;

  if (d != c.ND90 || k != c.NHK) return;
  // True cell: the first threshold and the true regime sizes, counted on the
  // values y(u) themselves over u = NM..NOB.
  const double err = r.R(1) - c.THRE90;
  if (std::fabs(err) < c.TOLER) ++t.NCORRECT;
  t.THRMAE += std::fabs(err);
  t.THRMSE += err * err;
  int n1 = 0, n2 = 0;
  for (int u = c.NM; u <= c.NOB; ++u) {
    if (y(u) <= c.THRE90)
      ++n1;
    else if (y(u) > c.THRE90)
      ++n2;
  }
  t.NTRUE(1) += n1;
  t.NTRUE(2) += n2;
  t.NERR(1) += std::abs(n1 - r.NJ(1));
  t.NERR(2) += std::abs(n2 - r.NJ(2));
  write_result_records(c, r);
}

}  // namespace gasetarma
