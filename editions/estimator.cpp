// Binding of the editions' control items to the genetic algorithm and the
// fitness.
#include "editions/estimator.hpp"

#include "common/stats.hpp"

namespace editions {

void EditionEstimator::size(const EditionControl& c) {
  ga.NL = c.NL;
  ga.MAXIT = c.MAXIT;
  ga.NDYP = c.NDYP;
  ga.NSTAG = c.NSTAG;
  ga.P2ALT = c.P2ALT;
  ga.P1ALT = c.P1ALT;
  ga.NOB = c.NOB;
  ga.NOFF = c.NM;
  ga.MSPAN = c.MSPAN;
  ga.NK = c.NK;
  ga.NBIT1 = c.NBIT1;
  ga.NBIT2 = c.NBIT2;
  ga.NP = c.NP;
  ga.NQ = c.NQ;
  ga.NPLAG = c.NPLAG;
  ga.NQLAG = c.NQLAG;
  ga.MCHRO = c.MCHRO;
  ga.NCX = c.NX;
  ga.control_file = c.file.c_str();

  fc.NOFF = c.NM;
  fc.NBD = c.NBIT;
  fc.NBO = c.NBIT1;
  fc.NBL = c.NBIT2;
  fc.MINOBS = c.MSPAN;
  fc.MAXK = c.NK;
  fc.MAXP = c.NP;
  fc.MAXQ = c.NQ;
  fc.MAXLAR = c.NPLAG;
  fc.MAXLMA = c.NQLAG;
  fc.ICRIT = c.ICRI;
  fc.XETA = c.XETA;
  fc.IARMIN = c.IARMIN;
  fc.IARMAX = c.IARMAX;
  fc.IPRINT = 0;
  fc.IOUT = PRINT_UNIT;
  fw.size(fc, c.NOB);
  fr.size(fc);
  est.KIR = 1;

  gw.size(100, c.MCHRO, c.NBIT, c.NX, c.NOB);
  IBESTALL.resize(c.MCHRO, 0);
  ycopy.resize(c.NOB, 0.0);
  sortw.resize(c.NOB, 0.0);
  sorted.resize(c.NOB, 0.0);
  rank.resize(c.NOB, 0);
  IORD.resize(c.NOB, 0);

  seed3.IX = c.IX;
  seed3.IY = c.IY;
  seed3.IZ = c.IZ;
  P2 = c.P2;
  P1 = c.P1;
}

void EditionEstimator::sort(const common::Vec& y, int NOB) {
  for (int s = 1; s <= NOB; ++s) ycopy(s) = y(s);
  common::SORTRANK(ycopy, sortw, sorted, rank, IORD, NOB);
}

}  // namespace editions
