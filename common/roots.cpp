/*
 * Finds polynomial roots one at a time and judges a model by their moduli. STATCHK stores
 * coefficients in A, constant term first; POLROOTS copies them, lets laguer find a root, divides
 * it out and goes on one degree lower. The side of the unit circle that counts as stable depends
 * on whether A holds the lag polynomial or its reversed form. A and ROOTS are overwritten by each
 * search, so STATCHK refills A before the next one.
 */
#include "common/roots.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

#include "common/numeric.hpp"
#include "common/textio.hpp"

namespace common {

namespace {

constexpr int MAXIT = 80;   // iterations of laguer
constexpr int MT = 10;      // a fractional step every MT iterations
// Slightly above the relative rounding error of float; a smaller value could keep laguer from
// recognising a root it has reached.
constexpr float EPSS = 2.0E-7f;
// Step fractions of the 10th, 20th, ... iteration (single precision).
constexpr int PRINT_UNIT = 6;  // the printout of the program that calls the check
// Indexed by iter / MT, which runs from 1 to 8, so entry 0 is not used. Raising MAXIT to 90 or
// more would need more entries.
constexpr float FRAC[9] = {0.0f, 0.5f, 0.25f, 0.75f, 0.13f, 0.38f, 0.62f, 0.88f, 1.0f};

// Free-form record of n complex items z[0..n-1] (n <= POLROOTS_MAXDEG + 1):
// the text layer takes a list of items, so each length has its own instance.
template <std::size_t... I>
void write_cplx_n(int unit, [[maybe_unused]] const fcomplex* z, std::index_sequence<I...>) {
  WRITE_FREE(unit, {OutItem(z[I])...});
}
template <std::size_t N>
void write_cplx_fixed(int unit, const fcomplex* z) {
  write_cplx_n(unit, z, std::make_index_sequence<N>());
}
using CplxWriter = void (*)(int, const fcomplex*);
template <std::size_t... N>
constexpr std::array<CplxWriter, sizeof...(N)> cplx_writers(std::index_sequence<N...>) {
  return {{&write_cplx_fixed<N>...}};
}
// Entry n writes n items, for n = 0..101: a polynomial of degree 100 has 101 coefficients.
constexpr auto CPLX_WRITERS = cplx_writers(std::make_index_sequence<POLROOTS_MAXDEG + 2>());

// n in 0..POLROOTS_MAXDEG + 1 (the callers return before a larger degree).
void write_cplx(int unit, const CVec& v, int n) {
  CPLX_WRITERS[static_cast<std::size_t>(n)](unit, n > 0 ? v.at(1) : nullptr);
}

void write_modulus(int i, float mod) { WRITE(PRINT_UNIT, "(1x,i4,4x, F10.4)", {i, mod}); }

}  // namespace

void laguer(const fcomplex* A, int M, fcomplex& X, int& ITS, LaguerLimit at_limit) {
  const float fm = static_cast<float>(M);
  for (int iter = 1; iter <= MAXIT; ++iter) {
    ITS = iter;
    // Polynomial, first derivative and half the second derivative at X.
    fcomplex b = A[M];
    float err = std::abs(b);
    fcomplex d(0.0f, 0.0f), f(0.0f, 0.0f);
    const float abx = std::abs(X);
    // Horner's scheme for all three values at once. The order f, d, b matters, since each line
    // needs the previous value of the next one. For 1 + 2z + 3z^2 at X = 1 it ends with b = 6, d =
    // 8, f = 3.
    for (int j = M; j >= 1; --j) {
      f = X * f + d;
      d = X * d + b;
      b = X * b + A[j - 1];
      err = std::abs(b) + abx * err;
    }
    err = EPSS * err;
    // The value is no larger than its own estimated rounding error. Using <= also catches b = 0,
    // so the divisions by b below are not reached with zero.
    if (std::abs(b) <= err) return;
    const fcomplex g = d / b;
    const fcomplex g2 = g * g;
    const fcomplex h = g2 - 2.0f * f / b;
    const fcomplex sq = std::sqrt((fm - 1.0f) * (fm * h - g2));
    fcomplex gp = g + sq;
    const fcomplex gm = g - sq;
    const float abp = std::abs(gp);
    const float abm = std::abs(gm);
    // The larger denominator gives the shorter step and avoids the cancellation in the other one.
    if (abp < abm) gp = gm;
    fcomplex dx;
    if (std::max(abp, abm) > 0.0f) {
      dx = fcomplex(fm, 0.0f) / gp;
    } else {
      // Both denominators vanish, as for 1 + z^3 at X = 0. The step then has length 1 + abs(X) and
      // an angle of iter radians, which moves X off the stationary point.
      dx = std::exp(fcomplex(std::log(1.0f + abx), static_cast<float>(iter)));
    }
    const fcomplex x1 = X - dx;
    // The step is too small to change X in single precision, so more iterations would gain
    // nothing.
    if (X == x1) return;
    if (iter % MT != 0) {
      X = x1;
    } else {
      // A shortened step breaks a cycle in which full steps would repeat the same points.
      X = X - FRAC[iter / MT] * dx;
    }
  }
  if (at_limit == LaguerLimit::Pause) PAUSE("too many iterations in laguer");
}

int POLROOTS(const CVec& A, int M, CVec& ROOTS, int POLISH, LaguerLimit at_limit) {
  if (M < 0 || M > POLROOTS_MAXDEG) return POLROOTS_BAD_DEGREE;
  // Degree 0 is exempt: a constant has no roots, and the call succeeds without touching ROOTS.
  if (M >= 1 && A(M + 1) == fcomplex(0.0f, 0.0f)) return POLROOTS_ZERO_LEAD;
  std::array<fcomplex, POLROOTS_MAXDEG + 1> ad;  // ad[k-1] is work(k)
  for (int j = 1; j <= M + 1; ++j) ad[j - 1] = A(j);
  const float EPS = 2.0E-12f;
  int its = 0;
  for (int j = M; j >= 1; --j) {
    // Starting from 0 tends to find the small roots first, which keeps the error of the deflation
    // low.
    fcomplex x(0.0f, 0.0f);
    laguer(ad.data(), j, x, its, at_limit);
    if (std::fabs(x.imag()) <= EPS * std::fabs(x.real())) x = fcomplex(x.real(), 0.0f);
    ROOTS(j) = x;
    // Synthetic division by (z - x), dropping the remainder. For 2 - 3z + z^2 and x = 1 it leaves
    // -2 + z in ad[0..1].
    fcomplex b = ad[j];
    for (int k = j; k >= 1; --k) {
      const fcomplex c = ad[k - 1];
      ad[k - 1] = b;
      b = x * b + c;
    }
  }
  if (POLISH != 0) {
    // Uses A rather than the deflated copy, so rounding errors gathered during deflation do not
    // carry over.
    for (int j = 1; j <= M; ++j) laguer(A.at(1), M, ROOTS(j), its, at_limit);
  }
  for (int j = 2; j <= M; ++j) {
    const fcomplex x = ROOTS(j);
    int i = j - 1;
    for (; i >= 1; --i) {
      if (ROOTS(i).real() <= x.real()) break;
      ROOTS(i + 1) = ROOTS(i);
    }
    ROOTS(i + 1) = x;
  }
  return POLROOTS_OK;
}

void STATCHK(const Vec& PAR, int Q, int& IEXIT, int KIND, CVec& A, CVec& ROOTS, const StatchkTar& tar) {
  switch (KIND) {
    case 1: {
      A(1) = fcomplex(1.0f, 0.0f);
      for (int i = 1; i <= Q; ++i) A(i + 1) = fcomplex(static_cast<float>(-PAR(i)), 0.0f);
      if (POLROOTS(A, Q, ROOTS, 0) != POLROOTS_OK) {
        IEXIT = -1;
        return;
      }
      IEXIT = 0;
      for (int i = 1; i <= Q; ++i) {
        // The negated comparison also rejects a modulus that is NaN.
        if (!(std::abs(ROOTS(i)) > 1.0f)) IEXIT = -1;
      }
      return;
    }
    case 2: {
      // Rejection is the preset, so each early return below rejects; only the FF test at the end
      // can accept.
      IEXIT = -1;
      const int K = (Q - 1) / 2;
      if (!(PAR(Q) > 0.0) || K > POLROOTS_MAXDEG) return;
      // z^K - sum c(i) z^(K-i): A(m+1) = -c(K-m), A(K+1) = 1.
      A(K + 1) = fcomplex(1.0f, 0.0f);
      // Reversed order makes the roots reciprocals of those of the lag polynomial, hence the test
      // for inside. With Q = 5, K = 2 and A = (-PAR(2), -PAR(1), 1).
      for (int i = 1; i <= K; ++i) A(K - i + 1) = fcomplex(static_cast<float>(-PAR(i)), 0.0f);
      write_cplx(6, A, K + 1);
      if (POLROOTS(A, K, ROOTS, 0) != POLROOTS_OK) return;
      write_cplx(6, ROOTS, K);
      for (int i = 1; i <= K; ++i) {
        const float mod = std::abs(ROOTS(i));
        write_modulus(i, mod);
        if (mod >= 1.0f) return;
      }
      A(K + 1) = fcomplex(1.0f, 0.0f);
      for (int i = 1; i <= K; ++i) A(K - i + 1) = fcomplex(static_cast<float>(-(PAR(i) + PAR(K + i))), 0.0f);
      write_cplx(6, A, K + 1);
      if (POLROOTS(A, K, ROOTS, 0) != POLROOTS_OK) return;
      write_cplx(6, ROOTS, K);
      int inside = 0;
      for (int i = 1; i <= K; ++i) {
        const float mod = std::abs(ROOTS(i));
        write_modulus(i, mod);
        if (mod < 1.0f) ++inside;
      }
      if (inside == K) return;
      double sphi = 0.0, spi = 0.0;
      for (int i = 1; i <= K; ++i) sphi += PAR(i);
      for (int i = 1; i <= K; ++i) spi += PAR(K + i);
      // Guards the division; a sum of pi near 0 leaves the model rejected. With K = 1, phi = 0.5
      // and pi = -2, FF is -0.25 and the model is accepted; with pi = 1, FF is 0.5 and it is not.
      if (std::fabs(spi) > TINY) {
        const double FF = (1.0 - sphi) / spi;
        WRITE(PRINT_UNIT, "(' ','Sum phi = ',F10.4,2X,'Sum pi = ',F10.4,2X,'FF =',F10.4)", {sphi, spi, FF});
        if (FF < 0.0 || FF > 1.0) IEXIT = 0;
      }
      return;
    }
    case 3:
      IEXIT = 0;
      return;
    case 4: {
      IEXIT = -1;
      if (tar.ORD == nullptr || tar.PHI == nullptr) return;
      for (int i = 1; i <= tar.K; ++i) {
        const int ord = (*tar.ORD)(i);
        // Must precede the filling of A and the printing, whose writer table ends at 101 items.
        // Order 0 passes, having no roots to test.
        if (ord < 0 || ord > POLROOTS_MAXDEG) return;
        A(1) = fcomplex(1.0f, 0.0f);
        for (int j = 1; j <= ord; ++j) A(j + 1) = fcomplex(static_cast<float>(-(*tar.PHI)(i, j + 1)), 0.0f);
        write_cplx(6, A, ord + 1);
        if (POLROOTS(A, ord, ROOTS, 0) != POLROOTS_OK) return;
        write_cplx(6, ROOTS, ord);
        for (int j = 1; j <= ord; ++j) {
          const float mod = std::abs(ROOTS(j));
          write_modulus(j, mod);
          if (mod <= 1.0f) return;
        }
      }
      IEXIT = 0;
      return;
    }
    default:
      return;
  }
}

}  // namespace common
