// KESTOVAR's two-stage search with its reference and fast kernels, and the
// keeping of a selected model.
#include "subsetar/search.hpp"

#include <algorithm>
#include <utility>

#include "common/capacity.hpp"
#include "common/numeric.hpp"
#include "common/regime.hpp"
#include "common/textio.hpp"
#include "subsetar/comb.hpp"

namespace subsetar {

using common::HUGE;
using common::Vec;

void keep_selected(const SsetModel& m, SsetFit& trial, Selected& sel) {
  sel.m = m;
  std::swap(sel.f, trial);
  double ssq = 0.0;
  int nt = 0;
  for (int j = 1; j <= m.K; ++j) {
    ssq += sel.f.S2(j);
    nt += sel.f.NJ(j);
  }
  sel.RESVAR = ssq / nt;
  sel.valid = true;
}

void list_subsets(int n, common::IVec& NSIZE, common::IMat& LABEL, common::IMat& PAIRS, common::IMat& TRIPLES) {
  switch (n) {
    case 1: COMB1(NSIZE, LABEL); break;
    case 2: COMB2(NSIZE, LABEL); break;
    case 3: COMB3(NSIZE, LABEL); break;
    case 4: COMB4(NSIZE, LABEL, PAIRS); break;
    case 5: COMB5(NSIZE, LABEL, PAIRS, TRIPLES); break;
    default: common::capacity_fail("list_subsets", "n", n, MAXLAG);
  }
}

void SearchWork::size(int NMAX, int NHP) {
  for (RegimeRows& r : reg) {
    r.ncol = NHP + 2;
    r.rows.resize(NMAX * (NHP + 2), 0.0);
  }
}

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
    double acc[(MAXCOEF + 1) * (MAXCOEF + 1)] = {};
    for (int q = 0; q < g.n; ++q) {
      const double* row = g.rows.data() + static_cast<std::size_t>(q) * ncol;
      double* a = acc;
      for (int i = 0; i < ncol; ++i) {
        const double xi = row[i];
        for (int j = i; j < ncol; ++j) *a++ += xi * row[j];
      }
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
  const double dn = n;
  T = dn * common::LOG(S / dn) + 2.0 * K;
  return true;
}

// Columns of a regime with lags lags[0..p-1].
int columns(const int* lags, int p, int* cols) {
  cols[0] = 0;
  for (int i = 0; i < p; ++i) cols[i + 1] = lags[i];
  return p + 1;
}

double pair_naic(bool ok1, double T1, bool ok2, double T2, int NEFF) {
  if (!ok1 || !ok2) return HUGE;
  double C = 0.0;
  C += T1;
  C += T2;
  return C / NEFF;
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

void set_full(SsetModel& m, int j, int p) {
  m.nxxp(j) = p;
  for (int i = 1; i <= p; ++i) m.LAGS(j, i) = i;
}

void set_subset(SsetModel& m, int j, const common::IVec& NSIZE, const common::IMat& LABEL, int s) {
  m.nxxp(j) = NSIZE(s);
  for (int i = 1; i <= NSIZE(s); ++i) m.LAGS(j, i) = LABEL(s, i);
}

double fast_naic(const SearchControl& c, SearchWork& w) {
  double T1 = 0.0, T2 = 0.0;
  const bool ok1 = model_regime_term(w, 1, T1);
  const bool ok2 = ok1 && model_regime_term(w, 2, T2);
  return pair_naic(ok1, T1, ok2, T2, c.NOB - std::max({c.NM, c.NHP, w.m.ND}));
}

void two_stage_search(const SearchControl& c, const Vec& X, double ybar, double sd, double minimum,
                      double maximum, SsetWork& sw, SsetFit& trial, Selected& sel, SearchWork& w,
                      SearchCounts& counts) {
  counts = SearchCounts();
  sel.valid = false;
  const bool fast = w.fast && c.IPRT != 1;
  const double lo = minimum - common::TINY;
  SsetModel& m = w.m;
  m.K = 2;
  m.R(1) = lo;
  m.R(3) = maximum;

  // The model m fitted by SSETFIT (printing its blocks when IPRT = 1).
  auto fit = [&](int iprt) { return SSETFIT(X, c.NOB, c.NM, m, c.NHP, sw, trial, iprt, c.IOUT); };

  // Stage 1.
  double best1 = HUGE;
  int bd = 0, bn1 = 0, bn2 = 0;
  double br = 0.0;
  for (int d = 1; d <= c.NDYP; ++d) {
    const int NEFF = c.NOB - std::max({c.NM, c.NHP, d});
    for (int i = 1; i <= c.ISEVEN; ++i) {
      const double r = ybar - (1.0 - (i * c.CHC - 1.0) / c.ISEVEN) * sd;
      if (!(lo < r && r < maximum)) {
        ++counts.skipped;
        continue;
      }
      m.ND = d;
      m.R(2) = r;
      if (fast) {
        prepare_rows(c, X, d, r, w);
        for (int p = 1; p <= c.NHP; ++p) {
          int lags[MAXLAG], cols[MAXCOEF];
          for (int l = 1; l <= p; ++l) lags[l - 1] = l;
          const int K = columns(lags, p, cols);
          w.ok1(p) = regime_term(w.reg[0], cols, K, w, w.T1(p));
          w.ok2(p) = regime_term(w.reg[1], cols, K, w, w.T2(p));
        }
      }
      for (int p1 = 1; p1 <= c.NHP; ++p1) {
        for (int p2 = 1; p2 <= c.NHP; ++p2) {
          ++counts.fits1;
          set_full(m, 1, p1);
          set_full(m, 2, p2);
          const double naic = fast ? pair_naic(w.ok1(p1), w.T1(p1), w.ok2(p2), w.T2(p2), NEFF) : fit(c.IPRT);
          if (naic < best1) {
            best1 = naic;
            bd = d;
            br = r;
            bn1 = p1;
            bn2 = p2;
            if (fast) fit(0);
            keep_selected(m, trial, sel);
          }
        }
      }
    }
  }
  counts.best1 = best1;
  if (!(best1 < HUGE)) return;
  counts.d = bd;
  counts.r = br;
  counts.n1 = bn1;
  counts.n2 = bn2;

  // Stage 2.
  m.ND = bd;
  m.R(2) = br;
  const int NEFF = c.NOB - std::max({c.NM, c.NHP, bd});
  const int ns1 = (1 << bn1) - 1, ns2 = (1 << bn2) - 1;
  if (fast) {
    prepare_rows(c, X, bd, br, w);
    list_subsets(bn1, w.NSIZE1, w.LABEL1, w.PAIRS, w.TRIPLES);
    for (int s = 1; s <= ns1; ++s) {
      set_subset(m, 1, w.NSIZE1, w.LABEL1, s);
      w.ok1(s) = model_regime_term(w, 1, w.T1(s));
    }
    list_subsets(bn2, w.NSIZE2, w.LABEL2, w.PAIRS, w.TRIPLES);
    for (int s = 1; s <= ns2; ++s) {
      set_subset(m, 2, w.NSIZE2, w.LABEL2, s);
      w.ok2(s) = model_regime_term(w, 2, w.T2(s));
    }
  }
  const double best2 = stage2_scan(
      bn1, bn2, w, counts.fits2,
      [&](int c1, int c2) {
        return fast ? pair_naic(w.ok1(c1), w.T1(c1), w.ok2(c2), w.T2(c2), NEFF) : fit(c.IPRT);
      },
      [&] {
        if (fast) fit(0);
        keep_selected(m, trial, sel);
      });
  counts.best2 = best2;
}

}  // namespace subsetar
