// Tallies of the orders and lags of fitted regimes by selection cell, and
// their lines in the studies' summaries. For one cell and one kind of lag
// (AR or MA): ORD(i, p) counts regime i fitted with order p; by that order,
// CNT(p)(i, lag) counts the lag and LAG(p)(i, lag) sums its coefficient and
// the coefficient's square.
#pragma once

#include "common/array.hpp"
#include "common/meanse.hpp"

namespace common {

struct LagTable {
  Mat ORD;                          // ORDCNT (regime, order)
  Array1<Mat> CNT;                  // LAGCNT (order)(regime, lag)
  Array1<Array2<MeanSe>> LAG;       // LAGSUM, LAGSSQ (order)(regime, lag)

  LagTable() = default;
  LagTable(int maxreg, int maxord, int maxlag) { size(maxreg, maxord, maxlag); }
  void size(int maxreg, int maxord, int maxlag);
  // Regime i fitted with order p (nothing for p = 0).
  void add_order(int i, int p) {
    if (p >= 1) ORD(i, p) += 1.0;
  }
  // Lag `lag` of regime i of order p with coefficient b.
  void add_lag(int i, int p, int lag, double b) {
    CNT(p)(i, lag) += 1.0;
    LAG(p)(i, lag).add(b);
  }
  // Summary lines of regime i: for each order p = 1..maxord that occurred,
  // `orderfmt` with p and its count, then for each lag 1..maxlag that
  // occurred `lagfmt` (LAG_LINE unless given) with the lag, its count and the
  // mean-se pair of its coefficient over that count.
  void write(int unit, int i, int maxord, int maxlag, const char* orderfmt, const char* lagfmt = LAG_LINE) const;
  // The same lag lines, without the order lines, of other sums `values`
  // (order)(regime, lag) kept beside the coefficients' (their standard
  // errors, say): each over the lag's count.
  void write_values(int unit, int i, int maxord, int maxlag, const char* lagfmt,
                    const Array1<Array2<MeanSe>>& values) const;

  static constexpr const char* LAG_LINE = "(' ','lag ',I5,'occurs ',F5.0,'mean,se ',2F12.4)";

 private:
  void write_lines(int unit, int i, int maxord, int maxlag, const char* orderfmt, const char* lagfmt,
                   const Array1<Array2<MeanSe>>& values) const;
};

// The AR and MA tables of regimes 1..K of a refit: orders nxxp(i), nxxq(i);
// the listed lags LAGAR(i, 1..nxxp(i)), LAGMA(i, 1..nxxq(i)) (a lag below 1
// is skipped), whose coefficients are COEF(i, c) with c running on from 2
// (1 is the intercept) through the AR lags into the MA lags.
void tally_lags(int K, const IVec& nxxp, const IVec& nxxq, const IMat& LAGAR, const IMat& LAGMA, const Mat& COEF,
                LagTable& ar, LagTable& ma);

// The formats of the order lines of the two tables.
inline constexpr const char* AR_ORDER_LINE = "(' ','p = ',I5,5X,'times for regime ',5F5.0)";
inline constexpr const char* MA_ORDER_LINE = "(' ','q = ',I5,5X,'times for regime ',5F5.0)";

}  // namespace common
