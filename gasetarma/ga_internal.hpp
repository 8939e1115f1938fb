// Small helpers shared by the genetic algorithm's source files.
#pragma once

#include <algorithm>

#include "common/array.hpp"
#include "gasetarma/operators.hpp"

namespace gasetarma::detail {

// Inline forms of the codec routines for the operators' inner loops: each
// does exactly what the routine of the same name in upper case does (the
// same words written, IB included), without the call.

// TOBITS(IB, N, K).
inline void tobits(common::IVec& IB, int N, int K) {
  for (int i = 1; i <= N; ++i) IB(i) = 0;
  int i = N;
  do {
    if (i < 1) break;
    IB(i) = K % 2;
    K = K / 2;
    --i;
  } while (K != 0);
}

// FROMBITS(IB, N, K), returning K.
inline int frombits(const common::IVec& IB, int N) {
  int v = 0;
  for (int i = 1; i <= N; ++i) v = 2 * v + IB(i);
  return v;
}

// Raw count in the NBIT1 words after IPOS, copied through IB; words past the
// end of ICH read as 0.
inline int count_field(common::IVec& IB, int NBIT1, const common::IVec& ICH, int IPOS) {
  for (int i = 1; i <= NBIT1; ++i) IB(i) = IPOS + i <= ICH.hi() ? ICH(IPOS + i) : 0;
  return frombits(IB, NBIT1);
}

// BLKLEN(IB, NBIT1, NBIT2, ICH, IPOS, LEN), returning LEN.
inline int blklen(common::IVec& IB, int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS) {
  const int LA = NBIT1 + NBIT2 * count_field(IB, NBIT1, ICH, IPOS);
  return LA + NBIT1 + NBIT2 * count_field(IB, NBIT1, ICH, IPOS + LA);
}

// SEGLEN(IB, NBIT1, NBIT2, ICH, IPOS, LEN), returning LEN.
inline int seglen(common::IVec& IB, int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS) {
  return NBIT1 + NBIT2 * count_field(IB, NBIT1, ICH, IPOS);
}

// Value of the n words after position p of a chromosome, most significant first.
inline int field_value(const common::IVec& chrom, int p, int n) {
  int v = 0;
  for (int i = 1; i <= n; ++i) v = 2 * v + chrom(p + i);
  return v;
}

// Writes `value` into the n words after p (through TOBITS on IB); p advances by n.
inline void write_field(common::IVec& IB, common::IVec& chrom, int& p, int n, int value) {
  tobits(IB, n, value);
  for (int i = 1; i <= n; ++i) chrom(p + i) = IB(i);
  p += n;
}
// Number of threshold words (>= 1) in the mask of a chromosome given as words[0..].
int mask_ones(const GaControls& c, const int* words);

// Word copies between vectors and population members (words 1..MCHRO).
inline void copy_words(const int* from, int* to, int n) { std::copy(from, from + n, to); }

}  // namespace gasetarma::detail
