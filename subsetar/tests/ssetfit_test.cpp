// SSETFIT against an independent least-squares fit written here (normal
// equations solved by Gaussian elimination with partial pivoting, sums
// formed directly from the definition), and its failure rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/numeric.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "subsetar/ssetfit.hpp"
#include "study_rig.hpp"

namespace {

using common::Vec;
using subsetar::SsetFit;
using subsetar::SsetModel;
using subsetar::SsetWork;

// Least squares of y on the columns of x (rows of equal length) by the
// normal equations and Gaussian elimination; returns the coefficients.
std::vector<double> ols(const std::vector<std::vector<double>>& x, const std::vector<double>& y) {
  const std::size_t k = x.front().size();
  std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));
  for (std::size_t r = 0; r < x.size(); ++r)
    for (std::size_t i = 0; i < k; ++i) {
      for (std::size_t j = 0; j < k; ++j) a[i][j] += x[r][i] * x[r][j];
      a[i][k] += x[r][i] * y[r];
    }
  for (std::size_t c = 0; c < k; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < k; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    std::swap(a[c], a[piv]);
    for (std::size_t r = 0; r < k; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (std::size_t j = c; j <= k; ++j) a[r][j] -= f * a[c][j];
    }
  }
  std::vector<double> b(k);
  for (std::size_t i = 0; i < k; ++i) b[i] = a[i][k] / a[i][i];
  return b;
}

// A series of n values from a two-regime AR(1) (innovations from the
// suite's generator, deterministic).
Vec series(int n) {
  common::SEED2 s;
  common::SEEDSET(s, 12345, 67890);
  Vec x(n, 0.0);
  double prev = 0.0;
  for (int t = 1; t <= n; ++t) {
    const double e = common::normal_deviate(s);
    prev = (prev <= 0.0 ? 0.6 : -0.4) * prev + e;
    x(t) = prev;
  }
  return x;
}

SsetModel two_regime(int nd, double r2, double lo, double hi, std::vector<int> lags1, std::vector<int> lags2) {
  SsetModel m;
  m.ND = nd;
  m.K = 2;
  m.R(1) = lo;
  m.R(2) = r2;
  m.R(3) = hi;
  m.nxxp(1) = static_cast<int>(lags1.size());
  m.nxxp(2) = static_cast<int>(lags2.size());
  for (std::size_t i = 0; i < lags1.size(); ++i) m.LAGS(1, static_cast<int>(i) + 1) = lags1[i];
  for (std::size_t i = 0; i < lags2.size(); ++i) m.LAGS(2, static_cast<int>(i) + 1) = lags2[i];
  return m;
}

double min_of(const Vec& x) {
  double v = x(1);
  for (int t = 2; t <= x.hi(); ++t) v = std::min(v, x(t));
  return v;
}
double max_of(const Vec& x) {
  double v = x(1);
  for (int t = 2; t <= x.hi(); ++t) v = std::max(v, x(t));
  return v;
}

struct Rig {
  SsetWork w;
  SsetFit f;
  explicit Rig(int n) {
    w.size(n);
    f.size(n);
  }
};

TEST(Ssetfit, TwoRegimeSubsetLagsMatchAnIndependentFit) {
  const int NOB = 200, NM = 4, NHP = 4;
  const Vec x = series(NOB);
  const double lo = min_of(x) - common::TINY, hi = max_of(x);
  const SsetModel m = two_regime(2, 0.1, lo, hi, {1, 3}, {2});
  Rig g(NOB);
  const double naic = subsetar::SSETFIT(x, NOB, NM, m, NHP, g.w, g.f, 0, 6);
  ASSERT_EQ(g.f.IERR, 0);

  std::vector<double> xv(NOB + 1, 0.0);
  for (int t = 1; t <= NOB; ++t) xv[t] = x(t);
  const rig::Fit ref = rig::fit(xv, NOB, NM, NHP, rig::Model{m.ND, 2, {}, {{1, 3}, {2}}}, {lo, m.R(2), hi});
  ASSERT_TRUE(ref.ok);
  double C = 0.0;
  int nt = 0;
  for (int j = 1; j <= 2; ++j) {
    std::vector<std::vector<double>> X;
    std::vector<double> Y;
    std::vector<int> T;
    for (int t = NM + 1; t <= NOB; ++t) {
      const double z = x(t - m.ND);
      const bool in = j == 1 ? z <= m.R(2) : (z > m.R(2) && z <= m.R(3));
      if (!in) continue;
      std::vector<double> row{1.0};
      for (int i = 1; i <= m.nxxp(j); ++i) row.push_back(x(t - m.LAGS(j, i)));
      X.push_back(row);
      Y.push_back(x(t));
      T.push_back(t);
    }
    const std::vector<double> b = ols(X, Y);
    double S = 0.0;
    for (std::size_t r = 0; r < X.size(); ++r) {
      double fit = 0.0;
      for (std::size_t c = 0; c < b.size(); ++c) fit += X[r][c] * b[c];
      const double e = Y[r] - fit;
      S += e * e;
      EXPECT_NEAR(g.f.RES(T[r]), e, 1e-12);
    }
    EXPECT_EQ(g.f.NJ(j), static_cast<int>(X.size()));
    // Standard errors: sqrt of the diagonal of (X'X)^-1 times sqrt(S / NJ),
    // from the Gauss-Jordan inverse of the independent fit of study_rig.hpp.
    for (std::size_t c = 0; c < b.size(); ++c) {
      EXPECT_NEAR(g.f.SCOEF(j, static_cast<int>(c) + 1), b[c], 1e-12) << "regime " << j << " coef " << c + 1;
      const double se = ref.se[j - 1][c];
      EXPECT_NEAR(g.f.SCSE(j, static_cast<int>(c) + 1), se, 1e-12 * se) << "regime " << j << " se " << c + 1;
    }
    // Places beyond the regime's coefficients stay 0.
    for (int c = static_cast<int>(b.size()) + 1; c <= subsetar::MAXCOEF; ++c) {
      EXPECT_EQ(g.f.SCOEF(j, c), 0.0);
      EXPECT_EQ(g.f.SCSE(j, c), 0.0);
    }
    EXPECT_NEAR(g.f.S2(j), S, 1e-10 * S);
    C += X.size() * std::log(S / X.size()) + 2.0 * (m.nxxp(j) + 1);
    nt += static_cast<int>(X.size());
  }
  // The observation whose threshold value is the minimum is in regime 1:
  // every row t = NM+1..NOB is in one regime.
  EXPECT_EQ(nt, NOB - NM);
  EXPECT_NEAR(naic, C / (NOB - NM), 1e-12);
  EXPECT_EQ(naic, g.f.NAIC);
  for (int t = 1; t <= NM; ++t) EXPECT_EQ(g.f.RES(t), 0.0);
}

TEST(Ssetfit, FailuresReturnHuge) {
  const int NOB = 60, NM = 3, NHP = 3;
  const Vec x = series(NOB);
  const double lo = min_of(x) - common::TINY, hi = max_of(x);
  Rig g(NOB);
  // Sorted threshold values so that a threshold leaves an exact row count.
  std::vector<double> z;
  for (int t = NM + 1; t <= NOB; ++t) z.push_back(x(t - 1));
  std::sort(z.begin(), z.end());
  struct Case {
    const char* what;
    double r2;
    std::vector<int> lags1;
    int ierr;
  };
  const Case cases[] = {
      {"empty upper regime", hi, {1}, -1},
      {"regime 1 with fewer rows than coefficients", z[1], {1, 2}, -1},  // 2 rows, 3 coefficients
      {"regime 1 with rows = coefficients", z[2], {1, 2}, -1},           // 3 rows: NJ = nxxp + 1
      {"regime 1 with one row more", z[3], {1, 2}, 0},                   // 4 rows
  };
  for (const Case& c : cases) {
    const SsetModel m = two_regime(1, c.r2, lo, hi, c.lags1, {1});
    const double v = subsetar::SSETFIT(x, NOB, NM, m, NHP, g.w, g.f, 0, 6);
    EXPECT_EQ(g.f.IERR, c.ierr) << c.what;
    if (c.ierr != 0) EXPECT_EQ(v, common::HUGE) << c.what;
    else EXPECT_LT(v, common::HUGE) << c.what;
  }
}

// A regime fitted exactly with more rows than coefficients (32 equal
// values, intercept only: 1/32 and the mean are exact, every residual is 0)
// fails instead of giving ln 0.
TEST(Ssetfit, ExactFitFails) {
  const int NOB = 33, NM = 1;
  Vec x(NOB, 1.0);
  SsetModel m;
  m.ND = 1;
  m.K = 1;
  m.R(1) = 1.0;
  m.R(2) = 1.0;
  m.nxxp(1) = 0;
  Rig g(NOB);
  const double v = subsetar::SSETFIT(x, NOB, NM, m, 1, g.w, g.f, 0, 6);
  EXPECT_EQ(g.f.IERR, -2);
  EXPECT_EQ(v, common::HUGE);
}

// Intercept-only regime and lags reaching before X(1): the regressor is 0.
TEST(Ssetfit, InterceptOnlyAndLagsBeforeTheStart) {
  const int NOB = 30, NM = 1;
  const Vec x = series(NOB);
  SsetModel m;
  m.ND = 1;
  m.K = 1;
  m.R(1) = min_of(x);
  m.R(2) = max_of(x);
  m.nxxp(1) = 0;
  Rig g(NOB);
  subsetar::SSETFIT(x, NOB, NM, m, 0, g.w, g.f, 0, 6);
  ASSERT_EQ(g.f.IERR, 0);
  double mean = 0.0;
  for (int t = NM + 1; t <= NOB; ++t) mean += x(t);
  mean /= NOB - NM;
  EXPECT_NEAR(g.f.SCOEF(1, 1), mean, 1e-13);
  EXPECT_EQ(g.f.SCOEF(1, 2), 0.0);

  // Lag 3 with NM = 1: rows t = 2, 3 use 0.0 for X(t-3).
  m.nxxp(1) = 1;
  m.LAGS(1, 1) = 3;
  subsetar::SSETFIT(x, NOB, NM, m, 3, g.w, g.f, 0, 6);
  ASSERT_EQ(g.f.IERR, 0);
  std::vector<std::vector<double>> X;
  std::vector<double> Y;
  for (int t = 2; t <= NOB; ++t) {
    X.push_back({1.0, t - 3 >= 1 ? x(t - 3) : 0.0});
    Y.push_back(x(t));
  }
  const std::vector<double> b = ols(X, Y);
  EXPECT_NEAR(g.f.SCOEF(1, 1), b[0], 1e-12);
  EXPECT_NEAR(g.f.SCOEF(1, 2), b[1], 1e-12);
}

// The divisor uses NHP, not the model's own orders.
TEST(Ssetfit, DivisorUsesNhp) {
  const int NOB = 100, NM = 2;
  const Vec x = series(NOB);
  const SsetModel m = two_regime(1, 0.0, min_of(x), max_of(x), {1}, {1});
  Rig g(NOB);
  const double a = subsetar::SSETFIT(x, NOB, NM, m, 2, g.w, g.f, 0, 6);
  const double b = subsetar::SSETFIT(x, NOB, NM, m, 5, g.w, g.f, 0, 6);
  EXPECT_DOUBLE_EQ(a * (NOB - 2), b * (NOB - 5));
}

}  // namespace
