// HYBRID: the annealing's bookkeeping with a scripted objective (downhill
// moves, a stage without acceptance, no downhill move at all, d = 0), the
// order of the random draws replayed by hand, a SUBDRAW failure, and a full
// search with AICCSS on a simulated series.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/random.hpp"
#include "subarma/armares.hpp"
#include "subarma/armasim.hpp"
#include "subarma/hybrid.hpp"

namespace {

using common::Vec;

// The objective's values in call order (the last one repeats).
std::vector<double> script;
std::size_t calls = 0;
double scripted(int, int N, int, const Vec& X, Vec& AR, int MP, Vec& MA, int MQ, Vec& E, const Vec& Y, double& RSS) {
  subarma::AICCSS(0, N, 0, X, AR, MP, MA, MQ, E, Y, RSS);  // fills AR, MA like the real one
  const double v = script[std::min(calls, script.size() - 1)];
  ++calls;
  return v;
}

struct Rig {
  int N = 200;
  Vec lower{4, -0.8}, upper{4, 0.8};
  subarma::HybridControls hc;
  subarma::HybridWork hw;
  subarma::SAMODEL m;
  subarma::SASERIES s;
  subarma::ArmaRecords rec{&m, &s};
  Vec X;
  common::SEED3 seed{11, 22, 33};
  subarma::HybridOut out;
  Rig(int n, int nt, double psbst = 0.5) : X(N, 0.0) {
    hc.draw = {4, 2, 2, psbst, &lower, &upper};
    hc.n = n;
    hc.t0 = 1.0;
    hc.rho = 0.5;
    hc.nt = nt;
    hc.fit = {2, 2, 5, 20, 1.5E-5, 1.5E-5};
    hw.size(hc, N);
    s.NWSER = N;
    // ARMA(1,1) series, phi = 0.5, theta = 0.3.
    Vec Y(N + 100), E(N + 100), P(1, 0.5), Q(1, 0.3);
    common::SEED3 sim{1, 2, 3};
    subarma::ARMASIM(X, N, 100, N + 100, Y, E, P, 1, Q, 1, 1.0, sim);
  }
  void run(subarma::Objective f) { subarma::HYBRID(hc, X, N, f, m, s, {subarma::RESIDFN, &rec}, hw, seed, out); }
};

TEST(Hybrid, OneDownhillCandidateIsRefinedTwice) {
  // nt = 1, n = 1, the new candidate downhill: NACC = 2, columns 1 and 2
  // hold the same point, two refinements.
  script = {10.0, 5.0};
  calls = 0;
  Rig g(1, 1);
  g.run(scripted);
  EXPECT_EQ(g.out.status, 0);
  EXPECT_EQ(g.out.NACC, 2);
  EXPECT_EQ(g.out.KBEST, 1);
  EXPECT_EQ(g.out.refinements, 2);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(g.hw.SACC(i, 1), g.hw.SACC(i, 2));
  EXPECT_TRUE(g.out.fitted);
  EXPECT_EQ(g.out.AIC, g.hw.XBEST(5));
}

TEST(Hybrid, StageWithoutAcceptanceAndNoDownhillMove) {
  {  // Downhill in stage 1, every move of stage 2 rejected (d huge): status 2,
     // NACC = 1, only column 1 refined.
    script = {10.0, 5.0, 1.0E6};
    calls = 0;
    Rig g(1, 2);
    g.run(scripted);
    EXPECT_EQ(g.out.status, 2);
    EXPECT_EQ(g.out.NACC, 1);
    EXPECT_EQ(g.out.refinements, 1);
  }
  {  // Nothing downhill in the whole call: column 1 was never written (zeros
     // in a fresh store), so the start point is refined in its place.
    script = {1.0, 1.0E6};
    calls = 0;
    Rig g(3, 2);
    g.run(scripted);
    EXPECT_EQ(g.out.KBEST, 0);
    EXPECT_EQ(g.out.status, 2);
    EXPECT_TRUE(g.out.fitted);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(g.hw.SACC(i, 1), g.hw.START(i));
    // The refined model has the start point's lags.
    int nar = 0;
    for (int i = 1; i <= 2; ++i) nar += std::fabs(g.hw.START(i)) > 1.0E-10;
    EXPECT_EQ(g.m.NCOEF(1), nar);
  }
}

TEST(Hybrid, OrderOfDraws) {
  // A constant objective: d = 0 every step, so p = 1 and every candidate is
  // accepted (NACC = n + 1); per step the draws are SUBDRAW's and then one
  // uniform. Replayed on a copy of the stream.
  script = {3.0};
  calls = 0;
  Rig g(5, 2);
  const common::SEED3 start = g.seed;
  g.run(scripted);
  EXPECT_EQ(g.out.NACC, 6);
  EXPECT_EQ(g.out.status, 0);
  common::SEED3 r = start;
  Vec X(40), AR(2), MA(2);
  subarma::RootWork rw;
  ASSERT_EQ(subarma::SUBDRAW(g.hc.draw, X, AR, MA, rw, r), 0);
  for (int step = 1; step <= 10; ++step) {
    ASSERT_EQ(subarma::SUBDRAW(g.hc.draw, X, AR, MA, rw, r), 0);
    common::RANDCOMB3(r);
  }
  EXPECT_EQ(r.IX, g.seed.IX);
  EXPECT_EQ(r.IY, g.seed.IY);
  EXPECT_EQ(r.IZ, g.seed.IZ);
  // The last candidate is the current point of the last stage.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(g.hw.SACC(i, 6), X(i));
}

TEST(Hybrid, AnnealingReplayedStepByStep) {
  // An independent model of the annealing, run on a copy of the
  // stream, with the real objective: downhill moves (no uniform drawn),
  // uphill moves accepted or rejected by one uniform against exp(-d/T), a
  // rejected candidate replaced by the current point, T times rho per stage.
  // HYBRID must end with the same KBEST, NACC, status, store columns and
  // stream state (its refinements draw nothing).
  Rig g(30, 4);
  g.hc.t0 = 40.0;
  g.hc.rho = 0.5;
  const int np = 4;
  common::SEED3 r = g.seed;
  g.run(subarma::AICCSS);

  Vec X(40), AR(2), MA(2), E(g.N);
  subarma::RootWork rw;
  double rss = 0.0;
  std::vector<std::vector<double>> S(subarma::SACCCOLS + 1, std::vector<double>(np, 0.0));
  auto put = [&](int col) {
    for (int i = 0; i < np; ++i) S[col][i] = X(i + 1);
  };
  ASSERT_EQ(subarma::SUBDRAW(g.hc.draw, X, AR, MA, rw, r), 0);
  double fcur = subarma::AICCSS(0, g.N, np, X, AR, 2, MA, 2, E, g.X, rss);
  double fbest = 1.0E10, T = 40.0;
  int ncand = 0, KBEST = 0, NACC = 1, status = 0, downhill = 0, accepted = 0, rejected = 0;
  for (int stage = 1; stage <= 4; ++stage) {
    NACC = 1;
    for (int step = 1; step <= 30; ++step) {
      ++ncand;
      put(NACC + 1);
      ASSERT_EQ(subarma::SUBDRAW(g.hc.draw, X, AR, MA, rw, r), 0);
      const double f = subarma::AICCSS(0, g.N, np, X, AR, 2, MA, 2, E, g.X, rss);
      const double d = f - fcur;
      if (d < 0) {
        ++downhill;
        put(++NACC);
        fcur = f;
        if (f < fbest) {
          fbest = f;
          KBEST = ncand;
          put(1);
        }
      } else if (std::exp(-d / T) > common::RANDCOMB3(r)) {
        ++accepted;
        put(++NACC);
        fcur = f;
      } else {
        ++rejected;
        for (int i = 0; i < np; ++i) X(i + 1) = S[NACC + 1][i];
      }
    }
    if (NACC == 1) status = stage;
    T = 0.5 * T;
  }
  EXPECT_GT(downhill, 0);
  EXPECT_GT(accepted, 0);
  EXPECT_GT(rejected, 0);
  EXPECT_EQ(g.out.KBEST, KBEST);
  EXPECT_EQ(g.out.NACC, NACC);
  EXPECT_EQ(g.out.status, status);
  for (int v = 1; v <= NACC; ++v)
    for (int i = 0; i < np; ++i) EXPECT_EQ(g.hw.SACC(i + 1, v), S[v][i]) << v << " " << i;
  EXPECT_EQ(g.seed.IX, r.IX);
  EXPECT_EQ(g.seed.IY, r.IY);
  EXPECT_EQ(g.seed.IZ, r.IZ);
}

TEST(Hybrid, SubdrawFailureEndsWithoutAFit) {
  script = {1.0};
  calls = 0;
  Rig g(5, 2, 0.0);
  g.run(scripted);
  EXPECT_EQ(g.out.status, subarma::SUBDRAW_NO_AR);
  EXPECT_FALSE(g.out.fitted);
  EXPECT_EQ(g.out.refinements, 0);
  EXPECT_EQ(calls, 0u);
}

TEST(Hybrid, RefinementsThatAllFailLeaveNoFit) {
  // Autocorrelations to lag N cannot be computed: every GLM1 ends with -99.
  script = {10.0, 5.0};
  calls = 0;
  Rig g(1, 1);
  g.hc.fit.NAC = g.N;
  g.hw.size(g.hc, g.N);
  g.run(scripted);
  EXPECT_EQ(g.out.status, 0);
  EXPECT_EQ(g.out.refinements, 2);
  EXPECT_FALSE(g.out.fitted);
}

TEST(Hybrid, SearchWithAiccssKeepsTheBestRefinement) {
  Rig g(40, 5);
  g.hc.t0 = 5.0;
  g.hc.rho = 0.8;
  g.run(subarma::AICCSS);
  ASSERT_TRUE(g.out.fitted);
  EXPECT_GE(g.out.refinements, 1);
  // The record is the kept refinement's: its AIC recomputed from the RSS
  // and the number of entries.
  const int k = g.m.NCOEF(1) + g.m.NCOEF(2);
  EXPECT_DOUBLE_EQ(g.out.AIC, g.N * std::log(g.out.RSS / g.N) + 2 * k);
  EXPECT_GE(g.m.NCOEF(1), 1);
  EXPECT_GE(g.m.NCOEF(2), 1);
  // Two identical calls on identical streams give identical results.
  Rig h(40, 5);
  h.hc.t0 = 5.0;
  h.hc.rho = 0.8;
  h.run(subarma::AICCSS);
  EXPECT_EQ(h.out.RSS, g.out.RSS);
  EXPECT_EQ(h.out.KBEST, g.out.KBEST);
}

}  // namespace
