// Portmanteau (Ljung-Box) statistic of an autocorrelation vector and the
// Keenan-type F statistic of nonlinearity.
#pragma once

#include "common/array.hpp"
#include "common/lsq.hpp"

namespace common {

// PORTQ: N (N + 2) times the sum over k = 1..M (increasing) of
// RHO(k+1)^2 / (N - k); RHO(1..M+1) holds lag 0 at index 1, as ZCOR returns
// it. M = 0 gives 0. M >= N (a term N - k = 0) ends the run with the
// divide-by-zero report (math_error 6103); M < 0 or RHO shorter than M+1 ends
// it with a message.
double PORTQ(const Vec& RHO, int M, int N);

// Work of NONLINF, sized once for series up to NMAX values and AR order up
// to MMAX.
struct NonlinfWork {
  Vec W;        // Y(t)^2 (NMAX)
  Mat X;        // design: 1, Y(t-1), ..., Y(t-M) (NMAX x MMAX+1)
  Vec B;        // coefficients (MMAX+1)
  LsqWork lsq;  // LSQFIT work (MMAX+1)

  NonlinfWork() = default;
  NonlinfWork(int NMAX, int MMAX) { resize(NMAX, MMAX); }
  void resize(int NMAX, int MMAX) {
    W.resize(NMAX); X.resize(NMAX, MMAX + 1); B.resize(MMAX + 1); lsq.resize(MMAX + 1);
  }
};

// NONLINF: Keenan-type test of Y(1..N) (Y points to Y(1)) with AR order M.
// Both Y^2 and Y are regressed by LSQFIT on 1, Y(t-1), ..., Y(t-M) over all N
// rows (a lag before the start of the series is 0). XI(1..N) are the
// residuals of Y^2, E(1..N) those of Y. With Sxe = sum XI E, Sxx = sum XI^2,
// See = sum E^2 and S = Sxe^2/Sxx: F = NU2 S/(See - S), NU1 = 1,
// NU2 = N - 2M - 2. ISTAT: status of the regression of Y (both regressions
// share X'X, so their status agrees). TOL: callers pass TINY.
// Where the statistic is undefined:
//   ISTAT = 2 (singular): F = 0, E and XI are left unchanged;
//   Sxx = 0 or S = 0 (nothing of Y^2 beyond the linear part, or no relation
//   of it with the residuals): F = 0;
//   See - S <= 0 with S > 0 (residuals wholly explained): F = HUGE.
// Needs N <= work capacity, M <= work order capacity, E and XI to hold 1..N.
void NONLINF(const double* Y, int N, int M, NonlinfWork& work, Vec& E, Vec& XI, double& F,
             int& NU1, int& NU2, double TOL, int& ISTAT);

}  // namespace common
