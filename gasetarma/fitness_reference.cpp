// The reference kernel of TARMAFIT: each regression's rows and design matrix
// built in time order, then LSQFIT.
#include <cmath>

#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "gasetarma/fitness_kernels.hpp"

namespace gasetarma::detail {

using common::HUGE;
using common::TINY;

namespace {

// LSQFIT over the n rows of YJ and X with k coefficients, then the fitted
// values FJ(1..n) and the residual sum of squares s, in row order. False
// (s untouched) when singular.
bool fit_rows(FitWorkspace& W, int n, int k, double& s) {
  int st = 0;
  common::LSQFIT(W.YJ.at(1), W.X, n, W.B, k, W.lsq, TINY, st);
  if (st == common::LSQ_SINGULAR) return false;
  for (int i = 1; i <= n; ++i) {
    double f = 0.0;
    for (int c = 1; c <= k; ++c) f += W.X(i, c) * W.B(c);
    W.FJ(i) = f;
  }
  double ssq = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double d = W.YJ(i) - W.FJ(i);
    ssq += d * d;
  }
  s = ssq;
  return true;
}

}  // namespace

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
      double s = 0.0;
      if (!fit_rows(W, n, k, s)) return FIT_STAGE1_SINGULAR;
      const double crit = criterion(ICRIT, n, std::fabs(s), k);
      if (crit < best) {
        best = crit;
        F.IARL(j) = p;
        for (int i = 1; i <= n; ++i) W.E(W.IROW(i)) = W.YJ(i) - W.FJ(i);
      }
    }
  }
  return FIT_OK;
}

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
  if (!fit_rows(W, n, k, s)) return false;
  for (int i = 1; i <= n; ++i) W.E(W.IROW(i)) = W.YJ(i) - W.FJ(i);
  return true;
}

}  // namespace gasetarma::detail
