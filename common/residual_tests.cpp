/*
 * Turns a residual series into portmanteau and F statistics and compares each with a quantile at
 * one common level. Critical values must be set before the tests run: the chi-square points are
 * tabulated at that moment, while the F point is found on demand and kept. The statistics share
 * one work record that each call overwrites, so after the portmanteau pair it holds the
 * autocorrelations of the squared residuals, not of the residuals.
 */
#include "common/residual_tests.hpp"

#include <algorithm>

#include "common/distributions.hpp"
#include "common/numeric.hpp"
#include "common/stats.hpp"

namespace common {

namespace {

double chisq_point(double P, int df) {
  int f1 = 0, f2 = 0;
  const double v = static_cast<double>(df);
  const double g = LGAMSTIR(v / 2.0, f1);
  return CHISQQ(P, v, g, f2);
}

}  // namespace

void TestCriticalValues::set(double P, int maxdf) {
  P_ = P;
  chi_.resize(maxdf > 0 ? maxdf : 0, 0.0);
  for (int df = 1; df <= maxdf; ++df) chi_(df) = chisq_point(P, df);
  // Forgets the kept F point, which belongs to the former level P; without this, f would return it
  // again for an unchanged pair.
  nu1_ = nu2_ = -1;
  fcrit_ = 0.0;
}

void TestCriticalValues::set(double P, int NAC, const IVec& LAGQ, int NHHQ) {
  int maxdf = NAC;
  for (int m = 1; m <= NHHQ; ++m) maxdf = std::max(maxdf, LAGQ(m));
  set(P, maxdf);
}

// A point beyond the table is not stored, so each further request computes it again.
double TestCriticalValues::chisq(int df) const { return df <= chi_.hi() ? chi_(df) : chisq_point(P_, df); }

double TestCriticalValues::f(int NU1, int NU2) {
  if (NU1 != nu1_ || NU2 != nu2_) {
    int ifault = 0;
    fcrit_ = FQUANT(NU1, NU2, P_, ifault);
    nu1_ = NU1;
    nu2_ = NU2;
  }
  return fcrit_;
}

// The df test comes first, so chisq is not asked for an index below 1. Lag 5 with KMAX 6 under
// LessKmax gives df = -1 and the result 0, however large the statistic.
int chisq_reject(double stat, int df, const TestCriticalValues& cv) { return df > 0 && stat > cv.chisq(df) ? 1 : 0; }

void ResidualTestWork::size(int NMAX, int NACMAX, int MMAX) {
  RHO.resize(NACMAX + 1, 0.0);
  GAM.resize(NACMAX + 1, 0.0);
  E2.resize(NMAX, 0.0);
  EK.resize(NMAX, 0.0);
  XI.resize(NMAX, 0.0);
  nl.resize(NMAX, MMAX);
}

void ljung_box(const double* E, int N, int NAC, const IVec& LAGQ, int NHHQ, ResidualTestWork& w, Vec& Q) {
  ZCOR(E, N, NAC, w.RHO, w.GAM, w.mean, w.sd, w.iexit);
  for (int m = 1; m <= NHHQ; ++m) Q(m) = PORTQ(w.RHO, LAGQ(m), N);
}

double mcleod_li(const double* E, int N, int NAC, ResidualTestWork& w) {
  // E counts from 0 and E2 from 1, hence the shift.
  for (int s = 1; s <= N; ++s) w.E2(s) = E[s - 1] * E[s - 1];
  ZCOR(w.E2.at(1), N, NAC, w.RHO, w.GAM, w.mean, w.sd, w.iexit);
  return PORTQ(w.RHO, NAC, N);
}

void ljung_box_tests(const double* E, int N, int NAC, const IVec& LAGQ, int NHHQ, DfRule rule, int KMAX,
                     const TestCriticalValues& cv, ResidualTestWork& w, Vec& Q, IVec& IJQ) {
  Q.fill(0.0);
  IJQ.fill(0);
  ljung_box(E, N, NAC, LAGQ, NHHQ, w, Q);
  for (int m = 1; m <= NHHQ; ++m) IJQ(m) = chisq_reject(Q(m), ljung_box_df(rule, LAGQ(m), KMAX), cv);
}

double mcleod_li_test(const double* E, int N, int NAC, DfRule rule, int KMAX, const TestCriticalValues& cv,
                      ResidualTestWork& w, int& IJQQ) {
  const double QQ = mcleod_li(E, N, NAC, w);
  IJQQ = chisq_reject(QQ, mcleod_li_df(rule, NAC, KMAX), cv);
  return QQ;
}

void portmanteau_tests(const double* E, int N, int NAC, const IVec& LAGQ, int NHHQ, DfRule rule, int KMAX,
                       const TestCriticalValues& cv, ResidualTestWork& w, Vec& Q, IVec& IJQ, double& QQ,
                       int& IJQQ) {
  ljung_box_tests(E, N, NAC, LAGQ, NHHQ, rule, KMAX, cv, w, Q, IJQ);
  QQ = mcleod_li_test(E, N, NAC, rule, KMAX, cv, w, IJQQ);
}

void keenan_test(const double* E, int N, int M, TestCriticalValues& cv, ResidualTestWork& w, double& F, int& NU1,
                 int& NU2, int& IJF) {
  int istat = 0;
  NONLINF(E, N, M, w.nl, w.EK, w.XI, F, NU1, NU2, TINY, istat);
  IJF = F > cv.f(NU1, NU2) ? 1 : 0;
}

}  // namespace common
