// The estimator of the GA SETARMA studies (brevolin, pelunora, cordavex,
// duvelint): the genetic algorithm over the delays 1..NDYP and the fitness,
// bound to the items of a control file, every work array sized once per run.
// The fitness edition (FitOptions) and the genetic algorithm's edition
// (GaEdition) are the program's; a program with a fitness of its own passes
// it to search() as a FitnessRef.
//
// size() reads these items of any control record that has them by these
// names: NOB MSPAN NK NBIT1 NBIT2 NP NQ NPLAG NQLAG NM NL MAXIT NDYP NSTAG
// P2ALT P1ALT NX NBIT MCHRO ICRI XETA IARMIN IARMAX IX IY IZ P2 P1 file, and
// KIR where the record has it (else 1).
#pragma once

#include <string>

#include "common/array.hpp"
#include "common/random.hpp"
#include "gasetarma/decoder.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/operators.hpp"
#include "gasetarma/prudek.hpp"

namespace gasetarma {

// The estimator's items, as a control record holds them.
struct EstimatorItems {
  ChromosomeLayout layout;
  int NM = 0;  // leading observations of a series left out of the regimes
  int NL = 0, MAXIT = 0, NDYP = 0, NSTAG = 0;
  double P2 = 0.0, P1 = 0.0, P2ALT = 0.0, P1ALT = 0.0;
  int NX = 0, NBIT = 0, MCHRO = 0;
  int ICRI = 0;
  double XETA = 0.0;
  int IARMIN = 0, IARMAX = 0, KIR = 1;
  int IX = 0, IY = 0, IZ = 0;
  std::string file;  // the control file, named by the genetic algorithm's run-time error
};

template <class C>
EstimatorItems estimator_items(const C& c) {
  EstimatorItems e;
  e.layout.NOB = c.NOB;
  e.layout.MSPAN = c.MSPAN;
  e.layout.NK = c.NK;
  e.layout.NBIT1 = c.NBIT1;
  e.layout.NBIT2 = c.NBIT2;
  e.layout.NP = c.NP;
  e.layout.NQ = c.NQ;
  e.layout.NPLAG = c.NPLAG;
  e.layout.NQLAG = c.NQLAG;
  e.NM = c.NM;
  e.NL = c.NL;
  e.MAXIT = c.MAXIT;
  e.NDYP = c.NDYP;
  e.NSTAG = c.NSTAG;
  e.P2 = c.P2;
  e.P1 = c.P1;
  e.P2ALT = c.P2ALT;
  e.P1ALT = c.P1ALT;
  e.NX = c.NX;
  e.NBIT = c.NBIT;
  e.MCHRO = c.MCHRO;
  e.ICRI = c.ICRI;
  e.XETA = c.XETA;
  e.IARMIN = c.IARMIN;
  e.IARMAX = c.IARMAX;
  if constexpr (requires { c.KIR; }) e.KIR = c.KIR;
  e.IX = c.IX;
  e.IY = c.IY;
  e.IZ = c.IZ;
  e.file = c.file;
  return e;
}

inline constexpr int GA_POPULATION_CAPACITY = 100;  // rows of the population

struct StudyEstimator {
  FitOptions fit_options;  // the program's fitness edition
  GaEdition edition;       // the program's genetic algorithm edition
  common::SEED3 seed3;     // every draw of the genetic algorithm
  double P2 = 0.0, P1 = 0.0;  // replaced by P2ALT, P1ALT once a run stagnates, for the rest of the run
  GaControls ga;
  FitControls fc;
  FitWorkspace fw;  // fw.E: the residuals of the last fit
  FitResult fr;     // the last fit
  ESTCOEF est;      // its coefficient table
  GaWork gw;
  common::IVec IBESTALL;  // best chromosome over the delays
  PrudekOut pout;
  // the sort of the series: ascending order IORD, ranks, work
  common::Vec ycopy, sortw, sorted;
  common::IVec rank, IORD;

  // Sizes every array from the items (ESTCOEF of NK regimes by NP + NQ + 1
  // positions), seeds SEED3 with IX, IY, IZ and takes P2, P1; keeps the
  // editions.
  void size(const EstimatorItems& c, const FitOptions& opt, const GaEdition& ed);
  template <class C>
  void size(const C& c, const FitOptions& opt, const GaEdition& ed) {
    size(estimator_items(c), opt, ed);
  }
  // The fitness in the program's edition on `chrom` of the series S with
  // print flag IPRINT (then 0 again); returns FFB, sets ifault.
  double fit(const common::IVec& chrom, const Series& S, int IPRINT, int& ifault);
  // The genetic algorithm in the program's edition over the delays 1..NDYP
  // on the series S with the program's fitness edition, or with `fitness`;
  // IBESTALL, pout; IEXIT as PRUDEK writes it.
  void search(const Series& S, int& IEXIT);
  void search(FitnessRef fitness, int& IEXIT);
  // IORD := the ascending order of y(1..NOB) (SORTRANK).
  void sort(const common::Vec& y, int NOB);
};

}  // namespace gasetarma
