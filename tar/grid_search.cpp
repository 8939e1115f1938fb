// The threshold search of the 2-regime TAR studies, with its reference and
// fast kernels.
#include "tar/grid_search.hpp"

#include <cmath>
#include <utility>

#include "common/capacity.hpp"
#include "common/criterion.hpp"
#include "common/numeric.hpp"
#include "common/stats.hpp"

namespace tar {

using common::Mat;
using common::Vec;

SearchResult::SearchResult() : res(MAXREG) {}

namespace {

// Entries of one row of a cross-product table: y, the k(k+1)/2 products of
// the upper triangle of X'X (column j = 1..k, row i = 1..j) and the k
// products with y. The regressors themselves follow (not summed).
int sum_width(int k) { return 1 + k * (k + 1) / 2 + k; }
int row_width(int k) { return sum_width(k) + k; }

}  // namespace

void SearchWork::size(int nob, int ncol, int k2) {
  nmax = nob;
  kmax = ncol;
  k2max = k2;
  X.resize(nob, ncol > 0 ? ncol : 1);
  y.resize(nob);
  b.resize(MAXCOEF);
  lsq.resize(MAXCOEF);
  if (k2 > 0) {
    X2.resize(nob, k2);
    y2.resize(nob);
    b2.resize(MAXTWOSIDED);
    lsq2.resize(MAXTWOSIDED);
  }
  bc.resize(MAXREG, MAXCOEF);
  nc.resize(MAXREG);
  mc.resize(MAXREG);
  ssr.resize(MAXREG);
  sst.resize(MAXREG);
  cres.resize(MAXREG);
  for (int c = 1; c <= MAXREG; ++c) cres(c).resize(nob);
  nprod = row_width(ncol);
  nprod2 = k2 > 0 ? row_width(k2) : 0;
  prod.resize(nob * nprod);
  prod2.resize(k2 > 0 ? nob * nprod2 : 0);
  const int wmax = sum_width(ncol > k2 ? ncol : k2);
  acc.resize(MAXREG * wmax);
  rows.resize(nob, 0);
}

namespace {

// ---------------------------------------------------------------- shared
struct Problem {
  const Vec& x;
  int NOB, NM, ND, NP, K, ic;
  int ncol;    // AR regressors
  int k2;      // two-sided regressors (subset step), 0 without it
  int MHM;
  int ICRI;
  bool subset;
};

bool in_regime(double z, double r, int c) { return c == 1 ? z <= r : z > r; }

// Regression on rows with a given regime: B = (X'X)^-1 X'Y from the summed
// table entries `a` (layout of sum_width), exactly as LSQFIT computes it;
// fewer rows than coefficients is singular, as LSQFIT decides.
void solve_from_sums(const double* a, int n, int k, common::LsqWork& lw, Vec& B, int& st) {
  Mat& XTX = lw.XTX;
  int q = 1;
  for (int j = 1; j <= k; ++j)
    for (int i = 1; i <= j; ++i) XTX(i, j) = a[q++];
  for (int j = 1; j <= k; ++j)
    for (int i = 1; i < j; ++i) XTX(j, i) = XTX(i, j);
  for (int i = 1; i <= k; ++i) lw.XTY(i) = a[q + i - 1];
  common::lsqfit_from_cross(n, k, common::LsqRows::at_least_k, lw, common::TINY, B.at(1), st);
}

// One row of a table: y, upper products, products with y, regressors.
void fill_row(double* row, double y, const double* r, int k) {
  row[0] = y;
  int q = 1;
  for (int j = 0; j < k; ++j)
    for (int i = 0; i <= j; ++i) row[q++] = r[i] * r[j];
  for (int i = 0; i < k; ++i) row[q++] = r[i] * y;
  for (int i = 0; i < k; ++i) row[q++] = r[i];
}

// AR regressors of row t: [1,] x(t-1) .. x(t-NP).
void ar_regressors(const Problem& p, int t, double* r) {
  int j = 0;
  if (p.ic == 1) r[j++] = 1.0;
  for (int l = 1; l <= p.NP; ++l) r[j++] = p.x(t - l);
}

// Two-sided regressors of row t: [1,] x(t+w) + x(t-w), w = 1..MHM.
void twosided_regressors(const Problem& p, int t, double* r) {
  int j = 0;
  if (p.ic == 1) r[j++] = 1.0;
  for (int l = 1; l <= p.MHM; ++l) r[j++] = p.x(t + l) + p.x(t - l);
}

// The subset step on the two-sided coefficients a: zeroes the lags of b whose
// pair coefficient is below the bound, returns m_c.
int subset_step(const Problem& p, const Vec& a, int n2, double* b) {
  const double cut = 1.96 / std::sqrt(static_cast<double>(n2));
  int m = p.NP + p.ic;
  for (int w = 1; w <= p.NP; ++w) {
    if (std::fabs(a(w + p.ic)) < cut) {
      b[w + p.ic - 1] = 0.0;
      --m;
    }
  }
  return m;
}

// ---------------------------------------------------------------- reference
// Fits regime c of candidate r by building its design and calling LSQFIT.
// Returns false when the candidate must be dropped.
bool fit_reference(const Problem& p, double r, int c, SearchWork& w) {
  int n = 0;
  for (int t = p.NM + 1; t <= p.NOB; ++t) {
    if (!in_regime(p.x(t - p.ND), r, c)) continue;
    ++n;
    w.y(n) = p.x(t);
    int j = 1;
    if (p.ic == 1) w.X(n, j++) = 1.0;
    for (int l = 1; l <= p.NP; ++l) w.X(n, j++) = p.x(t - l);
  }
  int st = common::LSQ_OK;
  common::LSQFIT(w.y.at(1), w.X, n, w.b, p.ncol, w.lsq, common::TINY, st);
  if (st == common::LSQ_SINGULAR) return false;
  int m = p.ncol;
  if (p.subset) {
    int n2 = 0;
    for (int t = p.NM + 1; t <= p.NOB - p.MHM; ++t) {
      if (!in_regime(p.x(t - p.ND), r, c)) continue;
      ++n2;
      w.y2(n2) = p.x(t);
      int j = 1;
      if (p.ic == 1) w.X2(n2, j++) = 1.0;
      for (int l = 1; l <= p.MHM; ++l) w.X2(n2, j++) = p.x(t + l) + p.x(t - l);
    }
    common::LSQFIT(w.y2.at(1), w.X2, n2, w.b2, p.k2, w.lsq2, common::TINY, st);
    if (st == common::LSQ_SINGULAR) return false;
    m = subset_step(p, w.b2, n2, w.b.data());
  }
  const double ybar = common::VMEAN(w.y.at(1), n);
  const double sst = common::CROSSDEV(w.y.at(1), ybar, w.y.at(1), ybar, n);
  Vec& res = w.cres(c);
  double ssr = 0.0;
  for (int i = 1; i <= n; ++i) {
    double f = 0.0;
    for (int j = 1; j <= p.ncol; ++j) f += w.X(i, j) * w.b(j);
    res(i) = w.y(i) - f;
    ssr += res(i) * res(i);
  }
  for (int j = 1; j <= p.ncol; ++j) w.bc(c, j) = w.b(j);
  w.nc(c) = n;
  w.mc(c) = m;
  w.ssr(c) = ssr;
  w.sst(c) = sst;
  return true;
}

// ---------------------------------------------------------------- fast
// Cross-product tables of every row, once per search.
void build_tables(const Problem& p, SearchWork& w) {
  double r[MAXTWOSIDED];
  for (int t = p.NM + 1; t <= p.NOB; ++t) {
    ar_regressors(p, t, r);
    fill_row(w.prod.data() + static_cast<std::size_t>(t - p.NM - 1) * w.nprod, p.x(t), r, p.ncol);
  }
  if (p.subset) {
    for (int t = p.NM + 1; t <= p.NOB - p.MHM; ++t) {
      twosided_regressors(p, t, r);
      fill_row(w.prod2.data() + static_cast<std::size_t>(t - p.NM - 1) * w.nprod2, p.x(t), r, p.k2);
    }
  }
}

// Sums of the table entries (k regressors) over the rows t = NM+1..tlast of
// the two regimes of candidate r, in increasing t (the order of LSQFIT's
// sums): regime 1 at acc, regime 2 at acc + sum_width(k); n[0], n[1] rows.
//
// Every row adds to both regimes' sums, the other regime's term masked to
// a zero (0 times the term, +0.0 or -0.0): a sum that starts at +0.0 never
// becomes -0.0, and x + 0.0 = x + (-0.0) = x for every other x, so the
// masked terms change no bit; in exchange the sums stay in registers and the
// rows need no branch. Used while the sums of both regimes fit in registers
// (up to 3 regressors).
template <int SW>
void sum_rows_fixed(const Problem& p, double r, const double* table, int rw, int tlast, double* acc, int& n2) {
  double a1[SW], a2[SW];
  for (int q = 0; q < SW; ++q) a1[q] = a2[q] = 0.0;
  int up_rows = 0;
  const double* row = table;
  for (int t = p.NM + 1; t <= tlast; ++t, row += rw) {
    const int up = p.x(t - p.ND) > r;
    up_rows += up;
    const double m2 = static_cast<double>(up), m1 = 1.0 - m2;
    for (int q = 0; q < SW; ++q) {
      const double v = row[q];
      a1[q] += v * m1;
      a2[q] += v * m2;
    }
  }
  for (int q = 0; q < SW; ++q) {
    acc[q] = a1[q];
    acc[SW + q] = a2[q];
  }
  n2 = up_rows;
}

// Wider rows: the candidate's rows are listed once (regime 1 from the front
// of the list in time order, regime 2 from its back, so that regime 2's time
// order runs backward through the list), then each regime's sums are formed
// a block of entries at a time, the block's sums in registers, every sum
// over the regime's rows in time order.
struct RowLists {
  const int* list;
  int nrow;  // rows t = NM+1..NOB
  int n1;    // regime 1: list[0 .. n1-1]
  int n2;    // regime 2: list[nrow-1], list[nrow-2], .., list[nrow-n2]
};

RowLists list_rows(const Problem& p, double r, int* list) {
  const int nrow = p.NOB - p.NM;
  int n1 = 0, n2 = 0;
  for (int t = p.NM + 1; t <= p.NOB; ++t) {
    const int up = p.x(t - p.ND) > r;
    const int pos = up ? nrow - 1 - n2 : n1;
    list[pos] = t - p.NM - 1;
    n1 += 1 - up;
    n2 += up;
  }
  return {list, nrow, n1, n2};
}

// Of the first n rows of a regime's list (step +1 or -1 through it), how many
// have a row index below `limit` (the rows of a shorter table: a time prefix).
int rows_below(const int* first, int step, int n, int limit) {
  int k = n;
  while (k > 0 && first[(k - 1) * step] >= limit) --k;
  return k;
}

template <int B>
void sum_block(const double* table, int rw, const int* first, int step, int n, int q0, double* acc) {
  double a[B];
  for (int j = 0; j < B; ++j) a[j] = 0.0;
  const int* it = first;
  for (int i = 0; i < n; ++i, it += step) {
    const double* row = table + static_cast<std::size_t>(*it) * rw + q0;
    for (int j = 0; j < B; ++j) a[j] += row[j];
  }
  for (int j = 0; j < B; ++j) acc[q0 + j] = a[j];
}

void sum_regime(const double* table, int sw, int rw, const int* first, int step, int n, double* acc) {
  int q0 = 0;
  for (; q0 + 8 <= sw; q0 += 8) sum_block<8>(table, rw, first, step, n, q0, acc);
  switch (sw - q0) {
    case 7: sum_block<7>(table, rw, first, step, n, q0, acc); break;
    case 6: sum_block<6>(table, rw, first, step, n, q0, acc); break;
    case 5: sum_block<5>(table, rw, first, step, n, q0, acc); break;
    case 4: sum_block<4>(table, rw, first, step, n, q0, acc); break;
    case 3: sum_block<3>(table, rw, first, step, n, q0, acc); break;
    case 2: sum_block<2>(table, rw, first, step, n, q0, acc); break;
    case 1: sum_block<1>(table, rw, first, step, n, q0, acc); break;
    default: break;
  }
}

// Sums of a table (k regressors, rows t = NM+1..tlast) over both regimes of
// candidate r: regime 1 at acc, regime 2 at acc + sum_width(k); n[0], n[1]
// rows. Narrow rows by the masked sums, wide ones from the row lists.
void sum_tables(const Problem& p, double r, const double* table, int k, int tlast, const RowLists& L, double* acc,
                int* n) {
  const int sw = sum_width(k), rw = row_width(k);
  int n2 = 0;
  switch (k) {
    case 1: sum_rows_fixed<3>(p, r, table, rw, tlast, acc, n2); break;
    case 2: sum_rows_fixed<6>(p, r, table, rw, tlast, acc, n2); break;
    case 3: sum_rows_fixed<10>(p, r, table, rw, tlast, acc, n2); break;
    default: {
      const int limit = tlast - p.NM;
      const int* first2 = L.list + (L.nrow - 1);
      const int m1 = rows_below(L.list, 1, L.n1, limit);
      const int m2 = rows_below(first2, -1, L.n2, limit);
      sum_regime(table, sw, rw, L.list, 1, m1, acc);
      sum_regime(table, sw, rw, first2, -1, m2, acc + sw);
      n2 = m2;
      break;
    }
  }
  n[0] = (tlast - p.NM) - n2;
  n[1] = n2;
}

// Both regimes of candidate r from the tables; false: the candidate is dropped.
bool fit_fast(const Problem& p, double r, SearchWork& w) {
  const int sw = sum_width(p.ncol);
  double* acc = w.acc.data();
  int n[2];
  RowLists L{w.rows.data(), 0, 0, 0};
  if (p.ncol > 3 || p.k2 > 3) L = list_rows(p, r, w.rows.data());
  sum_tables(p, r, w.prod.data(), p.ncol, p.NOB, L, acc, n);
  int n2[2] = {0, 0};
  double* acc2 = acc + 2 * sw;
  if (p.subset) sum_tables(p, r, w.prod2.data(), p.k2, p.NOB - p.MHM, L, acc2, n2);
  for (int c = 1; c <= 2; ++c) {
    int st = common::LSQ_OK;
    solve_from_sums(acc + (c - 1) * sw, n[c - 1], p.ncol, w.lsq, w.b, st);
    if (st == common::LSQ_SINGULAR) return false;
    int m = p.ncol;
    if (p.subset) {
      solve_from_sums(acc2 + (c - 1) * sum_width(p.k2), n2[c - 1], p.k2, w.lsq2, w.b2, st);
      if (st == common::LSQ_SINGULAR) return false;
      m = subset_step(p, w.b2, n2[c - 1], w.b.data());
    }
    for (int j = 1; j <= p.ncol; ++j) w.bc(c, j) = w.b(j);
    w.nc(c) = n[c - 1];
    w.mc(c) = m;
  }
  // Residuals, SSR and SST of both regimes in one pass, each in row order.
  const double ybar[2] = {acc[0] / n[0], acc[sw] / n[1]};
  double ssr1 = 0.0, ssr2 = 0.0, sst1 = 0.0, sst2 = 0.0;
  double* res[2] = {w.cres(1).data(), w.cres(2).data()};
  int fill[2] = {0, 0};
  double bb[2][MAXCOEF];
  for (int c = 0; c < 2; ++c)
    for (int j = 0; j < p.ncol; ++j) bb[c][j] = w.bc(c + 1, j + 1);
  const int rw = row_width(p.ncol);
  const double* row = w.prod.data();
  for (int t = p.NM + 1; t <= p.NOB; ++t, row += rw) {
    const double y = row[0];
    const double* reg = row + sw;
    const int c = p.x(t - p.ND) > r;
    const double* b = bb[c];
    double f = 0.0;
    for (int j = 0; j < p.ncol; ++j) f += reg[j] * b[j];
    const double e = y - f;
    res[c][fill[c]++] = e;
    // Both regimes' sums in registers, the other regime's term masked to a
    // zero (see sum_rows_fixed).
    const double m2 = static_cast<double>(c), m1 = 1.0 - m2;
    const double e2 = e * e, d = y - ybar[c], d2 = d * d;
    ssr1 += e2 * m1;
    ssr2 += e2 * m2;
    sst1 += d2 * m1;
    sst2 += d2 * m2;
  }
  w.ssr(1) = ssr1;
  w.ssr(2) = ssr2;
  w.sst(1) = sst1;
  w.sst(2) = sst2;
  return true;
}

}  // namespace

void grid_search(const Vec& x, int NOB, double MEAN, double SD, const Vec& S, const SearchOptions& opt,
                 TarModel& model, SearchWork& w, SearchResult& out) {
  const int ic = opt.intercept ? 1 : 0;
  const Problem p{x,        NOB,
                  model.NM, model.ND,
                  model.NP, model.K,
                  ic,       model.NP + ic,
                  opt.subset ? opt.MHM + ic : 0,
                  opt.MHM,  model.ICRI,
                  opt.subset};
  if (NOB > w.nmax) common::capacity_fail("grid_search", "NOB", NOB, w.nmax);
  if (p.ncol > w.kmax) common::capacity_fail("grid_search", "NP + ICONST", p.ncol, w.kmax);
  if (p.k2 > w.k2max) common::capacity_fail("grid_search", "MHM + ICONST", p.k2, w.k2max);
  if (p.K + 1 > MAXTHR) common::capacity_fail("grid_search", "K", p.K, MAXTHR - 1);
  if (p.K < 2) common::capacity_fail("grid_search", "2 - K (K at least 2)", 2 - p.K, 0);
  if (p.ncol < 1) common::capacity_fail("grid_search", "NP + ICONST (at least 1)", p.ncol, 1);
  if (NOB > x.hi()) common::capacity_fail("grid_search", "NOB", NOB, x.hi());
  // The fast kernel sums the rows of regimes 1 and 2; more regimes take the
  // reference.
  for (int c = 1; c <= p.K; ++c)
    if (out.res(c).hi() < w.nmax) out.res(c).resize(w.nmax);  // first search of the run
  const bool fast = opt.kernel == Kernel::fast && p.K == 2;
  if (fast) build_tables(p, w);

  double BEST = common::HUGE;
  bool found = false;
  int first = 1, last = opt.ISEVEN;
  if (opt.candidates == Candidates::sorted) {
    first = NOB / 4;
    last = (3 * NOB) / 4;
    first = first < 1 ? 1 : (first > NOB ? NOB : first);
    last = last < 1 ? 1 : (last > NOB ? NOB : last);
  }
  const double lo = model.THR(1), hi = model.THR(p.K + 1);
  // A 64-bit counter: `last` may be INT_MAX (ISEVEN as read), where an int
  // would overflow at the end of the loop instead of leaving it.
  for (long long vl = first; vl <= last; ++vl) {
    const int v = static_cast<int>(vl);
    const double r = opt.candidates == Candidates::sorted
                         ? S(v)
                         : MEAN - (1.0 - (v * opt.CHC - 1.0) / opt.ISEVEN) * SD;
    if (!(lo < r && r < hi)) continue;
    bool ok = true;
    if (fast) {
      ok = fit_fast(p, r, w);
    } else {
      for (int c = 1; c <= p.K && ok; ++c) ok = fit_reference(p, r, c, w);
    }
    if (!ok) continue;
    double score = 0.0;
    for (int c = 1; c <= p.K && ok; ++c) {
      // An exact fit has no finite criterion; a constant response no R2.
      if (!(w.ssr(c) > 0.0) || !(w.sst(c) > 0.0)) {
        ok = false;
        break;
      }
      score = score + common::info_criterion(p.ICRI, w.nc(c), w.ssr(c), w.mc(c));
    }
    if (!ok || !(score < BEST)) continue;
    BEST = score;
    found = true;
    out.candidate = v;
    model.THR(p.K) = r;
    for (int c = 1; c <= p.K; ++c) {
      model.ORD(c) = p.NP;
      for (int j = 1; j <= p.ncol; ++j) model.PHI(c, j) = w.bc(c, j);
      out.stats.N(c) = w.nc(c);
      out.stats.RSS(c) = w.ssr(c);
      out.stats.SST(c) = w.sst(c);
      out.nco(c) = p.ncol;
      out.kept(c) = w.mc(c);
      std::swap(out.res(c), w.cres(c));
    }
  }
  out.found = found;
  if (found) out.BEST = BEST;
}

}  // namespace tar
