// ARMASIM, NZLAGS, ROOTCHK and SUBDRAW: the simulation's first values by
// hand from the same stream, roots on, inside and outside the unit circle,
// and SUBDRAW's order of draws with a scripted uniform source.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/random.hpp"
#include "subarma/armasim.hpp"
#include "subarma/subdraw.hpp"

namespace {

using common::Vec;

Vec vec(std::vector<double> v) {
  Vec x(static_cast<int>(v.size()), 0.0);
  for (std::size_t i = 0; i < v.size(); ++i) x(static_cast<int>(i) + 1) = v[i];
  return x;
}

TEST(Armasim, FirstValuesAndBurnIn) {
  // MP = MQ = 1, NSCART = 0: X(1) = E(1), X(2) = E(2) + P(1) X(1) - Q(1) E(1),
  // with E(t) = sqrt(VARE) * the t-th normal deviate of the stream.
  const Vec P = vec({0.5}), Q = vec({0.3});
  common::SEED3 seed{1, 2, 3}, copy{1, 2, 3};
  Vec X(5), Y(5), E(5);
  subarma::ARMASIM(X, 5, 0, 5, Y, E, P, 1, Q, 1, 4.0, seed);
  const double e1 = 2.0 * common::normal_deviate(copy), e2 = 2.0 * common::normal_deviate(copy);
  EXPECT_EQ(X(1), e1);
  EXPECT_EQ(X(2), e2 + 0.5 * e1 - 0.3 * e1);
  // A burn-in of 3 drops the first three values of the same simulation.
  common::SEED3 s2{1, 2, 3};
  Vec X2(2), Y2(5), E2(5);
  subarma::ARMASIM(X2, 2, 3, 5, Y2, E2, P, 1, Q, 1, 4.0, s2);
  EXPECT_EQ(X2(1), X(4));
  EXPECT_EQ(X2(2), X(5));
  EXPECT_EQ(s2.IX, seed.IX);  // all NT innovations drawn, no more
}

TEST(Nzlags, LagsOfNonZeroCoefficients) {
  common::IVec lp(20), lq(20);
  int np = 0, nq = 0;
  subarma::NZLAGS(vec({0.5, 1.0E-5, -0.2}), 3, vec({0.0, 2.0E-5}), 2, lp, lq, np, nq);
  ASSERT_EQ(np, 2);
  EXPECT_EQ(lp(1), 1);
  EXPECT_EQ(lp(2), 3);
  ASSERT_EQ(nq, 1);
  EXPECT_EQ(lq(1), 2);
}

TEST(Rootchk, RootsOnInsideAndOutsideTheCircle) {
  subarma::RootWork w;
  struct C {
    std::vector<double> c;
    int status;
  } cases[] = {
      {{0.5}, 0},           // root 2
      {{1.0}, -1},          // root 1: on the circle fails
      {{-1.0}, -1},         // root -1
      {{1.2}, -1},          // root 0.833
      {{0.0, 0.0}, -1},     // no coefficient: fails
      {{0.3, 1.0E-6}, 0},   // degree 1 (the last coefficient is below 1.5E-5)
      {{0.5, 0.3}, 0},      // 1 - 0.5z - 0.3z^2: roots 1.17, -2.84
      {{0.5, 0.6}, -1},     // roots 0.94, -1.77
      {{0.0, 0.81}, 0},     // 1 - 0.81 z^2: z = +-1/0.9
      {{0.0, 1.0}, -1},     // 1 - z^2: z = +-1
  };
  for (const C& c : cases) {
    const Vec v = vec(c.c);
    EXPECT_EQ(subarma::ROOTCHK(v, static_cast<int>(c.c.size()), w), c.status) << c.c[0];
  }
  EXPECT_EQ(subarma::ROOTCHK(nullptr, 0, w), -1);  // n = 0
}

// A uniform source that plays a script and records how many were drawn.
struct Script {
  std::vector<double> u;
  std::size_t next = 0;
  double operator()() { return next < u.size() ? u[next++] : 0.999; }
};

TEST(Subdraw, OrderOfDraws) {
  // MP = 2, MQ = 1, psbst = 0.5, bounds [-1, 1]. AR: U = 0.2 < psbst: draw
  // U2 = 0.75 -> 0.5; U = 0.9: zero (no second draw). MA: U = 0.1, U2 = 0.35
  // -> -0.3. Five uniforms in all.
  const Vec lower = vec({-1, -1, -1}), upper = vec({1, 1, 1});
  subarma::DrawControls dc{3, 2, 1, 0.5, &lower, &upper};
  Vec X(40), AR(2), MA(1);
  subarma::RootWork rw;
  Script s{{0.2, 0.75, 0.9, 0.1, 0.35}};
  ASSERT_EQ(subarma::SUBDRAW(dc, X, AR, MA, rw, s), subarma::SUBDRAW_OK);
  EXPECT_EQ(s.next, 5u);
  EXPECT_DOUBLE_EQ(X(1), 0.5);
  EXPECT_EQ(X(2), 0.0);
  EXPECT_DOUBLE_EQ(X(3), -0.3);
  EXPECT_EQ(AR(1), X(1));
  EXPECT_EQ(MA(1), X(3));

  // A non-stationary AR attempt is drawn again: the first attempt gives
  // AR = (0.98, 0.9) (not stationary), the second (0.5, 0); MA as before.
  Script t{{0.1, 0.99, 0.1, 0.95, 0.2, 0.75, 0.9, 0.1, 0.35}};
  ASSERT_EQ(subarma::SUBDRAW(dc, X, AR, MA, rw, t), subarma::SUBDRAW_OK);
  EXPECT_EQ(t.next, 9u);
  EXPECT_DOUBLE_EQ(X(1), 0.5);
  EXPECT_EQ(X(2), 0.0);
}

TEST(Subdraw, FailureKindsAfter1001Attempts) {
  const Vec lower = vec({-1, -1, 2}), upper = vec({1, 1, 2});
  Vec X(40), AR(2), MA(1);
  subarma::RootWork rw;
  {  // psbst = 0: every AR attempt lacks a coefficient; MP uniforms each.
    subarma::DrawControls dc{3, 2, 1, 0.0, &lower, &upper};
    Script s;
    EXPECT_EQ(subarma::SUBDRAW(dc, X, AR, MA, rw, s), subarma::SUBDRAW_NO_AR);
    EXPECT_EQ(s.next, 0u);  // the script is empty: 0.999 every time
    int n = 0;
    auto counter = [&n] { ++n; return 0.5; };
    EXPECT_EQ(subarma::SUBDRAW(dc, X, AR, MA, rw, counter), subarma::SUBDRAW_NO_AR);
    EXPECT_EQ(n, 1001 * 2);
  }
  {  // psbst = 1 with lower = upper = 2 for the MA lag: never invertible.
    // Two uniforms per coefficient; the coefficient equals the bound.
    subarma::DrawControls dc{3, 2, 1, 1.0, &lower, &upper};
    int n = 0;
    auto half = [&n] { ++n; return 0.25; };  // AR = (-0.5, -0.5): stationary
    EXPECT_EQ(subarma::SUBDRAW(dc, X, AR, MA, rw, half), subarma::SUBDRAW_MA_ROOT);
    EXPECT_EQ(n, 4 + 1001 * 2);
    EXPECT_EQ(X(3), 2.0);
  }
  {  // MA never drawn: -217.
    const Vec lo = vec({-1, -1, -1}), up = vec({1, 1, 1});
    subarma::DrawControls dc{3, 2, 1, 0.5, &lo, &up};
    int n = 0;
    auto u = [&n] { ++n; return n <= 3 ? (n == 1 ? 0.1 : (n == 2 ? 0.75 : 0.9)) : 0.9; };
    EXPECT_EQ(subarma::SUBDRAW(dc, X, AR, MA, rw, u), subarma::SUBDRAW_NO_MA);
    EXPECT_EQ(n, 3 + 1001);
  }
  {  // AR never stationary: -17.
    const Vec lo = vec({1.5, -1, -1}), up = vec({1.5, 1, 1});
    subarma::DrawControls dc{3, 1, 2, 1.0, &lo, &up};
    Vec AR1(1), MA2(2);
    auto u = [] { return 0.5; };
    EXPECT_EQ(subarma::SUBDRAW(dc, X, AR1, MA2, rw, u), subarma::SUBDRAW_AR_ROOT);
  }
}

}  // namespace
