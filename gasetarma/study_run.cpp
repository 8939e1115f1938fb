// The study from its control file to its stop, in the options of the
// program that runs it.
#include <memory>
#include <string>

#include "common/random.hpp"
#include "common/replications.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "gasetarma/study.hpp"

namespace gasetarma {

void run_study(const StudyOptions& opt) {
  auto c = std::make_unique<StudyControl>();
  auto t = std::make_unique<TrueModel>();
  auto w = std::make_unique<StudyWork>();
  auto tally = std::make_unique<Tallies>();
  auto r = std::make_unique<ReplicationStats>();

  // The innovations stream starts from the same state in every run.
  common::seed_innovations(w->seed2);
  read_control(opt.control_file, *c);
  validate_control(*c, opt);
  // The true model's arithmetic comes before any output is opened: a fault
  // in it leaves every older output as it was.
  true_model_setup(*c, *t);
  common::RunFiles files;  // no output may overwrite another file of the run
  files.input(CONTROL_UNIT, "control file", c->file);
  const std::string* names[] = {&c->printout, &c->distances, &c->qvalues, &c->qqvalues, &c->fvalues};
  const char* items[] = {"printout", "distances file", "Q-values file", "QQ-values file", "F-values file"};
  const int units[] = {PRINT_UNIT, DIST_UNIT, QVAL_UNIT, QQVAL_UNIT, FVAL_UNIT};
  for (int i = 0; i < 5; ++i)
    files.output(units[i], items[i], *names[i], "line " + std::to_string(c->line(11 + i)) + " of " + c->file);
  files.check();
  common::OPEN(PRINT_UNIT, c->printout);
  write_critical_values(*c, *t);
  write_header(*c, *t, opt);
  tally->clear();
  w->size(*c, opt);
  open_result_files(*c);
  common::run_replications(c->NREPL, "an explosive true model or a very small XETA can cause this", [&](int rep) {
    run_replication(*c, *t, *w, *r, rep);
    tally_replication(*c, w->y, *r, *tally);
  });
  write_summary(*c, *tally);
  close_files();
  common::STOP();
}

}  // namespace gasetarma
