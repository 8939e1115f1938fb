// The residual routine: BINCOEF, POLMUL, WSPLIT, DMACHCON; ARMARES without
// back-forecasting on hand-worked cases; RESIDFN with back-forecasting
// against an independent model of the back-forecasting passes written here
// (own arrays for the pass series, no work-vector partition); the guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/numeric.hpp"
#include "subarma/armares.hpp"

namespace {

using common::Vec;
using subarma::ArmaSegments;
using subarma::SAMODEL;

TEST(Bincoef, Table) {
  struct C {
    int n, k;
    long long v;
  } cases[] = {{5, 2, 10}, {5, 6, 0}, {4, 0, 1}, {4, 4, 1}, {5, -1, 0}, {10, 3, 120}, {20, 10, 184756}};
  for (const C& c : cases) EXPECT_EQ(subarma::BINCOEF(c.n, c.k), c.v) << c.n << " " << c.k;
}

Vec vec(std::vector<double> v) {
  Vec x(static_cast<int>(v.size()), 0.0);
  for (std::size_t i = 0; i < v.size(); ++i) x(static_cast<int>(i) + 1) = v[i];
  return x;
}
common::Part<double> all(Vec& v) { return common::part(v, 1, v.hi()); }
common::Part<const double> all(const Vec& v) { return common::part(v, 1, v.hi()); }

TEST(Polmul, ProductReplacesB) {
  // (1 - 0.5 z)(1 - 0.3 z) = 1 - 0.8 z + 0.15 z**2: R = (0.8, -0.15).
  const Vec A = vec({0.5});
  Vec B = vec({0.3, 0, 0, 0}), R(4, 0.0);
  double cB = 1.0;
  int q = 1;
  ASSERT_EQ(subarma::POLMUL(1.0, all(A), 1, cB, all(B), q, all(R)), 0);
  EXPECT_EQ(q, 2);
  EXPECT_DOUBLE_EQ(B(1), 0.8);
  EXPECT_DOUBLE_EQ(B(2), -0.15);
  EXPECT_DOUBLE_EQ(R(2), -0.15);
  // (2 - z**2)(3 - z): by the rule R1 = c0 B1 = 2, R2 = cB A2 = 3,
  // R3 = -A2 B1 = -1 (6 - 2z - 3z**2 + z**3 = 6 - sum R_i z**i); cB = 6.
  const Vec A2 = vec({0, 1});
  Vec B2 = vec({1, 0, 0, 0}), R2(4, 0.0);
  cB = 3.0;
  q = 1;
  ASSERT_EQ(subarma::POLMUL(2.0, all(A2), 2, cB, all(B2), q, all(R2)), 0);
  EXPECT_EQ(q, 3);
  EXPECT_EQ(cB, 6.0);
  EXPECT_EQ(B2(1), 2.0);
  EXPECT_EQ(B2(2), 3.0);
  EXPECT_EQ(B2(3), -1.0);
  q = -1;
  EXPECT_EQ(subarma::POLMUL(1.0, all(A), 1, cB, all(B), q, all(R)), -1);
  q = 4;
  EXPECT_EQ(subarma::POLMUL(1.0, all(A), 1, cB, all(B), q, all(R)), -1);  // beyond B and R
}

TEST(Wsplit, CapacityAndSegments) {
  Vec work(10000, 1.0);
  int s[7];
  ASSERT_EQ(subarma::WSPLIT(work, 2249, s), 0);  // needs 9998
  EXPECT_EQ(s[0], 1);
  EXPECT_EQ(s[1], 4500);
  EXPECT_EQ(s[2], 8999);
  EXPECT_EQ(s[6], 4 * 2249 + 803);
  EXPECT_EQ(work(10000), 0.0);
  work(5) = 2.0;
  EXPECT_EQ(subarma::WSPLIT(work, 2250, s), -1);
  EXPECT_EQ(work(5), 2.0);  // nothing done
}

TEST(Dmachcon, Constants) {
  EXPECT_EQ(subarma::DMACHCON(1), 8.43E-37);
  EXPECT_EQ(subarma::DMACHCON(7), 8.43E-37);
  EXPECT_EQ(subarma::DMACHCON(2), std::sqrt(1.001 * 8.43E-37));
  EXPECT_EQ(subarma::DMACHCON(3), 1.5E-5);
  EXPECT_EQ(subarma::DMACHCON(4), std::sqrt(0.999 * 1.5E-5));
  EXPECT_EQ(subarma::DMACHCON(5), std::sqrt(0.999 * 3.37E+38));
  EXPECT_EQ(subarma::DMACHCON(6), 3.37E+38);
}

// A work vector and its segments for a series of N values.
struct Segs {
  Vec work;
  ArmaSegments seg{};
  explicit Segs(int N) : work(10000, 0.0) {
    int s[7];
    EXPECT_EQ(subarma::WSPLIT(work, N, s), 0);
    seg = subarma::segments(work, N);
    EXPECT_EQ(seg.w.data(), work.at(s[1]));
    EXPECT_EQ(seg.DFop.data(), work.at(s[6]));
  }
};

// ARMARES on std::vector series and residuals.
int armares(SAMODEL& m, const Vec& BPAR, int NBPAR, std::vector<double>& r, const std::vector<double>& x,
            const Segs& s, int IBACK) {
  return subarma::ARMARES(m, common::part(BPAR, 1, NBPAR), common::Part<double>(r.data(), static_cast<int>(r.size())),
                          common::Part<const double>(x.data(), static_cast<int>(x.size())), s.seg, IBACK, 101);
}

// A model of one AR block (lags ar) and one MA block (lags ma), packed.
SAMODEL model(std::vector<int> ar, std::vector<double> phi, std::vector<int> ma, std::vector<double> th,
              common::Vec& BPAR, int& NBPAR, int N, int IBACK) {
  SAMODEL m;
  m.NARB = 1;
  m.NMAB = ma.empty() ? 0 : 1;
  m.NCOEF(1) = static_cast<int>(ar.size());
  m.NCOEF(2) = static_cast<int>(ma.size());
  int k = 0;
  for (std::size_t i = 0; i < ar.size(); ++i) {
    m.MLAG(++k) = ar[i];
    m.MCOEF(k) = phi[i];
  }
  for (std::size_t i = 0; i < ma.size(); ++i) {
    m.MLAG(++k) = ma[i];
    m.MCOEF(k) = th[i];
  }
  int NUSE = 0, NDF = 0;
  subarma::PARPACK(m, BPAR, NBPAR, NUSE, N, IBACK, NDF);
  return m;
}

std::vector<double> test_series(int N) {
  std::vector<double> x(N);
  double prev = 0.0;
  for (int t = 0; t < N; ++t) {
    prev = 0.6 * prev + std::sin(1.7 * t + 0.3) + 0.5 * std::cos(0.37 * t * t);
    x[t] = prev + 2.0;
  }
  return x;
}

TEST(Armares, Ar1WithoutBackForecasting) {
  const int N = 12;
  const auto x = test_series(N);
  Vec BPAR(6, 0.0);
  int NBPAR = 0;
  SAMODEL m = model({1}, {0.5}, {}, {}, BPAR, NBPAR, N, 0);
  BPAR(1) = 0.0;  // YMEAN = 0
  Segs s(N);
  std::vector<double> r(N);
  ASSERT_EQ(armares(m, BPAR, NBPAR, r, x, s, 0), 0);
  EXPECT_EQ(r[0], 0.0);
  for (int t = 2; t <= N; ++t) EXPECT_EQ(r[t - 1], x[t - 1] - 0.5 * x[t - 2]) << t;
}

TEST(Armares, DifferencingEntersTheArOperator) {
  // d = 1, s = 1: DFop = (1); the AR(1) block phi makes ARop = (1 + phi, -phi).
  const int N = 10;
  const auto x = test_series(N);
  Vec BPAR(6, 0.0);
  int NBPAR = 0;
  SAMODEL m;
  m.NARB = 1;
  m.NMAB = 0;
  m.NDP = 1;
  m.IDORD(1) = 1;
  m.IDLAG(1) = 1;
  m.NCOEF(1) = 1;
  m.MLAG(1) = 1;
  m.MCOEF(1) = 0.4;
  int NUSE = 0, NDF = 0;
  subarma::PARPACK(m, BPAR, NBPAR, NUSE, N, 0, NDF);
  Segs s(N);
  std::vector<double> r(N);
  ASSERT_EQ(armares(m, BPAR, NBPAR, r, x, s, 0), 0);
  EXPECT_EQ(s.seg.DFop(1), 1.0);
  EXPECT_DOUBLE_EQ(s.seg.ARop(1), 1.4);
  EXPECT_DOUBLE_EQ(s.seg.ARop(2), -0.4);
  // No mean removed: a(t) = x(t) - 1.4 x(t-1) + 0.4 x(t-2) from t = 3.
  for (int t = 3; t <= N; ++t) EXPECT_NEAR(r[t - 1], x[t - 1] - 1.4 * x[t - 2] + 0.4 * x[t - 3], 1e-14);
}

// An independent model of the back-forecasting residuals, with plain
// vectors: AR and MA are the expanded operators (lags 1..span), c the
// constant, mean the series mean.
int reference_backcast(const std::vector<double>& AR, const std::vector<double>& MA, int iar, double mean, double c,
                       const std::vector<double>& x, std::vector<double>& res) {
  const int N = static_cast<int>(x.size());
  const int span = static_cast<int>(std::max(AR.size(), MA.size()));
  auto ar = [&](int j) { return j <= static_cast<int>(AR.size()) ? AR[j - 1] : 0.0; };
  auto ma = [&](int j) { return j <= static_cast<int>(MA.size()) ? MA[j - 1] : 0.0; };
  std::vector<double> z(x.size());  // the pass's series, index 0 = time 1
  for (int t = 0; t < N; ++t) z[t] = x[t] - mean;
  std::vector<double> a;
  double ssprev = 0.0;
  int shift = 0;  // forecasts ahead of the observations in z
  for (int pass = 1; pass < 101; ++pass) {
    std::reverse(z.begin(), z.end());
    c = -c;
    const int n = static_cast<int>(z.size());
    a.assign(n + N + 1, 0.0);
    for (int t = iar + 1; t <= n; ++t) {
      double s = z[t - 1] - c;
      for (int j = 1; j <= std::min(t - 1, span); ++j) s = s - ar(j) * z[t - j - 1] + ma(j) * a[t - j - 1];
      a[t - 1] = s;
    }
    double mu = 0.0;
    for (int t = iar + 1; t <= n; ++t) mu += a[t - 1];
    mu /= (n - iar);
    double v = 0.0;
    for (int t = iar + 1; t <= n; ++t) v += (a[t - 1] - mu) * (a[t - 1] - mu);
    const double thr = std::sqrt(v / (n - iar)) * static_cast<double>(0.1f);
    // Observations only, in the order of this pass.
    std::vector<double> zo(z.begin() + shift, z.begin() + shift + N), ao(a.begin() + shift, a.begin() + shift + N);
    if (pass % 2 == 0) {
      double ss = 0.0;
      for (double e : ao) ss += e * e;
      if (pass >= 4) {
        if (std::fabs(ss - ssprev) / ssprev < 0.001) {
          res = ao;
          return 0;
        }
        if (ss / ssprev > 1.1) return -1;
      }
      ssprev = ss;
    }
    // Forecasts after the observations.
    std::vector<double> ext = zo, ae = ao;
    std::vector<double> mabs;
    double sum = 0.0;
    int last = 2 * N;
    bool stop = false;
    for (int t = N + 1; t <= 2 * N; ++t) {
      ae.push_back(0.0);
      double f = c;
      for (int j = 1; j <= span; ++j) f = f + ar(j) * ext[t - j - 1] - ma(j) * ae[t - j - 1];
      ext.push_back(f);
      if (stop) {
        if (t >= last) break;
        continue;
      }
      const double e = f - c;
      if (std::fabs(e) >= 0.0005) {
        const int k = t - N;
        mabs.push_back(std::fabs(e) / iar);
        sum = sum + mabs.back();
        if (k < iar) continue;
        if (k > iar) sum = sum - mabs[k - iar - 1];
        if (sum >= thr) continue;
      }
      stop = true;
      last = std::min(iar + t - 1, last);
      if (!(last > t)) break;
    }
    ext.resize(last);
    z = ext;
    shift = last - N;
  }
  return -1;
}

TEST(Residfn, BackForecastingMatchesThePlainComputation) {
  struct C {
    std::vector<int> ar;
    std::vector<double> phi;
    std::vector<int> ma;
    std::vector<double> th;
    int IXTRA;
  } cases[] = {
      {{1}, {0.5}, {1}, {0.3}, 0},
      {{1, 3}, {0.4, -0.25}, {2}, {-0.5}, 0},
      {{2}, {0.7}, {1, 3}, {0.6, 0.2}, 1},
  };
  const int N = 40;
  const auto x = test_series(N);
  for (const C& c : cases) {
    subarma::SASERIES ser;
    ser.IBACK = 1;
    ser.NWSER = N;
    for (int t = 1; t <= N; ++t) ser.WSER(t) = x[t - 1];
    Vec BPAR(8, 0.0);
    int NBPAR = 0;
    SAMODEL m;
    m.IXTRA = c.IXTRA;
    m.XTRA = 0.25;
    {
      SAMODEL t = model(c.ar, c.phi, c.ma, c.th, BPAR, NBPAR, N, 1);
      t.IXTRA = c.IXTRA;
      t.XTRA = 0.25;
      int NUSE = 0, NDF = 0;
      subarma::PARPACK(t, BPAR, NBPAR, NUSE, N, 1, NDF);
      m = t;
    }
    BPAR(1) = 2.1;  // YMEAN
    subarma::ArmaRecords rec{&m, &ser};
    Vec work(10000, 0.0);
    common::IVec iw(10, 0);
    std::vector<double> r(N);
    int status = 7;
    subarma::RESIDFN(&rec, status, N, NBPAR, common::part(BPAR, 1, NBPAR), common::Part<double>(r.data(), N), iw, work);
    ASSERT_EQ(status, 0);
    // Expanded operators of single blocks are the blocks themselves.
    std::vector<double> AR(c.ar.back(), 0.0), MA(c.ma.back(), 0.0);
    for (std::size_t i = 0; i < c.ar.size(); ++i) AR[c.ar[i] - 1] = c.phi[i];
    for (std::size_t i = 0; i < c.ma.size(); ++i) MA[c.ma[i] - 1] = c.th[i];
    std::vector<double> ref;
    ASSERT_EQ(reference_backcast(AR, MA, c.ar.back(), 2.1, c.IXTRA ? 0.25 : 0.0, x, ref), 0);
    for (int t = 0; t < N; ++t) EXPECT_NEAR(r[t], ref[t], 1e-12) << t;
    EXPECT_EQ(m.YMEAN, 2.1);  // the trial vector is unpacked into the record
  }
}

TEST(Armares, Guards) {
  const int N = 20;
  auto x = test_series(N);
  Vec BPAR(6, 0.0);
  int NBPAR = 0;
  std::vector<double> r(N);
  {  // A residual below -BIG is caught as well as one above +BIG.
    x[10] = -1.0e20;
    SAMODEL m = model({1}, {0.5}, {1}, {0.3}, BPAR, NBPAR, N, 1);
    Segs s(N);
    EXPECT_EQ(armares(m, BPAR, NBPAR, r, x, s, 1), -1);
    x[10] = 1.0e20;
    EXPECT_EQ(armares(m, BPAR, NBPAR, r, x, s, 1), -1);
    x = test_series(N);
  }
  {  // An explosive MA part never overflows: the recursion stops at HUGE.
    SAMODEL m = model({1}, {0.5}, {1}, {1.0e10}, BPAR, NBPAR, N, 0);
    Segs s(N);
    EXPECT_EQ(armares(m, BPAR, NBPAR, r, x, s, 0), -1);
  }
  {  // The passes are bounded: the settling test comes at pass 4 at the
     // earliest, so a limit of 4 passes always fails; the same model settles
     // within the program's 101.
    SAMODEL m = model({1}, {0.5}, {1}, {0.3}, BPAR, NBPAR, N, 1);
    Segs s(N);
    auto run = [&](int maxpass) {
      return subarma::ARMARES(m, common::part(BPAR, 1, NBPAR), common::Part<double>(r.data(), N),
                              common::Part<const double>(x.data(), N), s.seg, 1, maxpass);
    };
    EXPECT_EQ(run(4), -1);
    EXPECT_EQ(run(101), 0);
  }
  {  // An empty AR block (IARSPN = 0 with NBAR = 1) does not divide by zero.
    SAMODEL m = model({}, {}, {1}, {0.4}, BPAR, NBPAR, N, 1);
    EXPECT_EQ(m.IARSPN, 0);
    Segs s(N);
    EXPECT_EQ(armares(m, BPAR, NBPAR, r, x, s, 1), 0);
  }
  {  // No lag at all: filtered once in time order, a(t) = w(t) - c.
    SAMODEL m = model({}, {}, {}, {}, BPAR, NBPAR, N, 1);
    BPAR(1) = 1.0;
    Segs s(N);
    ASSERT_EQ(armares(m, BPAR, NBPAR, r, x, s, 1), 0);
    for (int t = 0; t < N; ++t) EXPECT_EQ(r[t], x[t] - 1.0);
  }
  {  // A work vector too short for the series: RESIDFN status -1, r = 0.
    subarma::SASERIES ser;
    ser.IBACK = 1;
    ser.NWSER = 2250;
    SAMODEL m = model({1}, {0.5}, {1}, {0.3}, BPAR, NBPAR, N, 1);
    subarma::ArmaRecords rec{&m, &ser};
    Vec work(10000, 0.0);
    common::IVec iw(10, 0);
    std::vector<double> rr(5, 9.0);
    int status = 0;
    subarma::RESIDFN(&rec, status, 5, NBPAR, common::part(BPAR, 1, NBPAR), common::Part<double>(rr.data(), 5), iw,
                     work);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(rr[0], 0.0);
  }
}

}  // namespace
