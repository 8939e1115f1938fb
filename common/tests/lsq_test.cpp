// Tests of LSQFIT, lsqfit_from_cross, INVCPIV, SAFEDOT and MACHCON.
#include "common/lsq.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/numeric.hpp"

namespace {

using common::IVec;
using common::LsqWork;
using common::Mat;
using common::TINY;
using common::Vec;

Mat matrix(std::initializer_list<std::initializer_list<double>> rows) {
  const int m = static_cast<int>(rows.size());
  const int n = static_cast<int>(rows.begin()->size());
  Mat a(m, n);
  int i = 1;
  for (auto r : rows) {
    int j = 1;
    for (double v : r) a(i, j++) = v;
    ++i;
  }
  return a;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// --------------------------------------------------------------- INVCPIV

struct InvCase {
  const char* name;
  std::vector<std::vector<double>> a;
  std::vector<std::vector<double>> inverse;  // expected
  int ip1, jp1;                              // pivot of stage 1
  double tol;                                // absolute tolerance
};

TEST(Invcpiv, InvertsAndPicksTheFirstLargestPivot) {
  // Expected inverses: the 2x2 ones by hand (det -2 and -3); the 4x4 one by
  // exact rational elimination in python3 (fractions), rounded to double
  // (reference/lsq.py).
  // Tolerance: a few units of rounding in a well-conditioned elimination.
  const InvCase cases[] = {
      {"rows (1,2),(3,4): pivot 4 at (2,2)", {{1, 2}, {3, 4}}, {{-2, 1}, {1.5, -0.5}}, 2, 2, 1e-15},
      {"tie |2| at (1,2) and (2,1): row-by-row first is (1,2)",
       {{1, 2}, {2, 1}}, {{-1.0 / 3, 2.0 / 3}, {2.0 / 3, -1.0 / 3}}, 1, 2, 1e-15},
      {"tie of equal sign and opposite sign: |-3| at (1,1) first",
       {{-3, 1}, {1, 3}}, {{-0.3, 0.1}, {0.1, 0.3}}, 1, 1, 1e-15},
      {"4x4 needing row and column exchanges",
       {{4, -2, 1, 3}, {3, 6, -4, 2}, {2, 1, 8, -5}, {1, -3, 2, 7}},
       {{0.25151148730350664, 0.02781136638452237, 0.009673518742442563, -0.10882708585247884},
        {-0.1608222490931076, 0.14087061668681983, 0.07073760580411124, 0.07920193470374849},
        {-0.09189842805320435, 0.009068923821039904, 0.11185006045949214, 0.11668681983071343},
        {-0.07859733978234583, 0.05380894800483676, -0.003022974607013301, 0.15900846432889965}},
       3, 3, 1e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int m = static_cast<int>(c.a.size());
    // Leading dimension larger than M: only the leading M x M part is touched.
    Mat a(m + 2, m + 1, 99.0);
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j) a(i, j) = c.a[i - 1][j - 1];
    Vec w1(m), w2(m);
    IVec ip(m), jp(m);
    int istat = 0;
    common::INVCPIV(a, m, TINY, istat, w1, w2, ip, jp);
    EXPECT_EQ(istat, common::LSQ_OK);
    EXPECT_EQ(ip(1), c.ip1);
    EXPECT_EQ(jp(1), c.jp1);
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j) EXPECT_NEAR(a(i, j), c.inverse[i - 1][j - 1], c.tol) << i << "," << j;
    for (int i = 1; i <= m + 2; ++i) EXPECT_EQ(a(i, m + 1), 99.0);
    for (int j = 1; j <= m; ++j) {
      EXPECT_EQ(a(m + 1, j), 99.0);
      EXPECT_EQ(a(m + 2, j), 99.0);
    }
  }
}

TEST(Invcpiv, ReportsSingularAtTheStageWhereTheBlockVanishes) {
  struct Case {
    const char* name;
    Mat a;
    double tol;
    int failing_stage;
    bool block_zero;  // no nonzero element left: the failing stage sets no pivot
  };
  // Equal rows: after stage 1 the remaining block is exactly zero (hand
  // arithmetic: pivot 2 at (1,2); A(2,2) becomes 1 + 2*(-1/2) = 0).
  Case cases[] = {
      {"equal rows 2x2", matrix({{1, 2}, {1, 2}}), TINY, 2, true},
      {"equal rows 3x3", matrix({{1, 2, 4}, {3, 1, 5}, {1, 2, 4}}), TINY, 3, true},
      {"zero matrix", matrix({{0, 0}, {0, 0}}), TINY, 1, true},
      {"pivot below TINY", matrix({{1e-37}}), TINY, 1, false},
      {"pivot equal to TOL (|p| - TOL <= 0)", matrix({{0.5}}), 0.5, 1, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int m = c.a.rows();
    Vec w1(m), w2(m);
    IVec ip(m, -7), jp(m, -7);
    int istat = 0;
    common::INVCPIV(c.a, m, c.tol, istat, w1, w2, ip, jp);
    EXPECT_EQ(istat, common::LSQ_SINGULAR);
    // Stages before the failing one found a pivot; the failing stage found
    // none when the block is zero, and the later stages were never reached.
    for (int s = 1; s < c.failing_stage; ++s) EXPECT_GE(ip(s), s);
    if (c.block_zero) {
      EXPECT_EQ(ip(c.failing_stage), -7);
    }
    for (int s = c.failing_stage + 1; s <= m; ++s) EXPECT_EQ(ip(s), -7);
  }
  // A tiny pivot above the tolerance is inverted (1/1e-30 = 1e30 exactly as
  // the division rounds).
  Mat a = matrix({{1e-30}});
  Vec w1(1), w2(1);
  IVec ip(1), jp(1);
  int istat = 0;
  common::INVCPIV(a, 1, TINY, istat, w1, w2, ip, jp);
  EXPECT_EQ(istat, common::LSQ_OK);
  EXPECT_EQ(a(1, 1), 1.0 / 1e-30);
}

// ---------------------------------------------------------------- LSQFIT

TEST(Lsqfit, FitsALineOverTheRowsAndColumnsAsked) {
  // Y = (1,3,5) on (1,1,1) and (0,1,2): B = (1,2); X'Y = (9,13);
  // (X'X)^-1 = [[5,-3],[-3,3]]/6 (hand arithmetic).
  Mat x(10, 4, 1234.5);  // rows 4..10 and columns 3..4 must be ignored
  for (int t = 1; t <= 3; ++t) {
    x(t, 1) = 1.0;
    x(t, 2) = t - 1;
  }
  Vec series(8, -50.0);
  series(5) = 1; series(6) = 3; series(7) = 5;  // Y is a part of a series
  LsqWork w(13);
  Vec b(13, 0.0);
  int istat = 0;
  common::LSQFIT(series.at(5), x, 3, b, 2, w, TINY, istat);
  EXPECT_EQ(istat, common::LSQ_OK);
  EXPECT_NEAR(b(1), 1.0, 1e-14);
  EXPECT_NEAR(b(2), 2.0, 1e-14);
  EXPECT_EQ(b(3), 0.0);
  EXPECT_EQ(w.XTY(1), 9.0);
  EXPECT_EQ(w.XTY(2), 13.0);
  EXPECT_NEAR(w.XTX(1, 1), 5.0 / 6, 1e-15);
  EXPECT_NEAR(w.XTX(1, 2), -0.5, 1e-15);
  EXPECT_NEAR(w.XTX(2, 1), -0.5, 1e-15);
  EXPECT_NEAR(w.XTX(2, 2), 0.5, 1e-15);
}

TEST(Lsqfit, SingularDesignLeavesBAndXtyUnchanged) {
  struct Case {
    const char* name;
    int nobs;
    bool zero_column;
  };
  const Case cases[] = {
      {"a column of zeros", 5, true},
      {"fewer rows than coefficients", 2, false},
      {"no rows", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mat x(5, 3);
    Vec y(5);
    for (int t = 1; t <= 5; ++t) {
      x(t, 1) = 1.0;
      x(t, 2) = c.zero_column ? 0.0 : t;
      x(t, 3) = t * t;
      y(t) = 2.0 * t;
    }
    LsqWork w(3);
    w.XTY.fill(-3.0);
    Vec b(3, 7.0);
    int istat = 0;
    common::LSQFIT(y.at(1), x, c.nobs, b, 3, w, TINY, istat);
    EXPECT_EQ(istat, common::LSQ_SINGULAR);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(b(i), 7.0);
      EXPECT_EQ(w.XTY(i), -3.0);
    }
  }
}

// A design of a column of ones and 12 columns of xorshift values (column j
// scaled by j), and a response, over all rows of x and y.
void random_design(std::uint64_t state, Mat& x, Vec& y) {
  auto uniform = [&state] {
    state ^= state << 13; state ^= state >> 7; state ^= state << 17;
    return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
  };
  for (int t = 1; t <= x.rows(); ++t) {
    x(t, 1) = 1.0;
    for (int j = 2; j <= 13; ++j) x(t, j) = uniform() * j;
    y(t) = uniform();
  }
}

TEST(Lsqfit, SameBitsAsThePlainSums) {
  Mat x(600, 13);
  Vec y(600);
  random_design(88172645463325252ULL, x, y);
  for (int k = 1; k <= 13; ++k) {
    for (int n : {k, 37, 500}) {
      SCOPED_TRACE(testing::Message() << "K=" << k << " NOBS=" << n);
      LsqWork fast(13), plain(13);
      Vec bf(13), bp(13);
      int sf = 0, sp = 0;
      common::LSQFIT(y.at(1), x, n, bf, k, fast, TINY, sf);
      common::lsqfit_plain(y.at(1), x, n, bp, k, plain, TINY, sp);
      ASSERT_EQ(sf, sp);
      for (int i = 1; i <= k; ++i) {
        EXPECT_TRUE(same_bits(bf(i), bp(i))) << i;
        EXPECT_TRUE(same_bits(fast.XTY(i), plain.XTY(i))) << i;
        for (int j = 1; j <= k; ++j) EXPECT_TRUE(same_bits(fast.XTX(i, j), plain.XTX(i, j)));
      }
    }
  }
}

TEST(LsqfitDeathTest, CallBeyondTheWorkspaceEndsTheRun) {
  Mat x(4, 5, 1.0);
  Vec y(4, 1.0), b(5);
  LsqWork w(4);
  int istat = 0;
  EXPECT_EXIT(common::LSQFIT(y.at(1), x, 4, b, 5, w, TINY, istat), testing::ExitedWithCode(1),
              "LSQFIT: K = 5 exceeds its limit 4");
  EXPECT_EXIT(common::LSQFIT(y.at(1), x, 6, b, 4, w, TINY, istat), testing::ExitedWithCode(1),
              "LSQFIT: NOBS = 6 exceeds its limit 4");
}

// ----------------------------------------------------- lsqfit_from_cross

// The cross products of Y = (1,3,5) on (1,1,1) and (0,1,2) into w.
void line_cross_products(LsqWork& w) {
  w.XTX(1, 1) = 3.0; w.XTX(1, 2) = 3.0;
  w.XTX(2, 1) = 3.0; w.XTX(2, 2) = 5.0;
  w.XTY(1) = 9.0; w.XTY(2) = 13.0;
}

TEST(LsqfitFromCross, SolvesAndAppliesTheRowRuleOfTheCaller) {
  // X'X = [[3,3],[3,5]], X'Y = (9,13): (X'X)^-1 = [[5,-3],[-3,3]]/6 and
  // B = (1,2) (hand arithmetic). The routine trusts the sums; NOBS only
  // meets the rule.
  using common::LsqRows;
  struct Case {
    const char* name;
    LsqRows rule;
    int nobs;
    bool solved;
  };
  const Case cases[] = {
      {"at least K: K - 1 rows refused", LsqRows::at_least_k, 1, false},
      {"at least K: K rows solved", LsqRows::at_least_k, 2, true},
      {"more than K: K rows refused", LsqRows::more_than_k, 2, false},
      {"more than K: K + 1 rows solved", LsqRows::more_than_k, 3, true},
      {"no rows", LsqRows::at_least_k, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LsqWork w(4);
    line_cross_products(w);
    double b[3] = {7.0, 7.0, 7.0};
    int istat = 0;
    common::lsqfit_from_cross(c.nobs, 2, c.rule, w, TINY, b, istat);
    EXPECT_EQ(b[2], 7.0);  // only B(1..K) is written
    if (!c.solved) {
      EXPECT_EQ(istat, common::LSQ_SINGULAR);
      EXPECT_EQ(b[0], 7.0);
      EXPECT_EQ(b[1], 7.0);
      EXPECT_EQ(w.XTX(2, 2), 5.0);  // refused before any arithmetic
      continue;
    }
    EXPECT_EQ(istat, common::LSQ_OK);
    EXPECT_NEAR(b[0], 1.0, 1e-14);
    EXPECT_NEAR(b[1], 2.0, 1e-14);
    EXPECT_NEAR(w.XTX(1, 1), 5.0 / 6, 1e-15);
    EXPECT_NEAR(w.XTX(1, 2), -0.5, 1e-15);
    EXPECT_NEAR(w.XTX(2, 2), 0.5, 1e-15);
  }
}

TEST(LsqfitFromCross, SingularCrossProductsLeaveBUnchanged) {
  LsqWork w(3);
  line_cross_products(w);
  w.XTX(1, 2) = w.XTX(2, 1) = 0.0;
  w.XTX(2, 2) = 0.0;  // the second regressor is all zeros
  double b[2] = {7.0, 7.0};
  int istat = 0;
  common::lsqfit_from_cross(5, 2, common::LsqRows::at_least_k, w, TINY, b, istat);
  EXPECT_EQ(istat, common::LSQ_SINGULAR);
  EXPECT_EQ(b[0], 7.0);
  EXPECT_EQ(b[1], 7.0);
}

TEST(LsqfitFromCross, SameBitsAsLsqfitOnTheSameSums) {
  // The plain sums of lsqfit_plain are LSQFIT's X'X and X'Y bit for bit
  // (Lsqfit.SameBitsAsThePlainSums); solved here from them, B and the
  // inverse must be LSQFIT's.
  Mat x(300, 13);
  Vec y(300);
  random_design(2463534242ULL, x, y);
  for (int k : {1, 2, 5, 13}) {
    for (int n : {k + 1, 41, 300}) {
      SCOPED_TRACE(testing::Message() << "K=" << k << " NOBS=" << n);
      LsqWork fit(13), cross(13);
      Vec bf(13);
      int sf = 0, sc = 0;
      common::LSQFIT(y.at(1), x, n, bf, k, fit, TINY, sf);
      for (int i = 1; i <= k; ++i) {
        for (int j = 1; j <= k; ++j) {
          double s = 0.0;
          for (int t = 1; t <= n; ++t) s += x(t, i) * x(t, j);
          cross.XTX(i, j) = s;
        }
        double s = 0.0;
        for (int t = 1; t <= n; ++t) s += x(t, i) * y(t);
        cross.XTY(i) = s;
      }
      double bc[13];
      common::lsqfit_from_cross(n, k, common::LsqRows::at_least_k, cross, TINY, bc, sc);
      ASSERT_EQ(sf, common::LSQ_OK);
      ASSERT_EQ(sc, common::LSQ_OK);
      for (int i = 1; i <= k; ++i) {
        EXPECT_TRUE(same_bits(bf(i), bc[i - 1])) << i;
        for (int j = 1; j <= k; ++j) EXPECT_TRUE(same_bits(fit.XTX(i, j), cross.XTX(i, j)));
      }
    }
  }
}

TEST(LsqfitFromCrossDeathTest, CallBeyondTheWorkspaceEndsTheRun) {
  LsqWork w(2);
  double b[3];
  int istat = 0;
  EXPECT_EXIT(common::lsqfit_from_cross(5, 3, common::LsqRows::at_least_k, w, TINY, b, istat),
              testing::ExitedWithCode(1), "lsqfit_from_cross: K = 3 exceeds its limit 2");
}

// --------------------------------------------------------------- MACHCON

TEST(Machcon, SinglePrecisionTable) {
  // Reference: python3, each literal and product rounded to IEEE single with
  // struct.pack('f'), then sqrt rounded to single (exact comparison: the
  // values are single-precision numbers); reference/lsq.py.
  struct Case {
    int i;
    double value;
  };
  const Case cases[] = {
      {1, 8.429999909258048e-37},   {2, 9.186092992488201e-19},  {3, 1.4999999621068127e-05},
      {4, 0.0038710464723408222},   {5, 1.8348378464953827e+19}, {6, 3.370000037275507e+38},
      {0, 8.429999909258048e-37},   {7, 8.429999909258048e-37},  {-3, 8.429999909258048e-37},
  };
  for (const auto& c : cases) EXPECT_EQ(static_cast<double>(common::MACHCON(c.i)), c.value) << c.i;
}

// --------------------------------------------------------------- SAFEDOT

TEST(Safedot, SkipsOnlyTermsThatWouldUnderflow) {
  // SMALL = MACHCON(2) ~ 9.19e-19. Expected sums by hand: each kept term is a
  // single exact product.
  struct Case {
    const char* name;
    std::vector<double> x, y;
    double expected;
  };
  const std::vector<Case> cases = {
      {"T < SMALL", {1e-30}, {1e-30}, 0.0},
      {"factor above 1", {2}, {3}, 6.0},
      {"both small but product safe", {1e-10}, {1e-10}, 1e-10 * 1e-10},
      {"|x/SMALL*y| < SMALL", {0.5}, {1e-40}, 0.0},
      {"x/SMALL*y just safe", {0.5}, {1e-20}, 0.5 * 1e-20},
      {"factor above 1 keeps a tiny product", {1.5}, {1e-300}, 1.5 * 1e-300},
      {"1 + 1e-10 is 1 in single: not above 1", {1.0 + 1e-10}, {1e-40}, 0.0},
      {"beyond single range", {1e300}, {2}, 2e300},
      {"mixed, in index order", {2, 1e-30, -0.5, 3}, {3, 1e-30, 4, 0.25}, 6.0 - 2.0 + 0.75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.x.size());
    Vec x(n), y(n);
    for (int i = 1; i <= n; ++i) { x(i) = c.x[i - 1]; y(i) = c.y[i - 1]; }
    common::SafeDotState st;
    EXPECT_EQ(common::SAFEDOT(st, n, x, y), c.expected);
  }
}

TEST(Safedot, SmallIsSetAtTheFirstCallThatSums) {
  common::SafeDotState st;
  Vec x(1, 2.0), y(1, 3.0);
  EXPECT_EQ(common::SAFEDOT(st, 0, x, y), 0.0);
  EXPECT_EQ(st.SMALL, 0.0f);  // N <= 0 returns before SMALL is set
  EXPECT_EQ(common::SAFEDOT(st, 1, x, y), 6.0);
  EXPECT_EQ(st.SMALL, common::MACHCON(2));
}

}  // namespace
