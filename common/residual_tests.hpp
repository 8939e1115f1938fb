// Tests of a fitted model's residuals shared by the Monte Carlo studies:
// Ljung-Box Q at each chosen lag, McLeod-Li QQ on the squared residuals and
// the Keenan-type F, each with its critical value at level P = 1 - ALPHA and
// its rejection indicator.
//
// Degrees of freedom follow the study's DfRule (below); a test with df <= 0
// is not taken (indicator 0) but its statistic still stands.
// The chi-square points CHISQQ(P, df, LGAMSTIR(df/2)) of df = 1..maxdf and the
// F point of the last (NU1, NU2) are computed once per run in
// TestCriticalValues; faults of CHISQQ, LGAMSTIR, FQUANT and the status of
// NONLINF are not examined (a CHISQQ fault makes the point -1.0).
#pragma once

#include "common/array.hpp"
#include "common/portmanteau.hpp"

namespace common {

// Degrees of freedom of the portmanteau tests of a fitted model whose
// largest regime has KMAX coefficients: Q at lag L and QQ at lag NAC.
enum class DfRule {
  LessKmax,   // Q: L - KMAX; QQ: NAC - KMAX
  QLessKmax,  // Q: L - KMAX; QQ: NAC
  Lag,        // Q: L; QQ: NAC
};
constexpr int ljung_box_df(DfRule rule, int L, int KMAX) { return rule == DfRule::Lag ? L : L - KMAX; }
constexpr int mcleod_li_df(DfRule rule, int NAC, int KMAX) { return rule == DfRule::LessKmax ? NAC - KMAX : NAC; }

class TestCriticalValues {
 public:
  // Level P = 1 - ALPHA; chi-square points of df = 1..maxdf computed now.
  void set(double P, int maxdf);
  // The same for every df the portmanteau tests at lags LAGQ(1..NHHQ) and
  // NAC can take: maxdf = the largest of NAC and the lags.
  void set(double P, int NAC, const IVec& LAGQ, int NHHQ);
  double level() const { return P_; }
  // The P-quantile of chi-square with df degrees of freedom (df >= 1); a df
  // beyond maxdf is computed on the spot.
  double chisq(int df) const;
  // The P-quantile of F(NU1, NU2), computed when the pair differs from the
  // last one asked.
  double f(int NU1, int NU2);

 private:
  double P_ = 0.0;
  Vec chi_;
  int nu1_ = -1, nu2_ = -1;
  double fcrit_ = 0.0;
};

// 1 when df > 0 and stat > the chi-square point of df (strictly), else 0.
int chisq_reject(double stat, int df, const TestCriticalValues& cv);

// Work of the tests, sized once for residual series up to NMAX values,
// autocorrelation lags up to NACMAX and Keenan order up to MMAX.
struct ResidualTestWork {
  Vec RHO, GAM;  // autocorrelations of the last series analysed, lags 0..NAC at 1..NAC+1
  Vec E2;        // squared residuals
  Vec EK, XI;    // Keenan residuals
  NonlinfWork nl;
  double mean = 0.0, sd = 0.0;  // of the last series analysed (ZCOR)
  int iexit = 0;                // ZCOR's status, not examined
  void size(int NMAX, int NACMAX, int MMAX);
};

// Ljung-Box: ZCOR of E(1..N) (E points to E(1)) up to lag NAC, then
// Q(m) = PORTQ(RHO, LAGQ(m), N) for m = 1..NHHQ. Leaves RHO, GAM, mean and sd
// of E in w.
void ljung_box(const double* E, int N, int NAC, const IVec& LAGQ, int NHHQ, ResidualTestWork& w, Vec& Q);

// McLeod-Li: QQ = PORTQ of the autocorrelations of E(t)^2 at lag NAC. Leaves
// E2 and their RHO, GAM, mean and sd in w.
double mcleod_li(const double* E, int N, int NAC, ResidualTestWork& w);

// Ljung-Box with its indicators: Q(1..NHHQ) as ljung_box gives them and
// IJQ(m) at df = ljung_box_df(rule, LAGQ(m), KMAX) (Q and IJQ are cleared
// beyond NHHQ).
void ljung_box_tests(const double* E, int N, int NAC, const IVec& LAGQ, int NHHQ, DfRule rule, int KMAX,
                     const TestCriticalValues& cv, ResidualTestWork& w, Vec& Q, IVec& IJQ);

// McLeod-Li with its indicator: QQ as mcleod_li gives it, IJQQ at
// df = mcleod_li_df(rule, NAC, KMAX).
double mcleod_li_test(const double* E, int N, int NAC, DfRule rule, int KMAX, const TestCriticalValues& cv,
                      ResidualTestWork& w, int& IJQQ);

// The portmanteau pair of a study: ljung_box_tests, then mcleod_li_test.
void portmanteau_tests(const double* E, int N, int NAC, const IVec& LAGQ, int NHHQ, DfRule rule, int KMAX,
                       const TestCriticalValues& cv, ResidualTestWork& w, Vec& Q, IVec& IJQ, double& QQ,
                       int& IJQQ);

// Keenan: NONLINF(E, N, M) with tolerance TINY gives F, NU1, NU2; IJF = 1 when
// F > the F point (strictly).
void keenan_test(const double* E, int N, int M, TestCriticalValues& cv, ResidualTestWork& w, double& F, int& NU1,
                 int& NU2, int& IJF);

// The same on a bounds-checked range of residuals: E(1..N) = E.data()[0..N-1]
// with N = E.size() (for example part(RES, NM + 1, NOB)).
inline void ljung_box(Part<const double> E, int NAC, const IVec& LAGQ, int NHHQ, ResidualTestWork& w, Vec& Q) {
  ljung_box(E.data(), E.size(), NAC, LAGQ, NHHQ, w, Q);
}
inline double mcleod_li(Part<const double> E, int NAC, ResidualTestWork& w) {
  return mcleod_li(E.data(), E.size(), NAC, w);
}
inline void portmanteau_tests(Part<const double> E, int NAC, const IVec& LAGQ, int NHHQ, DfRule rule, int KMAX,
                              const TestCriticalValues& cv, ResidualTestWork& w, Vec& Q, IVec& IJQ, double& QQ,
                              int& IJQQ) {
  portmanteau_tests(E.data(), E.size(), NAC, LAGQ, NHHQ, rule, KMAX, cv, w, Q, IJQ, QQ, IJQQ);
}
inline void keenan_test(Part<const double> E, int M, TestCriticalValues& cv, ResidualTestWork& w, double& F, int& NU1,
                        int& NU2, int& IJF) {
  keenan_test(E.data(), E.size(), M, cv, w, F, NU1, NU2, IJF);
}

}  // namespace common
