// MARQFIT on textbook least-squares problems whose minimum is known
// (Rosenbrock's function as residuals, an exact exponential fit, a straight
// line whose least-squares solution the test computes from the normal
// equations), its status codes, and GJINV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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
    EXPECT_EQ(g.RSS, 3.37E+38);  // no stale sum of squares for the caller's AIC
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

// An independent model of MARQFIT's Marquardt method, with plain
// vectors (0-based) and its own Gauss-Jordan solution: forward-difference
// columns, J'J scaled to unit diagonal, LAMBDA from 0.1f divided by 10 per
// iteration, the angle test at 30 degrees, five halvings or 36 raises per
// iteration, the parameter test followed by the RSS test. It counts the
// raises and halvings so that the cases below are seen to reach them.
struct RefFit {
  int status = 0, iterations = 0, evaluations = 0, raises = 0, halvings = 0;
  std::vector<double> b;
  double RSS = 0.0;
};

template <class F>
RefFit reference_marquardt(F f, std::vector<double> b, int nr, double tolSSQ, double tolPar, int MAXIT) {
  RefFit o;
  const int np = static_cast<int>(b.size());
  const double frac = static_cast<double>(0.01f);
  double lambda = static_cast<double>(0.1f);
  if (tolSSQ < 0) tolSSQ = 0;
  std::vector<double> r(nr), trial(np), d(np), g(np), D(np), gs(np), x(np);
  std::vector<std::vector<double>> J(np, std::vector<double>(nr)), A(np, std::vector<double>(np)), C = A;
  auto eval = [&](const std::vector<double>& p, std::vector<double>& out) {
    ++o.evaluations;
    return f(p, out);
  };
  auto ss = [&] {
    double s = 0;
    for (double v : r) s = s + v * v;
    return s;
  };
  auto finish = [&](int st) {
    o.status = st;
    o.b = b;
    return o;
  };
  if (!eval(b, r)) return finish(99);
  o.RSS = ss();
  for (;;) {
    ++o.iterations;
    lambda = lambda / 10;
    int raises = 0;
    for (int i = 0; i < np; ++i) {
      const double kept = b[i];
      d[i] = frac * kept;
      int fails = 0;
      for (;;) {
        b[i] = kept + d[i];
        if (eval(b, J[i])) break;
        if (++fails > 5) return finish(-4);
        d[i] = d[i] / 2;
      }
      double s = 0;
      for (int k = 0; k < nr; ++k) {
        J[i][k] = r[k] - J[i][k];
        s = s + J[i][k] * r[k];
      }
      g[i] = s / d[i];
      b[i] = kept;
    }
    for (int i = 0; i < np; ++i)
      for (int j = 0; j <= i; ++j) {
        double s = 0;
        for (int k = 0; k < nr; ++k) s = s + J[i][k] * J[j][k];
        A[i][j] = A[j][i] = s / (d[i] * d[j]);
      }
    for (int i = 0; i < np; ++i) D[i] = std::sqrt(A[i][i]);
    bool accepted = false;
    double RSSnew = 0;
    while (!accepted) {
      for (int i = 0; i < np; ++i) {
        for (int j = 0; j < np; ++j) C[i][j] = A[i][j] / (D[i] * D[j]);
        gs[i] = g[i] / D[i];
        C[i][i] = C[i][i] + lambda;
        x[i] = gs[i];
      }
      // Gauss-Jordan on the diagonal: pivot p, row k times 1/p, eliminate.
      for (int k = 0; k < np; ++k) {
        const double p = C[k][k];
        C[k][k] = 1;
        const double q = 1 / std::max(p, 1.0E-20);
        for (int j = 0; j < np; ++j) C[k][j] = C[k][j] * q;
        x[k] = x[k] * q;
        for (int i = 0; i < np; ++i) {
          if (i == k) continue;
          const double t = C[i][k];
          C[i][k] = 0;
          for (int j = 0; j < np; ++j) C[i][j] = C[i][j] - t * C[k][j];
          x[i] = x[i] - t * x[k];
        }
      }
      double sgx = 0, sgg = 0, sxx = 0;
      for (int i = 0; i < np; ++i) {
        sgx = sgx + gs[i] * x[i];
        sgg = sgg + gs[i] * gs[i];
        sxx = sxx + x[i] * x[i];
      }
      const double gamma = std::acos(std::min(sgx / std::sqrt(sgg * sxx), 1.0)) * static_cast<double>(57.295f);
      double s = 1;
      int fails = 0, halv = 0;
      for (;;) {
        for (int i = 0; i < np; ++i) {
          d[i] = x[i] * s / D[i];
          trial[i] = b[i] + d[i];
        }
        if (!eval(trial, r)) {
          if (++fails > 5) return finish(-4);
          s = s / 2;
          continue;
        }
        RSSnew = ss();
        if (RSSnew <= (1 + tolSSQ) * o.RSS) {
          accepted = true;
          break;
        }
        if (std::min(lambda, gamma - 30) <= 0) {
          s = s / 2;
          ++o.halvings;
          if (++halv == 5) return finish(-2);
          continue;
        }
        lambda = 10 * lambda;
        ++o.raises;
        if (++raises == 36) return finish(-2);
        break;
      }
    }
    b = trial;
    bool conv = false, rsstest = tolSSQ > 0;
    if (tolPar > 0) {
      conv = true;
      for (int i = 0; i < np; ++i)
        if (std::fabs(d[i]) / (std::fabs(b[i]) + 1.0E-20) > tolPar) {
          conv = false;
          break;
        }
      if (conv) rsstest = false;
    }
    if (rsstest && std::fabs(RSSnew - o.RSS) <= tolSSQ * o.RSS) conv = true;
    o.RSS = RSSnew;
    if (conv) return finish(1);
    if (o.iterations >= MAXIT) return finish(-1);
  }
}

TEST(Marqfit, TrajectoryMatchesTheMethodWrittenOutHere) {
  // Rosenbrock from (-1.2, 1), the exponential from (1, -0.1), Box's
  // two-parameter exponential difference from (0.5, 6) (minimum 0 at (1, 10)),
  // under the program's tolerances, tight ones, none, and MAXIT limits. Every
  // start value is non-zero, so no choice of the routine for zero steps or
  // columns enters.
  std::vector<double> ex, ey;
  for (int k = 0; k < 8; ++k) {
    ex.push_back(0.5 * k);
    ey.push_back(2.0 * std::exp(-0.25 * k));
  }
  using Fn = std::function<bool(const std::vector<double>&, std::vector<double>&)>;
  const Fn rosen = [](const std::vector<double>& b, std::vector<double>& r) {
    r[0] = 10.0 * (b[1] - b[0] * b[0]);
    r[1] = 1.0 - b[0];
    return true;
  };
  const Fn expo = [&](const std::vector<double>& b, std::vector<double>& r) {
    for (int k = 0; k < 8; ++k) r[k] = ey[k] - b[0] * std::exp(b[1] * ex[k]);
    return true;
  };
  const Fn box = [](const std::vector<double>& b, std::vector<double>& r) {
    for (int k = 1; k <= 10; ++k) {
      const double t = 0.1 * k;
      r[k - 1] = std::exp(-t * b[0]) - std::exp(-t * b[1]) - (std::exp(-t) - std::exp(-10.0 * t));
    }
    return true;
  };
  struct C {
    const char* name;
    Fn f;
    int nr;
    std::vector<double> start;
    double tolSSQ, tolPar;
    int MAXIT;
  } cases[] = {
      {"rosenbrock", rosen, 2, {-1.2, 1.0}, 1.5E-5, 1.5E-5, 200},
      {"rosenbrock tight", rosen, 2, {-1.2, 1.0}, 1e-12, 1e-10, 500},
      {"rosenbrock 3 iterations", rosen, 2, {-1.2, 1.0}, 1e-12, 1e-12, 3},
      {"rosenbrock no test", rosen, 2, {-1.2, 1.0}, 0.0, 0.0, 60},
      {"exponential", expo, 8, {1.0, -0.1}, 1.5E-5, 1.5E-5, 100},
      {"exponential RSS test only", expo, 8, {1.0, -0.1}, 1e-10, 0.0, 100},
      {"box", box, 10, {0.5, 6.0}, 1.5E-5, 1.5E-5, 200},
      {"box tight", box, 10, {0.5, 6.0}, 1e-14, 1e-10, 500},
  };
  int raises = 0, halvings = 0;
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    const RefFit ref = reference_marquardt(c.f, c.start, c.nr, c.tolSSQ, c.tolPar, c.MAXIT);
    raises += ref.raises;
    halvings += ref.halvings;
    auto call = [](void* d, int& status, int nr, int np, common::Part<const double> b, common::Part<double> r,
                   common::IVec&, Vec&) {
      std::vector<double> bv(b.data(), b.data() + np), rv(nr);
      status = (*static_cast<const Fn*>(d))(bv, rv) ? 0 : 1;
      for (int k = 1; k <= nr; ++k) r(k) = rv[k - 1];
    };
    Rig g(2, c.nr);
    g.b(1) = c.start[0];
    g.b(2) = c.start[1];
    double tolSSQ = c.tolSSQ;
    const MarqOut o = subarma::MARQFIT({call, const_cast<Fn*>(&c.f)}, c.nr, 2, g.b, g.r, g.RSS, tolSSQ, c.tolPar,
                                       c.MAXIT, g.w, g.iw, g.dw);
    EXPECT_EQ(o.status, ref.status);
    EXPECT_EQ(o.iterations, ref.iterations);
    EXPECT_EQ(o.evaluations, ref.evaluations);
    EXPECT_EQ(g.b(1), ref.b[0]);
    EXPECT_EQ(g.b(2), ref.b[1]);
    EXPECT_EQ(g.RSS, ref.RSS);
  }
  // The cases reach the damping raises and the step halvings of the angle test.
  EXPECT_GT(raises, 0);
  EXPECT_GT(halvings, 0);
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
