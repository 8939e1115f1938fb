// SIMSERIES: each of the six kinds against its recursion written here from
// the definition, on the innovations the routine returns; the innovations
// themselves, S2E, the burn-in shift, the same seed giving the same series,
// the kind-2 overflow stop and an unknown kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/array.hpp"
#include "common/numeric.hpp"
#include "common/random.hpp"
#include "tar/fitregsum.hpp"
#include "tar/simseries.hpp"
#include "tar/tar_model.hpp"

namespace {

using common::Vec;

struct Sim {
  Vec E = Vec(tar::MAXOBS, 0.0), PAR = Vec(tar::MAXCOEF, 0.0);
  tar::FitnessData D;
  tar::TarModel M;
  common::SEED3 seed{11, 222, 3333};
  double S2E = -1.0;
  int IERR = 7;

  void run(int NOB, int NBURN, int NM, int NPAR, int IMODEL, double VARE) {
    tar::SIMSERIES(E, NBURN + NOB, NOB, NBURN, NM, PAR, NPAR, IMODEL, VARE, S2E, IERR, D, M, seed);
  }
};

constexpr int NOB = 150, NBURN = 40;

// The full series (burn-in included) of each kind by its recursion on E.
std::vector<double> reference(int kind, const Sim& s, const std::vector<double>& par, int NM) {
  const int NTOT = NOB + NBURN;
  const tar::TarModel& M = s.M;
  std::vector<double> x(NTOT + 1, 0.0);
  auto regime = [&](double z) {
    for (int e = 1; e <= M.NTHR; ++e)
      if (M.THR(e) >= z) return e;
    return M.K;
  };
  for (int t = 1; t <= NTOT; ++t) {
    const double e = s.E(t);
    double v = 0.0;
    switch (kind) {
      case 1:
        v = M.THR(M.NTHR) + e;
        for (std::size_t j = 1; j <= par.size() && static_cast<int>(j) < t; ++j) v += par[j - 1] * x[t - j];
        break;
      case 2: {
        const int m = static_cast<int>(par.size()) / 2;
        v = M.THR(1) + e;
        for (int j = 1; j <= m && j < t; ++j)
          v += (par[j - 1] + par[m + j - 1] * std::exp(-M.THR(M.NTHR) * x[t - 1] * x[t - 1])) * x[t - j];
        break;
      }
      case 3:
        v = e;
        break;
      case 4:
        if (t <= NM) {
          v = e;
        } else {
          const int r = regime(x[t - M.ND]);
          v = e + M.PHI(r, 1);
          for (int j = 1; j <= M.ORD(r); ++j) v += M.PHI(r, j + 1) * x[t - j];
        }
        break;
      case 5:
        if (t <= M.ND) {
          v = e;
        } else {
          const double z = x[t - M.ND];
          const int r = regime(z), p = M.ORD(r);
          v = e + M.PHI(r, 1) + M.PHI(r, p + 2) * z;
          for (int j = 1; j <= p && j < t; ++j) v += (M.PHI(r, j + 1) + M.PHI(r, p + 2 + j) * z) * x[t - j];
        }
        break;
      case 6:
        v = M.THR(M.NTHR) + e;
        if (M.ND < t) {
          const double z = x[t - M.ND];
          for (int j = 1; j <= M.K && j < t; ++j) {
            const int i = M.ORD(j);
            double c = M.PHI(j, 1);
            if (i > 0) {
              double poly = 0.0;
              for (int l = 1; l <= i; ++l) poly += M.PHI(j, l) * std::pow(z, l - 1);
              c = M.PHI(j, i + 1) + std::exp(-M.THR(j) * z * z) * poly;
            }
            v += c * x[t - j];
          }
        }
        break;
    }
    x[t] = v;
  }
  return std::vector<double>(x.begin() + NBURN + 1, x.end());
}

void expect_series(const Sim& s, const std::vector<double>& want) {
  for (int t = 1; t <= NOB; ++t) EXPECT_NEAR(s.D.X(t), want[t - 1], 1e-12 * (1 + std::fabs(want[t - 1]))) << t;
}

TEST(Simseries, EachKindFollowsItsRecursion) {
  for (int kind = 1; kind <= 6; ++kind) {
    SCOPED_TRACE(kind);
    Sim s;
    std::vector<double> par;
    int NM = 0;
    tar::TarModel& M = s.M;
    switch (kind) {
      case 1:
        M.NTHR = 2;
        M.THR(2) = 0.7;  // the level
        par = {0.5, -0.2};
        break;
      case 2:
        M.NTHR = 2;
        M.THR(1) = 0.3;  // the level
        M.THR(2) = 0.8;  // gamma
        par = {0.4, -0.1, 0.6, 0.2};
        break;
      case 3:
        break;
      case 4:
        M.K = 2;
        M.NTHR = 1;
        M.THR(1) = 0.0;
        M.ND = 2;
        M.ORD(1) = 2;
        M.ORD(2) = 1;
        M.PHI(1, 1) = 1.0, M.PHI(1, 2) = 0.3, M.PHI(1, 3) = -0.2;
        M.PHI(2, 1) = -0.5, M.PHI(2, 2) = 0.4;
        NM = 3;
        break;
      case 5:
        M.K = 2;
        M.NTHR = 1;
        M.THR(1) = 0.2;
        M.ND = 1;
        M.ORD(1) = 1;
        M.ORD(2) = 2;
        // [c, a(1..p), c', b(1..p)]
        M.PHI(1, 1) = 0.5, M.PHI(1, 2) = 0.3, M.PHI(1, 3) = 0.1, M.PHI(1, 4) = -0.05;
        for (int j = 1; j <= 6; ++j) M.PHI(2, j) = 0.05 * j - 0.2;
        NM = 2;
        break;
      case 6:
        M.K = 2;
        M.NTHR = 2;
        M.THR(1) = 0.5;  // decay of lag 1
        M.THR(2) = 0.1;  // decay of lag 2 and the level
        M.ND = 1;
        M.ORD(1) = 2;
        M.ORD(2) = 0;
        M.PHI(1, 1) = 0.3, M.PHI(1, 2) = -0.2, M.PHI(1, 3) = 0.4;
        M.PHI(2, 1) = -0.25;
        break;
    }
    for (std::size_t j = 0; j < par.size(); ++j) s.PAR(static_cast<int>(j) + 1) = par[j];
    common::SEED3 copy = s.seed;
    s.run(NOB, NBURN, NM, static_cast<int>(par.size()), kind, 2.0);
    ASSERT_EQ(s.IERR, 0);
    // Innovations: sqrt(VARE) times the normal deviates of the stream; S2E.
    double sum = 0.0;
    for (int t = 1; t <= NOB + NBURN; ++t) {
      EXPECT_EQ(s.E(t), std::sqrt(2.0) * common::normal_deviate(copy)) << t;
      if (t > NBURN + NM) sum += s.E(t) * s.E(t);
    }
    EXPECT_DOUBLE_EQ(s.S2E, sum / (NOB - NM));
    expect_series(s, reference(kind, s, par, NM));
    if (kind == 3) {
      for (int t = 1; t <= NOB; ++t) EXPECT_EQ(s.D.X(t), s.E(t + NBURN));
    }
  }
}

TEST(Simseries, SameSeedSameSeries) {
  Sim a, b;
  a.M.NTHR = b.M.NTHR = 1;
  a.M.THR(1) = b.M.THR(1) = 0.0;
  a.PAR(1) = b.PAR(1) = 0.6;
  a.run(NOB, NBURN, 0, 1, 1, 1.0);
  b.run(NOB, NBURN, 0, 1, 1, 1.0);
  for (int t = 1; t <= NOB; ++t) EXPECT_EQ(a.D.X(t), b.D.X(t));
}

// Kind 2 exploding: a lag-1 coefficient of 1e30 passes HUGE at t = 3; the
// routine stops with IERR = -1 and the console lines, without the burn-in
// shift. An unknown kind computes nothing.
TEST(Simseries, OverflowStopAndUnknownKind) {
  Sim s;
  s.M.NTHR = 1;
  s.M.THR(1) = 1.0;  // level and gamma
  s.PAR(1) = 1e30;
  s.PAR(2) = 0.0;
  s.D.X.fill(-5.0);
  testing::internal::CaptureStdout();
  s.run(NOB, NBURN, 0, 2, 2, 1.0);
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(s.IERR, -1);
  EXPECT_NE(console.find("obs. no. i ="), std::string::npos);
  EXPECT_NE(console.find("imodel"), std::string::npos);
  EXPECT_NE(console.find("parametri par"), std::string::npos);
  EXPECT_NE(console.find("z(i-2)"), std::string::npos);
  EXPECT_NE(console.find("z(i-1)"), std::string::npos);
  // X(1) ~ 1, X(2) ~ 1e30, X(3) ~ 1e60 ... the stop comes when X(t-1) > HUGE.
  int stop = 0;
  for (int t = 2; t <= NOB + NBURN; ++t)
    if (std::fabs(s.D.X(t)) > common::HUGE) {
      stop = t + 1;
      break;
    }
  ASSERT_GT(stop, 0);
  EXPECT_NE(console.find(std::to_string(stop)), std::string::npos);
  EXPECT_EQ(s.D.X(stop), -5.0);  // not reached
  Sim u;
  u.D.X.fill(-5.0);
  u.run(NOB, NBURN, 0, 0, 7, 1.0);
  EXPECT_EQ(u.IERR, -1);
  EXPECT_EQ(u.D.X(1), -5.0);
}

}  // namespace
