// Tests of the threshold search: against an independent computation with
// plain formulas (simple regression by Cramer's rule, criterion by hand), the
// candidate bounds, ties, dropped candidates, the subset step, and the two
// kernels giving identical bits.
#include "tar/grid_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "common/random.hpp"
#include "common/stats.hpp"
#include "tar/tests/grid_setup.hpp"

namespace {

using common::Vec;
using tar::Candidates;
using tar::Kernel;
using tar::SearchOptions;
using tar::SearchResult;
using tar::SearchWork;
using tar::TarModel;

Vec vec(const std::vector<double>& v) {
  Vec out(static_cast<int>(v.size()));
  for (int i = 1; i <= out.size(); ++i) out(i) = v[i - 1];
  return out;
}

Vec sorted(const Vec& x) {
  const int n = x.size();
  Vec w(n), s(n);
  common::IVec rank(n), perm(n);
  common::SORTRANK(x, w, s, rank, perm, n);
  return s;
}

// The record as the search phase sees it: K = 2, THR(1) and THR(3) the
// series' extremes.
TarModel search_model(const Vec& x, int NP, int ND, int NM, int ICRI, int ICFLAG) {
  TarModel m;
  m.NP = NP;
  m.ND = ND;
  m.NM = NM;
  m.ICRI = ICRI;
  m.ICFLAG = ICFLAG;
  m.K = 2;
  m.NTHR = 3;
  const Vec s = sorted(x);
  m.THR(1) = s(1);
  m.THR(3) = s(s.size());
  m.THR(2) = 12345.0;  // the true threshold: must be replaced by the estimate
  return m;
}

// A two-regime series with a clear break at 0: x(t) = 1 + 0.6 x(t-1) + e
// below, -1 - 0.5 x(t-1) + e above (x(t-1) the threshold variable).
Vec tar_series(int n, std::int32_t seed) {
  common::SEED3 s{seed, seed + 7, seed + 13};
  Vec x(n);
  x(1) = 0.0;
  for (int t = 2; t <= n; ++t) {
    const double e = 0.5 * common::normal_deviate(s);
    x(t) = x(t - 1) <= 0.0 ? 1.0 + 0.6 * x(t - 1) + e : -1.0 - 0.5 * x(t - 1) + e;
  }
  return x;
}

TEST(GridSearch, MatchesAnIndependentComputation) {
  // AR(1) with intercept, delay 1, NM = 1, grid of ISEVEN = 6, CHC = 2.
  const int n = 60;
  const Vec x = tar_series(n, 11);
  double mean = 0, sd = 0;
  for (int t = 2; t <= n; ++t) mean += x(t);
  mean /= (n - 1);
  for (int t = 2; t <= n; ++t) sd += (x(t) - mean) * (x(t) - mean);
  sd = std::sqrt(sd / (n - 1));
  const int ISEVEN = 6;
  const double CHC = 2.0;

  // By hand: every candidate's two regressions and summed criterion.
  const Vec s = sorted(x);
  double best = 1e300, best_r = 0;
  int best_v = 0;
  tartest::Fit best1, best2;
  for (int v = 1; v <= ISEVEN; ++v) {
    const double r = mean - (1.0 - (v * CHC - 1.0) / ISEVEN) * sd;
    if (!(s(1) < r && r < s(n))) continue;
    std::vector<double> y1, z1, y2, z2;
    for (int t = 2; t <= n; ++t) {
      if (x(t - 1) <= r) {
        y1.push_back(x(t));
        z1.push_back(x(t - 1));
      } else {
        y2.push_back(x(t));
        z2.push_back(x(t - 1));
      }
    }
    if (y1.size() < 2 || y2.size() < 2) continue;
    const tartest::Fit L1 = tartest::fit_line(y1, z1), L2 = tartest::fit_line(y2, z2);
    if (L1.w + L2.w < best) {
      best = L1.w + L2.w;
      best_v = v;
      best_r = r;
      best1 = L1;
      best2 = L2;
    }
  }
  ASSERT_GT(best_v, 0);

  for (Kernel k : {Kernel::reference, Kernel::fast}) {
    SCOPED_TRACE(k == Kernel::fast ? "fast" : "reference");
    TarModel m = search_model(x, 1, 1, 1, 1, 1);
    SearchOptions o;
    o.ISEVEN = ISEVEN;
    o.CHC = CHC;
    o.intercept = true;
    o.kernel = k;
    SearchWork w(n, 2, 0);
    SearchResult out;
    tar::grid_search(x, n, mean, sd, s, o, m, w, out);
    ASSERT_TRUE(out.found);
    EXPECT_EQ(out.candidate, best_v);
    EXPECT_EQ(m.THR(2), best_r);
    EXPECT_EQ(m.ORD(1), 1);
    EXPECT_EQ(m.ORD(2), 1);
    const double tol = 1e-10;
    EXPECT_NEAR(m.PHI(1, 1), best1.a, tol);
    EXPECT_NEAR(m.PHI(1, 2), best1.b, tol);
    EXPECT_NEAR(m.PHI(2, 1), best2.a, tol);
    EXPECT_NEAR(m.PHI(2, 2), best2.b, tol);
    EXPECT_NEAR(out.BEST, best, 1e-9);
    EXPECT_EQ(out.stats.N(1), best1.n);
    EXPECT_EQ(out.stats.N(2), best2.n);
    EXPECT_NEAR(out.stats.RSS(1), best1.ssr, 1e-10);
    EXPECT_NEAR(out.stats.RSS(2), best2.ssr, 1e-10);
    EXPECT_EQ(out.nco(1), 2);
    // The kept residuals are those of the winner, in time order.
    double ssr = 0;
    for (int i = 1; i <= out.stats.N(1); ++i) ssr += out.res(1)(i) * out.res(1)(i);
    EXPECT_NEAR(ssr, best1.ssr, 1e-10);
  }
}

TEST(GridSearch, BoundsTiesAndDroppedCandidates) {
  // The grid with MEAN 0, SD 1, CHC 2, ISEVEN 8 is r = -(1 - (2v - 1)/8):
  // -0.875, -0.625, -0.375, -0.125, 0.125, 0.375, 0.625, 0.875. The series
  // has no value in the gap (-0.2, 0.3), so v = 4 and v = 5 split the rows
  // alike and score exactly the same.
  std::vector<double> v;
  common::SEED3 s{5, 6, 7};
  for (int i = 0; i < 80; ++i) {
    double u = 2.0 * common::RANDCOMB3(s) - 1.0;  // -1..1
    if (u > -0.2 && u < 0.3) u += 0.6;
    v.push_back(u);
  }
  const Vec x = vec(v);
  const int n = x.size();
  const Vec srt = sorted(x);
  for (Kernel k : {Kernel::reference, Kernel::fast}) {
    SCOPED_TRACE(k == Kernel::fast ? "fast" : "reference");
    SearchOptions o;
    o.ISEVEN = 8;
    o.CHC = 2.0;
    o.intercept = true;
    o.kernel = k;
    SearchWork w(n, 2, 0);
    auto search = [&](double lo, double hi, double mean, TarModel& m, SearchResult& out) {
      m = search_model(x, 1, 1, 1, 2, 1);
      m.THR(1) = lo;
      m.THR(3) = hi;
      tar::grid_search(x, n, mean, 1.0, srt, o, m, w, out);
    };
    // Tie: only v = 4 and v = 5 lie inside (-0.2, 0.2); the first is kept.
    TarModel m;
    SearchResult tie;
    search(-0.2, 0.2, 0.0, m, tie);
    ASSERT_TRUE(tie.found);
    EXPECT_EQ(tie.candidate, 4);
    EXPECT_EQ(m.THR(2), -0.125);
    // Candidates equal to THR(1) or THR(3) are skipped: none strictly inside
    // [-0.125, 0.125], the record keeps what it held.
    SearchResult none;
    search(-0.125, 0.125, 0.0, m, none);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(m.THR(2), 12345.0);
    // A lower regime with fewer rows than coefficients is dropped, the next
    // candidate is still tried. Centre the grid so that v = 1 lies between
    // the two smallest threshold-variable values (one row below it, two
    // coefficients) and bound the interval to v = 1 and v = 2.
    double z1 = 1e300, z2 = 1e300;
    for (int t = 2; t <= n; ++t) {
      const double z = x(t - 1);
      if (z < z1) {
        z2 = z1;
        z1 = z;
      } else if (z < z2) {
        z2 = z;
      }
    }
    const double mean = (z1 + z2) / 2.0 + 0.875;  // r(1) = (z1 + z2)/2
    SearchResult only1, both;
    search(z1, mean - 0.7, mean, m, only1);  // r(1) = mean - 0.875 only
    EXPECT_FALSE(only1.found);
    search(z1, mean - 0.5, mean, m, both);  // r(1) and r(2) = mean - 0.625
    ASSERT_TRUE(both.found);
    EXPECT_EQ(both.candidate, 2);
  }
}

TEST(GridSearch, ARegimeFittedExactlyDropsItsCandidate) {
  // No intercept, NP = 1. x(1) = -4 is the only threshold-variable value
  // at or below -1 and its row has y = x(2) = 3: b = 3·(-4)/16 = -0.75 and
  // the residual 3 - 3 = 0 exactly, so SSR = 0 (no logarithm). The grid
  // MEAN = 2, SD = 3, ISEVEN = 2, CHC = 1 gives r = -1 (that regime) and
  // r = 0.5: the first is dropped, the second wins.
  std::vector<double> v = {-4.0, 3.0};
  common::SEED3 s{3, 5, 7};
  for (int i = 0; i < 38; ++i) v.push_back(1.8 * common::RANDCOMB3(s) - 0.9);
  const Vec x = vec(v);
  const int n = x.size();
  const Vec srt = sorted(x);
  for (Kernel k : {Kernel::reference, Kernel::fast}) {
    SCOPED_TRACE(k == Kernel::fast ? "fast" : "reference");
    SearchOptions o;
    o.ISEVEN = 2;
    o.CHC = 1.0;
    o.kernel = k;
    SearchWork w(n, 1, 0);
    TarModel m = search_model(x, 1, 1, 1, 1, 0);
    SearchResult out;
    tar::grid_search(x, n, 2.0, 3.0, srt, o, m, w, out);
    ASSERT_TRUE(out.found);
    EXPECT_EQ(out.candidate, 2);
    EXPECT_EQ(m.THR(2), 0.5);
    EXPECT_TRUE(std::isfinite(out.BEST));
    // Only the exact candidate: nothing is accepted.
    o.ISEVEN = 1;
    o.CHC = 1.0;  // r = MEAN - SD = -1
    m = search_model(x, 1, 1, 1, 1, 0);
    SearchResult none;
    tar::grid_search(x, n, 2.0, 3.0, srt, o, m, w, none);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(m.THR(2), 12345.0);
  }
}

// Random series and every option: the kernels agree bit for bit.
TEST(GridSearch, KernelsGiveIdenticalBits) {
  struct Case {
    int n, NP, ND, NM, ICRI;
    bool intercept, subset, sorted;
    int MHM, ISEVEN;
    double CHC;
  } cases[] = {
      {200, 2, 1, 2, 1, true, false, false, 0, 25, 2.0},
      {200, 3, 2, 3, 2, false, false, false, 0, 40, 2.0},
      {150, 1, 1, 1, 1, true, false, true, 0, 0, 0.0},
      {300, 2, 1, 4, 2, true, true, true, 4, 0, 0.0},
      {300, 3, 3, 5, 1, false, true, true, 5, 0, 0.0},
      {120, 2, 1, 3, 1, true, true, false, 3, 30, 3.0},
      {400, 4, 2, 4, 2, false, false, false, 0, 30, 2.0},   // 4 regressors: the row lists
      {600, 8, 1, 10, 1, true, false, false, 0, 20, 2.0},   // 9 regressors: several blocks
      {500, 3, 1, 6, 2, true, true, true, 6, 0, 0.0},       // both tables listed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n * 100 + c.NP * 10 + c.ND);
    const Vec x = tar_series(c.n, 101 + c.n);
    const Vec s = sorted(x);
    double mean = 0, sd = 0;
    for (int t = c.NM + 1; t <= c.n; ++t) mean += x(t);
    mean /= (c.n - c.NM);
    for (int t = c.NM + 1; t <= c.n; ++t) sd += (x(t) - mean) * (x(t) - mean);
    sd = std::sqrt(sd / (c.n - c.NM));
    const int ic = c.intercept ? 1 : 0;
    SearchOptions o;
    o.candidates = c.sorted ? Candidates::sorted : Candidates::grid;
    o.ISEVEN = c.ISEVEN;
    o.CHC = c.CHC;
    o.intercept = c.intercept;
    o.subset = c.subset;
    o.MHM = c.MHM;
    SearchWork w(c.n, c.NP + ic, c.subset ? c.MHM + ic : 0);
    TarModel m[2];
    SearchResult out[2];
    for (int k = 0; k < 2; ++k) {
      m[k] = search_model(x, c.NP, c.ND, c.NM, c.ICRI, c.intercept ? 1 : 0);
      o.kernel = k == 0 ? Kernel::reference : Kernel::fast;
      tar::grid_search(x, c.n, mean, sd, s, o, m[k], w, out[k]);
    }
    ASSERT_TRUE(out[0].found);
    ASSERT_EQ(out[1].found, out[0].found);
    EXPECT_EQ(out[1].candidate, out[0].candidate);
    EXPECT_EQ(std::memcmp(&out[1].BEST, &out[0].BEST, sizeof(double)), 0);
    EXPECT_EQ(m[1].THR(2), m[0].THR(2));
    for (int r = 1; r <= 2; ++r) {
      for (int j = 1; j <= c.NP + ic; ++j) EXPECT_EQ(m[1].PHI(r, j), m[0].PHI(r, j));
      EXPECT_EQ(out[1].stats.N(r), out[0].stats.N(r));
      EXPECT_EQ(out[1].stats.RSS(r), out[0].stats.RSS(r));
      EXPECT_EQ(out[1].stats.SST(r), out[0].stats.SST(r));
      EXPECT_EQ(out[1].kept(r), out[0].kept(r));
      for (int i = 1; i <= out[0].stats.N(r); ++i) EXPECT_EQ(out[1].res(r)(i), out[0].res(r)(i));
    }
  }
}

// Least squares by the normal equations and Gaussian elimination with
// partial pivoting (k <= 4), independent of LSQFIT.
std::vector<double> normal_solve(const std::vector<std::vector<double>>& X, const std::vector<double>& y) {
  const int k = static_cast<int>(X[0].size());
  double A[4][5] = {};
  for (std::size_t i = 0; i < X.size(); ++i)
    for (int a = 0; a < k; ++a) {
      for (int b = 0; b < k; ++b) A[a][b] += X[i][a] * X[i][b];
      A[a][k] += X[i][a] * y[i];
    }
  for (int c = 0; c < k; ++c) {
    int piv = c;
    for (int r = c + 1; r < k; ++r)
      if (std::fabs(A[r][c]) > std::fabs(A[piv][c])) piv = r;
    for (int j = 0; j <= k; ++j) std::swap(A[c][j], A[piv][j]);
    for (int r = 0; r < k; ++r) {
      if (r == c) continue;
      const double f = A[r][c] / A[c][c];
      for (int j = c; j <= k; ++j) A[r][j] -= f * A[c][j];
    }
  }
  std::vector<double> b(k);
  for (int c = 0; c < k; ++c) b[c] = A[c][k] / A[c][c];
  return b;
}

TEST(GridSearch, SubsetSearchMatchesAnIndependentComputation) {
  // marquent's search worked out in the test: sorted candidates S(n/4..3n/4)
  // strictly inside the range; per regime the AR(2) regression with
  // intercept, the two-sided regression of x(t) on 1, x(t+1)+x(t-1),
  // x(t+2)+x(t-2) over the regime's rows t = NM+1..n-MHM, lags w with
  // |pair coefficient| < 1.96/sqrt(n2) zeroed (not refitted), the criterion
  // n ln(SSR/n) + 2 m with m the coefficients left; the first smallest sum.
  const int n = 160, NP = 2, MHM = 2, NM = 2;
  const Vec x = tar_series(n, 29);
  const Vec srt = sorted(x);
  struct Regime {
    std::vector<double> b;
    int n = 0, m = 0;
    double ssr = 0;
  };
  double best = 1e300;
  int best_m = 0;
  Regime win[2];
  for (int cand = n / 4; cand <= 3 * n / 4; ++cand) {
    const double r = srt(cand);
    if (!(srt(1) < r && r < srt(n))) continue;
    double score = 0;
    Regime reg[2];
    for (int c = 0; c < 2; ++c) {
      auto in = [&](int t) { return c == 0 ? x(t - 1) <= r : x(t - 1) > r; };
      std::vector<std::vector<double>> X, X2;
      std::vector<double> y, y2;
      for (int t = NM + 1; t <= n; ++t) {
        if (!in(t)) continue;
        X.push_back({1.0, x(t - 1), x(t - 2)});
        y.push_back(x(t));
        if (t <= n - MHM) {
          X2.push_back({1.0, x(t + 1) + x(t - 1), x(t + 2) + x(t - 2)});
          y2.push_back(x(t));
        }
      }
      Regime& g = reg[c];
      g.b = normal_solve(X, y);
      const std::vector<double> a = normal_solve(X2, y2);
      const double cut = 1.96 / std::sqrt(static_cast<double>(y2.size()));
      g.m = NP + 1;
      for (int w = 1; w <= NP; ++w)
        if (std::fabs(a[w]) < cut) {
          g.b[w] = 0.0;
          --g.m;
        }
      g.n = static_cast<int>(y.size());
      for (std::size_t i = 0; i < y.size(); ++i) {
        const double e = y[i] - (g.b[0] + g.b[1] * X[i][1] + g.b[2] * X[i][2]);
        g.ssr += e * e;
      }
      score += g.n * std::log(g.ssr / g.n) + 2.0 * g.m;
    }
    if (score < best) {
      best = score;
      best_m = cand;
      win[0] = reg[0];
      win[1] = reg[1];
    }
  }
  ASSERT_GT(best_m, 0);
  // The case shows the step at work: some lag is dropped in the winner.
  ASSERT_LT(win[0].m + win[1].m, 2 * (NP + 1));

  for (Kernel k : {Kernel::reference, Kernel::fast}) {
    SCOPED_TRACE(k == Kernel::fast ? "fast" : "reference");
    TarModel m = search_model(x, NP, 1, NM, 1, 1);
    SearchOptions o;
    o.candidates = Candidates::sorted;
    o.intercept = true;
    o.subset = true;
    o.MHM = MHM;
    o.kernel = k;
    SearchWork w(n, NP + 1, MHM + 1);
    SearchResult out;
    tar::grid_search(x, n, 0.0, 1.0, srt, o, m, w, out);
    ASSERT_TRUE(out.found);
    EXPECT_EQ(out.candidate, best_m);
    EXPECT_EQ(m.THR(2), srt(best_m));
    EXPECT_NEAR(out.BEST, best, 1e-9);
    for (int c = 1; c <= 2; ++c) {
      const Regime& g = win[c - 1];
      EXPECT_EQ(out.stats.N(c), g.n);
      EXPECT_EQ(out.kept(c), g.m);
      EXPECT_EQ(out.nco(c), NP + 1);
      EXPECT_NEAR(out.stats.RSS(c), g.ssr, 1e-10);
      for (int j = 1; j <= NP + 1; ++j) {
        if (g.b[j - 1] == 0.0)
          EXPECT_EQ(m.PHI(c, j), 0.0) << c << " " << j;
        else
          EXPECT_NEAR(m.PHI(c, j), g.b[j - 1], 1e-10) << c << " " << j;
      }
    }
  }
}

TEST(GridSearch, SubsetStepZeroesInsignificantLags) {
  // Regime 1 is white noise around 2 (every lag insignificant for a long
  // enough series), regime 2 a strong AR(1): its lag 1 stays.
  const int n = 2000;
  common::SEED3 s{17, 19, 23};
  Vec x(n);
  x(1) = 0.0;
  for (int t = 2; t <= n; ++t) {
    const double e = common::normal_deviate(s);
    x(t) = x(t - 1) <= 0.0 ? 0.3 + e : -0.9 * x(t - 1) + e;
  }
  const Vec srt = sorted(x);
  for (Kernel k : {Kernel::reference, Kernel::fast}) {
    TarModel m = search_model(x, 3, 1, 4, 1, 1);
    SearchOptions o;
    o.candidates = Candidates::sorted;
    o.intercept = true;
    o.subset = true;
    o.MHM = 4;
    o.kernel = k;
    SearchWork w(n, 4, 5);
    SearchResult out;
    tar::grid_search(x, n, 0.0, 1.0, srt, o, m, w, out);
    ASSERT_TRUE(out.found);
    // The estimate is one of the sorted values S(n/4..3n/4).
    bool member = false;
    for (int i = n / 4; i <= 3 * n / 4; ++i) member = member || srt(i) == m.THR(2);
    EXPECT_TRUE(member);
    // Dropped lags are exact zeros, the intercept stays, m_c counts the rest.
    for (int c = 1; c <= 2; ++c) {
      int nonzero = 0;
      for (int j = 2; j <= 4; ++j) nonzero += m.PHI(c, j) != 0.0;
      EXPECT_EQ(out.kept(c), 1 + nonzero);
      EXPECT_EQ(out.nco(c), 4);
      EXPECT_NE(m.PHI(c, 1), 0.0);
    }
    EXPECT_NE(m.PHI(2, 2), 0.0);
    EXPECT_LT(out.kept(1), 4);
  }
}

}  // namespace
