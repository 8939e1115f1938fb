/*
 * Prints the summary lines of a cell from accumulated tallies. Each mean and standard error is
 * taken from its accumulator with the caller's n, while rejection counts are printed as they
 * stand; nothing in the tallies is changed.
 */
#include "common/cell_tally.hpp"

#include "common/textio.hpp"

namespace common {

void PortmanteauTally::write(int unit, double n, int NHHQ, const IVec& LAGQ) const {
  for (int m = 1; m <= NHHQ; ++m) {
    const MeanSePair q = Q(m).pair(n);
    WRITE(unit, "(' ','Lag ',I5,5X,'Q (m,se)',2F14.4,5X,'rejects ',F5.0,' times')", {LAGQ(m), q.mean, q.se, QREJ(m)});
  }
  const MeanSePair qq = QQ.pair(n);
  WRITE(unit, "(' ','Test QQ (mean,se)',2F14.4,5X,'rejects ',F5.0,' times')", {qq.mean, qq.se, QQREJ});
}

void write_variance_lines(int unit, double n, const MeanSe& OBSVAR, const MeanSe& RESVAR, const MeanSe& NAIC) {
  const MeanSePair obs = OBSVAR.pair(n), res = RESVAR.pair(n), naic = NAIC.pair(n);
  // "NAIC" is padded to the 17 characters of "residual variance", so the figures of those two
  // lines fall in the same columns.
  WRITE(unit, "(' ','observation variance (mean,se)',2F14.4)", {obs.mean, obs.se});
  WRITE(unit, "(' ','residual variance (mean,se)',2F14.4)", {res.mean, res.se});
  WRITE(unit, "(' ','             NAIC (mean,se)',2F14.4)", {naic.mean, naic.se});
}

}  // namespace common
