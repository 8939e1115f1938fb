// cordavex: the built-in true model against a simulation written here, the
// squared-error tally, and the program end to end (header, console lines,
// summary layout, reproducibility, a genetic algorithm that gives up, bad
// control values).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "editions/cordavex_study.hpp"
#include "editions/tests/edition_run.hpp"
#include "testsupport/lines.hpp"
#include "testsupport/progtest.hpp"

namespace {

using testsupport::fmt;
using testsupport::records;


TEST(CordavexModel, ConstantsAreTheSinglePrecisionValuesWidened) {
  EXPECT_EQ(editions::CORDAVEX_A, 0.4000000059604645);
  EXPECT_EQ(editions::CORDAVEX_B, 0.800000011920929);
}

// One replication's series y(1..NOB+500) of the built-in model, simulated
// here on the stream `s`: u from RANDCOMB2, the normal quantile, a rejected
// u drawn again; the branches with float constants, each term in the order
// cordavex_study.hpp gives.
std::vector<double> simulate_here(common::SEED2& s, int NOB, int NM) {
  const int ntot = NOB + 500;
  std::vector<double> e(ntot + 1), y(ntot + 1);
  for (int t = 1; t <= ntot; ++t) {
    int fault = 1;
    double z = 0;
    while (fault != 0) z = common::NORMQUANT(common::RANDCOMB2(s), fault);
    e[t] = z;
  }
  const double a = 0.4f, b = 0.8f;
  for (int t = 1; t <= ntot; ++t) {
    if (t <= NM)
      y[t] = e[t];
    else if (y[t - 1] > 0.0)
      y[t] = (-(a * y[t - 1]) + e[t]) - a * e[t - 2];
    else
      y[t] = b * y[t - 2] + e[t];
  }
  return y;
}

TEST(CordavexModel, SimulationFollowsTheTwoBranchesInTheirOrderOfOperations) {
  // The same stream drawn here, on the fixed seeds.
  const int NOB = 300, NM = 12, ntot = NOB + 500;
  common::SEED2 s;
  common::SEEDSET(s, 531919, 531977);
  const std::vector<double> y = simulate_here(s, NOB, NM);
  common::SEED2 s2;
  common::SEEDSET(s2, 531919, 531977);
  common::Vec E(ntot), Y(ntot), Z(NOB);
  editions::cordavex_simulate(NOB, NM, s2, E, Y, Z);
  int upper = 0;
  for (int t = 1; t <= NOB; ++t) {
    ASSERT_EQ(Z(t), y[t + 500]) << "t = " << t;
    upper += y[t + 499] > 0.0;
  }
  EXPECT_GT(upper, 50);  // both branches are exercised
  EXPECT_LT(upper, NOB - 50);
  // The stream runs on: the next replication starts where this one ended.
  EXPECT_EQ(s2.SW1, s.SW1);
  EXPECT_EQ(s2.SW2, s.SW2);
}

TEST(CordavexModel, SquaredErrorReadsTheThreeTruePositionsWhateverTheModel) {
  common::Mat COEF(5, 13, 0.0);
  COEF(2, 2) = -0.5;   // true -0.4
  COEF(2, 3) = -0.1;   // true -0.4
  COEF(1, 2) = 0.75;   // true 0.8
  COEF(1, 3) = 9.0;    // not read
  const double a = 0.4f, b = 0.8f;
  const double want = (-0.5 + a) * (-0.5 + a) + (-0.1 + a) * (-0.1 + a) + (0.75 - b) * (0.75 - b);
  EXPECT_EQ(editions::cordavex_mse(COEF), want);
  EXPECT_EQ(editions::cordavex_mse(common::Mat(5, 13, 0.0)), a * a + a * a + b * b);
}

// ------------------------------------------------------------ the program
using edition_test::ProgRun;
using edition_test::replace_line;

std::string control_text(const std::string& rec1, const std::string& rec4, int nrepl) {
  return rec1 + "\n2 3\n1 4 3 7 3 7\n" + rec4 + "\n10 0.8 0.1\n1234 5678 9012\n" + std::to_string(nrepl) +
         "\nsmall.out\n";
}

ProgRun run_cordavex(const std::string& name, const std::string& control) {
  return edition_test::run_edition(name, "cordavex", {{"cordavex.txt", control}}, "small.out");
}

const std::string kSmall = control_text("150 12 15 2 2 2", "20 0.6 0.05 10 0.02", 4);

TEST(CordavexRun, HeaderConsoleLinesAndSummaryLayout) {
  const ProgRun run = run_cordavex("cordavex-small", kSmall);
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  // One console line per replication with its number, then the stop.
  std::vector<std::string> want_out;
  for (int i = 1; i <= 4; ++i) want_out.push_back(common::free_text({i}).substr(1));
  want_out.push_back("Stop - Program terminated.");
  EXPECT_EQ(records(run.r.out), want_out);

  const int NOB = 150, MSPAN = 15, NK = 2, NDYP = 2, NM = 12;
  const int MCHRO = (3 * 6 + 4) * NK + NOB - 2 * MSPAN + 5;
  const std::vector<std::string> head = {
      " CORDAVEX (mainpgm) Ottobre 2003",
      " GA estimate of k-regimes SETARMA subset lag model",
      " number of replications nrepl =          4",
      " NOB,NAC,MSPAN,NBIT,NBIT1,NBIT2,NK,ICRI= ",
      fmt("(' ',I10,7I5)", {NOB, 12, MSPAN, 5, 2, 3, NK, 2}),
      " NL,P2,P1,MAXIT,XETA,IX,IY,IZ= ",
      "    20    .60   .050        10   .2000D-01        1234        5678        9012",
      " NP,NQ,NPLAG,NQLAG,NX,MCHRO,NM,NDYP= ",
      fmt("(' ',8I5)", {3, 3, 7, 7, 11, MCHRO, NM, NDYP}),
      " data printout file",
      " small.out" + std::string(72 - 9, ' '),
      " //",
  };
  const auto& L = run.L;
  ASSERT_GT(L.size(), head.size());
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(L[i], head[i]) << "line " << i + 1;

  // Cells d = 1..NDYP, k = 1..NK in order, each a blank line, its line,
  // its block when chosen, "/"; the counts add up to nrepl.
  std::size_t i = head.size();
  double total = 0;
  for (int d = 1; d <= NDYP; ++d)
    for (int k = 1; k <= NK; ++k) {
      ASSERT_LT(i + 1, L.size());
      EXPECT_EQ(L[i], " ");
      const std::string cell = fmt("(' ','D  ',I5,5X,'K ',I5,5X,'occurs ')", {d, k});
      ASSERT_EQ(L[i + 1].rfind(cell, 0), 0u) << L[i + 1];
      const double n = std::atof(L[i + 1].substr(cell.size()).c_str());
      total += n;
      i += 2;
      if (n > 0) {
        EXPECT_EQ(L[i].rfind(" average cumulated param.s mean square error", 0), 0u) << L[i];
        ++i;
        for (int r = 1; r <= k; ++r) {
          EXPECT_EQ(L[i].rfind(fmt("(' ','regime,n(mean,se)',I5)", {r}), 0), 0u) << L[i];
          EXPECT_EQ(L[i + 1].rfind(" threshold(mean,se)", 0), 0u) << L[i + 1];
          if (r == k) {
            EXPECT_EQ(L[i + 1], " threshold(mean,se)            .0000       .0000");
          }
          i += 2;
          while (i < L.size() && (L[i].rfind(" p = ", 0) == 0 || L[i].rfind(" q = ", 0) == 0 ||
                                  L[i].rfind(" lag ", 0) == 0))
            ++i;
        }
      }
      EXPECT_EQ(L.at(i), " /");
      ++i;
    }
  EXPECT_EQ(total, 4.0);
  ASSERT_EQ(L.size(), i + 4);
  EXPECT_EQ(L[i].rfind(" observation variance (mean,se)", 0), 0u);
  EXPECT_EQ(L[i + 1].rfind(" residual variance (mean,se)", 0), 0u);
  EXPECT_EQ(L[i + 2].rfind("              NAIC (mean,se)", 0), 0u);
  EXPECT_EQ(L[i + 3].rfind(" iterations needed (average)", 0), 0u);
}

TEST(CordavexRun, ObservationVarianceLineFromSeriesSimulatedHere) {
  // The summary's first run-wide line, from the four series simulated here
  // on the one stream (seeded once, running on from replication to
  // replication): OBSVAR = SSQL/(NOB - NM) over t = NM+1..NOB, then the
  // mean-se pair over the replications. Every replication of this fixture
  // has a model (the cell counts add up to 4).
  const int NOB = 150, NM = 12, nrepl = 4;
  common::SEED2 s;
  common::SEEDSET(s, 531919, 531977);
  double sum = 0, ssq = 0;
  for (int rep = 1; rep <= nrepl; ++rep) {
    const std::vector<double> y = simulate_here(s, NOB, NM);
    double zs = 0, zq = 0;
    for (int t = NM + 1; t <= NOB; ++t) zs += y[t + 500];
    for (int t = NM + 1; t <= NOB; ++t) zq += y[t + 500] * y[t + 500];
    const double m = NOB - NM, mean = zs / m, var = zq / m - mean * mean;
    const double obsvar = m * var / m;
    sum += obsvar;
    ssq += obsvar * obsvar;
  }
  const double mean = sum / nrepl, se = std::sqrt(std::fabs(ssq / nrepl - mean * mean));
  const ProgRun run = run_cordavex("cordavex-obsvar", kSmall);
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  ASSERT_GE(run.L.size(), 4u);
  EXPECT_EQ(run.L[run.L.size() - 4], fmt("(' ','observation variance (mean,se)',2F14.4)", {mean, se}));
}

TEST(CordavexRun, TwoRunsIdenticalAnotherSeedLineAnotherStudy) {
  const ProgRun a = run_cordavex("cordavex-a", kSmall);
  const ProgRun b = run_cordavex("cordavex-b", kSmall);
  ASSERT_EQ(a.r.status, 0) << a.r.err;
  EXPECT_EQ(a.L, b.L);
  std::string other = kSmall;
  other.replace(other.find("1234 5678 9012"), 14, "4321 8765 2109");
  const ProgRun c = run_cordavex("cordavex-c", other);
  ASSERT_EQ(c.r.status, 0) << c.r.err;
  EXPECT_NE(a.L, c.L);
}

TEST(CordavexRun, OneReplicationHasZeroStandardErrors) {
  const ProgRun run = run_cordavex("cordavex-one", control_text("150 12 15 2 2 2", "20 0.6 0.05 10 0.02", 1));
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  const auto& L = run.L;
  ASSERT_GE(L.size(), 4u);
  for (std::size_t j = L.size() - 4; j < L.size() - 1; ++j) EXPECT_EQ(L[j].substr(L[j].size() - 14), "         .0000") << L[j];
}

TEST(CordavexRun, OneRegimeFitsStillReadTheSecondRegimesCoefficients) {
  // NK = 1: every fit has one regime; the squared error reads COEF(2,2) and
  // COEF(2,3), which hold 0 (the table has 5 rows whatever NK is), so it is
  // at least 0.4**2 + 0.4**2.
  const ProgRun run = run_cordavex("cordavex-nk1", control_text("150 12 15 1 2 2", "20 0.6 0.05 5 0.02", 2));
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  int seen = 0;
  for (const auto& l : run.L)
    if (l.rfind(" average cumulated param.s mean square error", 0) == 0) {
      ++seen;
      EXPECT_GE(std::atof(l.substr(44).c_str()), 0.32) << l;
    }
  EXPECT_GE(seen, 1);
}

TEST(CordavexRun, GeneticAlgorithmGivingUpIsCountedInNoCell) {
  // A tiny fitness scale: every fitness underflows, the genetic algorithm
  // gives up in its first delay and leaves no model; delay 0 is never
  // tallied, the replications are counted after the cells, and no mean is
  // taken over zero replications.
  const ProgRun run = run_cordavex("cordavex-abort", control_text("100 12 15 2 2 2", "10 0.6 0.05 3 0.0001", 3));
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  const auto& L = run.L;
  ASSERT_FALSE(L.empty());
  EXPECT_EQ(L.back(), " replications without an estimated model (in no cell)          3");
  int cells = 0;
  for (const auto& l : L)
    if (l.rfind(" D  ", 0) == 0) {
      ++cells;
      EXPECT_EQ(l.substr(l.size() - 5), "   0.") << l;
    }
  EXPECT_EQ(cells, 4);
}

TEST(CordavexRun, AnOverflowInsideAReplicationNamesTheReplication) {
  // A short series fits well enough for a negative NAIC, and with a small
  // XETA the fitness exp(-NAIC/XETA) overflows. Which replication first
  // meets such a fit comes from the run itself: the report must name the
  // one whose console line came last, after earlier ones that ran through.
  const ProgRun run = run_cordavex("cordavex-overflow", control_text("35 12 10 2 3 1", "50 0.6 0.05 60 0.001", 20));
  EXPECT_EQ(run.r.status, 1);
  const std::vector<std::string> out = records(run.r.out);
  ASSERT_GE(out.size(), 2u) << run.r.out;
  const int n = static_cast<int>(out.size());
  for (int i = 1; i <= n; ++i) EXPECT_EQ(out[i - 1], common::free_text({i}).substr(1));
  EXPECT_EQ(run.r.err, "\nrun-time error M6203: MATH\n- exp: OVERFLOW error in the study, replication " +
                           std::to_string(n) + ": a very small XETA can cause this\n");
  // The header stays; the summary was never written.
  ASSERT_EQ(run.L.size(), 12u);
  EXPECT_EQ(run.L.front(), " CORDAVEX (mainpgm) Ottobre 2003");
  EXPECT_EQ(run.L.back(), " //");
}

// Every uniform draw lies below 1, so with P1 >= 1 every word offered flips:
// P1 = P1ALT = 1.5 is the study of P1 = P1ALT = 1 (the mask mutation computes
// no insertion probability), only the echo of P1 differs. P2 = 2.5 asks for
// INT(20*2.5/2) = 25 crossover pairs a pass, more than the population,
// drawn with replacement.
TEST(CordavexRun, ProbabilitiesAboveOne) {
  const ProgRun one =
      run_cordavex("cordavex-p1-one", replace_line(control_text("150 12 15 2 2 2", "20 0.6 1 10 0.02", 4), 5, "10 0.8 1"));
  const ProgRun more = run_cordavex(
      "cordavex-p1-more", replace_line(control_text("150 12 15 2 2 2", "20 0.6 1.5 10 0.02", 4), 5, "10 0.8 1.5"));
  edition_test::expect_same_but_echo(one, more, 13, "  1.000", "  1.500", {});
  const ProgRun p2 = run_cordavex("cordavex-p2", control_text("150 12 15 2 2 2", "20 2.5 0.05 10 0.02", 4));
  ASSERT_EQ(p2.r.status, 0) << p2.r.err;
  EXPECT_EQ(records(p2.r.out).back(), "Stop - Program terminated.");
  ASSERT_FALSE(p2.L.empty());
  EXPECT_EQ(p2.L.back().rfind(" iterations needed (average)", 0), 0u) << p2.L.back();
  EXPECT_NE(p2.L, run_cordavex("cordavex-p2-base", kSmall).L);
}

TEST(CordavexBadInput, ControlValuesBeyondTheProgramsLimitsStopBeforeAnyOutput) {
  struct Case {
    std::string control, where, item, limit;
  } cases[] = {
      {control_text("5001 12 15 2 2 2", "20 0.6 0.05 10 0.02", 4), "line 1, record 1", "NOB = 5001",
       "1 <= NOB <= 5000"},
      {control_text("150 12 15 6 2 2", "20 0.6 0.05 10 0.02", 4), "line 1, record 1", "NK = 6", "1 <= NK <= 5"},
      {control_text("150 12 15 2 6 2", "20 0.6 0.05 10 0.02", 4), "line 1, record 1", "NDYP = 6",
       "1 <= NDYP <= 5"},
      {control_text("150 12 15 2 2 2", "20 0.6 0.05 10 0.02", 0), "line 7, record 7", "nrepl = 0", "nrepl >= 1"},
      {control_text("150 12 15 2 2 2", "20 0.6 0.05 -1 0.02", 4), "line 4, record 4", "MAXIT = -1", "MAXIT >= 0"},
      {control_text("150 12 15 2 2 2", "20 -2 0.05 10 0.02", 4), "line 4, record 4", "P2 = -2", "P2 >= 0"},
      {control_text("150 12 15 2 2 2", "20 0.6 -0.5 10 0.02", 4), "line 4, record 4", "P1 = -0.5", "P1 >= 0"},
      // NCROSS = INT(NL*P2/2) must be an integer: P2 < 2**32/20 = 214748364.8.
      {control_text("150 12 15 2 2 2", "20 3e8 0.05 10 0.02", 4), "line 4, record 4", "P2 = 300000000",
       "P2 < 2**32/NL = 214748364.8 (NCROSS = INT(NL*P2/2) crossover pairs <= 2147483647; NL = 20 at line 4)"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.item);
    const ProgRun run = run_cordavex("cordavex-bad", cs.control);
    edition_test::expect_rejected(run, "cordavex.txt", cs.where, cs.item, cs.limit, {"small.out"});
  }
  // The record 3 of cordavex holds NP = 3 with NBIT1 = 2: a file with
  // NP = 4 breaks the capacity of the order tallies.
  const ProgRun r = run_cordavex("cordavex-bad-np", "150 12 15 2 2 2\n2 3\n1 4 4 7 3 7\n20 0.6 0.05 10 0.02\n"
                                                   "10 0.8 0.1\n1234 5678 9012\n4\nsmall.out\n");
  EXPECT_EQ(r.r.status, 1);
  EXPECT_NE(r.r.err.find("item NP = 4 is outside its limit 0 <= NP <= 3"), std::string::npos) << r.r.err;
  // Delays beyond NM - 1 would make the fit read threshold values before
  // the first observation.
  const ProgRun d = run_cordavex("cordavex-bad-ndyp", "150 12 6 2 3 2\n1 1\n1 1 1 1 1 1\n20 0.6 0.05 10 0.02\n"
                                                      "10 0.8 0.1\n1234 5678 9012\n4\nsmall.out\n");
  EXPECT_EQ(d.r.status, 1);
  EXPECT_NE(d.r.err.find("item NDYP = 3 is outside its limit NDYP <= NM - 1 = 2"), std::string::npos) << d.r.err;
  EXPECT_FALSE(testsupport::file_exists(d.dir + "/small.out"));
}

}  // namespace
