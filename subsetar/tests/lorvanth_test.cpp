// End-to-end tests of lorvanth: the example; every printout line of a small
// study (header, series blocks, SSETFIT blocks, test blocks, summary)
// against the formats filled with values computed here by the independent
// model of study_rig.hpp; the result files; two runs identical; the
// replications without a selected model; the rejection of bad control values.
#include <gtest/gtest.h>

#include <cmath>

#include "study_expect.hpp"

namespace {

using namespace expectation;
using testsupport::records;

// lorvanth's selection: every listed model, outer thresholds replaced, the
// first smallest NAIC; SSETFIT's blocks when IPRT = 1.
Expected expect_lorvanth(const rig::Ctl& c) {
  return expect(c, [&](const rig::Series& S, const rig::Acf&, double mn, double mx, rig::Model& m,
                       std::vector<double>& R, rig::Fit& f, std::vector<std::string>& L) {
    double best = common::HUGE;
    bool found = false;
    for (const rig::Model& cand : c.models) {
      std::vector<double> r = cand.R;
      r.front() = mn - common::TINY;
      r.back() = mx;
      const rig::Fit g = rig::fit(S.x, c.NOB, c.NM, c.NHP, cand, r);
      if (c.IPRT == 1) ssetfit_blocks(cand, r, g, L);
      if (g.ok && g.naic < best) {
        best = g.naic;
        m = cand;
        R = r;
        f = g;
        found = true;
      }
    }
    return found;
  });
}

rig::Ctl small_study() {
  rig::Ctl c;
  c.nrepl = 4;
  c.models = {
      {1, 2, {-9, 0, 9}, {{1}, {2}}},            // the true model
      {2, 2, {-9, 0.2, 9}, {{1, 2}, {1}}},
      {1, 1, {-9, 9}, {{1}}},
      {1, 2, {-9, 100, 9}, {{1}, {1}}},          // regime 2 empty: fails
      {1, 2, {-9, -0.3, 9}, {{}, {1, 2}}},       // intercept only in regime 1
      {1, 3, {-9, -0.4, 0.4, 9}, {{1}, {}, {2}}},  // three regimes
  };
  c.NHK = 3;
  return c;
}

TEST(LorvanthStudy, EveryLineAgainstAnIndependentComputation) {
  for (int iprt : {2, 1, 0, 3}) {
    rig::Ctl c = small_study();
    c.IPRT = iprt;
    if (iprt == 3) {
      // A white-noise true regime (empty lag and coefficient lines), seven
      // Ljung-Box lags (two-line Q records) of which the first ones have
      // df <= 0 and are never rejected.
      c.LAG90 = {{1}, {}};
      c.COEF90 = {{0.6}, {}};
      c.LAGQ = {1, 2, 3, 4, 5, 6, 6};
    }
    const Expected E = expect_lorvanth(c);
    const RunOut o = run("lorvanth_small_" + std::to_string(iprt), c, "lorvanth");
    ASSERT_EQ(o.r.status, 0) << o.r.err;
    std::string console;
    for (int i = 1; i <= c.nrepl; ++i) console += common::free_text({i}).substr(1) + "\n";
    EXPECT_EQ(o.r.out, console + "Stop - Program terminated.\n");
    SCOPED_TRACE("IPRT = " + std::to_string(iprt));
    expect_lines(o.out, E.lines);
    EXPECT_EQ(o.q, E.qrecords);
    EXPECT_EQ(o.qq, E.qqrecords);
    if (iprt == 3) {
      ASSERT_FALSE(o.q.empty());
      EXPECT_EQ(o.q.size(), 2 * o.qq.size());
    }
  }
}

// The true regime of a simulated value: the last j with R90(j) < z <=
// R90(j+1), regime 1 outside every interval. Each case is checked against
// the independent model and shown to matter: the same study with the rule
// broken the other way prints differently.
TEST(LorvanthStudy, TrueRegimeRuleOnBoundsAndOutsideTheIntervals) {
  rig::Ctl base = small_study();
  base.nrepl = 1;
  base.IPRT = 2;
  // The first innovation of the run: X(1) with no burn-in.
  common::SEED2 seed;
  common::SEEDSET(seed, 531919, 531977);
  const double e1 = rig::innovations(seed, 1)[1];
  struct Case {
    const char* what;
    std::vector<double> R90, other;  // the bounds; bounds that move the value to the other regime
    int NSCART, ND90;
  };
  const Case cases[] = {
      // X(NM+1) takes its regime from X(1) = e1 (ND90 = NM, no burn-in):
      // a value equal to R90(2) is in regime 1; just below it, in regime 2.
      {"value equal to R90(2)", {-9, e1, 9}, {-9, std::nextafter(e1, -10.0), 9}, 0, 3},
      // Values above R90(3) = 0.3 lie in no interval: regime 1, not 2.
      {"value above the last bound", {-0.3, 0, 0.3}, {-50, 0, 50}, 20, 1},
  };
  for (const Case& k : cases) {
    rig::Ctl c = base;
    c.NSCART = k.NSCART;
    c.ND90 = k.ND90;
    c.R90 = k.R90;
    const Expected E = expect_lorvanth(c);
    rig::Ctl o = c;
    o.R90 = k.other;
    std::vector<std::string> other_lines = expect_lorvanth(o).lines;
    // The header echoes the bounds; compare from the series block on.
    const std::size_t from = 23;
    ASSERT_GT(E.lines.size(), from);
    EXPECT_NE(std::vector<std::string>(E.lines.begin() + from, E.lines.end()),
              std::vector<std::string>(other_lines.begin() + from, other_lines.end()))
        << k.what;
    const RunOut r = run("lorvanth_true_regime", c, "lorvanth");
    ASSERT_EQ(r.r.status, 0) << r.r.err;
    SCOPED_TRACE(k.what);
    expect_lines(r.out, E.lines);
  }
}

// A listed lag above NHP (lag 3, NHP = 2) is fitted and tallied under its
// regime's order, but the report's lag lines stop at NHP.
TEST(LorvanthStudy, LagsAboveNhpAreNotPrinted) {
  rig::Ctl c;
  c.nrepl = 3;
  c.models = {{1, 2, {-9, 0, 9}, {{1, 3}, {2}}}};
  const Expected E = expect_lorvanth(c);
  const RunOut o = run("lorvanth_lag3", c, "lorvanth");
  ASSERT_EQ(o.r.status, 0) << o.r.err;
  expect_lines(o.out, E.lines);
  const auto has = [&](const std::string& head) {
    return std::any_of(o.out.begin(), o.out.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
  };
  EXPECT_TRUE(has(" p =     2     times for regime    3."));
  EXPECT_TRUE(has(" lag     1occurs    3."));
  EXPECT_FALSE(has(" lag     3"));
}

// Listed lags beyond NM take the regressor 0.0 where t - lag < 1 (lags 3
// and 5 with NM = 2), and the residual tests need only NAC < NOB, however
// few rows the fits have (NOB - NM <= NAC): every line and record against
// the independent model, whose fit builds its own design rows.
TEST(LorvanthStudy, LagsBeyondNmAndFewRowsForTheAutocorrelations) {
  struct Case {
    const char* what;
    int NOB, NM, NAC, IPRT;
    std::vector<int> LAGQ;
  };
  const Case cases[] = {
      {"lags 3 and 5 with NM = 2", 60, 2, 6, 1, {4, 6}},
      {"NOB - NM = NAC", 14, 2, 12, 2, {4, 12}},
      {"NOB - NM < NAC = NOB - 1", 13, 3, 12, 2, {3, 12}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rig::Ctl c;
    c.nrepl = 4;
    c.NOB = k.NOB;
    c.NM = k.NM;
    c.NAC = k.NAC;
    c.IPRT = k.IPRT;
    c.LAGQ = k.LAGQ;
    c.NHP = 5;
    c.models = {
        {1, 2, {-9, 0, 9}, {{3, 5}, {2}}},
        {1, 1, {-9, 9}, {{1, 5}}},
        {1, 2, {-9, 0, 9}, {{1}, {2, 5}}},
        {2, 1, {-9, 9}, {{3}}},
    };
    const Expected E = expect_lorvanth(c);
    EXPECT_LT(E.nosel, c.nrepl);
    expect_run_matches("lorvanth_lags_nm", c, "lorvanth", E);
  }
}

// The same, against an independent recomputation in Python
// (subsetar/tests/reference/subset_setar_study.py: its own generator, normal quantile, fit, chi-square points and
// edit descriptors): listed lags 3 and 5 with NM = 2, IPRT = 1 (every fit
// block); NOB = 14, NM = 2, NAC = 12 (NOB - NM = NAC).
TEST(LorvanthStudy, LagsBeyondNmAndNacAgainstThePythonRecomputation) {
  expect_reference("lorvanth", "lorvanth_lags_nm");
  expect_reference("lorvanth", "lorvanth_nac");
}

// Two listed models that split the rows alike (their thresholds lie in the
// same gap between threshold values) have equal NAIC: the one listed first
// is selected, as its printed threshold shows.
TEST(LorvanthStudy, EqualCriteriaKeepTheModelListedFirst) {
  rig::Ctl c;
  c.nrepl = 1;
  common::SEED2 seed;
  common::SEEDSET(seed, 531919, 531977);
  const rig::Series S = rig::simulate(c, seed);
  std::vector<double> z;
  for (int t = c.NM + 1; t <= c.NOB; ++t) z.push_back(S.x[t - 1]);
  std::sort(z.begin(), z.end());
  // the widest gap in the middle half
  std::size_t at = z.size() / 4;
  for (std::size_t i = z.size() / 4; i < 3 * z.size() / 4; ++i)
    if (z[i + 1] - z[i] > z[at + 1] - z[at]) at = i;
  const double a = z[at] + 0.25 * (z[at + 1] - z[at]), b = z[at] + 0.75 * (z[at + 1] - z[at]);
  ASSERT_GT(b - a, 0.001);
  for (bool a_first : {true, false}) {
    const rig::Model A{1, 2, {-9, a, 9}, {{1}, {2}}}, B{1, 2, {-9, b, 9}, {{1}, {2}}};
    c.models = a_first ? std::vector<rig::Model>{A, B} : std::vector<rig::Model>{B, A};
    const Expected E = expect_lorvanth(c);
    const RunOut o = run("lorvanth_tie", c, "lorvanth");
    ASSERT_EQ(o.r.status, 0) << o.r.err;
    expect_lines(o.out, E.lines);
    const std::string want = fmt("(' ','threshold(mean,se)',5X,2F12.4)", {a_first ? a : b, 0.0});
    EXPECT_NE(std::find(o.out.begin(), o.out.end(), want), o.out.end()) << want;
  }
}

// No listed model, or every listed model failing (an interior threshold
// above the series maximum leaves a regime empty): no replication is
// tallied or written, and the summary counts them.
TEST(LorvanthStudy, ReplicationsWithoutASelectedModelAreCountedApart) {
  struct Case {
    std::vector<rig::Model> list;
    int NDYP, NHK;  // an empty list needs no report rows: 0 goes too
  };
  const std::vector<Case> cases = {
      {{}, 2, 2},
      {{}, 0, 0},
      {{{1, 2, {-9, 100, 9}, {{1}, {1}}}, {2, 2, {-9, -100, 9}, {{1}, {2}}}}, 2, 2},
  };
  for (const auto& [list, ndyp, nhk] : cases) {
    rig::Ctl c;
    c.nrepl = 3;
    c.IPRT = 2;
    c.models = list;
    c.NDYP = ndyp;
    c.NHK = nhk;
    const Expected E = expect_lorvanth(c);
    ASSERT_EQ(E.nosel, 3);
    const RunOut o = run("lorvanth_nosel", c, "lorvanth");
    ASSERT_EQ(o.r.status, 0) << o.r.err;
    expect_lines(o.out, E.lines);
    EXPECT_EQ(o.out.back(), " replications without a selected model (in no cell)          3");
    EXPECT_TRUE(o.q.empty());
    EXPECT_TRUE(o.qq.empty());
  }
  // A failing replication between good ones leaves nothing of the earlier
  // selection: the cells hold exactly the good replications.
  rig::Ctl c;
  c.nrepl = 6;
  c.models = {{1, 2, {-9, 0.9, 9}, {{1, 2}, {2}}}};  // regime 2 can be too small for its lags
  const Expected E = expect_lorvanth(c);
  const RunOut o = run("lorvanth_some", c, "lorvanth");
  ASSERT_EQ(o.r.status, 0) << o.r.err;
  expect_lines(o.out, E.lines);
}

// The bundled example: runs, the true model is chosen most of the time, the
// result files hold one record per replication of the true cell, two runs
// give the same bytes.
TEST(LorvanthExample, RunsAndRepeats) { check_example("lorvanth", 150); }  // of 200

TEST(LorvanthBadInput, ValuesBeyondTheirLimitsStopBeforeAnyOutput) {
  rig::Ctl c;
  c.NHK = 3;
  c.models = {{1, 2, {-9, 0, 9}, {{1}, {2}}}};
  const std::string control = rig::control_text(c);
  // Lines: 1 record 1, 2 NHHQ, 3 LAGQ, 4 unused, 5 nrepl, 6 alpha, 7 IPRT,
  // 8-10 names, 11 ND90 NREG90, 12 R90, 13-15 true regime 1, 16-18 regime 2,
  // 19 NMOD, 20 delay K, 21 thresholds, 22 nxxp(1), 23 lags, 24 nxxp(2), 25 lags.
  const Bad cases[] = {
      {"NSCART + NOB beyond 5500", 1, "5400 200 6 4 3 2 3 2", "1", "NOB"},
      {"NAC beyond 35", 1, "60 20 36 4 3 2 3 2", "1", "NAC"},
      {"NM not below NOB", 1, "60 20 6 4 60 2 3 2", "1", "NM"},
      {"NAC not below NOB", 1, "30 20 30 4 3 2 3 2", "1", "NAC"},
      {"NHP beyond 5", 1, "60 20 6 4 3 2 3 6", "1", "NHP"},
      {"NHHQ beyond 36", 2, "37", "2", "NHHQ"},
      {"LAGQ 0", 3, "0 6", "3", "LAGQ(1)"},
      {"LAGQ above NAC", 3, "4 7", "3", "LAGQ(2)"},
      {"alpha 0", 6, "0", "6", "alpha"},
      {"alpha 1", 6, "1.0", "6", "alpha"},
      {"alpha below the chi-square quantile's range", 6, "1e-7", "6", "alpha"},
      {"NREG90 beyond 5", 11, "1 6", "11", "NREG90"},
      {"ND90 above NM", 11, "4 2", "11", "ND90"},
      {"true thresholds out of order", 12, "-50 60 50", "12", "R90(3)"},
      {"more than 5 true lags", 13, "6", "NP90 of true regime 1", "NP90(1)"},
      {"true lag above NM", 14, "4", "LAG90 of true regime 1", "LAG90(1,1)"},
      {"NMOD beyond 49", 19, "50", "NMOD", "NMOD"},
      {"listed K above NHK", 20, "1 4", "delay and K of listed model 1", "K"},
      {"listed delay above NDYP", 20, "3 2", "delay and K of listed model 1", "delay"},
      {"more lags than NHP", 22, "3", "nxxp of listed model 1, regime 1", "nxxp(1)"},
      {"listed lag 0", 23, "0", "lags of listed model 1, regime 1", "LAGS(1,1)"},
      {"listed lag beyond 5", 25, "6", "lags of listed model 1, regime 2", "LAGS(2,1)"},
  };
  for (const Bad& b : cases) expect_rejected("lorvanth", control, b);

  // Interior thresholds of a listed model out of order.
  rig::Ctl d = c;
  d.models = {{1, 3, {-9, 0.5, 0.2, 9}, {{1}, {1}, {1}}}};
  expect_rejected("lorvanth", rig::control_text(d), {"listed thresholds out of order", 21, "-9 0.5 0.2 9", "thresholds of listed model 1", "R(3)"});
  // More than 5 lags in a listed regime with NHP = 5.
  d.models = {{1, 3, {-9, 0.2, 0.5, 9}, {{1}, {1}, {1}}}};
  d.NHP = 5;
  d.NM = 5;
  expect_rejected("lorvanth", rig::control_text(d), {"six lags", 1 + 21, "6", "nxxp of listed model 1, regime 1", "nxxp(1)"});
}

// A limit set by another item names that item, its value and its line; an
// item of record 1 that leaves a listed model no value possible (NDYP = 0,
// NHK = 0) is reported on record 1, where it is to change. Record 1 of the
// control file: NOB 60, NSCART 20, NAC 6, MSPAN 4, NM 3, NDYP 2, NHK 3, NHP 2
// (lines as in the test above); the bounds worked out by hand.
TEST(LorvanthBadInput, LimitsSetByOtherItemsNameThemAndTheirLines) {
  rig::Ctl c;
  c.NHK = 3;
  c.models = {{1, 2, {-9, 0, 9}, {{1}, {2}}}};
  const std::string control = rig::control_text(c);
  const BadReport cases[] = {
      {"NDYP 0 admits no listed delay", 1, "60 20 6 4 3 0 3 2",
       "control file lorvanth.txt, line 1, record 1: item NDYP = 0 is outside its limit NDYP >= 1 (NDYP = 0 admits no "
       "listed delay: listed model 1, line 20, needs 1 <= delay <= NDYP)"},
      {"NHK 0 admits no listed K", 1, "60 20 6 4 3 2 0 2",
       "control file lorvanth.txt, line 1, record 1: item NHK = 0 is outside its limit NHK >= 1 (NHK = 0 admits no "
       "listed K: listed model 1, line 20, needs 1 <= K <= NHK)"},
      {"listed delay above NDYP", 20, "3 2",
       "control file lorvanth.txt, line 20, record delay and K of listed model 1: item delay = 3 is outside its limit "
       "1 <= delay <= min(NDYP, NM) = 2 (NDYP = 2, NM = 3 at line 1)"},
      {"listed K above NHK", 20, "1 4",
       "control file lorvanth.txt, line 20, record delay and K of listed model 1: item K = 4 is outside its limit 1 <= "
       "K <= NHK = 3 (NHK at line 1)"},
      {"LAGQ above NAC", 3, "4 7",
       "control file lorvanth.txt, line 3, record 3: item LAGQ(2) = 7 is outside its limit 1 <= LAGQ(2) <= NAC = 6 "
       "(NAC at line 1)"},
      {"ND90 above NM", 11, "4 2",
       "control file lorvanth.txt, line 11, record 11: item ND90 = 4 is outside its limit 1 <= ND90 <= NM = 3 (NM at "
       "line 1)"},
      {"true lag above NM", 14, "4",
       "control file lorvanth.txt, line 14, record LAG90 of true regime 1: item LAG90(1,1) = 4 is outside its limit 1 "
       "<= LAG90(1,1) <= NM = 3 (NM at line 1)"},
      {"more lags than NHP", 22, "3",
       "control file lorvanth.txt, line 22, record nxxp of listed model 1, regime 1: item nxxp(1) = 3 is outside its "
       "limit 0 <= nxxp(1) <= NHP = 2 (NHP at line 1: at most NHP lags per regime)"},
      // Bounds set by items of the same line.
      {"NSCART + NOB beyond 5500", 1, "5400 200 6 4 3 2 3 2",
       "control file lorvanth.txt, line 1, record 1: item NOB = 5400 is outside its limit 2 <= NOB <= 5500 - NSCART = "
       "5300"},
      {"NAC not below NOB", 1, "30 20 30 4 3 2 3 2",
       "control file lorvanth.txt, line 1, record 1: item NAC = 30 is outside its limit 0 <= NAC <= min(35, NOB - 1) "
       "= 29"},
      {"NM not below NOB", 1, "60 20 6 4 60 2 3 2",
       "control file lorvanth.txt, line 1, record 1: item NM = 60 is outside its limit 1 <= NM <= NOB - 1 = 59 (the "
       "fits use t = NM+1..NOB)"},
  };
  for (const BadReport& b : cases) expect_report("lorvanth", control, b);

  // NMOD = 2 over one listed model: the file ends where model 2 should begin.
  std::vector<std::string> L = records(control);
  L.at(18) = "2";
  std::string t;
  for (const auto& l : L) t += l + "\n";
  std::string dir;
  const testsupport::RunResult r = testsupport::run_control("lorvanth_nmod", "lorvanth", t, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nrun-time error F6501: READ(lorvanth.txt)\n- end of file: item 1 (delay) of 2 expected (after line 25) "
            "(NMOD = 2 at line 19 asks for 2 listed models)\n");
  EXPECT_FALSE(testsupport::file_exists(dir + "/out.txt"));
}

// The run's file names are checked before any output is opened: an output
// naming the control file or another output stops the run, nothing written.
TEST(LorvanthBadInput, OutputNamesCheckedBeforeAnyOutput) {
  for (const std::string& program : {std::string("lorvanth"), std::string("kestovar")}) {
    rig::Ctl c;
    c.search = program == "kestovar";
    c.models = {{1, 2, {-9, 0, 9}, {{1}, {2}}}};
    for (int k = 0; k < 2; ++k) {
      rig::Ctl d = c;
      if (k == 0) d.printout = program + ".txt";
      else d.qqvalues = d.qvalues;
      const std::string dir = testsupport::scratch_dir(program + "_names");
      const std::string control = rig::control_text(d);
      testsupport::write_file(dir + "/" + program + ".txt", control);
      const testsupport::RunResult r = testsupport::run_in(dir, program);
      EXPECT_EQ(r.status, 1) << program;
      EXPECT_NE(r.err.find("run-time error F6404"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(k == 0 ? "the printout (line 8 of " + program + ".txt) is the same file as the control file"
                                  : "the QQ-values file (line 10 of " + program + ".txt) is the same file as the "
                                    "Q-values file (line 9 of " + program + ".txt)"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(testsupport::read_file(dir + "/" + program + ".txt"), control);
      for (const char* f : {"out.txt", "q.txt", "qq.txt"}) EXPECT_FALSE(testsupport::file_exists(dir + "/" + f)) << f;
    }
  }
}

// An explosive true model overflows in the simulation: the run ends with
// the trap report naming the replication, and the header written before
// stays in the printout.
TEST(LorvanthBadInput, ExplosiveTrueModelEndsWithTheReplicationNamed) {
  rig::Ctl c;
  c.NOB = 1500;
  c.NSCART = 0;
  c.COEF90 = {{2.0}, {2.0}};
  c.models = {{1, 2, {-9, 0, 9}, {{1}, {2}}}};
  const RunOut o = run("lorvanth_explosive", c, "lorvanth");
  EXPECT_EQ(o.r.status, 1);
  EXPECT_NE(o.r.err.find("overflow in the study, replication 1: an explosive true model can cause this"),
            std::string::npos)
      << o.r.err;
  ASSERT_FALSE(o.out.empty());
  EXPECT_EQ(o.out.back(), " //");
  EXPECT_TRUE(o.q.empty());
}

}  // namespace
