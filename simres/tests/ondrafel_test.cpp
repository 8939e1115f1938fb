// ondrafel run end to end: printout and console lines, the two pauses, the
// series file against an independent simulation, and its error reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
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
using testsupport::write_file;

const std::string kData = TEST_DATA_DIR;
const std::string kPrompt = "Pause - Please enter a blank line (to continue) or a DOS command.";

using testsupport::pad;

// Dw.d form of a positive value, written here without the text layer:
// ".dddd" of the value scaled into [0.1, 1), "D", the exponent's sign and two
// digits, right-justified in 12 columns.
std::string d12_4(double v) {
  int e = static_cast<int>(std::floor(std::log10(v))) + 1;
  double f = v / std::pow(10.0, e);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.4f", f);
  if (digits[0] == '1') {  // rounded up to 1.0000
    ++e;
    std::snprintf(digits, sizeof digits, "%.4f", f / 10.0);
  }
  char field[32];
  std::snprintf(field, sizeof field, "%12s", (std::string(digits + 1) + (e < 0 ? "D-" : "D+") +
                                             (std::abs(e) < 10 ? "0" : "") + std::to_string(std::abs(e))).c_str());
  return field;
}

std::string setup(const std::string& name, const std::string& fixture) {
  const std::string dir = scratch_dir(name);
  copy_file(kData + "/" + fixture, dir + "/ondrafel.txt");
  return dir;
}

// Two regimes split at R = 1 with constants 1 and 5, no lags, SIGMA2 = 0: the
// series is X(1) = 0, then X(t) = 1 for good, because X(t-1) = 1 equals the
// threshold and so stays in the lower regime (with the upper rule it would
// jump to 5). Every line below is written out by hand from the formats.
TEST(Ondrafel, PrintoutConsoleAndSeriesOfAThresholdTie) {
  const std::string dir = setup("ondrafel-tie", "ondrafel_tie.txt");
  const auto r = run_in(dir, "ondrafel", "\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(r.out), (std::vector<std::string>{
                                "fine lettura parametri modello SETARMA", kPrompt,
                                "fine simulazione modello SETARMA", kPrompt,
                                "nscar1, ntot           4           8", "Stop - Program terminated."}));
  const std::vector<std::string> printout = {
      " NOB,NSCART,k,k1,nd      5     3  2  1  1",
      " Threshold parameters",
      "  1.0000",
      " SEEDS IX IY IZ          1         2         3",
      " nscart+1, nscart+nob =          4         8",
      " Error var nob,true,esti          5   .0000D+00   .0000D+00",
      " Setarma model ",
      " Regime,constant      1      .10000D+01",
      " AR PARAMETERS, BOX-JENKINS NOTATION: NP     0",
      " ",
      " MA PARAMETERS, BOX-JENKINS NOTATION: NQ     0",
      " ",
      " Regime,constant      2      .50000D+01",
      " AR PARAMETERS, BOX-JENKINS NOTATION: NP     0",
      " ",
      " MA PARAMETERS, BOX-JENKINS NOTATION: NQ     0",
      " ",
      " FILES: DATA OUTPUT, FORMAT, PRINT",
      pad("series.txt", 72),
      pad("(F10.4)", 72),
      pad("ondrafel.out", 72),
  };
  EXPECT_EQ(records(read_file(dir + "/ondrafel.out")), printout);
  // The run-time format's records begin with its first field (no blank added).
  std::string series;
  for (int i = 0; i < 5; ++i) series += "    1.0000\r\n";
  EXPECT_EQ(read_file(dir + "/series.txt"), series);
}

// The operator's lines at the two pauses are run by the shell: the first
// runs before the printout exists, the second after the printout is complete
// and before the series file is created.
TEST(Ondrafel, PauseCommandsRunAndTheProgramGoesOn) {
  const std::string dir = setup("ondrafel-pause", "ondrafel_tie.txt");
  const std::string answers =
      "test -e ondrafel.out || touch before_printout\n"
      "grep -q 'FILES: DATA' ondrafel.out && test ! -e series.txt && touch before_series\n";
  const auto r = run_in(dir, "ondrafel", answers);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(file_exists(dir + "/before_printout"));
  EXPECT_TRUE(file_exists(dir + "/before_series"));
  EXPECT_EQ(records(r.out).back(), "Stop - Program terminated.");
  EXPECT_EQ(records(read_file(dir + "/series.txt")).size(), 5u);
}

// The threshold AR model of the fixture simulated here independently: the
// innovations drawn from RANDCOMB3 with the control file's seeds through
// NORMQUANT (a fault draws again), then the recursion with the lower-regime
// rule at the threshold. "(E25.16)" keeps 16 significant digits, so each
// value read back is within 1e-15 relative of the simulated one.
TEST(Ondrafel, SeriesFileHoldsTheSimulatedValuesAndIsReproducible) {
  const int NOB = 300, NSCART = 50, NTOT = 350, ND = 2;
  common::SEED3 seed{123, 456, 789};
  std::vector<double> E(NTOT + 1), X(NTOT + 1);
  for (int t = 1; t <= NTOT; ++t) {
    int fault = 0;
    double z;
    do z = common::NORMQUANT(common::RANDCOMB3(seed), fault);
    while (fault != 0);
    E[t] = std::sqrt(0.8) * z;
  }
  for (int t = 1; t <= 2; ++t) X[t] = E[t];
  for (int t = 3; t <= NTOT; ++t)
    X[t] = X[t - ND] <= 0.25 ? E[t] + 0.3 + (0.5 * X[t - 1] + -0.2 * X[t - 2]) : E[t] + -0.2 + (-0.4 * X[t - 1]);

  const std::string a = setup("ondrafel-tar-a", "ondrafel_tar.txt");
  const std::string b = setup("ondrafel-tar-b", "ondrafel_tar.txt");
  ASSERT_EQ(run_in(a, "ondrafel", "\n\n").status, 0);
  ASSERT_EQ(run_in(b, "ondrafel", "\n\n").status, 0);
  const std::string series = read_file(a + "/series.txt");
  EXPECT_EQ(series, read_file(b + "/series.txt"));
  EXPECT_EQ(read_file(a + "/ondrafel.out"), read_file(b + "/ondrafel.out"));

  const auto lines = records(series);
  ASSERT_EQ(static_cast<int>(lines.size()), NOB);
  for (int i = 1; i <= NOB; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(lines[i - 1].size(), 25u);
    const double v = std::strtod(lines[i - 1].c_str(), nullptr);
    EXPECT_NEAR(v, X[NSCART + i], 1e-15 * std::max(1.0, std::fabs(X[NSCART + i])));
  }
  // The printout's variance line: SIGMA2 and the mean square of the kept
  // innovations, recomputed here.
  double s = 0.0;
  for (int t = NSCART + 1; t <= NTOT; ++t) s += E[t] * E[t];
  const auto out = records(read_file(a + "/ondrafel.out"));
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out[4], " nscart+1, nscart+nob =         51       350");
  EXPECT_EQ(out[5], " Error var nob,true,esti        300" + d12_4(0.8) + d12_4(s / NOB));
}

TEST(Ondrafel, ControlValuesBeyondTheCapacitiesAreRejected) {
  const std::string base = read_file(kData + "/ondrafel_tie.txt");
  auto with_first = [&](const std::string& rec1) { return rec1 + base.substr(base.find('\n')); };
  auto replace_line = [&](int line, const std::string& text) {  // line counted from 1
    std::string s = base;
    std::size_t p = 0;
    for (int i = 1; i < line; ++i) p = s.find('\n', p) + 1;
    return s.replace(p, s.find('\n', p) - p, text);
  };
  struct Case {
    std::string control;
    std::vector<std::string> in_report;
  };
  const Case cases[] = {
      {with_first("5 3 21 20 1"), {"- control file ondrafel.txt, line 1, record 1: item K = 21 is outside its limit 1 <= K <= 20\n"}},
      {with_first("5 3 2 0 1"), {"- control file ondrafel.txt, line 1, record 1: item K1 = 0 is outside its limit K1 = K - 1 = 1\n"}},
      {with_first("5 3 2 2 1"), {"- control file ondrafel.txt, line 1, record 1: item K1 = 2 is outside its limit K1 = K - 1 = 1\n"}},
      {with_first("15000 501 2 1 1"), {"- control file ondrafel.txt, line 1, record 1: item NSCART + NOB = 15501 is outside its limit NSCART + NOB <= 15500\n"}},
      {with_first("5 3 2 1 0"), {"- control file ondrafel.txt, line 1, record 1: item ND = 0 is outside its limit ND >= 1\n"}},
      {replace_line(4, "37"), {"- control file ondrafel.txt, line 4, record NP of regime 1: item NP(1) = 37 is outside its limit 0 <= NP(1) <= 36\n"}},
      {replace_line(8, "37"), {"- control file ondrafel.txt, line 8, record NQ of regime 2: item NQ(2) = 37 is outside its limit 0 <= NQ(2) <= 36\n"}},
      // Seeds 0 0 0 would give the uniform 0 for ever: the normal deviate
      // would be redrawn without end.
      {replace_line(10, "0 0 0"), {"- control file ondrafel.txt, line 10, record seeds IX, IY, IZ: item IX = 0 is outside its limit 1 <= IX <= 30000\n"}},
      {replace_line(10, "1 2 30001"), {"- control file ondrafel.txt, line 10, record seeds IX, IY, IZ: item IZ = 30001 is outside its limit 1 <= IZ <= 30000\n"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string dir = scratch_dir("ondrafel-bad-" + std::to_string(++n));
    write_file(dir + "/ondrafel.txt", c.control);
    const auto r = run_in(dir, "ondrafel", "\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run-time error F"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("run-time error F6504: READ(ondrafel.txt)"), std::string::npos) << r.err;
    for (const auto& s : c.in_report) EXPECT_NE(r.err.find(s), std::string::npos) << s << " in " << r.err;
    EXPECT_EQ(r.out.find("fine lettura"), std::string::npos);
    EXPECT_FALSE(file_exists(dir + "/ondrafel.out"));
  }
}

// A run-time format that cannot write the series' values is found as soon
// as it is read: the run ends with the READ report naming its line, before
// the first pause, with nothing written (an old series file kept as it was).
TEST(Ondrafel, AFormatThatCannotBeUsedIsReported) {
  const std::string base = read_file(kData + "/ondrafel_tie.txt");
  const std::pair<std::string, std::string> cases[] = {
      {"(F10.4", "format (F10.4 cannot be used: ')' expected at the end of the text"},
      {"(F10.4,Q7)", "format (F10.4,Q7) cannot be used: an edit descriptor"},
      {"(I5)", "format (I5) cannot write the real value: its first data item I5 is not Fw.d, Ew.d or Dw.d"},
      {"('no field')", "format ('no field') has no data item for the value"},
      {"(F16.99)", "format (F16.99) cannot write any value: F16.99 is too narrow for 99 decimals"},
  };
  for (const auto& [fmt, why] : cases) {
    SCOPED_TRACE(fmt);
    std::string control = base;
    control.replace(control.find("(F10.4)"), 7, fmt);
    const std::string dir = scratch_dir("ondrafel-fmt");
    write_file(dir + "/ondrafel.txt", control);
    write_file(dir + "/series.txt", "old series\r\n");
    const auto r = run_in(dir, "ondrafel", "\n\n");
    EXPECT_EQ(r.status, 1);
    const int line = static_cast<int>(records(control).size()) - 1;
    EXPECT_NE(r.err.find("run-time error F6603: READ(ondrafel.txt)\n- line " + std::to_string(line) +
                         ", item data format: " + why),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(file_exists(dir + "/ondrafel.out"));
    EXPECT_EQ(read_file(dir + "/series.txt"), "old series\r\n");
  }
}

// A non-stationary model is simulated as given until the series overflows;
// the run ends with the arithmetic report, the printout already complete and
// no series file written.
TEST(Ondrafel, ExplosiveModelEndsWithTheOverflowReport) {
  const std::string dir = scratch_dir("ondrafel-explode");
  write_file(dir + "/ondrafel.txt",
             "2000 0 1 0 1\n0.0\n1\n2.0\n0\n1.0\n11 22 33\nseries.txt\n(E25.16)\nondrafel.out\n");
  const auto r = run_in(dir, "ondrafel", "\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("run-time error M6104: MATH"), std::string::npos) << r.err;
  // The report names the step and the likely cause.
  EXPECT_NE(r.err.find("- floating-point error: overflow in the simulation of the series, time step "), std::string::npos);
  EXPECT_NE(r.err.find(": the model may not be stationary (its series grows without bound)\n"), std::string::npos);
  EXPECT_NE(r.out.find("fine lettura"), std::string::npos);
  EXPECT_EQ(r.out.find("fine simulazione"), std::string::npos);
  const auto printout = records(read_file(dir + "/ondrafel.out"));
  EXPECT_EQ(printout[2], " ");  // K = 1: no thresholds, a line of one blank
  EXPECT_EQ(printout.back(), pad("ondrafel.out", 72));
  EXPECT_FALSE(file_exists(dir + "/series.txt"));
}

}  // namespace
