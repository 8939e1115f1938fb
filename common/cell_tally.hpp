// The parts of a selection cell's tally that the SETAR studies share: the
// table of cells and the frame of each cell's block in the summary, the
// regime lines, the Ljung-Box Q at each chosen lag and McLeod-Li QQ of the
// selected models' residuals with their rejection counts, the scores of the
// thresholds and regime sizes against the true model, and the summary lines
// of those and of the variances and NAIC.
#pragma once

#include <cmath>
#include <cstdlib>

#include "common/array.hpp"
#include "common/meanse.hpp"
#include "common/textio.hpp"

namespace common {

// A study's tally by selection cell (d, k), d, k = 1..MAXCELL, and the count
// of replications that left no model to tally (they enter no cell). Cell
// holds the cell's count CELLN and the cell's sums.
template <class Cell, int MAXCELL>
struct CellTable {
  Array2<Cell> cell{MAXCELL, MAXCELL};
  int NOMODEL = 0;

  // The cell (d, k) of one more replication: its count goes up by one.
  Cell& enter(int d, int k) {
    Cell& T = cell(d, k);
    T.CELLN += 1.0;
    return T;
  }
  void clear() {
    for (int d = 1; d <= MAXCELL; ++d)
      for (int k = 1; k <= MAXCELL; ++k) cell(d, k) = Cell();
    NOMODEL = 0;
  }
  // The record `fmt` (one integer item) with NOMODEL, when there were such
  // replications.
  void write_nomodel(int unit, const char* fmt) const {
    if (NOMODEL > 0) WRITE(unit, fmt, {NOMODEL});
  }
};

// The first and last lines of a cell's block in a summary: a line holding
// one blank, then "D  " d, "K " k, "occurs " n; and the line "/".
void write_cell_line(int unit, int d, int k, double n);
void write_cell_end(int unit);

// A cell's block: its cell line, body() when the cell occurred (n > 0), "/".
template <class Body>
void write_cell(int unit, int d, int k, double n, Body&& body) {
  write_cell_line(unit, d, k, n);
  if (n > 0.0) body();
  write_cell_end(unit);
}

// The lines of regime i of a cell of n replications: the mean-se pair of
// its size NJ, then that of its threshold THR and that of its residual sum
// of squares S2, each when given (not null).
void write_regime_lines(int unit, int i, double n, const MeanSe& NJ, const MeanSe* THR, const MeanSe* S2);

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

// The sums of a selection cell that the SETAR studies share, over the
// replications of the cell: their count CELLN; by regime i the size NJ(i)
// and residual sum of squares S2(i); the series variance OBSVAR, the fit's
// RESVAR and NAIC; the portmanteau tests of its residuals. A study's cell
// adds its own sums beside these.
struct SetarCell {
  double CELLN = 0.0;
  Array1<MeanSe> NJ, S2;
  MeanSe OBSVAR, RESVAR, NAIC;
  PortmanteauTally PT;  // Q and QQ with their rejections

  SetarCell(int maxreg, int maxnhhq) : NJ(maxreg), S2(maxreg), PT(maxnhhq) {}
  void add_regime(int i, double nj, double s2) {
    NJ(i).add(nj);
    S2(i).add(s2);
  }
  void add_criteria(double obsvar, double resvar, double naic) {
    OBSVAR.add(obsvar);
    RESVAR.add(resvar);
    NAIC.add(naic);
  }
};

// The cell's "observation variance", "residual variance" and "NAIC" lines
// (mean-se pairs over n replications).
void write_variance_lines(int unit, double n, const MeanSe& OBSVAR, const MeanSe& RESVAR, const MeanSe& NAIC);

}  // namespace common
