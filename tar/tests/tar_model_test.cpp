// Tests of TARRESID (every model kind, both tie rules, the phase reading of
// NTHR) and CENTSER. Reference values are worked by hand in the comments.
#include "tar/tar_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using common::Vec;
using tar::TarModel;
using tar::TieRule;

Vec vec(const std::vector<double>& v) {
  Vec out(static_cast<int>(v.size()));
  for (int i = 1; i <= out.size(); ++i) out(i) = v[i - 1];
  return out;
}

struct Out {
  Vec res, fitv, par;
  double ssr = -1.0;
  int ierr = 7;
};

Out run(const Vec& x, int imodel, const TarModel& m, TieRule tie, const Vec& par, int nqp) {
  Out o;
  o.res = Vec(x.size(), 99.0);
  o.fitv = Vec(x.size(), 99.0);
  o.par = par;
  common::SafeDotState dot;
  tar::TARRESID(x, x.size(), o.par, nqp, o.res, o.fitv, o.ssr, o.ierr, imodel, m, tie, dot);
  return o;
}

// A 2-regime record as the residual phase sees it: NTHR = K-1 = 1 inner
// threshold THR(2) = 0.5; THR(1) and THR(3) hold the series' extremes,
// which TARRESID must not read.
TarModel two_regimes(int icflag) {
  TarModel m;
  m.ICFLAG = icflag;
  m.NM = 1;
  m.ND = 1;
  m.K = 2;
  m.NTHR = 1;
  m.THR(1) = -100.0;
  m.THR(2) = 0.5;
  m.THR(3) = 0.0;  // would swallow every z if it were read as a threshold
  m.ORD(1) = 1;
  m.ORD(2) = 1;
  // ICFLAG = 1: (intercept, lag 1); otherwise column 1 is the lag-1 coefficient.
  m.PHI(1, 1) = 10.0;
  m.PHI(1, 2) = 2.0;
  m.PHI(2, 1) = 20.0;
  m.PHI(2, 2) = 3.0;
  return m;
}

TEST(Tarresid, RecordTieRulesAndIntercept) {
  // x = (0.5, 1, 0.25): z(2) = 0.5 equals THR(2), z(3) = 1 lies above it.
  const Vec x = vec({0.5, 1.0, 0.25});
  const Vec par(tar::MAXCOEF, 0.0);
  struct Case {
    int icflag;
    TieRule tie;
    double fit2, fit3;  // by hand
    double last_par1;   // PHI row of the regime of t = 3 (regime 2)
  } cases[] = {
      // Intercept: regime 1 fit = 10 + 2 z, regime 2 fit = 20 + 3 z.
      {1, TieRule::upper, 20.0 + 3.0 * 0.5, 20.0 + 3.0 * 1.0, 20.0},
      {1, TieRule::lower, 10.0 + 2.0 * 0.5, 20.0 + 3.0 * 1.0, 20.0},
      // No intercept: column 1 is the lag-1 coefficient (10 or 20).
      {0, TieRule::upper, 20.0 * 0.5, 20.0 * 1.0, 20.0},
      {0, TieRule::lower, 10.0 * 0.5, 20.0 * 1.0, 20.0},
      {-1, TieRule::upper, 20.0 * 0.5, 20.0 * 1.0, 20.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icflag);
    SCOPED_TRACE(c.tie == TieRule::upper ? "upper" : "lower");
    const Out o = run(x, tar::TAR_RECORD, two_regimes(c.icflag), c.tie, par, 0);
    EXPECT_EQ(o.ierr, 0);
    EXPECT_EQ(o.fitv(1), 0.5);  // t <= NM: fitted value is the observation
    EXPECT_EQ(o.res(1), 0.0);
    EXPECT_EQ(o.fitv(2), c.fit2);
    EXPECT_EQ(o.fitv(3), c.fit3);
    EXPECT_EQ(o.res(2), 1.0 - c.fit2);
    EXPECT_EQ(o.res(3), 0.25 - c.fit3);
    EXPECT_EQ(o.ssr, o.res(2) * o.res(2) + o.res(3) * o.res(3));
    EXPECT_EQ(o.par(1), c.last_par1);
  }
}

TEST(Tarresid, RecordReadsOnlyTheInnerThresholdsOfTheResidualPhase) {
  // Three regimes with inner thresholds THR(2) = 0, THR(3) = 2 (NTHR = 2).
  // Lag-only coefficients 1, 2, 3. The search-phase reading (NTHR = K+1
  // bounds) would also consult THR(4), which is set to trap it.
  TarModel m;
  m.ICFLAG = 0;
  m.NM = 1;
  m.ND = 1;
  m.K = 3;
  m.NTHR = 2;
  m.THR(1) = -50.0;
  m.THR(2) = 0.0;
  m.THR(3) = 2.0;
  m.THR(4) = -1e9;
  for (int i = 1; i <= 3; ++i) {
    m.ORD(i) = 1;
    m.PHI(i, 1) = i;
  }
  const Vec x = vec({-1.0, 1.0, 3.0, 5.0});
  const Out o = run(x, tar::TAR_RECORD, m, TieRule::upper, Vec(tar::MAXCOEF, 0.0), 0);
  // z = -1 -> regime 1, z = 1 -> regime 2, z = 3 -> regime 3 (above all).
  EXPECT_EQ(o.fitv(2), -1.0);
  EXPECT_EQ(o.fitv(3), 2.0);
  EXPECT_EQ(o.fitv(4), 9.0);
  EXPECT_EQ(o.par(1), 3.0);
  // With K = 1 and NTHR = 0 every t uses regime 1.
  m.K = 1;
  m.NTHR = 0;
  const Out one = run(x, tar::TAR_RECORD, m, TieRule::upper, Vec(tar::MAXCOEF, 0.0), 0);
  EXPECT_EQ(one.fitv(4), 3.0);
}

TEST(Tarresid, OtherModelKinds) {
  const Vec x = vec({1.0, 2.0, -1.0, 0.5});
  const TarModel m;
  // AR(1) with coefficient 0.5: fitted 1 (start-up), 0.5, 1, -0.5.
  {
    const Out o = run(x, tar::TAR_AR, m, TieRule::upper, vec({0.5}), 1);
    EXPECT_EQ(o.fitv(1), 1.0);
    EXPECT_EQ(o.fitv(2), 0.5);
    EXPECT_EQ(o.fitv(3), 1.0);
    EXPECT_EQ(o.fitv(4), -0.5);
    EXPECT_EQ(o.ssr, 1.5 * 1.5 + 2.0 * 2.0 + 1.0 * 1.0);
  }
  // AR of order 0: fitted values 0, SSR = sum of squares of x.
  {
    const Out o = run(x, tar::TAR_AR, m, TieRule::upper, vec({0.0}), 0);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(o.fitv(t), 0.0);
    EXPECT_EQ(o.ssr, 1.0 + 4.0 + 1.0 + 0.25);
  }
  // No model: RES = 0, FITV = X, SSR = 0.
  {
    const Out o = run(x, tar::TAR_NONE, m, TieRule::upper, vec({0.0}), 0);
    for (int t = 1; t <= 4; ++t) {
      EXPECT_EQ(o.fitv(t), x(t));
      EXPECT_EQ(o.res(t), 0.0);
    }
    EXPECT_EQ(o.ssr, 0.0);
  }
  // A kind outside 1..4: fitted values 0, RES = X.
  {
    const Out o = run(x, 5, m, TieRule::upper, vec({0.0}), 0);
    for (int t = 1; t <= 4; ++t) {
      EXPECT_EQ(o.fitv(t), 0.0);
      EXPECT_EQ(o.res(t), x(t));
    }
  }
}

TEST(Tarresid, ExponentialAr) {
  // p = 1, PAR = (a, b, gamma) = (0.5, 1, 0) makes exp(0) = 1: fitted value
  // 1.5 x(t-1). With gamma = ln 2 and x(1) = 1: exp(-ln 2) = 1/2.
  const Vec x = vec({1.0, 2.0});
  const TarModel m;
  {
    const Out o = run(x, tar::TAR_EXPAR, m, TieRule::upper, vec({0.5, 1.0, 0.0}), 3);
    EXPECT_EQ(o.ierr, 0);
    EXPECT_EQ(o.fitv(1), 1.0);
    EXPECT_EQ(o.fitv(2), 1.5);
  }
  {
    const Out o = run(x, tar::TAR_EXPAR, m, TieRule::upper, vec({0.5, 1.0, std::log(2.0)}), 3);
    EXPECT_DOUBLE_EQ(o.fitv(2), 1.0);
  }
  // p = (NQP-1)/2 truncated: NQP = 4 gives p = 1 and gamma = PAR(4) (PAR(3)
  // unused); with x(1) = 1 and gamma = ln 4 the fitted value at t = 2 is
  // (0.5 + 1·exp(-ln 4))·1 = 0.75. NQP = 2 and NQP = 0 give p = 0: no lags,
  // every fitted value 0.
  {
    const Out o = run(x, tar::TAR_EXPAR, m, TieRule::upper, vec({0.5, 1.0, 9.0, std::log(4.0)}), 4);
    EXPECT_EQ(o.ierr, 0);
    EXPECT_EQ(o.fitv(1), 1.0);
    EXPECT_DOUBLE_EQ(o.fitv(2), 0.75);
  }
  for (int nqp : {2, 0}) {
    SCOPED_TRACE(nqp);
    const Out o = run(x, tar::TAR_EXPAR, m, TieRule::upper, vec({0.5, 1.0}), nqp);
    EXPECT_EQ(o.ierr, 0);
    EXPECT_EQ(o.fitv(1), 0.0);
    EXPECT_EQ(o.fitv(2), 0.0);
    EXPECT_EQ(o.ssr, 1.0 + 4.0);
  }
  // Overflow: a fitted value above HUGE sets IERR = -1 and leaves FITV unset.
  {
    const Vec big = vec({1e20, 1.0});
    const Out o = run(big, tar::TAR_EXPAR, m, TieRule::upper, vec({1e20, 0.0, 0.0}), 3);  // 1e40 > HUGE
    EXPECT_EQ(o.ierr, -1);
    EXPECT_EQ(o.fitv(2), 99.0);
  }
}

TEST(Centser, SubtractsTheMean) {
  Vec x = vec({1.0, 2.0, 3.0});
  double mean = 0.0;
  tar::CENTSER(x, 3, mean);
  EXPECT_EQ(mean, 2.0);
  EXPECT_EQ(x(1), -1.0);
  EXPECT_EQ(x(2), 0.0);
  EXPECT_EQ(x(3), 1.0);
}

TEST(CentserDeath, EmptySeriesEndsTheRunWithAMessage) {
  Vec x(1, 0.0);
  double mean = 0.0;
  EXPECT_EXIT(tar::CENTSER(x, 0, mean), testing::ExitedWithCode(1), "CENTSER");
}

}  // namespace
