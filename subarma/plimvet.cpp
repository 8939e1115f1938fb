// PLIMVET: Monte Carlo study of subset ARMA identification. Reads
// "plimvet.txt", checks that the true ARMA model is stationary and
// invertible, simulates MCIT series of it, identifies a subset ARMA model of
// each by simulated annealing over random lag subsets refined by Marquardt
// least squares with back-forecasting (HYBRID), and appends a header and a
// summary of the selected lags and estimates to its printout.
#include <memory>

#include "common/replications.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "subarma/armasim.hpp"
#include "subarma/study.hpp"

namespace {

void PLIMVET() {
  using namespace subarma;
  auto c = std::make_unique<PlimvetControl>();
  auto t = std::make_unique<TrueLags>();
  auto w = std::make_unique<StudyWork>();
  auto tally = std::make_unique<Tallies>();

  read_control("plimvet.txt", *c);
  check_true_model(*c);
  NZLAGS(c->P, c->MP, c->Q, c->MQ, t->lagzp, t->lagzq, t->npzp, t->nqzq);
  common::RunFiles files;
  files.input(5, "control file", "plimvet.txt");
  files.output(PRINT_UNIT, "printout", c->printout, c->printout_at);
  files.check();
  common::OPEN(PRINT_UNIT, c->printout, true);
  write_header(*c, *t);
  w->size(*c);
  // The true model passed the root checks; what is left to overflow is the
  // scale of the series.
  common::run_replications(c->MCIT, "a very large VARE can cause this", [&](int kk) {
    common::WRITE_FREE(common::CONSOLE, {kk});
    run_replication(*c, *w);
    if (w->out.fitted)
      tally->add(*c, *t, selection_of(*w));
    else
      ++tally->nofit;
  });
  write_summary(*c, *t, *tally);
  common::CLOSE(PRINT_UNIT);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, PLIMVET,
                             {.line = "plimvet - Monte Carlo study of subset ARMA identification by simulated annealing",
                              .reads = "plimvet.txt, its control file, from the working directory",
                              .writes = "its report, appended to the printout named in plimvet.txt",
                              .page = "plimvet.md"});
}
