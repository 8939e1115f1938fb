// The run of a subset SETAR study, shared by LORVANTH and KESTOVAR.
#include <memory>

#include "common/random.hpp"
#include "common/replications.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "subsetar/study.hpp"

namespace subsetar {

// Carries one study from control file to summary. The checked control values, the replication
// buffers and the running sums live in three heap blocks. Each pass of the loop simulates a
// series, selects a model, tests its residuals and tallies the outcome, overwriting the buffers
// while the sums and the random stream carry on.
void run_study(const StudyOptions& o) {
  auto c = std::make_unique<StudyControl>();
  auto w = std::make_unique<StudyWork>();
  auto t = std::make_unique<Tallies>();
  SeriesStats s;
  ResidualStats r;

  // The innovations stream starts from the same state in every run.
  common::seed_innovations(w->seed2);
  read_control(o, *c);
  common::RunFiles files;  // no output may overwrite another file of the run
  files.input(CONTROL_UNIT, "control file", o.control_file);
  files.output(PRINT_UNIT, "printout", c->printout, c->printout_at);
  files.output(QVAL_UNIT, "Q-values file", c->qvalues, c->qvalues_at);
  files.output(QQVAL_UNIT, "QQ-values file", c->qqvalues, c->qqvalues_at);
  files.check();
  common::OPEN(PRINT_UNIT, c->printout);
  write_header(o, *c);
  t->clear();
  // Buffer lengths come from NOB, NSCART, NAC and NHP, so sizing has to wait until read_control
  // has filled c.
  w->size(*c);
  common::OPEN(QVAL_UNIT, c->qvalues);
  common::OPEN(QQVAL_UNIT, c->qqvalues);

  SearchControl sc;
  sc.NOB = c->NOB;
  sc.NM = c->NM;
  sc.NDYP = c->NDYP;
  sc.NHP = c->NHP;
  sc.ISEVEN = c->ISEVEN;
  sc.CHC = c->CHC;
  sc.IPRT = c->IPRT;
  sc.IOUT = PRINT_UNIT;
  SearchCounts counts;

  common::run_replications(c->nrepl, "an explosive true model can cause this", [&](int irep) {
    common::WRITE_FREE(common::CONSOLE, {irep});
    simulate(*c, *w);
    series_statistics(*c, *w, s);
    if (o.search)
      two_stage_search(sc, w->x, s.mean, s.sd, s.minimum, s.maximum, w->sw, w->trial, w->sel, w->search, counts);
    else
      select_from_list(*c, s, *w);
    // With no valid selection r still holds an earlier replication's values; tally_replication
    // returns before reading it.
    if (w->sel.valid) test_residuals(*c, *w, r);
    tally_replication(o, *c, s, w->sel, r, *t);
  });
  write_summary(o, *c, *t);
  common::CLOSE(QVAL_UNIT);
  common::CLOSE(QQVAL_UNIT);
  common::CLOSE(PRINT_UNIT);
  common::STOP();
}

}  // namespace subsetar
