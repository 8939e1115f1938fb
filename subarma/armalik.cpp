// ARMACOV and ARMALIK: theoretical autocovariances of an ARMA process and
// the exact Gaussian likelihood by the innovations form of the one-step
// predictions (the series transformed to W(t) = w(t) for t <= max(p, q) and
// to its MA part afterwards, whose covariances are banded), switching to the
// steady recursions once the prediction-error variance has settled at 1.
#include <algorithm>
#include <cmath>
#include <vector>

#include "subarma/auxiliary.hpp"

namespace subarma {

void ARMACOV(const double* phi, int p, const double* theta, int q, double* acov, int k, double* cvli, int m1,
             double* work, int m, int& fault) {
  fault = 0;
  if (p < 0 || q < 0) { fault = 1; return; }
  if (m != std::max(p, q)) { fault = 2; return; }
  if (m1 != m + 1) { fault = 3; return; }
  if (k < m + 1) { fault = 4; return; }

  // Stationarity: the partial autocorrelations of the AR part, stepping down.
  for (int i = 0; i < p; ++i) work[i] = phi[i];
  for (int j = p; j >= 1; --j) {
    const double alpha = work[j - 1];
    const double den = 1.0 - alpha * alpha;
    if (den <= 1.0E-10) { fault = 5; return; }
    for (int i = 1, l = j - 1; i <= l; ++i, --l) {
      const double ai = work[i - 1], al = work[l - 1];
      work[i - 1] = (ai + alpha * al) / den;
      if (l != i) work[l - 1] = (al + alpha * ai) / den;
    }
  }

  // MA polynomial with plus signs: th(0) = 1, th(j) = -theta(j).
  auto th = [&](int j) { return j == 0 ? 1.0 : -theta[j - 1]; };
  // psi-weights psi(0..m).
  for (int j = 0; j <= m; ++j) {
    double s = j <= q ? th(j) : 0.0;
    for (int i = 1; i <= std::min(j, p); ++i) s = s + phi[i - 1] * cvli[j - i];
    cvli[j] = s;
  }
  // Right-hand sides c(h) = sum_{j=h..q} th(j) psi(j-h).
  auto rhs = [&](int h) {
    double s = 0.0;
    for (int j = h; j <= q; ++j) s = s + th(j) * cvli[j - h];
    return s;
  };
  // gamma(0..p) from gamma(h) - sum phi(i) gamma(|h-i|) = c(h), h = 0..p.
  const int np1 = p + 1;
  std::vector<double> a(static_cast<std::size_t>(np1) * np1, 0.0), g(np1, 0.0);
  auto A = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(i) * np1 + j]; };
  for (int h = 0; h <= p; ++h) {
    A(h, h) += 1.0;
    for (int i = 1; i <= p; ++i) A(h, std::abs(h - i)) -= phi[i - 1];
    g[h] = rhs(h);
  }
  // Gaussian elimination with partial pivoting (the system is regular for a
  // stationary AR part).
  for (int c = 0; c < np1; ++c) {
    int piv = c;
    for (int i = c + 1; i < np1; ++i)
      if (std::fabs(A(i, c)) > std::fabs(A(piv, c))) piv = i;
    if (std::fabs(A(piv, c)) <= 1.0E-300) { fault = 5; return; }
    if (piv != c) {
      for (int j = 0; j < np1; ++j) std::swap(A(c, j), A(piv, j));
      std::swap(g[c], g[piv]);
    }
    for (int i = c + 1; i < np1; ++i) {
      const double f = A(i, c) / A(c, c);
      for (int j = c; j < np1; ++j) A(i, j) -= f * A(c, j);
      g[i] -= f * g[c];
    }
  }
  for (int c = np1 - 1; c >= 0; --c) {
    double s = g[c];
    for (int j = c + 1; j < np1; ++j) s -= A(c, j) * g[j];
    g[c] = s / A(c, c);
  }
  for (int h = 0; h < k; ++h) {
    if (h <= p) {
      acov[h] = g[h];
    } else {
      double s = h <= q ? rhs(h) : 0.0;
      for (int i = 1; i <= p; ++i) s = s + phi[i - 1] * acov[h - i];
      acov[h] = s;
    }
  }
}

void ARMALIK(const double* phi, int p, const double* theta, int q, const double* w, double* e, int n,
             double& sumsq, double& fact, double* vw, double* vl, int r1, double* vk, int r, double toler,
             int& fault) {
  fault = 0;
  if (p < 0 || q < 0) { fault = 1; return; }
  if (r != std::max(p, q + 1)) { fault = 6; return; }
  if (r1 != r + 1) { fault = 7; return; }
  if (n <= 0) { fault = 9; return; }
  const int m = std::max(p, q);
  // Autocovariances up to lag 2m (the covariances of the transformed series
  // need them), the first r+1 returned in vw.
  std::vector<double> gam(static_cast<std::size_t>(std::max(2 * m + 1, r1)), 0.0);
  ARMACOV(phi, p, theta, q, gam.data(), static_cast<int>(gam.size()), vl, m + 1, vk, m, fault);
  if (fault != 0) return;
  for (int i = 0; i < r1; ++i) vw[i] = gam[i];
  auto th = [&](int j) { return j == 0 ? 1.0 : -theta[j - 1]; };

  // kappa(i, j), 1-based times: covariance of the transformed series.
  auto kappa = [&](int i, int j) {
    const int lo = std::min(i, j), hi = std::max(i, j), h = hi - lo;
    if (hi <= m) return gam[h];
    if (lo <= m) {
      if (hi > 2 * m) return 0.0;
      double s = gam[h];
      for (int rr = 1; rr <= p; ++rr) s -= phi[rr - 1] * gam[std::abs(rr - h)];
      return s;
    }
    if (h > q) return 0.0;
    double s = 0.0;
    for (int rr = 0; rr <= q - h; ++rr) s += th(rr) * th(rr + h);
    return s;
  };
  // Innovation weights th_t(l), l = 1..L(t) (L(t) = t below m, q from m
  // on), and variances v(t), t = 0..n-1, as in the innovations algorithm.
  const int L = std::max(m, 1);
  std::vector<double> W(static_cast<std::size_t>(n) * (L + 1), 0.0), v(n, 0.0);
  auto TH = [&](int t, int l) -> double& { return W[static_cast<std::size_t>(t) * (L + 1) + l]; };
  auto len = [&](int t) { return t < m ? t : q; };
  std::vector<double> xhat(n + 1, 0.0);

  double mant = 1.0;
  int expo = 0;
  sumsq = 0.0;
  bool steady = false;
  v[0] = kappa(1, 1);
  for (int t = 0; t < n; ++t) {
    if (t > 0) {
      if (steady) {
        for (int l = 1; l <= q; ++l) TH(t, l) = th(l);
        v[t] = 1.0;
      } else {
        for (int kk = t - len(t); kk <= t - 1; ++kk) {
          double s = kappa(t + 1, kk + 1);
          const int j0 = std::max({0, kk - len(kk), t - len(t)});
          for (int j = j0; j <= kk - 1; ++j) s -= TH(kk, kk - j) * TH(t, t - j) * v[j];
          TH(t, t - kk) = s / v[kk];
        }
        double s = kappa(t + 1, t + 1);
        for (int j = std::max(0, t - len(t)); j <= t - 1; ++j) s -= TH(t, t - j) * TH(t, t - j) * v[j];
        v[t] = s;
        if (t >= m && std::fabs(v[t] - 1.0) < toler) {
          steady = true;
          fault = -(t + 2);  // observation t+2 (1-based) is the first predicted by them
        }
      }
      // Prediction of observation t+1 (index t, 0-based) from the past.
      double s = 0.0;
      if (t >= m)
        for (int rr = 1; rr <= p; ++rr) s += phi[rr - 1] * w[t - rr];
      for (int l = 1; l <= len(t); ++l) s += TH(t, l) * (w[t - l] - xhat[t - l]);
      xhat[t] = s;
    }
    if (v[t] <= 1.0E-10) { fault = 8; return; }
    const double err = w[t] - xhat[t];
    sumsq += err * err / v[t];
    e[t] = err / std::sqrt(v[t]);
    mant *= v[t];
    while (mant >= 1.0) { mant *= 0.0625; expo += 4; }
    while (mant < 0.0625) { mant *= 16.0; expo -= 4; }
  }
  fact = std::pow(mant, 1.0 / n) * std::pow(2.0, static_cast<double>(expo) / n);
}

}  // namespace subarma
