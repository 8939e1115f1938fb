// MARQFIT on textbook least-squares problems whose minimum is known
// (Rosenbrock's function as residuals, an exact exponential fit, a straight
// line whose least-squares solution the test computes from the normal
// equations), its status codes, and GJINV.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "subarma/marqfit.hpp"

namespace {

using common::Vec;
using subarma::MarqOut;
using subarma::ResidualRoutine;

struct Problem {
  int calls = 0;
  int fail_from = -1;  // calls from this one on fail (-1: never)
  std::vector<double> x, y;
};

void rosenbrock(void* d, int& status, int, int, common::Part<const double> b, common::Part<double> r,
                common::IVec&, Vec&) {
  auto& p = *static_cast<Problem*>(d);
  status = (p.fail_from >= 0 && p.calls >= p.fail_from) ? 1 : 0;
  ++p.calls;
  r(1) = 10.0 * (b(2) - b(1) * b(1));
  r(2) = 1.0 - b(1);
}

// y = b1 exp(b2 x)
void exponential(void* d, int& status, int nr, int, common::Part<const double> b, common::Part<double> r,
                 common::IVec&, Vec&) {
  auto& p = *static_cast<Problem*>(d);
  ++p.calls;
  status = 0;
  for (int k = 1; k <= nr; ++k) r(k) = p.y[k - 1] - b(1) * std::exp(b(2) * p.x[k - 1]);
}

// y = b1 + b2 x (a parameter not passed is 0)
void line(void* d, int& status, int nr, int np, common::Part<const double> b, common::Part<double> r, common::IVec&,
          Vec&) {
  auto& p = *static_cast<Problem*>(d);
  ++p.calls;
  status = (p.fail_from >= 0 && p.calls > p.fail_from) ? -1 : 0;
  const double b1 = np >= 1 ? b(1) : 0.0, b2 = np >= 2 ? b(2) : 0.0;
  for (int k = 1; k <= nr; ++k) r(k) = p.y[k - 1] - b1 - b2 * p.x[k - 1];
}

struct Rig {
  subarma::MarqWork w;
  common::IVec iw{10, 0};
  Vec dw{10, 0.0};
  Vec b, r;
  double RSS = 0.0;
  Rig(int np, int nr, int cap = 10000) : b(np + 2, 0.0), r(nr, 0.0) { w.size(np + 2, cap); }
  MarqOut run(ResidualRoutine fn, int nr, int np, double tolSSQ, double tolPar, int MAXIT) {
    return subarma::MARQFIT(fn, nr, np, b, r, RSS, tolSSQ, tolPar, MAXIT, w, iw, dw);
  }
};

TEST(Marqfit, RosenbrockReachesItsMinimum) {
  // Minimum 0 at (1, 1); the classic start (-1.2, 1).
  Problem p;
  Rig g(2, 2);
  g.b(1) = -1.2;
  g.b(2) = 1.0;
  const MarqOut o = g.run({rosenbrock, &p}, 2, 2, 1e-12, 1e-8, 500);
  EXPECT_EQ(o.status, subarma::MARQ_CONVERGED);
  EXPECT_NEAR(g.b(1), 1.0, 1e-4);
  EXPECT_NEAR(g.b(2), 1.0, 2e-4);
  EXPECT_LT(g.RSS, 1e-8);
  EXPECT_EQ(o.evaluations, p.calls);
}

TEST(Marqfit, ExactExponentialFit) {
  // Data made from b = (2, -0.5) exactly: the minimum RSS is 0 there.
  Problem p;
  for (int k = 0; k < 8; ++k) {
    p.x.push_back(0.5 * k);
    p.y.push_back(2.0 * std::exp(-0.5 * 0.5 * k));
  }
  Rig g(2, 8);
  g.b(1) = 1.0;
  g.b(2) = -0.1;
  const MarqOut o = g.run({exponential, &p}, 8, 2, 1e-14, 1e-9, 200);
  EXPECT_EQ(o.status, subarma::MARQ_CONVERGED);
  EXPECT_NEAR(g.b(1), 2.0, 1e-6);
  EXPECT_NEAR(g.b(2), -0.5, 1e-6);
  EXPECT_LT(g.RSS, 1e-12);
}

Problem line_data() {
  Problem p;
  p.x = {0, 1, 2, 3, 4, 5};
  p.y = {1.1, 2.9, 5.2, 6.8, 9.1, 11.0};
  return p;
}

TEST(Marqfit, StraightLineMatchesTheNormalEquations) {
  Problem p = line_data();
  // Least squares by the normal equations, in the test.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = 6;
  for (int k = 0; k < 6; ++k) {
    sx += p.x[k];
    sy += p.y[k];
    sxx += p.x[k] * p.x[k];
    sxy += p.x[k] * p.y[k];
  }
  const double b2 = (n * sxy - sx * sy) / (n * sxx - sx * sx), b1 = (sy - b2 * sx) / n;
  double rss = 0;
  for (int k = 0; k < 6; ++k) rss += std::pow(p.y[k] - b1 - b2 * p.x[k], 2);
  // Start with a zero parameter: its derivative step is 0.01, not 0.
  Rig g(2, 6);
  g.b(1) = 0.0;
  g.b(2) = 1.0;
  const MarqOut o = g.run({line, &p}, 6, 2, 1e-12, 1e-9, 100);
  EXPECT_EQ(o.status, subarma::MARQ_CONVERGED);
  EXPECT_NEAR(g.b(1), b1, 1e-6);
  EXPECT_NEAR(g.b(2), b2, 1e-7);
  EXPECT_NEAR(g.RSS, rss, 1e-10);
  // Standard-error factors: sqrt of the diagonal of (J'J)^-1 = sxx/det, n/det.
  const double det = n * sxx - sx * sx;
  EXPECT_NEAR(g.w.D(1), std::sqrt(sxx / det), 1e-4);
  EXPECT_NEAR(g.w.D(2), std::sqrt(n / det), 1e-4);
  // Correlation of the estimates: -sx / sqrt(n sxx).
  EXPECT_NEAR(g.w.CMAT(2), -sx / std::sqrt(n * sxx), 1e-4);
}

TEST(Marqfit, StatusCodes) {
  {  // np = 0: one evaluation, status 0.
    Problem p = line_data();
    Rig g(2, 6);
    const MarqOut o = g.run({line, &p}, 6, 0, 0, 0, 10);
    EXPECT_EQ(o.status, subarma::MARQ_NOPAR);
    EXPECT_EQ(o.evaluations, 1);
    EXPECT_EQ(o.iterations, 0);
  }
  {  // MAXIT = 1 far from the minimum: -1 after one iteration.
    Problem p;
    Rig g(2, 2);
    g.b(1) = -1.2;
    g.b(2) = 1.0;
    const MarqOut o = g.run({rosenbrock, &p}, 2, 2, 1e-12, 1e-12, 1);
    EXPECT_EQ(o.status, subarma::MARQ_MAXIT);
    EXPECT_EQ(o.iterations, 1);
  }
  {  // Both tolerances 0: only MAXIT ends the iterations.
    Problem p = line_data();
    Rig g(2, 6);
    g.b(1) = 1.0;
    g.b(2) = 1.0;
    const MarqOut o = g.run({line, &p}, 6, 2, 0.0, 0.0, 7);
    EXPECT_TRUE(o.status == subarma::MARQ_MAXIT || o.status == subarma::MARQ_NOSTEP) << o.status;
    if (o.status == subarma::MARQ_MAXIT) {
      EXPECT_EQ(o.iterations, 7);
    }
  }
  {  // A negative tolSSQ is set to 0 in the caller's variable.
    Problem p = line_data();
    Rig g(2, 6);
    g.b(1) = g.b(2) = 1.0;
    double tol = -1.0;
    subarma::MARQFIT({line, &p}, 6, 2, g.b, g.r, g.RSS, tol, 1e-9, 50, g.w, g.iw, g.dw);
    EXPECT_EQ(tol, 0.0);
  }
  {  // A failure at the start point: status -5, RSS = HUGE, no iteration.
    Problem p = line_data();
    p.fail_from = 0;
    Rig g(2, 6);
    g.b(1) = g.b(2) = 1.0;
    const MarqOut o = g.run({line, &p}, 6, 2, 1e-9, 1e-9, 10);
    EXPECT_EQ(o.status, subarma::MARQ_STARTFAIL);
    EXPECT_EQ(o.iterations, 0);
    EXPECT_EQ(g.RSS, 3.37E+38);
  }
  {  // Every evaluation after the first fails: -4 after 6 derivative tries,
     // b left at the start point.
    Problem p = line_data();
    p.fail_from = 1;
    Rig g(2, 6);
    g.b(1) = g.b(2) = 1.0;
    const MarqOut o = g.run({line, &p}, 6, 2, 1e-9, 1e-9, 10);
    EXPECT_EQ(o.status, subarma::MARQ_RESIDFAIL);
    EXPECT_EQ(o.evaluations, 7);
    EXPECT_EQ(g.b(1), 1.0);
    EXPECT_EQ(g.b(2), 1.0);
  }
  {  // Matrices beyond the capacity: -3, nothing evaluated.
    Problem p = line_data();
    Rig g(2, 6, 11);  // nr * np = 12 > 11
    const MarqOut o = g.run({line, &p}, 6, 2, 1e-9, 1e-9, 10);
    EXPECT_EQ(o.status, subarma::MARQ_CAPACITY);
    EXPECT_EQ(p.calls, 0);
  }
}

// Residuals that do not depend on the parameters: zero derivative columns,
// zero gradient and step (0/0 in the angle's cosine).
void constant(void*, int& status, int nr, int, common::Part<const double>, common::Part<double> r, common::IVec&,
              Vec&) {
  status = 0;
  for (int k = 1; k <= nr; ++k) r(k) = 0.5 * k;
}

TEST(Marqfit, ParametersWithoutEffectConvergeWithoutNaN) {
  Rig g(2, 4);
  g.b(1) = 0.0;  // a zero parameter too
  g.b(2) = 3.0;
  const MarqOut o = g.run({constant, nullptr}, 4, 2, 1e-9, 1e-9, 10);
  EXPECT_EQ(o.status, subarma::MARQ_CONVERGED);
  EXPECT_EQ(o.iterations, 1);
  EXPECT_EQ(g.b(1), 0.0);
  EXPECT_EQ(g.b(2), 3.0);
  EXPECT_EQ(g.RSS, 0.25 + 1.0 + 2.25 + 4.0);
  for (int i = 1; i <= 2; ++i) EXPECT_TRUE(std::isfinite(g.w.D(i)));
}

TEST(Gjinv, InverseSolutionAndDeterminant) {
  // (4, 2; 2, 3): inverse (0.375, -0.25; -0.25, 0.5), det 8; with B = (1, 1)
  // the solution (0.125, 0.25).
  double A[4] = {4, 2, 2, 3};
  double B[2] = {1, 1};
  double det = 0;
  EXPECT_EQ(subarma::GJINV(A, 2, B, 1, det), 0);
  EXPECT_DOUBLE_EQ(A[0], 0.375);
  EXPECT_DOUBLE_EQ(A[1], -0.25);
  EXPECT_DOUBLE_EQ(A[2], -0.25);
  EXPECT_DOUBLE_EQ(A[3], 0.5);
  EXPECT_DOUBLE_EQ(B[0], 0.125);
  EXPECT_DOUBLE_EQ(B[1], 0.25);
  EXPECT_DOUBLE_EQ(det, 8.0);
  // An indefinite matrix: the second pivot 1 - 4 = -3 is counted, floored,
  // and det is the product of the pivots as found.
  double C[4] = {1, 2, 2, 1};
  EXPECT_EQ(subarma::GJINV(C, 2, nullptr, 0, det), 1);
  EXPECT_DOUBLE_EQ(det, -3.0);
}

}  // namespace
