// Reference of the cut-point fitness for the tests, written from the
// definition: rows of a regime, design, least squares (the library's plain
// least-squares reference), criterion, order choice.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "common/array.hpp"
#include "common/lsq.hpp"
#include "common/numeric.hpp"

namespace cutref {

// perm[q-1] = time index (1-based) of the q-th smallest value, ties in time order.
inline std::vector<int> order_permutation(const std::vector<double>& x) {
  std::vector<int> perm(x.size());
  std::iota(perm.begin(), perm.end(), 1);
  std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return x[a - 1] < x[b - 1]; });
  return perm;
}

// One regression of a regime: rows, response, coefficients, RSS, the
// diagonal of (X'X)^-1.
struct Fit {
  int n = 0;
  std::vector<double> y, b, inv_diag;
  double rss = 0.0;
};

// Regime of sorted positions first..last, order s, delay ND: rows with
// lo <= t <= N (t = perm + ND); design [1 when `ones`, x(t-1) .. x(t-s)],
// a lag before the series counting 0.
inline Fit fit(const std::vector<double>& x, const std::vector<int>& perm, int ND, int first, int last, int s,
               int lo, bool ones) {
  const int N = static_cast<int>(x.size());
  std::vector<std::vector<double>> rows;
  Fit f;
  for (int p = first; p <= last; ++p) {
    const int t = perm[p - 1] + ND;
    if (t < lo || t > N) continue;
    std::vector<double> row;
    if (ones) row.push_back(1.0);
    for (int j = 1; j <= s; ++j) row.push_back(t - j >= 1 ? x[t - j - 1] : 0.0);
    rows.push_back(row);
    f.y.push_back(x[t - 1]);
  }
  const int k = s + (ones ? 1 : 0);
  f.n = static_cast<int>(rows.size());
  common::Mat A(std::max(f.n, 1), k, 0.0);
  common::Vec Y(std::max(f.n, 1), 0.0), B(k, 0.0);
  for (int i = 0; i < f.n; ++i) {
    Y(i + 1) = f.y[i];
    for (int j = 0; j < k; ++j) A(i + 1, j + 1) = rows[i][j];
  }
  common::LsqWork w(k);
  int st = 0;
  common::lsqfit_plain(Y.at(1), A, f.n, B, k, w, common::TINY, st);
  EXPECT_EQ(st, common::LSQ_OK);
  for (int j = 1; j <= k; ++j) {
    f.b.push_back(B(j));
    f.inv_diag.push_back(w.XTX(j, j));
  }
  for (int i = 0; i < f.n; ++i) {
    double v = 0.0;
    for (int j = 0; j < k; ++j) v += f.b[j] * rows[i][j];
    f.rss += (f.y[i] - v) * (f.y[i] - v);
  }
  return f;
}

inline double criterion(int ICRI, double rss, int n, int ncoef) {
  return n * std::log(rss / n) + (ICRI == 1 ? 2.0 * ncoef : std::log(static_cast<double>(n)) * ncoef);
}

// The order 1..NP with the first smallest criterion (ncoef = s+1), its fit
// and criterion. rows_from_order: FITREGSUM's rows (t >= s+1), else t >= lo.
struct Choice {
  int order = 0;
  double crit = common::HUGE;
  Fit fit;
};
inline Choice choose(const std::vector<double>& x, const std::vector<int>& perm, int ND, int first, int last, int NP,
                     int ICRI, bool rows_from_order, int lo = 1, bool ones = true) {
  Choice c;
  for (int s = 1; s <= NP; ++s) {
    Fit f = fit(x, perm, ND, first, last, s, rows_from_order ? s + 1 : lo, ones);
    const double C = criterion(ICRI, f.rss, f.n, s + 1);
    if (C < c.crit) {
      c.crit = C;
      c.order = s;
      c.fit = f;
    }
  }
  return c;
}

}  // namespace cutref
