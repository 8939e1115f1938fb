/*
 * Prints the summary lines of one selection cell from sums gathered earlier, changing none of
 * them. Every mean divides by a replication count n that the caller passes in, so n must be the
 * number of replications that fed those sums. The header's write_cell opens and closes the block
 * and skips the body when n is zero, which keeps these divisions away from empty cells.
 */
#include "common/cell_tally.hpp"

#include "common/textio.hpp"

namespace common {

void write_cell_line(int unit, int d, int k, double n) {
  WRITE(unit, "(' ',/,' ','D  ',I5,5X,'K ',I5,5X,'occurs ',5F5.0)", {d, k, n});
}

void write_cell_end(int unit) { WRITE(unit, "(' ','/')"); }

void write_regime_lines(int unit, int i, double n, const MeanSe& NJ, const MeanSe* THR, const MeanSe* S2) {
  const MeanSePair nj = NJ.pair(n);
  // Each combination of given pointers has its own format, so the items listed always match its
  // edit descriptors.
  if (THR != nullptr && S2 != nullptr) {
    const MeanSePair thr = THR->pair(n), s2 = S2->pair(n);
    WRITE(unit,
          "(' ','regime,n(mean,se)',I5,5X,2F10.0,/,' ','threshold(mean,se)',5X,2F12.4,/,' ',"
          "'res. sum of squares (m,se)',5X,2F12.4)",
          {i, nj.mean, nj.se, thr.mean, thr.se, s2.mean, s2.se});
  } else if (THR != nullptr) {
    const MeanSePair thr = THR->pair(n);
    WRITE(unit, "(' ','regime,n(mean,se)',I5,5X,2F10.0,/,' ','threshold(mean,se)',5X,2F12.4)",
          {i, nj.mean, nj.se, thr.mean, thr.se});
  } else if (S2 != nullptr) {
    const MeanSePair s2 = S2->pair(n);
    WRITE(unit, "(' ','regime,n(mean,se)',I5,5X,2F10.0,/,' ','res. sum of squares (m,se)',5X,2F12.4)",
          {i, nj.mean, nj.se, s2.mean, s2.se});
  } else {
    WRITE(unit, "(' ','regime,n(mean,se)',I5,5X,2F10.0)", {i, nj.mean, nj.se});
  }
}

void PortmanteauTally::write(int unit, double n, int NHHQ, const IVec& LAGQ) const {
  for (int m = 1; m <= NHHQ; ++m) {
    const MeanSePair q = Q(m).pair(n);
    // Sums are stored by position m, not by lag: with LAGQ(2) = 12, the row labelled 12 comes from
    // Q(2) and QREJ(2).
    WRITE(unit, "(' ','Lag ',I5,5X,'Q (m,se)',2F14.4,5X,'rejects ',F5.0,' times')", {LAGQ(m), q.mean, q.se, QREJ(m)});
  }
  const MeanSePair qq = QQ.pair(n);
  WRITE(unit, "(' ','Test QQ (mean,se)',2F14.4,5X,'rejects ',F5.0,' times')", {qq.mean, qq.se, QQREJ});
}

void ThresholdScore::write(int unit, double TOLER, int nthr, double n) const {
  WRITE(unit, "(' ','Correct threshold : +-',F10.4,' from true')", {TOLER});
  WRITE(unit, "(' ',17I4)", {out_range(correct, 1, nthr)});
  WRITE(unit, "(' ','threshold MAE (mean abs err) mean, se')");
  for (int j = 1; j <= nthr; ++j) write_mean_se(unit, "(' ',2F30.6)", abserr(j), n);
}

void RegimeSizeScore::write(int unit, int nreg, double n, const Vec& NJSUM) const {
  WRITE(unit, "(' ','n. obs : MAE, true, estim. per regime ')");
  // Absolute errors were summed per replication, so the first figure isn't the gap between the
  // other two: true 50, 50, 50 against 48, 53, 50 gives 5/3, though the means differ by only 1/3.
  for (int r = 1; r <= nreg; ++r) WRITE(unit, "(' ',I5,3F12.0)", {r, nerr(r) / n, ntrue(r) / n, NJSUM(r) / n});
}

void write_variance_lines(int unit, double n, const MeanSe& OBSVAR, const MeanSe& RESVAR, const MeanSe& NAIC) {
  write_mean_se(unit, "(' ','observation variance (mean,se)',2F14.4)", OBSVAR, n);
  write_mean_se(unit, "(' ','residual variance (mean,se)',2F14.4)", RESVAR, n);
  write_mean_se(unit, "(' ','             NAIC (mean,se)',2F14.4)", NAIC, n);
}

}  // namespace common
