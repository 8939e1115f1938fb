// PRUDEK: edge cases on the small rig (a fitness that decodes and scores as
// the test says), then runs with the real TARMAFIT: reproducibility for a
// seed, the stream running on across delays, and recovery of the delay and
// the number of regimes of a simulated two-regime SETAR series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/numeric.hpp"
#include "common/random.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/decoder.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/prudek.hpp"
#include "gasetarma/tests/ga_rig.hpp"
#include "gasetarma/tests/real_rig.hpp"
#include "testsupport/progtest.hpp"

using garig::Rig;
using garig::words;
using gasetarma::PRUDEK;

namespace {

// Runs PRUDEK on the rig with RANDCOMB3 from `seed`.
struct Call {
  common::SEED3 seed{1, 2, 3};
  common::IVec IBESTALL;
  gasetarma::PrudekOut out;
  int IEXIT = 7;  // written only on abort
  long draws = 0;

  void run(Rig& r, double& P2, double& P1) {
    IBESTALL.resize(r.c.MCHRO(), -1);
    gasetarma::UniformSource u = gasetarma::seed3_uniforms(seed);
    PRUDEK(r.c, P2, P1, gasetarma::FitnessRef(r.f), u, r.w, IBESTALL, out, IEXIT);
    draws = u.drawn();
  }
};

Rig small_rig(int NK, int NL, int MAXIT) {
  Rig r(NK, NL);
  r.c.MAXIT = MAXIT;
  r.c.NDYP = 1;
  r.c.NSTAG = 1000;
  r.c.P2ALT = 0.9;
  r.c.P1ALT = 0.2;
  return r;
}

// NAIC favouring few lags, so members differ in fitness.
double lag_score(const gasetarma::DecodedModel& M) {
  int lags = 0;
  for (int j = 1; j <= M.K; ++j) lags += M.nxxp(j) + M.nxxq(j);
  return 0.1 * lags + 0.05 * M.K;
}

int delay_of(const common::IVec& ch) { return ch(1) * 16 + ch(2) * 8 + ch(3) * 4 + ch(4) * 2 + ch(5); }

TEST(Prudek, MaxitZeroEvaluatesTheInitialPopulationOnce) {
  Rig r = small_rig(3, 6, 0);
  r.f.score = lag_score;
  double P2 = 0.6, P1 = 0.1;
  Call call;
  call.run(r, P2, P1);
  // The elite is the first member with the largest fitness; no reproduction.
  int best = 1;
  for (int j = 2; j <= 6; ++j)
    if (r.w.FIT(j) > r.w.FIT(best)) best = j;
  EXPECT_EQ(words(call.IBESTALL), words(r.member(best)));
  EXPECT_EQ(call.out.ITLAST, 0);
  EXPECT_EQ(call.IEXIT, 7);
  EXPECT_DOUBLE_EQ(call.out.FBEST, r.w.FIT(best));
  EXPECT_DOUBLE_EQ(call.out.SSQTOT, 1.0 * r.f.K());  // the rig's S2(j) = 1
  EXPECT_EQ(P2, 0.6);
  EXPECT_EQ(P1, 0.1);
}

TEST(Prudek, InitialMemberFromScriptedDraws) {
  // NL = 1, MAXIT = 0: the only draws are those of the initial member.
  // NTHR = NINT(3*0.9 - 0.5) = 2; both positions NINT(19*0.5 + 6) = 16, so
  // the mask holds one threshold but NTHR + 1 = 3 blocks are written:
  // {1},{} from genes 1, 0 | 0 ; {},{2} from 0 | 2, 0 ; {7},{} from genes 7,
  // 1 (sum 8 > 7, dropped) | 0. The model reads the first two blocks.
  Rig r = small_rig(3, 1, 0);
  const double H = 0.6, L = 0.1;
  const std::vector<double> script = {0.9, 0.5, 0.5,
                                      L, L, H, L, L, L, L, L, L,
                                      L, L, L, L, H, L, L, L, L,
                                      H, H, H, L, L, H, L, L, L};
  gasetarma::UniformSource u(script.data(), static_cast<int>(script.size()), 0.0);
  double P2 = 0.6, P1 = 0.1;
  common::IVec best(r.c.MCHRO(), 0);
  gasetarma::PrudekOut out;
  int iexit = 7;
  PRUDEK(r.c, P2, P1, gasetarma::FitnessRef(r.f), u, r.w, best, out, iexit);
  EXPECT_EQ(u.drawn(), 30);
  EXPECT_EQ(words(best), words(r.make(1, {16}, {{{1}, {}}, {{}, {2}}, {{7}, {}}})));
  EXPECT_EQ(r.f.K(), 2);
  EXPECT_EQ(out.LCHROM, r.c.me() + 7 + 7);  // words the decoder read: two blocks of 7
}

TEST(Prudek, InitialMemberOfTheEmptyMaEdition) {
  // The draws of the case above with the MA genes left out: 1 + NTHR = 3,
  // then only AR genes: block 1 genes 1, 0 (6 draws); block 2 gene 0 (3);
  // block 3 genes 7, 1 (sum 8 > 7, dropped; 6). Every MA count is 0.
  Rig r = small_rig(3, 1, 0);
  const double H = 0.6, L = 0.1;
  const std::vector<double> script = {0.9, 0.5, 0.5, L, L, H, L, L, L, L, L, L, H, H, H, L, L, H};
  gasetarma::UniformSource u(script.data(), static_cast<int>(script.size()), 0.0);
  double P2 = 0.6, P1 = 0.1;
  common::IVec best(r.c.MCHRO(), 0);
  gasetarma::PrudekOut out;
  int iexit = 7;
  PRUDEK(r.c, P2, P1, gasetarma::FitnessRef(r.f), u, r.w, best, out, iexit, gasetarma::PRUDEKAR_EDITION);
  EXPECT_EQ(u.drawn(), 18);
  EXPECT_EQ(words(best), words(r.make(1, {16}, {{{1}, {}}, {{}, {}}, {{7}, {}}})));
}

TEST(Prudek, TiedMembersAndTiedDelaysKeepTheFirst) {
  // Constant fitness: member 1 is the elite; delay 1 is kept over delay 2.
  Rig r = small_rig(3, 5, 0);
  r.c.NDYP = 2;
  double P2 = 0.6, P1 = 0.1;
  Call call;
  call.run(r, P2, P1);
  EXPECT_EQ(delay_of(call.IBESTALL), 1);
  // A fitness preferring delay 2 picks delay 2.
  Rig r2 = small_rig(3, 5, 0);
  r2.c.NDYP = 2;
  r2.f.score = [](const gasetarma::DecodedModel& M) { return M.ND == 2 ? 0.5 : 1.0; };
  Call call2;
  call2.run(r2, P2, P1);
  EXPECT_EQ(delay_of(call2.IBESTALL), 2);
  EXPECT_EQ(words(call2.IBESTALL), words(r2.member(1)));  // all tie within delay 2
}

TEST(Prudek, OneRegimeOnlyWhenNKIsOne) {
  Rig r = small_rig(1, 8, 5);
  r.f.score = lag_score;
  double P2 = 0.8, P1 = 0.3;
  Call call;
  call.run(r, P2, P1);
  auto thresholds = [&](const common::IVec& ch) {
    int n = 0;
    for (int i = r.c.ms(); i <= r.c.me(); ++i) n += ch(i);
    return n;
  };
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(thresholds(r.member(j)), 0) << j;
  EXPECT_EQ(thresholds(call.IBESTALL), 0);
  EXPECT_EQ(call.IEXIT, 7);
}

TEST(Prudek, SingleMemberPopulation) {
  // NL = 1 with P2 = 2: one crossover pair per pass, member 1 with itself.
  Rig r = small_rig(3, 1, 4);
  r.f.score = lag_score;
  double P2 = 2.0, P1 = 0.2;
  Call call;
  call.run(r, P2, P1);
  int K = 0;
  EXPECT_EQ(r.f.decode(call.IBESTALL, K), 0);
  EXPECT_EQ(delay_of(call.IBESTALL), 1);
}

TEST(Prudek, NoCrossoverPairBelowTwoMembersWorth) {
  // NL * P2 = 1.8 < 2 gives NCROSS = 0: the same run as P2 = 0. NL * P2 =
  // 2.1 gives one pair per pass, and the stream differs.
  auto run = [](double P2value) {
    Rig r = small_rig(3, 3, 4);
    r.f.score = lag_score;
    double P2 = P2value, P1 = 0.2;
    Call call;
    call.run(r, P2, P1);
    return std::vector<long>{call.draws, call.seed.IX, call.seed.IY, call.seed.IZ};
  };
  EXPECT_EQ(run(0.6), run(0.0));
  EXPECT_NE(run(0.7), run(0.0));
}

TEST(Prudek, StagnationSwitchesTheCallersProbabilities) {
  struct Case {
    int NSTAG, MAXIT;
    bool switched;
  };
  // NSTAG = 0: switched at the first pass, even with MAXIT = 0. A constant
  // fitness never improves after pass 1: NSTAG = 3 switches within 5
  // generations (passes 2, 3, 4 stale), NSTAG = 10 does not.
  for (const Case k : {Case{0, 0, true}, Case{3, 5, true}, Case{10, 5, false}}) {
    Rig r = small_rig(3, 4, k.MAXIT);
    r.c.NSTAG = k.NSTAG;
    double P2 = 0.6, P1 = 0.1;
    Call call;
    call.run(r, P2, P1);
    EXPECT_EQ(P2, k.switched ? 0.9 : 0.6) << k.NSTAG;
    EXPECT_EQ(P1, k.switched ? 0.2 : 0.1) << k.NSTAG;
  }
}

TEST(Prudek, AllZeroFitness) {
  // exp(-1/1e-3) underflows to 0 for every member.
  {
    // MAXIT >= 1: the run is abandoned at the first selection; IBESTALL is
    // all zero (abandoned in delay 1).
    Rig r = small_rig(3, 4, 3);
    r.f.xeta = 1e-3;
    r.f.score = [](const gasetarma::DecodedModel&) { return 1.0; };
    double P2 = 0.6, P1 = 0.1;
    Call call;
    call.run(r, P2, P1);
    EXPECT_EQ(call.IEXIT, -1);
    EXPECT_EQ(words(call.IBESTALL), std::vector<int>(r.c.MCHRO(), 0));
  }
  {
    // MAXIT = 0: member 1 stands as the elite and is refitted.
    Rig r = small_rig(3, 4, 0);
    r.f.xeta = 1e-3;
    r.f.score = [](const gasetarma::DecodedModel&) { return 1.0; };
    double P2 = 0.6, P1 = 0.1;
    Call call;
    call.run(r, P2, P1);
    EXPECT_EQ(call.IEXIT, 7);
    EXPECT_EQ(words(call.IBESTALL), words(r.member(1)));
    EXPECT_EQ(call.out.FBEST, 0.0);
  }
}

TEST(Prudek, EveryEditionRuns) {
  // The switches are built: no edition is refused, and each returns a
  // chromosome of the delays searched that decodes.
  const gasetarma::GaEdition editions[] = {{}, gasetarma::PRUDEK_SIMPLE_MASK, gasetarma::PRUDEKAR_EDITION};
  for (const gasetarma::GaEdition& ed : editions) {
    Rig r = small_rig(3, 6, 4);
    r.f.score = lag_score;
    double P2 = 0.6, P1 = 0.1;
    common::IVec best(r.c.MCHRO(), 0);
    gasetarma::PrudekOut out;
    int iexit = 0;
    common::SEED3 seed{1, 2, 3};
    gasetarma::UniformSource u = gasetarma::seed3_uniforms(seed);
    PRUDEK(r.c, P2, P1, gasetarma::FitnessRef(r.f), u, r.w, best, out, iexit, ed);
    int K = 0;
    EXPECT_EQ(r.f.decode(best, K), 0);
    EXPECT_EQ(delay_of(best), 1);
  }
}

TEST(PrudekDeathTest, InitialMemberThatCannotBeFittedEndsTheRun) {
  // NOFF = 26 of NOB = 30 leaves 4 observations, fewer than MSPAN = 5: even
  // a one-regime chromosome fails the regime-size check.
  Rig r = small_rig(3, 2, 0);
  r.c.NOFF = 26;
  r.f.C.NOFF = 26;
  r.c.control_file = "brevolin.txt";
  double P2 = 0.6, P1 = 0.1;
  Call call;
  EXPECT_EXIT(call.run(r, P2, P1), testing::ExitedWithCode(1),
              "no chromosome could be fitted in 10000 attempts.*MSPAN: value 5 exceeds NOB - NM = 4");
}

// ------------------------------------------------------------------ real fitness

using realrig::setar_series;

// PRUDEK with TARMAFIT on a series: the shared rig with MSPAN = 10 (or as
// given), NK = 3, NL = 30, MAXIT = 30, NDYP = 3, NSTAG = 10.
struct RealRun : realrig::RealRig {
  explicit RealRun(const common::Vec& y, int MSPAN = 10) : RealRig(y, MSPAN, 3, 30, 30, 3, 10) {}

  // One call; returns IBESTALL.
  common::IVec run(common::SEED3& seed, double& P2, double& P1, int& IEXIT, gasetarma::PrudekOut& out) {
    const gasetarma::Series S = series();
    gasetarma::TarmafitFitness fit(S, fc, fw, fr, est);
    common::IVec best(c.MCHRO(), 0);
    gasetarma::UniformSource u = gasetarma::seed3_uniforms(seed);
    PRUDEK(c, P2, P1, gasetarma::FitnessRef(fit), u, w, best, out, IEXIT);
    return best;
  }
  gasetarma::DecodedModel decode(const common::IVec& ch) {
    gasetarma::DecodedModel M;
    M.size(3, 3, 3);
    int status = 0;
    gasetarma::CHROMDEC(ch, series(), fc, M, status);
    EXPECT_EQ(status, 0);
    return M;
  }
};

TEST(PrudekReal, SameSeedSameResultAndTheStreamRunsOn) {
  RealRun rr(setar_series(200));
  rr.c.NL = 10; rr.c.MAXIT = 5; rr.c.NDYP = 1;
  gasetarma::PrudekOut out;
  int iexit = 0;
  double P2 = 0.6, P1 = 0.05;
  common::SEED3 s1{11, 222, 3333}, s2{11, 222, 3333};
  const common::IVec b1 = rr.run(s1, P2, P1, iexit, out);
  P2 = 0.6; P1 = 0.05;
  const common::IVec b2 = rr.run(s2, P2, P1, iexit, out);
  EXPECT_EQ(words(b1), words(b2));
  EXPECT_EQ(s1.IX, s2.IX);
  EXPECT_EQ(s1.IY, s2.IY);
  EXPECT_EQ(s1.IZ, s2.IZ);
  EXPECT_EQ(iexit, 0);
  // With NDYP = 2 the call draws more: a following call continues from a
  // different state, so its draws (and in general its result) differ.
  rr.c.NDYP = 2;
  P2 = 0.6; P1 = 0.05;
  common::SEED3 s3{11, 222, 3333};
  rr.run(s3, P2, P1, iexit, out);
  EXPECT_FALSE(s3.IX == s1.IX && s3.IY == s1.IY && s3.IZ == s1.IZ);
  // The outputs describe the final fit of the elite of the last delay.
  EXPECT_GT(out.FBEST, 0.0);
  double ssq = 0.0;
  for (int j = 1; j <= rr.fr.K; ++j) ssq += rr.fr.S2(j);
  EXPECT_EQ(out.SSQTOT, ssq);
}

// ------------------------------------------------------------------ editions

// One call of an edition on the shared rig (MSPAN 10, NK 3, NSTAG 5), with
// the fitness edition `fo`; everything the call returns or leaves.
struct EditionCall {
  common::IVec best;
  gasetarma::PrudekOut out;
  double P2 = 0.6, P1 = 0.05;
  common::SEED3 seed{321, 654, 987};
  long draws = 0;
  int iexit = 7;

  void run(realrig::RealRig& rig, const gasetarma::GaEdition& ed, const gasetarma::FitOptions& fo) {
    const gasetarma::Series S = rig.series();
    gasetarma::TarmafitFitness fit(S, rig.fc, rig.fw, rig.fr, rig.est, fo);
    best.resize(rig.c.MCHRO(), -1);
    gasetarma::UniformSource u = gasetarma::seed3_uniforms(seed);
    PRUDEK(rig.c, P2, P1, gasetarma::FitnessRef(fit), u, rig.w, best, out, iexit, ed);
    draws = u.drawn();
  }
};

std::string fixed(const char* fmt, int a, int b = 0) {
  char s[128];
  std::snprintf(s, sizeof s, fmt, a, b);
  return s;
}

// The printing edition on channel 6 and the console, and the silent edition,
// from the same seeds: the same chromosomes, outputs, probabilities, stream.
struct PrintedRun {
  EditionCall printed, silent;
  std::vector<std::string> console, printout;
  int MCHRO = 0;
  double naic = 0.0;

  PrintedRun(int MAXIT, int NDYP, const std::string& name) {
    const common::Vec Y = realrig::setar_series(200);
    realrig::RealRig a(Y, 10, 3, 12, MAXIT, NDYP, 5), b(Y, 10, 3, 12, MAXIT, NDYP, 5);
    MCHRO = a.c.MCHRO();
    const std::string path = testsupport::scratch_dir(name) + "/print.txt";
    common::OPEN(6, path);
    testing::internal::CaptureStdout();
    printed.run(a, gasetarma::PRUDEK_PRINTING, gasetarma::SINGLE_PASS_FIT_NO_COEF);
    console = testsupport::records(testing::internal::GetCapturedStdout());
    common::CLOSE(6);
    printout = testsupport::records(testsupport::read_file(path));
    naic = a.fr.NAIC;
    silent.run(b, gasetarma::PRUDEK_SIMPLE_MASK, gasetarma::SINGLE_PASS_FIT_NO_COEF);
  }
  void expect_same() const {
    EXPECT_EQ(words(printed.best), words(silent.best));
    EXPECT_EQ(printed.out.FBEST, silent.out.FBEST);
    EXPECT_EQ(printed.out.SSQTOT, silent.out.SSQTOT);
    EXPECT_EQ(printed.out.ITLAST, silent.out.ITLAST);
    EXPECT_EQ(printed.out.LCHROM, silent.out.LCHROM);
    EXPECT_EQ(printed.P2, silent.P2);
    EXPECT_EQ(printed.P1, silent.P1);
    EXPECT_EQ(printed.draws, silent.draws);
    EXPECT_EQ(printed.seed.IX, silent.seed.IX);
    EXPECT_EQ(printed.seed.IY, silent.seed.IY);
    EXPECT_EQ(printed.seed.IZ, silent.seed.IZ);
    EXPECT_EQ(printed.iexit, silent.iexit);
  }
  std::vector<int> find(const std::string& prefix) const {
    std::vector<int> at;
    for (int i = 0; i < static_cast<int>(printout.size()); ++i)
      if (printout[i].rfind(prefix, 0) == 0) at.push_back(i);
    return at;
  }
};

TEST(PrudekEditions, PrintingAndSilentGiveTheSameChromosomes) {
  const int MAXIT = 6, NDYP = 2;
  PrintedRun run(MAXIT, NDYP, "prudek_printing");
  run.expect_same();

  // Console: per delay the header, then the pass numbers 1..MAXIT+1.
  std::vector<std::string> console;
  for (int d = 1; d <= NDYP; ++d) {
    console.push_back("     Iterazione ..... ");
    for (int g = 1; g <= MAXIT + 1; ++g) console.push_back(fixed("%11d", g));
  }
  EXPECT_EQ(run.console, console);

  // Printout, per delay: improvement lines (passes - 1 increasing), the fit
  // report of the elite (one pass: one "....Regime" line per regime), then
  // the end block. The last delay's last improvement is ITLAST.
  const std::vector<int> ends = run.find("    End genetic algorithm : iter, iter2 = ");
  const std::vector<int> reports = run.find(" chromosome vector LCHROM length = ");
  ASSERT_EQ(ends.size(), 2u);
  ASSERT_EQ(reports.size(), 2u);
  const int rows = (run.MCHRO + 69) / 70;
  int from = 0, last_improvement = -1;
  bool best_printed = false;
  for (int d = 0; d < NDYP; ++d) {
    int prev = -1, improvements = 0;
    int i = from;
    for (; i < static_cast<int>(run.printout.size()) && run.printout[i].rfind(" ....Regime", 0) != 0; ++i) {
      int gen = -1;
      ASSERT_EQ(std::sscanf(run.printout[i].c_str(), " %d : ", &gen), 1) << run.printout[i];
      EXPECT_EQ(run.printout[i].substr(0, 15), fixed(" %14d", gen));
      EXPECT_GT(gen, prev);
      EXPECT_LE(gen, MAXIT);
      prev = gen;
      ++improvements;
    }
    EXPECT_GE(improvements, 1);  // the first pass improves on 0.0
    last_improvement = prev;
    int K = 0, regime_lines = 0;
    for (int k = i; k < reports[d]; ++k) regime_lines += run.printout[k].rfind(" ....Regime", 0) == 0 ? 1 : 0;
    for (int k = reports[d]; k < ends[d]; ++k)
      if (run.printout[k].rfind(" number of regimes K = ", 0) == 0) K = std::atoi(run.printout[k].c_str() + 23);
    EXPECT_GE(K, 1);
    EXPECT_EQ(regime_lines, K);
    const int e = ends[d];
    EXPECT_EQ(run.printout[e - 1], " ");
    EXPECT_EQ(run.printout[e], "    End genetic algorithm : iter, iter2 = " + fixed("%10d%10d", MAXIT, prev));
    EXPECT_EQ(run.printout[e + 1], " ixfla1 =     0");
    EXPECT_EQ(run.printout[e + 2].rfind("     Migliore cromosoma ", 0), 0u);
    std::string digits;
    for (int k = 0; k < rows; ++k) {
      const std::string& line = run.printout[e + 3 + k];
      EXPECT_EQ(static_cast<int>(line.size()), 1 + (k + 1 < rows ? 70 : run.MCHRO - 70 * (rows - 1)));
      EXPECT_EQ(line[0], ' ');
      digits += line.substr(1);
    }
    std::string want;
    for (int w = 1; w <= run.MCHRO; ++w) want += static_cast<char>('0' + run.printed.best(w));
    best_printed = best_printed || digits == want;
    EXPECT_EQ(run.printout[e + 3 + rows].rfind(" Pooled res. sum of squares, criterion ", 0), 0u);
    from = e + 4 + rows;
  }
  EXPECT_EQ(from, static_cast<int>(run.printout.size()));
  EXPECT_TRUE(best_printed) << "IBESTALL is the elite of one of the delays";
  EXPECT_EQ(last_improvement, run.printed.out.ITLAST);
  EXPECT_EQ(run.printout.back(), common::format_text(common::format("(' ','Pooled res. sum of squares, criterion ',2D15.6)"),
                                                     {run.printed.out.SSQTOT, run.naic}));
}

TEST(PrudekEditions, PrintingWithMaxitZero) {
  // One pass: the console shows the header and 1; the printout one
  // improvement line (0, 0.0, the best initial fitness, which the final fit
  // of the elite gives again), the report, iter = iter2 = 0.
  PrintedRun run(0, 1, "prudek_printing_maxit0");
  run.expect_same();
  EXPECT_EQ(run.console, (std::vector<std::string>{"     Iterazione ..... ", fixed("%11d", 1)}));
  ASSERT_GE(run.printout.size(), 2u);
  EXPECT_EQ(run.printout[0], common::format_text(common::format("(' ',4X,I10,' : ',D12.5,' -> ',D12.5)"),
                                                 {0, 0.0, run.printed.out.FBEST}));
  EXPECT_EQ(run.printout[0].substr(0, 34), "              0 :   .00000D+00 -> ");  // 0.0 in D12.5
  EXPECT_EQ(run.printout[1].rfind(" ....Regime", 0), 0u);
  const std::vector<int> ends = run.find("    End genetic algorithm : iter, iter2 = ");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(run.printout[ends[0]], "    End genetic algorithm : iter, iter2 = " + fixed("%10d%10d", 0, 0));
}

TEST(PrudekEditions, PrudekarKeepsEveryMaSegmentEmpty) {
  // A series with MA terms and NQ = 3: PRUDEKAR with TARSUBFIT returns, and
  // leaves in its population, chromosomes whose every block has an MA count
  // field of 0. The simpler-mask edition with the same fitness and seeds
  // draws another stream.
  const common::Vec Y = realrig::series(200, 0.5, 0.6, -0.4, -0.5);
  realrig::RealRig a(Y, 10, 3, 12, 8, 2, 5), b(Y, 10, 3, 12, 8, 2, 5);
  a.est.KIR = 4;
  EditionCall ar, simple;
  ar.run(a, gasetarma::PRUDEKAR_EDITION, gasetarma::SUBSET_AR_FIT);
  simple.run(b, gasetarma::PRUDEK_SIMPLE_MASK, gasetarma::SUBSET_AR_FIT);
  EXPECT_EQ(a.est.KIR, 1);
  EXPECT_NE(ar.draws, simple.draws);

  auto ma_counts = [&](const common::IVec& ch) {
    // Raw MA count fields of every block the mask defines.
    int thresholds = 0;
    for (int i = a.c.ms(); i <= a.c.me(); ++i) thresholds += ch(i);
    int p = a.c.me(), sum = 0;
    for (int r = 1; r <= thresholds + 1; ++r) {
      const int LA = gasetarma::SEGLEN(2, 3, ch, p);
      sum += gasetarma::chromosome_field(ch, p + LA, 2);
      p += gasetarma::BLKLEN(2, 3, ch, p);
    }
    return sum;
  };
  EXPECT_EQ(ma_counts(ar.best), 0);
  for (int j = 1; j <= a.c.NL; ++j) {
    common::IVec m(a.c.MCHRO(), 0);
    for (int i = 1; i <= a.c.MCHRO(); ++i) m(i) = a.w.IPOP(i, j);
    EXPECT_EQ(ma_counts(m), 0) << "member " << j;
  }
  gasetarma::DecodedModel M;
  M.size(a.c);
  int status = 0;
  gasetarma::CHROMDEC(ar.best, a.series(), a.fc, M, status);
  ASSERT_EQ(status, 0);
  for (int j = 1; j <= M.K; ++j) EXPECT_EQ(M.nxxq(j), 0);
}

TEST(PrudekReal, RecoversDelayAndRegimesOfATwoRegimeSetar) {
  // Statistical check with fixed seeds. Series: NOB = 400 of the model
  // above. Search: NK = 3 (K may come out 1, 2 or 3), delays 1..3, MSPAN =
  // 40, NL = 30, MAXIT = 30, P2 = 0.6, P1 = 0.02, NSTAG = 10 with P2ALT =
  // 0.8, P1ALT = 0.1, BIC-type criterion, XETA = 0.05. Ten calls from the
  // SEED3 values (1000 + 7i, 2000 + 11i, 3000 + 13i), i = 1..10, each with
  // fresh P2 and P1. The genetic algorithm is a noisy search, and a spurious
  // narrow third regime can even score a slightly better criterion than the
  // true model, so the check asks the delay of every call and K = 2 in at
  // least 6 of the 10 (7 observed when the test was written).
  RealRun rr(setar_series(400), 40);
  int right_delay = 0, two_regimes = 0;
  for (int i = 1; i <= 10; ++i) {
    gasetarma::PrudekOut out;
    int iexit = 0;
    double P2 = 0.6, P1 = 0.02;
    common::SEED3 seed{1000 + 7 * i, 2000 + 11 * i, 3000 + 13 * i};
    const gasetarma::DecodedModel M = rr.decode(rr.run(seed, P2, P1, iexit, out));
    EXPECT_EQ(iexit, 0);
    right_delay += M.ND == 2 ? 1 : 0;
    two_regimes += M.K == 2 ? 1 : 0;
  }
  EXPECT_EQ(right_delay, 10);
  EXPECT_GE(two_regimes, 6);
}

}  // namespace
