// Sample sums, means, cross-products of deviations, autocovariances and
// autocorrelations, and an ascending sort with ranks and order permutation.
// Every sum adds its terms in index order from 1.
#pragma once

#include "common/array.hpp"

namespace common {

// VSUM: X(1) + ... + X(N); 0 when N <= 0. X points to X(1).
double VSUM(const double* X, int N);
// VMEAN: VSUM(X, N) / N; needs N >= 1.
double VMEAN(const double* X, int N);
// CROSSDEV: sum over i = 1..N of (X(i) - XBAR)(Y(i) - YBAR); 0 when N <= 0.
double CROSSDEV(const double* X, double XBAR, const double* Y, double YBAR, int N);

// ZCOR of Y(1..N) (Y points to Y(1)) up to lag M:
//   YBAR the mean; SD = sqrt(C0/N); for k = 0..M, GAM(k+1) = C_k/N and
//   RHO(k+1) = C_k/C0, C_k = sum over t = 1..N-k of (Y(t)-YBAR)(Y(t+k)-YBAR).
//   Index 1 holds lag 0: RHO(1) = 1, GAM(1) = SD*SD. Divisor N at every lag.
// IEXIT = 0 on success; IEXIT = -1 when N <= M (or M < 0), and then RHO, GAM,
// YBAR and SD keep their previous contents.
// A constant series (C0 = 0) gives IEXIT = 0, SD = 0, GAM = 0 and
// RHO = (1, 0, ..., 0): no autocorrelation is present to measure.
// Needs RHO and GAM to hold indices 1..M+1 (else the run ends with a message).
void ZCOR(const double* Y, int N, int M, Vec& RHO, Vec& GAM, double& YBAR, double& SD,
          int& IEXIT);

// The sums of the sample statistics of a series y(1..n) read from a file,
// worked out once before any output is written, so that a value too large
// for them ends the run (M6104) with the report naming the statistics and
// the observation, and no file touched: the sum of the values and, in
// index order as ZCOR adds them, the squares of their deviations from the
// mean; with `squares` also the squares of the values (the sums of squares
// of tail_moments and of the regressions on the series). Where these sums
// stay finite so do ZCOR's at every lag (|d(t) d(t+k)| <= (d(t)^2 +
// d(t+k)^2)/2).
void check_series_sums(const Vec& y, int n, bool squares);

// Moments of the tail y(first..last) of a series (first <= last): with
// m = last - first + 1, mean = sum/m, var = sumsq/m - mean**2 (divisor m)
// and SSQL = m*var; the sum and the sum of squares each added in index
// order.
struct TailMoments {
  double mean = 0.0, var = 0.0, SSQL = 0.0;
};
TailMoments tail_moments(const Vec& y, int first, int last);

// SORTRANK of X(1..N), N >= 1:
//   S(1..N) the values in ascending order, equal values in increasing index
//   order; RANK(i) the position of X(i) in S; PERM(k) the index in X of the
//   k-th smallest value (S(k) = X(PERM(k)), RANK(PERM(k)) = k). X is not
//   changed; W(1..N) ends filled with HUGE. The outputs are those of N passes
//   of "take the first strictly smallest remaining value", computed by a
//   stable merge sort in O(N log N) with no allocation (RANK serves as the
//   merge buffer before it receives the ranks). Values >= HUGE (outside the
//   domain of the selection passes) simply sort last, in index order.
//   N <= 0 does nothing. Needs the vectors to hold indices 1..N.
// No state is kept between calls. (The selection passes carry the index of
// the last minimum from call to call, but for N >= 1 values below HUGE every
// pass finds a fresh index, so that carried index never shows in a result.)
void SORTRANK(const Vec& X, Vec& W, Vec& S, IVec& RANK, IVec& PERM, int N);

// The plain N*N selection passes, kept beside SORTRANK for tests and the
// benchmark (same outputs for values below HUGE).
void sortrank_selection(const Vec& X, Vec& W, Vec& S, IVec& RANK, IVec& PERM, int N);

}  // namespace common
