// Tests of VSUM, VMEAN, CROSSDEV, ZCOR, the check of a series' sums and
// SORTRANK.
#include "common/stats.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/numeric.hpp"
#include "common/textio.hpp"

namespace {

using common::HUGE;
using common::IVec;
using common::Vec;

Vec vec(const std::vector<double>& v) {
  Vec out(static_cast<int>(v.size()));
  for (int i = 1; i <= out.size(); ++i) out(i) = v[i - 1];
  return out;
}

TEST(Sums, AddInIndexOrder) {
  // 1e16 + 1 rounds back to 1e16, so only the order 1, 2, 3 gives 0 for
  // (1e16, 1, -1e16); any other order gives 1 (exact hand arithmetic).
  const double x[] = {1e16, 1.0, -1e16, 4.0};
  EXPECT_EQ(common::VSUM(x, 3), 0.0);
  EXPECT_EQ(common::VSUM(x, 0), 0.0);
  EXPECT_EQ(common::VSUM(x, -2), 0.0);
  EXPECT_EQ(common::VMEAN(x, 3), 0.0);
  const double q[] = {1, 2, 3, 4};
  EXPECT_EQ(common::VMEAN(q, 4), 2.5);
  EXPECT_EQ(common::VMEAN(x + 3, 1), 4.0);
  // CROSSDEV about given means: (1-1)(2-0) + (3-1)(-1-0) + (5-1)(4-0) = 14.
  const double a[] = {1, 3, 5}, b[] = {2, -1, 4};
  EXPECT_EQ(common::CROSSDEV(a, 1.0, b, 0.0, 3), 14.0);
  EXPECT_EQ(common::CROSSDEV(a, 1.0, b, 0.0, 0), 0.0);
}

TEST(Zcor, AutocorrelationsWithLagZeroAtIndexOne) {
  struct Case {
    const char* name;
    std::vector<double> y;
    int m;
    double ybar, sd;
    std::vector<double> gam, rho;
    double tol;
  };
  const Case cases[] = {
      // Worked example, exact by hand: C0 = 5, C1 = 1.25.
      {"(1,2,3,4), M=1", {1, 2, 3, 4}, 1, 2.5, std::sqrt(1.25), {1.25, 0.3125}, {1, 0.25}, 1e-15},
      // Reference: python3 with fractions (exact C_k), rounded to double:
      // reference/stats.py.
      {"ten quarters, M=3", {0.75, -0.25, 1, 0.25, -1.25, 2.25, 0.5, -1.5, 1.25, 0.75}, 3, 0.375,
       1.0738365797457265, {1.153125, -0.4859375, -0.525, 0.6859375},
       {1.0, -0.42140921409214094, -0.45528455284552843, 0.5948509485094851}, 1e-14},
      // Constant series: no autocorrelation to measure (see the header).
      {"constant, M=2", {3, 3, 3, 3}, 2, 3.0, 0.0, {0, 0, 0}, {1, 0, 0}, 0.0},
      // M = 0 gives lag 0 only.
      {"M=0", {1, 2, 3, 4}, 0, 2.5, std::sqrt(1.25), {1.25}, {1}, 1e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec y = vec(c.y);
    Vec rho(c.m + 1, -9.0), gam(c.m + 1, -9.0);
    double ybar = -9, sd = -9;
    int iexit = 5;
    common::ZCOR(y.at(1), y.size(), c.m, rho, gam, ybar, sd, iexit);
    EXPECT_EQ(iexit, 0);
    EXPECT_NEAR(ybar, c.ybar, c.tol);
    EXPECT_NEAR(sd, c.sd, c.tol);
    EXPECT_EQ(rho(1), 1.0);
    EXPECT_EQ(gam(1), sd * sd);
    for (int k = 0; k <= c.m; ++k) {
      EXPECT_NEAR(gam(k + 1), c.gam[k], c.tol) << "lag " << k;
      EXPECT_NEAR(rho(k + 1), c.rho[k], c.tol) << "lag " << k;
    }
  }
}

TEST(Zcor, TooFewValuesLeavesOutputsUnchanged) {
  const Vec y = vec({1, 2, 3, 4});
  for (int m : {4, 5, -1}) {
    SCOPED_TRACE(m);
    Vec rho(7, -9.0), gam(7, -8.0);
    double ybar = -7, sd = -6;
    int iexit = 0;
    common::ZCOR(y.at(1), 4, m, rho, gam, ybar, sd, iexit);
    EXPECT_EQ(iexit, -1);
    EXPECT_EQ(ybar, -7);
    EXPECT_EQ(sd, -6);
    for (int i = 1; i <= 7; ++i) {
      EXPECT_EQ(rho(i), -9.0);
      EXPECT_EQ(gam(i), -8.0);
    }
  }
  // A part of a longer series: Y points into the vector.
  const Vec z = vec({100, 1, 2, 3, 4, 100});
  Vec rho(2), gam(2);
  double ybar = 0, sd = 0;
  int iexit = 9;
  common::ZCOR(z.at(2), 4, 1, rho, gam, ybar, sd, iexit);
  EXPECT_EQ(iexit, 0);
  EXPECT_EQ(ybar, 2.5);
  EXPECT_EQ(rho(2), 0.25);
}

struct SortCase {
  const char* name;
  std::vector<double> x;
  std::vector<double> s;
  std::vector<int> perm, rank;
};

TEST(Sortrank, AscendingWithRanksAndLowestIndexFirstOnTies) {
  // Expected outputs worked by hand: ascending, equal values in index order.
  const SortCase cases[] = {
      {"worked example", {3, 1, 3, 2}, {1, 2, 3, 3}, {2, 4, 1, 3}, {3, 1, 4, 2}},
      {"one value", {-4.5}, {-4.5}, {1}, {1}},
      {"all equal", {7, 7, 7}, {7, 7, 7}, {1, 2, 3}, {1, 2, 3}},
      {"descending", {5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}},
      {"ties in two groups", {2, 1, 2, 1, 2}, {1, 1, 2, 2, 2}, {2, 4, 1, 3, 5}, {3, 1, 4, 2, 5}},
      {"-0 and +0 are equal", {0.0, -0.0, -1}, {-1, 0.0, -0.0}, {3, 1, 2}, {2, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.x.size());
    const Vec x = vec(c.x);
    Vec w(n), s(n);
    IVec rank(n), perm(n);
    common::SORTRANK(x, w, s, rank, perm, n);
    for (int k = 1; k <= n; ++k) {
      EXPECT_EQ(s(k), c.s[k - 1]) << k;
      EXPECT_EQ(std::signbit(s(k)), std::signbit(c.s[k - 1])) << k;
      EXPECT_EQ(perm(k), c.perm[k - 1]) << k;
      EXPECT_EQ(rank(k), c.rank[k - 1]) << k;
      EXPECT_EQ(w(k), HUGE);
      EXPECT_EQ(x(k), c.x[k - 1]);
    }
  }
}

TEST(Sortrank, SameOutputsAsTheSelectionPasses) {
  // Many ties (values on a coarse grid) and sizes around the insertion runs
  // and merge widths; N = 1000 as in the suite's series.
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto next = [&state] {
    state ^= state << 13; state ^= state >> 7; state ^= state << 17;
    return state;
  };
  for (int n : {1, 2, 15, 16, 17, 31, 32, 33, 63, 100, 257, 1000}) {
    for (int grid : {3, 50, 1 << 30}) {
      SCOPED_TRACE(testing::Message() << "N=" << n << " grid=" << grid);
      Vec x(n + 3, 42.0);  // longer than N: only 1..N is sorted
      for (int i = 1; i <= n; ++i) x(i) = static_cast<double>(next() % grid) - grid / 2;
      Vec w1(n), s1(n), w2(n), s2(n);
      IVec r1(n), p1(n), r2(n), p2(n);
      common::SORTRANK(x, w1, s1, r1, p1, n);
      common::sortrank_selection(x, w2, s2, r2, p2, n);
      for (int k = 1; k <= n; ++k) {
        ASSERT_EQ(s1(k), s2(k)) << k;
        ASSERT_EQ(p1(k), p2(k)) << k;
        ASSERT_EQ(r1(k), r2(k)) << k;
        ASSERT_EQ(w1(k), HUGE);
        ASSERT_EQ(r1(p1(k)), k);
      }
      EXPECT_EQ(x(n + 1), 42.0);
    }
  }
}

TEST(Sortrank, ValuesAtHugeSortLastInIndexOrder) {
  const Vec x = vec({HUGE, 2, HUGE, 1});
  Vec w(4), s(4);
  IVec rank(4), perm(4);
  common::SORTRANK(x, w, s, rank, perm, 4);
  EXPECT_EQ(perm(1), 4);
  EXPECT_EQ(perm(2), 2);
  EXPECT_EQ(perm(3), 1);
  EXPECT_EQ(perm(4), 3);
  EXPECT_EQ(s(4), HUGE);
}

// The sums of a series' statistics, worked out with the traps armed: a
// value too large for them is reported with the observation of the largest
// term. The limits by hand: a square overflows above sqrt(1.797E308) =
// 1.34E154.
std::vector<double> g_series;
bool g_squares = false;

void check_g_series() {
  const Vec y = vec(g_series);
  common::check_series_sums(y, y.size(), g_squares);
  common::STOP();
}

int run_check(const std::vector<double>& v, bool squares) {
  g_series = v;
  g_squares = squares;
  static char arg0[] = "prog";
  static char* argv[] = {arg0, nullptr};
  return common::run_program(1, argv, check_g_series);
}

TEST(CheckSeriesSumsDeath, NamesTheObservationOfTheLargestTerm) {
  const std::string head =
      "^\nrun-time error M6104: MATH\n- floating-point error: overflow in the statistics of the series, observation ";
  const std::string tail = ": a value of the series is too large for its sums of squares\n$";
  const struct {
    std::vector<double> y;
    bool squares;
    int observation;  // 0: no overflow
  } cases[] = {
      // 1e308 far from the mean (2.5e307): every deviation overflows its
      // square, the largest is observation 3's.
      {{1.0, 2.0, 1e308, 3.0}, false, 3},
      {{1.0, -2.0, 3.0, -1e200}, false, 4},
      // Equal values far from 0: no deviation, but their squares overflow.
      {{1e200, 1e200, 1e200}, false, 0},
      {{1e200, 1e200, 1e200, 1e201}, true, 4},
      // The sum itself overflows at observation 2.
      {{1.7e308, 1.7e308, 0.0}, false, 2},
      // Values of 1e150 (squares 1e300) stay finite.
      {{1e150, -1e150, 1e150}, true, 0},
  };
  for (const auto& c : cases) {
    if (c.observation == 0) {
      EXPECT_EXIT(run_check(c.y, c.squares), testing::ExitedWithCode(0), "");
    } else {
      EXPECT_EXIT(run_check(c.y, c.squares), testing::ExitedWithCode(1), head + std::to_string(c.observation) + tail);
    }
  }
}

}  // namespace
