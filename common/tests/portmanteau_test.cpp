// Tests of PORTQ and NONLINF.
#include "common/portmanteau.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "common/numeric.hpp"

namespace {

using common::Vec;

Vec vec(const std::vector<double>& v) {
  Vec out(static_cast<int>(v.size()));
  for (int i = 1; i <= out.size(); ++i) out(i) = v[i - 1];
  return out;
}

TEST(Portq, LjungBoxSum) {
  struct Case {
    const char* name;
    std::vector<double> rho;
    int m, n;
    double expected, tol;
  };
  const Case cases[] = {
      // 10 * 12 * 0.25/9 = 10/3 (hand arithmetic).
      {"M=1, N=10", {1, 0.5}, 1, 10, 10.0 / 3, 1e-14},
      {"M=0 gives 0", {1, 0.9}, 0, 10, 0.0, 0.0},
      // python3 with fractions on the decimal values; the doubles of 0.3 etc.
      // differ from the decimals by ~1e-17 relative, hence 1e-13
      // (reference/portmanteau.py).
      {"M=4 of 5 lags, N=50", {1, 0.3, -0.2, 0.1, 0.05}, 4, 50, 7.636672707936088, 1e-13},
      {"M below the lags held", {1, 0.3, -0.2, 0.1, 0.05}, 2, 50,
       50.0 * 52 * (0.09 / 49 + 0.04 / 48), 1e-13},
      {"M = N-1", {1, 0.5, 0.5}, 2, 3, 3.0 * 5 * (0.25 / 2 + 0.25 / 1), 1e-14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(common::PORTQ(vec(c.rho), c.m, c.n), c.expected, c.tol);
  }
}

TEST(PortqDeathTest, LagNotBelowNEndsTheRun) {
  const Vec rho = vec({1, 0.5, 0.5, 0.5});
  EXPECT_EXIT(common::PORTQ(rho, 3, 3), testing::ExitedWithCode(1),
              "run-time error M6103: MATH\n- PORTQ: divide by zero, lag M = 3 not below N = 3");
  EXPECT_EXIT(common::PORTQ(rho, 4, 10), testing::ExitedWithCode(1), "PORTQ: M\\+1 = 5 exceeds its limit 4");
}

// y(t) = ((7t mod 11) - 5 + (t^2 mod 5))/4, t = 1..40: exact quarters.
Vec keenan_series() {
  Vec y(40);
  for (int t = 1; t <= 40; ++t) y(t) = (((7 * t) % 11) - 5 + ((t * t) % 5)) / 4.0;
  return y;
}

TEST(Nonlinf, KeenanStatisticOfAnArSeries) {
  // Reference: python3 with fractions, both regressions solved exactly and F
  // rounded to double at the end (reference/portmanteau.py). Tolerance 1e-10
  // relative: the normal equations of this 3-column design are well
  // conditioned.
  const Vec y = keenan_series();
  common::NonlinfWork work(100, 4);
  Vec e(100, -1.0), xi(100, -1.0);
  double f = -1;
  int nu1 = 0, nu2 = 0, istat = 0;
  common::NONLINF(y.at(1), 40, 2, work, e, xi, f, nu1, nu2, common::TINY, istat);
  EXPECT_EQ(istat, common::LSQ_OK);
  EXPECT_EQ(nu1, 1);
  EXPECT_EQ(nu2, 34);
  EXPECT_NEAR(f, 47.849479833682906, 47.85 * 1e-10);
  const double e_ref[] = {-0.20497361603186542, -0.15886644836438824, 1.7800593372515747};
  const double xi_ref[] = {-0.82330158677283, -0.6723662835842906, 4.069982343426075};
  for (int t = 1; t <= 3; ++t) {
    EXPECT_NEAR(e(t), e_ref[t - 1], 1e-12);
    EXPECT_NEAR(xi(t), xi_ref[t - 1], 1e-12);
  }
  EXPECT_EQ(e(41), -1.0);  // nothing written past N
  // Design over all rows: the first rows take zeros for the missing lags.
  EXPECT_EQ(work.X(1, 1), 1.0);
  EXPECT_EQ(work.X(1, 2), 0.0);
  EXPECT_EQ(work.X(1, 3), 0.0);
  EXPECT_EQ(work.X(2, 2), y(1));
  EXPECT_EQ(work.X(2, 3), 0.0);
  EXPECT_EQ(work.X(3, 3), y(1));
}

TEST(Nonlinf, DegreesOfFreedomAndFirstRow) {
  Vec y(100);
  for (int t = 1; t <= 100; ++t) y(t) = ((t * 37) % 17) / 8.0 - 1.0;
  common::NonlinfWork work(100, 1);
  Vec e(100), xi(100);
  double f = 0;
  int nu1 = 0, nu2 = 0, istat = 0;
  common::NONLINF(y.at(1), 100, 1, work, e, xi, f, nu1, nu2, common::TINY, istat);
  EXPECT_EQ(istat, common::LSQ_OK);
  EXPECT_EQ(nu1, 1);
  EXPECT_EQ(nu2, 96);
  EXPECT_EQ(work.X(1, 1), 1.0);
  EXPECT_EQ(work.X(1, 2), 0.0);
}

TEST(Nonlinf, UndefinedStatisticCases) {
  // Exact by hand (M = 0: both regressions are on the constant, the fitted
  // value the mean, all means of these series exact in binary):
  //   Y in {-1, 1}: Y^2 = 1, XI = 0, Sxx = 0: F = 0;
  //   Y in {0, 1}: Y^2 = Y, XI = E, S = See: F = HUGE;
  //   Y = 0 with M = 1: the lag column is zero, X'X singular: ISTAT = 2, F = 0
  //   and E, XI untouched.
  struct Case {
    const char* name;
    std::vector<double> y;
    int m;
    int istat;
    double f;
  };
  const Case cases[] = {
      {"squares constant", {1, -1, 1, -1, -1, 1, 1, -1}, 0, common::LSQ_OK, 0.0},
      {"squares equal the series", {0, 1, 0, 1, 1, 0, 1, 0}, 0, common::LSQ_OK, common::HUGE},
      {"singular design", {0, 0, 0, 0, 0, 0, 0, 0}, 1, common::LSQ_SINGULAR, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec y = vec(c.y);
    common::NonlinfWork work(8, 1);
    Vec e(8, -5.0), xi(8, -5.0);
    double f = -1;
    int nu1 = 0, nu2 = 0, istat = 0;
    common::NONLINF(y.at(1), 8, c.m, work, e, xi, f, nu1, nu2, common::TINY, istat);
    EXPECT_EQ(istat, c.istat);
    EXPECT_EQ(f, c.f);
    EXPECT_EQ(nu1, 1);
    EXPECT_EQ(nu2, 8 - 2 * c.m - 2);
    if (c.istat == common::LSQ_SINGULAR) {
      for (int t = 1; t <= 8; ++t) {
        EXPECT_EQ(e(t), -5.0);
        EXPECT_EQ(xi(t), -5.0);
      }
    }
  }
}

}  // namespace
