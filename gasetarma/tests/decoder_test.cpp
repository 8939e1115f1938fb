// CHROMDEC: statuses with the outputs each leaves set, the regime rule at a
// threshold, the rescaling limits of lags and the stored order of lags.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "common/array.hpp"
#include "common/numeric.hpp"
#include "gasetarma/decoder.hpp"

namespace {

using common::IVec;
using common::Vec;

// A small layout: NBIT1 = 2, NBIT2 = 3 (NBIT = 5), NP = NQ = 3, NPLAG =
// NQLAG = 7. The series is Y(t) = t unless a case sets it, so IORD is the
// identity and the u-th smallest value is u.
struct Rig {
  int N = 40;
  Vec Y;
  IVec IORD;
  gasetarma::DecodeControls C;
  gasetarma::DecodedModel M;
  IVec chrom;

  explicit Rig(int n = 40, int minobs = 5, int maxk = 3) : N(n) {
    Y.resize(N);
    for (int t = 1; t <= N; ++t) Y(t) = t;
    C.NOFF = 2; C.NBIT1 = 2; C.NBIT2 = 3; C.MSPAN = minobs;
    C.NK = maxk; C.NP = 3; C.NQ = 3; C.NPLAG = 7; C.NQLAG = 7;
    M.size(maxk, 3, 3);
    chrom.resize((3 * 6 + 4) * maxk + (N - 2 * minobs) + 5, 0);
    set_delay(1);
    sort();
  }
  void sort() {
    IORD.resize(N);
    std::iota(IORD.data(), IORD.data() + N, 1);
    std::stable_sort(IORD.data(), IORD.data() + N, [&](int a, int b) { return Y(a) < Y(b); });
  }
  void set_field(int p, int n, int v) {
    for (int i = n; i >= 1; --i, v /= 2) chrom(p + i) = v % 2;
  }
  void set_delay(int d) { set_field(0, 5, d); }
  // A threshold at sorted position u.
  void threshold(int u) { chrom(C.NBIT() + u - C.MSPAN) = 1; }
  int blocks() const { return C.NBIT() + N - 2 * C.MSPAN; }
  // Regime blocks from the first one on: per regime AR lags, then MA lags.
  void write_blocks(const std::vector<std::vector<int>>& ar, const std::vector<std::vector<int>>& ma) {
    int p = blocks();
    for (std::size_t j = 0; j < ar.size(); ++j) {
      set_field(p, 2, static_cast<int>(ar[j].size())); p += 2;
      for (int l : ar[j]) { set_field(p, 3, l); p += 3; }
      set_field(p, 2, static_cast<int>(ma[j].size())); p += 2;
      for (int l : ma[j]) { set_field(p, 3, l); p += 3; }
    }
  }
  int decode() {
    int IEXIT = 99;
    gasetarma::CHROMDEC(chrom, {Y, IORD, N}, C, M, IEXIT);
    return IEXIT;
  }
  // Sentinels, to see what a failed call leaves untouched.
  void mark() {
    M.ND = -50; M.K = -51; M.NTHR = -52; M.LCHROM = -53;
    M.R.fill(-54.0); M.nxxp.fill(-55); M.nxxq.fill(-56); M.LAGAR.fill(-57); M.LAGMA.fill(-58);
  }
};

TEST(Chromdec, DelayZeroGivesMinus7AndSetsOnlyTheDelay) {
  Rig g;
  g.set_delay(0);
  g.threshold(10);
  g.threshold(20);
  g.threshold(30);  // also too many thresholds: the delay is checked first
  g.mark();
  EXPECT_EQ(g.decode(), -7);
  EXPECT_EQ(g.M.ND, 0);
  EXPECT_EQ(g.M.NTHR, -52);
  EXPECT_EQ(g.M.K, -51);
  EXPECT_EQ(g.M.R(1), -54.0);
  EXPECT_EQ(g.M.LCHROM, -53);
}

TEST(Chromdec, ThresholdCountLimit) {
  // MAXK - 1 = 2 one-words decode to MAXK = 3 regimes.
  Rig g;
  g.threshold(12);
  g.threshold(25);
  g.write_blocks({{1}, {2}, {3}}, {{}, {}, {1}});
  g.mark();
  ASSERT_EQ(g.decode(), 0);
  EXPECT_EQ(g.M.K, 3);
  EXPECT_EQ(g.M.NTHR, 2);
  EXPECT_EQ(g.M.R(1), 12.0);
  EXPECT_EQ(g.M.R(2), 25.0);
  EXPECT_EQ(g.M.R(3), common::HUGE);
  // One more gives -1: ND, NTHR = MAXK, R(1..MAXK-1) set; K untouched.
  g.threshold(30);
  g.mark();
  EXPECT_EQ(g.decode(), -1);
  EXPECT_EQ(g.M.ND, 1);
  EXPECT_EQ(g.M.NTHR, 3);
  EXPECT_EQ(g.M.R(1), 12.0);
  EXPECT_EQ(g.M.R(2), 25.0);
  EXPECT_EQ(g.M.R(3), -54.0);
  EXPECT_EQ(g.M.K, -51);
  EXPECT_EQ(g.M.LCHROM, -53);
}

TEST(Chromdec, RegimeSizeBelowMinobsGivesMinus4) {
  // Threshold at sorted position 6 with MINOBS = 5, ND = 1, NOFF = 2: the
  // rows t = 3..40 have threshold values 2..39; regime 1 holds 2..6 (5 rows).
  Rig g;
  g.threshold(6);
  g.write_blocks({{1}, {1}}, {{}, {}});
  ASSERT_EQ(g.decode(), 0);
  // With NOFF = 3 regime 1 holds 3..6 (4 rows): -4, with ND, NTHR, R, K set
  // and the blocks not read.
  g.C.NOFF = 3;
  g.mark();
  EXPECT_EQ(g.decode(), -4);
  EXPECT_EQ(g.M.ND, 1);
  EXPECT_EQ(g.M.NTHR, 1);
  EXPECT_EQ(g.M.K, 2);
  EXPECT_EQ(g.M.R(1), 6.0);
  EXPECT_EQ(g.M.R(2), common::HUGE);
  EXPECT_EQ(g.M.nxxp(1), -55);
  EXPECT_EQ(g.M.LCHROM, -53);
}

TEST(Chromdec, ValueEqualToThresholdGoesToTheLowerRegime) {
  // Y(t) = t, ND = 1, NOFF = 2, MINOBS = 5, threshold R(1) = 6 (the value of
  // Y(6)). Regime 1 holds the rows t = 3..7, threshold values 2..6: exactly 5
  // rows only if the row t = 7 with Y(6) = R(1) counts in the lower regime.
  Rig g;
  g.threshold(6);
  g.write_blocks({{1}, {1}}, {{}, {}});
  EXPECT_EQ(g.decode(), 0);
  // Upper regime at its limit: rows with threshold values 35..39 (5 rows)
  // above a threshold at 34; a threshold at 35 would leave 4.
  Rig h;
  h.threshold(34);
  h.write_blocks({{1}, {1}}, {{}, {}});
  EXPECT_EQ(h.decode(), 0);
  Rig h2;
  h2.threshold(35);
  h2.write_blocks({{1}, {1}}, {{}, {}});
  EXPECT_EQ(h2.decode(), -4);
}

TEST(Chromdec, EqualValuesAtAdjacentThresholdsLeaveAnEmptyRegime) {
  Rig g;
  for (int t = 15; t <= 22; ++t) g.Y(t) = 15.0;  // sorted positions 15..22 hold 15
  g.sort();
  g.threshold(16);
  g.threshold(17);
  g.write_blocks({{1}, {1}, {1}}, {{}, {}, {}});
  EXPECT_EQ(g.decode(), -4);
  EXPECT_EQ(g.M.K, 3);
  EXPECT_EQ(g.M.R(1), 15.0);
  EXPECT_EQ(g.M.R(2), 15.0);
}

TEST(Chromdec, NoThresholdIsOneRegimeOfNMinusNoff) {
  Rig g(40, 5, 3);
  g.write_blocks({{1, 2}}, {{1}});
  g.C.NOFF = 35;  // 5 rows
  ASSERT_EQ(g.decode(), 0);
  EXPECT_EQ(g.M.K, 1);
  EXPECT_EQ(g.M.NTHR, 0);
  EXPECT_EQ(g.M.R(1), common::HUGE);
  EXPECT_EQ(g.M.LCHROM, g.blocks() + 2 + 6 + 2 + 3);
  g.C.NOFF = 36;  // 4 rows
  EXPECT_EQ(g.decode(), -4);
}

TEST(Chromdec, ZeroLagRangeGivesMinus8OrMinus9) {
  // MAXLAR = 0 with a positive AR count in regime 2: -8, with regime 1 and
  // the count of regime 2 decoded.
  Rig g;
  g.threshold(20);
  g.write_blocks({{}, {1}}, {{}, {}});
  g.C.NPLAG = 0;
  g.mark();
  EXPECT_EQ(g.decode(), -8);
  EXPECT_EQ(g.M.K, 2);
  EXPECT_EQ(g.M.nxxp(1), 0);
  EXPECT_EQ(g.M.nxxq(1), 0);
  EXPECT_EQ(g.M.nxxp(2), 1);
  EXPECT_EQ(g.M.nxxq(2), -56);
  EXPECT_EQ(g.M.LCHROM, -53);
  // MAXLMA = 0 with a positive MA count: -9 (the AR checks pass first).
  Rig h;
  h.threshold(20);
  h.write_blocks({{2}, {3}}, {{}, {1}});
  h.C.NQLAG = 0;
  h.mark();
  EXPECT_EQ(h.decode(), -9);
  EXPECT_EQ(h.M.LAGAR(1, 1), 2);
  EXPECT_EQ(h.M.LAGAR(2, 1), 3);
  EXPECT_EQ(h.M.nxxq(2), 1);
  // A count of 0 reads no lag field, so MAXLAR = 0 then does no harm.
  Rig k;
  k.write_blocks({{}}, {{4}});
  k.C.NPLAG = 0;
  EXPECT_EQ(k.decode(), 0);
  EXPECT_EQ(k.M.LAGMA(1, 1), 4);
}

TEST(Chromdec, LagFieldRescalingAndStoredOrder) {
  // Lag fields 0 and 7 decode as 1 and MAXLAR; 3, 1, 3 stay 3, 1, 3.
  Rig g;
  g.write_blocks({{3, 1, 3}}, {{0, 7}});
  ASSERT_EQ(g.decode(), 0);
  EXPECT_EQ(g.M.nxxp(1), 3);
  EXPECT_EQ(g.M.LAGAR(1, 1), 3);
  EXPECT_EQ(g.M.LAGAR(1, 2), 1);
  EXPECT_EQ(g.M.LAGAR(1, 3), 3);
  EXPECT_EQ(g.M.nxxq(1), 2);
  EXPECT_EQ(g.M.LAGMA(1, 1), 1);
  EXPECT_EQ(g.M.LAGMA(1, 2), 7);
  // Broken agreement: MAXQ = 2 reads the count 2 as NINT(2*2/3) = 1, so one
  // MA lag field is read; MAXLMA = 5 rescales its 7 to NINT(5*7/7) = 5.
  g.C.NQLAG = 5;
  g.C.NQ = 2;
  g.write_blocks({{3, 1, 3}}, {{7, 3}});
  ASSERT_EQ(g.decode(), 0);
  EXPECT_EQ(g.M.nxxq(1), 1);
  EXPECT_EQ(g.M.LAGMA(1, 1), 5);
}

}  // namespace
