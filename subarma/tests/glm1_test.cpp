// GLM1 and AICCSS: the start of a fit (selected lags, packed parameters, the
// first trial vector MARQFIT hands to the residual routine), the failure of
// the autocorrelations, the AIC of the fit, and AICCSS by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "subarma/armares.hpp"
#include "subarma/glm1.hpp"
#include "subarma/hybrid.hpp"
#include "subarma/subdraw.hpp"

namespace {

using common::Vec;

Vec series(int N) {
  Vec x(N, 0.0);
  double prev = 0.0, e1 = 0.0;
  for (int t = 1; t <= N; ++t) {
    const double e = std::sin(2.3 * t + 0.4) + 0.7 * std::cos(0.91 * t * t);
    prev = 0.5 * prev + e - 0.3 * e1;
    e1 = e;
    x(t) = prev + 1.0;
  }
  return x;
}

// RESIDFN that records the first parameter vector it is given.
struct Recorder {
  subarma::ArmaRecords rec;
  std::vector<double> first;
  int calls = 0;
};
void recording(void* d, int& status, int nr, int np, common::Part<const double> b, common::Part<double> r,
               common::IVec& iw, Vec& dw) {
  auto& R = *static_cast<Recorder*>(d);
  if (R.calls++ == 0) R.first.assign(b.data(), b.data() + np);
  subarma::RESIDFN(&R.rec, status, nr, np, b, r, iw, dw);
}

TEST(Glm1, StartOfTheFitAndItsAic) {
  // MP = MQ = 2, XCAND = (0.5, 0, 0, -0.3), IXTRA = 0: NCOEF = (1, 1),
  // MLAG = (1, 2), NBPAR = 3, BPAR = (mean, 0.5, -0.3) before the refinement.
  const int N = 120;
  const Vec Y = series(N);
  subarma::FitControls fc{2, 2, 5, 30, 1.5E-5, 1.5E-5};
  subarma::FitWork w;
  w.size(fc, N);
  subarma::SAMODEL m;
  subarma::SASERIES s;
  s.NWSER = N;
  Recorder R{{&m, &s}, {}, 0};
  Vec X(4, 0.0);
  X(1) = 0.5;
  X(4) = -0.3;
  subarma::FitOut out;
  subarma::GLM1(Y, N, X, fc, m, s, {recording, &R}, w, out);
  EXPECT_EQ(m.NCOEF(1), 1);
  EXPECT_EQ(m.NCOEF(2), 1);
  EXPECT_EQ(m.MLAG(1), 1);
  EXPECT_EQ(m.MLAG(2), 2);
  EXPECT_EQ(s.IBACK, 1);
  EXPECT_EQ(out.NBPAR, 3);
  ASSERT_EQ(R.first.size(), 3u);
  double mean = 0;
  for (int t = 1; t <= N; ++t) mean += Y(t);
  mean /= N;
  EXPECT_NEAR(R.first[0], mean, 1e-14);
  EXPECT_EQ(R.first[1], 0.5);
  EXPECT_EQ(R.first[2], -0.3);
  EXPECT_EQ(out.status, subarma::MARQ_CONVERGED);
  EXPECT_EQ(out.evaluations, R.calls);
  // AIC = N ln(RSS/N) + 2 * 2 (mean not counted); the record holds the
  // estimates, the RSS is that of the residuals of the fitted vector.
  EXPECT_DOUBLE_EQ(out.AIC, N * std::log(out.RSS / N) + 4);
  EXPECT_EQ(m.MCOEF(1), w.BPAR(2));
  EXPECT_EQ(m.YMEAN, w.BPAR(1));
  double rss = 0;
  for (int t = 1; t <= N; ++t) rss += w.E(t) * w.E(t);
  EXPECT_DOUBLE_EQ(rss, out.RSS);
  // GAM(1): lag-0 autocovariance with divisor N.
  double c0 = 0;
  for (int t = 1; t <= N; ++t) c0 += (Y(t) - mean) * (Y(t) - mean);
  EXPECT_NEAR(w.GAM(1), c0 / N, 1e-13);
}

TEST(Glm1, SmallCoefficientsAreFittedAndNacAtLeastNFails) {
  const int N = 60;
  const Vec Y = series(N);
  subarma::FitControls fc{2, 1, 3, 20, 1.5E-5, 1.5E-5};
  subarma::FitWork w;
  w.size(fc, N);
  subarma::SAMODEL m;
  subarma::SASERIES s;
  s.NWSER = N;
  subarma::ArmaRecords rec{&m, &s};
  Vec X(3, 0.0);
  X(1) = 0.4;
  X(2) = 1.0E-8;  // above 1.0E-10: selected
  X(3) = 0.2;
  subarma::FitOut out;
  subarma::GLM1(Y, N, X, fc, m, s, {subarma::RESIDFN, &rec}, w, out);
  EXPECT_EQ(m.NCOEF(1), 2);
  EXPECT_EQ(out.NBPAR, 4);
  EXPECT_TRUE(subarma::fit_usable(out.status));

  fc.NAC = N;
  out.RSS = -7.0;
  subarma::GLM1(Y, N, X, fc, m, s, {subarma::RESIDFN, &rec}, w, out);
  EXPECT_EQ(out.status, subarma::GLM1_NOZCOR);
  EXPECT_EQ(out.RSS, -7.0);  // not written
  EXPECT_FALSE(subarma::fit_usable(out.status));
}

TEST(Aiccss, ConditionalResidualsByHand) {
  // MP = 1, MQ = 1, XCAND = (0.5, 0.2), Y = (1, 2, 0, -1):
  // E(1) = 0; E(2) = 2 - 0.5 = 1.5; E(3) = 0 - 1 + 0.2*1.5 = -0.7;
  // E(4) = -1 - 0 + 0.2*(-0.7) = -1.14. RSS = 2.25 + 0.49 + 1.2996.
  Vec Y(4, 0.0), X(2, 0.0), AR(1), MA(1), E(4);
  Y(1) = 1;
  Y(2) = 2;
  Y(3) = 0;
  Y(4) = -1;
  X(1) = 0.5;
  X(2) = 0.2;
  double RSS = 0;
  const double f = subarma::AICCSS(0, 4, 2, X, AR, 1, MA, 1, E, Y, RSS);
  EXPECT_DOUBLE_EQ(RSS, 2.25 + 0.49 + 1.2996);
  EXPECT_DOUBLE_EQ(f, 4 * std::log(RSS / 4) + 4);
  EXPECT_EQ(E(1), 0.0);
  EXPECT_DOUBLE_EQ(E(4), -1.14);
  X(2) = 1.0E-5;  // not counted (at most 1.5E-5)
  const double g = subarma::AICCSS(0, 4, 2, X, AR, 1, MA, 1, E, Y, RSS);
  EXPECT_DOUBLE_EQ(g, 4 * std::log(RSS / 4) + 2);
}

TEST(Aiccss, SkippingZeroCoefficientsKeepsTheBits) {
  // Random subset candidates (exact zeros where a lag is left out) on a
  // series: the same RSS and value, bit for bit, as the term-by-term form.
  const int N = 150;
  const Vec Y = series(N);
  Vec lower(6, -0.9), upper(6, 0.9), X(40), AR(3), MA(3), AR2(3), MA2(3), E(N), E2(N);
  subarma::DrawControls dc{6, 3, 3, 0.5, &lower, &upper};
  subarma::RootWork rw;
  common::SEED3 seed{7, 8, 9};
  for (int k = 0; k < 200; ++k) {
    ASSERT_EQ(subarma::SUBDRAW(dc, X, AR, MA, rw, seed), 0);
    double r1 = 0, r2 = 0;
    const double f1 = subarma::AICCSS(0, N, 6, X, AR, 3, MA, 3, E, Y, r1);
    const double f2 = subarma::aiccss_plain(0, N, 6, X, AR2, 3, MA2, 3, E2, Y, r2);
    ASSERT_EQ(r1, r2) << k;
    ASSERT_EQ(f1, f2) << k;
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(AR(i), AR2(i));
  }
}

}  // namespace
