// gavrel run end to end: the printout of a small hand-worked case, the
// empty-regime and one-regime choices, the round trip with ondrafel, and its
// error reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/random.hpp"
#include "testsupport/lines.hpp"
#include "testsupport/progtest.hpp"

namespace {

using testsupport::copy_file;
using testsupport::file_exists;
using testsupport::read_file;
using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;

const std::string kData = TEST_DATA_DIR;

using testsupport::pad;

// Runs gavrel on `control` with the series file small.txt:
// Z = 1, 2, 1, 1, 3, 0.5 (the second line carries a trailing word, skipped
// by the free-form read).
testsupport::RunResult run_small(const std::string& name, const std::string& control, std::string& dir) {
  return testsupport::run_control(name, "gavrel", control, dir, {kData + "/small.txt"});
}

// Two regimes split at R = 1, constants 0 and 10, no lags, delay 1. By hand:
// t = 2: Z(1) = 1 equals R, lower regime, RES = 2; t = 3: regime 2, RES = -9;
// t = 4, 5: regime 1, RES = 1, 3; t = 6: regime 2, RES = -9.5. So NJ = (3, 2),
// SSR = (14, 171.25), NAIC = (3 ln(14/3) + 2 + 2 ln(85.625) + 2)/5 = 3.5042579.
// Means, variances and lag-1 autocorrelations of Z and RES, and Q(1) =
// 6*8*rho1^2/5, by python3 in double precision (values in the lines below;
// reference/gavrel.py).
TEST(Gavrel, PrintoutOfAHandWorkedCase) {
  std::string dir;
  const auto r = run_small("gavrel-small", read_file(kData + "/gavrel_small.txt"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(r.out), std::vector<std::string>{"Stop - Program terminated."});
  const std::vector<std::string> expected = {
      " Program gavrel December 2003",
      " nob,nac        6       1     series: ",
      " " + pad("small.txt", 70),
      " nm,nd,nk,np,nq         0       1       2       0       0",
      " threshold model parameter  1.0000",
      "        1       0       0       .0000",
      " ",
      " ",
      "        2       0       0     10.0000",
      " ",
      " ",
      " data printout file",
      " " + pad("gavrel.out", 70),
      " //",
      " Time series z statistics ZCOR : IEXIT     0",
      " Input data mean, var, sqm =   .1417D+01   .7014D+00   .8375D+00",  // 1.41667 0.701389 0.837490
      " Autocorrelation function",
      "     1.0000    -.5759",  // rho1 = -0.575908
      " //",
      "        1.0000000000        1.0000000000         .0000000000",
      "        2.0000000000         .0000000000        2.0000000000",
      "        1.0000000000       10.0000000000       -9.0000000000",
      "        1.0000000000         .0000000000        1.0000000000",
      "        3.0000000000         .0000000000        3.0000000000",
      "         .5000000000       10.0000000000       -9.5000000000",
      " //",
      " Residual series res statistics ZCOR : IEXIT     0",
      " Resid. data mean, var, sqm =  -.2083D+01   .2653D+02   .5151D+01",  // -2.08333 26.5347 5.15119
      " Autocorrelation function",
      "     1.0000    -.3963",  // rho1 = -0.396275
      " effective sample size          5",
      " n.obs. per regime",
      "        3       2",
      " residual sum of squares per regime",
      "    14.000000  171.250000",
      " NAIC     3.504258",
      " variance regime 1, 2 and pooled variance",
      "     4.666667   85.625000   37.050000",
      "     1    1.5075",  // Q(1) = 1.507525
  };
  EXPECT_EQ(records(read_file(dir + "/gavrel.out")), expected);
}

// The variance line and NAIC for one, two (the second empty) and three
// regimes on the same series. With delay 1 and no lags all residuals are
// Z(t) - C(regime) for t = 2..6. An empty regime's variance is printed as 0
// and its NAIC term is its penalty alone: one regime: NJ(1) = 5, SSR(1) =
// 4 + 1 + 1 + 9 + 0.25 = 15.25, (5 ln 3.05 + 2)/5 = 1.5151416; an empty
// second regime adds 2/5.
TEST(Gavrel, VarianceLineAndNaicForOneTwoAndThreeRegimes) {
  struct Case {
    const char* name;
    const char* control;
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      {"one-regime", "6 1 0 1 1 0 0\n0 0 0.0\n\n\n\ngavrel.out\nsmall.txt\n",
       {" n.obs. per regime", "        5", " residual sum of squares per regime", "    15.250000",
        " NAIC     1.515142", " variance regime 1, 2 and pooled variance", "     3.050000     .000000    3.050000"}},
      {"empty-second", "6 1 0 1 2 0 0\n0 0 0.0\n\n\n0 0 10.0\n\n\n100.0\ngavrel.out\nsmall.txt\n",
       {" n.obs. per regime", "        5       0", " residual sum of squares per regime", "    15.250000     .000000",
        " NAIC     1.915142", " variance regime 1, 2 and pooled variance", "     3.050000     .000000    3.050000"}},
      // Three regimes split at 1 and 2.5, constants 0, 10, 20: t = 2, 4, 5 in
      // regime 1 (RES 2, 1, 3), t = 3 in regime 2 (RES -9), t = 6 in regime 3
      // (Z(5) = 3, RES -19.5). SSR = (14, 81, 380.25); the pooled variance is
      // the sum over all three regimes / NEFF = 475.25/5 = 95.05 (regimes 1
      // and 2 alone would give 19); NAIC = (3 ln(14/3) + ln 81 + ln 380.25 +
      // 6)/5 = 4.1913226 (also by reference/gavrel.py).
      {"three-regimes",
       "6 1 0 1 3 0 0\n0 0 0.0\n\n\n0 0 10.0\n\n\n0 0 20.0\n\n\n1.0 2.5\ngavrel.out\nsmall.txt\n",
       {" n.obs. per regime", "        3       1       1", " residual sum of squares per regime",
        "    14.000000   81.000000  380.250000", " NAIC     4.191323", " variance regime 1, 2 and pooled variance",
        "     4.666667   81.000000   95.050000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir;
    const auto r = run_small(std::string("gavrel-") + c.name, c.control, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = records(read_file(dir + "/gavrel.out"));
    ASSERT_GE(lines.size(), c.tail.size() + 1);
    const std::vector<std::string> tail(lines.end() - static_cast<long>(c.tail.size()) - 1, lines.end() - 1);
    EXPECT_EQ(tail, c.tail);
  }
  // With one regime the threshold record is an empty line and the header's
  // threshold line holds the literal alone.
  std::string dir;
  ASSERT_EQ(run_small("gavrel-one-header", cases[0].control, dir).status, 0);
  EXPECT_EQ(records(read_file(dir + "/gavrel.out"))[4], " threshold model parameter ");
}

// Round trip: ondrafel simulates the threshold AR model of its fixture with
// "(E25.16)"; gavrel applies the same model to that series. From t = NM + 1
// on (NM = max(NM, ND, NP, NQ) = 2) the residuals are the innovations the
// simulator drew, recomputed here from RANDCOMB3 and NORMQUANT with the same
// seeds. The listing shows 10 decimals (error <= 5e-11) and the series keeps
// 16 digits (error ~1e-16 * |Z|), hence the tolerance 1e-10.
TEST(Gavrel, ResidualsOfTheSimulatedModelAreTheInnovations) {
  const int NOB = 300, NSCART = 50, NTOT = 350;
  common::SEED3 seed{123, 456, 789};
  std::vector<double> E(NTOT + 1);
  for (int t = 1; t <= NTOT; ++t) {
    int fault = 0;
    double z;
    do z = common::NORMQUANT(common::RANDCOMB3(seed), fault);
    while (fault != 0);
    E[t] = std::sqrt(0.8) * z;
  }

  const std::string dir = scratch_dir("gavrel-roundtrip");
  copy_file(kData + "/ondrafel_tar.txt", dir + "/ondrafel.txt");
  copy_file(kData + "/gavrel_tar.txt", dir + "/gavrel.txt");
  ASSERT_EQ(run_in(dir, "ondrafel", "\n\n").status, 0);
  const auto r = run_in(dir, "gavrel");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string first = read_file(dir + "/gavrel.out");
  ASSERT_EQ(run_in(dir, "gavrel").status, 0);
  EXPECT_EQ(read_file(dir + "/gavrel.out"), first);  // two runs, identical printouts

  const auto lines = records(first);
  const auto series = records(read_file(dir + "/series.txt"));
  // The listing follows the "//" after the series' autocorrelations
  // (header 14 lines with 2 regimes, 4 statistics lines, 11 values in 2 lines).
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != " Time series z statistics ZCOR : IEXIT     0") ++at;
  at += 6;
  ASSERT_EQ(lines[at - 1], " //");
  for (int t = 1; t <= NOB; ++t) {
    SCOPED_TRACE(t);
    const std::string& line = lines[at + t - 1];
    ASSERT_EQ(line.size(), 60u);
    const double z = std::strtod(line.substr(0, 20).c_str(), nullptr);
    const double f = std::strtod(line.substr(20, 20).c_str(), nullptr);
    const double res = std::strtod(line.substr(40, 20).c_str(), nullptr);
    EXPECT_NEAR(z, std::strtod(series[t - 1].c_str(), nullptr), 5e-11);
    if (t <= 2) {
      EXPECT_EQ(f, z);
      EXPECT_EQ(line.substr(40), "         .0000000000");
    } else {
      EXPECT_NEAR(res, E[NSCART + t], 1e-10);
    }
  }
  EXPECT_EQ(lines[at + NOB], " //");
  EXPECT_EQ(lines[at + NOB + 1], " Residual series res statistics ZCOR : IEXIT     0");
}

// The bundled examples: ondrafel simulates the 2-regime SETARMA model and
// gavrel, run in the same directory, applies that model to the series.
TEST(Gavrel, BundledExamplesRunTogether) {
  const std::string dir = scratch_dir("simres-examples");
  copy_file(std::string(EXAMPLES_DIR) + "/ondrafel/ondrafel.txt", dir + "/ondrafel.txt");
  copy_file(std::string(EXAMPLES_DIR) + "/gavrel/gavrel.txt", dir + "/gavrel.txt");
  const auto s = run_in(dir, "ondrafel", "\n\n");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(records(read_file(dir + "/series.txt")).size(), 500u);
  const auto r = run_in(dir, "gavrel");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = records(read_file(dir + "/gavrel.out"));
  // Header 14, series statistics 6, listing 500 and "//", residual
  // statistics 5, regime lines 5, NAIC 1, variances 2, Q 12.
  EXPECT_EQ(lines.size(), 14u + 6u + 501u + 5u + 5u + 1u + 2u + 12u);
  // NM = max(0, ND, NP, NQ) = 2 leading values are not filtered.
  EXPECT_NE(std::find(lines.begin(), lines.end(), " effective sample size        498"), lines.end());
}

TEST(Gavrel, BadInputIsReportedWithStatusOne) {
  const std::string small = read_file(kData + "/gavrel_small.txt");
  auto with_first = [&](const std::string& rec1) { return rec1 + small.substr(small.find('\n')); };
  struct Case {
    std::string control;
    std::vector<std::string> in_report;
  };
  const Case cases[] = {
      {with_first("5501 1 0 1 2 0 0"), {"F6504: READ(gavrel.txt)", "- control file gavrel.txt, line 1, record 1: item NOB = 5501 is outside its limit 1 <= NOB <= 5500\n"}},
      {with_first("6 37 0 1 2 0 0"), {"F6504: READ(gavrel.txt)", "- control file gavrel.txt, line 1, record 1: item NAC = 37 is outside its limit 0 <= NAC <= 36\n"}},
      {with_first("6 6 0 1 2 0 0"), {"F6504: READ(gavrel.txt)", "- control file gavrel.txt, line 1, record 1: item NAC = 6 is outside its limit NAC <= NOB - 1 = 5\n"}},
      {with_first("6 1 0 1 11 0 0"), {"F6504: READ(gavrel.txt)", "- control file gavrel.txt, line 1, record 1: item NK = 11 is outside its limit 1 <= NK <= 10\n"}},
      {with_first("6 1 0 1 2 31 0"), {"F6504: READ(gavrel.txt)", "- control file gavrel.txt, line 1, record 1: item NP = 31 is outside its limit 0 <= NP <= 30\n"}},
      {with_first("6 1 0 1 2 0 31"), {"F6504: READ(gavrel.txt)", "- control file gavrel.txt, line 1, record 1: item NQ = 31 is outside its limit 0 <= NQ <= 30\n"}},
      {with_first("6 1 0 -1 2 0 0"), {"F6504: READ(gavrel.txt)", "- control file gavrel.txt, line 1, record 1: item ND = -1 is outside its limit 0 <= ND <= NOB - 1 = 5\n"}},
      {with_first("6 1 6 1 2 0 0"), {"F6504: READ(gavrel.txt)",
        "- control file gavrel.txt, line 1, record 1: item max(NM, ND, NP, NQ) = 6 is outside its limit max(NM, ND, NP, NQ) <= NOB - 1 = 5 (an observation to filter)\n"}},
      // Seven values asked for, six in the series file.
      {with_first("7 1 0 1 2 0 0"), {": READ(small.txt)", "- end of file: item 1 (Z(7) of NOB = 7) of 1 expected"}},
      // The control file one line short: its last record, the series file's name.
      {small.substr(0, small.rfind("small.txt")),
       {": READ(gavrel.txt)", "- end of file: a line of text (the series file's name) expected (after line 9)\n"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    std::string dir;
    const auto r = run_small("gavrel-bad-" + std::to_string(++n), c.control, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run-time error F"), std::string::npos) << r.err;
    for (const auto& s : c.in_report) EXPECT_NE(r.err.find(s), std::string::npos) << s << " in " << r.err;
    EXPECT_FALSE(file_exists(dir + "/gavrel.out"));
  }
}

}  // namespace
