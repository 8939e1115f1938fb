// fenmoro end to end: the header and the summary line by line against their
// formats, with the summary's values computed in the test by an independent
// implementation of the study (simple regressions by Cramer's rule,
// autocorrelations and Ljung-Box Q from their definitions); MCIT = 0;
// reproducibility and the replaced seeds; the centred series; skipped
// replications, regimes without Q or d2 test; the rejection of bad control
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/distributions.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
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

testsupport::RunResult run(const std::string& test, const Study& s, std::string& dir) {
  return testsupport::run_control(test, "fenmoro", s.control(), dir);
}

TEST(Fenmoro, HeaderAndSummaryLineByLine) {
  const Study s;
  std::string dir;
  const auto r = run("fenmoro-lines", s, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = records(r.out);
  ASSERT_EQ(out.size(), 4u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(out[i - 1], free_line({"repl.", i}).substr(1));
  EXPECT_EQ(out[3], "Stop - Program terminated.");
  expect_printout(s, dir);
}

TEST(Fenmoro, SummariesWithoutInterceptsAndOfACentredSeriesLineByLine) {
  // ICFLAG = 0: lag-only regressions, the true intercepts counted in the
  // coefficient errors. ICFLAG = -1 on a series around 20 (x - 20 = 0.7
  // (x(t-1) - 20) + e below 20.5, -0.7 (x(t-1) - 20) + e above): the grid
  // around 0 on the centred scale, the true threshold 20.5 minus the mean
  // removed. A grid around the mean of the fitted stretch x(2..NOB) instead
  // would move every candidate by a few thousandths, visible in the printed
  // thresholds.
  struct Case {
    int icflag;
    std::vector<double> RXA, PXA;
  } cases[] = {
      {0, {-5.0, 0.0, 5.0}, {1.0, 0.6, -1.0, -0.5}},
      {-1, {10.0, 20.5, 30.0}, {6.0, 0.7, 34.0, -0.7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icflag);
    Study s;
    s.ICFLAG = c.icflag;
    s.RXA = c.RXA;
    s.PXA = c.PXA;
    s.MCIT = 4;
    s.ISEVEN = 12;
    s.TOLER = 0.5;
    std::string dir;
    const auto r = run("fenmoro-noint", s, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_printout(s, dir);
  }
}

// A run of `s` that ends normally with every replication skipped: the
// printout is the header and the count of skipped replications.
void expect_every_replication_skipped(const std::string& name, const Study& s) {
  std::string dir;
  const auto r = run(name, s, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(r.out).back(), "Stop - Program terminated.");
  std::vector<std::string> want = header(s);
  append(want, fmt("(' ','replications without an accepted threshold candidate (skipped) ',I10)", {s.MCIT}));
  EXPECT_EQ(records(read_file(dir + "/" + s.name)), want);
}

// VARE = 0: no innovation, the series follows the true model's recursion
// from zero and settles into a repeating pattern that every regime fits
// exactly: each replication is skipped and counted, nothing is divided by
// zero.
TEST(Fenmoro, ZeroInnovationVarianceRunsToTheEnd) {
  Study s;
  s.VARE = 0.0;
  expect_every_replication_skipped("fenmoro-vare0", s);
}

TEST(Fenmoro, NoReplicationsWritesTheHeaderOnly) {
  Study s;
  s.MCIT = 0;
  std::string dir;
  const auto r = run("fenmoro-mcit0", s, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(r.out), std::vector<std::string>{"Stop - Program terminated."});
  EXPECT_EQ(records(read_file(dir + "/" + s.name)), header(s));
}

TEST(Fenmoro, ANullModelKindLeavesTheTARModel) {
  // Record 3 with a null value for IMODEL: the kind stays 4.
  Study s;
  s.MCIT = 0;
  std::string ctl = s.control();
  const std::size_t a = ctl.find("0 50 4 ");
  ASSERT_NE(a, std::string::npos);
  ctl.replace(a, 7, "0,50,,");
  const std::string dir = scratch_dir("fenmoro-null");
  write_file(dir + "/fenmoro.txt", ctl);
  ASSERT_EQ(run_in(dir, "fenmoro").status, 0);
  EXPECT_EQ(records(read_file(dir + "/" + s.name)), header(s));
}

TEST(Fenmoro, RunsRepeatAndTheSeedsOfTheFileAreReplaced) {
  Study s;
  s.MCIT = 5;
  std::string d1, d2, d3;
  ASSERT_EQ(run("fenmoro-rep1", s, d1).status, 0);
  ASSERT_EQ(run("fenmoro-rep2", s, d2).status, 0);
  EXPECT_EQ(read_file(d1 + "/" + s.name), read_file(d2 + "/" + s.name));
  s.iseed1 = 99;
  s.iseed2 = 12345;
  ASSERT_EQ(run("fenmoro-rep3", s, d3).status, 0);
  auto a = records(read_file(d1 + "/" + s.name)), b = records(read_file(d3 + "/" + s.name));
  ASSERT_EQ(a.size(), b.size());
  const std::size_t H = header(s).size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 6) continue;  // line 7 echoes the seeds
    EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
  }
  EXPECT_NE(a[6], b[6]);
  EXPECT_GT(a.size(), H);
}

// Value of the summary line after the one starting with `label`.
std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& label, int count = 1) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(label, 0) == 0) return {lines.begin() + i + 1, lines.begin() + i + 1 + count};
  return {};
}
bool has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l == text) return true;
  return false;
}

TEST(Fenmoro, CentredSeriesKeepsTheGridAndTheTrueRegimesWithTheData) {
  // A series around 20: x - 20 = 0.7 (x(t-1) - 20) below the threshold 20.5
  // and -0.7 (x(t-1) - 20) above it (intercepts 6 and 34). Centred, the grid
  // and the true threshold move by the series' mean, so the estimator works
  // as without centring; a grid around the uncentred mean would lie entirely
  // above the centred data (no candidate at all), and every centred value
  // would fall in the lower true regime.
  Study s;
  s.ICFLAG = -1;
  s.MCIT = 20;
  s.NOB = 1000;
  s.ISEVEN = 40;
  s.TOLER = 0.3;
  s.RXA = {10.0, 20.5, 30.0};
  s.PXA = {6.0, 0.7, 34.0, -0.7};
  std::string dir;
  ASSERT_EQ(run("fenmoro-centred", s, dir).status, 0);
  const auto lines = records(read_file(dir + "/" + s.name));
  EXPECT_EQ(after(lines, " NOB,NAC").size(), 1u);
  EXPECT_TRUE(has(lines, fmt("(' ','Valid repl.',I8,4X,'k,p = ',2I8)", {20, 2, 1})));
  const int correct = std::stoi(after(lines, " Correct threshold")[0]);
  EXPECT_GE(correct, 12);
  // Estimated and true regime sizes agree within a few rows on average.
  const auto sizes = after(lines, " n. obs : MAE", 2);
  ASSERT_EQ(sizes.size(), 2u);
  for (const auto& l : sizes) {
    const double err = std::stod(l.substr(6, 12));
    const double ntrue = std::stod(l.substr(18, 12));
    EXPECT_LT(err, 40.0) << l;
    EXPECT_GT(ntrue, 100.0) << l;
  }
}

TEST(Fenmoro, SkippedReplicationsAndMissingTests) {
  // Every candidate below the sample minimum: each replication is skipped
  // and counted, no summary of estimates.
  {
    Study s;
    s.CHC = -50.0;
    expect_every_replication_skipped("fenmoro-nocand", s);
  }
  // No grid point at all (ISEVEN = 0): likewise.
  {
    Study s;
    s.ISEVEN = 0;
    expect_every_replication_skipped("fenmoro-nogrid", s);
  }
  // One candidate at MEAN + 2.2 SD: some replications have none inside the
  // sample range, the others an upper regime of a few rows (at most NAC = 6:
  // no Q test there). A true threshold above every value leaves the true
  // upper regime empty: no d2 test for it.
  {
    Study s;
    s.MCIT = 30;
    s.NOB = 100;
    s.ISEVEN = 1;
    s.CHC = 4.2;  // r = MEAN - (1 - (4.2 - 1))·SD = MEAN + 2.2 SD
    s.RXA = {-5.0, 100.0, 200.0};
    s.PXA = {0.0, 0.5, 0.0, 0.5};
    std::string dir;
    ASSERT_EQ(run("fenmoro-partial", s, dir).status, 0);
    const auto lines = records(read_file(dir + "/" + s.name));
    int valid = -1, skipped = 0, noq = 0, nod2 = 0;
    for (const auto& l : lines) {
      if (l.rfind(" Valid repl.", 0) == 0) valid = std::stoi(l.substr(12, 8));
      if (l.rfind(" replications without an accepted", 0) == 0) skipped = std::stoi(l.substr(l.size() - 10));
      if (l.rfind(" regime     2 : no Q test", 0) == 0) noq = std::stoi(l.substr(l.size() - 21, 8));
      if (l.rfind(" regime     2 : no d2 test", 0) == 0) nod2 = std::stoi(l.substr(l.size() - 21, 8));
    }
    EXPECT_GT(valid, 0);
    EXPECT_GT(skipped, 0);
    EXPECT_EQ(valid + skipped, s.MCIT);
    EXPECT_GT(noq, 0);
    EXPECT_EQ(nod2, valid);
    // Regime 2's d2 line counts no rejection.
    const auto d2 = after(lines, " Squared autoregressive distance", 4);
    ASSERT_EQ(d2.size(), 4u);
    EXPECT_EQ(d2[3].substr(0, 6), "     2");
    EXPECT_EQ(d2[3].substr(d2[3].size() - 10), "        0.");
  }
}

TEST(Fenmoro, BadControlValuesAreRejectedBeforeAnyOutput) {
  struct Case {
    const char* item;  // the item, or the whole place and limit of the report
    void (*edit)(Study&);
  } cases[] = {
      {"item NOB", [](Study& s) { s.NOB = 6000; }},
      {"item NAC", [](Study& s) { s.NAC = 36; }},
      {"item ND", [](Study& s) { s.ND = 0; }},
      {"item NK", [](Study& s) { s.NK = 3; }},
      {"item NP", [](Study& s) { s.NP = 31; s.NM = 31; }},
      {"item NM", [](Study& s) { s.NM = 0; }},
      {"item NM", [](Study& s) { s.NP = 2; }},
      {"item NM", [](Study& s) { s.NM = 144; }},
      {"item ISEVEN", [](Study& s) { s.ISEVEN = -1; }},
      {"line 2, record 2: item ICFLAG = 0 is outside its limit ICFLAG = 1 when NP = 0 (no coefficient to estimate; NP "
       "at line 1)\n",
       [](Study& s) { s.NP = 0; s.ICFLAG = 0; }},
      {"item MCIT", [](Study& s) { s.MCIT = -1; }},
      // NOB = 150 on line 1 leaves 5350 for NSCART.
      {"line 3, record 3: item NSCART = 5400 is outside its limit 0 <= NSCART <= 5500 - NOB = 5350 (NOB at line 1)\n",
       [](Study& s) { s.NSCART = 5400; }},
      {"item VARE", [](Study& s) { s.VARE = -1.0; }},
      {"item NOPXA", [](Study& s) { s.PXA = {1, 2, 3}; }},
      {"item ALPHA", [](Study& s) { s.ALPHA = 1.0; }},
      {"item ALPHA", [](Study& s) { s.ALPHA = 0.9999995; }},
      {"line 8, record 8: item LAGQ(2) = 7 is outside its limit 1 <= LAGQ(2) <= NAC = 6 (NAC at line 1)\n",
       [](Study& s) { s.LAGQ = {2, 7, 3}; }},
      {"item LAGQ(1)", [](Study& s) { s.LAGQ = {0}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Study s;
    c.edit(s);
    std::string dir;
    const auto r = run("fenmoro-bad", s, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run-time error F6504"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("fenmoro.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.item), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir + "/" + s.name));
  }
  // NREGP1 other than 3.
  {
    Study s;
    std::string ctl = s.control();
    const std::size_t p = ctl.find(" 3 4\n");
    ctl.replace(p, 5, " 4 4\n");
    const std::string dir = scratch_dir("fenmoro-nregp1");
    write_file(dir + "/fenmoro.txt", ctl);
    const auto r = run_in(dir, "fenmoro");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("item NREGP1"), std::string::npos) << r.err;
  }
  // A printout named like the control file is refused before anything is
  // written: the control file stays as it was.
  {
    Study s;
    s.name = "fenmoro.txt";
    std::string dir;
    const auto r = run("fenmoro-samefile", s, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("F6404"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir + "/fenmoro.txt"), s.control());
  }
  // A short control file ends with the text layer's end-of-file error.
  {
    const std::string dir = scratch_dir("fenmoro-short");
    write_file(dir + "/fenmoro.txt", "150 6 1 2 1 9 1\n10 2.0 1 1\n");
    const auto r = run_in(dir, "fenmoro");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("F6501"), std::string::npos) << r.err;
  }
}

TEST(Fenmoro, BundledExample) {
  const std::string dir = scratch_dir("fenmoro-example");
  testsupport::copy_file(std::string(EXAMPLES_DIR) + "/fenmoro/fenmoro.txt", dir + "/fenmoro.txt");
  const auto r = run_in(dir, "fenmoro");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = records(read_file(dir + "/fenmoro.out"));
  // The true threshold is found (within TOLER) in most replications.
  const int correct = std::stoi(after(lines, " Correct threshold")[0]);
  EXPECT_GE(correct, 80);
}

}  // namespace
