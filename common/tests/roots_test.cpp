// POLROOTS, laguer and STATCHK. Reference roots are those of polynomials built
// from known factors (exact by construction); the single-precision iteration
// gives them to a few units of float epsilon, hence kRootTol.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/roots.hpp"
#include "common/textio.hpp"
#include "testsupport/progtest.hpp"

namespace {

using common::CVec;
using common::fcomplex;

constexpr float kRootTol = 1e-5f;  // about 100 float epsilons, for roots of size <= 4

CVec poly(const std::vector<fcomplex>& a) {
  CVec v(static_cast<int>(a.size()));
  for (int i = 1; i <= v.size(); ++i) v(i) = a[static_cast<std::size_t>(i - 1)];
  return v;
}

struct RootCase {
  const char* what;
  std::vector<fcomplex> coef;      // A(1) constant .. A(M+1)
  std::vector<fcomplex> expected;  // sorted by increasing real part
  int polish;
};

TEST(Polroots, RootsOfKnownFactorsSortedByRealPart) {
  const RootCase cases[] = {
      {"1 - 0.5z: root 2", {{1, 0}, {-0.5f, 0}}, {{2, 0}}, 0},
      {"(z-3)(z-1) = 3 - 4z + z^2", {{3, 0}, {-4, 0}, {1, 0}}, {{1, 0}, {3, 0}}, 0},
      {"(z-1)(z+2)(z-0.5) = 1 - 2.5z + 0.5z^2 + z^3, polished",
       {{1, 0}, {-2.5f, 0}, {0.5f, 0}, {1, 0}}, {{-2, 0}, {0.5f, 0}, {1, 0}}, 1},
      {"(z+1)(z-1)(z-2)(z+3) = 6 - z - 7z^2 + z^3 + z^4",
       {{6, 0}, {-1, 0}, {-7, 0}, {1, 0}, {1, 0}}, {{-3, 0}, {-1, 0}, {1, 0}, {2, 0}}, 0},
      {"complex coefficients: (z - i)(z - 2) = 2i - (2+i)z + z^2",
       {{0, 2}, {-2, -1}, {1, 0}}, {{0, 1}, {2, 0}}, 1},
  };
  for (const RootCase& c : cases) {
    const CVec a = poly(c.coef);
    const int m = a.size() - 1;
    CVec roots(m, fcomplex(99, 99));
    EXPECT_EQ(common::POLROOTS(a, m, roots, c.polish), common::POLROOTS_OK) << c.what;
    for (int i = 1; i <= m; ++i) {
      const fcomplex e = c.expected[static_cast<std::size_t>(i - 1)];
      EXPECT_NEAR(roots(i).real(), e.real(), kRootTol) << c.what << " root " << i;
      EXPECT_NEAR(roots(i).imag(), e.imag(), kRootTol) << c.what << " root " << i;
    }
  }
}

TEST(Polroots, RealRootHasImaginaryPartExactlyZero) {
  CVec roots(1);
  ASSERT_EQ(common::POLROOTS(poly({{1, 0}, {-0.5f, 0}}), 1, roots, 0), common::POLROOTS_OK);
  EXPECT_EQ(roots(1), fcomplex(2.0f, 0.0f));  // one Newton step from 0 is exact here
}

TEST(Polroots, ComplexPairOfARealPolynomial) {
  // z^2 - 2z + 5 = (z - (1+2i))(z - (1-2i)): equal real parts, both found.
  CVec roots(2);
  ASSERT_EQ(common::POLROOTS(poly({{5, 0}, {-2, 0}, {1, 0}}), 2, roots, 1), common::POLROOTS_OK);
  EXPECT_NEAR(roots(1).real(), 1.0f, kRootTol);
  EXPECT_NEAR(roots(2).real(), 1.0f, kRootTol);
  EXPECT_NEAR(roots(1).imag() * roots(2).imag(), -4.0f, 1e-4f);
  EXPECT_NEAR(std::abs(roots(1).imag()), 2.0f, kRootTol);
}

TEST(Polroots, DegreeZeroBadDegreeAndZeroLeadingCoefficient) {
  CVec roots(3, fcomplex(7, 7));
  EXPECT_EQ(common::POLROOTS(poly({{1, 0}}), 0, roots, 0), common::POLROOTS_OK);
  EXPECT_EQ(roots(1), fcomplex(7, 7));
  CVec big(102, fcomplex(1, 0));
  EXPECT_EQ(common::POLROOTS(big, 101, roots, 0), common::POLROOTS_BAD_DEGREE);
  EXPECT_EQ(common::POLROOTS(poly({{1, 0}}), -1, roots, 0), common::POLROOTS_BAD_DEGREE);
  EXPECT_EQ(common::POLROOTS(poly({{1, 0}, {-1, 0}, {0, 0}}), 2, roots, 0), common::POLROOTS_ZERO_LEAD);
  EXPECT_EQ(roots(1), fcomplex(7, 7));  // untouched on every failure
}

TEST(Polroots, RootsOfUnityOfDegreeTwenty) {
  // z^20 - 1: the 20 roots of unity, sorted by real part.
  CVec a(21, fcomplex(0, 0));
  a(1) = fcomplex(-1, 0);
  a(21) = fcomplex(1, 0);
  CVec roots(20);
  ASSERT_EQ(common::POLROOTS(a, 20, roots, 1), common::POLROOTS_OK);
  for (int i = 1; i <= 20; ++i) EXPECT_NEAR(std::abs(roots(i)), 1.0f, kRootTol) << i;
  EXPECT_NEAR(roots(1).real(), -1.0f, kRootTol);
  EXPECT_NEAR(roots(20).real(), 1.0f, kRootTol);
  for (int i = 2; i <= 20; ++i) EXPECT_LE(roots(i - 1).real(), roots(i).real()) << i;
}

TEST(Polroots, DegreeOneHundredIsTheCapacity) {
  // z^100: every root is 0 at the first evaluation; the whole work
  // polynomial of 101 coefficients is used.
  CVec a(101, fcomplex(0, 0));
  a(101) = fcomplex(1, 0);
  CVec roots(100, fcomplex(7, 7));
  ASSERT_EQ(common::POLROOTS(a, 100, roots, 0), common::POLROOTS_OK);
  for (int i = 1; i <= 100; ++i) EXPECT_EQ(roots(i), fcomplex(0, 0)) << i;
}

TEST(Laguer, ConvergesAndCountsIterations) {
  fcomplex x(0, 0);
  int its = 0;
  common::laguer(poly({{1, 0}, {-0.5f, 0}}), 1, x, its);
  EXPECT_EQ(x, fcomplex(2, 0));
  EXPECT_EQ(its, 2);  // the step to 2, then |b| = 0 at 2
}

// A constant polynomial (leading coefficient 0 for degree 1) has no root:
// every step is the random fallback, so the iteration limit is reached.
TEST(Laguer, ReturnEditionStopsAfter80IterationsWithoutPausing) {
  fcomplex x(0, 0);
  int its = 0;
  testing::internal::CaptureStdout();
  common::laguer(poly({{1, 0}, {0, 0}}), 1, x, its, common::LaguerLimit::Return);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(its, 80);
  EXPECT_EQ(out, "");
}

TEST(Laguer, PauseEditionPausesWithItsMessage) {
  ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);  // the pause reads an empty console
  fcomplex x(0, 0);
  int its = 0;
  testing::internal::CaptureStdout();
  common::laguer(poly({{1, 0}, {0, 0}}), 1, x, its);
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(its, 80);
  EXPECT_NE(out.find("too many iterations in laguer"), std::string::npos) << out;
}

// STATCHK: the printing kinds write on channel 6, opened on a scratch file.
class Statchk : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::scratch_dir("roots_statchk");
    path_ = dir_ + "/out.txt";
  }
  void TearDown() override { common::CLOSE(6); }
  // Each case writes its own file: an opened file keeps its old records
  // until the first write.
  void open(const std::string& name = "out.txt") {
    path_ = dir_ + "/" + name;
    common::OPEN(6, path_);
  }
  std::vector<std::string> printed() {
    common::CLOSE(6);
    return testsupport::records(testsupport::read_file(path_));
  }
  std::string dir_, path_;
};

TEST_F(Statchk, KindOneAcceptsStationaryAr) {
  struct C { std::vector<double> par; int expected; } cases[] = {
      {{0.5}, 0},        // root 2
      {{1.2}, -1},       // root 0.833
      {{0.5, 0.3}, 0},   // roots 1.174, -2.840 (quadratic formula)
      {{0.5, 0.6}, -1},  // roots 0.940, -1.773
      {{-0.9}, 0},       // root -1.111
  };
  open();
  for (const C& c : cases) {
    const int q = static_cast<int>(c.par.size());
    common::Vec par(q);
    for (int i = 1; i <= q; ++i) par(i) = c.par[static_cast<std::size_t>(i - 1)];
    CVec a(q + 1), roots(q);
    int iexit = 99;
    common::STATCHK(par, q, iexit, 1, a, roots);
    EXPECT_EQ(iexit, c.expected) << c.par[0];
  }
  EXPECT_EQ(printed(), std::vector<std::string>{});  // kind 1 prints nothing
}

TEST_F(Statchk, KindsThreeAndOther) {
  common::Vec par(1, 0.5);
  CVec a(2), roots(1);
  int iexit = 99;
  common::STATCHK(par, 1, iexit, 3, a, roots);
  EXPECT_EQ(iexit, 0);
  iexit = 99;
  common::STATCHK(par, 1, iexit, 7, a, roots);
  EXPECT_EQ(iexit, 99);  // not set
}

TEST_F(Statchk, KindTwoExponentialAr) {
  // K = 1: PAR = (phi, pi, gamma). First root phi, second root phi + pi.
  struct C { double phi, pi, gamma; int expected; int modulus_lines; const char* ff; } cases[] = {
      {0.5, 0.3, 1.0, -1, 2, nullptr},   // 0.5 inside, 0.8 inside: rejected
      {0.5, 0.7, 1.0, -1, 2, " Sum phi =      .5000  Sum pi =      .7000  FF =     .7143"},
      {0.5, -1.7, 1.0, 0, 2, " Sum phi =      .5000  Sum pi =    -1.7000  FF =    -.2941"},
      {1.5, 0.0, 1.0, -1, 1, nullptr},   // first root 1.5 >= 1 stops the test
      {0.5, -1.7, 0.0, -1, 0, nullptr},  // gamma <= 0
  };
  int n = 0;
  for (const C& c : cases) {
    open("case" + std::to_string(++n) + ".txt");
    common::Vec par(3);
    par(1) = c.phi;
    par(2) = c.pi;
    par(3) = c.gamma;
    CVec a(2), roots(1);
    int iexit = 99;
    common::STATCHK(par, 3, iexit, 2, a, roots);
    EXPECT_EQ(iexit, c.expected) << c.phi << " " << c.pi;
    const std::vector<std::string> out = printed();
    int mod_lines = 0;
    for (const std::string& l : out) {
      if (l.rfind("    1    ", 0) == 0) ++mod_lines;  // (1x,i4,4x, F10.4)
    }
    EXPECT_EQ(mod_lines, c.modulus_lines) << c.phi << " " << c.pi;
    if (c.ff != nullptr) {
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out.back(), c.ff);
    }
  }
}

TEST_F(Statchk, KindFourTarRegimes) {
  // Regime 1: 1 - 0.5z (root 2); regime 2: 1 - 1.2z (root 0.8333): rejected
  // at regime 2. Column 1 holds the intercept and is not part of the polynomial.
  common::IVec ord(2, 1);
  common::Mat phi(2, 3, 0.0);
  phi(1, 1) = 9.0;
  phi(1, 2) = 0.5;
  phi(2, 1) = -9.0;
  phi(2, 2) = 1.2;
  common::StatchkTar tar{2, &ord, &phi};
  open();
  CVec a(2), roots(1);
  int iexit = 99;
  common::STATCHK(common::Vec(1), 1, iexit, 4, a, roots, tar);
  EXPECT_EQ(iexit, -1);
  std::vector<std::string> out = printed();
  // Per regime: coefficients, roots (free-form complex), one modulus line.
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[2], "    1        2.0000");
  EXPECT_EQ(out[5], "    1         .8333");
  EXPECT_NE(out[0].find('('), std::string::npos);

  phi(2, 2) = -0.25;  // root -4: both regimes pass
  open("second.txt");
  common::STATCHK(common::Vec(1), 1, iexit, 4, a, roots, tar);
  EXPECT_EQ(iexit, 0);
  out = printed();
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[5], "    1        4.0000");
}

}  // namespace
