// TARMAFIT: two-stage least-squares fit of a SETARMA subset model and its
// fitness exp(-NAIC/XETA).
//
// Two kernels give identical bits. The reference kernel builds each
// regression's rows and design matrix in time order and calls LSQFIT. The
// fast kernel sorts the rows of the series into their regimes once per call,
// lays a regime's rows out once as columns shared by all stage-1 orders,
// forms one triangle of X'X (with X'Y) carrying several sums side by side,
// shares the sums of the orders whose row sets coincide, and computes fitted
// values column by column. Every sum keeps its terms in time order, every
// fitted value its terms in coefficient order, and the normal equations are
// solved as LSQFIT solves them (lsqfit_from_cross), so the coefficients,
// residuals and criteria are the same numbers.
// The fast kernel also keeps stage 1's results per threshold set when the
// workspace's cache is on, and fits a regime without MA terms once however
// many passes there are (its later passes would repeat the first).
#include "gasetarma/fitness.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/capacity.hpp"
#include "common/criterion.hpp"
#include "common/numeric.hpp"
#include "common/textio.hpp"

namespace gasetarma {

using common::HUGE;
using common::TINY;

namespace {

// Packed lower triangle over the indices 0..m-1 (0 is the dependent value):
// entry (i, j), j <= i, at i*(i+1)/2 + j; tri(m) entries in all.
inline int tri(int m) { return m * (m + 1) / 2; }
inline int pidx(int i, int j) { return i * (i + 1) / 2 + j; }

// out[q] = sum over r = 0..n-1 of a[r] * b[q*ld + r], q = 0..NB-1:
// independent sums carried side by side, each over r in increasing order.
template <int NB>
void dot_fixed(const double* a, const double* b, long ld, int n, double* out) {
  double s[NB];
  const double* bq[NB];
#pragma GCC unroll 8
  for (int q = 0; q < NB; ++q) {
    s[q] = 0.0;
    bq[q] = b + q * ld;
  }
  for (int r = 0; r < n; ++r) {
    const double v = a[r];
#pragma GCC unroll 8
    for (int q = 0; q < NB; ++q) s[q] += v * bq[q][r];
  }
#pragma GCC unroll 8
  for (int q = 0; q < NB; ++q) out[q] = s[q];
}

// The same for nb = 1..8 sums.
void dot_block(const double* a, const double* b, long ld, int nb, int n, double* out) {
  switch (nb) {
    case 8: dot_fixed<8>(a, b, ld, n, out); break;
    case 7: dot_fixed<7>(a, b, ld, n, out); break;
    case 6: dot_fixed<6>(a, b, ld, n, out); break;
    case 5: dot_fixed<5>(a, b, ld, n, out); break;
    case 4: dot_fixed<4>(a, b, ld, n, out); break;
    case 3: dot_fixed<3>(a, b, ld, n, out); break;
    case 2: dot_fixed<2>(a, b, ld, n, out); break;
    default: dot_fixed<1>(a, b, ld, n, out); break;
  }
}

// y[r] := y[r] + x[r] * b for r = lo..hi-1, two rows at a time (each row's
// arithmetic is the scalar one).
typedef double v2d __attribute__((vector_size(16)));
void add_scaled(double* __restrict y, const double* __restrict x, double b, int lo, int hi) {
  int r = lo;
  const v2d bb = {b, b};
  for (; r + 1 < hi; r += 2) {
    v2d xv, yv;
    std::memcpy(&xv, x + r, sizeof xv);
    std::memcpy(&yv, y + r, sizeof yv);
    yv = yv + xv * bb;
    std::memcpy(y + r, &yv, sizeof yv);
  }
  for (; r < hi; ++r) y[r] += x[r] * b;
}

// out[q] += sum over r = lo..hi-1 of x_q[r]**2 with x_q = x + q*ld, q = 0..nb-1
// (nb <= 4): independent sums side by side, each over r in increasing order.
void sumsq_block(const double* x, long ld, int nb, int lo, int hi, double* out) {
  const double* x0 = x;
  const double* x1 = x + ld;
  const double* x2 = x + 2 * ld;
  const double* x3 = x + 3 * ld;
  double s0 = out[0], s1 = nb > 1 ? out[1] : 0.0, s2 = nb > 2 ? out[2] : 0.0, s3 = nb > 3 ? out[3] : 0.0;
  switch (nb) {
    case 4:
      for (int r = lo; r < hi; ++r) {
        s0 += x0[r] * x0[r];
        s1 += x1[r] * x1[r];
        s2 += x2[r] * x2[r];
        s3 += x3[r] * x3[r];
      }
      out[3] = s3;
      out[2] = s2;
      out[1] = s1;
      out[0] = s0;
      break;
    case 3:
      for (int r = lo; r < hi; ++r) {
        s0 += x0[r] * x0[r];
        s1 += x1[r] * x1[r];
        s2 += x2[r] * x2[r];
      }
      out[2] = s2;
      out[1] = s1;
      out[0] = s0;
      break;
    case 2:
      for (int r = lo; r < hi; ++r) {
        s0 += x0[r] * x0[r];
        s1 += x1[r] * x1[r];
      }
      out[1] = s1;
      out[0] = s0;
      break;
    default:
      for (int r = lo; r < hi; ++r) s0 += x0[r] * x0[r];
      out[0] = s0;
      break;
  }
}

// A call beyond the sizes the caller lent ends the run (common/capacity.hpp).
[[noreturn]] void capacity_fail(const char* item, int value, int limit) {
  common::capacity_fail("TARMAFIT", item, value, limit);
}

void check_sizes(const Series& S, const FitControls& C, const FitWorkspace& W, const FitResult& F,
                 const ESTCOEF& EST, const FitOptions& opt) {
  const int k2 = C.NP + C.NQ + 1;
  if (S.N > W.N) capacity_fail("N", S.N, W.N);
  if (C.NK > F.NJ.size()) capacity_fail("NK", C.NK, F.NJ.size());
  if (opt.coef_table && C.NK > EST.COEF.rows()) capacity_fail("NK", C.NK, EST.COEF.rows());
  if (C.NP > F.LAGAR.cols()) capacity_fail("NP", C.NP, F.LAGAR.cols());
  if (C.NQ > F.LAGMA.cols()) capacity_fail("NQ", C.NQ, F.LAGMA.cols());
  if (opt.coef_table && k2 > EST.COEF.cols()) capacity_fail("NP + NQ + 1", k2, EST.COEF.cols());
  if (k2 > W.LDA) capacity_fail("NP + NQ + 1", k2, W.LDA);
  if (C.IARMAX + 1 > W.LDA) capacity_fail("IARMAX + 1", C.IARMAX + 1, W.LDA);
  // The fast kernel's scratch, sized from the controls the workspace saw.
  if (C.NK + 1 > W.ROFF.size()) capacity_fail("NK", C.NK, W.ROFF.size() - 1);
  if (C.IARMAX + 1 > W.BORD.rows()) capacity_fail("IARMAX + 1", C.IARMAX + 1, W.BORD.rows());
  if (C.NP + C.NQ > W.LAGS.size()) capacity_fail("NP + NQ", C.NP + C.NQ, W.LAGS.size());
  if (C.IARMAX - C.IARMIN + 1 > W.NORDER) capacity_fail("IARMAX - IARMIN + 1", C.IARMAX - C.IARMIN + 1, W.NORDER);
  if (C.IARMIN < 0) capacity_fail("IARMIN", C.IARMIN, 0);
}

inline double lower_bound_of(const FitResult& F, int j) { return j == 1 ? -HUGE : F.R(j - 1); }

inline int imax(int a, int b) { return a > b ? a : b; }
inline int imin(int a, int b) { return a < b ? a : b; }

// ------------------------------------------------------------ reference

int stage1_reference(const Series& S, const FitControls& C, int ICRIT, FitWorkspace& W, FitResult& F) {
  const common::Vec& Y = S.Y;
  const int N = S.N, ND = F.ND;
  for (int j = 1; j <= F.K; ++j) {
    const double lo = lower_bound_of(F, j), hi = F.R(j);
    double best = HUGE;
    F.IARL(j) = C.IARMIN;
    for (int p = C.IARMIN; p <= C.IARMAX; ++p) {
      const int k = p + 1;
      int n = 0;
      for (int t = imax(p, ND) + 1; t <= N; ++t) {
        const double z = Y(t - ND);
        if (!(lo < z && z <= hi)) continue;
        ++n;
        W.YJ(n) = Y(t);
        W.IROW(n) = t;
        W.X(n, 1) = 1.0;
        for (int l = 1; l <= p; ++l) W.X(n, 1 + l) = t - l >= 1 ? Y(t - l) : 0.0;
      }
      int st = 0;
      common::LSQFIT(W.YJ.at(1), W.X, n, W.B, k, W.lsq, TINY, st);
      if (st == common::LSQ_SINGULAR) return -5;
      for (int i = 1; i <= n; ++i) {
        double f = 0.0;
        for (int c = 1; c <= k; ++c) f += W.X(i, c) * W.B(c);
        W.FJ(i) = f;
      }
      double s = 0.0;
      for (int i = 1; i <= n; ++i) {
        const double d = W.YJ(i) - W.FJ(i);
        s += d * d;
      }
      const double crit = criterion(ICRIT, n, std::fabs(s), k);
      if (crit < best) {
        best = crit;
        F.IARL(j) = p;
        for (int i = 1; i <= n; ++i) W.E(W.IROW(i)) = W.YJ(i) - W.FJ(i);
      }
    }
  }
  return 0;
}

// One stage-2 regression of regime j: n rows, residual sum of squares s,
// coefficients in W.B, residuals written into E. Returns false when singular.
bool stage2_reference(const Series& S, int t0, FitWorkspace& W, const FitResult& F, int j, int& n, double& s) {
  const common::Vec& Y = S.Y;
  const int N = S.N, ND = F.ND;
  const int p = F.nxxp(j), q = F.nxxq(j), k = p + q + 1;
  const double lo = lower_bound_of(F, j), hi = F.R(j);
  n = 0;
  for (int t = imax(t0, ND + 1); t <= N; ++t) {
    const double z = Y(t - ND);
    if (!(lo < z && z <= hi)) continue;
    ++n;
    W.YJ(n) = Y(t);
    W.IROW(n) = t;
    W.X(n, 1) = 1.0;
    for (int i = 1; i <= p; ++i) {
      const int u = t - F.LAGAR(j, i);
      W.X(n, 1 + i) = u >= 1 ? Y(u) : 0.0;
    }
    for (int i = 1; i <= q; ++i) {
      const int u = t - F.LAGMA(j, i);
      W.X(n, 1 + p + i) = u >= 1 ? W.E(u) : 0.0;
    }
  }
  int st = 0;
  common::LSQFIT(W.YJ.at(1), W.X, n, W.B, k, W.lsq, TINY, st);
  if (st == common::LSQ_SINGULAR) return false;
  for (int i = 1; i <= n; ++i) {
    double f = 0.0;
    for (int c = 1; c <= k; ++c) f += W.X(i, c) * W.B(c);
    W.FJ(i) = f;
  }
  s = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double d = W.YJ(i) - W.FJ(i);
    s += d * d;
  }
  for (int i = 1; i <= n; ++i) W.E(W.IROW(i)) = W.YJ(i) - W.FJ(i);
  return true;
}

// ------------------------------------------------------------ fast

// B(1..k) of a regression over n rows from its packed triangle a (X'Y in
// column 0), by the normal equations as LSQFIT solves them. False when
// singular; fewer rows than coefficients is singular, as in LSQFIT, whatever
// the rounding of the elimination would leave.
bool solve_packed(const double* a, int n, int k, FitWorkspace& W, double* B) {
  common::Mat& XTX = W.lsq.XTX;
  common::Vec& XTY = W.lsq.XTY;
  for (int i = 1; i <= k; ++i) {
    for (int jj = 1; jj < i; ++jj) {
      const double v = a[pidx(i, jj)];
      XTX(i, jj) = v;
      XTX(jj, i) = v;
    }
    XTX(i, i) = a[pidx(i, i)];
    XTY(i) = a[pidx(i, 0)];
  }
  int st = 0;
  common::lsqfit_from_cross(n, k, common::LsqRows::at_least_k, W.lsq, TINY, B, st);
  return st == common::LSQ_OK;
}

// Rows t = tlist..N sorted into their regimes, in time order: regime j holds
// RROW(ROFF(j) .. ROFF(j+1)-1); its stage-2 rows (t >= t0) start at RFIRST2(j).
void sort_rows(const Series& S, FitWorkspace& W, const FitResult& F, int tlist, int t0) {
  const common::Vec& Y = S.Y;
  const int N = S.N, ND = F.ND, K = F.K;
  const double* R = F.R.data();  // R[j-1] = R(j)
  int* reg = W.REG.data();       // reg[t-1]
  int* off = W.ROFF.data();      // off[j-1] = ROFF(j)
  for (int j = 0; j <= K; ++j) off[j] = 0;
  for (int t = tlist; t <= N; ++t) {
    const double z = Y(t - ND);
    int j = 0;
    while (j < K && !(z <= R[j])) ++j;  // first regime whose upper end holds z
    if (!(z > -HUGE)) j = K;             // at or below R(0): no regime
    reg[t - 1] = j;                      // j = K: no regime (also not a number)
    ++off[j];
  }
  int start = 1;
  for (int j = 0; j < K; ++j) {
    const int c = off[j];
    off[j] = start;
    start += c;
  }
  off[K] = start;
  int* cur = W.RFIRST2.data();
  for (int j = 0; j < K; ++j) cur[j] = off[j];
  int* rows = W.RROW.data();  // rows[r-1] = RROW(r)
  for (int t = tlist; t <= N; ++t) {
    const int j = reg[t - 1];
    if (j < K) rows[cur[j]++ - 1] = t;
  }
  for (int j = 0; j < K; ++j) {
    int r = off[j];
    while (r < off[j + 1] && rows[r - 1] < t0) ++r;
    cur[j] = r;
  }
}

// Sets IARL(1..reached): every regime, or up to the one that was singular.
int stage1_fast(const Series& S, const FitControls& C, int ICRIT, FitWorkspace& W, FitResult& F, int& reached) {
  const double* y = S.Y.data();  // y[t-1] = Y(t)
  const int nord = C.IARMAX - C.IARMIN + 1;
  double* ACC = W.ACC.data();
  int* IFIRST = W.IFIRST.data();  // per order o (0-based)
  int* NORD = W.NORD.data();
  int* CLS = W.CLS.data();
  int* CFIRST = W.CFIRST.data();  // per class c (0-based)
  int* CPMAX = W.CPMAX.data();
  int* COFF = W.COFF.data();
  int* BEST = W.BEST.data();
  double* SORD = W.SORD.data();
  const int ldb = W.BORD.rows();
  double* BORD = W.BORD.data();  // BORD[o*ldb + c-1]

  reached = F.K;
  for (int j = 1; j <= F.K; ++j) {
    F.IARL(j) = C.IARMIN;
    if (nord <= 0) continue;
    const int* L0 = W.RROW.data() + (W.ROFF(j) - 1);  // L0[r-1] = RROW(ROFF(j)+r-1)
    const int m = W.ROFF(j + 1) - W.ROFF(j);
    auto L = [L0](int r) { return L0[r - 1]; };

    // First row of every order (rows t >= p+1), and classes of orders with
    // the same first row: their sums are the same numbers.
    int r = 1, nc = 0;
    for (int o = 0; o < nord; ++o) {
      const int p = C.IARMIN + o;
      while (r <= m && L(r) < p + 1) ++r;
      IFIRST[o] = r;
      NORD[o] = m - r + 1;
      if (o == 0 || r != IFIRST[o - 1]) CFIRST[nc++] = r;
      CLS[o] = nc - 1;
      CPMAX[nc - 1] = p;
    }
    int len = 0;
    for (int c = 0; c < nc; ++c) {
      COFF[c] = len;
      len += tri(CPMAX[c] + 2);
    }

    // The rows once as columns: X(r,1) = Y(t), X(r,2) = 1, X(r,2+l) =
    // Y(t-l) (0 where t-l < 1: such a lag is used by no order at that row).
    const int ld = W.X.rows();
    double* xc = W.X.data();  // column q (0-based) at xc + q*ld
    for (r = 1; r <= m; ++r) {
      const int t = L(r);
      xc[r - 1] = y[t - 1];
      xc[ld + r - 1] = 1.0;
      for (int l = 1; l <= C.IARMAX; ++l) xc[static_cast<long>(l + 1) * ld + r - 1] = t - l >= 1 ? y[t - 1 - l] : 0.0;
    }

    // Cross-products of every class over its rows: entry (i, jj) of the
    // packed triangle is the sum of X(r,1+i) X(r,1+jj), several sums carried
    // side by side, each in row order.
    for (int c = 0; c < nc; ++c) {
      const int f = CFIRST[c], nn = m - f + 1;
      double* a = ACC + COFF[c];
      a[0] = 0.0;
      const double* base = xc + (f - 1);
      for (int i = 1; i <= CPMAX[c] + 1; ++i) {
        const double* xi = base + static_cast<long>(i) * ld;
        for (int jb = 0; jb <= i; jb += 8)
          dot_block(xi, base + static_cast<long>(jb) * ld, ld, imin(8, i - jb + 1), nn, a + pidx(i, jb));
      }
    }

    // Solve the orders in increasing order; a singular one ends the stage
    // after the residuals of the orders before it are in place.
    int nsolved = 0;
    bool singular = false;
    for (int o = 0; o < nord; ++o) {
      const int k = C.IARMIN + o + 1;
      if (!solve_packed(ACC + COFF[CLS[o]], NORD[o], k, W, BORD + static_cast<long>(o) * ldb)) {
        singular = true;
        break;
      }
      nsolved = o + 1;
    }

    // Residuals of the solved orders, column by column (each fitted value
    // still adds its terms in coefficient order), then their sums of squares:
    // each order alone up to the first row common to all, then four orders
    // side by side.
    double* RES = W.RES.data();
    const long ldr = W.N;
    for (int o = 0; o < nsolved; ++o) {
      const int k = C.IARMIN + o + 1;
      const double* b = BORD + static_cast<long>(o) * ldb;
      double* ro = RES + o * ldr;
      const int lo = IFIRST[o] - 1;
      const double f1 = 0.0 + 1.0 * b[0];
      for (int q = lo; q < m; ++q) ro[q] = f1;
      for (int c = 2; c <= k; ++c) {
        const double* xq = xc + static_cast<long>(c) * ld;
        const double bc = b[c - 1];
        add_scaled(ro, xq, bc, lo, m);
      }
      for (int q = lo; q < m; ++q) ro[q] = xc[q] - ro[q];
    }
    if (nsolved > 0) {
      const int common_lo = IFIRST[nsolved - 1] - 1;
      for (int o = 0; o < nsolved; ++o) {
        const double* ro = RES + o * ldr;
        double v = 0.0;
        for (int q = IFIRST[o] - 1; q < common_lo; ++q) v += ro[q] * ro[q];
        SORD[o] = v;
      }
      for (int o = 0; o < nsolved; o += 4)
        sumsq_block(RES + o * ldr, ldr, imin(4, nsolved - o), common_lo, m, SORD + o);
    }

    // Orders that became the best in turn (strict <: ties keep the smaller).
    double best = HUGE;
    int nb = 0;
    for (int o = 0; o < nsolved; ++o) {
      const int k = C.IARMIN + o + 1;
      const double crit = criterion(ICRIT, NORD[o], std::fabs(SORD[o]), k);
      if (crit < best) {
        best = crit;
        F.IARL(j) = C.IARMIN + o;
        BEST[nb++] = o;
      }
    }

    // Each row keeps the residual of the last best order that covers it.
    int ib = 0;
    for (r = 1; r <= m && nb > 0; ++r) {
      while (ib < nb && IFIRST[BEST[ib]] <= r) ++ib;
      if (ib == 0) continue;
      W.E(L(r)) = RES[BEST[ib - 1] * ldr + r - 1];
    }
    if (singular) {
      reached = j;
      return -5;
    }
  }
  return 0;
}

bool stage2_fast(const Series& S, FitWorkspace& W, const FitResult& F, int j, int& n, double& s) {
  const double* y = S.Y.data();
  double* e = W.E.data();  // e[t-1] = E(t)
  const int p = F.nxxp(j), q = F.nxxq(j), k = p + q + 1;
  int* lag = W.LAGS.data();  // lag[i-1]: AR lags then MA lags
  for (int i = 1; i <= p; ++i) lag[i - 1] = F.LAGAR(j, i);
  for (int i = 1; i <= q; ++i) lag[p + i - 1] = F.LAGMA(j, i);
  const int* rows = W.RROW.data() + (W.RFIRST2(j) - 1);  // rows[i] = time of row i+1
  n = W.ROFF(j + 1) - W.RFIRST2(j);

  // The rows as columns: X(r,1) = Y(t), X(r,2) = 1, X(r,2+i) = regressor i.
  const int ld = W.X.rows();
  double* xc = W.X.data();
  for (int r = 0; r < n; ++r) {
    const int t = rows[r];
    xc[r] = y[t - 1];
    xc[ld + r] = 1.0;
  }
  for (int i = 1; i < k; ++i) {
    double* col = xc + static_cast<long>(i + 1) * ld;
    const double* src = i <= p ? y : e;
    const int l = lag[i - 1];
    for (int r = 0; r < n; ++r) {
      const int u = rows[r] - l;
      col[r] = u >= 1 ? src[u - 1] : 0.0;
    }
  }

  // One triangle of the cross-products, with X'Y in column 0.
  double* a = W.ACC.data();
  a[0] = 0.0;
  for (int i = 1; i <= k; ++i) {
    const double* xi = xc + static_cast<long>(i) * ld;
    for (int jb = 0; jb <= i; jb += 8) dot_block(xi, xc + static_cast<long>(jb) * ld, ld, imin(8, i - jb + 1), n, a + pidx(i, jb));
  }
  if (!solve_packed(a, n, k, W, W.B.at(1))) return false;

  // Fitted values column by column (terms still in coefficient order); then,
  // once every row has been fitted with the old residuals, in one pass over
  // the rows: the residual, its square added to the sum in row order, and
  // the residual into E.
  double* fj = W.FJ.data();
  const double f1 = 0.0 + 1.0 * W.B(1);
  for (int r = 0; r < n; ++r) fj[r] = f1;
  for (int c = 2; c <= k; ++c) add_scaled(fj, xc + static_cast<long>(c) * ld, W.B(c), 0, n);
  double ssq = 0.0;
  for (int r = 0; r < n; ++r) {
    const double d = xc[r] - fj[r];
    ssq += d * d;
    e[rows[r] - 1] = d;
  }
  s = ssq;
  return true;
}

// ------------------------------------------------------------ stage-1 cache

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

std::uint64_t key_hash(const FitResult& F) {
  std::uint64_t h = mix(static_cast<std::uint64_t>(F.ND) * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(F.K));
  for (int j = 1; j <= F.K; ++j) h = mix(h ^ std::bit_cast<std::uint64_t>(F.R(j)));
  return h;
}

// Entry of the key of F, or -1.
int cache_find(Stage1Cache& c, const FitResult& F, std::uint64_t h) {
  const int set = static_cast<int>(h & static_cast<std::uint64_t>(c.NSETS - 1));
  for (int i = set * Stage1Cache::WAYS; i < (set + 1) * Stage1Cache::WAYS; ++i) {
    if (c.HASH[i] != h || c.ND[i] != F.ND || c.K[i] != F.K) continue;
    const double* r = c.R.data() + static_cast<long>(i) * c.NK;
    if (std::memcmp(r, F.R.data(), sizeof(double) * F.K) != 0) continue;
    c.STAMP[i] = ++c.clock;
    return i;
  }
  return -1;
}

// The entry the key of F takes: an empty one of its set, else the least
// recently used.
int cache_slot(Stage1Cache& c, std::uint64_t h) {
  const int set = static_cast<int>(h & static_cast<std::uint64_t>(c.NSETS - 1));
  int best = set * Stage1Cache::WAYS;
  for (int i = best; i < (set + 1) * Stage1Cache::WAYS; ++i) {
    if (c.ND[i] < 0) return i;
    if (c.STAMP[i] < c.STAMP[best]) best = i;
  }
  return best;
}

// The row lists of sort_rows and stage 1 of the fast kernel through the
// cache: a hit writes RROW, ROFF, RFIRST2, E(1..N) and IARL as the fresh
// computation would; a miss computes and keeps them.
int stage1_cached(const Series& S, const FitControls& C, int ICRIT, int tlist, int t0, FitWorkspace& W,
                  FitResult& F) {
  Stage1Cache& c = W.cache;
  const Stage1Cache::Signature sig{S.Y.data(), S.N, ICRIT, C.IARMIN, C.IARMAX, t0};
  if (!(sig == c.sig)) {
    c.clear();
    c.sig = sig;
  }
  const int N = S.N;
  const std::uint64_t h = key_hash(F);
  int i = cache_find(c, F, h);
  if (i >= 0) {
    ++c.hits;
    const int* roff = c.ROFF.data() + static_cast<long>(i) * (c.NK + 1);
    std::memcpy(W.ROFF.data(), roff, sizeof(int) * (F.K + 1));
    std::memcpy(W.RFIRST2.data(), c.RFIRST2.data() + static_cast<long>(i) * c.NK, sizeof(int) * F.K);
    std::memcpy(W.RROW.data(), c.RROW.data() + static_cast<long>(i) * c.N, sizeof(int) * (roff[F.K] - 1));
    std::memcpy(W.E.data(), c.E.data() + static_cast<long>(i) * c.N, sizeof(double) * N);
    const int* iarl = c.IARL.data() + static_cast<long>(i) * c.NK;
    for (int j = 1; j <= c.NIARL[i]; ++j) F.IARL(j) = iarl[j - 1];
    return c.STATUS[i];
  }
  ++c.misses;
  sort_rows(S, W, F, tlist, t0);
  for (int t = 1; t <= N; ++t) W.E(t) = 0.0;
  int reached = 0;
  const int st = stage1_fast(S, C, ICRIT, W, F, reached);
  i = cache_slot(c, h);
  c.HASH[i] = h;
  c.ND[i] = F.ND;
  c.K[i] = F.K;
  c.STAMP[i] = ++c.clock;
  std::memcpy(c.R.data() + static_cast<long>(i) * c.NK, F.R.data(), sizeof(double) * F.K);
  c.STATUS[i] = st;
  c.NIARL[i] = reached;
  int* iarl = c.IARL.data() + static_cast<long>(i) * c.NK;
  for (int j = 1; j <= reached; ++j) iarl[j - 1] = F.IARL(j);
  std::memcpy(c.E.data() + static_cast<long>(i) * c.N, W.E.data(), sizeof(double) * N);
  std::memcpy(c.ROFF.data() + static_cast<long>(i) * (c.NK + 1), W.ROFF.data(), sizeof(int) * (F.K + 1));
  std::memcpy(c.RFIRST2.data() + static_cast<long>(i) * c.NK, W.RFIRST2.data(), sizeof(int) * F.K);
  std::memcpy(c.RROW.data() + static_cast<long>(i) * c.N, W.RROW.data(), sizeof(int) * (W.ROFF(F.K + 1) - 1));
  return st;
}

// Lags of one table row into W.LAGS, for the report.
void print_lags(int IOUT, FitWorkspace& W, const common::IMat& LAG, int j, int n) {
  for (int i = 1; i <= n; ++i) W.LAGS(i) = LAG(j, i);
  common::WRITE(IOUT, "(' ',14I5)", {common::out_range(W.LAGS, 1, n)});
}

}  // namespace

int stage2_start(const FitControls& C, const FitOptions& opt) {
  return opt.subset_ar ? C.NPLAG + 1 : imax(C.NPLAG, C.NQLAG) + C.IARMAX + 1;
}

double criterion(int ICRIT, int n, double S, int k) {
  if (ICRIT == 1 || ICRIT == 2) return common::info_criterion(ICRIT, n, S, k);
  const double dn = n;
  return common::criterion_fit(n, S) + (dn + k) * dn / (dn - k - 2.0);
}

void FitResult::size(const FitControls& C) {
  DecodedModel::size(C.NK, C.NP, C.NQ);
  const int k = C.NK > 1 ? C.NK : 1;
  NJ.resize(k, 0);
  S2.resize(k, 0.0);
  IARL.resize(k, 0);
}

int stage1_cache_entries(int N) {
  const long per_entry = 12L * imax(N, 1);
  const long budget = 16L << 20;
  return static_cast<int>(budget / per_entry < 1024 ? imax(static_cast<int>(budget / per_entry), Stage1Cache::WAYS) : 1024);
}

void Stage1Cache::size(int entries, int n, int nk) {
  NSETS = 0;
  CAPACITY = 0;
  if (entries > 0) {
    NSETS = 1;
    while (NSETS * WAYS < entries) NSETS *= 2;
    CAPACITY = NSETS * WAYS;
  }
  N = imax(n, 1);
  NK = imax(nk, 1);
  ND.assign(CAPACITY, -1);
  K.assign(CAPACITY, 0);
  STATUS.assign(CAPACITY, 0);
  NIARL.assign(CAPACITY, 0);
  IARL.assign(static_cast<std::size_t>(CAPACITY) * NK, 0);
  HASH.assign(CAPACITY, 0);
  STAMP.assign(CAPACITY, 0);
  R.assign(static_cast<std::size_t>(CAPACITY) * NK, 0.0);
  E.assign(static_cast<std::size_t>(CAPACITY) * N, 0.0);
  RROW.assign(static_cast<std::size_t>(CAPACITY) * N, 0);
  ROFF.assign(static_cast<std::size_t>(CAPACITY) * (NK + 1), 0);
  RFIRST2.assign(static_cast<std::size_t>(CAPACITY) * NK, 0);
  clear();
}

void Stage1Cache::clear() {
  std::fill(ND.begin(), ND.end(), -1);
  sig = Signature{};
  clock = 0;
  std::fill(STAMP.begin(), STAMP.end(), std::uint64_t{0});
}

long Stage1Cache::bytes() const {
  return static_cast<long>(CAPACITY) *
         static_cast<long>(7 * sizeof(int) + 2 * sizeof(std::uint64_t) + NK * (3 * sizeof(int) + sizeof(double)) +
                           N * (sizeof(double) + sizeof(int)));
}

void FitWorkspace::size(const FitControls& C, int n, int cache_entries) {
  N = n;
  const int k1 = (C.IARMAX > 0 ? C.IARMAX : 0) + 1;
  const int k2 = (C.NP > 0 ? C.NP : 0) + (C.NQ > 0 ? C.NQ : 0) + 1;
  LDA = imax(k1, k2);
  const int maxk = C.NK > 1 ? C.NK : 1;
  NORDER = imax(C.IARMAX - C.IARMIN + 1, 1);
  E.resize(n, 0.0);
  YJ.resize(n, 0.0);
  FJ.resize(n, 0.0);
  IROW.resize(n, 0);
  X.resize(n, LDA + 1, 0.0);  // also the columns Y(t), 1, regressors of the fast kernel
  B.resize(LDA, 0.0);
  lsq.resize(LDA);
  REG.resize(n, 0);
  RROW.resize(n, 0);
  ROFF.resize(maxk + 1, 0);
  RFIRST2.resize(maxk, 0);
  IFIRST.resize(NORDER, 0);
  NORD.resize(NORDER, 0);
  CLS.resize(NORDER, 0);
  CFIRST.resize(NORDER, 0);
  CPMAX.resize(NORDER, 0);
  COFF.resize(NORDER, 0);
  BEST.resize(NORDER, 0);
  ACC.resize(imax(NORDER * tri(k1 + 1), tri(LDA + 1)), 0.0);
  SORD.resize(NORDER, 0.0);
  RES.resize(imax(n, 1) * NORDER, 0.0);
  BORD.resize(k1, NORDER, 0.0);
  LAGS.resize(imax(k2 - 1, 1), 0);
  cache.size(cache_entries, n, C.NK);
}

double TARMAFIT(const common::IVec& ICHROM, const Series& S, const FitControls& C, FitWorkspace& W,
                FitResult& F, ESTCOEF& EST, int& ifault, const FitOptions& opt) {
  check_sizes(S, C, W, F, EST, opt);

  // 1. Decode.
  ifault = 0;
  // Both decoders take the same decisions and write the same words; the
  // reference kernel keeps the plain one, so the kernels' bit-identity tests
  // check the decoders against each other too.
  if (opt.kernel == FitKernel::Fast)
    CHROMDEC_sorted(ICHROM, S, C, F, ifault);
  else
    CHROMDEC(ICHROM, S, C, F, ifault);
  if (ifault != 0) return 0.0;
  const int N = S.N, K = F.K, ND = F.ND;
  const bool fast = opt.kernel == FitKernel::Fast;
  const int t0 = stage2_start(C, opt);
  // The criterion row: the two-criteria editions know only the first two.
  const int ICRIT = opt.two_criteria && C.ICRIT != 1 ? 2 : C.ICRIT;

  if (opt.subset_ar) {
    // Subset threshold AR: the MA part is empty, there is no stage 1.
    for (int j = 1; j <= K; ++j) F.nxxq(j) = 0;
    if (fast) sort_rows(S, W, F, imax(ND + 1, t0), t0);
  } else {
    // 2. Stage 1: long autoregressions (the fast kernel's through the cache
    // when it is on).
    int st1 = 0;
    if (fast) {
      const int tlist = imax(ND + 1, imin(C.IARMIN + 1, t0));
      if (W.cache.CAPACITY > 0) {
        st1 = stage1_cached(S, C, ICRIT, tlist, t0, W, F);
      } else {
        sort_rows(S, W, F, tlist, t0);
        for (int t = 1; t <= N; ++t) W.E(t) = 0.0;
        int reached = 0;
        st1 = stage1_fast(S, C, ICRIT, W, F, reached);
      }
    } else {
      for (int t = 1; t <= N; ++t) W.E(t) = 0.0;
      st1 = stage1_reference(S, C, ICRIT, W, F);
    }
    if (st1 != 0) {
      ifault = st1;
      return 0.0;
    }
  }

  // 3. Coefficient table cleared (TARSUBFIT also sets the pass count to 1).
  if (opt.coef_table) {
    EST.COEF.fill(0.0);
    if (opt.subset_ar) EST.KIR = 1;
  }

  // 4. Stage 2: KIR passes (one in the single-pass editions and TARSUBFIT)
  // of the subset ARMA regressions.
  const int passes = opt.one_pass || opt.subset_ar ? 1 : EST.KIR;
  for (int pass = 1; pass <= passes; ++pass) {
    for (int j = 1; j <= K; ++j) {
      // A regime without MA terms reads no residual: every later pass would
      // repeat its first regression and write the same E, COEF, NJ and S2.
      // The fast kernel skips those passes unless the report shows them.
      if (fast && pass > 1 && F.nxxq(j) == 0 && C.IPRINT != 1) continue;
      const int k = F.nxxp(j) + F.nxxq(j) + 1;
      int n = 0;
      double s = 0.0;
      const bool ok = fast ? stage2_fast(S, W, F, j, n, s) : stage2_reference(S, t0, W, F, j, n, s);
      if (!ok) {
        ifault = -6;
        return 0.0;
      }
      if (opt.coef_table)
        for (int c = 1; c <= k; ++c) EST.COEF(j, c) = W.B(c);
      F.NJ(j) = n;
      F.S2(j) = s;
      if (C.IPRINT == 1) {
        common::WRITE(C.IOUT, "(' ','....Regime ',I6,5X,'NHB PER ARMA',I5)", {j, n});
        common::WRITE(C.IOUT, "(' ','RESIDUAL SSQ, VAR ',2E16.5)", {s, s / n});
        common::WRITE(C.IOUT, "(' ','PARAMETER ESTIMATES')");
        common::WRITE(C.IOUT, "(' ',7F10.4)", {common::out_range(W.B, 1, k)});
      }
    }
  }

  // 5.-7. Criterion, normalised, and the fitness.
  double sum = 0.0;
  for (int j = 1; j <= K; ++j) sum += criterion(ICRIT, F.NJ(j), F.S2(j), F.nxxp(j) + F.nxxq(j) + 1);
  const int NEFF = N - imax(t0 - 1, ND);
  F.NAIC = sum / NEFF;
  const double FFB = common::EXP(-F.NAIC / C.XETA);

  // 8. Report.
  if (C.IPRINT == 1) {
    const int IOUT = C.IOUT;
    using common::WRITE;
    using common::out_range;
    WRITE(IOUT, "(' ','chromosome vector LCHROM length = ',I5)", {F.LCHROM});
    WRITE(IOUT, "(' ',70I1)", {out_range(ICHROM, 1, F.LCHROM)});
    WRITE(IOUT, "(' ','delay parameter ND = ',I5)", {F.ND});
    WRITE(IOUT, "(' ','number of regimes K = ',I5)", {K});
    WRITE(IOUT, "(' ','threshold vector R')");
    WRITE(IOUT, "(' ',10F7.4)", {out_range(F.R, 1, F.NTHR)});
    for (int j = 1; j <= K; ++j) WRITE(IOUT, "(' ','Ordine AR Lungo',I5)", {F.IARL(j)});
    WRITE(IOUT, "(' ','nobs per regime vector NJ')");
    WRITE(IOUT, "(' ',14I5)", {out_range(F.NJ, 1, K)});
    WRITE(IOUT, "(' ','sum of squares per regime S2')");
    WRITE(IOUT, "(' ',7F10.4)", {out_range(F.S2, 1, K)});
    WRITE(IOUT, "(' ','ARMA subset for each regime')");
    for (int j = 1; j <= K; ++j) {
      WRITE(IOUT, "(' ','regime n. ',I5)", {j});
      WRITE(IOUT, "(' ','AR order nxxp = ',I5)", {F.nxxp(j)});
      WRITE(IOUT, "(' ','subset AR lags')");
      print_lags(IOUT, W, F.LAGAR, j, F.nxxp(j));
      WRITE(IOUT, "(' ','MA order nxxq = ',I5)", {F.nxxq(j)});
      WRITE(IOUT, "(' ','subset MA lags')");
      print_lags(IOUT, W, F.LAGMA, j, F.nxxq(j));
    }
    double ssq = 0.0;
    int nobs = 0;
    for (int j = 1; j <= K; ++j) {
      ssq += F.S2(j);
      nobs += F.NJ(j);
    }
    WRITE(IOUT, "(' ','pooled ssq and var =  ',2E16.5)", {ssq, ssq / nobs});
    WRITE(IOUT, "(' ','criterion, NAIC value ',I5,E16.5)", {C.ICRIT, F.NAIC});
    WRITE(IOUT, "(' ','NAIC/Effettive Osservazioni  ',E16.5)", {NEFF * F.NAIC});
    WRITE(IOUT, "(' ','adjustment constant c (xeta) ',E16.5)", {C.XETA});
    WRITE(IOUT, "(' ','Exit FFB = ',D14.6)", {FFB});
  }
  return FFB;
}

}  // namespace gasetarma
