// The estimator of the editions cordavex and duvelint: the genetic
// algorithm over the delays 1..NDYP and the fitness, bound to the items of
// the control file, with every work array sized once per run.
#pragma once

#include "common/array.hpp"
#include "common/random.hpp"
#include "editions/edition_control.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/operators.hpp"
#include "gasetarma/prudek.hpp"

namespace editions {

struct EditionEstimator {
  gasetarma::FitOptions fit_options;  // the program's fitness edition
  gasetarma::GaEdition edition;       // the program's genetic algorithm edition
  common::SEED3 seed3;      // every draw of the genetic algorithm, seeds of record 6
  double P2 = 0.0, P1 = 0.0;  // replaced by P2ALT, P1ALT once a run stagnates
  gasetarma::GaControls ga;
  gasetarma::FitControls fc;
  gasetarma::FitWorkspace fw;
  gasetarma::FitResult fr;
  gasetarma::ESTCOEF est;
  gasetarma::GaWork gw;
  common::IVec IBESTALL;
  gasetarma::PrudekOut pout;
  // the sort of the series: order IORD, ranks, work
  common::Vec ycopy, sortw, sorted;
  common::IVec rank, IORD;

  // Sizes every array from the control values (population capacity 100,
  // ESTCOEF of NK regimes by NP + NQ + 1 positions), seeds SEED3 and takes
  // P2, P1 from the controls; keeps the editions.
  void size(const EditionControl& c, const gasetarma::FitOptions& opt, const gasetarma::GaEdition& ed);
  // TARMAFIT in the program's edition on chromosome `chrom` of the series S
  // with print flag IPRINT; returns FFB, sets ifault.
  double fit(const common::IVec& chrom, const gasetarma::Series& S, int IPRINT, int& ifault);
  // The genetic algorithm in the program's editions over the delays
  // 1..NDYP on the series S; IBESTALL, pout; IEXIT as PRUDEK writes it.
  void search(const gasetarma::Series& S, int& IEXIT);
  // IORD := the ascending order of y(1..NOB) (SORTRANK).
  void sort(const common::Vec& y, int NOB);
};

}  // namespace editions
