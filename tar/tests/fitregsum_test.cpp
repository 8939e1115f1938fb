// FITREGSUM and FITPOOL on fixed chromosomes against an independent fit
// written here from the definition (rows, design, criterion, order choice;
// the regressions solved by the plain least-squares reference of the
// library), and their failure statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "common/array.hpp"
#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "common/random.hpp"
#include "tar/fitregsum.hpp"
#include "tar/tar_model.hpp"
#include "tar/tests/cut_reference.hpp"

namespace {

using common::IVec;
using common::Vec;

// Three-regime TAR with delay 2: thresholds -0.5 and 0.8.
// Innovations: the library's normal deviates on RANDCOMB3.
std::vector<double> simulate(int N, int seed) {
  common::SEED3 g{seed, 2 * seed + 1, 3 * seed + 2};
  const int burn = 200;
  std::vector<double> y(N + burn + 1, 0.0);
  for (int t = 3; t <= N + burn; ++t) {
    const double z = y[t - 2], e = common::normal_deviate(g);
    if (z < -0.5)
      y[t] = 1.0 + 0.5 * y[t - 1] + e;
    else if (z < 0.8)
      y[t] = -0.2 - 0.4 * y[t - 1] + 0.3 * y[t - 2] + e;
    else
      y[t] = -1.0 + 0.2 * y[t - 1] + e;
  }
  return std::vector<double>(y.begin() + burn + 1, y.end());
}

struct Rig {
  tar::FitnessData D;
  tar::TarModel M;
  tar::RegimeStats S;
  std::vector<double> x;
  std::vector<int> perm;  // 1-based time index of the q-th smallest, perm[q-1]

  Rig(const std::vector<double>& series, int NP, int ND, int ICRI) : x(series) {
    const int N = static_cast<int>(x.size());
    D.NOB = N;
    for (int t = 1; t <= N; ++t) D.X(t) = x[t - 1];
    perm = cutref::order_permutation(x);
    for (int q = 1; q <= N; ++q) D.PERM(q) = perm[q - 1];
    M.NP = NP;
    M.ND = ND;
    M.ICRI = ICRI;
  }
  int N() const { return D.NOB; }
  double X(int t) const { return x[t - 1]; }
  IVec chromosome(const std::vector<int>& cuts) const {
    IVec ch(N(), 0);
    for (int q : cuts) ch(q) = 1;
    return ch;
  }
};

constexpr double kRel = 1e-9;  // coefficients of well-conditioned regressions of 50-100 rows

void expect_near_rel(double got, double want) { EXPECT_NEAR(got, want, kRel * std::max(1.0, std::fabs(want))); }

TEST(Fitregsum, FixedChromosomeAgainstAnIndependentFit) {
  struct Case {
    std::vector<int> cuts;
    int NP, ND, ICRI;
  };
  const Case cases[] = {
      {{70, 140}, 3, 2, 1},
      {{70, 140}, 3, 2, 2},
      {{90}, 4, 1, 1},
      {{}, 2, 3, 2},  // no cut: one regime over all positions
  };
  const auto series = simulate(200, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cuts.size());
    Rig r(series, c.NP, c.ND, c.ICRI);
    int IERR = 5;
    const double f = tar::FITREGSUM(r.chromosome(c.cuts), r.N(), IERR, r.D, r.M);
    ASSERT_EQ(IERR, 0);
    const int K = static_cast<int>(c.cuts.size()) + 1;
    ASSERT_EQ(r.M.K, K);
    ASSERT_EQ(r.M.NTHR, K - 1);
    double critsum = 0.0;
    int first = 1;
    for (int k = 1; k <= K; ++k) {
      const int last = k < K ? c.cuts[k - 1] - 1 : r.N();
      EXPECT_EQ(r.D.IEND(k), last);
      if (k < K) {
        EXPECT_EQ(r.M.THR(k), r.X(r.perm[c.cuts[k - 1] - 1]));
      }
      const cutref::Choice ch = cutref::choose(r.x, r.perm, c.ND, first, last, c.NP, c.ICRI, true);
      EXPECT_EQ(r.M.ORD(k), ch.order) << "regime " << k;
      for (int j = 1; j <= ch.order + 1; ++j) expect_near_rel(r.M.PHI(k, j), ch.fit.b[j - 1]);
      critsum += ch.crit;
      first = last + 1;
    }
    // The divisor is NOB - max(ND, NP) whatever the rows used.
    expect_near_rel(f, std::exp(-critsum / (r.N() - std::max(c.ND, c.NP))));
  }
}

// The last ND values in time order never serve as threshold variable: a
// regime made of the sorted positions of exactly those values has no row, so
// its fit is singular.
TEST(Fitregsum, PositionsWhoseResponseLiesBeyondTheSeriesGiveNoRow) {
  auto series = simulate(120, 11);
  // Make the last two values the two largest of the series.
  series[118] = 50.0;
  series[119] = 60.0;
  Rig r(series, 2, 2, 1);
  int IERR = 0;
  tar::FITREGSUM(r.chromosome({119}), r.N(), IERR, r.D, r.M);
  EXPECT_EQ(IERR, -1);
  // Delay 1, counted through FITPOOL's row numbers: sorted positions
  // 100..120 hold 21 values, and the one at time 120 gives no row.
  Rig p(series, 1, 1, 1);
  p.M.ICFLAG = 1;
  p.M.NM = 1;
  p.M.DIVF = 1.0;
  IERR = 0;
  tar::FITPOOL(p.chromosome({100}), p.N(), IERR, p.D, p.M, p.S);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(p.S.N(2), 20);
}

TEST(Fitregsum, FailuresReturnStatusMinusOneAndNoCrash) {
  const auto series = simulate(150, 3);
  {
    // Two cuts next to each other: a regime of one position.
    Rig r(series, 2, 1, 1);
    int IERR = 0;
    const double f = tar::FITREGSUM(r.chromosome({60, 61}), r.N(), IERR, r.D, r.M);
    EXPECT_EQ(IERR, -1);
    EXPECT_EQ(f, 0.0);
  }
  {
    // More thresholds than the record holds (10 regimes at most).
    Rig r(series, 1, 1, 1);
    std::vector<int> cuts;
    for (int q = 10; q <= 140; q += 13) cuts.push_back(q);  // 11 cuts
    int IERR = 0;
    EXPECT_EQ(tar::FITREGSUM(r.chromosome(cuts), r.N(), IERR, r.D, r.M), 0.0);
    EXPECT_EQ(IERR, -1);
  }
  {
    // A constant series: every regression singular.
    Rig r(std::vector<double>(80, 2.5), 1, 1, 1);
    int IERR = 0;
    tar::FITREGSUM(r.chromosome({40}), r.N(), IERR, r.D, r.M);
    EXPECT_EQ(IERR, -1);
  }
  {
    // A fit that leaves no residual at all: x = 1, -1, 1, ... (65 values),
    // one regime, order 1: 64 rows, X'X = diag(64, 64), coefficients (0, -1)
    // exactly, RSS = 0. Its criterion would be ln 0: the chromosome fails.
    std::vector<double> x(65);
    for (std::size_t t = 0; t < x.size(); ++t) x[t] = t % 2 == 0 ? 1.0 : -1.0;
    Rig r(x, 1, 1, 1);
    int IERR = 0;
    EXPECT_EQ(tar::FITREGSUM(r.chromosome({}), r.N(), IERR, r.D, r.M), 0.0);
    EXPECT_EQ(IERR, -1);
    r.M.ICFLAG = 1;
    r.M.NM = 1;
    r.M.DIVF = 10.0;
    IERR = 0;
    EXPECT_EQ(tar::FITPOOL(r.chromosome({}), r.N(), IERR, r.D, r.M, r.S), 0.0);
    EXPECT_EQ(IERR, -1);
  }
}

TEST(Fitpool, PooledCriterionStatisticsAndInterceptSwitch) {
  const auto series = simulate(200, 5);
  struct Case {
    int ICFLAG, NM, ICRI;
  };
  for (const Case c : {Case{1, 3, 1}, Case{0, 2, 2}, Case{-1, 1, 1}}) {
    SCOPED_TRACE(c.ICFLAG);
    Rig r(series, 3, 2, c.ICRI);
    r.M.ICFLAG = c.ICFLAG;
    r.M.NM = c.NM;
    r.M.DIVF = 150.0;
    const std::vector<int> cuts{80, 130};
    int IERR = 7;
    const double f = tar::FITPOOL(r.chromosome(cuts), r.N(), IERR, r.D, r.M, r.S);
    ASSERT_EQ(IERR, 0);
    const bool ones = c.ICFLAG == 1;
    double rssp = 0.0;
    int P = 0, first = 1;
    for (int k = 1; k <= 3; ++k) {
      const int last = k < 3 ? cuts[k - 1] - 1 : r.N();
      // Rows NM < t <= NOB for every order; lags before the series are 0.
      const cutref::Choice ch = cutref::choose(r.x, r.perm, 2, first, last, 3, c.ICRI, false, c.NM + 1, ones);
      const int order = ch.order;
      const cutref::Fit& kept = ch.fit;
      EXPECT_EQ(r.M.ORD(k), order);
      const int nc = order + (ones ? 1 : 0);
      for (int j = 1; j <= nc; ++j) {
        expect_near_rel(r.M.PHI(k, j), kept.b[j - 1]);
        expect_near_rel(r.S.SE(k, j), std::sqrt(kept.rss / kept.n) * std::sqrt(std::fabs(kept.inv_diag[j - 1])));
      }
      EXPECT_EQ(r.S.N(k), kept.n);
      expect_near_rel(r.S.RSS(k), kept.rss);
      double mean = 0.0, sst = 0.0;
      for (double y : kept.y) mean += y;
      mean /= kept.n;
      for (double y : kept.y) sst += (y - mean) * (y - mean);
      expect_near_rel(r.S.SST(k), sst);
      rssp += kept.rss;
      P += order;
      first = last + 1;
    }
    const double m = r.N() - c.NM;
    const double C = m * std::log(rssp / m) + (c.ICRI == 1 ? 2.0 * P : std::log(m) * P);
    expect_near_rel(f, std::exp(-C / 150.0));
  }
}

TEST(Fitpool, WithoutAPositiveDivisorTheFitnessFails) {
  const auto series = simulate(120, 9);
  for (double divf : {0.0, -2.0}) {
    Rig r(series, 2, 1, 1);
    r.M.ICFLAG = 1;
    r.M.NM = 2;
    r.M.DIVF = divf;
    int IERR = 0;
    EXPECT_EQ(tar::FITPOOL(r.chromosome({60}), r.N(), IERR, r.D, r.M, r.S), 0.0);
    EXPECT_EQ(IERR, -1);
    EXPECT_EQ(r.M.K, 2);  // the regimes were fitted; only the value is missing
  }
}

}  // namespace
