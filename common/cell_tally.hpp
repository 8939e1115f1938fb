// The parts of a selection cell's tally that the SETAR studies share: the
// Ljung-Box Q at each chosen lag and McLeod-Li QQ of the selected models'
// residuals with their rejection counts, the scores of the thresholds and
// regime sizes against the true model, and the summary lines of those and
// of the variances and NAIC.
#pragma once

#include <cmath>
#include <cstdlib>

#include "common/array.hpp"
#include "common/meanse.hpp"

namespace common {

struct PortmanteauTally {
  Array1<MeanSe> Q;  // by lag index m = 1..NHHQ
  Vec QREJ;          // rejections by Q(m)
  MeanSe QQ;
  double QQREJ = 0.0;  // rejections by QQ

  explicit PortmanteauTally(int maxnhhq) : Q(maxnhhq), QREJ(maxnhhq, 0.0) {}
  // One replication's Q(1..NHHQ) with IJQ(1..NHHQ), QQ with IJQQ.
  void add(int NHHQ, const Vec& q, const IVec& IJQ, double qq, int IJQQ) {
    for (int m = 1; m <= NHHQ; ++m) {
      Q(m).add(q(m));
      QREJ(m) += IJQ(m);
    }
    QQ.add(qq);
    QQREJ += IJQQ;
  }
  // The lines of a cell of n replications: Q at each lag LAGQ(m) with its
  // mean-se pair and rejections, then QQ's.
  void write(int unit, double n, int NHHQ, const IVec& LAGQ) const;
};

// Scores of the estimated thresholds against the true ones, threshold by
// threshold j: the count of estimates within TOLER (strictly) and the sums
// of the absolute error and of its square.
struct ThresholdScore {
  IVec correct;
  Array1<MeanSe> abserr;

  explicit ThresholdScore(int maxthr) : correct(maxthr, 0), abserr(maxthr) {}
  // Threshold j estimated with error err.
  void add(int j, double err, double TOLER) {
    const double e = std::fabs(err);
    abserr(j).add(e);
    if (e < TOLER) ++correct(j);
  }
  // The "Correct threshold" line with TOLER, the counts of thresholds
  // 1..nthr, the MAE heading and each threshold's mean-se pair of the
  // absolute error over n replications.
  void write(int unit, double TOLER, int nthr, double n) const;
};

// Sizes of the true regimes against the estimated ones: by regime r, the
// sums of the true size n_r and of |n_r - NJ(r)|.
struct RegimeSizeScore {
  Vec ntrue, nerr;

  explicit RegimeSizeScore(int maxreg) : ntrue(maxreg, 0.0), nerr(maxreg, 0.0) {}
  void add(int r, int n_true, int NJ) {
    ntrue(r) += n_true;
    nerr(r) += std::abs(n_true - NJ);
  }
  // The "n. obs" heading, then for r = 1..nreg: r, the means of |n_r - NJ(r)|
  // and of n_r over n replications, and NJSUM(r)/n (the estimated sizes'
  // sum is the caller's).
  void write(int unit, int nreg, double n, const Vec& NJSUM) const;
};

// The cell's "observation variance", "residual variance" and "NAIC" lines
// (mean-se pairs over n replications).
void write_variance_lines(int unit, double n, const MeanSe& OBSVAR, const MeanSe& RESVAR, const MeanSe& NAIC);

}  // namespace common
