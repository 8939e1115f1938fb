// CORDAVEX: Monte Carlo study of the GA SETARMA estimator on a built-in
// two-regime SETARMA model. Reads "cordavex.txt", simulates nrepl series,
// estimates each with the genetic algorithm over the delays 1..NDYP and a
// refit of its best chromosome, and reports by selection cell how often it
// was chosen and what was estimated. One console line per replication.
#include <memory>

#include "common/random.hpp"
#include "common/replications.hpp"
#include "common/textio.hpp"
#include "editions/cordavex_study.hpp"
#include "editions/duvelint_report.hpp"
#include "editions/edition_control.hpp"
#include "editions/estimator.hpp"

namespace {

using namespace editions;

void CORDAVEX() {
  common::SEED2 seed2;
  // The innovations stream starts from the same state in every run.
  common::seed_innovations(seed2);
  auto c = std::make_unique<EditionControl>();
  read_edition_control("cordavex.txt", Edition::Cordavex, *c);
  validate_edition_control(*c, Edition::Cordavex);
  check_edition_files(*c, Edition::Cordavex);
  common::OPEN(PRINT_UNIT, c->printout);
  write_cordavex_header(*c);

  auto t = std::make_unique<CordavexTallies>();
  auto w = std::make_unique<EditionEstimator>();
  // The fitness edition of one pass with two criteria and the coefficient
  // table; the genetic algorithm with the simpler mask mutation, silent.
  w->size(*c, gasetarma::SINGLE_PASS_FIT, gasetarma::PRUDEK_SIMPLE_MASK);
  // The coefficient table of 5 regimes by 13 positions: the squared error
  // reads COEF(2,2), COEF(2,3) and COEF(1,2) whatever NK, NP and NQ are.
  w->est.size(CMAXREG, CORDAVEX_COEF_POSITIONS);
  const int ntot = c->NOB + CORDAVEX_BURN;
  common::Vec e(ntot, 0.0), y(ntot, 0.0), Z(c->NOB, 0.0);

  // The true model is built in and stationary; the fitness exp(-NAIC/XETA)
  // overflows when a fit's NAIC is negative and XETA small.
  common::run_replications(c->nrepl, "a very small XETA can cause this", [&](int rep) {
    common::WRITE_FREE(common::CONSOLE, {rep});
    cordavex_simulate(c->NOB, c->NM, seed2, e, y, Z);
    const TailMoments m = tail_moments(Z, c->NM + 1, c->NOB);
    w->sort(Z, c->NOB);
    const gasetarma::Series S{Z, w->IORD, c->NOB};
    int iexit = 0;
    w->search(S, iexit);
    // The refit fails only when the genetic algorithm gave up in its first
    // delay and left an all-zero chromosome (delay 0): no cell.
    int ifault = 0;
    w->fit(w->IBESTALL, S, 0, ifault);
    if (ifault == 0)
      cordavex_tally(w->fr, w->est.COEF, m.SSQL / static_cast<double>(c->NOB - c->NM), w->pout.ITLAST, *t);
    else
      ++t->NOMODEL;
  });
  write_cordavex_summary(*c, *t);
  common::CLOSE(PRINT_UNIT);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, CORDAVEX,
                             {.line = "cordavex - Monte Carlo study of the GA SETARMA estimator on its built-in two-regime model",
                              .reads = "cordavex.txt, its control file, from the working directory",
                              .writes = "the printout named in cordavex.txt",
                              .page = "cordavex.md"});
}
