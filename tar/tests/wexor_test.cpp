// WEXOR and GATHRSRCH: one run with a scripted uniform source whose every
// draw is placed by hand (count and order of the draws, the population after
// selection, crossover and mutation), the edge cases of the generation loop,
// the choices this implementation makes (wexor.hpp), and GATHRSRCH's
// differences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "common/cutcheck.hpp"
#include "common/numeric.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "tar/cutpoint.hpp"
#include "tar/fitregsum.hpp"
#include "tar/tests/cut_reference.hpp"
#include "tar/wexor.hpp"
#include "testsupport/progtest.hpp"

namespace {

using common::IVec;
using testsupport::read_file;
using testsupport::records;

// Two-regime TAR, delay 1, threshold 0; innovations from RANDCOMB3.
std::vector<double> simulate(int N, int seed) {
  common::SEED3 g{seed, seed + 100, seed + 200};
  std::vector<double> y(N + 101, 0.0);
  for (int t = 2; t <= N + 100; ++t) {
    const double e = common::normal_deviate(g);
    y[t] = y[t - 1] <= 0.0 ? 1.0 + 0.5 * y[t - 1] + e : -1.0 - 0.3 * y[t - 1] + e;
  }
  return std::vector<double>(y.begin() + 101, y.end());
}

// A search on a series: NP = 1 and ND = 1, so MAXLAG = 1 and cuts lie in
// 2..NOB-1. The report goes to channel 7, a file of its own.
struct Rig {
  tar::FitnessData D;
  tar::TarModel M;
  tar::RegimeStats S;
  tar::CutWork w;
  tar::CutControls c;
  IVec ORD = IVec(tar::MAXREG, 0);
  tar::CutOut out;
  int IEXIT = 5;
  std::string report;

  Rig(const std::vector<double>& x, int NK, int nl, int maxit, double p2, double p1, int mspan = 5) {
    const int N = static_cast<int>(x.size());
    D.NOB = N;
    for (int t = 1; t <= N; ++t) D.X(t) = x[t - 1];
    const std::vector<int> perm = cutref::order_permutation(x);
    for (int q = 1; q <= N; ++q) D.PERM(q) = perm[q - 1];
    M.NP = 1;
    M.ND = 1;
    M.ICRI = 1;
    M.ICFLAG = 1;
    M.NM = 1;
    M.DIVF = static_cast<double>(N);
    for (int j = 1; j <= NK; ++j) ORD(j) = M.ORD(j) = 1;
    w.size(30, N);
    c.nl = nl;
    c.NOBS = c.NGENE = N;
    c.p2 = p2;
    c.p1 = p1;
    c.maxit = maxit;
    c.NK = NK;
    c.mspan = mspan;
    c.ND = 1;
    c.IOUT = 7;
    c.control_file = "tuskel.txt";
  }
  int lo() const { return 2; }
  int hi() const { return c.NOBS - 1; }
  // The uniform that makes the position draw land on `pos`.
  double at(int pos) const { return (pos - lo() + 0.2) / (hi() - lo()); }
  // One mutation pass over genes lo..hi flipping the genes listed.
  void mutation(std::vector<double>& s, std::vector<int> flips) const {
    for (int j = lo(); j <= hi(); ++j)
      s.push_back(std::find(flips.begin(), flips.end(), j) != flips.end() ? 0.5 * c.p1 : 0.5);
  }

  long run(tar::CutUniforms& u, const tar::CutEdition& ed, const std::string& name) {
    const std::string dir = testsupport::scratch_dir(name);
    common::OPEN(7, dir + "/report.txt");
    tar::cut_search(c, ORD, w, D, M, ed.pooled ? &S : nullptr, u, out, IEXIT, ed);
    common::CLOSE(7);
    report = read_file(dir + "/report.txt");
    return u.drawn();
  }
  std::vector<int> cuts(int i) const {
    std::vector<int> v;
    for (int q = 1; q <= c.NGENE; ++q)
      if (w.member(i)[q - 1] != 0) v.push_back(q);
    return v;
  }
  IVec chromosome(const std::vector<int>& cuts) const {
    IVec ch(c.NGENE, 0);
    for (int q : cuts) ch(q) = 1;
    return ch;
  }
  double fitness(const std::vector<int>& cuts) {
    int IERR = 0;
    const double f = tar::FITREGSUM(chromosome(cuts), c.NGENE, IERR, D, M);
    return IERR == 0 ? f : 0.0;
  }
};

using Cuts = std::vector<int>;

// Index (1-based) of the first largest value.
int first_max(const std::vector<double>& f) {
  return static_cast<int>(std::max_element(f.begin(), f.end()) - f.begin()) + 1;
}

// nl = 3, NK = 3, maxit = 1, p2 = 0.7 (one crossover pair), mspan = 5,
// NOB = 80 (cuts in 2..79, 78 mutation draws per member). Every draw placed:
//   initial: member 1: n-draw 0.1 (n = 1), cut 30; member 2: 0.9 (n = 2),
//   cuts 20, 50; member 3: 0.5 (n = 1), cut 45; member 1 then reset to {62};
//   roulette: tiny, almost 1, tiny: members 1, 3, 1 -> {62}, {45}, {62};
//   crossover: I1 = 1, I2 = 2, cut 50: children {} and {45, 62}, both
//   feasible (the one without a cut is a one-regime chromosome) and kept;
//   mutation: member 1 gains gene 30 (kept), member 2 gains 46 (too close to
//   45: dropped), member 3 unchanged.
// 7 + 3 + 3 + 3*78 = 247 draws; a draw beyond the script would be 0.0 and
// would flip genes, so the count and the population pin the order.
TEST(Wexor, ScriptedRunPlacesEveryDraw) {
  Rig r(simulate(80, 21), 3, 3, 1, 0.7, 0.01);
  std::vector<double> s{0.1, r.at(30), 0.9, r.at(20), r.at(50), 0.5, r.at(45)};
  s.insert(s.end(), {1e-12, 1.0 - 1e-12, 1e-12});
  s.insert(s.end(), {0.1, 0.1, (50 - 0.5 + 0.2) / 79});
  r.mutation(s, {30});
  r.mutation(s, {46});
  r.mutation(s, {});
  ASSERT_EQ(s.size(), 247u);
  tar::CutUniforms u(s.data(), static_cast<long>(s.size()), 0.0);
  EXPECT_EQ(r.run(u, tar::WEXOR_EDITION, "wexor-scripted"), 247);
  EXPECT_EQ(r.IEXIT, 5);
  const int K_left = r.M.K, IEND1_left = r.D.IEND(1);

  // Elitism after the second evaluation, from fitnesses computed here.
  const std::vector<Cuts> initial{{62}, {20, 50}, {45}};
  std::vector<Cuts> pop{{30}, {45, 62}, {62}};
  std::vector<double> f0, f1;
  for (const Cuts& m : initial) f0.push_back(r.fitness(m));
  for (const Cuts& m : pop) f1.push_back(r.fitness(m));
  const Cuts elite0 = initial[first_max(f0) - 1];
  const double FELITE = *std::max_element(f0.begin(), f0.end());
  const double FBEST = *std::max_element(f1.begin(), f1.end());
  Cuts best_cuts;
  int best = 0, iter2 = 0;
  if (FBEST >= FELITE) {
    best = first_max(f1);
    best_cuts = pop[best - 1];
    if (FBEST - FELITE > common::TINY) iter2 = 1;
  } else {
    best = static_cast<int>(std::min_element(f1.begin(), f1.end()) - f1.begin()) + 1;
    pop[best - 1] = elite0;
    best_cuts = elite0;
  }
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(r.cuts(i), pop[i - 1]) << "member " << i;
  EXPECT_EQ(r.out.best, best);
  EXPECT_EQ(r.out.iter2, iter2);
  EXPECT_EQ(r.out.FBEST, std::max(FBEST, FELITE));
  // The records describe IBEST, evaluated last.
  EXPECT_EQ(K_left, static_cast<int>(best_cuts.size()) + 1);
  EXPECT_EQ(IEND1_left, best_cuts.empty() ? 80 : best_cuts[0] - 1);
  const double f = r.fitness(best_cuts);
  EXPECT_EQ(r.out.CRIT, -std::log(f));

  // Report: improvement line (when any), then the end lines.
  std::vector<std::string> want;
  if (iter2 == 1) want.push_back(common::format_text(common::format("(' ',4X,I10,' : ',F12.5,' -> ',F12.5)"), {1, FELITE, FBEST}));
  std::string g1(80, '0'), line;
  for (int q : best_cuts) g1[q - 1] = '1';
  want.insert(want.end(), {" ", "    End genetic algorithm : iter, iter2 = " + std::string(9, ' ') + "1" +
                                    std::string(9, ' ') + std::to_string(iter2)});
  want.push_back(common::format_text(common::format("(1X,4X,'Migliore cromosoma ',I4,2X,'Fitn.Funct.',E12.5)"),
                                     {best, std::max(FBEST, FELITE)}));
  want.push_back(" " + g1.substr(0, 70));
  want.push_back(" " + g1.substr(70));
  want.push_back(common::format_text(common::format("(' ','fitness, criterion ',2D15.6)"), {f, -std::log(f)}));
  EXPECT_EQ(records(r.report), want);
}

// maxit = 0: one evaluation, no selection, crossover or mutation (no draws
// after the initial population), end lines with iter = 0; the console shows
// the generation 1. NGENE below 62: member 1 keeps its drawn chromosome.
TEST(Wexor, MaxitZeroAndShortChromosome) {
  Rig r(simulate(50, 4), 3, 2, 0, 0.9, 0.5);
  std::vector<double> s{0.1, r.at(20), 0.1, r.at(30)};
  tar::CutUniforms u(s.data(), 4, 0.0);
  testing::internal::CaptureStdout();
  const long drawn = r.run(u, tar::WEXOR_EDITION, "wexor-maxit0");
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(drawn, 4);
  EXPECT_EQ(r.cuts(1), Cuts{20});
  EXPECT_EQ(r.cuts(2), Cuts{30});
  EXPECT_EQ(records(console), (std::vector<std::string>{"     Iterazione ..... ", "          1"}));
  const auto lines = records(r.report);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "    End genetic algorithm : iter, iter2 =          0         0");
}

// p1 = 0 changes no gene but makes the same draws as any other p1, so the
// stream (the seed handed back) is where any p1 leaves it.
TEST(Wexor, MutationDrawsAreMadeWhateverP1) {
  std::int32_t seeds[2] = {12345, 12345};
  const double p1s[2] = {0.0, 0.2};
  long drawn[2] = {0, 0};
  const auto x = simulate(120, 8);
  for (int k = 0; k < 2; ++k) {
    Rig r(x, 3, 6, 3, 0.0, p1s[k]);  // p2 = 0: no crossover draws
    tar::CutUniforms u(seeds[k]);
    drawn[k] = r.run(u, tar::WEXOR_EDITION, "wexor-p1-" + std::to_string(k));
  }
  EXPECT_EQ(seeds[0], seeds[1]);
  // Initial draws vary with the redraws; the generations add 3 x (6 + 6*118).
  EXPECT_EQ(drawn[0], drawn[1]);
  EXPECT_GE(drawn[0], 3 * (6 + 6 * 118) + 12);
}

// NK = 2: every member has one cut, and a crossover or mutation giving two
// cuts is dropped. nl = 1: no crossover pair unless p2 >= 2, 1 + 78 draws per
// generation.
TEST(Wexor, TwoRegimesAndASingleMember) {
  {
    Rig r(simulate(100, 6), 2, 8, 4, 1.0, 0.05);
    std::int32_t seed = 777;
    tar::CutUniforms u(seed);
    r.run(u, tar::WEXOR_EDITION, "wexor-nk2");
    for (int i = 1; i <= 8; ++i) EXPECT_LE(r.cuts(i).size(), 1u) << i;
  }
  {
    Rig r(simulate(80, 6), 3, 1, 2, 1.0, 0.0);
    std::vector<double> s{0.5, r.at(40)};
    tar::CutUniforms u(s.data(), 2, 0.5);
    EXPECT_EQ(r.run(u, tar::WEXOR_EDITION, "wexor-nl1"), 2 + 2 * (1 + 78));
    EXPECT_EQ(r.out.best, 1);
  }
}

// No member with a positive fitness (a constant series: every regression is
// singular): member 1 is the best. With maxit = 0 the end lines report it
// with fitness 0 and criterion HUGE; with generations the search aborts.
TEST(Wexor, NoPositiveFitness) {
  const std::vector<double> flat(60, 1.5);
  {
    Rig r(flat, 2, 4, 0, 0.5, 0.1);
    std::int32_t seed = 99;
    tar::CutUniforms u(seed);
    r.run(u, tar::WEXOR_EDITION, "wexor-flat0");
    EXPECT_EQ(r.IEXIT, 5);
    EXPECT_EQ(r.out.best, 1);
    EXPECT_EQ(r.out.CRIT, common::HUGE);
    const auto lines = records(r.report);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "     Migliore cromosoma    1  Fitn.Funct.  .00000E+00");
    EXPECT_EQ(lines[4], " fitness, criterion     .000000D+00    .337000D+39");
  }
  {
    Rig r(flat, 2, 4, 3, 0.5, 0.1);
    std::int32_t seed = 99;
    tar::CutUniforms u(seed);
    r.run(u, tar::WEXOR_EDITION, "wexor-flat3");
    EXPECT_EQ(r.IEXIT, -1);
    EXPECT_EQ(r.out.best, 1);
    EXPECT_EQ(r.report, "");  // aborted: no end lines
  }
}

// Two runs from one seed are identical; another seed gives another run.
TEST(Wexor, SeedDecidesTheRun) {
  const auto x = simulate(150, 2);
  auto best = [&](std::int32_t seed, const std::string& name) {
    Rig r(x, 3, 10, 8, 0.6, 0.01);
    tar::CutUniforms u(seed);
    r.run(u, tar::WEXOR_EDITION, name);
    return std::vector<int>(r.w.IBEST.data(), r.w.IBEST.data() + 150);
  };
  EXPECT_EQ(best(4242, "wexor-seed-a"), best(4242, "wexor-seed-b"));
  std::vector<std::vector<int>> others;
  for (std::int32_t s : {1, 77, 31337}) others.push_back(best(s, "wexor-seed-" + std::to_string(s)));
  EXPECT_TRUE(others[0] != others[1] || others[1] != others[2]);
}

// The redraw of an initial member is bounded: the run ends with the report
// naming the likely cause.
TEST(WexorDeathTest, UnboundedRedrawEndsWithTheReport) {
  const auto x = simulate(20, 3);
  auto search = [&](int NK, int mspan) {
    Rig r(x, NK, 2, 1, 0.5, 0.1, mspan);
    std::int32_t seed = 5;
    tar::CutUniforms u(seed);
    r.run(u, tar::WEXOR_EDITION, "wexor-redraw");
  };
  // NOB = 20, MAXLAG = 1, mspan = 9: a single cut needs NOB >= 21.
  EXPECT_EXIT(search(3, 9), testing::ExitedWithCode(1),
              "member 1: no admissible cut-point chromosome in 1000000 attempts; item mspan");
  EXPECT_EXIT(search(1, 2), testing::ExitedWithCode(1), "item NK: value 1 below 2");
}

// A chromosome without a cut is judged the same whatever CUTCHECK met
// before: here after a chromosome whose last cut lies at the end of the
// range (which leaves that mark behind in a CUTCHECK state kept across calls).
TEST(CutFeasible, OneRegimeChromosomeIsAdmissibleWhateverCameBefore) {
  IVec late(40, 0), none(40, 0);
  late(38) = 1;  // range 2..39, mspan 5: fails, the stretch after it too short
  common::CutcheckState kept;
  int st = 0;
  common::CUTCHECK(late, 40, 1, 3, 5, st, kept);
  ASSERT_EQ(st, common::CUT_SPACING);
  common::CUTCHECK(none, 40, 1, 3, 5, st, kept);
  ASSERT_EQ(st, common::CUT_SPACING);  // the kept mark would reject it
  EXPECT_FALSE(tar::cut_feasible(late, 40, 1, 3, 5));
  EXPECT_TRUE(tar::cut_feasible(none, 40, 1, 3, 5));
  // The smallest series that holds a cut: 2*MAXLAG + 2*mspan + 1 for mspan >= 1.
  EXPECT_EQ(tar::cut_room_needed(1, 5), 13);
  IVec one(13, 0);
  one(8) = 1;  // range 2..12: 8 - 2 = 6 > 5, 12 - 8 + 1 = 5 >= 5
  EXPECT_TRUE(tar::cut_feasible(one, 13, 1, 2, 5));
  IVec shorter(12, 0);
  for (int q = 2; q <= 11; ++q) {
    shorter.fill(0);
    shorter(q) = 1;
    EXPECT_FALSE(tar::cut_feasible(shorter, 12, 1, 2, 5)) << q;
  }
}

// The search's uniforms are RANDLCG's as defined in double precision: the
// remainder of ISEED*16807.0 by 2147483647.0 (fmod here), U = X/2147483647.0,
// the seed handed back advanced; also for states outside 1..2**31-2.
TEST(CutUniforms, DrawRandlcgAsDefined) {
  for (std::int32_t start : {1, 12345, 16807, 2147483646, 0, -5, -2147483647}) {
    std::int32_t seed = start;
    tar::CutUniforms u(seed);
    double x = start;
    for (int i = 0; i < 200000; ++i) {
      x = std::fmod(x * 16807.0, 2147483647.0);
      const double want = x / 2147483647.0;
      const double got = u();
      ASSERT_EQ(got, want) << start << " draw " << i;
      ASSERT_EQ(seed, static_cast<std::int32_t>(x));
    }
    EXPECT_EQ(u.drawn(), 200000);
  }
}

// Two searches alike: status, report lines, best chromosome, outputs and
// both records (every field, every column of PHI, every IEND), bit for bit.
void expect_same_search(const Rig& a, const Rig& b) {
  EXPECT_EQ(a.IEXIT, b.IEXIT);
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(std::vector<int>(a.w.IBEST.data(), a.w.IBEST.data() + a.c.NGENE),
            std::vector<int>(b.w.IBEST.data(), b.w.IBEST.data() + b.c.NGENE));
  EXPECT_EQ(a.out.FBEST, b.out.FBEST);
  EXPECT_EQ(a.out.CRIT, b.out.CRIT);
  EXPECT_EQ(a.out.best, b.out.best);
  EXPECT_EQ(a.out.iter2, b.out.iter2);
  EXPECT_EQ(a.M.K, b.M.K);
  EXPECT_EQ(a.M.NTHR, b.M.NTHR);
  for (int i = 1; i <= tar::MAXREG; ++i) {
    EXPECT_EQ(a.M.THR(i), b.M.THR(i)) << i;
    EXPECT_EQ(a.M.ORD(i), b.M.ORD(i)) << i;
    EXPECT_EQ(a.D.IEND(i), b.D.IEND(i)) << i;
    for (int j = 1; j <= tar::MAXCOEF; ++j) EXPECT_EQ(a.M.PHI(i, j), b.M.PHI(i, j)) << i << "," << j;
  }
}

// The memo of the fitness leaves every report line, the best chromosome, the
// outputs, the seed and both records (every field, every column of PHI,
// every IEND) as a search that fits every member, bit for bit: a run with
// many repeats (p1 = 0), the example-like one, a run of failed fits that
// aborts, maxit = 0.
TEST(CutMemo, SearchIsBitIdenticalWithAndWithoutIt) {
  struct Case {
    const char* name;
    std::vector<double> x;
    int NK, nl, maxit;
    double p2, p1;
  };
  const Case cases[] = {
      {"repeats", simulate(150, 12), 3, 12, 10, 0.6, 0.0},
      {"mutating", simulate(200, 13), 4, 20, 15, 0.8, 0.01},
      {"flat", std::vector<double>(60, 0.5), 2, 5, 3, 0.6, 0.05},
      {"maxit0", simulate(100, 14), 3, 8, 0, 0.6, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig a(c.x, c.NK, c.nl, c.maxit, c.p2, c.p1), b(c.x, c.NK, c.nl, c.maxit, c.p2, c.p1);
    a.M.NP = b.M.NP = 2;
    std::int32_t sa = 31, sb = 31;
    tar::CutUniforms ua(sa), ub(sb);
    tar::CutEdition plain = tar::WEXOR_EDITION;
    plain.memo = false;
    a.run(ua, tar::WEXOR_EDITION, std::string("memo-on-") + c.name);
    b.run(ub, plain, std::string("memo-off-") + c.name);
    EXPECT_EQ(sa, sb);
    expect_same_search(a, b);
    if (c.maxit > 0 && c.p1 == 0.0) {
      EXPECT_GT(a.w.memo.hits(), a.w.memo.fits());
    }
  }
}

// The same comparison over set-ups drawn at random (series length, NK, nl,
// maxit, p2, p1, NP, ND, icri, mspan down to 0), on series that make many
// fits fail part-way: rounded values (ties, exact fits) and short regimes
// with orders up to 6 (singular fits after some orders were kept), so that
// the records replayed from the memo are the partly overwritten ones. Also
// the final population.
TEST(CutMemo, RandomSetUpsWithFailingFitsAreBitIdentical) {
  common::SEED3 g{17, 29, 31};
  auto U = [&] { return common::RANDCOMB3(g); };
  long hits = 0, failed_members = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const int N = 60 + static_cast<int>(U() * 200);
    const int kind = static_cast<int>(U() * 3);
    std::vector<double> x(N);
    double prev = 0.0;
    for (int t = 0; t < N; ++t) {
      const double e = common::normal_deviate(g);
      x[t] = kind == 0 ? (prev <= 0.0 ? 1.0 + 0.5 * prev : -1.0 - 0.3 * prev) + e
             : kind == 1 ? (t % 7 == 0 ? e : std::floor(2.0 * e))
                         : std::round(e);
      prev = x[t];
    }
    const int NK = 2 + static_cast<int>(U() * 8), nl = 1 + static_cast<int>(U() * 30);
    const int maxit = static_cast<int>(U() * 12);
    const double p2 = U(), p1 = std::vector<double>{0.0, 0.002, 0.01, 0.05}[static_cast<int>(U() * 4)];
    const int NP = 1 + static_cast<int>(U() * 6), ND = 1 + static_cast<int>(U() * 3);
    const int icri = 1 + static_cast<int>(U() * 2);
    int mspan = static_cast<int>(U() * 8);
    while (mspan > 0 && N < tar::cut_room_needed(std::max(ND, NP), mspan)) --mspan;
    SCOPED_TRACE("trial " + std::to_string(trial));
    Rig a(x, NK, nl, maxit, p2, p1, mspan), b(x, NK, nl, maxit, p2, p1, mspan);
    for (Rig* r : {&a, &b}) {
      r->M.NP = NP;
      r->M.ND = r->c.ND = ND;
      r->M.ICRI = icri;
      for (int j = 1; j <= NK; ++j) r->ORD(j) = r->M.ORD(j) = NP;
    }
    std::int32_t sa = 1000 + trial, sb = sa;
    tar::CutUniforms ua(sa), ub(sb);
    tar::CutEdition plain = tar::WEXOR_EDITION;
    plain.memo = false;
    testing::internal::CaptureStdout();
    a.run(ua, tar::WEXOR_EDITION, "memo-random-on");
    const std::string console_a = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    b.run(ub, plain, "memo-random-off");
    const std::string console_b = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sa, sb);
    EXPECT_EQ(console_a, console_b);
    expect_same_search(a, b);
    for (int i = 1; i <= nl; ++i) EXPECT_EQ(a.cuts(i), b.cuts(i)) << "member " << i;
    if (testing::Test::HasFailure()) return;
    hits += a.w.memo.hits();
    for (int i = 1; i <= nl; ++i) failed_members += a.w.FIT(i) == 0.0 ? 1 : 0;
  }
  // The sweep really replays remembered fits, and failed ones among them.
  EXPECT_GT(hits, 1000);
  EXPECT_GT(failed_members, 0);
}

// GATHRSRCH: member 1 keeps its drawn chromosome, nothing on the console,
// with maxit = 0 no line and iter2 untouched, the record left with the fit of
// the last initial member; at the end two lines only.
TEST(Gathrsrch, DifferencesFromWexor) {
  const auto x = simulate(80, 21);
  {
    Rig r(x, 3, 2, 0, 0.7, 0.01);
    std::vector<double> s{0.1, r.at(30), 0.1, r.at(45)};
    tar::CutUniforms u(s.data(), 4, 0.0);
    r.out.iter2 = 77;
    testing::internal::CaptureStdout();
    EXPECT_EQ(r.run(u, tar::GATHRSRCH_EDITION, "gathrsrch-0"), 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(r.report, "");
    EXPECT_EQ(r.out.iter2, 77);
    EXPECT_EQ(r.cuts(1), Cuts{30});
    EXPECT_EQ(r.M.K, 2);
    EXPECT_EQ(r.M.THR(1), r.D.X(r.D.PERM(45)));  // member 2, evaluated last
  }
  {
    Rig r(x, 3, 3, 2, 0.7, 0.01);
    std::int32_t seed = 2024;
    tar::CutUniforms u(seed);
    r.run(u, tar::GATHRSRCH_EDITION, "gathrsrch-2");
    const auto lines = records(r.report);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 42), " End genetic algorithm : iter, iter2 =    ");
    EXPECT_EQ(lines.back().substr(0, 24), "     Migliore cromosoma ");
    EXPECT_EQ(r.out.CRIT, 0.0);  // not written
    // The record describes IBEST.
    int IERR = 0;
    tar::FitnessData D2 = r.D;
    tar::TarModel M2 = r.M;
    tar::RegimeStats S2;
    const double f = tar::FITPOOL(r.w.IBEST, 80, IERR, D2, M2, S2);
    EXPECT_EQ(r.M.K, M2.K);
    EXPECT_GT(f, 0.0);
  }
}

}  // namespace
