// Binding of the studies' control items to the genetic algorithm and the
// fitness.
#include "gasetarma/study_estimator.hpp"

#include "common/stats.hpp"

namespace gasetarma {

// Binds the control items to the genetic algorithm and the fitness, which share one chromosome
// layout and one set of work arrays. size comes first, since it allocates those arrays and seeds
// the random stream. A new series must pass through sort before search or fit, because sort drops
// the stage-1 results held for the previous one.
void StudyEstimator::size(const EstimatorItems& c, const FitOptions& opt, const GaEdition& ed) {
  fit_options = opt;
  edition = ed;
  // One chromosome layout for the genetic algorithm, the decoder and the fit.
  DecodeControls dc;
  static_cast<ChromosomeLayout&>(dc) = c.layout;
  dc.NOFF = c.NM;

  ga.decoding() = dc;
  ga.NL = c.NL;
  ga.MAXIT = c.MAXIT;
  ga.NDYP = c.NDYP;
  ga.NSTAG = c.NSTAG;
  ga.P2ALT = c.P2ALT;
  ga.P1ALT = c.P1ALT;
  ga.NCX = c.NX;
  ga.control_file = c.file;

  fc.decoding() = dc;
  fc.ICRIT = c.ICRI;
  fc.XETA = c.XETA;
  fc.IARMIN = c.IARMIN;
  fc.IARMAX = c.IARMAX;
  fc.IPRINT = 0;
  fc.IOUT = 6;
  // The subset AR edition asks for no stage-1 cache entries; otherwise their number follows from
  // NOB.
  fw.size(fc, c.layout.NOB, opt.subset_ar ? 0 : stage1_cache_entries(c.layout.NOB));
  fr.size(fc);
  est.size(dc);
  est.KIR = c.KIR;

  gw.size(GA_POPULATION_CAPACITY, c.MCHRO, c.NBIT, c.NX, c.layout.NOB);
  IBESTALL.resize(c.MCHRO, 0);
  const int n = c.layout.NOB;
  ycopy.resize(n, 0.0);
  sortw.resize(n, 0.0);
  sorted.resize(n, 0.0);
  rank.resize(n, 0);
  IORD.resize(n, 0);

  seed3.IX = c.IX;
  seed3.IY = c.IY;
  seed3.IZ = c.IZ;
  P2 = c.P2;
  P1 = c.P1;
}

// The print flag sits in the shared fc, so it is put back to 0 to keep later fitness calls of a
// search silent.
double StudyEstimator::fit(const common::IVec& chrom, const Series& S, int IPRINT, int& ifault) {
  fc.IPRINT = IPRINT;
  const double FFB = TARMAFIT(chrom, S, fc, fw, fr, est, ifault, fit_options);
  fc.IPRINT = 0;
  return FFB;
}

void StudyEstimator::search(const Series& S, int& IEXIT) {
  ga.constant_series = S.N > 0;
  // Stops at the first value unlike Y(1): 3, 3, 4 ends at t = 3 with false, while a single
  // observation counts as constant.
  for (int t = 2; t <= S.N && ga.constant_series; ++t) ga.constant_series = S.Y(t) == S.Y(1);
  TarmafitFitness fitness(S, fc, fw, fr, est, fit_options);
  search(FitnessRef(fitness), IEXIT);
}

void StudyEstimator::search(FitnessRef fitness, int& IEXIT) {
  UniformSource u = seed3_uniforms(seed3);
  PRUDEK(ga, P2, P1, fitness, u, gw, IBESTALL, pout, IEXIT, edition);
}

void StudyEstimator::sort(const common::Vec& y, int NOB) {
  fw.new_series();  // the stage-1 results of the last series no longer hold
  for (int s = 1; s <= NOB; ++s) ycopy(s) = y(s);
  common::SORTRANK(ycopy, sortw, sorted, rank, IORD, NOB);
}

}  // namespace gasetarma
