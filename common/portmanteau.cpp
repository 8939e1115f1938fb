// Ljung-Box portmanteau statistic and the Keenan-type F test of nonlinearity.
#include "common/portmanteau.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/capacity.hpp"
#include "common/numeric.hpp"
#include "common/textio.hpp"

namespace common {

double PORTQ(const Vec& RHO, int M, int N) {
  if (M < 0) capacity_fail("PORTQ", "-M", -M, 0);
  if (M >= N) {
    // The term k = N would divide by zero: the divide-by-zero report.
    math_error(6103, "PORTQ: divide by zero, lag M = " + std::to_string(M) +
                         " not below N = " + std::to_string(N));
  }
  if (M + 1 > RHO.hi()) capacity_fail("PORTQ", "M+1", M + 1, RHO.hi());
  double s = 0.0;
  for (int k = 1; k <= M; ++k) s += RHO(k + 1) * RHO(k + 1) / (N - k);
  return static_cast<double>(N) * (N + 2) * s;
}

void NONLINF(const double* Y, int N, int M, NonlinfWork& work, Vec& E, Vec& XI, double& F,
             int& NU1, int& NU2, double TOL, int& ISTAT) {
  if (M < 0) capacity_fail("NONLINF", "-M", -M, 0);
  if (N > work.W.hi()) capacity_fail("NONLINF", "N", N, work.W.hi());
  if (N > work.X.rows()) capacity_fail("NONLINF", "N", N, work.X.rows());
  if (M + 1 > work.X.cols()) capacity_fail("NONLINF", "M+1", M + 1, work.X.cols());
  if (N > E.hi()) capacity_fail("NONLINF", "N", N, E.hi());
  if (N > XI.hi()) capacity_fail("NONLINF", "N", N, XI.hi());
  const int K = M + 1;
  Vec& W = work.W;
  Mat& X = work.X;
  Vec& B = work.B;

  // 1. Squares of the series.
  for (int t = 1; t <= N; ++t) W(t) = Y[t - 1] * Y[t - 1];
  // 2. Design over all N rows; lags before the start are 0.
  for (int t = 1; t <= N; ++t) {
    X(t, 1) = 1.0;
    for (int L = 1; L <= M; ++L) X(t, L + 1) = t > L ? Y[t - L - 1] : 0.0;
  }
  NU1 = 1;
  NU2 = N - 2 * M - 2;

  // 3. Y^2 on the lags; 4. Y on the same lags.
  int istat1 = LSQ_OK;
  LSQFIT(W.at(1), X, N, B, K, work.lsq, TOL, istat1);
  if (istat1 == LSQ_OK) {
    for (int t = 1; t <= N; ++t) {
      double fit = 0.0;
      for (int c = 1; c <= K; ++c) fit += X(t, c) * B(c);
      XI(t) = W(t) - fit;
    }
  }
  LSQFIT(Y, X, N, B, K, work.lsq, TOL, ISTAT);
  if (istat1 != LSQ_OK || ISTAT != LSQ_OK) {
    // No residuals to test: report no evidence of nonlinearity.
    F = 0.0;
    return;
  }
  for (int t = 1; t <= N; ++t) {
    double fit = 0.0;
    for (int c = 1; c <= K; ++c) fit += X(t, c) * B(c);
    E(t) = Y[t - 1] - fit;
  }

  // 6. One pass for the three sums.
  double Sxe = 0.0, Sxx = 0.0, See = 0.0;
  for (int t = 1; t <= N; ++t) {
    Sxe += XI(t) * E(t);
    Sxx += XI(t) * XI(t);
    See += E(t) * E(t);
  }
  if (Sxx == 0.0) {
    F = 0.0;
    return;
  }
  const double S = Sxe * Sxe / Sxx;
  if (S == 0.0) {
    F = 0.0;
  } else if (See - S <= 0.0) {
    F = HUGE;
  } else {
    F = NU2 * S / (See - S);
  }
}

}  // namespace common
