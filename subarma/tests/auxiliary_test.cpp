// SCALDOT, SCALNRM, DIFFSER, ARMACOV and ARMALIK. The autocovariances of an
// ARMA(1,1) and an AR(2) have closed forms; the exact likelihood is checked
// against the LDL' factorisation of the series' covariance matrix built in
// the test from those closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "subarma/auxiliary.hpp"

namespace {

TEST(Scaldot, SkipsUnderflowingProducts) {
  const double a[] = {1.0E-30}, b[] = {1.0E-30};
  EXPECT_EQ(subarma::SCALDOT(1, a, b), 0.0);
  const double x[] = {1.0, 2.0, 1.0E-30, 3.0}, y[] = {4.0, 0.5, 5.0, 1.0E-30};
  // 1e-30 * 5: larger factor 5 > 1, added; 3 * 1e-30 added.
  EXPECT_DOUBLE_EQ(subarma::SCALDOT(4, x, y), 4.0 + 1.0 + 5.0E-30 + 3.0E-30);
  const double u[] = {1.0E-10}, v[] = {1.0E-10};  // 1e-20 / small is far above small
  EXPECT_EQ(subarma::SCALDOT(1, u, v), 1.0E-10 * 1.0E-10);
  EXPECT_EQ(subarma::SCALDOT(0, x, y), 0.0);
}

TEST(Scalnrm, ScaledNorm) {
  const double a[] = {0.0, 3.0, 4.0};
  EXPECT_DOUBLE_EQ(subarma::SCALNRM(3, a), 5.0);
  const double b[] = {0.0, 0.0, -7.0};
  EXPECT_EQ(subarma::SCALNRM(3, b), 7.0);  // the first non-zero is the last
  const double c[] = {0.0, 0.0};
  EXPECT_EQ(subarma::SCALNRM(2, c), 0.0);
  const double d[] = {1.0E200, 1.0E200};  // no overflow
  EXPECT_DOUBLE_EQ(subarma::SCALNRM(2, d), std::sqrt(2.0) * 1.0E200);
  const double e[] = {1.0, 2.0, 2.0};
  EXPECT_DOUBLE_EQ(subarma::SCALNRM(3, e), 3.0);
  // A rescaling after a sum: ssq = 1 + (3.6/6.7)**2, then ssq * (6.7/8)**2 + 1
  // with the square formed first. The value is python3's double evaluation
  // of that definition (reference/auxiliary.py); (ssq * ratio) * ratio would
  // end one unit higher.
  const double f[] = {6.7, 3.6, 8.0};
  EXPECT_EQ(subarma::SCALNRM(3, f), 11.038568747804218);
}

TEST(Diffser, PairsAndEmptySeries) {
  const double x[] = {1, 4, 9, 16};
  double y[4];
  int len = 0;
  const int order[] = {2}, lag[] = {1};
  ASSERT_EQ(subarma::DIFFSER(x, 4, 1, order, lag, y, len), 0);
  ASSERT_EQ(len, 2);
  EXPECT_EQ(y[0], 2.0);
  EXPECT_EQ(y[1], 2.0);
  const int o1[] = {1}, l4[] = {4};
  EXPECT_EQ(subarma::DIFFSER(x, 4, 1, o1, l4, y, len), -1);  // a lag equal to n
  const int o2[] = {1, 1}, l2[] = {2, 1};                     // (1 - B^2) then (1 - B)
  ASSERT_EQ(subarma::DIFFSER(x, 4, 2, o2, l2, y, len), 0);
  ASSERT_EQ(len, 1);
  EXPECT_EQ(y[0], (16.0 - 4.0) - (9.0 - 1.0));
}

// ARMA(1,1), w(t) = phi w(t-1) + a(t) - theta a(t-1), unit innovation variance.
double g0(double phi, double th) { return (1 - 2 * phi * th + th * th) / (1 - phi * phi); }
double g1(double phi, double th) { return (1 - phi * th) * (phi - th) / (1 - phi * phi); }

TEST(Armacov, Arma11AndAr2ClosedForms) {
  const double tol = 1e-13;
  for (auto [phi, th] : {std::pair{0.5, 0.3}, std::pair{-0.7, 0.4}, std::pair{0.9, -0.6}}) {
    double acov[6], cv[2], work[1];
    int fault = -1;
    subarma::ARMACOV(&phi, 1, &th, 1, acov, 6, cv, 2, work, 1, fault);
    ASSERT_EQ(fault, 0);
    EXPECT_NEAR(acov[0], g0(phi, th), tol);
    EXPECT_NEAR(acov[1], g1(phi, th), tol);
    for (int k = 2; k < 6; ++k) EXPECT_NEAR(acov[k], phi * acov[k - 1], tol);
    EXPECT_EQ(cv[0], 1.0);
    EXPECT_NEAR(cv[1], phi - th, tol);
  }
  // AR(2) phi = (0.5, 0.3): rho1 = phi1/(1-phi2), gamma0 =
  // (1-phi2) / ((1+phi2)((1-phi2)^2 - phi1^2)).
  const double phi[] = {0.5, 0.3};
  double acov[4], cv[3], work[2];
  int fault = -1;
  subarma::ARMACOV(phi, 2, nullptr, 0, acov, 4, cv, 3, work, 2, fault);
  ASSERT_EQ(fault, 0);
  const double gam0 = 0.7 / (1.3 * (0.49 - 0.25));
  EXPECT_NEAR(acov[0], gam0, 1e-13);
  EXPECT_NEAR(acov[1], gam0 * 0.5 / 0.7, 1e-13);
  EXPECT_NEAR(acov[2], 0.5 * acov[1] + 0.3 * acov[0], 1e-13);
}

TEST(Armacov, FaultCodes) {
  const double phi[] = {1.2}, th[] = {0.3};
  double acov[4], cv[3], work[2];
  int f = 0;
  subarma::ARMACOV(phi, -1, th, 1, acov, 4, cv, 2, work, 1, f);
  EXPECT_EQ(f, 1);
  subarma::ARMACOV(phi, 1, th, 1, acov, 4, cv, 2, work, 2, f);
  EXPECT_EQ(f, 2);
  subarma::ARMACOV(phi, 1, th, 1, acov, 4, cv, 3, work, 1, f);
  EXPECT_EQ(f, 3);
  subarma::ARMACOV(phi, 1, th, 1, acov, 1, cv, 2, work, 1, f);
  EXPECT_EQ(f, 4);
  subarma::ARMACOV(phi, 1, th, 1, acov, 4, cv, 2, work, 1, f);
  EXPECT_EQ(f, 5);  // |phi| > 1
}

// sumsq = w' G^-1 w and det G of the n x n Toeplitz covariance matrix,
// by G = L D L'.
void ldl_reference(const std::vector<double>& gam, const std::vector<double>& w, double& sumsq, double& det) {
  const int n = static_cast<int>(w.size());
  std::vector<double> L(n * n, 0.0), D(n, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      double s = gam[i - j];
      for (int k = 0; k < j; ++k) s -= L[i * n + k] * L[j * n + k] * D[k];
      if (i == j) {
        D[i] = s;
        L[i * n + i] = 1.0;
      } else {
        L[i * n + j] = s / D[j];
      }
    }
  }
  std::vector<double> z(n);
  sumsq = 0.0;
  det = 1.0;
  for (int i = 0; i < n; ++i) {
    double s = w[i];
    for (int k = 0; k < i; ++k) s -= L[i * n + k] * z[k];
    z[i] = s;
    sumsq += s * s / D[i];
    det *= D[i];
  }
}

TEST(Armalik, ExactLikelihoodOfArma11) {
  const std::vector<double> w = {0.3, -1.2, 0.8, 1.5, -0.4, 0.1, -0.9, 2.0, 0.6, -0.2, 1.1, -1.4};
  const int n = static_cast<int>(w.size());
  for (auto [phi, th] : {std::pair{0.5, 0.3}, std::pair{-0.6, -0.8}, std::pair{0.2, 0.9}}) {
    std::vector<double> gam(n);
    gam[0] = g0(phi, th);
    gam[1] = g1(phi, th);
    for (int k = 2; k < n; ++k) gam[k] = phi * gam[k - 1];
    double ssq_ref = 0, det_ref = 0;
    ldl_reference(gam, w, ssq_ref, det_ref);
    double e[12], vw[3], vl[3], vk[2], sumsq = 0, fact = 0;
    int fault = 99;
    subarma::ARMALIK(&phi, 1, &th, 1, w.data(), e, n, sumsq, fact, vw, vl, 3, vk, 2, 0.0, fault);
    ASSERT_EQ(fault, 0);
    EXPECT_NEAR(sumsq, ssq_ref, 1e-12 * ssq_ref);
    EXPECT_NEAR(fact, std::pow(det_ref, 1.0 / n), 1e-12);
    double s = 0;
    for (int t = 0; t < n; ++t) s += e[t] * e[t];
    EXPECT_NEAR(s, sumsq, 1e-12 * sumsq);
    EXPECT_NEAR(vw[0], gam[0], 1e-13);

    // With a tolerance the steady recursions take over (fault < 0) and the
    // result stays within about that tolerance of the exact one.
    subarma::ARMALIK(&phi, 1, &th, 1, w.data(), e, n, sumsq, fact, vw, vl, 3, vk, 2, 1e-3, fault);
    if (fault < 0) {
      EXPECT_GT(-fault, 2);  // not before observation max(p, q) + 2
    }
    EXPECT_NEAR(sumsq, ssq_ref, 1e-2 * ssq_ref);
  }
}

TEST(Armalik, FaultCodes) {
  const double phi[] = {0.5}, th[] = {0.3}, w[] = {1.0, 2.0};
  double e[2], vw[3], vl[3], vk[2], s = 0, f = 0;
  int fault = 0;
  subarma::ARMALIK(phi, 1, th, 1, w, e, 2, s, f, vw, vl, 3, vk, 1, 0.0, fault);
  EXPECT_EQ(fault, 6);
  subarma::ARMALIK(phi, 1, th, 1, w, e, 2, s, f, vw, vl, 2, vk, 2, 0.0, fault);
  EXPECT_EQ(fault, 7);
  subarma::ARMALIK(phi, 1, th, 1, w, e, 0, s, f, vw, vl, 3, vk, 2, 0.0, fault);
  EXPECT_EQ(fault, 9);
  const double bad[] = {1.0};
  subarma::ARMALIK(bad, 1, th, 1, w, e, 2, s, f, vw, vl, 3, vk, 2, 0.0, fault);
  EXPECT_EQ(fault, 5);
  // White noise: sumsq = w'w, fact = 1.
  subarma::ARMALIK(nullptr, 0, nullptr, 0, w, e, 2, s, f, vw, vl, 2, vk, 1, 0.0, fault);
  EXPECT_EQ(fault, 0);
  EXPECT_DOUBLE_EQ(s, 5.0);
  EXPECT_DOUBLE_EQ(f, 1.0);
}

}  // namespace
