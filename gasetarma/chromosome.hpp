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

// MCHRO, the capacity of a chromosome with NK regimes whose every segment is
// full: (NBIT2*(NP+NQ) + 2*NBIT1)*NK + (NOB - 2*MSPAN) + NBIT1 + NBIT2.
int chromosome_capacity(int NBIT1, int NBIT2, int NP, int NQ, int NK, int NOB, int MSPAN);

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
inline void FROMBITS(const common::IVec& IB, int N, int& K) {
  int v = 0;
  for (int i = 1; i <= N; ++i) v = 2 * v + IB(i);
  K = v;
}

// Value of the n words after position p, most significant first; words past
// the end of the chromosome read as 0.
inline int chromosome_field(const common::IVec& ICH, int p, int n) {
  int v = 0;
  for (int i = 1; i <= n; ++i) v = 2 * v + (p + i <= ICH.hi() ? ICH(p + i) : 0);
  return v;
}

// Raw count held in the NBIT1 words after IPOS, copied through IB(1..NBIT1);
// words past the end of ICH read as 0.
inline int count_field(common::IVec& IB, int NBIT1, const common::IVec& ICH, int IPOS) {
  for (int i = 1; i <= NBIT1; ++i) IB(i) = IPOS + i <= ICH.hi() ? ICH(IPOS + i) : 0;
  int c = 0;
  FROMBITS(IB, NBIT1, c);
  return c;
}

// BLKLEN(IB, NBIT1, NBIT2, ICH, IPOS, LEN): length of the regime block that
// begins at ICH(IPOS+1), with the raw (not rescaled) counts:
// nA from ICH(IPOS+1..IPOS+NBIT1), LA = NBIT1 + NBIT2*nA, nM from the NBIT1
// words after IPOS+LA, LEN = LA + NBIT1 + NBIT2*nM. IB(1..NBIT1) is
// overwritten (it holds the MA count field at return). Words past the end
// of ICH read as 0.
inline void BLKLEN(common::IVec& IB, int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS, int& LEN) {
  const int LA = NBIT1 + NBIT2 * count_field(IB, NBIT1, ICH, IPOS);
  LEN = LA + NBIT1 + NBIT2 * count_field(IB, NBIT1, ICH, IPOS + LA);
}

// SEGLEN(IB, NBIT1, NBIT2, ICH, IPOS, LEN): length NBIT1 + NBIT2*c of the lag
// segment that begins at ICH(IPOS+1), c being its raw count. IB(1..NBIT1) is
// overwritten. Words past the end of ICH read as 0.
inline void SEGLEN(common::IVec& IB, int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS, int& LEN) {
  LEN = NBIT1 + NBIT2 * count_field(IB, NBIT1, ICH, IPOS);
}

}  // namespace gasetarma
