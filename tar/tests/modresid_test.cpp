// MODRESID: the TAR model of the record (kind 4) on hand-worked series, and
// the kinds it shares with TARRESID.
#include <gtest/gtest.h>

#include <vector>

#include "common/array.hpp"
#include "tar/modresid.hpp"
#include "tar/tar_model.hpp"

namespace {

using common::Vec;

struct Out {
  Vec RES, FITV, PAR;
  double SSR = -1.0;
  int IEXIT = 9;
};

Out run(const std::vector<double>& y, const tar::TarModel& M, int IMODEL, int NQP = 0) {
  const int N = static_cast<int>(y.size());
  Vec Y(N);
  for (int t = 1; t <= N; ++t) Y(t) = y[t - 1];
  Out o{Vec(N, -7.0), Vec(N, -7.0), Vec(tar::MAXCOEF, 0.0)};
  common::SafeDotState dot;
  tar::MODRESID(Y, N, o.PAR, NQP, o.RES, o.FITV, o.SSR, o.IEXIT, IMODEL, M, dot);
  return o;
}

// Two regimes, delay 1, threshold 1: regime 1 y = 10 + 0.5 y(t-1),
// regime 2 y = -1 + 2 y(t-1) - 1 y(t-2). Start-up M = max(ND, ORD) = 2.
// By hand on y = 1, 2, 1, 0, 3:
//   t = 3: z = y(2) = 2 >= 1, regime 2: -1 + 4 - 1 = 2, residual -1;
//   t = 4: z = y(3) = 1 equals the threshold: regime 2 (the upper one):
//          -1 + 2 - 2 = -1, residual 1;
//   t = 5: z = 0 < 1, regime 1: 10 + 0 = 10, residual -7.
// SSR = 1 + 1 + 49 = 51; PAR ends with regime 1's row.
TEST(Modresid, RecordModelByHand) {
  tar::TarModel M;
  M.K = 2;
  M.NTHR = 1;
  M.ND = 1;
  M.THR(1) = 1.0;
  M.ORD(1) = 1;
  M.ORD(2) = 2;
  M.PHI(1, 1) = 10.0;
  M.PHI(1, 2) = 0.5;
  M.PHI(2, 1) = -1.0;
  M.PHI(2, 2) = 2.0;
  M.PHI(2, 3) = -1.0;
  const Out o = run({1, 2, 1, 0, 3}, M, tar::MOD_RECORD);
  EXPECT_EQ(o.IEXIT, 0);
  const std::vector<double> fitv{1, 2, 2, -1, 10}, res{0, 0, -1, 1, -7};
  for (int t = 1; t <= 5; ++t) {
    EXPECT_EQ(o.FITV(t), fitv[t - 1]) << t;
    EXPECT_EQ(o.RES(t), res[t - 1]) << t;
  }
  EXPECT_EQ(o.SSR, 51.0);
  EXPECT_EQ(o.PAR(1), 10.0);
  EXPECT_EQ(o.PAR(2), 0.5);
}

// One regime (no threshold): every t uses regime 1; a series no longer than
// the start-up is its own fitted value, SSR = 0.
TEST(Modresid, OneRegimeAndShortSeries) {
  tar::TarModel M;
  M.K = 1;
  M.NTHR = 0;
  M.ND = 2;
  M.ORD(1) = 1;
  M.PHI(1, 1) = 1.0;
  M.PHI(1, 2) = -1.0;
  // M = 2; t = 3: 1 - 5 = -4 (residual 6); t = 4: 1 - 2 = -1 (residual 0).
  const Out o = run({4, 5, 2, -1}, M, tar::MOD_RECORD);
  EXPECT_EQ(o.FITV(3), -4.0);
  EXPECT_EQ(o.FITV(4), -1.0);
  EXPECT_EQ(o.SSR, 36.0);
  const Out s = run({4, 5}, M, tar::MOD_RECORD);
  EXPECT_EQ(s.FITV(1), 4.0);
  EXPECT_EQ(s.FITV(2), 5.0);
  EXPECT_EQ(s.SSR, 0.0);
}

// Kinds 1 to 3 are TARRESID's: kind 3 fits every value exactly, kind 1 is an
// AR without constant after NQP start-up values.
TEST(Modresid, OtherKindsAreThoseOfTheResidualRoutine) {
  tar::TarModel M;
  const Out none = run({3, 1, 2}, M, 3);
  EXPECT_EQ(none.SSR, 0.0);
  EXPECT_EQ(none.FITV(2), 1.0);
  std::vector<double> y{3, 1, 2};
  const int N = 3;
  Vec Y(N), RES(N), FITV(N), PAR(2, 0.0);
  for (int t = 1; t <= N; ++t) Y(t) = y[t - 1];
  PAR(1) = 0.5;
  double SSR = 0.0;
  int IEXIT = 0;
  common::SafeDotState dot;
  tar::MODRESID(Y, N, PAR, 1, RES, FITV, SSR, IEXIT, 1, M, dot);
  // t = 2: 1.5 (residual -0.5); t = 3: 0.5 (residual 1.5).
  EXPECT_EQ(FITV(1), 3.0);
  EXPECT_EQ(FITV(2), 1.5);
  EXPECT_EQ(FITV(3), 0.5);
  EXPECT_EQ(SSR, 2.5);
}

}  // namespace
