// Scripted-draw tests of NEWBLK, the crossover and the two mutations: each
// case feeds the exact uniforms of a worked case and checks the chromosome
// words and the number of draws made. Expected chromosomes are built by hand
// from (delay, thresholds, blocks) with the rig's own writer.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/stats.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/decoder.hpp"
#include "gasetarma/ga_internal.hpp"
#include "gasetarma/operators.hpp"
#include "gasetarma/prudek.hpp"
#include "gasetarma/tests/ga_rig.hpp"

using garig::Block;
using garig::cat;
using garig::rep;
using garig::Rig;
using garig::words;

namespace {

const double NOFLIP = 0.9;  // above every P1 used here: no flip

// ------------------------------------------------------------------ NEWBLK

TEST(Newblk, LagsAreRunningSumsOfGenes) {
  struct Case {
    const char* name;
    std::vector<double> script;
    Block expected;
    long draws;
  };
  // Bit u -> 1 when u >= 0.5. Genes read most significant bit first.
  const double H = 0.6, Lo = 0.1;
  const std::vector<Case> cases = {
      // AR genes 3, 2, 4: sums 3, 5, 9 > 7 -> third discarded (its draws made);
      // MA genes 7, 1: sums 7, 8 > 7 -> one lag.
      {"sum beyond the lag limit", {Lo, H, H, Lo, H, Lo, H, Lo, Lo, H, H, H, Lo, Lo, H}, {{3, 5}, {7}}, 15},
      // AR genes 1, 1, 1: NP = 3 lags, no fourth gene drawn; MA gene 0 stops.
      {"NP genes at most", {Lo, Lo, H, Lo, Lo, H, Lo, Lo, H, Lo, Lo, Lo}, {{1, 2, 3}, {}}, 12},
      // Both first genes 0: empty block, 2*NBIT2 draws.
      {"empty block", {Lo, Lo, Lo, Lo, Lo, Lo}, {{}, {}}, 6},
  };
  for (const Case& k : cases) {
    Rig r(3, 1);
    r.w.ICHR.fill(0);
    int p = r.c.me();
    const long n = r.run(k.script, 0.0, [&](gasetarma::GaRun& g) { gasetarma::NEWBLK(g, r.w.ICHR, p); });
    EXPECT_EQ(n, k.draws) << k.name;
    const common::IVec want = r.make(0, {}, {k.expected});
    EXPECT_EQ(words(r.w.ICHR), words(want)) << k.name;
    const int len = 2 * garig::NBIT1 + garig::NBIT2 * static_cast<int>(k.expected.ar.size() + k.expected.ma.size());
    EXPECT_EQ(p, r.c.me() + len) << k.name;
  }
}

TEST(Newblk, EmptyMaEditionDrawsTheArSegmentOnly) {
  // AR genes 3, 2, 4 as in the first case above (9 draws); the MA segment is
  // a count field of 0 without any draw, whatever the draws after would say.
  const double H = 0.6, Lo = 0.1;
  Rig r(3, 1);
  r.ed = gasetarma::PRUDEKAR_EDITION;
  r.w.ICHR.fill(0);
  int p = r.c.me();
  const long n = r.run({Lo, H, H, Lo, H, Lo, H, Lo, Lo, H, H, H}, H,
                       [&](gasetarma::GaRun& g) { gasetarma::NEWBLK(g, r.w.ICHR, p); });
  EXPECT_EQ(n, 9);
  EXPECT_EQ(words(r.w.ICHR), words(r.make(0, {}, {{{3, 5}, {}}})));
  EXPECT_EQ(p, r.c.me() + 2 + 2 * 3 + 2);
}

// ------------------------------------------------------------------ crossover

// Two members, parents I1 = 1 and I2 = 2 from the draws 0.1, 0.1
// (I1 = 1 + INT(2*0.1); offset NINT(0.1 + 0.5) = 1).
struct CrossCase {
  const char* name;
  int NK;
  std::vector<int> thrA, thrB;
  std::vector<Block> blkA, blkB;
  double posdraw;
  long draws;
  bool replaced;
  std::vector<int> thrChildA, thrChildB;
  std::vector<Block> blkChildA, blkChildB;
  int decodes, fits;
};

TEST(Crossover, WorkedCases) {
  const Block A1{{1}, {}}, A2{{2, 4}, {1}}, A3{{7}, {7}}, B1{{3}, {2}}, B2{{5, 6}, {}};
  const std::vector<CrossCase> cases = {
      {"both masks empty", 3, {}, {}, {A1}, {B1}, 0.5, 2, false, {}, {}, {}, {}, 0, 0},
      {"A has the threshold at pos, B none", 3, {15}, {}, {A1, A2}, {B1}, 0.5, 3, true,
       {}, {15}, {A2}, {A1, B1}, 2, 2},
      // Parent A also carries a block beyond its model (A3): no child takes it.
      {"both at pos: first blocks exchanged", 3, {15}, {15}, {A1, A2, A3}, {B1, B2}, 0.5, 3, true,
       {15}, {15}, {B1, A2}, {A1, B2}, 2, 2},
      {"both at pos, equal first blocks: no change", 3, {15}, {15}, {A1, A2}, {A1, B2}, 0.5, 3, false,
       {}, {}, {}, {}, 0, 0},
      // Union {10, 18}; draw 0.9 -> idx NINT(1.9) = 2 -> pos 18 (B's).
      {"different positions, NK = 3", 3, {10}, {18}, {A1, A2}, {B1, B2}, 0.9, 3, true,
       {10, 18}, {}, {B1, A1, A2}, {B2}, 2, 2},
      {"different positions, NK = 2: child A fails decoding", 2, {10}, {18}, {A1, A2}, {B1, B2}, 0.9, 3,
       false, {}, {}, {}, {}, 2, 0},
  };
  for (const CrossCase& k : cases) {
    Rig r(k.NK, 2);
    const common::IVec A = r.make(1, k.thrA, k.blkA), B = r.make(1, k.thrB, k.blkB);
    r.set_member(1, A, 0.25);
    r.set_member(2, B, 0.75);
    r.f.value = 0.5;
    const long n = r.run({0.1, 0.1, k.posdraw}, NOFLIP, [](gasetarma::GaRun& g) { gasetarma::crossover(g, 1); });
    EXPECT_EQ(n, k.draws) << k.name;
    EXPECT_EQ(r.f.decodes, k.decodes) << k.name;
    EXPECT_EQ(r.f.fits, k.fits) << k.name;
    if (k.replaced) {
      EXPECT_EQ(words(r.member(1)), words(r.make(1, k.thrChildA, k.blkChildA))) << k.name;
      EXPECT_EQ(words(r.member(2)), words(r.make(1, k.thrChildB, k.blkChildB))) << k.name;
      EXPECT_EQ(r.w.FIT(1), 0.5) << k.name;
      EXPECT_EQ(r.w.FIT(2), 0.5) << k.name;
    } else {
      EXPECT_EQ(words(r.member(1)), words(A)) << k.name;
      EXPECT_EQ(words(r.member(2)), words(B)) << k.name;
      EXPECT_EQ(r.w.FIT(1), 0.25) << k.name;
      EXPECT_EQ(r.w.FIT(2), 0.75) << k.name;
    }
  }
}

TEST(Crossover, FailedFitDropsThePairAndNoPairsNoDraws) {
  const Block A1{{1}, {}}, A2{{2, 4}, {1}}, B1{{3}, {2}};
  Rig r(3, 2);
  const common::IVec A = r.make(1, {15}, {A1, A2}), B = r.make(1, {}, {B1});
  r.set_member(1, A, 0.25);
  r.set_member(2, B, 0.75);
  r.f.fail_status = -6;  // both children decode, neither fits
  long n = r.run({0.1, 0.1, 0.5}, NOFLIP, [](gasetarma::GaRun& g) { gasetarma::crossover(g, 1); });
  EXPECT_EQ(n, 3);
  EXPECT_EQ(r.f.fits, 2);  // both fits are made
  EXPECT_EQ(words(r.member(1)), words(A));
  EXPECT_EQ(words(r.member(2)), words(B));

  n = r.run({}, NOFLIP, [](gasetarma::GaRun& g) { gasetarma::crossover(g, 0); });
  EXPECT_EQ(n, 0);
}

TEST(Crossover, SingleMemberPairsWithItself) {
  Rig r(3, 1);
  const common::IVec A = r.make(1, {15}, {{{1}, {}}, {{2}, {3}}});
  r.set_member(1, A, 0.5);
  // I1 = I2 = 1 whatever the draws; the union is member 1's mask.
  const long n = r.run({0.99, 0.99, 0.99}, NOFLIP, [](gasetarma::GaRun& g) { gasetarma::crossover(g, 1); });
  EXPECT_EQ(n, 3);
  EXPECT_EQ(r.f.decodes, 0);
  EXPECT_EQ(words(r.member(1)), words(A));
}

// ------------------------------------------------------------------ mask mutation

TEST(MaskMutation, InsertionProbability) {
  // (NK/2) / ((NOB - 2*MSPAN) * P1), capped by P1: hand arithmetic.
  gasetarma::GaControls c;
  c.NOB = 100; c.MSPAN = 10; c.NK = 2;
  EXPECT_DOUBLE_EQ(gasetarma::insertion_probability(c, 0.05), 0.05);
  EXPECT_DOUBLE_EQ(gasetarma::insertion_probability(c, 0.2), 0.0625);
  c.NK = 3;  // 1.5 / (80 * 0.5)
  EXPECT_DOUBLE_EQ(gasetarma::insertion_probability(c, 0.5), 0.0375);
}

struct MaskCase {
  const char* name;
  int NK;
  std::vector<int> thr;
  std::vector<Block> blocks;
  std::vector<double> script;
  long draws;
  std::vector<int> thrOut;
  std::vector<Block> blocksOut;
  int K;
};

TEST(MaskMutation, WorkedCases) {
  // P1 = 0.5; mask words 6..25. PINS = 1.5/(20*0.5) = 0.15 for NK = 3,
  // 1/(20*0.5) = 0.1 for NK = 2, 0.5/10 = 0.05 for NK = 1.
  const double F = 0.1;  // flip (<= P1)
  const Block A1{{1}, {}}, A2{{2, 4}, {1}}, A3{{3}, {}}, X{{1, 2}, {}};
  const Block N{{4, 5}, {3}};
  // NEWBLK draws for N: AR genes 4 (100), 1 (001), 0; MA genes 3 (011), 7 (111, sum 10 > 7).
  const std::vector<double> newN = {0.6, F, F, F, F, 0.6, F, F, F, F, 0.6, 0.6, 0.6, 0.6, 0.6};
  const std::vector<double> newEmpty = rep(6, F);
  const std::vector<MaskCase> cases = {
      {"no flip anywhere", 3, {15}, {A1, A2}, {}, 20, {15}, {A1, A2}, 2},
      {"insert at 15: new block below, old block above", 3, {}, {X},
       cat({rep(9, NOFLIP), {F, 0.1}, newN}), 20 + 1 + 15, {15}, {N, X}, 2},
      {"proposal rejected (u > PINS)", 3, {}, {X}, cat({rep(9, NOFLIP), {F, 0.2}}), 21, {}, {X}, 1},
      {"move down to LOPOS = 11", 3, {15}, {A1, A2}, cat({rep(9, NOFLIP), {F, 0.7, 0.0}}), 22,
       {11}, {A1, A2}, 2},
      {"move up to HIPOS = 20, met again there", 3, {15}, {A1, A2}, cat({rep(9, NOFLIP), {F, 0.7, 0.99}}),
       22, {20}, {A1, A2}, 2},
      // NK = 2: counted once at 20, so the move is no second threshold.
      {"NK = 2: move up, met again, counted once", 2, {15}, {A1, A2}, cat({rep(9, NOFLIP), {F, 0.7, 0.99}}),
       22, {20}, {A1, A2}, 2},
      {"moved up, then deleted where met again", 3, {15}, {A1, A2},
       cat({rep(9, NOFLIP), {F, 0.7, 0.99}, rep(4, NOFLIP), {F, 0.3}}), 23, {}, {A2}, 1},
      // Neighbours 11 and 16: LOPOS = 5 + 6 = 11 > HIPOS = 16 - 6 = 10.
      {"no room to move", 3, {11, 16}, {A1, A2, A3}, cat({rep(5, NOFLIP), {F, 0.7}}), 21, {11, 16},
       {A1, A2, A3}, 3},
      {"delete the only threshold", 3, {15}, {A1, A2}, cat({rep(9, NOFLIP), {F, 0.3}}), 21, {}, {A2}, 1},
      {"delete the upper of two with the block below it", 3, {11, 16}, {A1, A2, A3},
       cat({rep(10, NOFLIP), {F, 0.3}}), 21, {11}, {A1, A3}, 2},
      // NK = 2, threshold at 10; accepted at 8 (NCUT 1), present at 10
      // (NCUT 2 = NK): restore, no draw at 10.
      {"NCUT reaches NK at a present threshold", 2, {10}, {A1, A2},
       cat({rep(2, NOFLIP), {F, 0.05}, newEmpty, {NOFLIP}}), 11, {10}, {A1, A2}, 2},
      {"NCUT reaches NK at an accepted threshold", 2, {10}, {A1, A2}, cat({rep(14, NOFLIP), {F, 0.05}}), 16,
       {10}, {A1, A2}, 2},
      {"NK = 1: any accepted threshold undoes", 1, {}, {X}, {F, 0.01}, 2, {}, {X}, 1},
      // Inserted at 14 below 15: regime (14, 15] holds 1 < MSPAN: decode -4.
      {"regime too small: mutation undone", 3, {15}, {A1, A2},
       cat({rep(8, NOFLIP), {F, 0.1}, newEmpty}), 8 + 2 + 6 + 1 + 10, {15}, {A1, A2}, 2},
  };
  for (const MaskCase& k : cases) {
    Rig r(k.NK, 1);
    const common::IVec m = r.make(1, k.thr, k.blocks);
    r.set_member(1, m, 0.5);
    r.w.ICHR = m;
    int K = 0;
    const long n = r.run(k.script, NOFLIP, [&](gasetarma::GaRun& g) { K = gasetarma::mask_mutation(g, 1, 0.5); });
    EXPECT_EQ(n, k.draws) << k.name;
    EXPECT_EQ(words(r.w.ICHR), words(r.make(1, k.thrOut, k.blocksOut))) << k.name;
    EXPECT_EQ(K, k.K) << k.name;
    EXPECT_EQ(words(r.member(1)), words(m)) << k.name;  // the member itself is untouched
  }
}

// The simpler mask mutation of the earlier programs' editions (and of
// PRUDEKAR): one draw per position, a flip to 1 always a new threshold, a
// flip to 0 always a deletion; no PINS, so P1 = 0 is allowed.
TEST(MaskMutation, SimplerEditionDrawTable) {
  const double F = 0.1;
  const Block A1{{1}, {}}, A2{{2, 4}, {1}}, X{{1, 2}, {}};
  const Block N{{4, 5}, {3}};
  const std::vector<double> newN = {0.6, F, F, F, F, 0.6, F, F, F, F, 0.6, 0.6, 0.6, 0.6, 0.6};
  const std::vector<double> newEmpty = rep(6, F);
  struct EdCase {
    MaskCase k;
    gasetarma::GaEdition ed;
    double P1;
  };
  const gasetarma::GaEdition S = gasetarma::PRUDEK_SIMPLE_MASK, AR = gasetarma::PRUDEKAR_EDITION;
  const std::vector<EdCase> cases = {
      {{"no flip: 1 draw a position", 3, {15}, {A1, A2}, {}, 20, {15}, {A1, A2}, 2}, S, 0.5},
      {{"P1 = 0: no flip, the draws made", 3, {15}, {A1, A2}, rep(20, 0.001), 20, {15}, {A1, A2}, 2}, S, 0.0},
      // The flip at 15 is taken without a second draw, then NEWBLK.
      {{"flip to 1: always inserted", 3, {}, {X}, cat({rep(9, NOFLIP), {F}, newN}), 20 + 15, {15}, {N, X}, 2}, S,
       0.5},
      // PRUDEKAR: the inserted block's MA segment is not drawn.
      {{"flip to 1, empty MA, first AR gene 0", 3, {}, {X}, cat({rep(9, NOFLIP), {F}, rep(3, F)}), 20 + 3, {15},
        {{{}, {}}, X}, 2},
       AR, 0.5},
      {{"flip to 1, empty MA, AR genes drawn", 3, {}, {X},
        cat({rep(9, NOFLIP), {F}, {0.6, F, F, F, F, 0.6, F, F, F}}), 20 + 9, {15}, {{{4, 5}, {}}, X}, 2},
       AR, 0.5},
      {{"flip to 0: always deleted", 3, {15}, {A1, A2}, cat({rep(9, NOFLIP), {F}}), 20, {}, {A2}, 1}, S, 0.5},
      // NK = 2 with its one threshold at 10: a flip to 1 above it undoes the
      // mutation at once (1 draw, the scan ends) ...
      {{"flip to 1 above the threshold, NCUT reaches NK", 2, {10}, {A1, A2}, cat({rep(14, NOFLIP), {F}}), 15,
        {10}, {A1, A2}, 2},
       S, 0.5},
      // ... and below it after the new block has been drawn, when the scan
      // reaches the threshold (no draw there).
      {{"flip to 1 below the threshold, undone at it", 2, {10}, {A1, A2},
        cat({rep(2, NOFLIP), {F}, newEmpty, {NOFLIP}}), 2 + 1 + 6 + 1, {10}, {A1, A2}, 2},
       S, 0.5},
      {{"NK = 1: any flip to 1 undoes", 1, {}, {X}, {F}, 1, {}, {X}, 1}, S, 0.5},
  };
  for (const EdCase& e : cases) {
    const MaskCase& k = e.k;
    Rig r(k.NK, 1);
    r.ed = e.ed;
    const common::IVec m = r.make(1, k.thr, k.blocks);
    r.set_member(1, m, 0.5);
    r.w.ICHR = m;
    int K = 0;
    const long n = r.run(k.script, NOFLIP, [&](gasetarma::GaRun& g) { K = gasetarma::mask_mutation(g, 1, e.P1); });
    EXPECT_EQ(n, k.draws) << k.name;
    EXPECT_EQ(words(r.w.ICHR), words(r.make(1, k.thrOut, k.blocksOut))) << k.name;
    EXPECT_EQ(K, k.K) << k.name;
  }
}

// ------------------------------------------------------------------ lag mutation

struct LagCase {
  const char* name;
  Block first;
  std::vector<double> script;  // draws of the first block; the rest draw NOFLIP
  long draws;
  Block firstOut;
};

TEST(LagMutation, WorkedCases) {
  // Two regimes (threshold at 15); the second block {1},{4} always follows
  // the first, wherever the first ends. P1 = 0.5; lag limit 7.
  const double F = 0.1;
  const Block second{{1}, {4}};
  const long secondDraws = 2 + 3 + 2 + 3;
  const std::vector<LagCase> cases = {
      {"no flip: unchanged, draws still made", {{2, 5}, {3}}, {}, 2 + 6 + 2 + 3 + secondDraws, {{2, 5}, {3}}},
      // Count 10 -> 11; add draw 0.2: s = NINT(6*0.2 + 1) = 2 taken, next free 3.
      {"count 2 -> 3 adds a free lag", {{2, 5}, {}}, {NOFLIP, F, 0.2}, 2 + 1 + 9 + 2 + secondDraws,
       {{2, 3, 5}, {}}},
      {"count 2 -> 3, draw 0 adds lag 1", {{2, 5}, {}}, {NOFLIP, F, 0.0}, 2 + 1 + 9 + 2 + secondDraws,
       {{1, 2, 5}, {}}},
      // Count 11 -> 01; removal draws 0.2, 0.2: s = 1 both times -> lags 1, 3 go.
      {"count 3 -> 1 removes two lags", {{1, 3, 4}, {}}, {F, NOFLIP, 0.2, 0.2}, 2 + 2 + 3 + 2 + secondDraws,
       {{4}, {}}},
      {"count to 0 empties the segment", {{2, 5}, {}}, {F, NOFLIP}, 2 + 2 + secondDraws, {{}, {}}},
      // Lag 3 (011) flips its middle bit to 001 = 1: repeats merged.
      {"two lags mutate to one value", {{1, 3}, {}}, {NOFLIP, NOFLIP, NOFLIP, NOFLIP, NOFLIP, NOFLIP, F, NOFLIP},
       2 + 6 + 2 + secondDraws, {{1}, {}}},
      // Lag 4 (100) flips its first bit to 0: dropped; no lag left.
      {"a lag mutating to 0 is dropped", {{4}, {}}, {NOFLIP, NOFLIP, F}, 2 + 3 + 2 + secondDraws, {{}, {}}},
      // Lags 1 (001 -> 101 = 5) and 6 (110 -> 010 = 2): rewritten sorted.
      {"mutated lags are sorted", {{1, 6}, {}}, {NOFLIP, NOFLIP, F, NOFLIP, NOFLIP, F}, 2 + 6 + 2 + secondDraws,
       {{2, 5}, {}}},
      // MA segment: count 01 -> 11 adds two lags from s = 7 (wraps to 1).
      {"MA count 1 -> 3 with wrap", {{}, {7}}, {NOFLIP, NOFLIP, F, NOFLIP, 0.99, 0.99},
       2 + 2 + 2 + 9 + secondDraws, {{}, {1, 2, 7}}},
  };
  for (const LagCase& k : cases) {
    Rig r(3, 1);
    r.w.ICHR = r.make(1, {15}, {k.first, second});
    const long n = r.run(k.script, NOFLIP, [](gasetarma::GaRun& g) { gasetarma::lag_mutation(g, 2, 0.5); });
    EXPECT_EQ(n, k.draws) << k.name;
    EXPECT_EQ(words(r.w.ICHR), words(r.make(1, {15}, {k.firstOut, second}))) << k.name;
  }
}

TEST(LagMutation, EmptyMaEditionDrawsNothingForTheMaSegments) {
  // Two regimes with empty MA segments: per regime NBIT1 count draws and
  // NBIT2 per AR lag; the MA count words are not offered for a flip, so the
  // draws below P1 that follow the AR segment change nothing there.
  const double F = 0.1;
  struct Case {
    const char* name;
    Block first;
    std::vector<double> script;
    long draws;
    Block firstOut;
  };
  const Block second{{1}, {}};
  const std::vector<Case> cases = {
      {"no flip", {{2, 5}, {}}, {}, 2 + 6 + 2 + 3, {{2, 5}, {}}},
      // Count 10 -> 11, add draw 0.2 (lag 3); then the AR lag bits, none
      // flipping; the MA segment draws nothing; regime 2 as before.
      {"AR count 2 -> 3", {{2, 5}, {}}, cat({{NOFLIP, F, 0.2}, rep(9, NOFLIP)}), 2 + 1 + 9 + 2 + 3, {{2, 3, 5}, {}}},
      // Every draw of regime 1 flips (count 10 -> 01 removes one lag by the
      // draw F: s = 1, lag 2 goes; lag 5 = 101 -> 010 = 2); regime 2's draws
      // come next, with no MA draw between.
      {"all AR draws flip", {{2, 5}, {}}, cat({{F, F, F, F, F, F}, rep(5, NOFLIP)}), 2 + 1 + 3 + 2 + 3, {{2}, {}}},
  };
  for (const Case& k : cases) {
    Rig r(3, 1);
    r.ed = gasetarma::PRUDEKAR_EDITION;
    r.w.ICHR = r.make(1, {15}, {k.first, second});
    const long n = r.run(k.script, NOFLIP, [](gasetarma::GaRun& g) { gasetarma::lag_mutation(g, 2, 0.5); });
    EXPECT_EQ(n, k.draws) << k.name;
    EXPECT_EQ(words(r.w.ICHR), words(r.make(1, {15}, {k.firstOut, second}))) << k.name;
  }
}

TEST(LagMutation, BlocksBeyondKAreNotVisited) {
  // One regime (no threshold) but two blocks written: only block 1 draws.
  Rig r(3, 1);
  const Block b1{{2}, {}}, b2{{3, 5}, {1}};
  r.w.ICHR = r.make(1, {}, {b1, b2});
  const long n = r.run({}, NOFLIP, [](gasetarma::GaRun& g) { gasetarma::lag_mutation(g, 1, 0.5); });
  EXPECT_EQ(n, 2 + 3 + 2);
  EXPECT_EQ(words(r.w.ICHR), words(r.make(1, {}, {b1, b2})));
}

// ------------------------------------------------------------------ feasibility decode

// CHROMDEC_sorted against CHROMDEC on random chromosomes: the same status
// and every word of the model the same, from the same (random) prior state.
// Series with many ties (values on a grid of 0.5) and without; delays from 0
// past NOFF and N; masks from empty to dense; chromosomes shorter than the
// layout (words past the end read as 0); lag limits of 0 for statuses -8, -9.
TEST(FeasibilityDecode, SameStatusAndModelAsChromdec) {
  std::mt19937 rng(20261221);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int statuses[10] = {};
  for (int trial = 0; trial < 20000; ++trial) {
    const int N = uni(20, 90);
    common::Vec Y(N);
    std::normal_distribution<double> z(0.0, 1.0);
    const bool ties = trial % 2 == 0;
    for (int t = 1; t <= N; ++t) Y(t) = ties ? std::round(2.0 * z(rng)) / 2.0 : z(rng);
    common::Vec W(N), SRT(N);
    common::IVec RANK(N), IORD(N);
    common::SORTRANK(Y, W, SRT, RANK, IORD, N);
    const gasetarma::Series S{Y, IORD, N};

    gasetarma::DecodeControls C;
    C.NBIT1 = uni(1, 2); C.NBIT2 = uni(1, 3);
    C.MSPAN = uni(1, 8);
    if (N - 2 * C.MSPAN < 0) C.MSPAN = N / 2;
    C.NK = uni(1, 4);
    C.NP = 3; C.NQ = 3;
    C.NPLAG = uni(0, 9) == 0 ? 0 : 7;
    C.NQLAG = uni(0, 9) == 0 ? 0 : 7;
    C.NOFF = uni(0, 12);

    const int full = C.NBIT() + (N - 2 * C.MSPAN) + C.NK * (2 * C.NBIT1 + 6 * C.NBIT2);
    const int len = uni(0, 5) == 0 ? uni(1, full) : full;
    common::IVec ch(len, 0);
    const double density = std::pow(10.0, -uni(0, 3));
    std::uniform_real_distribution<double> u01(0.0, 1.0);
    for (int i = 1; i <= len; ++i) {
      const bool mask = i > C.NBIT() && i <= C.NBIT() + (N - 2 * C.MSPAN);
      ch(i) = mask ? (u01(rng) < density ? 1 : 0) : uni(0, 1);
    }

    gasetarma::DecodedModel A, B;
    A.size(C.NK, C.NP, C.NQ);
    for (int j = 1; j <= A.R.size(); ++j) A.R(j) = z(rng);
    for (int j = 1; j <= A.nxxp.size(); ++j) A.nxxp(j) = uni(-5, 5), A.nxxq(j) = uni(-5, 5);
    for (int i = 1; i <= A.LAGAR.rows(); ++i)
      for (int k = 1; k <= A.LAGAR.cols(); ++k) A.LAGAR(i, k) = uni(-9, 9), A.LAGMA(i, k) = uni(-9, 9);
    A.LCHROM = uni(0, 99); A.ND = uni(0, 99); A.K = uni(0, 99); A.NTHR = uni(0, 99);
    B = A;
    int sa = 99, sb = 98;
    gasetarma::CHROMDEC(ch, S, C, A, sa);
    gasetarma::CHROMDEC_sorted(ch, S, C, B, sb);
    ASSERT_EQ(sa, sb) << trial;
    ++statuses[-sa];
    ASSERT_EQ(A.LCHROM, B.LCHROM) << trial;
    ASSERT_EQ(A.ND, B.ND) << trial;
    ASSERT_EQ(A.K, B.K) << trial;
    ASSERT_EQ(A.NTHR, B.NTHR) << trial;
    for (int j = 1; j <= A.R.size(); ++j) ASSERT_EQ(A.R(j), B.R(j)) << trial;
    for (int j = 1; j <= A.nxxp.size(); ++j) {
      ASSERT_EQ(A.nxxp(j), B.nxxp(j)) << trial;
      ASSERT_EQ(A.nxxq(j), B.nxxq(j)) << trial;
    }
    for (int i = 1; i <= A.LAGAR.rows(); ++i)
      for (int k = 1; k <= A.LAGAR.cols(); ++k) {
        ASSERT_EQ(A.LAGAR(i, k), B.LAGAR(i, k)) << trial;
        ASSERT_EQ(A.LAGMA(i, k), B.LAGMA(i, k)) << trial;
      }
  }
  // Every status came up often enough to mean something.
  for (int s : {0, 1, 4, 7, 8, 9}) EXPECT_GT(statuses[s], 50) << "status -" << s;
}

// ------------------------------------------------------------------ uniform source

double seed3_next(void* s) { return common::RANDCOMB3(*static_cast<common::SEED3*>(s)); }

// draws_above(p, n) makes the same draws as single calls: up to n, stopping
// after the first at or below p, counted alike, for each kind of source.
TEST(UniformSource, DrawsAboveMatchesSingleDraws) {
  const std::vector<double> script = {0.9, 0.8, 0.05, 0.7, 0.1, 0.6, 0.95, 0.99, 0.2, 0.3};
  for (int kind = 0; kind < 3; ++kind) {
    common::SEED3 s1{123, 4567, 8910}, s2 = s1;
    auto make = [&](common::SEED3& s) {
      if (kind == 0) return gasetarma::seed3_uniforms(s);
      if (kind == 1) return gasetarma::UniformSource(seed3_next, &s);
      return gasetarma::UniformSource(script.data(), static_cast<int>(script.size()), 0.5);
    };
    gasetarma::UniformSource bulk = make(s1), single = make(s2);
    for (const int n : {0, 1, 3, 7, 40, 2}) {
      const double p = 0.25;
      int expect = 0;
      while (expect < n && single() > p) ++expect;
      EXPECT_EQ(bulk.draws_above(p, n), expect) << kind << " " << n;
      EXPECT_EQ(bulk.drawn(), single.drawn()) << kind << " " << n;
      EXPECT_EQ(bulk(), single()) << kind << " " << n;  // the streams stay in step
    }
    EXPECT_EQ(s1.IX, s2.IX);
    EXPECT_EQ(s1.IY, s2.IY);
    EXPECT_EQ(s1.IZ, s2.IZ);
  }
}

// The field reader against a plain sum of powers of two on random words,
// fields running past the end of the vector included (read as 0), and
// BLKLEN / SEGLEN against the raw counts read word by word.
TEST(FieldReader, SameAsThePlainSum) {
  std::mt19937 rng(7);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int trial = 0; trial < 5000; ++trial) {
    const int n = uni(1, 40);
    common::IVec ch(n, 0);
    for (int i = 1; i <= n; ++i) ch(i) = uni(0, 1);
    const int pos = uni(0, n), width = uni(0, 8);
    auto plain = [&](int p, int w) {
      int v = 0;
      for (int i = 1; i <= w; ++i) v = 2 * v + (p + i <= n ? ch(p + i) : 0);
      return v;
    };
    ASSERT_EQ(gasetarma::chromosome_field(ch, pos, width), plain(pos, width)) << trial;
    const int NBIT1 = uni(1, 3), NBIT2 = uni(1, 4);
    const int la = NBIT1 + NBIT2 * plain(pos, NBIT1);
    ASSERT_EQ(gasetarma::SEGLEN(NBIT1, NBIT2, ch, pos), la) << trial;
    ASSERT_EQ(gasetarma::BLKLEN(NBIT1, NBIT2, ch, pos), la + NBIT1 + NBIT2 * plain(pos + la, NBIT1)) << trial;
    const int N = uni(1, 8), K = uni(0, (1 << N) - 1);
    common::IVec IB(8, 5);
    gasetarma::TOBITS(IB, N, K);
    int v = -1;
    gasetarma::FROMBITS(IB, N, v);
    ASSERT_EQ(v, K) << trial;
  }
}

}  // namespace
