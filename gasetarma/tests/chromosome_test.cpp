// Bit codec of the SETARMA chromosome: TOBITS, FROMBITS, BLKLEN, SEGLEN, the
// capacity formula, the worked 151-word chromosome and the reading of a
// chromosome written with the agreement condition broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "common/array.hpp"
#include "common/numeric.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/decoder.hpp"

namespace {

using common::IVec;
using common::Vec;
using gasetarma::BLKLEN;
using gasetarma::FROMBITS;
using gasetarma::SEGLEN;
using gasetarma::TOBITS;

std::vector<int> words(const IVec& v, int from, int to) {
  std::vector<int> w;
  for (int i = from; i <= to; ++i) w.push_back(v(i));
  return w;
}

IVec ivec(const std::vector<int>& w, int size = 0) {
  IVec v(std::max<int>(size, static_cast<int>(w.size())), 0);
  for (std::size_t i = 0; i < w.size(); ++i) v(static_cast<int>(i) + 1) = w[i];
  return v;
}

TEST(Tobits, WritesMostSignificantWordFirst) {
  struct Case { int N, K; std::vector<int> bits; };
  const Case cases[] = {
      {5, 0, {0, 0, 0, 0, 0}},   // K = 0: all words 0
      {5, 31, {1, 1, 1, 1, 1}},  // K = 2**N - 1: all words 1
      {5, 5, {0, 0, 1, 0, 1}},   // the worked case
      {5, 2, {0, 0, 0, 1, 0}},   // delay 2 of the worked chromosome
      {3, 4, {1, 0, 0}},
      {1, 1, {1}},
      {1, 0, {0}},
  };
  for (const Case& c : cases) {
    IVec IB(6, 7);  // stale words must be cleared
    int K = c.K;
    TOBITS(IB, c.N, K);
    EXPECT_EQ(words(IB, 1, c.N), c.bits) << "N=" << c.N << " K=" << c.K;
    EXPECT_EQ(K, c.K) << "K is not consumed";
    for (int i = c.N + 1; i <= 6; ++i) EXPECT_EQ(IB(i), 7) << "word past N touched";
  }
}

TEST(Tobits, TooLargeValueStaysInsideTheField) {
  // 9 = 1001 in 3 words: the high bit is dropped, nothing is written left of
  // IB(1) (the bounds checks of the sanitizer build would stop a write there).
  IVec IB(3, 0);
  TOBITS(IB, 3, 9);
  EXPECT_EQ(words(IB, 1, 3), (std::vector<int>{0, 0, 1}));
}

TEST(Frombits, SumOfPowersOfTwo) {
  int K = -1;
  FROMBITS(ivec({0, 1, 1}), 3, K);
  EXPECT_EQ(K, 3);
  FROMBITS(ivec({0, 0, 0, 0}), 4, K);
  EXPECT_EQ(K, 0);
  K = -1;
  FROMBITS(ivec({1, 1}), 0, K);  // N = 0 reads nothing
  EXPECT_EQ(K, 0);
  // Round trip of every value of every field width the chromosome uses.
  for (int N = 1; N <= 6; ++N) {
    for (int v = 0; v < (1 << N); ++v) {
      IVec IB(N, 0);
      TOBITS(IB, N, v);
      FROMBITS(IB, N, K);
      EXPECT_EQ(K, v) << "N=" << N;
    }
  }
}

TEST(BlockAndSegmentLength, RawCounts) {
  struct Case { std::vector<int> w; int NBIT1, NBIT2, IPOS, block, segment; };
  const Case cases[] = {
      // both counts 0: a block of 2*NBIT1, a segment of NBIT1
      {{0, 0, 0, 0}, 2, 3, 0, 4, 2},
      // AR count 3 with 3 lag fields, MA count 1 with 1 lag field
      {{1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1}, 2, 3, 0, 2 + 9 + 2 + 3, 11},
      // raw counts are not rescaled: NBIT1 = 1 holds 1 lag at most
      {{9, 1, 0, 1, 1, 0, 0, 1}, 1, 2, 1, 1 + 2 + 1 + 2, 3},
  };
  for (const Case& c : cases) {
    IVec ICH = ivec(c.w, 40);
    IVec IB(6, 0);
    int LEN = -1;
    LEN = BLKLEN(c.NBIT1, c.NBIT2, ICH, c.IPOS);
    EXPECT_EQ(LEN, c.block);
    LEN = SEGLEN(c.NBIT1, c.NBIT2, ICH, c.IPOS);
    EXPECT_EQ(LEN, c.segment);
  }
}

// The worked chromosome: NBIT1 = 2, NBIT2 = 3, NOB = 100, MSPAN = 10,
// NP = NQ = 3, NPLAG = NQLAG = 7, NK = 3. Delay 2, one threshold at the 40th
// smallest value; regime 1: AR lags 1, 4, no MA; regime 2: AR lag 2, MA lag 1.
IVec worked_chromosome() {
  IVec c(151, 0);
  const int delay[] = {0, 0, 0, 1, 0};
  for (int i = 0; i < 5; ++i) c(1 + i) = delay[i];
  c(35) = 1;  // mask word j = 30: sorted position 10 + 30 = 40
  const int blocks[] = {1, 0, 0, 0, 1, 1, 0, 0, 0, 0,   // words 86..95
                        0, 1, 0, 1, 0, 0, 1, 0, 0, 1};  // words 96..105
  for (int i = 0; i < 20; ++i) c(86 + i) = blocks[i];
  return c;
}

// CHROMDEC of a chromosome against the worked example's series, whose value
// at time t is scrambled so that the 40th smallest value is known:
// Y(t) = ((37 t) mod 101) / 100, i.e. the values 0.01 .. 1.00.
void decode_worked(const IVec& c, gasetarma::DecodedModel& M, int& IEXIT) {
  Vec Y(100);
  for (int t = 1; t <= 100; ++t) Y(t) = ((37 * t) % 101) / 100.0;
  IVec IORD(100);
  std::iota(IORD.data(), IORD.data() + 100, 1);
  std::stable_sort(IORD.data(), IORD.data() + 100, [&](int a, int b) { return Y(a) < Y(b); });
  gasetarma::DecodeControls C;
  C.NOFF = 8; C.NBIT1 = 2; C.NBIT2 = 3; C.MSPAN = 10;
  C.NK = 3; C.NP = 3; C.NQ = 3; C.NPLAG = 7; C.NQLAG = 7;
  M.size(3, 3, 3);
  gasetarma::CHROMDEC(c, {Y, IORD, 100}, C, M, IEXIT);
}

TEST(WorkedChromosome, LayoutLengthsAndDecoding) {
  const gasetarma::ChromosomeLayout worked{.NOB = 100, .MSPAN = 10, .NK = 3, .NBIT1 = 2, .NBIT2 = 3, .NP = 3, .NQ = 3};
  EXPECT_EQ(worked.MCHRO(), 151);
  EXPECT_EQ(gasetarma::chromosome_capacity(worked), 151);
  EXPECT_EQ(worked.ms(), 6);   // mask words 6..85
  EXPECT_EQ(worked.me(), 85);
  const IVec c = worked_chromosome();
  IVec IB(6, 0);
  int LEN = 0;
  LEN = BLKLEN(2, 3, c, 85);
  EXPECT_EQ(LEN, 10);
  LEN = SEGLEN(2, 3, c, 95);
  EXPECT_EQ(LEN, 5);
  int ND = 0;
  FROMBITS(c, 5, ND);
  EXPECT_EQ(ND, 2);

  gasetarma::DecodedModel M;
  int IEXIT = 99;
  decode_worked(c, M, IEXIT);
  ASSERT_EQ(IEXIT, 0);
  EXPECT_EQ(M.ND, 2);
  EXPECT_EQ(M.K, 2);
  EXPECT_EQ(M.NTHR, 1);
  EXPECT_EQ(M.R(1), 0.40);  // the values are 0.01 .. 1.00, the 40th is 0.40
  EXPECT_EQ(M.R(2), common::HUGE);
  EXPECT_EQ(M.nxxp(1), 2);
  EXPECT_EQ(M.LAGAR(1, 1), 1);
  EXPECT_EQ(M.LAGAR(1, 2), 4);
  EXPECT_EQ(M.nxxq(1), 0);
  EXPECT_EQ(M.nxxp(2), 1);
  EXPECT_EQ(M.LAGAR(2, 1), 2);
  EXPECT_EQ(M.nxxq(2), 1);
  EXPECT_EQ(M.LAGMA(2, 1), 1);
  EXPECT_EQ(M.LCHROM, 105);
}

TEST(WorkedChromosome, MaskWithoutThresholdIsOneRegime) {
  IVec c = worked_chromosome();
  c(35) = 0;
  gasetarma::DecodedModel M;
  int IEXIT = 99;
  decode_worked(c, M, IEXIT);
  ASSERT_EQ(IEXIT, 0);
  EXPECT_EQ(M.K, 1);
  EXPECT_EQ(M.R(1), common::HUGE);
  EXPECT_EQ(M.nxxp(1), 2);
  EXPECT_EQ(M.LCHROM, 95);  // one block only
}

TEST(AgreementBroken, DecoderReadsRescaledCountsAndShiftedFields) {
  // NBIT1 = 2 with NP = NQ = 2 (2**NBIT1 - 1 = 3 differs from NP). The writer
  // puts AR count 2, lags 1 and 4, MA count 0 into a one-regime chromosome.
  // The decoder reads the AR count as NINT(2*2/3) = NINT(1.33) = 1, one lag
  // field (001: NINT(7*1/7) = 1), then takes the first two words of the second
  // written lag field (1 0 of 100) as the MA count: NINT(2*2/3) = 1, and the
  // next three words (0 of 100, then 0 0 of the written MA count) as one MA
  // lag field: value 0, raised to lag 1.
  const int N = 30, MSPAN = 5;
  const int NBIT = 5, mask = N - 2 * MSPAN;
  IVec c(gasetarma::ChromosomeLayout{.NOB = N, .MSPAN = MSPAN, .NK = 1, .NBIT1 = 2, .NBIT2 = 3, .NP = 2, .NQ = 2}.MCHRO(), 0);
  c(NBIT) = 1;  // delay 1
  const int block[] = {1, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) c(NBIT + mask + 1 + i) = block[i];
  IVec IB(6, 0);
  int LEN = 0;
  LEN = BLKLEN(2, 3, c, NBIT + mask);
  EXPECT_EQ(LEN, 10);  // the writer's block length

  Vec Y(N);
  for (int t = 1; t <= N; ++t) Y(t) = t;
  IVec IORD(N);
  std::iota(IORD.data(), IORD.data() + N, 1);
  gasetarma::DecodeControls C;
  C.NOFF = 3; C.NBIT1 = 2; C.NBIT2 = 3; C.MSPAN = MSPAN;
  C.NK = 1; C.NP = 2; C.NQ = 2; C.NPLAG = 7; C.NQLAG = 7;
  gasetarma::DecodedModel M;
  M.size(1, 2, 2);
  int IEXIT = 99;
  gasetarma::CHROMDEC(c, {Y, IORD, N}, C, M, IEXIT);
  ASSERT_EQ(IEXIT, 0);
  EXPECT_EQ(M.nxxp(1), 1);
  EXPECT_EQ(M.LAGAR(1, 1), 1);
  EXPECT_EQ(M.nxxq(1), 1);
  EXPECT_EQ(M.LAGMA(1, 1), 1);
  EXPECT_EQ(M.LCHROM, NBIT + mask + 2 + 3 + 2 + 3);
}

}  // namespace
