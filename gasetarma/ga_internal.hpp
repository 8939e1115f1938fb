// Small helpers shared by the genetic algorithm's source files.
#pragma once

#include <algorithm>

#include "common/array.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/operators.hpp"

namespace gasetarma::detail {

// Value-returning forms of the codec routines (gasetarma/chromosome.hpp),
// for the operators' inner loops.
inline void tobits(common::IVec& IB, int N, int K) { TOBITS(IB, N, K); }
inline int frombits(const common::IVec& IB, int N) {
  int K = 0;
  FROMBITS(IB, N, K);
  return K;
}
inline int blklen(common::IVec& IB, int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS) {
  int LEN = 0;
  BLKLEN(IB, NBIT1, NBIT2, ICH, IPOS, LEN);
  return LEN;
}
inline int seglen(common::IVec& IB, int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS) {
  int LEN = 0;
  SEGLEN(IB, NBIT1, NBIT2, ICH, IPOS, LEN);
  return LEN;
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
