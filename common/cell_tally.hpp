// The parts of a selection cell's tally that the SETAR studies share: the
// Ljung-Box Q at each chosen lag and McLeod-Li QQ of the selected models'
// residuals with their rejection counts, and the summary lines of those and
// of the variances and NAIC.
#pragma once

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

// The cell's "observation variance", "residual variance" and "NAIC" lines
// (mean-se pairs over n replications).
void write_variance_lines(int unit, double n, const MeanSe& OBSVAR, const MeanSe& RESVAR, const MeanSe& NAIC);

}  // namespace common
