/*
 * Tallies from successive tally_lags calls add up in the two LagTable objects, and the writers
 * later turn each lag's sums into a mean and standard error over its count; size must shape the
 * tables before either step.
 */
#include "common/lag_tally.hpp"

#include "common/textio.hpp"

namespace common {

void LagTable::size(int maxreg, int maxord, int maxlag) {
  ORD.resize(maxreg, maxord, 0.0);
  CNT.resize(maxord);
  LAG.resize(maxord);
  for (int p = 1; p <= maxord; ++p) {
    CNT(p).resize(maxreg, maxlag, 0.0);
    LAG(p).resize(maxreg, maxlag);
  }
}

void LagTable::write(int unit, int i, int maxord, int maxlag, const char* orderfmt, const char* lagfmt) const {
  write_lines(unit, i, maxord, maxlag, orderfmt, lagfmt, LAG);
}

void LagTable::write_values(int unit, int i, int maxord, int maxlag, const char* lagfmt,
                            const Array1<Array2<MeanSe>>& values) const {
  // ORD and CNT still choose the lines printed, so values must cover every order and lag counted
  // there.
  write_lines(unit, i, maxord, maxlag, nullptr, lagfmt, values);
}

// No order lines when orderfmt is null.
void LagTable::write_lines(int unit, int i, int maxord, int maxlag, const char* orderfmt, const char* lagfmt,
                           const Array1<Array2<MeanSe>>& values) const {
  for (int p = 1; p <= maxord; ++p) {
    if (!(ORD(i, p) > 0.0)) continue;
    if (orderfmt != nullptr) WRITE(unit, orderfmt, {p, ORD(i, p)});
    for (int lag = 1; lag <= maxlag; ++lag) {
      const double n = CNT(p)(i, lag);
      // Keeps a zero count from reaching pair as its divisor.
      if (!(n > 0.0)) continue;
      const MeanSePair ms = values(p)(i, lag).pair(n);
      WRITE(unit, lagfmt, {lag, n, ms.mean, ms.se});
    }
  }
}

void tally_lags(int K, const IVec& nxxp, const IVec& nxxq, const IMat& LAGAR, const IMat& LAGMA, const Mat& COEF,
                LagTable& ar, LagTable& ma) {
  for (int i = 1; i <= K; ++i) {
    ar.add_order(i, nxxp(i));
    ma.add_order(i, nxxq(i));
  }
  for (int i = 1; i <= K; ++i) {
    int c = 1;
    const int p = nxxp(i), q = nxxq(i);
    for (int s = 1; s <= p; ++s) {
      const int v = LAGAR(i, s);
      // A skipped lag leaves c alone, so coefficients are packed: lags 3, 0, 5 read COEF(i, 2) and
      // COEF(i, 3), both filed under order 3.
      if (v < 1) continue;
      ++c;
      ar.add_lag(i, p, v, COEF(i, c));
    }
    // c carries on: after two counted AR lags, the first counted MA lag reads COEF(i, 4).
    for (int s = 1; s <= q; ++s) {
      const int v = LAGMA(i, s);
      if (v < 1) continue;
      ++c;
      ma.add_lag(i, q, v, COEF(i, c));
    }
  }
}

}  // namespace common
