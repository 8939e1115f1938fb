// PIWTS, PSIWTS and the d2 critical value (WCHIPCT and the d2 program's
// edition with NOB). Reference values: exact series expansions by hand, and
// an independent exact-rational computation of the construction (python3
// fractions: the design matrix of shifted psi-weights, exact inverses, exact
// traces) with the chi-square quantile by bisection of the regularised
// incomplete gamma function: reference/armaweights.py.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/armaweights.hpp"
#include "common/textio.hpp"
#include "testsupport/checks.hpp"
#include "testsupport/progtest.hpp"

namespace {

using common::Vec;

Vec vec(int n, const std::vector<double>& head) {
  Vec v(n, 0.0);
  for (std::size_t i = 0; i < head.size(); ++i) v(static_cast<int>(i) + 1) = head[i];
  return v;
}

// Tolerance of the series: each weight is a short sum of products of values
// of order 1, so a few ulps of 1.
constexpr double kSeriesTol = 1e-15;

TEST(Piwts, ArMaAndArmaWeights) {
  const int n = 6;
  struct C {
    const char* what;
    std::vector<double> phi, theta, expected;
  } cases[] = {
      // y = 0.5 y(t-1) + e: pi = (0.5, 0, 0, ...)
      {"AR(1)", {0.5}, {}, {0.5, 0, 0, 0, 0, 0}},
      // y = e + 0.4 e(t-1): pi(i) = -(-0.4)^i
      {"MA(1)", {}, {0.4}, {0.4, -0.16, 0.064, -0.0256, 0.01024, -0.004096}},
      // y = 0.5 y(t-1) + e + 0.3 e(t-1): 1 - sum pi B^i = (1 - 0.5B)/(1 + 0.3B),
      // pi(i) = 0.8 (-0.3)^(i-1)
      {"ARMA(1,1)", {0.5}, {0.3}, {0.8, -0.24, 0.072, -0.0216, 0.00648, -0.001944}},
      // AR(2): pi = phi
      {"AR(2)", {0.5, -0.25}, {}, {0.5, -0.25, 0, 0, 0, 0}},
  };
  for (const C& c : cases) {
    const Vec phi = vec(n, c.phi), theta = vec(n, c.theta);
    Vec pi(n, 99.0);
    common::PIWTS(phi, theta, pi, 1, 1, n);
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(pi(i), c.expected[i - 1], kSeriesTol) << c.what << " " << i;
  }
}

TEST(Psiwts, SeriesInverseWithSignAndFirstWeight) {
  struct C {
    const char* what;
    std::vector<double> a;
    double s, w1;
    std::vector<double> expected;
  } cases[] = {
      // 1/(1 - 0.5B)
      {"usual inverse of 1 - 0.5B", {0.5}, -1.0, 1.0, {1, 0.5, 0.25, 0.125, 0.0625}},
      // 1/(1 - 0.5B - 0.3B^2): w(k) = 0.5 w(k-1) + 0.3 w(k-2)
      {"AR(2)", {0.5, 0.3}, -1.0, 1.0, {1, 0.5, 0.55, 0.425, 0.3775}},
      // S = +1: 1/(1 + 0.5B)
      {"sign +1", {0.5}, 1.0, 1.0, {1, -0.5, 0.25, -0.125, 0.0625}},
      // W1 only sets W(1): the recursion starts from W(2) = -A(1) S
      {"first weight 2", {0.5}, -1.0, 2.0, {2, 0.5, 0.25, 0.125, 0.0625}},
  };
  for (const C& c : cases) {
    const Vec a = vec(5, c.a);
    Vec w(5, 99.0);
    common::PSIWTS(a, 1, w, 5, c.s, c.w1);
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(w(i), c.expected[i - 1], kSeriesTol) << c.what << " " << i;
  }
}

TEST(Psiwts, FirstTwoWeightsWrittenWhateverM) {
  // W(1) = W1 and W(2) = -A(1) S are written also when M < 2; nothing else,
  // and nothing past the vector (bounds-checked vectors in the sanitizer
  // build catch any write past the end).
  const Vec a = vec(2, {0.5});
  for (int m : {0, 1}) {
    Vec w(3, 99.0);
    common::PSIWTS(a, 1, w, m, -1.0, 2.0);
    EXPECT_EQ(w(1), 2.0) << m;
    EXPECT_EQ(w(2), 0.5) << m;
    EXPECT_EQ(w(3), 99.0) << m;
  }
  Vec w1(1, 99.0);  // room for W(1) only
  common::PSIWTS(a, 1, w1, 1, -1.0, 1.0);
  EXPECT_EQ(w1(1), 1.0);
}

TEST(D2Calls, BeyondTheArraysLentAreRejected) {
  // Work sized for 5 weights and 2 parameters.
  struct C {
    const char* what;
    int m, p, q, phi_len;
    const char* message;
  } cases[] = {
      {"M above ld", 6, 1, 0, 6, "WCHIPCT: M = 6 outside its limits 1..5"},
      {"M zero", 0, 0, 0, 5, "WCHIPCT: M = 0 outside its limits 1..5"},
      {"P + Q above ldb", 5, 2, 1, 5, "WCHIPCT: P + Q = 3 outside its limits 0..2"},
      {"negative Q", 5, 1, -1, 5, "WCHIPCT: Q = -1 outside its limits 0..5"},
      {"P reaching past XILN", 5, 5, 0, 5, "WCHIPCT: P = 5 outside its limits 0..4"},
      {"PHI shorter than M - 1", 5, 1, 0, 3, "WCHIPCT: length of PHI = 3 outside its limits 4.."},
  };
  // The run ends through the run-time error report (F6902), status 1.
  for (const C& c : cases) {
    common::D2Work w(5, 2);
    common::D2Result r;
    const Vec phi(c.phi_len, 0.1), theta(5, 0.0);
    EXPECT_EXIT(common::WCHIPCT(phi, theta, c.m, c.p, c.q, 1, 0.05, w, r), testing::ExitedWithCode(1),
                std::string("F6902: RUN\\(.*\\)\n- ") + testsupport::regex_quote(c.message))
        << c.what;
  }
}

// The construction prints on channel 6: open it on a scratch file.
class D2 : public testing::Test {
 protected:
  void SetUp() override {
    path_ = testsupport::scratch_dir("armaweights_d2") + "/out.txt";
    common::OPEN(6, path_);
  }
  void TearDown() override { common::CLOSE(6); }
  std::vector<std::string> printed() {
    common::CLOSE(6);
    return testsupport::records(testsupport::read_file(path_));
  }
  std::string path_;
};

// The chi-square quantile of CHISQQ (AS 91) stops its iteration at a relative
// change of 1.5E-5; its result is well within that of the exact quantile.
constexpr double kQuantRel = 1.5e-5;
// Values of the construction (inversions, products of <= 10 terms): a few
// hundred ulps of relative error at most.
constexpr double kRel = 1e-12;

TEST_F(D2, Ar1PureArIsOneByOne) {
  const int M = 10;
  const Vec phi = vec(M, {0.5}), theta = vec(M, {});
  common::D2Work w(M, 6);
  common::D2Result r;
  const double pctl = common::WCHIPCT(phi, theta, M, 1, 0, 1, 0.05, w, r);
  // XMCOV = sum_{k=0}^{8} 0.25^k, BMAT'BMAT = 1: TR1 = 0.75/(1 - 0.25^9).
  const double tr1 = 0.75 / (1.0 - std::pow(0.25, 9));
  EXPECT_NEAR(r.TR1, tr1, kRel * tr1);
  EXPECT_NEAR(r.TR2, tr1 * tr1, kRel * tr1 * tr1);
  EXPECT_NEAR(r.TR3, tr1 * tr1 * tr1, kRel * tr1);
  EXPECT_NEAR(r.AHAT, tr1, kRel);
  EXPECT_NEAR(r.BHAT, 0.0, kRel);
  EXPECT_NEAR(r.XNU, 1.0, kRel);
  EXPECT_EQ(pctl, r.PCTL);
  // chi-square 95% quantile, 1 df, from tables: 3.841458820694124.
  EXPECT_NEAR(r.PCTL, tr1 * 3.841458820694124, kQuantRel * r.PCTL);
  EXPECT_NEAR(r.GGGG, 0.5723649429247001, 1e-6);  // ln Gamma(1/2) = ln sqrt(pi); single-precision constants

  const std::vector<std::string> out = printed();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], " AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT ");
  // (' ',2D12.4,2F10.4,D12.4,2F6.2): AHAT .7500D+00, BHAT (rounding-level),
  // XNU 1.0000, HHNI2 .5000, GGGG .5724D+00, ALPHA .05, PPOINT .95.
  ASSERT_EQ(out[1].size(), 1u + 12 + 12 + 10 + 10 + 12 + 6 + 6);
  EXPECT_EQ(out[1].substr(0, 13), "    .7500D+00");
  EXPECT_TRUE(std::regex_match(out[1].substr(13, 12), std::regex(" *-?\\.\\d{4}D[+-]\\d\\d"))) << out[1];
  EXPECT_EQ(out[1].substr(25), "    1.0000     .5000   .5724D+00   .05   .95");
  EXPECT_EQ(out[2], " Percentile     .28811D+01");  // 0.75000286 * 3.8414588 = 2.8811051
  EXPECT_EQ(out[3], " //");
}

TEST_F(D2, Arma11AgainstExactRationalComputation) {
  const int M = 10;
  const Vec phi = vec(M, {0.5}), theta = vec(M, {0.3});  // 1 - 0.5B, 1 - 0.3B
  common::D2Work w(M, 6);
  common::D2Result r;
  common::WCHIPCT(phi, theta, M, 1, 1, 1, 0.05, w, r);
  EXPECT_NEAR(r.TR1, 1.7450137438745736, kRel * 2);
  EXPECT_NEAR(r.TR2, 1.6068236831032363, kRel * 2);
  EXPECT_NEAR(r.TR3, 1.549047027840523, kRel * 2);
  EXPECT_NEAR(r.AHAT, 0.9640429401991822, kRel);
  EXPECT_NEAR(r.BHAT, 0.07825844066033268, kRel);
  EXPECT_NEAR(r.XNU, 1.7289222644687074, kRel * 2);
  // chi-square 95% quantile with 1.72892 df: 5.454816011865336.
  EXPECT_NEAR(r.PCTL, 0.9640429401991822 * 5.454816011865336 + 0.07825844066033268, kQuantRel * r.PCTL);
  // Pweio: -1 and the pi-weights of (1 - 0.5B)/(1 - 0.3B): 0.2 (0.3)^(i-2).
  EXPECT_NEAR(w.Pweio(1), -1.0, kSeriesTol);
  for (int i = 2; i <= M; ++i) EXPECT_NEAR(w.Pweio(i), 0.2 * std::pow(0.3, i - 2), kSeriesTol) << i;
}

TEST_F(D2, DivisorAndNobScaleTheResult) {
  const int M = 10;
  const Vec phi = vec(M, {0.5}), theta = vec(M, {0.3});
  common::D2Work w(M, 6);
  common::D2Result r1, r2, r3;
  common::WCHIPCT(phi, theta, M, 1, 1, 1, 0.05, w, r1);
  common::WCHIPCT(phi, theta, M, 1, 1, 4, 0.05, w, r2);
  EXPECT_NEAR(r2.AHAT, r1.AHAT / 4, kRel);
  EXPECT_NEAR(r2.BHAT, r1.BHAT / 4, kRel);
  EXPECT_EQ(r2.XNU, r1.XNU);
  EXPECT_NEAR(r2.PCTL, r1.PCTL / 4, kRel);
  // The d2 program's edition: the inverse of XMCOV divided by NOB = 100.
  common::D2Options opt;
  opt.NOB = 100;
  common::d2_critical_value(phi, theta, M, 1, 1, 0.05, 1.0, -1.0, opt, w, r3);
  EXPECT_NEAR(r3.TR1, 0.017450137438745735, kRel * 0.02);
  EXPECT_NEAR(r3.AHAT, r1.AHAT / 100, kRel * 0.01);
  EXPECT_NEAR(r3.BHAT, r1.BHAT / 100, kRel * 0.01);
  EXPECT_NEAR(r3.XNU, r1.XNU, kRel);
  EXPECT_NEAR(r3.PCTL, r1.PCTL / 100, kRel * 0.1);
}

TEST_F(D2, ChisqqFaultGivesBhatMinusAhat) {
  // ALPHA = 0 makes PPOINT = 1, outside the range of CHISQQ: quantile -1.0.
  const int M = 10;
  const Vec phi = vec(M, {0.5}), theta = vec(M, {0.3});
  common::D2Work w(M, 6);
  common::D2Result r;
  common::WCHIPCT(phi, theta, M, 1, 1, 1, 0.0, w, r);
  EXPECT_EQ(r.PCTL, r.BHAT - r.AHAT);
}

TEST_F(D2, Ma1AgainstExactRationalComputation) {
  // MA(1) with THETA = 0.4 over M = 5 weights, inverse divided by NOB = 50:
  // one parameter, so XNU = 1 and PCTL = TR1 * chi2(0.95, 1).
  const int M = 5;
  const Vec phi = vec(M, {}), theta = vec(M, {0.4});
  common::D2Work w(M, 6);
  common::D2Result r;
  common::D2Options opt;
  opt.NOB = 50;
  common::d2_critical_value(phi, theta, M, 0, 1, 0.05, 1.0, -1.0, opt, w, r);
  EXPECT_NEAR(r.TR1, 0.03254505352627898, kRel * 0.04);
  EXPECT_NEAR(r.XNU, 1.0, kRel);
  EXPECT_NEAR(r.PCTL, 0.03254505352627898 * 3.841458820694124, kQuantRel * r.PCTL);
}

// An observer sees the stages in order, with the arrays of each stage built;
// when it writes the final values itself, WCHIPCT's four lines are not written.
class Recorder : public common::D2Observer {
 public:
  std::vector<std::string> seen;
  double tr1_at_omega = 0.0, pweio1 = 0.0;
  bool own_result = false;
  void enter(const Vec&, int, const Vec&, int) override { seen.push_back("enter"); }
  void ar_part(const common::D2Work&, int) override { seen.push_back("ar"); }
  void ma_part(const common::D2Work&, int) override { seen.push_back("ma"); }
  void information(const common::D2Work&, int) override { seen.push_back("information"); }
  void inverted(const common::D2Work&, int, int nob) override { seen.push_back("inverted " + std::to_string(nob)); }
  void scaled(const common::D2Work&, int, int) override { seen.push_back("scaled"); }
  void toeplitz(const common::D2Work&, int) override { seen.push_back("toeplitz"); }
  void bmat_ar(const common::D2Work& w, int) override {
    seen.push_back("bmat_ar");
    pweio1 = w.Pweio(1);
  }
  void bmat_ma(const common::D2Work&, int, int j) override { seen.push_back("bmat_ma " + std::to_string(j)); }
  void bmat(const common::D2Work&, int) override { seen.push_back("bmat"); }
  void omega(const common::D2Work&, int, const common::D2Result& r) override {
    seen.push_back("omega");
    tr1_at_omega = r.TR1;
  }
  void omega2(const common::D2Work&, int, const common::D2Result&) override { seen.push_back("omega2"); }
  void omega3(const common::D2Work&, int, const common::D2Result&) override { seen.push_back("omega3"); }
  bool result(const common::D2Result&, double) override {
    seen.push_back("result");
    return own_result;
  }
};

TEST_F(D2, ObserverSeesEveryStageInOrder) {
  const int M = 6;
  const Vec phi = vec(M, {0.5}), theta = vec(M, {0.3, -0.2});
  common::D2Work w(M, 6);
  common::D2Result r;
  for (bool own : {false, true}) {
    Recorder rec;
    rec.own_result = own;
    common::D2Options opt;
    opt.NOB = 40;
    opt.observer = &rec;
    common::d2_critical_value(phi, theta, M, 1, 2, 0.05, 1.0, -1.0, opt, w, r);
    const std::vector<std::string> expected = {"enter",    "ar",        "ma",        "information", "inverted 40",
                                               "scaled",   "toeplitz",  "bmat_ar",   "bmat_ma 1",   "bmat_ma 2",
                                               "bmat",     "omega",     "omega2",    "omega3",      "result"};
    EXPECT_EQ(rec.seen, expected);
    EXPECT_EQ(rec.tr1_at_omega, r.TR1);
    EXPECT_EQ(rec.pweio1, -1.0);  // XILN VPHI starts with -1
  }
  // Only the first call (observer without lines of its own) wrote the four lines.
  const auto L = printed();
  ASSERT_EQ(L.size(), 4u);
  EXPECT_EQ(L[0], " AHAT,BHAT,XNU,HHNI2,GGGG,ALPHA,PPOINT ");
  EXPECT_EQ(L[3], " //");
}

}  // namespace
