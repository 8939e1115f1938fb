// The two mutations of the genetic algorithm: the threshold-mask mutation
// (flip, accept with PINS and insert a block; move or delete) and the
// lag-segment mutation (count bits, add or remove lags, lag bits, sort and
// merge repeats). Both work on w.ICHR and keep the chromosome contiguous.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/numeric.hpp"
#include "common/stats.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/ga_internal.hpp"
#include "gasetarma/operators.hpp"

namespace gasetarma {

namespace {

void restore_from(const int* member, common::IVec& ICHR, int from, int MCHRO) {
  if (from <= MCHRO) std::copy(member + (from - 1), member + MCHRO, ICHR.at(from));
}

// The first i in from..last with ch[i - 1] = 1, or last + 1. Words that are
// 0 are skipped two at a time.
int next_one(const int* ch, int from, int last) {
  int i = from;
  while (i + 1 <= last) {
    std::uint64_t pair;
    std::memcpy(&pair, ch + (i - 1), sizeof pair);
    if (pair != 0) break;
    i += 2;
  }
  while (i <= last && ch[i - 1] != 1) ++i;
  return i;
}

}  // namespace

int mask_mutation(GaRun& g, int j, double P1) {
  const GaControls& c = g.c;
  GaWork& w = g.w;
  common::IVec& ICHR = w.ICHR;
  const int* member = w.member(j);
  const int ms = c.ms(), me = c.me(), MCHRO = c.MCHRO(), NK = c.NK;
  // The simpler edition computes no PINS (so P1 = 0 divides by nothing).
  const bool simple = g.ed.simple_mask;
  const double PINS = simple ? 0.0 : insertion_probability(c, P1);

  const int* ch = ICHR.data();  // ch[i - 1] is ICHR(i)
  int NCUT = 0, ICUR = me, L = 0;
  // next1: the first word after the current run of words without a
  // threshold (a 1-word or me + 1), kept until a move writes a word above i.
  int next1 = 0;
  for (int i = ms; i <= me; ++i) {
    if (ICHR(i) == 1) {
      L = BLKLEN(c.NBIT1, c.NBIT2, ICHR, ICUR);
      if (++NCUT >= NK) {
        restore_from(member, ICHR, ms, MCHRO);
        break;
      }
      if (g.u() > P1) {
        ICUR += L;
        continue;
      }
    } else {
      // A run of words without a threshold, one draw each, taken in one
      // go: it ends at the first word that flips (its draw at or below P1)
      // or at the run's end.
      if (next1 <= i) next1 = next_one(ch, i + 1, me);
      const int run = next1 - i;
      const int kept = g.u.draws_above(P1, run);
      if (kept == run) {
        i += run - 1;
        continue;
      }
      i += kept;
    }
    ICHR(i) = 1 - ICHR(i);
    if (ICHR(i) == 1) {
      // A proposed new threshold (always taken in the simpler edition).
      if (simple || g.u() <= PINS) {
        if (++NCUT >= NK) {
          restore_from(member, ICHR, ms, MCHRO);
          break;
        }
        // New block after ICUR; the words that followed move up behind it.
        const int tail = MCHRO - ICUR;
        for (int k = 1; k <= tail; ++k) {
          w.IPA(k) = ICHR(ICUR + k);
          ICHR(ICUR + k) = 0;
        }
        int p = ICUR;
        NEWBLK(g, ICHR, p);
        for (int k = 1; p + k <= MCHRO; ++k) ICHR(p + k) = w.IPA(k);
        ICUR = p;
      } else {
        ICHR(i) = 0;
      }
    } else if (!simple && g.u() > 0.5) {
      // The threshold moves between its neighbours, keeping its block.
      int prev = ms - 1, next = me + 1;
      for (int k = i; k >= ms; --k)
        if (ICHR(k) == 1) { prev = k; break; }
      for (int k = i; k <= me; ++k)
        if (ICHR(k) == 1) { next = k; break; }
      const int LOPOS = prev + c.MSPAN + 1, HIPOS = next - c.MSPAN - 1;
      int q = i;
      if (LOPOS <= HIPOS)
        q = std::min(HIPOS, std::max(LOPOS, common::NINT((HIPOS - LOPOS) * g.u() + LOPOS)));
      ICHR(q) = 1;
      next1 = 0;
      if (q <= i)
        ICUR += L;
      else
        --NCUT;  // met again, and counted, at its new position
    } else {
      // Deleted with the block of the regime below it (always, in the
      // simpler edition).
      --NCUT;
      for (int k = ICUR + 1; k <= MCHRO - L; ++k) ICHR(k) = ICHR(k + L);
      for (int k = std::max(MCHRO - L + 1, ICUR + 1); k <= MCHRO; ++k) ICHR(k) = 0;
    }
  }

  // Decoding check: an inadmissible delay, too many thresholds or a regime
  // too small undoes the whole mask mutation.
  int K = 0;
  const int status = g.fit.decode(ICHR, K);
  if (status == CHROMDEC_NO_DELAY || status == CHROMDEC_TOO_MANY_THRESHOLDS || status == CHROMDEC_REGIME_TOO_SMALL) {
    restore_from(member, ICHR, 1, MCHRO);
    K = detail::mask_ones(c, ICHR.data()) + 1;
  }
  return K;
}

namespace {

// One lag segment after ICUR: count bits, add or remove lags, lag bits,
// sorted rewrite; ICUR ends at the segment's last word. The segment's lags
// are worked on as numbers (w.LAGLST, w.VALS) and the segment is written
// once at the end; the words after it move with it (cut at MCHRO, zeros
// behind), as setting them aside and putting them back would leave them.
// draw_count false: the count words are not offered for a flip (no draws;
// NNEW = NOLD), as for the MA segments of the empty-MA edition.
void mutate_segment(GaRun& g, int& ICUR, int LAGLIM, double P1, bool draw_count) {
  const GaControls& c = g.c;
  GaWork& w = g.w;
  common::IVec& ICHR = w.ICHR;
  const int MCHRO = c.MCHRO(), NBIT1 = c.NBIT1, NBIT2 = c.NBIT2;

  const int L = SEGLEN(NBIT1, NBIT2, ICHR, ICUR);

  // Count bits.
  const int NOLD = chromosome_field(ICHR, ICUR, NBIT1);
  int NNEW = NOLD;
  if (draw_count) {
    NNEW = 0;
    for (int b = 1; b <= NBIT1; ++b) {
      int word = ICHR(ICUR + b);
      if (g.u() <= P1) word = 1 - word;
      NNEW = 2 * NNEW + word;
    }
  }

  // Lags to match the count, into LAGLST(1..count).
  int count = 0;
  if (NNEW >= NOLD || NNEW > 0) {
    for (int k = 1; k <= NOLD; ++k)
      w.LAGLST(k) = chromosome_field(ICHR, ICUR + NBIT1 + (k - 1) * NBIT2, NBIT2);
    count = NOLD;
  }
  if (NNEW > NOLD) {
    // Add lags: the first free one from a drawn start upward, wrapping; the
    // limits kept by the caller guarantee one, and the search never runs
    // more than LAGLIM steps.
    for (int l = 1; l <= LAGLIM; ++l) w.TAKEN(l) = 0.0;
    for (int k = 1; k <= NOLD; ++k)
      if (w.LAGLST(k) >= 1 && w.LAGLST(k) <= LAGLIM) w.TAKEN(w.LAGLST(k)) = 1.0;
    for (int a = 1; a <= NNEW - NOLD; ++a) {
      const int s = std::max(1, std::min(LAGLIM, common::NINT((LAGLIM - 1) * g.u() + 1)));
      for (int t = 0, l = s; t < LAGLIM; ++t, l = l % LAGLIM + 1)
        if (w.TAKEN(l) == 0.0) {
          w.TAKEN(l) = 1.0;
          break;
        }
    }
    count = 0;
    for (int l = 1; l <= LAGLIM; ++l)
      if (w.TAKEN(l) != 0.0) w.LAGLST(++count) = l;
  } else if (NNEW < NOLD) {
    // Remove lags (none drawn when the count falls to 0): from a drawn start
    // upward, wrapping, the first lag still present goes.
    for (int r = 1; NNEW > 0 && r <= NOLD - NNEW; ++r) {
      const int s = std::max(1, std::min(NOLD, common::NINT((NOLD - 1) * g.u() + 1)));
      for (int t = 0, k = s; t < NOLD; ++t, k = k % NOLD + 1)
        if (w.LAGLST(k) >= 1) {
          w.LAGLST(k) = 0;
          break;
        }
    }
    count = 0;
    for (int k = 1; k <= NOLD && NNEW > 0; ++k)
      if (w.LAGLST(k) >= 1) w.LAGLST(++count) = w.LAGLST(k);
  }

  // Lag bits: each lag's NBIT2 bits may flip; values outside 1..LAGLIM are
  // dropped; the survivors are sorted and repeats (within TINY) merged.
  int nv = 0;
  for (int k = 1; k <= count; ++k) {
    TOBITS(w.IB, NBIT2, w.LAGLST(k));
    for (int b = 1; b <= NBIT2; ++b)
      if (g.u() <= P1) w.IB(b) = 1 - w.IB(b);
    const int v = chromosome_field(w.IB, 0, NBIT2);
    if (v >= 1 && v <= LAGLIM) w.VALS(++nv) = v;
  }
  int distinct = 0;
  if (nv > 0) {
    common::SORTRANK(w.VALS, w.SORTW, w.SORTED, w.RANK, w.PERM, nv);
    for (int k = 1; k <= nv; ++k) {
      if (k > 1 && w.SORTED(k) - w.SORTED(k - 1) <= common::TINY) continue;
      w.LAGLST(++distinct) = static_cast<int>(w.SORTED(k));
    }
  }

  // Move the words after the segment to follow its new length, then write it.
  const int LNEW = NBIT1 + NBIT2 * distinct;
  if (LNEW != L) {
    int* base = ICHR.data() - 1;  // base[i] is ICHR(i)
    const int from = ICUR + L + 1, to = ICUR + LNEW + 1;
    if (from <= MCHRO) {
      if (LNEW < L) {
        std::copy(base + from, base + MCHRO + 1, base + to);
        std::fill(base + MCHRO - (L - LNEW) + 1, base + MCHRO + 1, 0);
      } else if (to <= MCHRO) {
        std::copy_backward(base + from, base + MCHRO - (LNEW - L) + 1, base + MCHRO + 1);
      }
    } else if (LNEW < L) {
      std::fill(base + to, base + MCHRO + 1, 0);
    }
  }
  int p = ICUR;
  detail::write_field(w.IB, ICHR, p, NBIT1, distinct);
  for (int k = 1; k <= distinct; ++k) detail::write_field(w.IB, ICHR, p, NBIT2, w.LAGLST(k));
  ICUR = p;
}

}  // namespace

void lag_mutation(GaRun& g, int K, double P1) {
  int ICUR = g.c.me();
  for (int r = 1; r <= K; ++r) {
    mutate_segment(g, ICUR, g.c.NPLAG, P1, true);
    mutate_segment(g, ICUR, g.c.NQLAG, P1, !g.ed.empty_ma);
  }
}

}  // namespace gasetarma
