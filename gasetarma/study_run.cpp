// The study from its control file to its stop, in the options of the
// program that runs it.
#include <memory>

#include "common/random.hpp"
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
  common::SEEDSET(w->seed2, 531919, 531977);
  read_control(opt.control_file, *c);
  validate_control(*c, opt);
  common::OPEN(PRINT_UNIT, c->printout);
  true_model_setup(*c, *t);
  write_header(*c, *t, opt);
  tally->clear();
  w->size(*c, opt);
  open_result_files(*c);
  for (int rep = 1; rep <= c->NREPL; ++rep) {
    run_replication(*c, *t, *w, *r, rep);
    tally_replication(*c, w->y, *r, *tally);
  }
  write_summary(*c, *tally);
  close_files();
  common::STOP();
}

}  // namespace gasetarma
