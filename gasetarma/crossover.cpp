// Crossover of the genetic algorithm: two parents exchange one threshold of
// the union of their masks together with the regime block below it.
#include <algorithm>

#include "common/numeric.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/ga_internal.hpp"
#include "gasetarma/operators.hpp"

namespace gasetarma {

namespace {

// Child takes the parent's word at pos and, when it is a threshold, the
// parent's block after pcur (its first block) at ccur; flags any difference.
void take_threshold(GaRun& g, int pos, const common::IVec& parent, int& pcur, common::IVec& child, int& ccur,
                    bool& changed) {
  if (child(pos) != parent(pos)) changed = true;
  child(pos) = parent(pos);
  if (parent(pos) != 1) return;
  const int L = BLKLEN(g.c.NBIT1, g.c.NBIT2, parent, pcur);
  for (int k = 1; k <= L; ++k) {
    if (child(ccur + k) != parent(pcur + k)) changed = true;
    child(ccur + k) = parent(pcur + k);
  }
  ccur += L;
  pcur += L;
}

// Child takes its own parent's blocks after pcur until it holds one block per
// regime of its mask (`held` blocks so far); none when its mask holds more
// than NK - 1 thresholds (it fails decoding whatever it holds).
void fill_blocks(GaRun& g, const common::IVec& parent, int& pcur, common::IVec& child, int& ccur, int held) {
  const GaControls& c = g.c;
  const int thresholds = detail::mask_ones(c, child.data());
  if (thresholds > c.NK - 1) return;
  for (int have = held; have < thresholds + 1; ++have) {
    const int L = BLKLEN(c.NBIT1, c.NBIT2, parent, pcur);
    for (int k = 1; k <= L; ++k) child(ccur + k) = parent(pcur + k);
    ccur += L;
    pcur += L;
  }
}

}  // namespace

void crossover(GaRun& g, int NCROSS) {
  const GaControls& c = g.c;
  GaWork& w = g.w;
  const int NL = c.NL, MCHRO = c.MCHRO(), ms = c.ms(), me = c.me();
  for (int pair = 0; pair < NCROSS; ++pair) {  // ends also at NCROSS = INT_MAX
    const int I1 = std::max(1, std::min(NL, common::NINT(NL * g.u() + 0.5)));
    const int I2 = (I1 + common::NINT((NL - 1) * g.u() + 0.5) - 1) % NL + 1;
    const int* A = w.member(I1);
    const int* B = w.member(I2);

    // Union of the two masks (ICHR is free here) and its positions.
    int* U = w.ICHR.data();  // U[i - 1] is ICHR(i)
    std::fill(U, U + (ms - 1), 0);
    std::fill(U + me, U + MCHRO, 0);
    for (int i = ms; i <= me; ++i) U[i - 1] = B[i - 1] + A[i - 1];
    int n = 0;
    int* IU = w.IUNION.data();  // IU[n - 1] is IUNION(n)
    for (int i = ms; i <= me; ++i)
      if (U[i - 1] > 0) IU[n++] = i;

    detail::copy_words(A, w.IPA.data(), MCHRO);
    detail::copy_words(A, w.ICA.data(), MCHRO);
    detail::copy_words(B, w.IPB.data(), MCHRO);
    detail::copy_words(B, w.ICB.data(), MCHRO);
    bool changed = false;
    int pa = me, pb = me, ca = me, cb = me;
    int heldA = 0, heldB = 0;
    if (n > 0) {
      const int idx = std::max(1, std::min(n, common::NINT((n - 1) * g.u() + 1)));
      const int pos = w.IUNION(idx);
      heldA = w.IPB(pos) == 1 ? 1 : 0;
      heldB = w.IPA(pos) == 1 ? 1 : 0;
      take_threshold(g, pos, w.IPB, pb, w.ICA, ca, changed);
      take_threshold(g, pos, w.IPA, pa, w.ICB, cb, changed);
    }
    fill_blocks(g, w.IPA, pa, w.ICA, ca, heldA);
    fill_blocks(g, w.IPB, pb, w.ICB, cb, heldB);
    for (int i = ca + 1; i <= MCHRO; ++i) w.ICA(i) = 0;
    for (int i = cb + 1; i <= MCHRO; ++i) w.ICB(i) = 0;

    if (!changed) continue;
    int K = 0;
    const int sa = g.fit.decode(w.ICA, K);
    const int sb = g.fit.decode(w.ICB, K);
    if (sa != 0 || sb != 0) continue;
    int fa = 0, fb = 0;
    const double FFBA = g.fit.fit(w.ICA, 0, fa);
    const double FFBB = g.fit.fit(w.ICB, 0, fb);
    if (fa != 0 || fb != 0) continue;
    detail::copy_words(w.ICA.data(), w.member(I1), MCHRO);
    w.FIT(I1) = FFBA;
    detail::copy_words(w.ICB.data(), w.member(I2), MCHRO);
    w.FIT(I2) = FFBB;
  }
}

}  // namespace gasetarma
