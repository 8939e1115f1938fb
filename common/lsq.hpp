// Least squares by the normal equations, Gauss-Jordan inversion with complete
// pivoting, an underflow-safe dot product and the single-precision machine
// constants it needs.
#pragma once

#include "common/array.hpp"

namespace common {

// Work arrays of LSQFIT, sized once for up to `LDA` coefficients and lent to
// every fit (LSQFIT allocates nothing). After a successful fit XTX(1..K,1..K)
// holds (X'X)^-1 and XTY(1..K) holds X'Y. W1, W2, IP, JP are the work of
// INVCPIV and may be lent to a direct INVCPIV call as well.
struct LsqWork {
  Vec XTY;   // X'Y (K)
  Mat XTX;   // X'X, then its inverse (LDA x LDA, leading K x K part used)
  Vec W1, W2;
  IVec IP, JP;  // pivot rows and columns of each stage

  LsqWork() = default;
  explicit LsqWork(int LDA) { resize(LDA); }
  void resize(int LDA) {
    XTY.resize(LDA); XTX.resize(LDA, LDA);
    W1.resize(LDA); W2.resize(LDA); IP.resize(LDA); JP.resize(LDA);
  }
  int capacity() const { return XTY.size(); }
};

// Status ISTAT of LSQFIT and INVCPIV.
inline constexpr int LSQ_OK = 1;        // success
inline constexpr int LSQ_SINGULAR = 2;  // a pivot of magnitude <= TOL

// LSQFIT: B = (X'X)^-1 X'Y over rows 1..NOBS of the design matrix X and
// Y(1..NOBS) (Y points to Y(1); pass v.at(i) for a part of a series).
// Columns 1..K of X are used; no column of ones is added. TOL: callers pass
// TINY. ISTAT = 1, or 2 when X'X is singular: then B and work.XTY are left
// unchanged and work.XTX holds the partly transformed matrix (NOBS < K is
// reported as singular at once, before X'X is formed: such an X'X is
// singular, though rounding could hide it). Sums run over their index in
// increasing order.
// Needs NOBS <= X.rows(), K <= X.cols(), K <= work.capacity(), K <= B.hi();
// a call beyond these ends the run with a message (exit status 1).
void LSQFIT(const double* Y, const Mat& X, int NOBS, Vec& B, int K, LsqWork& work,
            double TOL, int& ISTAT);

// LSQFIT's computation written plainly (both triangles of X'X, each entry
// its own sum, then INVCPIV, X'Y and B): the reference that the blocked
// kernel of LSQFIT must match bit for bit, for tests and benchmarks.
void lsqfit_plain(const double* Y, const Mat& X, int NOBS, Vec& B, int K, LsqWork& work, double TOL,
                  int& ISTAT);

// The fewest rows a solve from cross products accepts; with fewer it reports
// ISTAT = 2 at once, before any arithmetic.
enum class LsqRows {
  at_least_k,   // NOBS >= K: LSQFIT's own rule
  more_than_k,  // NOBS > K: a fit of exactly K rows, which leaves no residual, is refused too
};

// lsqfit_from_cross: LSQFIT's steps 2 to 4 on cross products the caller has
// formed (in its own order of summation): work.XTX(1..K,1..K) holds X'X, both
// triangles, and work.XTY(1..K) holds X'Y over NOBS rows. XTX is replaced by
// its inverse (INVCPIV with tolerance TOL) and B(i) = sum over j = 1..K of
// XTX(i,j) XTY(j), j increasing; B points to B(1) (pass v.at(1) or a plain
// array). ISTAT = 1, or 2 when NOBS is too small by `rule` (nothing is
// touched) or X'X is singular (XTX partly transformed, B untouched). The
// same numbers as LSQFIT for the same X'X and X'Y. Needs K <= work.capacity()
// (else the run ends with a message).
void lsqfit_from_cross(int NOBS, int K, LsqRows rule, LsqWork& work, double TOL, double* B, int& ISTAT);

// INVCPIV: A(1..M,1..M) replaced by its inverse, in place, by Gauss-Jordan
// elimination with complete pivoting (pivot: the first largest |A(i,j)| of the
// remaining block in row-by-row order, strict >). ISTAT = 1, or 2 when a pivot
// has |p| - TOL <= 0 (A then holds the partly transformed matrix).
// W1, W2 (M) and IP, JP (M) are work. Needs M <= rows and columns of A and
// M <= the length of each work vector (else the run ends with a message).
void INVCPIV(Mat& A, int M, double TOL, int& ISTAT, Vec& W1, Vec& W2, IVec& IP, IVec& JP);

// MACHCON(I): single-precision constants. 2: sqrt(1.001*8.43E-37);
// 3: 1.5E-5; 4: sqrt(0.999*1.5E-5); 5: sqrt(0.999*3.37E+38); 6: 3.37E+38;
// 1 and every other I: 8.43E-37.
float MACHCON(int I);

// State of SAFEDOT kept between calls: SMALL is 0 until the first call and
// MACHCON(2) from then on. One object per program run, owned by the caller.
struct SafeDotState {
  float SMALL = 0.0f;
};

// SAFEDOT: sum of X(i)*Y(i), i = 1..N in increasing order, skipping a term
// whose factors are at most 1 in size (T = max(|X(i)|,|Y(i)|) in single
// precision) when T < SMALL or |X(i)/SMALL*Y(i)| < SMALL. 0 when N <= 0.
double SAFEDOT(SafeDotState& state, int N, const Vec& X, const Vec& Y);

}  // namespace common
