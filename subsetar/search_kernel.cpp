// The fast kernel of KESTOVAR's two-stage search: each regime's rows and
// cross-products once per delay and threshold, and the regime terms of the
// criterion from them.
#include "subsetar/search_kernel.hpp"

#include <algorithm>

#include "common/criterion.hpp"
#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "common/regime.hpp"
#include "common/textio.hpp"

namespace subsetar {

using common::Vec;

void SearchWork::size(int NMAX, int NHP) {
  for (RegimeRows& r : reg) {
    r.ncol = NHP + 2;
    r.rows.resize(NMAX * (NHP + 2), 0.0);
  }
}

namespace {

// out = the sums over the n rows (row-major, ncol values each) of
// row[i]*row[j] for i = 0..ncol-1, j = i..ncol-1, in that order; each sum
// from 0.0 over the rows in time order.
void row_products_any(const double* rows, int n, int ncol, double* out) {
  const int nt = ncol * (ncol + 1) / 2;
  for (int e = 0; e < nt; ++e) out[e] = 0.0;
  for (int q = 0; q < n; ++q) {
    const double* row = rows + static_cast<std::size_t>(q) * ncol;
    double* a = out;
    for (int i = 0; i < ncol; ++i) {
      const double xi = row[i];
      for (int j = i; j < ncol; ++j) *a++ += xi * row[j];
    }
  }
}

// The same for a column count known when compiling: the loops unrolled, the
// sums kept in registers as far as they go (the same sums, the same order).
template <int NCOL>
void row_products(const double* rows, int n, double* out) {
  constexpr int NT = NCOL * (NCOL + 1) / 2;
  double acc[NT] = {};
  for (int q = 0; q < n; ++q) {
    const double* row = rows + static_cast<std::size_t>(q) * NCOL;
    int a = 0;
#pragma GCC unroll 8
    for (int i = 0; i < NCOL; ++i) {
      const double xi = row[i];
#pragma GCC unroll 8
      for (int j = i; j < NCOL; ++j) acc[a++] += xi * row[j];
    }
  }
  for (int e = 0; e < NT; ++e) out[e] = acc[e];
}

}  // namespace

void prepare_rows(const SearchControl& c, const Vec& X, int d, double r, SearchWork& w) {
  const int ncol = c.NHP + 2, ylast = ncol - 1;
  RegimeRows* rr = w.reg;
  rr[0].n = rr[1].n = 0;
  rr[0].ncol = rr[1].ncol = ncol;
  for (int t = c.NM + 1; t <= c.NOB; ++t) {
    RegimeRows& g = rr[common::regime2(X(t - d), r) - 1];
    double* row = g.rows.data() + static_cast<std::size_t>(g.n) * ncol;
    row[0] = 1.0;
    for (int L = 1; L <= c.NHP; ++L) row[L] = t - L >= 1 ? X(t - L) : 0.0;
    row[ylast] = X(t);
    ++g.n;
  }
  // Cross-products: each entry is its own sum over the rows in time order,
  // the terms those of LSQFIT's X'X and X'Y.
  for (RegimeRows& g : w.reg) {
    double acc[(MAXCOEF + 1) * (MAXCOEF + 1)];
    switch (ncol) {
      case 3: row_products<3>(g.rows.data(), g.n, acc); break;
      case 4: row_products<4>(g.rows.data(), g.n, acc); break;
      case 5: row_products<5>(g.rows.data(), g.n, acc); break;
      case 6: row_products<6>(g.rows.data(), g.n, acc); break;
      case 7: row_products<7>(g.rows.data(), g.n, acc); break;
      default: row_products_any(g.rows.data(), g.n, ncol, acc); break;
    }
    const double* a = acc;
    for (int i = 0; i < ncol; ++i)
      for (int j = i; j < ncol; ++j) {
        g.G(i + 1, j + 1) = *a;
        g.G(j + 1, i + 1) = *a;
        ++a;
      }
  }
}

namespace {

// The criterion term of one regime with columns cols[0..K-1] (0 the
// intercept, L the lag L), computed as SSETFIT computes it; false when
// SSETFIT would fail.
bool regime_term(const RegimeRows& g, const int* cols, int K, SearchWork& w, double& T) {
  const int n = g.n;
  const int ycol = g.ncol - 1;
  common::Mat& A = w.lsq.XTX;
  for (int j = 1; j <= K; ++j)
    for (int i = 1; i <= K; ++i) A(i, j) = g.G(cols[i - 1] + 1, cols[j - 1] + 1);
  Vec& XTY = w.lsq.XTY;
  for (int i = 1; i <= K; ++i) XTY(i) = g.G(cols[i - 1] + 1, ycol + 1);
  double b[MAXCOEF];
  int istat = 0;
  // SSETFIT's rule: a regime needs more rows than coefficients.
  common::lsqfit_from_cross(n, K, common::LsqRows::more_than_k, w.lsq, common::TINY, b, istat);
  if (istat == common::LSQ_SINGULAR) return false;
  double S = 0.0;
  for (int q = 0; q < n; ++q) {
    const double* row = g.rows.data() + static_cast<std::size_t>(q) * g.ncol;
    double fit = 0.0;
    for (int k = 0; k < K; ++k) fit += row[cols[k]] * b[k];
    const double e = row[ycol] - fit;
    S += e * e;
  }
  if (S == 0.0) return false;
  T = common::info_criterion(common::ICRI_AIC, n, S, K);
  return true;
}

// Columns of a regime with lags lags[0..p-1].
int columns(const int* lags, int p, int* cols) {
  cols[0] = 0;
  for (int i = 0; i < p; ++i) cols[i + 1] = lags[i];
  return p + 1;
}

// Term of regime j (1 or 2) of w.m on the prepared rows.
bool model_regime_term(SearchWork& w, int j, double& T) {
  int lags[MAXLAG], cols[MAXCOEF];
  const int p = w.m.nxxp(j);
  for (int i = 1; i <= p; ++i) lags[i - 1] = w.m.LAGS(j, i);
  const int K = columns(lags, p, cols);
  return regime_term(w.reg[j - 1], cols, K, w, T);
}

}  // namespace

double fast_naic(const SearchControl& c, SearchWork& w) {
  double T1 = 0.0, T2 = 0.0;
  const bool ok1 = model_regime_term(w, 1, T1);
  const bool ok2 = ok1 && model_regime_term(w, 2, T2);
  return pair_naic(ok1, T1, ok2, T2, c.NOB - std::max({c.NM, c.NHP, w.m.ND}));
}

void full_lag_terms(const SearchControl& c, const Vec& X, int d, double r, SearchWork& w) {
  prepare_rows(c, X, d, r, w);
  for (int p = 1; p <= c.NHP; ++p) {
    int lags[MAXLAG], cols[MAXCOEF];
    for (int l = 1; l <= p; ++l) lags[l - 1] = l;
    const int K = columns(lags, p, cols);
    w.ok1(p) = regime_term(w.reg[0], cols, K, w, w.T1(p));
    w.ok2(p) = regime_term(w.reg[1], cols, K, w, w.T2(p));
  }
}

void subset_terms(const SearchControl& c, const Vec& X, int d, double r, int n1, int n2, SearchWork& w) {
  prepare_rows(c, X, d, r, w);
  list_subsets(n1, w.NSIZE1, w.LABEL1, w.PAIRS, w.TRIPLES);
  for (int s = 1; s <= (1 << n1) - 1; ++s) {
    set_subset(w.m, 1, w.NSIZE1, w.LABEL1, s);
    w.ok1(s) = model_regime_term(w, 1, w.T1(s));
  }
  list_subsets(n2, w.NSIZE2, w.LABEL2, w.PAIRS, w.TRIPLES);
  for (int s = 1; s <= (1 << n2) - 1; ++s) {
    set_subset(w.m, 2, w.NSIZE2, w.LABEL2, s);
    w.ok2(s) = model_regime_term(w, 2, w.T2(s));
  }
}

}  // namespace subsetar
