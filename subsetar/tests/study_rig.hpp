// An independent model of the subset SETAR studies for the program tests:
// the control file built from the study's settings, the innovations, the
// simulation, the series statistics, the subset SETAR fit (normal equations
// solved by Gauss-Jordan elimination with partial pivoting, written here),
// the portmanteau statistics and the mean-se pairs, all from their
// definitions. Only the uniform generator and the normal quantile are the
// suite's (tested on their own).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/numeric.hpp"
#include "common/random.hpp"
#include "testsupport/checks.hpp"

namespace rig {

struct Model {
  int d = 1, K = 1;
  std::vector<double> R;                // K+1 thresholds as written
  std::vector<std::vector<int>> lags;   // per regime
};

struct Ctl {
  int NOB = 60, NSCART = 20, NAC = 6, MSPAN = 4, NM = 3, NDYP = 2, NHK = 2, NHP = 2;
  std::vector<int> LAGQ{4, 6};
  int nrepl = 2;
  double alpha = 0.05;
  int IPRT = 2;
  std::string printout = "out.txt", qvalues = "q.txt", qqvalues = "qq.txt";
  int ND90 = 1;
  std::vector<double> R90{-50.0, 0.0, 50.0};
  std::vector<std::vector<int>> LAG90{{1}, {2}};
  std::vector<std::vector<double>> COEF90{{0.6}, {-0.5}};
  std::vector<Model> models;  // lorvanth
  int ISEVEN = 3;             // kestovar
  double CHC = 2.0;
  bool search = false;
};

inline std::string join(const std::vector<double>& v) {
  std::string s;
  char b[40];
  for (double x : v) {
    std::snprintf(b, sizeof b, "%.17g ", x);
    s += b;
  }
  return s;
}
inline std::string join(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + " ";
  return s;
}

inline std::string control_text(const Ctl& c) {
  std::string t;
  auto line = [&](const std::string& s) { t += s + "\n"; };
  line(join(std::vector<int>{c.NOB, c.NSCART, c.NAC, c.MSPAN, c.NM, c.NDYP, c.NHK, c.NHP}));
  line(std::to_string(c.LAGQ.size()));
  line(join(c.LAGQ));
  line("7 8 9");
  line(std::to_string(c.nrepl));
  line(join(std::vector<double>{c.alpha}));
  line(std::to_string(c.IPRT));
  line(c.printout);
  line(c.qvalues);
  line(c.qqvalues);
  line(join(std::vector<int>{c.ND90, static_cast<int>(c.R90.size()) - 1}));
  line(join(c.R90));
  for (std::size_t j = 0; j < c.LAG90.size(); ++j) {
    line(std::to_string(c.LAG90[j].size()));
    line(join(c.LAG90[j]));
    line(join(c.COEF90[j]));
  }
  if (!c.search) {
    line(std::to_string(c.models.size()));
    for (const Model& m : c.models) {
      line(join(std::vector<int>{m.d, m.K}));
      line(join(m.R));
      for (const auto& l : m.lags) {
        line(std::to_string(l.size()));
        line(join(l));
      }
    }
  } else {
    line(std::to_string(c.ISEVEN) + " " + join(std::vector<double>{c.CHC}));
  }
  return t;
}

// Innovations: a uniform, its normal quantile, drawn again on a fault.
inline std::vector<double> innovations(common::SEED2& s, int n) {
  std::vector<double> e(n + 1, 0.0);
  for (int t = 1; t <= n; ++t) {
    int fault = 1;
    double z = 0.0;
    while (fault != 0) z = common::NORMQUANT(common::RANDCOMB2(s), fault);
    e[t] = z;
  }
  return e;
}

// The series of one replication (1-based, NOB values) and its innovations.
struct Series {
  std::vector<double> e, x;
};
inline Series simulate(const Ctl& c, common::SEED2& s) {
  const int n = c.NSCART + c.NOB;
  Series S;
  S.e = innovations(s, n);
  std::vector<double> x(n + 1, 0.0);
  const int K = static_cast<int>(c.R90.size()) - 1;
  for (int t = 1; t <= c.NM; ++t) x[t] = S.e[t];
  for (int t = c.NM + 1; t <= n; ++t) {
    const double z = x[t - c.ND90];
    int J = 1;
    for (int j = 1; j <= K; ++j)
      if (c.R90[j - 1] < z && z <= c.R90[j]) J = j;
    double v = S.e[t];
    for (std::size_t i = 0; i < c.LAG90[J - 1].size(); ++i) v = c.COEF90[J - 1][i] * x[t - c.LAG90[J - 1][i]] + v;
    x[t] = v;
  }
  S.x.assign(c.NOB + 1, 0.0);
  for (int t = 1; t <= c.NOB; ++t) S.x[t] = x[t + c.NSCART];
  return S;
}

// Autocorrelation statistics of y(1..N) up to lag M.
struct Acf {
  double mean = 0, sd = 0, gam0 = 0;
  std::vector<double> rho;  // lags 0..M
};
inline Acf acf(const std::vector<double>& y, int N, int M) {
  Acf a;
  double s = 0;
  for (int t = 1; t <= N; ++t) s += y[t];
  a.mean = s / N;
  std::vector<double> C(M + 1, 0.0);
  for (int k = 0; k <= M; ++k)
    for (int t = 1; t <= N - k; ++t) C[k] += (y[t] - a.mean) * (y[t + k] - a.mean);
  a.gam0 = C[0] / N;
  a.sd = std::sqrt(C[0] / N);
  for (int k = 0; k <= M; ++k) a.rho.push_back(C[0] > 0 ? C[k] / C[0] : (k == 0 ? 1.0 : 0.0));
  return a;
}
inline double portq(const Acf& a, int L, int N) {
  double s = 0;
  for (int k = 1; k <= L; ++k) s += a.rho[k] * a.rho[k] / (N - k);
  return static_cast<double>(N) * (N + 2) * s;
}

// Upper 5% points of chi-square (tables), df = 1..12.
inline double chi95(int df) {
  static const double p[] = {3.841459,  5.991465,  7.814728,  9.487729,  11.070498, 12.591587,
                             14.067140, 15.507313, 16.918978, 18.307038, 19.675138, 21.026070};
  return p[df - 1];
}

// Fit of a subset SETAR model: regime 1 every z <= R(2), regime j
// R(j) < z <= R(j+1), the last regime every z > R(K).
struct Fit {
  bool ok = false;
  std::vector<int> nj;
  std::vector<double> s2;
  std::vector<std::vector<double>> coef, se;
  std::vector<double> res;
  double naic = 0, resvar = 0;
};
inline Fit fit(const std::vector<double>& x, int NOB, int NM, int NHP, const Model& m, const std::vector<double>& R) {
  Fit f;
  f.res.assign(NOB + 1, 0.0);
  double C = 0.0;
  for (int j = 1; j <= m.K; ++j) {
    const std::vector<int>& L = m.lags[j - 1];
    const std::size_t k = L.size() + 1;
    std::vector<std::vector<double>> X;
    std::vector<double> Y;
    std::vector<int> T;
    for (int t = NM + 1; t <= NOB; ++t) {
      const double z = x[t - m.d];
      int g = 1;
      while (g < m.K && z > R[g]) ++g;  // R[g] is R(g+1)
      if (g != j) continue;
      std::vector<double> row{1.0};
      for (int l : L) row.push_back(t - l >= 1 ? x[t - l] : 0.0);
      X.push_back(row);
      Y.push_back(x[t]);
      T.push_back(t);
    }
    const std::size_t n = X.size();
    if (n <= k) return f;
    // [X'X | I | X'y] reduced by Gauss-Jordan.
    std::vector<std::vector<double>> a(k, std::vector<double>(2 * k + 1, 0.0));
    for (std::size_t r = 0; r < n; ++r)
      for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t q = 0; q < k; ++q) a[i][q] += X[r][i] * X[r][q];
        a[i][2 * k] += X[r][i] * Y[r];
      }
    for (std::size_t i = 0; i < k; ++i) a[i][k + i] = 1.0;
    for (std::size_t c = 0; c < k; ++c) {
      std::size_t piv = c;
      for (std::size_t r = c + 1; r < k; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
      std::swap(a[c], a[piv]);
      const double p = a[c][c];
      for (double& v : a[c]) v /= p;
      for (std::size_t r = 0; r < k; ++r) {
        if (r == c) continue;
        const double g = a[r][c];
        for (std::size_t q = 0; q <= 2 * k; ++q) a[r][q] -= g * a[c][q];
      }
    }
    std::vector<double> b(k);
    for (std::size_t i = 0; i < k; ++i) b[i] = a[i][2 * k];
    double S = 0.0;
    for (std::size_t r = 0; r < n; ++r) {
      double v = 0.0;
      for (std::size_t c = 0; c < k; ++c) v += X[r][c] * b[c];
      f.res[T[r]] = Y[r] - v;
      S += (Y[r] - v) * (Y[r] - v);
    }
    std::vector<double> se(k);
    for (std::size_t i = 0; i < k; ++i) se[i] = std::sqrt(std::fabs(a[i][k + i])) * std::sqrt(S / n);
    f.nj.push_back(static_cast<int>(n));
    f.s2.push_back(S);
    f.coef.push_back(b);
    f.se.push_back(se);
    C += n * std::log(S / n) + 2.0 * k;
  }
  f.ok = true;
  f.naic = C / (NOB - std::max({NM, NHP, m.d}));
  double ss = 0;
  int nt = 0;
  for (int j = 0; j < m.K; ++j) {
    ss += f.s2[j];
    nt += f.nj[j];
  }
  f.resvar = ss / nt;
  return f;
}

using testsupport::Acc;

}  // namespace rig
