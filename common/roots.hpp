// Roots of a polynomial with single-precision complex coefficients by
// Laguerre's method with deflation, and a stationarity check of AR,
// exponential AR and TAR models by the roots of their lag polynomials.
#pragma once

#include <complex>

#include "common/array.hpp"

namespace common {

using fcomplex = std::complex<float>;
using CVec = Array1<fcomplex>;  // 1-based; A(1) constant term, A(M+1) of z^M

// Largest degree POLROOTS handles (its deflated work polynomial is a fixed
// array of POLROOTS_MAXDEG + 1 coefficients).
inline constexpr int POLROOTS_MAXDEG = 100;

// What laguer does after 80 iterations without convergence: pause with the
// message "too many iterations in laguer" and then return the last iterate
// (the library's edition), or return it at once (the subset ARMA program).
enum class LaguerLimit { Pause, Return };

// laguer: one root of A(1) + A(2) z + ... + A(M+1) z^M by Laguerre's method
// with a fractional step every 10th iteration (fractions 0.5, 0.25, 0.75,
// 0.13, 0.38, 0.62, 0.88, 1.0). X: start value in, root out; ITS: the number
// of iterations used (1..80). A points to A(1) and holds M+1 coefficients.
void laguer(const fcomplex* A, int M, fcomplex& X, int& ITS, LaguerLimit at_limit = LaguerLimit::Pause);
inline void laguer(const CVec& A, int M, fcomplex& X, int& ITS, LaguerLimit at_limit = LaguerLimit::Pause) {
  laguer(A.at(1), M, X, ITS, at_limit);
}

// Status of POLROOTS.
inline constexpr int POLROOTS_OK = 0;
inline constexpr int POLROOTS_BAD_DEGREE = -1;  // M < 0 or M > POLROOTS_MAXDEG
inline constexpr int POLROOTS_ZERO_LEAD = -2;   // A(M+1) = 0 (M >= 1)

// POLROOTS: the M roots of A(1..M+1) in ROOTS(1..M), found from the largest
// degree down with deflation (an imaginary part of at most 2.0E-12 times the
// real part is set to 0), polished on the undeflated polynomial when POLISH
// is not 0, then sorted by increasing real part (equal real parts keep their
// order). Returns POLROOTS_OK; on a bad degree or a zero leading coefficient
// it returns the status and leaves ROOTS unchanged. Allocates nothing.
int POLROOTS(const CVec& A, int M, CVec& ROOTS, int POLISH, LaguerLimit at_limit = LaguerLimit::Pause);

// The part of a TAR model record that STATCHK kind 4 reads: K regimes, the AR
// order ORD(i) of each and the coefficient table PHI(i, 1 + j) of lag j
// (column 1 is the regime's intercept).
struct StatchkTar {
  int K = 0;
  const IVec* ORD = nullptr;
  const Mat* PHI = nullptr;
};

// STATCHK: accepts (IEXIT = 0) or rejects (IEXIT = -1) a model by its roots.
//   KIND 1 (AR): all roots of 1 - PAR(1) z - ... - PAR(Q) z^Q outside the unit
//     circle.
//   KIND 2 (exponential AR, PAR = phi(1..K), pi(1..K), PAR(Q), K = (Q-1)/2):
//     rejected unless PAR(Q) > 0 and all roots of z^K - sum phi(i) z^(K-i)
//     lie inside the unit circle; then rejected when all roots of
//     z^K - sum (phi(i)+pi(i)) z^(K-i) do too; otherwise accepted when
//     |Sum pi| > TINY and FF = (1 - Sum phi)/Sum pi is < 0 or > 1.
//   KIND 3: accepted.
//   KIND 4 (TAR, from `tar`): each regime's 1 - sum PHI(i, j+1) z^j, j = 1..ORD(i);
//     rejected at the first root of modulus <= 1.
//   Any other KIND: IEXIT is not set.
// Kinds 2 and 4 print on channel 6: the coefficients and then the roots of
// each search free-form (complex items), each tested root's index and
// modulus with "(1x,i4,4x, F10.4)", and for kind 2 the line
// "(' ','Sum phi = ',F10.4,2X,'Sum pi = ',F10.4,2X,'FF =',F10.4)".
// A and ROOTS are work of at least Q+1 and Q elements (kind 4: the largest
// ORD(i) + 1 and ORD(i)). A polynomial POLROOTS cannot take (zero leading
// coefficient, degree above 100) rejects the model.
void STATCHK(const Vec& PAR, int Q, int& IEXIT, int KIND, CVec& A, CVec& ROOTS,
             const StatchkTar& tar = StatchkTar());

}  // namespace common
