// The two-stage search: the fast kernel gives SSETFIT's bits; the stage-2
// scan's order decides ties; the counts of fits; stage 2 never ends above
// stage 1; candidates on the range bounds are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/numeric.hpp"
#include "common/random.hpp"
#include "common/stats.hpp"
#include "subsetar/search.hpp"

namespace {

using common::HUGE;
using common::Vec;
using subsetar::SearchControl;
using subsetar::SearchCounts;
using subsetar::SearchWork;
using subsetar::Selected;
using subsetar::SsetFit;
using subsetar::SsetWork;

// A two-regime AR(2) series of n values, threshold 0 at delay 2.
Vec series(int n, int seed) {
  common::SEED2 s;
  common::SEEDSET(s, 1000 + seed, 2000 + 7 * seed);
  Vec x(n, 0.0);
  for (int t = 1; t <= n; ++t) {
    const double e = common::normal_deviate(s);
    const double x1 = t > 1 ? x(t - 1) : 0.0, x2 = t > 2 ? x(t - 2) : 0.0;
    x(t) = (x2 <= 0.0 ? 0.5 * x1 - 0.3 * x2 : -0.4 * x1 + 0.2 * x2) + e;
  }
  return x;
}

struct Rig {
  SearchControl c;
  Vec x;
  double ybar = 0.0, sd = 0.0, lo = 0.0, hi = 0.0;
  SsetWork sw;
  SsetFit trial;
  Selected sel;
  SearchWork w;
  SearchCounts counts;
  Rig(int NOB, int NM, int NDYP, int NHP, int ISEVEN, double CHC, int seed) {
    c.NOB = NOB;
    c.NM = NM;
    c.NDYP = NDYP;
    c.NHP = NHP;
    c.ISEVEN = ISEVEN;
    c.CHC = CHC;
    x = series(NOB, seed);
    Vec rho(1, 0.0), gam(1, 0.0);
    int iexit = 0;
    common::ZCOR(x.at(1), NOB, 0, rho, gam, ybar, sd, iexit);
    lo = hi = x(1);
    for (int t = 2; t <= NOB; ++t) {
      lo = std::min(lo, x(t));
      hi = std::max(hi, x(t));
    }
    sw.size(NOB);
    trial.size(NOB);
    sel.size(NOB);
    w.size(NOB, NHP);
  }
  void run(bool fast) {
    w.fast = fast;
    subsetar::two_stage_search(c, x, ybar, sd, lo, hi, sw, trial, sel, w, counts);
  }
};

// Random models on random series: the fast kernel's criterion is SSETFIT's,
// bit for bit, failures (HUGE) included.
TEST(Search, FastKernelGivesSsetfitBits) {
  common::SEED3 u{11, 22, 33};
  int failures = 0, cases = 0;
  for (int seed = 1; seed <= 6; ++seed) {
    const int NOB = 40 + 37 * seed, NHP = 1 + seed % 5;
    Rig g(NOB, 5, 3, NHP, 1, 1.0, seed);
    for (int k = 0; k < 300; ++k) {
      const int d = 1 + static_cast<int>(common::RANDCOMB3(u) * 3);
      // thresholds across the whole range, near the ends too (few rows)
      const double r = g.lo + (g.hi - g.lo) * common::RANDCOMB3(u);
      SsetFit f;
      f.size(NOB);
      auto& m = g.w.m;
      m.ND = d;
      m.K = 2;
      m.R(1) = g.lo - common::TINY;
      m.R(2) = r;
      m.R(3) = g.hi;
      for (int j = 1; j <= 2; ++j) {
        int p = 0;
        for (int l = 1; l <= NHP; ++l)
          if (common::RANDCOMB3(u) < 0.5) m.LAGS(j, ++p) = l;
        m.nxxp(j) = p;
      }
      const double ref = subsetar::SSETFIT(g.x, NOB, g.c.NM, m, NHP, g.sw, f, 0, 6);
      subsetar::prepare_rows(g.c, g.x, d, r, g.w);
      const double fast = subsetar::fast_naic(g.c, g.w);
      ASSERT_EQ(fast, ref) << "seed " << seed << " case " << k;
      ++cases;
      if (ref == HUGE) ++failures;
    }
  }
  EXPECT_GT(failures, 20);  // the failure rules were exercised
  EXPECT_LT(failures, cases / 2);
}

// The whole search with both kernels: same winner, same counts, same bits
// of everything kept.
TEST(Search, BothKernelsSelectTheSameModel) {
  for (int seed = 1; seed <= 4; ++seed) {
    Rig a(150 + 50 * seed, 5, 3, 2 + seed % 4, 7, 1.1, seed);
    Rig b(150 + 50 * seed, 5, 3, 2 + seed % 4, 7, 1.1, seed);
    a.run(false);
    b.run(true);
    ASSERT_TRUE(a.sel.valid);
    ASSERT_TRUE(b.sel.valid);
    EXPECT_EQ(a.counts.fits1, b.counts.fits1);
    EXPECT_EQ(a.counts.fits2, b.counts.fits2);
    EXPECT_EQ(a.counts.best1, b.counts.best1);
    EXPECT_EQ(a.counts.best2, b.counts.best2);
    EXPECT_EQ(a.sel.f.NAIC, b.sel.f.NAIC);
    EXPECT_EQ(a.sel.m.ND, b.sel.m.ND);
    EXPECT_EQ(a.sel.m.R(2), b.sel.m.R(2));
    for (int j = 1; j <= 2; ++j) {
      ASSERT_EQ(a.sel.m.nxxp(j), b.sel.m.nxxp(j));
      for (int i = 1; i <= a.sel.m.nxxp(j); ++i) EXPECT_EQ(a.sel.m.LAGS(j, i), b.sel.m.LAGS(j, i));
      for (int i = 1; i <= subsetar::MAXCOEF; ++i) {
        EXPECT_EQ(a.sel.f.SCOEF(j, i), b.sel.f.SCOEF(j, i));
        EXPECT_EQ(a.sel.f.SCSE(j, i), b.sel.f.SCSE(j, i));
      }
      EXPECT_EQ(a.sel.f.S2(j), b.sel.f.S2(j));
    }
    for (int t = 1; t <= a.c.NOB; ++t) ASSERT_EQ(a.sel.f.RES(t), b.sel.f.RES(t));
    EXPECT_EQ(a.sel.RESVAR, b.sel.RESVAR);
  }
}

// Number of fits: NDYP*ISEVEN*NHP^2 less NHP^2 per skipped candidate, plus
// (2^n1 - 1)(2^n2 - 1); stage 2 never ends above stage 1, and its winner is
// the selected model.
TEST(Search, CountsAndStageTwoNeverWorse) {
  struct Case {
    int NOB, NDYP, NHP, ISEVEN;
    double CHC;
  };
  const Case cases[] = {{200, 2, 3, 5, 1.0}, {300, 3, 5, 4, 2.5}, {120, 1, 2, 9, 3.0}, {250, 3, 1, 3, 1.0}};
  int seed = 0;
  for (const Case& k : cases) {
    for (bool fast : {false, true}) {
      Rig g(k.NOB, 5, k.NDYP, k.NHP, k.ISEVEN, k.CHC, ++seed);
      g.run(fast);
      ASSERT_TRUE(g.sel.valid);
      const int grid = k.NDYP * k.ISEVEN;
      EXPECT_EQ(g.counts.fits1, (grid - g.counts.skipped) * k.NHP * k.NHP);
      EXPECT_EQ(g.counts.fits2, ((1 << g.counts.n1) - 1) * ((1 << g.counts.n2) - 1));
      EXPECT_LE(g.counts.best2, g.counts.best1);
      EXPECT_EQ(g.sel.f.NAIC, g.counts.best2);
      EXPECT_EQ(g.sel.m.ND, g.counts.d);
      EXPECT_EQ(g.sel.m.R(2), g.counts.r);
    }
  }
}

// NHP = 1: stage 1 has orders (1, 1) only, and stage 2 one fit: the stage-1
// winner itself.
TEST(Search, OrdersOneMakeOneStageTwoFit) {
  Rig g(200, 5, 2, 1, 4, 1.0, 9);
  g.run(true);
  ASSERT_TRUE(g.sel.valid);
  EXPECT_EQ(g.counts.fits2, 1);
  EXPECT_EQ(g.counts.best2, g.counts.best1);
  EXPECT_EQ(g.sel.m.nxxp(1), 1);
  EXPECT_EQ(g.sel.m.nxxp(2), 1);
}

// With ISEVEN = 1 and CHC = 2 the candidate is ybar itself: at the maximum,
// and at the minimum (which minimum - TINY equals in double precision), it is
// skipped, leaving no selected model.
TEST(Search, CandidatesOnTheRangeBoundsAreSkipped) {
  for (bool at_max : {true, false}) {
    Rig g(100, 5, 3, 2, 1, 2.0, 3);
    g.ybar = at_max ? g.hi : g.lo;
    g.sel.valid = true;  // left from an earlier replication
    g.run(true);
    EXPECT_EQ(g.counts.skipped, 3);
    EXPECT_EQ(g.counts.fits1, 0);
    EXPECT_EQ(g.counts.fits2, 0);
    EXPECT_FALSE(g.sel.valid);
  }
}

// A candidate just above the minimum leaves regime 1 at most two rows (the
// threshold values up to the second smallest), too few for an intercept and
// a lag: every stage-1 fit fails, stage 2 does not run, and nothing is
// selected (not even a model left from an earlier search).
TEST(Search, EveryStageOneFitFailingLeavesNoModel) {
  for (bool fast : {true, false}) {
    Rig g(100, 5, 3, 2, 1, 2.0, 4);
    std::vector<double> v;
    for (int t = 1; t <= g.c.NOB; ++t) v.push_back(g.x(t));
    std::sort(v.begin(), v.end());
    g.ybar = v[1];  // the candidate r = ybar (ISEVEN = 1, CHC = 2)
    g.sel.valid = true;
    g.run(fast);
    EXPECT_EQ(g.counts.skipped, 0);
    EXPECT_EQ(g.counts.fits1, 3 * 2 * 2);
    EXPECT_EQ(g.counts.best1, HUGE);
    EXPECT_EQ(g.counts.fits2, 0);
    EXPECT_FALSE(g.sel.valid);
  }
}

// The stage-2 order: regime 1's subsets outer, regime 2's inner, each in
// COMB order (full set last); on equal criteria the first pair wins, so the
// pair of full sets (last) loses every tie.
TEST(Search, StageTwoOrderDecidesTies) {
  SearchWork w;
  int nfits = 0;
  std::vector<std::pair<int, int>> visited;
  std::vector<std::vector<int>> lags2;
  int kept = 0;
  const double best = subsetar::stage2_scan(
      2, 3, w, nfits,
      [&](int c1, int c2) {
        visited.emplace_back(c1, c2);
        std::vector<int> l;
        for (int i = 1; i <= w.m.nxxp(2); ++i) l.push_back(w.m.LAGS(2, i));
        if (c1 == 1) lags2.push_back(l);
        // {1} x {2} and the full pair tie at the minimum; everything else is larger
        return ((c1 == 1 && c2 == 2) || (c1 == 3 && c2 == 7)) ? 1.0 : 2.0;
      },
      [&] { kept = static_cast<int>(visited.size()); });
  EXPECT_EQ(best, 1.0);
  EXPECT_EQ(nfits, 21);
  ASSERT_EQ(visited.size(), 21u);
  for (int c1 = 1, k = 0; c1 <= 3; ++c1)
    for (int c2 = 1; c2 <= 7; ++c2, ++k) EXPECT_EQ(visited[k], std::make_pair(c1, c2));
  const std::vector<std::vector<int>> comb3 = {{1}, {2}, {3}, {1, 2}, {1, 3}, {2, 3}, {1, 2, 3}};
  EXPECT_EQ(lags2, comb3);
  // kept at the first pair (1,1) (value 2 < HUGE), then at (1,2); the full
  // pair's equal value does not replace it
  EXPECT_EQ(kept, 2);

  // All equal: the very first pair wins.
  int kept_all = 0;
  nfits = 0;
  subsetar::stage2_scan(3, 3, w, nfits, [&](int, int) { return 5.0; }, [&] { ++kept_all; });
  EXPECT_EQ(kept_all, 1);
  EXPECT_EQ(nfits, 49);
}

}  // namespace
namespace {
TEST(Search, RepeatedSearchesAgree) {
  Rig g(300, 5, 3, 5, 10, 1.0, 5);
  g.run(true);
  const double a = g.sel.f.NAIC;
  g.run(true);
  EXPECT_EQ(g.sel.f.NAIC, a);
  g.run(false);
  EXPECT_EQ(g.sel.f.NAIC, a);
  g.run(false);
  EXPECT_EQ(g.sel.f.NAIC, a);
}
}  // namespace
