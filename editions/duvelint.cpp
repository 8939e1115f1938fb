// DUVELINT: the single-series edition of the GA SETARMA estimator. Reads
// "duvelint.txt" and one observed series, prints its statistics, fits the
// hand-set reference chromosome REFCHROM with full report, runs the
// genetic algorithm over the delays 1..NDYP (progress on the console and in
// the printout), refits the best chromosome with full report, prints the
// series beside its fitted values and residuals and a summary of the
// estimate.
#include <memory>
#include <string>

#include "common/stats.hpp"
#include "common/textio.hpp"
#include "editions/duvelint_report.hpp"
#include "editions/edition_control.hpp"
#include "editions/estimator.hpp"

namespace {

using namespace editions;

Estimate estimate_of(const gasetarma::FitResult& F, int ifault) {
  Estimate e;
  if (ifault != 0) return e;
  e.fitted = true;
  e.ND = F.ND;
  e.K = F.K;
  for (int j = 1; j <= F.K; ++j) {
    e.SSQ += F.S2(j);
    e.n += F.NJ(j);
    e.P += F.nxxp(j) + F.nxxq(j);
  }
  return e;
}

void DUVELINT() {
  auto c = std::make_unique<EditionControl>();
  read_edition_control("duvelint.txt", Edition::Duvelint, *c);
  validate_edition_control(*c, Edition::Duvelint);
  check_edition_files(*c, Edition::Duvelint);

  common::Vec Z(c->NOB, 0.0);
  const std::string series_file = read_series_file(c->series, c->NOB, Z);
  // A value too large for the statistics ends the run before the printout
  // is touched.
  common::check_series_sums(Z, c->NOB, true);
  common::IVec REFCHROM(c->MCHRO, 0);
  build_refchrom(c->NBIT, c->MCHRO, REFCHROM);

  common::OPEN(PRINT_UNIT, c->printout);
  write_duvelint_header(*c);
  auto s = std::make_unique<SeriesStats>();
  series_statistics(Z, c->NOB, c->NAC, c->NM, *s);
  write_series_statistics(*c, *s);

  // The fitness edition of one pass with two criteria and no coefficient
  // table; the genetic algorithm with the simpler mask mutation and progress
  // printing.
  auto w = std::make_unique<EditionEstimator>();
  w->size(*c, gasetarma::SINGLE_PASS_FIT_NO_COEF, gasetarma::PRUDEK_PRINTING);
  w->ga.series_file = series_file;  // named when the series keeps the genetic algorithm from starting
  w->sort(Z, c->NOB);
  const gasetarma::Series S{Z, w->IORD, c->NOB};

  // The fits of the search and the two around it: the fitness
  // exp(-NAIC/XETA) overflows when XETA is too small for the criteria.
  common::Computing fits("the fits of the genetic algorithm", nullptr, "a very small XETA can cause this");
  int ifault = 0;
  w->fit(REFCHROM, S, 1, ifault);
  common::WRITE(PRINT_UNIT, "(' ','Exit FFB, ifault = ',I5)", {ifault});

  // The genetic algorithm's status starts as ZCOR's and becomes -1 only
  // when the genetic algorithm gives up.
  int status = s->IEXIT;
  w->search(S, status);
  common::WRITE(PRINT_UNIT, "(' ','Exit genetic algorithm PRUDEK : IEXIT ',I5)", {status});
  common::WRITE(PRINT_UNIT, "(' ',70I1)", {common::out_range(w->IBESTALL, 1, c->MCHRO)});

  w->fit(w->IBESTALL, S, 1, ifault);
  common::WRITE(PRINT_UNIT, "(' ','Exit FFB, ifault = ',I5)", {ifault});

  const Estimate est = estimate_of(w->fr, ifault);
  write_fit_table(Z, w->fw.E, c->NOB, c->NM, est);
  write_estimate_summary(*c, *s, est);
  common::CLOSE(PRINT_UNIT);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, DUVELINT,
                             {.line = "duvelint - GA SETARMA estimation of one observed series",
                              .reads = "duvelint.txt, its control file, from the working directory, and the series file named there",
                              .writes = "the printout named in duvelint.txt",
                              .page = "duvelint.md"});
}
