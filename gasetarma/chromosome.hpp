// SETARMA chromosome and its bit codec (inline: the genetic algorithm's
// operators call it in their inner loops).
//
// A chromosome is a vector of 0/1 words 1..MCHRO:
//   words 1..NBIT                 delay field (NBIT = NBIT1 + NBIT2), most
//                                 significant word first;
//   words NBIT+1..NBIT+NOB-2*MSPAN  threshold mask: word NBIT+j stands for
//                                 sorted position MSPAN+j, a word >= 1 puts a
//                                 threshold at that order statistic;
//   then one regime block per regime (regime 1 lowest): the AR lag segment,
//   then the MA lag segment; a segment is a count field of NBIT1 words holding
//   c, followed by c lag fields of NBIT2 words each;
//   the rest up to MCHRO is not part of the model.
// Every numeric field of words b(1..n) has the value sum b(i) * 2**(n-i).
//
// The decoder rescales counts and lags; writer and decoder agree exactly when
// 2**NBIT1 - 1 = NP = NQ and 2**NBIT2 - 1 = NPLAG = NQLAG.
#pragma once

#include "common/array.hpp"

namespace gasetarma {

// A SETARMA chromosome: words 1..MCHRO, each 0 or 1.
using Chromosome = common::IVec;

// The layout of the chromosomes of a run, in the names of the control items.
// One record serves the genetic algorithm, the decoder, the fitness and the
// capacity formula.
struct ChromosomeLayout {
  int NOB = 0;               // series length
  int MSPAN = 0;             // trim of the mask at each end, smallest regime size (>= 1)
  int NK = 1;                // largest number of regimes
  int NBIT1 = 0;             // width of a count field (>= 1)
  int NBIT2 = 0;             // width of a lag field (>= 1)
  int NP = 0, NQ = 0;        // largest AR and MA lag counts per regime
  int NPLAG = 0, NQLAG = 0;  // largest AR and MA lags

  int NBIT() const { return NBIT1 + NBIT2; }  // width of the delay field
  int ms() const { return NBIT() + 1; }       // first word of the mask
  int me() const { return NBIT() + NOB - 2 * MSPAN; }  // last word of the mask
  int MCHRO() const;                          // chromosome_capacity, as an int
};

// MCHRO, the capacity of a chromosome with NK regimes whose every segment is
// full: (NBIT2*(NP+NQ) + 2*NBIT1)*NK + (NOB - 2*MSPAN) + NBIT1 + NBIT2, in 64
// bits so that control values not yet checked cannot overflow.
long long chromosome_capacity(const ChromosomeLayout& L);

// The field reader: value of the n words after position p, most significant
// first; words past the end of the vector read as 0.
inline int chromosome_field(const common::IVec& ICH, int p, int n) {
  int v = 0;
  const int last = ICH.hi();
  if (p + n <= last) {
    const int* w = ICH.at(p + 1);
    for (int i = 0; i < n; ++i) v = 2 * v + w[i];
  } else {
    for (int i = 1; i <= n; ++i) v = 2 * v + (p + i <= last ? ICH(p + i) : 0);
  }
  return v;
}

// TOBITS(IB, N, K): IB(1..N) := 0, then K written into IB(1..N), most
// significant word first (at least IB(N) is stored, so K = 0 gives all 0).
// The caller keeps 0 <= K <= 2**N - 1; bits of a larger K beyond IB(1) are
// dropped, never written outside IB. K itself is not changed.
inline void TOBITS(common::IVec& IB, int N, int K) {
  for (int i = 1; i <= N; ++i) IB(i) = 0;
  int i = N;
  do {
    if (i < 1) break;
    IB(i) = K % 2;
    K = K / 2;
    --i;
  } while (K != 0);
}

// FROMBITS(IB, N, K): K := sum over i = 1..N of IB(i) * 2**(N-i); 0 for N = 0.
inline void FROMBITS(const common::IVec& IB, int N, int& K) { K = chromosome_field(IB, 0, N); }

// SEGLEN: length NBIT1 + NBIT2*c of the lag segment that begins at
// ICH(IPOS+1), c being its raw (not rescaled) count.
inline int SEGLEN(int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS) {
  return NBIT1 + NBIT2 * chromosome_field(ICH, IPOS, NBIT1);
}

// BLKLEN: length of the regime block that begins at ICH(IPOS+1), with the
// raw counts: the AR segment's length LA, then the MA segment's after IPOS+LA.
inline int BLKLEN(int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS) {
  const int LA = SEGLEN(NBIT1, NBIT2, ICH, IPOS);
  return LA + SEGLEN(NBIT1, NBIT2, ICH, IPOS + LA);
}

}  // namespace gasetarma
