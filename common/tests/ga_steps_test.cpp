// The shared steps of the genetic algorithms on hand-made fitness tables:
// first maximum and first minimum, the improvement threshold TINY, both
// branches of elitism, and the roulette wheel with its abort and pick rule.
#include <gtest/gtest.h>

#include <vector>

#include "common/array.hpp"
#include "common/ga_steps.hpp"
#include "common/numeric.hpp"

namespace {

common::Vec vec(const std::vector<double>& v) {
  common::Vec x(static_cast<int>(v.size()), 0.0);
  for (std::size_t i = 0; i < v.size(); ++i) x(static_cast<int>(i) + 1) = v[i];
  return x;
}

TEST(GaSteps, ScanKeepsTheFirstMaximumAndMinimum) {
  const common::PassScan s = common::scan_best_worst(vec({0.2, 0.7, 0.1, 0.7, 0.1}), 5);
  EXPECT_EQ(s.FBEST, 0.7);
  EXPECT_EQ(s.IBESTM, 2);
  EXPECT_EQ(s.FWORST, 0.1);
  EXPECT_EQ(s.IWORSTM, 3);
  // No fitness above 0.0: member 1 stands as the best.
  const common::PassScan z = common::scan_best_worst(vec({0.0, 0.0, 0.0}), 3);
  EXPECT_EQ(z.FBEST, 0.0);
  EXPECT_EQ(z.IBESTM, 1);
  EXPECT_EQ(z.IWORSTM, 1);
}

TEST(GaSteps, ImprovementNeedsMoreThanTiny) {
  EXPECT_TRUE(common::improves(0.5, 0.0));
  EXPECT_FALSE(common::improves(0.5, 0.5));
  EXPECT_FALSE(common::improves(common::TINY, 0.0));
  EXPECT_TRUE(common::improves(2.0 * common::TINY, 0.0));
}

TEST(GaSteps, ElitismTakesTheBestOrPutsTheEliteBack) {
  // A best equal to the elite's fitness becomes the elite (>=).
  common::Vec FIT = vec({0.3, 0.6, 0.2});
  common::PassScan s = common::scan_best_worst(FIT, 3);
  double elite = 0.6;
  EXPECT_TRUE(common::elitism(FIT, s, elite));
  EXPECT_EQ(elite, 0.6);
  EXPECT_EQ(s.IBESTM, 2);
  // A worse pass: the elite replaces the worst member.
  FIT = vec({0.3, 0.5, 0.2});
  s = common::scan_best_worst(FIT, 3);
  elite = 0.9;
  EXPECT_FALSE(common::elitism(FIT, s, elite));
  EXPECT_EQ(FIT(3), 0.9);
  EXPECT_EQ(s.IBESTM, 3);
  EXPECT_EQ(s.FBEST, 0.9);
  EXPECT_EQ(elite, 0.9);
}

TEST(GaSteps, RouletteWheel) {
  common::Vec CUM(4, 0.0);
  ASSERT_TRUE(common::roulette_wheel(vec({1.0, 1.0, 2.0, 0.0}), 4, CUM));
  EXPECT_EQ(CUM(1), 0.25);
  EXPECT_EQ(CUM(2), 0.5);
  EXPECT_EQ(CUM(3), 1.0);
  EXPECT_EQ(CUM(4), 1.0);
  // The first member whose cumulative share reaches u.
  EXPECT_EQ(common::roulette_pick(CUM, 4, 0.0), 1);
  EXPECT_EQ(common::roulette_pick(CUM, 4, 0.25), 1);
  EXPECT_EQ(common::roulette_pick(CUM, 4, 0.2500001), 2);
  EXPECT_EQ(common::roulette_pick(CUM, 4, 0.9), 3);
  // None reaches u (rounding of the last share): the last member.
  CUM(3) = CUM(4) = 0.999;
  EXPECT_EQ(common::roulette_pick(CUM, 4, 0.9995), 4);
  // A total below TINY cannot be used.
  EXPECT_FALSE(common::roulette_wheel(vec({0.0, 0.5 * common::TINY}), 2, CUM));
}

}  // namespace
