// Binding of the editions' control items to the genetic algorithm and the
// fitness.
#include "editions/estimator.hpp"

#include "common/stats.hpp"

namespace editions {

// Has to run before fit, search or sort, which rely on the controls, seeds and work arrays set
// here; the arrays are sized from c, so a larger NOB needs a new call.
void EditionEstimator::size(const EditionControl& c, const gasetarma::FitOptions& opt,
                            const gasetarma::GaEdition& ed) {
  fit_options = opt;
  edition = ed;
  // One chromosome layout for the genetic algorithm, the decoder and the fit.
  gasetarma::DecodeControls dc;
  dc.NOB = c.NOB;
  dc.MSPAN = c.MSPAN;
  dc.NK = c.NK;
  dc.NBIT1 = c.NBIT1;
  dc.NBIT2 = c.NBIT2;
  dc.NP = c.NP;
  dc.NQ = c.NQ;
  dc.NPLAG = c.NPLAG;
  dc.NQLAG = c.NQLAG;
  dc.NOFF = c.NM;

  ga.decoding() = dc;
  ga.NL = c.NL;
  ga.MAXIT = c.MAXIT;
  ga.NDYP = c.NDYP;
  ga.NSTAG = c.NSTAG;
  ga.P2ALT = c.P2ALT;
  ga.P1ALT = c.P1ALT;
  ga.NCX = c.NX;
  ga.control_file = c.file.c_str();

  fc.decoding() = dc;
  fc.ICRIT = c.ICRI;
  fc.XETA = c.XETA;
  fc.IARMIN = c.IARMIN;
  fc.IARMAX = c.IARMAX;
  fc.IPRINT = 0;
  fc.IOUT = PRINT_UNIT;
  fw.size(fc, c.NOB);
  fr.size(fc);
  est.size(dc);
  est.KIR = 1;

  // 100 is the upper limit the control checks put on NL, so the work tables fit any accepted
  // population, not just c.NL.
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

// IPRINT goes into the shared fc for this one call and returns to 0 afterwards, so that the many
// evaluations of a later search print no reports.
double EditionEstimator::fit(const common::IVec& chrom, const gasetarma::Series& S, int IPRINT, int& ifault) {
  fc.IPRINT = IPRINT;
  const double FFB = gasetarma::TARMAFIT(chrom, S, fc, fw, fr, est, ifault, fit_options);
  fc.IPRINT = 0;
  return FFB;
}

void EditionEstimator::search(const gasetarma::Series& S, int& IEXIT) {
  gasetarma::TarmafitFitness fitness(S, fc, fw, fr, est, fit_options);
  gasetarma::UniformSource u = gasetarma::seed3_uniforms(seed3);
  gasetarma::PRUDEK(ga, P2, P1, gasetarma::FitnessRef(fitness), u, gw, IBESTALL, pout, IEXIT, edition);
}

// Sorts a copy, leaving y untouched. NOB must not exceed the c.NOB given to size, the length of
// all five arrays.
void EditionEstimator::sort(const common::Vec& y, int NOB) {
  for (int s = 1; s <= NOB; ++s) ycopy(s) = y(s);
  common::SORTRANK(ycopy, sortw, sorted, rank, IORD, NOB);
}

}  // namespace editions
