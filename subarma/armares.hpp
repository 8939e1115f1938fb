// Residuals of the subset ARMA model of SAMODEL on the series of SASERIES,
// with back-forecasting: the residual routine RESIDFN that the fit hands to
// MARQFIT, its work partition WSPLIT, the filter ARMARES, the polynomial
// product POLMUL, the binomial coefficient BINCOEF and the machine
// constants DMACHCON.
//
// Model: w(t) = series(t) - YMEAN (no mean removed when NDIFF > 0); c = XTRA
// when IXTRA is not 0, else 0; AR side 1 - sum AR_j B**j = differencing
// operators times AR blocks; MA side 1 - sum MA_j B**j = product of the MA
// blocks; residual recursion a(t) = w(t) - c - sum AR_j w(t-j) +
// sum MA_j a(t-j), j = 1..min(t-1, MAXSPN), for t = ISTART..n, a(t) = 0 for
// t <= IARSPN.
#pragma once

#include "common/array.hpp"
#include "subarma/samodel.hpp"

namespace subarma {

// DMACHCON(I): 1 (and any other I) TINY; 2 sqrt(1.001 TINY); 3 1.5E-5;
// 4 sqrt(0.999 * 1.5E-5); 5 sqrt(0.999 HUGE); 6 HUGE.
double DMACHCON(int I);

// BINCOEF(n, k): C(n, k); 0 when k < 0 or k > n.
long long BINCOEF(int n, int k);

// Places of each operator segment of the work vector (degrees up to 200).
inline constexpr int OPCAP = 200;

// POLMUL: (c0 - sum_{j=1..p} A_j z**j)(cB - sum_{k=1..q} B_k z**k) =
// c0 cB - sum R_i z**i, i = 1..p+q, R_i = c0 B_i (i <= q) + cB A_i (i <= p)
// - sum_{j+k=i} A_j B_k, added in that order; then B(1..p+q) = R(1..p+q),
// cB = cB * c0, q = p + q. Returns 0, or -1 when p < 0, q < 0, p beyond A
// or p + q beyond B or R (nothing changed).
int POLMUL(double c0, common::Part<const double> A, int p, double& cB, common::Part<double> B, int& q,
           common::Part<double> R);

// WSPLIT: start positions s(1..7) of the segments of RESIDFN's work vector
// for a series of N values: a (2N+1), w (2N+1), block, product, AR operator,
// MA operator, differencing operator (200 each): 1, 2N+2, 4N+3, 4N+203,
// 4N+403, 4N+603, 4N+803. Returns -1 when the vector holds fewer than
// 4N + 1002 places (nothing else done), else 0 with work(1..length) zeroed.
inline int wsplit_need(int N) { return 4 * N + 1002; }
int WSPLIT(common::Vec& work, int N, int s[7]);

// The work segments of ARMARES.
struct ArmaSegments {
  common::Part<double> a, w, block, product, ARop, MAop, DFop;
};
// The seven segments of `work` for a series of N values (WSPLIT's positions;
// the vector must hold 4N + 1002 places).
ArmaSegments segments(common::Vec& work, int N);

// ARMARES: unpacks b(1..np) (np = b.size()) into the record as PARUNPK
// does, builds the operators and filters series(1..N): once (IBACK = 0), or with
// back-forecasting: alternate backward and forward passes, each extending
// the series by at most N forecasts, until the sum of squares of the
// observations' residuals of an even pass changes by less than 0.1 % from
// the previous even pass. r(i) = a(N - nr + i), i = 1..nr (nr = r.size()).
// Returns 0, or -1
// when: a residual of the observations beyond +-BIG = DMACHCON(5), a sum of
// squares growing by more than 10 % between even passes, `maxpass` passes
// without settling, an operator beyond 200 places, a parameter beyond +-BIG,
// or a value of the recursion or of a forecast beyond +-HUGE (it would
// overflow), or nr > N.
// Choices: a model without any lag (MAXSPN = 0) is filtered once in time
// order whatever IBACK; an AR side of degree 0 stops its forecasts like a
// model without AR block; an empty block contributes the factor 1.
int ARMARES(SAMODEL& m, common::Part<const double> b, common::Part<double> r, common::Part<const double> series,
            const ArmaSegments& seg, int IBACK, int maxpass);

// The records RESIDFN reads: handed to MARQFIT as the routine's data.
struct ArmaRecords {
  SAMODEL* model = nullptr;
  SASERIES* series = nullptr;
};

// RESIDFN in the residual-routine form of MARQFIT: data is an ArmaRecords.
// r(1..nr) = 0; WSPLIT of dwork for N = NWSER (status -1 when too short);
// ARMARES(b, np, r, nr, WSER, NWSER, segments, IBACK, 101).
void RESIDFN(void* data, int& status, int nr, int np, common::Part<const double> b, common::Part<double> r,
             common::IVec& iwork, common::Vec& dwork);

}  // namespace subarma
