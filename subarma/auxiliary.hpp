// Time-series routines of the subset ARMA library that its program does not
// call: a guarded dot product, a scaled Euclidean norm, differencing, and the
// exact Gaussian likelihood of an ARMA model with its theoretical
// autocovariances. Vectors are passed as pointers to their element 1.
//
// ARMA convention of ARMALIK and ARMACOV (Box-Jenkins signs, as the rest of
// this library): w(t) - phi(1) w(t-1) - ... - phi(p) w(t-p) =
// a(t) - theta(1) a(t-1) - ... - theta(q) a(t-q).
#pragma once

namespace subarma {

// SCALDOT: sum of x(i) y(i), i = 1..n, without the products that would
// underflow: a term whose larger factor is at most 1 is skipped when that
// factor is below small = DMACHCON(2) or |x(i) / small * y(i)| < small.
// 0 when n <= 0.
double SCALDOT(int n, const double* x, const double* y);

// SCALNRM: Euclidean norm of x(1..n) with scaling by the largest value seen
// so far (ratios at most DMACHCON(2) are dropped). 0 when n <= 0 or x = 0.
double SCALNRM(int n, const double* x);

// DIFFSER: y = x differenced by every pair (order(i) times at lag lag(i),
// i = 1..npairs): y(k) = y(k + lag) - y(k), k = 1..length, the length
// falling by lag each time. Returns 0, or -1 when the series becomes empty
// (length <= 0) or a lag is not positive. x and y may be the same vector.
int DIFFSER(const double* x, int n, int npairs, const int* order, const int* lag, double* y, int& length);

// ARMACOV: autocovariances acov(1..k) of lags 0..k-1 of the process with
// unit innovation variance, and cvli(1..m+1) = E[w(t+j) a(t)], j = 0..m
// (the psi-weights), m = max(p, q); work(m). Fault codes: 0; 1 p or q
// negative; 2 m is not max(p, q); 3 m1 is not m + 1; 4 k < m + 1; 5 the AR
// part is not stationary (1 - alpha**2 <= 1.0E-10 for a partial
// autocorrelation alpha of the AR part).
void ARMACOV(const double* phi, int p, const double* theta, int q, double* acov, int k, double* cvli, int m1,
             double* work, int m, int& fault);

// ARMALIK: the two factors of the exact Gaussian likelihood of w(1..n):
// sumsq = sum of e(t)**2 / v(t) and fact = (product of v(t))**(1/n), where
// e(t) is the one-step prediction error of w(t) given w(1..t-1) and v(t) its
// variance in units of the innovation variance; the likelihood is maximised
// by minimising sumsq * fact, with innovation variance sumsq / n. e(1..n)
// out: the standardised errors e(t) / sqrt(v(t)). vw(r+1) receives the
// autocovariances, vl(r+1) the psi-weights, vk(r) is work;
// r = max(p, q + 1). Once t > max(p, q) and |v(t) - 1| < toler, the steady
// recursions (v = 1, MA weights theta) predict observations t+1.. and
// fault = -(t + 1); toler <= 0 never switches. The determinant is kept as a mantissa in [0.0625, 1) and a
// power of two. Fault codes: 1-5 from ARMACOV; 6 r is not max(p, q + 1);
// 7 r1 is not r + 1; 8 a prediction-error variance <= 1.0E-10; 9 n <= 0.
void ARMALIK(const double* phi, int p, const double* theta, int q, const double* w, double* e, int n,
             double& sumsq, double& fact, double* vw, double* vl, int r1, double* vk, int r, double toler,
             int& fault);

}  // namespace subarma
