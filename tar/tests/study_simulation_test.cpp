// The true model of the 2-regime TAR studies: the record as a replication
// sets it up, the simulation's tie rule (a threshold-variable value equal to
// the threshold belongs to the lower regime), the intercepts that always
// enter, the burn-in, and the innovations (one accepted uniform each, in time
// order). Reference values are worked by hand in the comments.
#include "tar/study_simulation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "common/random.hpp"

namespace {

using common::Vec;

Vec vec(std::initializer_list<double> v) {
  Vec out(static_cast<int>(v.size()));
  int i = 0;
  for (double x : v) out(++i) = x;
  return out;
}

TEST(StudySimulation, RecordTieRuleInterceptsAndBurnIn) {
  // Threshold 0.5; regime 1: 1 + 0.5 x(t-1), regime 2: -1 + 0.25 x(t-1).
  const Vec RXA = vec({-10.0, 0.5, 10.0});
  const Vec PXA = vec({1.0, 0.5, -1.0, 0.25});
  for (int icflag : {1, 0, -1}) {
    SCOPED_TRACE(icflag);
    tar::TarModel m = tar::study_record(icflag, 1, 1, 1, 1);
    tar::true_model_into_record(3, 4, RXA, PXA, m);
    EXPECT_EQ(m.K, 2);
    EXPECT_EQ(m.NTHR, 3);
    EXPECT_EQ(m.THR(1), -10.0);
    EXPECT_EQ(m.THR(2), 0.5);
    EXPECT_EQ(m.THR(3), 10.0);
    EXPECT_EQ(m.ORD(1), 1);
    EXPECT_EQ(m.ORD(2), 1);
    EXPECT_EQ(m.PHI(1, 1), 1.0);
    EXPECT_EQ(m.PHI(1, 2), 0.5);
    EXPECT_EQ(m.PHI(2, 1), -1.0);
    EXPECT_EQ(m.PHI(2, 2), 0.25);
    // x(1) = e(1) = 0.5 equals the threshold: regime 1, x(2) = 0 + 1 + 0.5·0.5
    // = 1.25 (regime 2 would give -0.875). x(2) above: x(3) = 0 - 1 + 0.25·1.25
    // = -0.6875. x(3) below: x(4) = 0.5 + 1 + 0.5·(-0.6875) = 1.15625. The
    // intercepts enter whatever ICFLAG says. NSCART = 1 drops x(1).
    const Vec e = vec({0.5, 0.0, 0.0, 0.5});
    Vec x(4, 0.0), par(tar::MAXCOEF, 0.0);
    tar::simulate_true_model(m, e, 1, 3, x, par);
    EXPECT_EQ(x(1), 1.25);
    EXPECT_EQ(x(2), -0.6875);
    EXPECT_EQ(x(3), 1.15625);
    // par holds the row of the last simulated value's regime (regime 1).
    EXPECT_EQ(par(1), 1.0);
    EXPECT_EQ(par(2), 0.5);
  }
}

TEST(StudySimulation, InnovationsOneAcceptedUniformEachInTimeOrder) {
  // sqrt(VARE)·NORMQUANT(u), u drawn again while NORMQUANT refuses it, from
  // the stream seeded with 531919 and 531977; the error variance over
  // t = NSCART+NM+1..NSCART+NOB divided by NOB-NM.
  common::SEED2 s1, s2;
  common::SEEDSET(s1, 531919, 531977);
  common::SEEDSET(s2, 531919, 531977);
  const int n = 200;
  Vec e(n, 0.0);
  tar::draw_innovations(s1, n, 4.0, e);
  double ss = 0.0;
  for (int t = 1; t <= n; ++t) {
    double z = 0.0;
    for (int fault = 1; fault != 0;) z = common::NORMQUANT(common::RANDCOMB2(s2), fault);
    EXPECT_EQ(e(t), 2.0 * z) << t;
    if (t > 50 + 3) ss += e(t) * e(t);
  }
  EXPECT_EQ(tar::error_variance(e, 50, 150, 3), ss / 147);
  // The stream runs on: the next uniforms are the same in both.
  EXPECT_EQ(common::RANDCOMB2(s1), common::RANDCOMB2(s2));
}

}  // namespace
