// The root test of a lag polynomial (ROOTCHK) and the random subset ARMA
// candidates of the annealing search (SUBDRAW).
#pragma once

#include <cmath>

#include "common/array.hpp"
#include "common/random.hpp"
#include "common/roots.hpp"
#include "subarma/armasim.hpp"

namespace subarma {

// Work of ROOTCHK: the polynomial and its roots, single-precision complex.
inline constexpr int ROOTCAP = 40;
struct RootWork {
  common::CVec A{ROOTCAP + 1}, ROOTS{ROOTCAP};
};

// ROOTCHK of 1 - C(1) z - ... - C(m) z**m, m the largest i <= n with
// |C(i)| > NONZERO (coefficients before m enter unchanged, however small):
// 0 when every root lies strictly outside the unit circle, -1 when one lies
// on or inside it or when no coefficient exceeds NONZERO. Roots by POLROOTS
// without polishing (Laguerre returning at its iteration limit). C points to
// C(1). Needs n <= 40.
int ROOTCHK(const double* C, int n, RootWork& w);
inline int ROOTCHK(const common::Vec& C, int n, RootWork& w) { return ROOTCHK(n > 0 ? C.at(1) : nullptr, n, w); }

// Status codes of SUBDRAW.
inline constexpr int SUBDRAW_OK = 0;
inline constexpr int SUBDRAW_NO_AR = -117;  // 1001 AR attempts, the last without a non-zero coefficient
inline constexpr int SUBDRAW_AR_ROOT = -17;  // ... the last not stationary
inline constexpr int SUBDRAW_NO_MA = -217;   // 1001 MA attempts, the last without a non-zero coefficient
inline constexpr int SUBDRAW_MA_ROOT = -317;  // ... the last not invertible
inline constexpr int SUBDRAW_ATTEMPTS = 1001;

// The bounds and inclusion probability of the candidates.
struct DrawControls {
  int nparam = 0, MP = 0, MQ = 0;
  double psbst = 0.0;
  const common::Vec* lower = nullptr;
  const common::Vec* upper = nullptr;
};

// SUBDRAW with the uniforms of `uniform()` (the program draws RANDCOMB3; a
// test may script them). AR attempt: for i = 1..MP one uniform U; when
// psbst > U a second uniform U2 gives XCAND(i) = lower(i) + U2 (upper(i) -
// lower(i)), kept within [lower(i), upper(i)]; else XCAND(i) = 0. AR(i) =
// XCAND(i). The attempt fails without a non-zero coefficient or when ROOTCHK
// rejects AR; up to 1001 attempts. Then MA attempts on positions MP+1..nparam
// (MA(i-MP) = XCAND(i)) the same way, with the AR part kept; the attempt
// counter starts again at 0. Returns SUBDRAW_OK or the kind of the last
// failed attempt.
template <class Uniform>
int SUBDRAW(const DrawControls& c, common::Vec& XCAND, common::Vec& AR, common::Vec& MA, RootWork& rw,
            Uniform&& uniform) {
  const common::Vec& lower = *c.lower;
  const common::Vec& upper = *c.upper;
  auto draw = [&](int i) {
    const double U = uniform();
    double x = 0.0;
    if (c.psbst > U) {
      const double U2 = uniform();
      x = lower(i) + U2 * (upper(i) - lower(i));
      if (x < lower(i)) x = lower(i);
      if (x > upper(i)) x = upper(i);
    }
    XCAND(i) = x;
    return std::fabs(x) > NONZERO ? 1 : 0;
  };
  int attempts = 0;
  for (;;) {
    int count = 0;
    for (int i = 1; i <= c.MP; ++i) {
      count += draw(i);
      AR(i) = XCAND(i);
    }
    int kind = SUBDRAW_OK;
    if (count == 0)
      kind = SUBDRAW_NO_AR;
    else if (ROOTCHK(AR, c.MP, rw) != 0)
      kind = SUBDRAW_AR_ROOT;
    if (kind == SUBDRAW_OK) break;
    if (++attempts >= SUBDRAW_ATTEMPTS) return kind;
  }
  attempts = 0;
  for (;;) {
    int count = 0;
    for (int i = c.MP + 1; i <= c.nparam; ++i) {
      count += draw(i);
      MA(i - c.MP) = XCAND(i);
    }
    int kind = SUBDRAW_OK;
    if (count == 0)
      kind = SUBDRAW_NO_MA;
    else if (ROOTCHK(MA, c.MQ, rw) != 0)
      kind = SUBDRAW_MA_ROOT;
    if (kind == SUBDRAW_OK) return SUBDRAW_OK;
    if (++attempts >= SUBDRAW_ATTEMPTS) return kind;
  }
}

// SUBDRAW on the program's stream.
inline int SUBDRAW(const DrawControls& c, common::Vec& XCAND, common::Vec& AR, common::Vec& MA, RootWork& rw,
                   common::SEED3& seed) {
  return SUBDRAW(c, XCAND, AR, MA, rw, [&seed] { return common::RANDCOMB3(seed); });
}

}  // namespace subarma
