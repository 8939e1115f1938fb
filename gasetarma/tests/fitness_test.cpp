// TARMAFIT: the two-stage fit against an independent calculation (the same
// regressions solved by Householder QR, written here from the definition),
// the fast and reference kernels bit for bit, the failure statuses with what
// each leaves set, and the report of IPRINT = 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "common/array.hpp"
#include "common/numeric.hpp"
#include "common/textio.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/fitness.hpp"
#include "testsupport/progtest.hpp"

namespace {

using common::HUGE;
using common::IVec;
using common::Vec;
using gasetarma::FitKernel;

// ------------------------------------------------------------ series

// A fixed generator (64-bit LCG, Box-Muller) for the test series.
struct Gen {
  std::uint64_t s;
  double uniform() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(s >> 11) + 0.5) * 0x1.0p-53;
  }
  double normal() {
    const double u1 = uniform(), u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }
};

// Two-regime SETARMA(2; 2, 1) with delay 1 and threshold 0, after a burn-in.
Vec simulate(int N, std::uint64_t seed) {
  Gen g{seed};
  const int burn = 300;
  std::vector<double> y(N + burn + 1, 0.0), e(N + burn + 1, 0.0);
  for (int t = 3; t <= N + burn; ++t) {
    e[t] = g.normal();
    if (y[t - 1] <= 0.0)
      y[t] = 0.4 + 0.5 * y[t - 1] - 0.3 * y[t - 2] + e[t];
    else
      y[t] = -0.3 + 0.6 * y[t - 1] + e[t] + 0.5 * e[t - 1];
  }
  Vec Y(N);
  for (int t = 1; t <= N; ++t) Y(t) = y[t + burn];
  return Y;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// ------------------------------------------------------------ model and rig

struct Model {
  int ND = 1;
  std::vector<int> cuts;                 // sorted positions of the thresholds
  std::vector<std::vector<int>> ar, ma;  // lags per regime
};

struct Rig {
  int N;
  Vec Y;
  IVec IORD;
  gasetarma::FitControls C;
  gasetarma::FitWorkspace W;
  gasetarma::FitResult F;
  gasetarma::ESTCOEF EST;
  IVec chrom;
  Model model;
  std::vector<double> R;  // thresholds of the model, HUGE last

  Rig(const Vec& y, int iarmin, int iarmax, int kir = 2, int icrit = 1, int mspan = 20) : N(y.size()), Y(y) {
    IORD.resize(N);
    std::iota(IORD.data(), IORD.data() + N, 1);
    std::stable_sort(IORD.data(), IORD.data() + N, [&](int a, int b) { return Y(a) < Y(b); });
    C.NBIT1 = 2; C.NBIT2 = 3; C.MSPAN = mspan; C.NK = 3;
    C.NP = 3; C.NQ = 3; C.NPLAG = 7; C.NQLAG = 7;
    C.IARMIN = iarmin; C.IARMAX = iarmax; C.NOFF = 7 + iarmax + 1;
    C.ICRIT = icrit; C.XETA = 2.0;
    EST.KIR = kir;
    W.size(C, N);
    F.size(C);
  }
  int t0() const { return std::max(C.NPLAG, C.NQLAG) + C.IARMAX + 1; }

  void set(const Model& m) {
    model = m;
    chrom.resize(gasetarma::ChromosomeLayout{.NOB = N, .MSPAN = C.MSPAN, .NK = 3, .NBIT1 = 2, .NBIT2 = 3, .NP = 3, .NQ = 3}.MCHRO(), 0);
    chrom.fill(0);
    auto put = [&](int p, int n, int v) {
      for (int i = n; i >= 1; --i, v /= 2) chrom(p + i) = v % 2;
    };
    put(0, 5, m.ND);
    R.clear();
    for (int u : m.cuts) {
      chrom(5 + u - C.MSPAN) = 1;
      R.push_back(Y(IORD(u)));
    }
    R.push_back(HUGE);
    int p = 5 + N - 2 * C.MSPAN;
    for (std::size_t j = 0; j < m.ar.size(); ++j) {
      put(p, 2, static_cast<int>(m.ar[j].size())); p += 2;
      for (int l : m.ar[j]) { put(p, 3, l); p += 3; }
      put(p, 2, static_cast<int>(m.ma[j].size())); p += 2;
      for (int l : m.ma[j]) { put(p, 3, l); p += 3; }
    }
  }
  double fit(FitKernel kernel, int& ifault) {
    return gasetarma::TARMAFIT(chrom, {Y, IORD, N}, C, W, F, EST, ifault, {kernel});
  }
};

// The fit with any options.
double fit_with(Rig& g, const gasetarma::FitOptions& o, int& ifault) {
  return gasetarma::TARMAFIT(g.chrom, {g.Y, g.IORD, g.N}, g.C, g.W, g.F, g.EST, ifault, o);
}

// ------------------------------------------------------------ independent fit

// Least squares by Householder QR of the n x k row-major X: coefficients b.
// Returns false when a column is (numerically) dependent on the others.
bool qr_solve(std::vector<double> X, std::vector<double> y, int n, int k, std::vector<double>& b) {
  for (int c = 0; c < k; ++c) {
    double norm = 0.0;
    for (int i = c; i < n; ++i) norm += X[i * k + c] * X[i * k + c];
    norm = std::sqrt(norm);
    if (norm < 1e-300) return false;
    const double alpha = X[c * k + c] > 0 ? -norm : norm;
    std::vector<double> v(n, 0.0);
    for (int i = c; i < n; ++i) v[i] = X[i * k + c];
    v[c] -= alpha;
    double vv = 0.0;
    for (int i = c; i < n; ++i) vv += v[i] * v[i];
    for (int cc = c; cc < k; ++cc) {
      double d = 0.0;
      for (int i = c; i < n; ++i) d += v[i] * X[i * k + cc];
      for (int i = c; i < n; ++i) X[i * k + cc] -= 2.0 * d / vv * v[i];
    }
    double d = 0.0;
    for (int i = c; i < n; ++i) d += v[i] * y[i];
    for (int i = c; i < n; ++i) y[i] -= 2.0 * d / vv * v[i];
  }
  b.assign(k, 0.0);
  for (int c = k - 1; c >= 0; --c) {
    double s = y[c];
    for (int cc = c + 1; cc < k; ++cc) s -= X[c * k + cc] * b[cc];
    if (std::fabs(X[c * k + c]) < 1e-12 * std::fabs(X[0])) return false;
    b[c] = s / X[c * k + c];
  }
  return true;
}

double crit(int icrit, int n, double S, int k) {
  if (icrit == 1) return n * std::log(S / n) + 2.0 * k;
  if (icrit == 2) return n * std::log(S / n) + k * std::log(static_cast<double>(n));
  return n * std::log(S / n) + (n + k) * static_cast<double>(n) / (n - k - 2);
}

struct Regression {
  int n = 0;
  double S = 0.0;
  std::vector<double> b;
};

struct Indep {
  std::vector<int> iarl;
  std::vector<double> E;                        // E[t], t = 1..N
  std::vector<std::vector<Regression>> passes;  // [pass][regime]
  double naic = 0.0;
  int neff = 0;
};

// The two-stage fit from its definition: rows in regime j when
// R(j-1) < Y(t-ND) <= R(j); stage 1 orders IARMIN..IARMAX over t = p+1..N,
// the first strictly smallest criterion keeps its residuals; stage 2 KIR
// passes over t = t0..N with a constant, Y at the AR lags and E at the MA
// lags, residuals replacing E after each regression.
Indep independent(const Rig& g, int KIR) {
  const int N = g.N, ND = g.model.ND, K = static_cast<int>(g.R.size());
  auto regime = [&](int t) {
    const double z = g.Y(t - ND);
    for (int j = 0; j < K; ++j) {
      const double lo = j == 0 ? -HUGE : g.R[j - 1];
      if (lo < z && z <= g.R[j]) return j;
    }
    return -1;
  };
  Indep r;
  r.E.assign(N + 1, 0.0);
  r.iarl.assign(K, g.C.IARMIN);
  for (int j = 0; j < K; ++j) {
    double best = HUGE;
    for (int p = g.C.IARMIN; p <= g.C.IARMAX; ++p) {
      const int k = p + 1;
      std::vector<double> X, y;
      std::vector<int> rows;
      for (int t = std::max(p, ND) + 1; t <= N; ++t) {
        if (regime(t) != j) continue;
        rows.push_back(t);
        y.push_back(g.Y(t));
        X.push_back(1.0);
        for (int l = 1; l <= p; ++l) X.push_back(g.Y(t - l));
      }
      const int n = static_cast<int>(rows.size());
      std::vector<double> b;
      EXPECT_TRUE(qr_solve(X, y, n, k, b));
      std::vector<double> res(n);
      double S = 0.0;
      for (int i = 0; i < n; ++i) {
        double f = 0.0;
        for (int c = 0; c < k; ++c) f += X[i * k + c] * b[c];
        res[i] = y[i] - f;
        S += res[i] * res[i];
      }
      const double c = crit(g.C.ICRIT, n, S, k);
      if (c < best) {
        best = c;
        r.iarl[j] = p;
        for (int i = 0; i < n; ++i) r.E[rows[i]] = res[i];
      }
    }
  }
  const int t0 = g.t0();
  for (int pass = 0; pass < KIR; ++pass) {
    r.passes.emplace_back();
    for (int j = 0; j < K; ++j) {
      const auto& ar = g.model.ar[j];
      const auto& ma = g.model.ma[j];
      const int k = 1 + static_cast<int>(ar.size() + ma.size());
      std::vector<double> X, y;
      std::vector<int> rows;
      for (int t = std::max(t0, ND + 1); t <= N; ++t) {
        if (regime(t) != j) continue;
        rows.push_back(t);
        y.push_back(g.Y(t));
        X.push_back(1.0);
        for (int l : ar) X.push_back(g.Y(t - l));
        for (int l : ma) X.push_back(r.E[t - l]);
      }
      Regression reg;
      reg.n = static_cast<int>(rows.size());
      EXPECT_TRUE(qr_solve(X, y, reg.n, k, reg.b));
      std::vector<double> res(reg.n);
      for (int i = 0; i < reg.n; ++i) {
        double f = 0.0;
        for (int c = 0; c < k; ++c) f += X[i * k + c] * reg.b[c];
        res[i] = y[i] - f;
        reg.S += res[i] * res[i];
      }
      for (int i = 0; i < reg.n; ++i) r.E[rows[i]] = res[i];
      r.passes.back().push_back(reg);
    }
  }
  double sum = 0.0;
  for (int j = 0; j < K; ++j) {
    const Regression& reg = r.passes.back()[j];
    sum += crit(g.C.ICRIT, reg.n, reg.S, static_cast<int>(reg.b.size()));
  }
  r.neff = N - std::max(t0 - 1, ND);
  r.naic = sum / r.neff;
  return r;
}

// The two computations solve the same well-conditioned normal equations
// (cond(X'X) of a few hundred here) by different methods: Gauss-Jordan on
// X'X loses about cond(X'X)*eps, QR about cond(X)*eps, and the stage-2
// passes feed residuals back; 1e6*eps (2.2e-10) relative covers that with a
// wide margin, while a wrong row, lag, order or pass moves results at 1e-3.
constexpr double kTol = 1e6 * 2.220446049250313e-16;

void expect_close(double got, double want, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), kTol * (1.0 + std::fabs(want))) << what << ": " << got << " vs " << want;
}

// ------------------------------------------------------------ cases

struct Case {
  const char* name;
  int iarmin, iarmax, kir, icrit;
  Model m;
};

const Case kCases[] = {
    {"two regimes, KIR 2", 1, 6, 2, 1, {1, {150}, {{1, 2}, {1}}, {{}, {1}}}},
    {"three regimes, delay 2", 1, 4, 3, 2, {2, {90, 200}, {{1}, {2, 3}, {}}, {{1, 2}, {}, {3}}}},
    // Stage-1 orders from 4 on: with a shorter long autoregression the first
    // MA column would be an exact combination of the constant and AR lags 1..3.
    {"one regime, full ARMA", 4, 6, 1, 3, {3, {}, {{1, 2, 3}}, {{1, 2, 3}}}},
    {"constant-only regime", 1, 3, 2, 1, {1, {120}, {{1}, {}}, {{2}, {}}}},
    {"single stage-1 order", 3, 3, 2, 2, {2, {170}, {{2}, {1, 3}}, {{1}, {}}}},
    {"lags in stored order", 1, 2, 1, 1, {1, {150}, {{3, 1}, {1}}, {{2, 1}, {3}}}},
};

TEST(Tarmafit, MatchesIndependentTwoStageCalculation) {
  const Vec Y = simulate(300, 12345);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rig g(Y, c.iarmin, c.iarmax, c.kir, c.icrit);
    g.set(c.m);
    int ifault = 99;
    const double FFB = g.fit(FitKernel::Fast, ifault);
    ASSERT_EQ(ifault, 0);
    const Indep r = independent(g, c.kir);
    const int K = static_cast<int>(g.R.size());
    ASSERT_EQ(g.F.K, K);
    expect_close(g.F.NAIC, r.naic, "NAIC");
    EXPECT_EQ(bits(FFB), bits(std::exp(-g.F.NAIC / g.C.XETA)));
    for (int j = 1; j <= K; ++j) {
      const Regression& reg = r.passes.back()[j - 1];
      EXPECT_EQ(g.F.IARL(j), r.iarl[j - 1]) << "regime " << j;
      EXPECT_EQ(g.F.NJ(j), reg.n) << "regime " << j;
      expect_close(g.F.S2(j), reg.S, "S2");
      const int k = static_cast<int>(reg.b.size());
      for (int i = 1; i <= k; ++i) expect_close(g.EST.COEF(j, i), reg.b[i - 1], "COEF");
      for (int i = k + 1; i <= 13; ++i) EXPECT_EQ(g.EST.COEF(j, i), 0.0);
    }
    for (int j = K + 1; j <= 5; ++j)
      for (int i = 1; i <= 13; ++i) EXPECT_EQ(g.EST.COEF(j, i), 0.0);
    for (int t = 1; t <= g.N; ++t) expect_close(g.W.E(t), r.E[t], "E(" + std::to_string(t) + ")");
  }
}

TEST(Tarmafit, SecondPassUsesTheResidualsOfTheFirst) {
  // KIR = 2 differs from KIR = 1, and its regime-1 regression equals the
  // independent second pass, whose MA regressors are the first pass's
  // residuals of every regime.
  const Vec Y = simulate(300, 777);
  const Model m{1, {150}, {{1}, {1}}, {{1}, {1}}};
  Rig one(Y, 1, 6, 1);
  one.set(m);
  Rig two(Y, 1, 6, 2);
  two.set(m);
  int f1 = 99, f2 = 99;
  one.fit(FitKernel::Fast, f1);
  two.fit(FitKernel::Fast, f2);
  ASSERT_EQ(f1, 0);
  ASSERT_EQ(f2, 0);
  const Indep r = independent(two, 2);
  EXPECT_GT(std::fabs(one.EST.COEF(1, 3) - two.EST.COEF(1, 3)), 1e-6);
  for (int i = 1; i <= 3; ++i) {
    expect_close(one.EST.COEF(1, i), r.passes[0][0].b[i - 1], "pass 1");
    expect_close(two.EST.COEF(1, i), r.passes[1][0].b[i - 1], "pass 2");
  }
}

// Every output of both kernels, compared bit for bit.
void expect_same_bits(Rig& a, Rig& b, double fa, double fb, int ia, int ib) {
  EXPECT_EQ(ia, ib);
  EXPECT_EQ(bits(fa), bits(fb));
  EXPECT_EQ(bits(a.F.NAIC), bits(b.F.NAIC));
  for (int t = 1; t <= a.N; ++t) ASSERT_EQ(bits(a.W.E(t)), bits(b.W.E(t))) << "E(" << t << ")";
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 13; ++i) ASSERT_EQ(bits(a.EST.COEF(j, i)), bits(b.EST.COEF(j, i))) << j << "," << i;
  for (int j = 1; j <= a.C.NK; ++j) {
    EXPECT_EQ(a.F.NJ(j), b.F.NJ(j));
    EXPECT_EQ(bits(a.F.S2(j)), bits(b.F.S2(j)));
    EXPECT_EQ(a.F.IARL(j), b.F.IARL(j));
  }
}

void mark(Rig& g) {
  g.W.E.fill(-7.5);
  g.EST.COEF.fill(-8.5);
  g.F.NAIC = -9.5;
  g.F.NJ.fill(-1);
  g.F.S2.fill(-2.5);
  g.F.IARL.fill(-3);
}

// Model m fitted by the fast kernel in a and the reference kernel in b from
// the same marked state.
struct BothFits {
  double fa = 0.0, fb = 0.0;
  int ia = 99, ib = 99;
};
BothFits fit_both(Rig& a, Rig& b, const Model& m) {
  a.set(m);
  b.set(m);
  mark(a);
  mark(b);
  BothFits r;
  r.fa = a.fit(FitKernel::Fast, r.ia);
  r.fb = b.fit(FitKernel::Reference, r.ib);
  return r;
}

// The same, a successful fit with the same bits.
void expect_kernels_agree(Rig& a, Rig& b, const Model& m) {
  const BothFits r = fit_both(a, b, m);
  ASSERT_EQ(r.ib, 0);
  expect_same_bits(a, b, r.fa, r.fb, r.ia, r.ib);
}

TEST(Tarmafit, FastAndReferenceKernelsGiveIdenticalBits) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const Vec Y = simulate(seed == 3 ? 1000 : 300, seed);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      Rig a(Y, c.iarmin, c.iarmax, c.kir, c.icrit);
      Rig b(Y, c.iarmin, c.iarmax, c.kir, c.icrit);
      Model m = c.m;
      if (seed == 3)  // the same models on the longer series
        for (int& u : m.cuts) u = u * 1000 / 300;
      expect_kernels_agree(a, b, m);
    }
  }
}

// ------------------------------------------------------------ random cases

struct RandomCase {
  Vec Y;
  IVec IORD;
  gasetarma::FitControls C;
  IVec ch;
  int KIR = 1;
};

int pick(Gen& g, int a, int b) { return a + static_cast<int>(g.uniform() * (b - a + 1)); }

// Delay and threshold mask of a random chromosome (words 1..5 + N - 2*MSPAN).
void random_head(Gen& g, const gasetarma::FitControls& C, int N, IVec& ch) {
  const int t0 = 7 + C.IARMAX + 1;
  const int masklen = N - 2 * C.MSPAN;
  int nd = g.uniform() < 0.05 ? 0 : pick(g, 1, std::min(31, t0 - 1));
  for (int i = 5; i >= 1; --i, nd /= 2) ch(i) = nd % 2;
  for (int i = 1; i <= masklen; ++i) ch(5 + i) = 0;
  const int nthr = g.uniform() < 0.5 ? C.NK - 1 : pick(g, 0, C.NK - 1 + (g.uniform() < 0.05));
  for (int i = 0; i < nthr; ++i) ch(5 + pick(g, 1, masklen)) = 1;
}

// A random series, controls and chromosome of the kind the next test describes.
RandomCase random_case(Gen& g, int trial) {
  auto pick = [&g](int a, int b) { return ::pick(g, a, b); };
  RandomCase rc;
  {
    const int N = pick(120, 500);
    const int kind = pick(0, 2);
    Vec Y(N);
    double y1 = 0.0, y2 = 0.0, e1 = 0.0;
    for (int t = 1; t <= N; ++t) {
      const double e = g.normal();
      double y = y1 <= 0.0 ? 0.3 + 0.5 * y1 - 0.2 * y2 + e : -0.2 + 0.6 * y1 + e + 0.4 * e1;
      if (kind == 1) y = std::round(y * 2.0) / 2.0;      // many equal values
      if (kind == 2 && g.uniform() < 0.15) y = 0.0;      // scattered zeros
      Y(t) = y;
      y2 = y1; y1 = y; e1 = e;
    }
    IVec IORD(N);
    std::iota(IORD.data(), IORD.data() + N, 1);
    std::stable_sort(IORD.data(), IORD.data() + N, [&](int a, int b) { return Y(a) < Y(b); });
    gasetarma::FitControls C;
    C.NBIT1 = 2; C.NBIT2 = 3; C.NK = g.uniform() < 0.4 ? 5 : pick(1, 4);
    C.NP = 3; C.NQ = 3; C.NPLAG = 7; C.NQLAG = 7;
    C.IARMIN = pick(0, 6);
    C.IARMAX = std::min(12, C.IARMIN + pick(0, 6));
    C.ICRIT = pick(1, 3);
    C.XETA = 0.5 + 3.0 * g.uniform();
    const int t0 = 7 + C.IARMAX + 1;
    C.NOFF = t0 - 1;
    C.MSPAN = trial % 3 == 0 ? pick(2, 20) : pick(std::max(C.IARMAX, 6) + 4, 40);
    IVec ch(gasetarma::ChromosomeLayout{.NOB = N, .MSPAN = C.MSPAN, .NK = C.NK, .NBIT1 = 2, .NBIT2 = 3, .NP = 3, .NQ = 3}.MCHRO(), 0);
    for (int i = 1; i <= ch.size(); ++i) ch(i) = pick(0, 1);
    random_head(g, C, N, ch);
    rc.KIR = pick(1, 3);
    rc.Y = Y;
    rc.IORD = IORD;
    rc.C = C;
    rc.ch = ch;
  }
  return rc;
}

// Random chromosomes on random series: 1 to 5 regimes, MA lags anywhere,
// KIR 1 to 3, stage-1 orders from 0 to 12 (IARMIN often above 1), delays up
// to t0 - 1 (so stage-1 rows are left out), series with ties and with runs of
// exact zeros, and small regimes (MINOBS down to 2, so some regressions have
// fewer rows than coefficients). Every status and every output of the two
// kernels must be the same bits.
TEST(Tarmafit, FastAndReferenceAgreeOnRandomChromosomes) {
  Gen g{424242};
  int rich = 0, five = 0, status[10] = {};
  for (int trial = 0; trial < 1500; ++trial) {
    RandomCase rc = random_case(g, trial);
    const int N = rc.Y.size(), KIR = rc.KIR;
    const Vec& Y = rc.Y;
    const gasetarma::FitControls& C = rc.C;
    const IVec& ch = rc.ch;

    Rig a(Y, C.IARMIN, C.IARMAX, KIR, C.ICRIT, C.MSPAN);
    Rig b(Y, C.IARMIN, C.IARMAX, KIR, C.ICRIT, C.MSPAN);
    for (Rig* r : {&a, &b}) {
      r->C = C;
      r->W.size(C, N);
      r->F.size(C);
      r->chrom = ch;
      mark(*r);
    }
    int ia = 99, ib = 99;
    const double fa = a.fit(FitKernel::Fast, ia);
    const double fb = b.fit(FitKernel::Reference, ib);
    SCOPED_TRACE("trial " + std::to_string(trial));
    expect_same_bits(a, b, fa, fb, ia, ib);
    if (HasFailure()) return;
    ++status[-std::min(ib, 0)];
    if (ib == 0) {
      int ma = 0;
      for (int j = 1; j <= a.F.K; ++j) ma += a.F.nxxq(j) > 0;
      rich += a.F.K >= 3 && ma >= 2 && KIR == 3 && C.IARMIN > 1;
      five += a.F.K == 5 && ma >= 3;
    }
  }
  // The draws must have reached the cases this test is for.
  EXPECT_GT(status[0], 300);
  EXPECT_GT(status[5], 10);
  EXPECT_GT(status[6], 100);
  EXPECT_GT(rich, 10);
  EXPECT_GT(five, 3);
}

// The report of IPRINT = 1 of one call, as text.
std::string report_of(Rig& g, const gasetarma::FitOptions& o, int channel, const std::string& path, double& ffb,
                      int& ifault) {
  g.C.IPRINT = 1;
  g.C.IOUT = channel;
  common::OPEN(channel, path);
  ffb = gasetarma::TARMAFIT(g.chrom, {g.Y, g.IORD, g.N}, g.C, g.W, g.F, g.EST, ifault, o);
  common::CLOSE(channel);
  g.C.IPRINT = 0;
  return testsupport::read_file(path);
}

// The cached path against the reference kernel. On each random series (as
// above) one workspace with a cache of 4, 8 or 64 entries serves a sequence
// of calls; most reuse the delay and threshold mask of an earlier call with
// new lag lists, and KIR changes from call to call, under TARMAFIT and the
// single-pass editions; a few calls write the report. Every status and every
// output must be the bits of the reference kernel on a fresh workspace, the
// report the same text, hits included.
TEST(Tarmafit, CachedPathAgreesWithReferenceOnRepeatedThresholdSets) {
  Gen g{777};
  const std::string dir = testsupport::scratch_dir("tarmafit_cache");
  const gasetarma::FitOptions editions[] = {{}, gasetarma::SINGLE_PASS_FIT, gasetarma::SINGLE_PASS_FIT_NO_COEF};
  int hit_status[10] = {}, reports = 0, lag_only_hits = 0;
  long calls = 0, hits = 0;
  for (int series = 0; series < 120; ++series) {
    RandomCase rc = random_case(g, series);
    const int N = rc.Y.size();
    const int entries = series % 3 == 0 ? 4 : series % 3 == 1 ? 8 : 64;
    const gasetarma::FitOptions opt = editions[pick(g, 0, 2)];
    Rig a(rc.Y, rc.C.IARMIN, rc.C.IARMAX, 1, rc.C.ICRIT, rc.C.MSPAN);
    Rig b(rc.Y, rc.C.IARMIN, rc.C.IARMAX, 1, rc.C.ICRIT, rc.C.MSPAN);
    a.C = b.C = rc.C;
    a.W.size(rc.C, N, entries);
    b.W.size(rc.C, N);
    a.F.size(rc.C);
    b.F.size(rc.C);
    ASSERT_EQ(a.W.cache.CAPACITY, entries);
    std::vector<IVec> heads;  // chromosomes seen, for their delay and mask
    const int masklen = N - 2 * rc.C.MSPAN;
    IVec ch = rc.ch;
    for (int call = 0; call < 30; ++call) {
      bool same_head = false;
      if (call > 0) {
        if (g.uniform() < 0.7) {
          const IVec& h = heads[pick(g, 0, static_cast<int>(heads.size()) - 1)];
          for (int i = 1; i <= 5 + masklen; ++i) ch(i) = h(i);
          same_head = true;
        } else {
          random_head(g, rc.C, N, ch);
        }
        for (int i = 5 + masklen + 1; i <= ch.size(); ++i) ch(i) = pick(g, 0, 1);  // new lag lists
      }
      heads.push_back(ch);
      a.chrom = b.chrom = ch;
      a.EST.KIR = b.EST.KIR = pick(g, 1, 3);
      mark(a);
      mark(b);
      const long h0 = a.W.cache.hits;
      gasetarma::FitOptions oa = opt, ob = opt;
      ob.kernel = FitKernel::Reference;
      int ia = 99, ib = 99;
      double fa = 0.0, fb = 0.0;
      SCOPED_TRACE("series " + std::to_string(series) + " call " + std::to_string(call));
      if (call % 11 == 5) {
        const std::string ra = report_of(a, oa, 31, dir + "/a.txt", fa, ia);
        const std::string rb = report_of(b, ob, 32, dir + "/b.txt", fb, ib);
        EXPECT_EQ(ra, rb);
        reports += ia == 0 && a.W.cache.hits > h0;
      } else {
        fa = fit_with(a, oa, ia);
        fb = fit_with(b, ob, ib);
      }
      expect_same_bits(a, b, fa, fb, ia, ib);
      if (HasFailure()) return;
      ++calls;
      if (a.W.cache.hits > h0) {
        ++hits;
        ++hit_status[-std::min(ia, 0)];
        lag_only_hits += same_head;
      }
    }
  }
  // The draws must have reached the cases this test is for: hits of every
  // status that comes after stage 1, after a change of lag lists only, and
  // with the report.
  EXPECT_GT(hits, calls / 3);
  EXPECT_GT(hit_status[0], 300);
  EXPECT_GT(hit_status[5], 10);
  EXPECT_GT(hit_status[6], 50);
  EXPECT_GT(lag_only_hits, 500);
  EXPECT_GT(reports, 20);
}

// A full cache gives up its least recently used entry, and a new series
// empties it: on a cache of 4 entries (one set), seven threshold sets in a
// cycle always miss, the last four again all hit, and every call gives the
// reference kernel's bits. The same values in reverse time order give the
// same thresholds for the same chromosome, so a stale entry would be found:
// without new_series() it gives the old series' stage 1 (wrong bits, which
// is why the callers must call it), after it the fresh bits. A change of the
// run's controls (ICRIT) empties the cache by itself.
TEST(Tarmafit, FullCacheAndNewSeriesGiveFreshBits) {
  const Vec Y = simulate(300, 31);
  Rig a(Y, 1, 6, 2, 1);
  Rig b(Y, 1, 6, 2, 1);
  a.W.size(a.C, a.N, 4);
  ASSERT_EQ(a.W.cache.CAPACITY, 4);
  std::vector<Model> models;
  for (int i = 0; i < 7; ++i) {
    Model m;
    m.ND = 1 + i % 3;
    m.cuts = {100 + 10 * i};
    m.ar = {{1, 2 + i % 2}, {1}};
    m.ma = {{}, {1 + i % 3}};
    models.push_back(m);
  }
  auto check = [&](const Model& m, const char* what) {
    SCOPED_TRACE(what);
    Model v = m;
    v.ma[0] = {2};  // other lag lists than before: only the thresholds repeat
    expect_kernels_agree(a, b, v);
  };
  for (int round = 0; round < 2; ++round)
    for (const Model& m : models) check(m, "cycle");
  EXPECT_EQ(a.W.cache.misses, 14);
  EXPECT_EQ(a.W.cache.hits, 0);
  for (int i = 6; i >= 3; --i) check(models[i], "last four");
  EXPECT_EQ(a.W.cache.misses, 14);
  EXPECT_EQ(a.W.cache.hits, 4);

  // The same values in reverse time order, in place (the same array).
  a.set(models[6]);
  const double r6 = a.R[0];
  for (Rig* r : {&a, &b}) {
    std::reverse(r->Y.data(), r->Y.data() + r->N);
    std::iota(r->IORD.data(), r->IORD.data() + r->N, 1);
    std::stable_sort(r->IORD.data(), r->IORD.data() + r->N, [&](int x, int y) { return r->Y(x) < r->Y(y); });
  }
  a.set(models[6]);
  b.set(models[6]);
  ASSERT_EQ(bits(a.R[0]), bits(r6));
  int ia = 99, ib = 99;
  const double stale = a.fit(FitKernel::Fast, ia);
  const double fresh = b.fit(FitKernel::Reference, ib);
  EXPECT_EQ(a.W.cache.hits, 5);
  EXPECT_NE(bits(stale), bits(fresh));
  a.W.new_series();
  for (const Model& m : models) check(m, "new series");
  EXPECT_EQ(a.W.cache.hits, 5);
  check(models[6], "new series, again");
  EXPECT_EQ(a.W.cache.hits, 6);

  a.C.ICRIT = b.C.ICRIT = 2;
  const long misses = a.W.cache.misses;
  check(models[6], "other criterion");
  EXPECT_EQ(a.W.cache.misses, misses + 1);
}

// A series whose values are negative or exactly 0 (every third), with a
// threshold at the largest negative value and delay 2: in regime 2 the lag-2
// column Y(t-2) is all zeros, so any regression on it is singular, while
// lag 1 is not.
Vec zero_series() {
  Gen g{99};
  Vec Y(200);
  for (int t = 1; t <= 200; ++t) Y(t) = t % 3 == 0 ? 0.0 : -(0.1 + g.uniform());
  return Y;
}

TEST(Tarmafit, SingularLongAutoregressionGivesMinus5) {
  const Vec Y = zero_series();
  const int u = 200 - 66;  // 66 zeros: the largest negative value
  const Model m{2, {u}, {{1}, {1}}, {{1}, {}}};
  Rig a(Y, 1, 3, 2, 1, 10);
  Rig b(Y, 1, 3, 2, 1, 10);
  a.set(m);
  b.set(m);
  ASSERT_LT(a.R[0], 0.0);
  mark(a);
  mark(b);
  int ia = 99, ib = 99;
  const double fa = a.fit(FitKernel::Fast, ia);
  const double fb = b.fit(FitKernel::Reference, ib);
  EXPECT_EQ(ia, -5);
  EXPECT_EQ(fa, 0.0);
  // Decoder outputs set, E cleared and rewritten by regime 1 and by order 1
  // of regime 2, COEF, NJ, S2 and NAIC untouched.
  EXPECT_EQ(a.F.K, 2);
  EXPECT_EQ(a.F.NAIC, -9.5);
  EXPECT_EQ(a.EST.COEF(1, 1), -8.5);
  EXPECT_EQ(a.F.NJ(1), -1);
  EXPECT_EQ(a.F.IARL(2), 1);
  EXPECT_EQ(a.W.E(1), 0.0);
  int rewritten = 0;
  for (int t = 1; t <= a.N; ++t) rewritten += a.W.E(t) != 0.0 && a.W.E(t) != -7.5;
  EXPECT_GT(rewritten, 150);
  expect_same_bits(a, b, fa, fb, ia, ib);
}

TEST(Tarmafit, SingularSubsetRegressionGivesMinus6) {
  const Vec Y = zero_series();
  const Model m{2, {200 - 66}, {{1}, {2}}, {{1}, {}}};
  Rig a(Y, 1, 1, 2, 1, 10);
  Rig b(Y, 1, 1, 2, 1, 10);
  const auto [fa, fb, ia, ib] = fit_both(a, b, m);
  EXPECT_EQ(ia, -6);
  EXPECT_EQ(fa, 0.0);
  // COEF cleared, regime 1 of the first pass stored, regime 2 not.
  EXPECT_NE(a.EST.COEF(1, 1), 0.0);
  EXPECT_NE(a.EST.COEF(1, 1), -8.5);
  EXPECT_EQ(a.EST.COEF(2, 1), 0.0);
  EXPECT_GT(a.F.NJ(1), 0);
  EXPECT_EQ(a.F.NJ(2), -1);
  EXPECT_EQ(a.F.NAIC, -9.5);
  expect_same_bits(a, b, fa, fb, ia, ib);
}

TEST(Tarmafit, FewerRowsThanCoefficientsIsSingular) {
  // Y(t) normal except four large values; the threshold at the largest of
  // the others (sorted position N - 4) puts in regime 2 the rows after them:
  // t = 4, 6 (stage 1 only, before t0 = 9) and t = 21, 41. Stage 1 (order 1,
  // 2 coefficients) fits regime 2 on 4 rows; the stage-2 regression on a
  // constant and AR lags 1, 2, 3 has 4 coefficients but 2 rows (t >= t0):
  // LSQFIT calls that singular without forming X'X, so -6, in both kernels,
  // however the rounding of an elimination of that rank-2 X'X would end.
  const int N = 60;
  Gen gen{31};
  Vec Y(N);
  for (int t = 1; t <= N; ++t) Y(t) = gen.normal();
  Y(3) = 10.0; Y(5) = 11.0; Y(20) = 12.0; Y(40) = 13.0;
  const Model m{1, {N - 4}, {{1}, {1, 2, 3}}, {{}, {}}};
  Rig a(Y, 1, 1, 1, 1, 2);
  Rig b(Y, 1, 1, 1, 1, 2);
  a.set(m);
  b.set(m);
  ASSERT_GT(a.R[0], 0.0);
  ASSERT_LT(a.R[0], 10.0);
  mark(a);
  mark(b);
  int ia = 99, ib = 99;
  const double fa = a.fit(FitKernel::Fast, ia);
  const double fb = b.fit(FitKernel::Reference, ib);
  EXPECT_EQ(ia, -6);
  EXPECT_EQ(fa, 0.0);
  EXPECT_EQ(a.F.NJ(1), 52 - 2);  // regime 1 of the first pass: t = 9..60 without 21 and 41
  EXPECT_EQ(a.F.NJ(2), -1);
  expect_same_bits(a, b, fa, fb, ia, ib);
}

TEST(Tarmafit, ThresholdValueAtMinusHugeIsInNoRegime) {
  // R(0) = -HUGE and the rule R(0) < Y(t-ND): with Y(1) = -HUGE and delay 1
  // the row t = 2 belongs to no regime. Stage 1 of order 0 (a constant only)
  // would otherwise take that row into regime 1 (its value Y(2) is ordinary)
  // and write E(2); the stage-2 rows (t >= 8, lags 1) never touch Y(1).
  Vec Y = simulate(300, 4);
  Y(1) = -HUGE;
  const Model m{1, {150}, {{1}, {1}}, {{1}, {}}};
  Rig a(Y, 0, 0, 1, 1);
  Rig b(Y, 0, 0, 1, 1);
  a.set(m);
  b.set(m);
  int ia = 99, ib = 99;
  const double fa = a.fit(FitKernel::Fast, ia);
  const double fb = b.fit(FitKernel::Reference, ib);
  ASSERT_EQ(ia, 0);
  EXPECT_EQ(a.W.E(2), 0.0);
  EXPECT_NE(a.W.E(3), 0.0);
  expect_same_bits(a, b, fa, fb, ia, ib);
}

TEST(Tarmafit, RejectedChromosomeLeavesEAndCoefAndNaic) {
  const Vec Y = simulate(300, 5);
  struct Reject { Model m; int code; };
  const Reject cases[] = {
      {{0, {150}, {{1}, {1}}, {{}, {}}}, -7},                          // delay 0
      {{1, {30, 60, 90}, {{1}, {1}, {1}, {1}}, {{}, {}, {}, {}}}, -1},  // 3 > MAXK - 1
      {{1, {21, 22}, {{1}, {1}, {1}}, {{}, {}, {}}}, -4},               // regime 2 holds one value
  };
  for (const Reject& c : cases) {
    for (FitKernel kern : {FitKernel::Fast, FitKernel::Reference}) {
      Rig g(Y, 1, 6);
      g.set(c.m);
      mark(g);
      int ifault = 99;
      EXPECT_EQ(g.fit(kern, ifault), 0.0);
      EXPECT_EQ(ifault, c.code);
      EXPECT_EQ(g.F.NAIC, -9.5);
      EXPECT_EQ(g.EST.COEF(1, 1), -8.5);
      for (int t = 1; t <= g.N; ++t) ASSERT_EQ(g.W.E(t), -7.5);
    }
  }
  // MAXLAR = 0 with an AR lag: -8, also left to the decoder.
  Rig g(Y, 1, 6);
  g.set({1, {150}, {{1}, {1}}, {{}, {}}});
  g.C.NPLAG = 0;
  mark(g);
  int ifault = 99;
  EXPECT_EQ(g.fit(FitKernel::Fast, ifault), 0.0);
  EXPECT_EQ(ifault, -8);
  EXPECT_EQ(g.W.E(1), -7.5);
}

TEST(Tarmafit, LargerXetaFlattensTheFitness) {
  const Vec Y = simulate(300, 8);
  double dist = HUGE;
  for (double xeta : {1.0, 10.0, 1000.0, 1e8}) {
    Rig g(Y, 1, 4);
    g.C.XETA = xeta;
    g.set(kCases[0].m);
    int ifault = 99;
    const double f = g.fit(FitKernel::Fast, ifault);
    ASSERT_EQ(ifault, 0);
    EXPECT_LT(std::fabs(f - 1.0), dist);
    dist = std::fabs(f - 1.0);
  }
  EXPECT_LT(dist, 1e-7);
}

// ------------------------------------------------------------ report

double number(const std::string& s) {
  std::string t = s;
  std::replace(t.begin(), t.end(), 'D', 'E');
  return std::strtod(t.c_str(), nullptr);
}
std::vector<double> numbers(const std::string& line, std::size_t from, int width) {
  std::vector<double> v;
  for (std::size_t p = from; p + width <= line.size(); p += width) v.push_back(number(line.substr(p, width)));
  return v;
}
std::string i5(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%5d", v);
  return b;
}

TEST(Tarmafit, ReportOfIprintOne) {
  const Vec Y = simulate(300, 12345);
  Rig g(Y, 1, 6, 2, 1);
  g.set(kCases[0].m);  // K = 2; AR {1,2} and {1}; MA {} and {1}
  const std::string dir = testsupport::scratch_dir("tarmafit_report");
  const std::string path = dir + "/report.txt";
  g.C.IPRINT = 1;
  g.C.IOUT = 31;
  common::OPEN(31, path);
  int ifault = 99;
  const double FFB = g.fit(FitKernel::Fast, ifault);
  common::CLOSE(31);
  ASSERT_EQ(ifault, 0);
  const Indep r = independent(g, 2);
  const auto L = testsupport::records(testsupport::read_file(path));
  std::size_t i = 0;
  auto next = [&]() -> const std::string& {
    static const std::string none = "<missing>";
    return i < L.size() ? L[i++] : none;
  };

  // Step 4.7, every pass and regime.
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 1; j <= 2; ++j) {
      const Regression& reg = r.passes[pass][j - 1];
      char b[80];
      std::snprintf(b, sizeof b, " ....Regime %6d     NHB PER ARMA%5d", j, reg.n);
      EXPECT_EQ(next(), b);
      const std::string ssq = next();
      ASSERT_EQ(ssq.substr(0, 19), " RESIDUAL SSQ, VAR ");
      const auto sv = numbers(ssq, 19, 16);
      ASSERT_EQ(sv.size(), 2u);
      EXPECT_NEAR(sv[0], reg.S, 5e-5 * reg.S);  // E16.5: 5 digits, half a unit of the last is 5e-5 relative
      EXPECT_NEAR(sv[1], reg.S / reg.n, 5e-5 * reg.S / reg.n);
      EXPECT_EQ(next(), " PARAMETER ESTIMATES");
      const auto bv = numbers(next(), 1, 10);
      ASSERT_EQ(bv.size(), reg.b.size());
      for (std::size_t c = 0; c < bv.size(); ++c) EXPECT_NEAR(bv[c], reg.b[c], 0.6e-4);  // F10.4
    }
  }

  // Step 8.
  const int LCHROM = 5 + (300 - 40) + (2 + 6 + 2) + (2 + 3 + 2 + 3);
  EXPECT_EQ(next(), " chromosome vector LCHROM length = " + i5(LCHROM));
  for (int p = 1; p <= LCHROM; p += 70) {
    std::string want = " ";
    for (int w = p; w <= std::min(LCHROM, p + 69); ++w) want += static_cast<char>('0' + g.chrom(w));
    EXPECT_EQ(next(), want);
  }
  EXPECT_EQ(next(), " delay parameter ND = " + i5(1));
  EXPECT_EQ(next(), " number of regimes K = " + i5(2));
  EXPECT_EQ(next(), " threshold vector R");
  const auto rv = numbers(next(), 1, 7);
  ASSERT_EQ(rv.size(), 1u);
  EXPECT_NEAR(rv[0], g.R[0], 0.6e-4);
  EXPECT_EQ(next(), " Ordine AR Lungo" + i5(r.iarl[0]));
  EXPECT_EQ(next(), " Ordine AR Lungo" + i5(r.iarl[1]));
  EXPECT_EQ(next(), " nobs per regime vector NJ");
  EXPECT_EQ(next(), " " + i5(r.passes[1][0].n) + i5(r.passes[1][1].n));
  EXPECT_EQ(next(), " sum of squares per regime S2");
  const auto s2 = numbers(next(), 1, 10);
  ASSERT_EQ(s2.size(), 2u);
  EXPECT_NEAR(s2[0], r.passes[1][0].S, 0.6e-4);
  EXPECT_NEAR(s2[1], r.passes[1][1].S, 0.6e-4);
  EXPECT_EQ(next(), " ARMA subset for each regime");
  const Model& m = g.model;
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(next(), " regime n. " + i5(j));
    EXPECT_EQ(next(), " AR order nxxp = " + i5(static_cast<int>(m.ar[j - 1].size())));
    EXPECT_EQ(next(), " subset AR lags");
    std::string lags = " ";
    for (int l : m.ar[j - 1]) lags += i5(l);
    EXPECT_EQ(next(), lags);
    EXPECT_EQ(next(), " MA order nxxq = " + i5(static_cast<int>(m.ma[j - 1].size())));
    EXPECT_EQ(next(), " subset MA lags");
    lags = " ";
    for (int l : m.ma[j - 1]) lags += i5(l);
    EXPECT_EQ(next(), lags);  // an empty list is a line with the blank only
  }
  const double ssq = r.passes[1][0].S + r.passes[1][1].S;
  const int nobs = r.passes[1][0].n + r.passes[1][1].n;
  const std::string pooled = next();
  ASSERT_EQ(pooled.substr(0, 23), " pooled ssq and var =  ");
  const auto pv = numbers(pooled, 23, 16);
  ASSERT_EQ(pv.size(), 2u);
  EXPECT_NEAR(pv[0], ssq, 5e-5 * ssq);
  EXPECT_NEAR(pv[1], ssq / nobs, 5e-5 * ssq / nobs);
  const std::string critl = next();
  ASSERT_EQ(critl.substr(0, 28), " criterion, NAIC value " + i5(1));
  const double naic = number(critl.substr(28));
  EXPECT_NEAR(naic, r.naic, 5e-5 * std::fabs(r.naic));
  // NEFF = N - max(t0 - 1, ND) = 300 - 13; the line shows NEFF * NAIC.
  ASSERT_EQ(r.neff, 300 - 13);
  const std::string effl = next();
  ASSERT_EQ(effl.substr(0, 30), " NAIC/Effettive Osservazioni  ");
  EXPECT_NEAR(number(effl.substr(30)), r.neff * r.naic, 5e-5 * std::fabs(r.neff * r.naic));
  const std::string xl = next();
  ASSERT_EQ(xl.substr(0, 30), " adjustment constant c (xeta) ");
  EXPECT_EQ(number(xl.substr(30)), 2.0);
  const std::string fl = next();
  ASSERT_EQ(fl.substr(0, 12), " Exit FFB = ");
  EXPECT_EQ(fl.size(), 12u + 14u);
  EXPECT_NEAR(number(fl.substr(12)), FFB, 1e-6 * FFB);
  EXPECT_EQ(i, L.size()) << "no further lines";
}

// ------------------------------------------------------------ fitness editions

gasetarma::FitOptions with_kernel(gasetarma::FitOptions o, FitKernel k) {
  o.kernel = k;
  return o;
}

TEST(FitnessEditions, SinglePassIsTarmafitWithOnePassAndTwoCriteria) {
  // The single-pass edition with KIR = 3 in the record gives every output of
  // TARMAFIT with KIR = 1 and the same ICRIT when ICRIT is 1 or 2, and
  // ICRIT 2's (the BIC-type term, in stage 1 and in NAIC) when it is 3. KIR
  // is neither read nor written. TARMAFIT itself is checked against the
  // independent calculation above.
  const Vec Y = simulate(300, 4242);
  for (const Case& c : kCases) {
    for (int icrit : {1, 2, 3}) {
      for (FitKernel kernel : {FitKernel::Fast, FitKernel::Reference}) {
        SCOPED_TRACE(std::string(c.name) + " ICRIT " + std::to_string(icrit));
        Rig ed(Y, c.iarmin, c.iarmax, 3, icrit);
        Rig ref(Y, c.iarmin, c.iarmax, 1, icrit == 3 ? 2 : icrit);
        ed.set(c.m);
        ref.set(c.m);
        mark(ed);
        mark(ref);
        int ie = 99, ir = 99;
        const double fe = fit_with(ed, with_kernel(gasetarma::SINGLE_PASS_FIT, kernel), ie);
        const double fr = fit_with(ref, {kernel}, ir);
        ASSERT_EQ(ie, 0);
        expect_same_bits(ed, ref, fe, fr, ie, ir);
        EXPECT_EQ(ed.EST.KIR, 3);
        if (icrit == 3) {
          Rig plain(Y, c.iarmin, c.iarmax, 1, 3);
          plain.set(c.m);
          int ip = 99;
          fit_with(plain, {kernel}, ip);
          EXPECT_NE(bits(plain.F.NAIC), bits(ed.F.NAIC)) << "the third criterion is not the edition's";
        }
      }
    }
  }
}

TEST(FitnessEditions, CoefficientTableKeptOrLeftAlone) {
  const Vec Y = simulate(300, 515);
  const Model m{2, {90, 200}, {{1}, {2, 3}, {}}, {{1, 2}, {}, {3}}};
  // With the table: rows beyond K and positions beyond p + q + 1 are 0.
  Rig with(Y, 1, 4, 2, 1);
  with.set(m);
  mark(with);
  int iw = 99;
  fit_with(with, gasetarma::SINGLE_PASS_FIT, iw);
  ASSERT_EQ(iw, 0);
  const int k[3] = {1 + 1 + 2, 1 + 2 + 0, 1 + 0 + 1};
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 13; ++i) {
      if (j <= 3 && i <= k[j - 1])
        EXPECT_NE(with.EST.COEF(j, i), 0.0) << j << "," << i;
      else
        EXPECT_EQ(with.EST.COEF(j, i), 0.0) << j << "," << i;
    }
  // Without: COEF is neither cleared nor written, so a record of any size
  // (here 1 x 1) serves; the fit itself is the same.
  Rig without(Y, 1, 4, 2, 1);
  without.set(m);
  mark(without);
  without.EST.size(1, 1);
  without.EST.COEF(1, 1) = -8.5;
  int io = 99;
  const double fo = fit_with(without, gasetarma::SINGLE_PASS_FIT_NO_COEF, io);
  ASSERT_EQ(io, 0);
  EXPECT_EQ(without.EST.COEF(1, 1), -8.5);
  EXPECT_EQ(bits(fo), bits(std::exp(-with.F.NAIC / with.C.XETA)));
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(without.F.NJ(j), with.F.NJ(j));
    EXPECT_EQ(bits(without.F.S2(j)), bits(with.F.S2(j)));
  }
  for (int t = 1; t <= without.N; ++t) ASSERT_EQ(bits(without.W.E(t)), bits(with.W.E(t))) << t;
}

// The subset threshold AR fit from its definition: one regression per
// regime over the rows t = max(NPLAG, ND) + 1 .. N of the regime, on a
// constant and Y at the AR lags (the MA segments ignored); residuals at
// their times; NEFF = N - max(NPLAG, ND); the full criterion table.
struct SubsetFit {
  std::vector<Regression> regs;
  std::vector<double> E;   // E[t] at the rows fitted, NaN elsewhere
  double naic = 0.0;
};

SubsetFit independent_subset(const Rig& g) {
  const int N = g.N, ND = g.model.ND, K = static_cast<int>(g.R.size());
  SubsetFit r;
  r.E.assign(N + 1, std::nan(""));
  double sum = 0.0;
  for (int j = 0; j < K; ++j) {
    const auto& ar = g.model.ar[j];
    const int k = 1 + static_cast<int>(ar.size());
    std::vector<double> X, y;
    std::vector<int> rows;
    for (int t = std::max(g.C.NPLAG, ND) + 1; t <= N; ++t) {
      const double z = g.Y(t - ND);
      const double lo = j == 0 ? -HUGE : g.R[j - 1];
      if (!(lo < z && z <= g.R[j])) continue;
      rows.push_back(t);
      y.push_back(g.Y(t));
      X.push_back(1.0);
      for (int l : ar) X.push_back(g.Y(t - l));
    }
    Regression reg;
    reg.n = static_cast<int>(rows.size());
    EXPECT_TRUE(qr_solve(X, y, reg.n, k, reg.b));
    for (int i = 0; i < reg.n; ++i) {
      double f = 0.0;
      for (int c = 0; c < k; ++c) f += X[i * k + c] * reg.b[c];
      r.E[rows[i]] = y[i] - f;
      reg.S += (y[i] - f) * (y[i] - f);
    }
    sum += crit(g.C.ICRIT, reg.n, reg.S, k);
    r.regs.push_back(reg);
  }
  r.naic = sum / (N - std::max(g.C.NPLAG, ND));
  return r;
}

TEST(Tarsubfit, MatchesIndependentSubsetArFit) {
  // NPLAG = 7, so the rows start at 8 (or after the delay when it is larger:
  // delay 9 reads nothing before Y(1)). MA segments with lags are fitted as
  // if empty; KIR = 4 in the record reads 1 afterwards.
  const Vec Y = simulate(300, 9090);
  struct SubCase {
    const char* name;
    int icrit;
    Model m;
  };
  const SubCase cases[] = {
      {"two regimes, MA segments ignored", 1, {1, {150}, {{1, 2}, {1}}, {{1}, {2, 3}}}},
      {"three regimes, delay 2", 2, {2, {90, 200}, {{1}, {2, 3}, {}}, {{1, 2}, {}, {3}}}},
      {"delay 9 beyond NPLAG", 3, {9, {150}, {{1}, {3, 7}}, {{}, {}}}},
      {"one regime, AICc-type term", 3, {3, {}, {{1, 2, 3}}, {{1, 2, 3}}}},
  };
  for (const SubCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig a(Y, 1, 4, 4, c.icrit), b(Y, 1, 4, 4, c.icrit);
    a.set(c.m);
    b.set(c.m);
    mark(a);
    mark(b);
    int ia = 99, ib = 99;
    const double fa = gasetarma::TARSUBFIT(a.chrom, {a.Y, a.IORD, a.N}, a.C, a.W, a.F, a.EST, ia);
    const double fb = fit_with(b, {.kernel = FitKernel::Reference, .subset_ar = true}, ib);
    ASSERT_EQ(ia, 0);
    expect_same_bits(a, b, fa, fb, ia, ib);
    const SubsetFit r = independent_subset(a);
    const int K = static_cast<int>(a.R.size());
    ASSERT_EQ(a.F.K, K);
    EXPECT_EQ(a.EST.KIR, 1);
    expect_close(a.F.NAIC, r.naic, "NAIC");
    EXPECT_EQ(bits(fa), bits(std::exp(-a.F.NAIC / a.C.XETA)));
    for (int j = 1; j <= K; ++j) {
      const Regression& reg = r.regs[j - 1];
      EXPECT_EQ(a.F.nxxq(j), 0);
      EXPECT_EQ(a.F.IARL(j), -3) << "IARL is not written";
      EXPECT_EQ(a.F.NJ(j), reg.n);
      expect_close(a.F.S2(j), reg.S, "S2");
      const int k = static_cast<int>(reg.b.size());
      for (int i = 1; i <= k; ++i) expect_close(a.EST.COEF(j, i), reg.b[i - 1], "COEF");
      for (int i = k + 1; i <= 13; ++i) EXPECT_EQ(a.EST.COEF(j, i), 0.0);
    }
    for (int j = K + 1; j <= 5; ++j)
      for (int i = 1; i <= 13; ++i) EXPECT_EQ(a.EST.COEF(j, i), 0.0);
    for (int t = 1; t <= a.N; ++t) {
      if (std::isnan(r.E[t]))
        EXPECT_EQ(a.W.E(t), -7.5) << "E(" << t << ") is not written";
      else
        expect_close(a.W.E(t), r.E[t], "E(" + std::to_string(t) + ")");
    }
  }
}

TEST(Tarsubfit, FailuresAndTheDelayLimit) {
  // A decoding failure (delay 0) leaves KIR and COEF as they were.
  const Vec Y = simulate(300, 31);
  Rig g(Y, 1, 4, 4, 1);
  g.set({0, {150}, {{1}, {1}}, {{}, {}}});
  mark(g);
  int ifault = 99;
  EXPECT_EQ(gasetarma::TARSUBFIT(g.chrom, {g.Y, g.IORD, g.N}, g.C, g.W, g.F, g.EST, ifault), 0.0);
  EXPECT_EQ(ifault, -7);
  EXPECT_EQ(g.EST.KIR, 4);
  EXPECT_EQ(g.EST.COEF(1, 1), -8.5);

  // A singular regression: KIR = 1, regime 1 stored, zero from the failing
  // regime on (regime 2's lag-2 column of the zero series is all zeros).
  const Vec Z = zero_series();
  Rig s(Z, 1, 1, 4, 1, 10);
  s.set({2, {200 - 66}, {{1}, {2}}, {{}, {}}});
  mark(s);
  EXPECT_EQ(gasetarma::TARSUBFIT(s.chrom, {s.Y, s.IORD, s.N}, s.C, s.W, s.F, s.EST, ifault), 0.0);
  EXPECT_EQ(ifault, -6);
  EXPECT_EQ(s.EST.KIR, 1);
  EXPECT_NE(s.EST.COEF(1, 1), 0.0);
  EXPECT_NE(s.EST.COEF(1, 1), -8.5);
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(s.EST.COEF(2, i), 0.0);

  // The largest delay with every row inside the series: NPLAG for TARSUBFIT,
  // t0 - 1 = max(NPLAG, NQLAG) + IARMAX (NM - 1) for TARMAFIT.
  EXPECT_EQ(gasetarma::fit_delay_limit(g.C, gasetarma::SUBSET_AR_FIT), 7);
  EXPECT_EQ(gasetarma::fit_delay_limit(g.C), 7 + 4);
  EXPECT_EQ(gasetarma::stage2_start(g.C, gasetarma::SUBSET_AR_FIT), 8);
}

TEST(Tarmafit, CapacitiesOfTheSingleSeriesProgram) {
  // Ten regimes and 61 coefficients per regression (IARMAX = 60, and NP =
  // NQ = 30), the limits of the single-series program: ESTCOEF sized 10 x 61
  // by its owner, work arrays and result from the controls. Count fields of
  // 5 words hold 31 for 30 lags (NINT(30*31/31)), lag fields of 5 words the
  // lag itself (NPLAG = 31). The fit matches the independent calculation and
  // both kernels agree bit for bit.
  const int N = 2000;
  const Vec Y = simulate(N, 60061);
  Rig a(Y, 60, 60, 1, 1, 100), b(Y, 60, 60, 1, 1, 100);
  Model m;
  m.ND = 1;
  for (int q = 1; q <= 9; ++q) m.cuts.push_back(200 * q);
  m.ar.assign(10, {1});
  m.ma.assign(10, {});
  m.ar[0].clear();
  for (int l = 1; l <= 30; ++l) m.ar[0].push_back(l);
  m.ma[1] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (Rig* g : {&a, &b}) {
    g->C.NBIT1 = 5; g->C.NBIT2 = 5; g->C.NK = 10; g->C.NP = 30; g->C.NQ = 30;
    g->C.NPLAG = 31; g->C.NQLAG = 31; g->C.NOFF = 31 + 60 + 1;
    g->W.size(g->C, N);
    g->F.size(g->C);
    g->EST.size(10, 61);
    g->model = m;
    const gasetarma::ChromosomeLayout L{.NOB = N, .MSPAN = 100, .NK = 10, .NBIT1 = 5, .NBIT2 = 5, .NP = 30, .NQ = 30};
    g->chrom.resize(L.MCHRO(), 0);
    g->chrom.fill(0);
    auto put = [&](int p, int n, int v) {
      for (int i = n; i >= 1; --i, v /= 2) g->chrom(p + i) = v % 2;
    };
    put(0, 10, m.ND);
    g->R.clear();
    for (int u : m.cuts) {
      g->chrom(10 + u - 100) = 1;
      g->R.push_back(g->Y(g->IORD(u)));
    }
    g->R.push_back(HUGE);
    int p = L.me();
    for (int j = 0; j < 10; ++j) {
      const int na = static_cast<int>(m.ar[j].size()), nm = static_cast<int>(m.ma[j].size());
      put(p, 5, na == 30 ? 31 : na); p += 5;
      for (int l : m.ar[j]) { put(p, 5, l); p += 5; }
      put(p, 5, nm == 30 ? 31 : nm); p += 5;
      for (int l : m.ma[j]) { put(p, 5, l); p += 5; }
    }
    mark(*g);
    g->EST.COEF.fill(-8.5);
  }
  int ia = 99, ib = 99;
  const double fa = a.fit(FitKernel::Fast, ia);
  const double fb = b.fit(FitKernel::Reference, ib);
  ASSERT_EQ(ia, 0);
  expect_same_bits(a, b, fa, fb, ia, ib);
  for (int j = 1; j <= 10; ++j)
    for (int i = 1; i <= 61; ++i) ASSERT_EQ(bits(a.EST.COEF(j, i)), bits(b.EST.COEF(j, i))) << j << "," << i;
  ASSERT_EQ(a.F.K, 10);
  EXPECT_EQ(a.F.nxxp(1), 30);
  EXPECT_EQ(a.F.nxxq(2), 12);
  const Indep r = independent(a, 1);
  expect_close(a.F.NAIC, r.naic, "NAIC");
  for (int j = 1; j <= 10; ++j) {
    const Regression& reg = r.passes.back()[j - 1];
    EXPECT_EQ(a.F.IARL(j), 60);
    EXPECT_EQ(a.F.NJ(j), reg.n);
    expect_close(a.F.S2(j), reg.S, "S2");
    for (int i = 1; i <= static_cast<int>(reg.b.size()); ++i) expect_close(a.EST.COEF(j, i), reg.b[i - 1], "COEF");
    for (int i = static_cast<int>(reg.b.size()) + 1; i <= 61; ++i) EXPECT_EQ(a.EST.COEF(j, i), 0.0);
  }
}

}  // namespace
