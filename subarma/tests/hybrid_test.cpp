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
