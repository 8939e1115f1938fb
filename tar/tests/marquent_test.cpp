// marquent: the replication's residuals give the observation equal to the
// estimated threshold to the lower regime (as the search does), the estimate
// is a value of the sorted series, the subset step's zeros reach the record;
// the program's header, example, reproducibility and its own control checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tar/grid_study.hpp"
#include "tar/tests/grid_setup.hpp"
#include "tar/tests/grid_study_reference.hpp"
#include "testsupport/progtest.hpp"

namespace {

using namespace tartest;
using testsupport::file_exists;
using testsupport::read_file;
using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;
using testsupport::write_file;

// The control values of the example, as a record for the library.
tar::GridControl control(int NP, int MHM, int ICFLAG) {
  tar::GridControl c;
  c.marquent = true;
  c.NOB = 300;
  c.NAC = 8;
  c.ND = 1;
  c.NK = 2;
  c.NP = NP;
  c.NM = MHM;
  c.MHM = MHM;
  c.ICRI = 2;
  c.ICFLAG = ICFLAG;
  c.MCIT = 1;
  c.NSCART = 100;
  c.VARE = 1.0;
  c.NREGP1 = 3;
  c.NOPXA = 4;
  c.RXA(1) = -5.0;
  c.RXA(2) = 0.0;
  c.RXA(3) = 5.0;
  const double pxa[] = {1.0, 0.6, -1.0, -0.5};
  for (int i = 1; i <= 4; ++i) c.PXA(i) = pxa[i - 1];
  c.ALPHA = 0.05;
  c.NHHQ = 2;
  c.LAGQ(1) = 4;
  c.LAGQ(2) = 8;
  c.D2CRIT(1) = c.D2CRIT(2) = 9.49;
  return c;
}

TEST(Marquent, ResidualsFollowTheSearchAtTheThreshold) {
  for (int ic : {1, 0}) {
    SCOPED_TRACE(ic);
    const tar::GridControl c = control(3, 4, ic);
    tar::GridWork w;
    w.size(c);
    tar::GridReplication g;
    int checked = 0;
    for (int r = 1; r <= 5; ++r) {
      tar::run_grid_replication(c, r, w, g);
      ASSERT_TRUE(g.found);
      const tar::TarModel& m = w.model;
      const double thr = m.THR(2);
      // The estimate is one of S(NOB/4) .. S(3 NOB/4).
      bool member = false;
      for (int i = c.NOB / 4; i <= 3 * c.NOB / 4; ++i) member = member || w.series.S(i) == thr;
      EXPECT_TRUE(member);
      // At the t whose x(t-1) equals the threshold, the residual is that of
      // the regime-1 coefficients (worked by hand from the model record), not
      // regime 2's.
      for (int t = c.NM + 1; t <= c.NOB; ++t) {
        if (w.series.x(t - 1) != thr) continue;
        auto fit = [&](int k) {
          double f = ic == 1 ? m.PHI(k, 1) : 0.0;
          for (int j = 1; j <= c.NP; ++j) f += m.PHI(k, j + ic) * w.series.x(t - j);
          return f;
        };
        EXPECT_DOUBLE_EQ(w.RES(t), w.series.x(t) - fit(1));
        EXPECT_NE(w.RES(t), w.series.x(t) - fit(2));
        ++checked;
      }
      // The subset step's zeros are in the record and in the estimates; the
      // degrees of freedom still count NP + ICONST coefficients.
      for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(g.nco(k), c.NP + ic);
        EXPECT_EQ(w.best.nco(k), c.NP + ic);
        int zeros = 0;
        for (int j = 1; j <= c.NP; ++j) zeros += m.PHI(k, j + ic) == 0.0;
        EXPECT_EQ(w.best.kept(k), c.NP + ic - zeros);
      }
    }
    EXPECT_GE(checked, 1);
  }
}

TEST(Marquent, TrueOrderOneFittedWithThreeLagsDropsLagsThree) {
  // The true model has one lag; over 20 replications the lag-3 coefficients
  // of both regimes are zeroed in most of them.
  const tar::GridControl c = control(3, 4, 1);
  tar::GridWork w;
  w.size(c);
  tar::GridReplication g;
  int zero = 0;
  for (int r = 1; r <= 20; ++r) {
    tar::run_grid_replication(c, r, w, g);
    ASSERT_TRUE(g.found);
    zero += g.est(4) == 0.0;  // regime 1, lag 3
    zero += g.est(8) == 0.0;  // regime 2, lag 3
  }
  EXPECT_GE(zero, 30);
}

TEST(Marquent, StudyReplicationsAreTheSameWithEitherKernel) {
  // marquent's and fenmoro's replications (sorted candidates with the subset
  // step; the grid) with the reference and the fast search kernel: the same
  // bits in every value the summary uses.
  for (bool marq : {true, false}) {
    SCOPED_TRACE(marq ? "marquent" : "fenmoro");
    tar::GridControl c = control(3, 4, 1);
    c.marquent = marq;
    c.ISEVEN = 30;
    c.CHC = 2.0;
    tar::GridWork wr, wf;
    wr.size(c, tar::Kernel::reference);
    wf.size(c, tar::Kernel::fast);
    tar::GridReplication a, b;
    for (int r = 1; r <= 5; ++r) {
      tar::run_grid_replication(c, r, wr, a);
      tar::run_grid_replication(c, r, wf, b);
      ASSERT_EQ(a.found, b.found);
      for (int i = 1; i <= c.NEST(); ++i) EXPECT_EQ(a.est(i), b.est(i));
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(a.THR(i), b.THR(i));
      for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(a.SSR(k), b.SSR(k));
        EXPECT_EQ(a.SST(k), b.SST(k));
        EXPECT_EQ(a.n(k), b.n(k));
        for (int p = 1; p <= c.NHHQ; ++p) EXPECT_EQ(a.Q(k, p), b.Q(k, p));
      }
      for (int p = 1; p <= c.NHHQ; ++p) EXPECT_EQ(a.Qall(p), b.Qall(p));
      EXPECT_EQ(a.mae, b.mae);
    }
  }
}

TEST(Marquent, ProgramRunsAndRepeats) {
  Study s;
  s.marquent = true;
  s.NP = 2;
  s.NM = 3;
  s.MHM = 3;
  s.MCIT = 4;
  std::string d1 = scratch_dir("marquent-a"), d2 = scratch_dir("marquent-b");
  write_file(d1 + "/marquent.txt", s.control());
  write_file(d2 + "/marquent.txt", s.control());
  const auto r1 = run_in(d1, "marquent");
  const auto r2 = run_in(d2, "marquent");
  ASSERT_EQ(r1.status, 0) << r1.err;
  ASSERT_EQ(r2.status, 0) << r2.err;
  const auto out = records(r1.out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[4], "Stop - Program terminated.");
  const auto lines = records(read_file(d1 + "/" + s.name));
  EXPECT_EQ(read_file(d1 + "/" + s.name), read_file(d2 + "/" + s.name));
  const auto h = header(s);
  ASSERT_GT(lines.size(), h.size());
  for (std::size_t i = 0; i < h.size(); ++i) EXPECT_EQ(lines[i], h[i]) << "line " << i + 1;
  EXPECT_EQ(lines[h.size()], fmt("(' ','Valid repl.',I8,4X,'k,p = ',2I8)", {4, 2, 2}));
  EXPECT_EQ(lines.back().substr(0, 17), " Param. min. MAE ");
  // (NP + 1) * NK = 6 parameter lines.
  std::size_t p = 0;
  while (p < lines.size() && lines[p] != " estimated parameters phi (mean,se)") ++p;
  ASSERT_LT(p + 7, lines.size());
  EXPECT_EQ(lines[p + 7], " regimes thresholds (mean,se)");
}

TEST(Marquent, SummaryLineByLineAgainstAnIndependentStudy) {
  // Regime 1 has no lag (x(t) = 1 + e below 0), regime 2 lag -0.5: the
  // subset step zeroes regime 1's lag in some replications. NP = MHM = NM = 1,
  // with and without intercepts.
  for (int icflag : {1, 0}) {
    SCOPED_TRACE(icflag);
    Study s;
    s.marquent = true;
    s.ICFLAG = icflag;
    s.PXA = {1.0, 0.0, -1.0, -0.5};
    s.MCIT = 6;
    std::string dir;
    const auto r = testsupport::run_control("marquent-lines", "marquent", s.control(), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    int dropped = 0;
    expect_printout(s, dir, &dropped);
    EXPECT_GE(dropped, 1);  // the case exercises the subset step
  }
}

TEST(Marquent, BundledExampleFindsTheThreshold) {
  const std::string dir = scratch_dir("marquent-example");
  testsupport::copy_file(std::string(EXAMPLES_DIR) + "/marquent/marquent.txt", dir + "/marquent.txt");
  const auto r = run_in(dir, "marquent");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = records(read_file(dir + "/marquent.out"));
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind(" Correct threshold", 0) != 0) ++i;
  ASSERT_LT(i + 1, lines.size());
  EXPECT_GE(std::stoi(lines[i + 1]), 80);
}

TEST(Marquent, BadHalfWidthIsRejected) {
  struct Case {
    const char* item;  // the item, or the whole place and limit of the report
    int NP, NM, MHM, ICFLAG;
  } cases[] = {
      {"item MHM", 3, 4, 2, 1},    // below NP
      {"item MHM", 1, 2, 3, 1},    // above NM
      // with the intercept beyond 61 columns: reported on MHM's line 1, with
      // ICFLAG's line 2
      {"line 1, record 1: item MHM = 61 is outside its limit MHM <= 60 (61 coefficients with the "
       "intercept; ICFLAG = 1 at line 2)\n",
       1, 70, 61, 1},
      {"item MHM", 1, 149, 1, 1},  // NOB - MHM not above NM
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.NP) + " " + std::to_string(c.NM) + " " + std::to_string(c.MHM));
    Study s;
    s.marquent = true;
    s.NP = c.NP;
    s.NM = c.NM;
    s.MHM = c.MHM;
    s.ICFLAG = c.ICFLAG;
    s.NAC = 0;
    s.LAGQ = {};
    std::string dir;
    const auto r = testsupport::run_control("marquent-bad", "marquent", s.control(), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.item), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir + "/" + s.name));
  }
}

}  // namespace
