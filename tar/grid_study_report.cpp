// Accumulators and summary of fenmoro and marquent, and the study driver.
#include <memory>

#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "common/replications.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "tar/grid_study.hpp"
#include "tar/study_simulation.hpp"

namespace tar {

using common::MeanSe;
using common::MeanSePair;
using common::WRITE;

// Turns the replications of a Monte Carlo threshold study into running sums, then prints means,
// standard errors and rejection counts. The driver reads the controls, checks the file names,
// sizes the work arrays and sets the critical values before the loop. Each replication then
// overwrites one shared result record, which is tallied before the next begins. The summary
// divides the sums by the number of replications that count for each statistic. The
// smallest-distance tally starts at a huge value so that a first finite distance replaces it.
GridTallies::GridTallies() : maemin(common::HUGE) {}

void set_critical_values(const GridControl& c, common::TestCriticalValues& cv) {
  // The level is the complement of ALPHA: 0.05 gives 0.95. This has to run before the first tally,
  // which takes its rejections from cv.
  cv.set(1.0 - c.ALPHA, c.NAC, c.LAGQ, c.NHHQ);
}

void tally_grid_replication(const GridControl& c, int r, const GridReplication& g,
                            const common::TestCriticalValues& cv, GridTallies& t) {
  // Without a candidate the replication returned early, so g still holds an earlier replication's
  // estimates. Nothing but the flag may be read from it here.
  if (!g.found) {
    ++t.NOCAND;
    return;
  }
  const int K = g.K;
  ++t.VALID;
  for (int k = 1; k <= K; ++k) {
    // Each replication adds its own RSS/n, so the printed regime variance is an unweighted mean
    // over replications, whatever the regime sizes.
    t.ssrn(k) += g.SSR(k) / g.n(k);
    t.nc(k) += g.n(k);
  }
  t.tv.add(g.tv);
  t.rv.add(g.rv);
  for (int i = 1; i <= c.NEST(); ++i) t.est(i).add(g.est(i));
  for (int i = 1; i <= c.NK + 1; ++i) t.THR(i).add(g.THR(i));
  for (int k = 1; k <= c.NK; ++k) t.sizes.add(k, g.ntrue(k), g.n(k));
  // The true bound is moved by the mean removed from the series, because the estimate is on the
  // centred scale. With a true bound of 0.5, a shift of 0.2 and an estimate of 0.35, the error is
  // 0.35 - 0.3 = 0.05.
  for (int j = 1; j <= c.NK - 1; ++j) t.thrscore.add(j, g.THR(j + 1) - (c.RXA(j + 1) - g.shift), c.TOLER);
  t.K.add(K);
  t.NP.add(g.NP);
  t.wv.add(g.wv);
  t.ev.add(g.ev);
  for (int k = 1; k <= c.NK; ++k) t.R2(k).add(g.R2(k));
  // Per-regime tests (a regime with no more rows than NAC has none).
  for (int k = 1; k <= K; ++k) {
    // An untested regime's row of g.Q is left from an earlier replication and must not be added.
    if (!g.tested(k)) continue;
    ++t.qtests(k);
    for (int p = 1; p <= c.NHHQ; ++p) {
      t.Q(k, p).add(g.Q(k, p));
      const int df = common::ljung_box_df(GRID_DF_RULE, c.LAGQ(p), g.nco(k));
      // The degrees of freedom follow the regime's coefficient count, which can change between
      // replications, so they are summed and printed as a mean.
      t.df(k, p) += df;
      t.qrej(k, p) += common::chisq_reject(g.Q(k, p), df, cv);
    }
  }
  // The whole-series test uses the largest coefficient count of the regimes, and at least 1:
  // counts 3 and 2 give 3, counts 0 and 0 give 1.
  int mco = 1;
  for (int k = 1; k <= K; ++k) mco = g.nco(k) > mco ? g.nco(k) : mco;
  for (int p = 1; p <= c.NHHQ; ++p) {
    t.Qall(p).add(g.Qall(p));
    const int df = common::ljung_box_df(GRID_DF_RULE, c.LAGQ(p), mco);
    t.dfall(p) += df;
    t.qallrej(p) += common::chisq_reject(g.Qall(p), df, cv);
  }
  // d2 test against the critical value scaled by the true regime's size (a
  // true regime without rows has no test).
  for (int k = 1; k <= c.NK; ++k) {
    if (g.ntrue(k) > 0) {
      // A critical constant of 6 with 150 true rows gives a limit of 0.04; a distance equal to the
      // limit is not rejected.
      if (g.D2(k) > c.D2CRIT(k) / g.ntrue(k)) t.d2rej(k) += 1.0;
    } else {
      ++t.nod2(k);
    }
    // The distance is added even when no test was possible, so its mean runs over all valid
    // replications while d2rej counts tested ones alone.
    t.D2(k).add(g.D2(k));
  }
  // The strict comparison keeps the earliest replication when two tie.
  if (g.mae < t.maemin) {
    t.maemin = g.mae;
    t.maerep = r;
  }
}

void write_grid_summary(const GridControl& c, const GridTallies& t, common::SafeDotState& dot) {
  const int o = PRINT_UNIT;
  const common::Format& PAIR = common::format("(' ',2F30.6)");
  auto pair = [&](const MeanSe& s, double count) { common::write_mean_se(o, PAIR, s, count); };
  // With no valid replication every mean would divide by zero, so the skipped count is then the
  // only thing printed.
  if (t.VALID > 0) {
    const double V = t.VALID;
    WRITE(o, "(' ','Valid repl.',I8,4X,'k,p = ',2I8)", {t.VALID, c.NK, c.NP});
    t.thrscore.write(o, c.TOLER, c.NK - 1, V);
    WRITE(o, "(' ','total variance, residual variance (mean,se)')");
    pair(t.tv, V);
    pair(t.rv, V);
    WRITE(o, "(' ','estimated parameters phi (mean,se)')");
    for (int i = 1; i <= c.NEST(); ++i) pair(t.est(i), V);
    WRITE(o, "(' ','regimes thresholds (mean,se)')");
    for (int i = 1; i <= c.NK + 1; ++i) pair(t.THR(i), V);
    WRITE(o, "(' ','number of regimes, AR order (mean,se)')");
    pair(t.K, V);
    pair(t.NP, V);
    t.sizes.write(o, c.NK, V, t.nc);
    WRITE(o, "(' ','variance and R2 (m,se) per regime ')");
    for (int k = 1; k <= c.NK; ++k) {
      const MeanSePair r2 = t.R2(k).pair(V);
      WRITE(o, "(' ',I5,3F12.4)", {k, t.ssrn(k) / V, r2.mean, r2.se});
    }
    for (int k = 1; k <= c.NK; ++k) {
      WRITE(o, "(' ','regime ',I5,5X,'Lag, df, Q (m,se), n.reject')", {k});
      // Means over the replications in which the regime was tested.
      if (t.qtests(k) < t.VALID)
        WRITE(o, "(' ','regime ',I5,' : no Q test (rows <= NAC) in ',I8,' replications')",
              {k, t.VALID - t.qtests(k)});
      // Leaves before the division by n, after the note above has reported the missing tests.
      if (t.qtests(k) == 0) continue;
      const double n = t.qtests(k);
      for (int p = 1; p <= c.NHHQ; ++p) {
        const MeanSePair q = t.Q(k, p).pair(n);
        WRITE(o, "(' ',I5,F10.0,2F12.4,F10.0)", {c.LAGQ(p), t.df(k, p) / n, q.mean, q.se, t.qrej(k, p)});
      }
    }
    WRITE(o, "(' ','ALL residuals: Lag, df, Q (m,se), n.reject')");
    for (int p = 1; p <= c.NHHQ; ++p) {
      const MeanSePair q = t.Qall(p).pair(V);
      WRITE(o, "(' ',I5,F10.0,2F12.4,F10.0)", {c.LAGQ(p), t.dfall(p) / V, q.mean, q.se, t.qallrej(p)});
    }
    WRITE(o, "(' ','Squared autoregressive distance ')");
    for (int k = 1; k <= c.NK; ++k) {
      WRITE(o, "(' ','regime , D2 (m,se), n.reject')");
      const MeanSePair d = t.D2(k).pair(V);
      WRITE(o, "(' ',I5,2F12.4,F10.0)", {k, d.mean, d.se, t.d2rej(k)});
      if (t.nod2(k) > 0)
        WRITE(o, "(' ','regime ',I5,' : no d2 test (no rows in the true regime) in ',I8,' replications')",
              {k, t.nod2(k)});
    }
    WRITE(o, "(' ','time series var, residual var, error var (mean,se)')");
    pair(t.wv, V);
    pair(t.rv, V);
    pair(t.ev, V);
    // 100 times the squared distance between the true coefficients and the
    // mean estimates (an intercept not estimated counts as 0).
    const int ic = c.iconst();
    const int p = c.ptrue();
    // Covers the longer of the true and fitted orders plus the intercept: true order 1 and fitted
    // order 2 give 3 positions per regime.
    const int top = (p > c.NP ? p : c.NP) + 1;
    common::Vec dev(c.NK * top, 0.0);
    int q = 0;
    for (int k = 1; k <= c.NK; ++k) {
      // Estimates are packed without a gap for a missing intercept. With NP = 2, regime 2 starts
      // at est(4) with intercepts and at est(3) without.
      const int off = (k - 1) * (c.NP + ic);
      for (int j = 1; j <= top; ++j) {
        double e = 0.0;
        if (j == 1)
          e = ic == 1 ? t.est(off + 1).mean(V) : 0.0;
        else if (j - 1 <= c.NP)
          e = t.est(off + ic + j - 1).mean(V);
        dev(++q) = true_coef(c.PXA, p, k, j) - e;
      }
    }
    // q has reached NK * top here, so the whole of dev enters. Deviations 0.1 and -0.2 alone would
    // give 100 * 0.05 = 5.
    const double bias = 100.0 * common::SAFEDOT(dot, q, dev, dev);
    WRITE(o, "(' ','100 * Sum(true.param-average_estim.param)^2')");
    WRITE(o, PAIR, {bias});
    WRITE(o, "(' ','Param. min. MAE ',F10.4,5X,'repl. ',I8)", {t.maemin, t.maerep});
  }
  if (t.NOCAND > 0)
    WRITE(o, "(' ','replications without an accepted threshold candidate (skipped) ',I10)", {t.NOCAND});
}

void run_grid_study(const std::string& control_file, bool marquent) {
  auto c = std::make_unique<GridControl>();
  read_grid_control(control_file, marquent, *c);
  common::RunFiles files;  // the printout may overwrite no other file of the run
  files.input(CONTROL_UNIT, "control file", c->file);
  files.output(PRINT_UNIT, "printout", c->printout, c->printout_at);
  // Must come before the printout is opened, while a name clash can still be caught without
  // touching a file.
  files.check();
  common::OPEN(PRINT_UNIT, c->printout);
  write_grid_header(*c);
  auto w = std::make_unique<GridWork>();
  // The work record keeps pointers to the RXA and PXA vectors inside *c, so the controls must
  // outlive it and stay in place.
  w->size(*c);
  auto g = std::make_unique<GridReplication>();
  auto t = std::make_unique<GridTallies>();
  common::TestCriticalValues cv;
  set_critical_values(*c, cv);
  common::run_replications(c->MCIT, "an explosive true model can cause this", [&](int r) {
    run_grid_replication(*c, r, *w, *g);
    tally_grid_replication(*c, r, *g, cv, *t);
  });
  write_grid_summary(*c, *t, w->dot);
  common::CLOSE(PRINT_UNIT);
  common::STOP();
}

}  // namespace tar
