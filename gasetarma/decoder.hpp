// CHROMDEC: reads a SETARMA chromosome against the series and its ascending
// order and returns the model it describes (delay, thresholds, regimes, AR and
// MA lags per regime), or the reason it is not admissible. Writes nothing to
// any file and keeps no state between calls; allocates nothing.
#pragma once

#include "common/array.hpp"
#include "gasetarma/chromosome.hpp"

namespace gasetarma {

// The series and its ascending order, lent for a call: Y(1..N) and
// IORD(1..N), IORD(q) = time index of the q-th smallest value (ties: lower
// index first).
struct Series {
  const common::Vec& Y;
  const common::IVec& IORD;
  int N;
};

// Control items of the decoder: the chromosome layout and NOFF, the leading
// observations left out of the regime sizes (NM in the programs). The
// decoder reads the layout's NBIT1, NBIT2, MSPAN (trim and smallest regime
// size), NK (largest number of regimes), NP, NQ, NPLAG, NQLAG; the mask
// length is N - 2*MSPAN with N the series length of the call.
struct DecodeControls : ChromosomeLayout {
  int NOFF = 0;

  DecodeControls& decoding() { return *this; }
  const DecodeControls& decoding() const { return *this; }
};

// The model a chromosome describes. Sized once (size()) for NK regimes and
// NP / NQ lags per regime.
struct DecodedModel {
  int LCHROM = 0;   // words read; set only on success
  int ND = 0;       // delay
  int K = 0;        // number of regimes
  int NTHR = 0;     // number of thresholds
  common::Vec R;    // R(1..NTHR) thresholds in increasing order, R(K) = HUGE
  common::IVec nxxp, nxxq;     // AR and MA lag counts of each regime
  common::IMat LAGAR, LAGMA;   // LAGAR(j, 1..nxxp(j)), LAGMA(j, 1..nxxq(j)), stored order

  void size(int NK, int NP, int NQ);
  void size(const ChromosomeLayout& L) { size(L.NK, L.NP, L.NQ); }
};

// Status IEXIT of CHROMDEC, and what each leaves set in the model:
//    0  admissible: everything set
//   -7  delay field reads 0: ND only (the rest keeps what it held)
//   -1  more than NK-1 thresholds in the mask: ND, NTHR = NK, R(1..NK-1)
//   -4  a regime holds fewer than MSPAN of the observations t = NOFF+1..N:
//       ND, NTHR, R(1..K), K
//   -8  an AR lag decodes to 0 (NPLAG <= 0 with a positive AR count): as -4
//       plus the counts and lags decoded before
//   -9  an MA lag decodes to 0 (NQLAG <= 0 with a positive MA count): as -8
// The checks run in this order; the first fault is reported.
inline constexpr int CHROMDEC_OK = 0;
inline constexpr int CHROMDEC_NO_DELAY = -7;
inline constexpr int CHROMDEC_TOO_MANY_THRESHOLDS = -1;
inline constexpr int CHROMDEC_REGIME_TOO_SMALL = -4;
inline constexpr int CHROMDEC_AR_LAG_ZERO = -8;
inline constexpr int CHROMDEC_MA_LAG_ZERO = -9;
//
// Regime rule: observation t is in regime j when R(j-1) < Y(t-ND) <= R(j),
// R(0) = -HUGE (a value equal to a threshold goes to the lower regime).
// Counts: NINT(NP*c/(2**NBIT1-1)) limited to 0..NP (NQ for MA); lags:
// NINT(NPLAG*v/(2**NBIT2-1)) limited to 1..NPLAG (NQLAG for MA).
//
// Callers keep ND <= NOFF (observations whose threshold value would precede
// Y(1) are not counted in any regime), N - 2*MSPAN >= 0, NK <= capacity of
// the model, and ICHROM as long as the chromosome capacity (words past its
// end read as 0).
void CHROMDEC(const common::IVec& ICHROM, const Series& S, const DecodeControls& C, DecodedModel& M,
              int& IEXIT);

// Step 1 of CHROMDEC: the delay ND from the first NBIT words; false with
// IEXIT = -7 when it is not positive. Shared with CHROMDEC_sorted.
inline bool CHROMDEC_delay(const common::IVec& ICHROM, const DecodeControls& C, DecodedModel& M, int& IEXIT) {
  M.ND = chromosome_field(ICHROM, 0, C.NBIT());
  if (M.ND <= 0) {
    IEXIT = CHROMDEC_NO_DELAY;
    return false;
  }
  return true;
}

// Steps 5 and 6 of CHROMDEC: the regime blocks from word NBIT + N - 2*MSPAN
// on (counts rescaled by NINT, lags clamped to 1..NPLAG / 1..NQLAG), then
// LCHROM and IEXIT = 0; IEXIT -8 / -9 on a lag below 1. Shared with
// CHROMDEC_sorted.
void CHROMDEC_blocks(const common::IVec& ICHROM, int N, const DecodeControls& C, int K, DecodedModel& M,
                     int& IEXIT);

// CHROMDEC_sorted: a faster CHROMDEC, used by the fast fitness kernel and
// the genetic algorithm's feasibility checks: the same status, and the same
// words written into M (the same fields, the same values, nothing else) as
// CHROMDEC(ICHROM, S, C, M, IEXIT). It relies on
// what CHROMDEC's callers already keep: IORD is the ascending order of
// Y(1..N) (ties in any order). The regime sizes are then counted from the
// sorted positions of the thresholds, less the few observations outside the
// counted window, instead of a pass over the series per regime.
void CHROMDEC_sorted(const common::IVec& ICHROM, const Series& S, const DecodeControls& C, DecodedModel& M,
                     int& IEXIT);

}  // namespace gasetarma
