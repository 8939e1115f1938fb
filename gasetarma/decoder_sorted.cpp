// CHROMDEC_sorted: the decode of the fast fitness kernel and of the genetic
// algorithm's feasibility checks. It follows CHROMDEC step by step and writes
// the same fields of the model in the same order; only two steps are done
// another way:
//  - the mask is scanned a block of words at a time, skipping blocks of
//    zero words;
//  - the regime sizes come from the sorted positions of the thresholds. The
//    observations counted are Y(s), s = a..b (a = max(NOFF, ND) + 1 - ND,
//    b = N - ND). The number of them at or below a threshold value x is the
//    number of all N values at or below x (the last sorted position holding
//    a value <= x, found from the threshold's own sorted position) less the
//    ones at or below x among the few values outside a..b. A regime's size
//    is the difference of two such numbers, as R(j-1) <= R(j).
#include <cstdint>
#include <cstring>

#include "common/numeric.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/decoder.hpp"

namespace gasetarma {

namespace {

// Largest number of thresholds handled here; beyond it CHROMDEC itself runs.
constexpr int MAXTHR = 32;

}  // namespace

void CHROMDEC_sorted(const common::IVec& ICHROM, const Series& S, const DecodeControls& C, DecodedModel& M,
                     int& IEXIT) {
  if (C.NK - 1 > MAXTHR) {
    CHROMDEC(ICHROM, S, C, M, IEXIT);
    return;
  }
  const common::Vec& Y = S.Y;
  const common::IVec& IORD = S.IORD;
  const int N = S.N;

  // 1. Delay.
  if (!CHROMDEC_delay(ICHROM, C, M, IEXIT)) return;
  const int ND = M.ND;

  // 2. Thresholds in increasing mask position: word NBD + (u - MINOBS) for
  // sorted position u = MINOBS+1 .. N-MINOBS; words past the end read as 0.
  int NTHR = 0;
  int upos[MAXTHR + 1];
  {
    const int wfirst = C.NBIT() + 1;
    const int wlast = C.NBIT() + (N - 2 * C.MSPAN);
    const int wend = wlast < ICHROM.hi() ? wlast : ICHROM.hi();
    const int* words = ICHROM.data();  // words[i - lo] is ICHROM(i)
    const int lo = ICHROM.lo();
    constexpr int BLOCK = 16;
    for (int w0 = wfirst; w0 <= wend; w0 += BLOCK) {
      const int w1 = w0 + BLOCK - 1 < wend ? w0 + BLOCK - 1 : wend;
      int any = 0;
      if (w1 - w0 + 1 == BLOCK) {
        // Two words per 64-bit load.
        const int* b = words + (w0 - lo);
        std::uint64_t acc = 0;
        for (int k = 0; k < BLOCK; k += 2) {
          std::uint64_t pair;
          std::memcpy(&pair, b + k, sizeof pair);
          acc |= pair;
        }
        any = acc != 0 ? 1 : 0;
      } else {
        for (int w = w0; w <= w1; ++w) any |= words[w - lo];
      }
      if (any == 0) continue;  // all zero: no threshold here
      for (int w = w0; w <= w1; ++w) {
        if (words[w - lo] >= 1) {
          ++NTHR;
          if (NTHR > C.NK - 1) {
            M.NTHR = NTHR;
            IEXIT = CHROMDEC_TOO_MANY_THRESHOLDS;
            return;
          }
          const int u = w - C.NBIT() + C.MSPAN;
          M.R(NTHR) = Y(IORD(u));
          upos[NTHR] = u;
        }
      }
    }
  }
  M.NTHR = NTHR;

  // 3. Regimes.
  const int K = NTHR + 1;
  M.K = K;
  M.R(K) = common::HUGE;

  // 4. Regime sizes over t = NOFF+1..N, i.e. of Y(s), s = a..b.
  const int tfirst = (C.NOFF > ND ? C.NOFF : ND) + 1;
  if (tfirst > N) {
    // No observation counted: every regime is empty.
    if (0 < C.MSPAN) {
      IEXIT = CHROMDEC_REGIME_TOO_SMALL;
      return;
    }
  } else {
    const int a = tfirst - ND, b = N - ND;
    // Values beyond +-HUGE would break R(j-1) <= R(j); CHROMDEC then decides.
    for (int j = 1; j <= NTHR; ++j)
      if (!(M.R(j) >= -common::HUGE && M.R(j) <= common::HUGE)) {
        CHROMDEC(ICHROM, S, C, M, IEXIT);
        return;
      }
    // Number of the counted values at or below x, given the number `all` of
    // the N values at or below x.
    auto counted = [&](int all, double x) {
      int n = all;
      for (int s = 1; s < a; ++s)
        if (Y(s) <= x) --n;
      for (int s = b + 1; s <= N; ++s)
        if (Y(s) <= x) --n;
      return n;
    };
    int qlo = 0;  // values <= -HUGE
    while (qlo < N && Y(IORD(qlo + 1)) <= -common::HUGE) ++qlo;
    int below = counted(qlo, -common::HUGE);
    for (int j = 1; j <= K; ++j) {
      int all;
      if (j < K) {
        all = upos[j];
        while (all < N && Y(IORD(all + 1)) <= M.R(j)) ++all;
      } else {
        all = N;
        while (all >= 1 && !(Y(IORD(all)) <= common::HUGE)) --all;
      }
      const int upto = counted(all, M.R(j));
      if (upto - below < C.MSPAN) {
        IEXIT = CHROMDEC_REGIME_TOO_SMALL;
        return;
      }
      below = upto;
    }
  }

  // 5, 6. Regime blocks; admissible.
  CHROMDEC_blocks(ICHROM, N, C, K, M, IEXIT);
}

}  // namespace gasetarma
