// The tallies of PLIMVET: exact identification (extra lags allowed, every
// true lag needed), the count matches, the positions of MA lags (MP + lag),
// the slots of an exact identification.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "subarma/study.hpp"

namespace {

subarma::Selection selection(std::vector<int> ar, std::vector<int> ma, double rss) {
  subarma::Selection s;
  s.nAR = static_cast<int>(ar.size());
  s.nMA = static_cast<int>(ma.size());
  int k = 0;
  for (int l : ar) {
    s.lag(++k) = l;
    s.coef(k) = 0.1 * l;
  }
  for (int l : ma) {
    s.lag(++k) = l;
    s.coef(k) = -0.1 * l;
  }
  s.RSS = rss;
  s.variance = 2.0;
  return s;
}

TEST(Tallies, ExactIdentificationAndCountMatches) {
  // True model: AR(1) with P(1) = 0.5 and MA(1); MP = 3, MQ = 2.
  subarma::PlimvetControl c;
  c.MP = 3;
  c.MQ = 2;
  c.N = 100;
  subarma::TrueLags t;
  t.npzp = 1;
  t.lagzp(1) = 1;
  t.nqzq = 1;
  t.lagzq(1) = 1;
  struct C {
    std::vector<int> ar, ma;
    bool exact;
  } cases[] = {
      {{1, 3}, {1}, true},   // an extra AR lag does not spoil it
      {{3}, {1}, false},     // the true AR lag missing
      {{1}, {2}, false},     // the true MA lag missing
      {{1}, {1, 2}, true},
  };
  subarma::Tallies tl;
  for (const C& k : cases) EXPECT_EQ(tl.add(c, t, selection(k.ar, k.ma, 90.0)), k.exact);
  EXPECT_EQ(tl.kiter, 4);
  EXPECT_EQ(tl.iiden, 2);
  EXPECT_EQ(tl.armatch, 3.0);  // one AR lag: {3}, {1}, {1}; not {1, 3}
  EXPECT_EQ(tl.mamatch, 3.0);  // one MA lag: {1}, {1}, {2}; not {1, 2}
  // Positions: AR lag L at L, MA lag L at MP + L.
  EXPECT_EQ(tl.poscount(1), 3.0);
  EXPECT_EQ(tl.poscount(3), 2.0);
  EXPECT_EQ(tl.poscount(4), 3.0);  // MA lag 1
  EXPECT_EQ(tl.poscount(5), 2.0);  // MA lag 2
  EXPECT_DOUBLE_EQ(tl.pos(5).sum, -0.4);
  // Slots of the exact identifications: AR slot 2 only from {1, 3}; MA slot
  // 2 only from {1, 2}.
  EXPECT_DOUBLE_EQ(tl.arslot(1).sum, 0.2);
  EXPECT_DOUBLE_EQ(tl.arslot(2).sum, 0.3);
  EXPECT_DOUBLE_EQ(tl.maslot(2).sum, -0.2);
  // AIC = N ln(RSS/N) + 2 (nAR + nMA), summed over all four.
  EXPECT_NEAR(tl.aic.sum, 4 * 100 * std::log(0.9) + 2 * (3 + 2 + 2 + 3), 1e-12);
  EXPECT_DOUBLE_EQ(tl.res.sum, 3.6);
  EXPECT_DOUBLE_EQ(tl.ivar.sum, 4.0);
}

}  // namespace
