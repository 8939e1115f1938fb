// The fast kernel of TARMAFIT. It sorts the rows of the series into their
// regimes once per call, lays a regime's rows out once as columns shared by
// all stage-1 orders, forms one triangle of X'X (with X'Y) carrying several
// sums side by side, shares the sums of the orders whose row sets coincide,
// and computes fitted values column by column. Every sum keeps its terms in
// time order, every fitted value its terms in coefficient order, and the
// normal equations are solved as LSQFIT solves them (lsqfit_from_cross), so
// the coefficients, residuals and criteria are the reference kernel's numbers.
#include <cmath>
#include <cstring>

#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "gasetarma/fitness_kernels.hpp"

namespace gasetarma::detail {

using common::HUGE;
using common::TINY;

namespace {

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

}  // namespace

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
      return FIT_STAGE1_SINGULAR;
    }
  }
  return FIT_OK;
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

}  // namespace gasetarma::detail
