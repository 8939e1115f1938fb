// SETARMA chromosome bit codec.
#include "gasetarma/chromosome.hpp"

namespace gasetarma {

namespace {

// Word i of a chromosome; words past its end read as 0.
inline int word(const common::IVec& ICH, int i) { return i <= ICH.hi() ? ICH(i) : 0; }

// Raw count held in the NBIT1 words after IPOS, copied through IB.
int count_field(common::IVec& IB, int NBIT1, const common::IVec& ICH, int IPOS) {
  for (int i = 1; i <= NBIT1; ++i) IB(i) = word(ICH, IPOS + i);
  int c = 0;
  FROMBITS(IB, NBIT1, c);
  return c;
}

}  // namespace

int chromosome_capacity(int NBIT1, int NBIT2, int NP, int NQ, int NK, int NOB, int MSPAN) {
  return (NBIT2 * (NP + NQ) + 2 * NBIT1) * NK + (NOB - 2 * MSPAN) + NBIT1 + NBIT2;
}

void TOBITS(common::IVec& IB, int N, int K) {
  for (int i = 1; i <= N; ++i) IB(i) = 0;
  // Remainders from the right; at least one word is stored. A K too large
  // for N words loses its high bits instead of writing left of IB(1).
  int i = N;
  do {
    if (i < 1) break;
    IB(i) = K % 2;
    K = K / 2;
    --i;
  } while (K != 0);
}

void FROMBITS(const common::IVec& IB, int N, int& K) {
  int v = 0;
  for (int i = 1; i <= N; ++i) v = 2 * v + IB(i);
  K = v;
}

void BLKLEN(common::IVec& IB, int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS, int& LEN) {
  const int nA = count_field(IB, NBIT1, ICH, IPOS);
  const int LA = NBIT1 + NBIT2 * nA;
  const int nM = count_field(IB, NBIT1, ICH, IPOS + LA);
  LEN = LA + NBIT1 + NBIT2 * nM;
}

void SEGLEN(common::IVec& IB, int NBIT1, int NBIT2, const common::IVec& ICH, int IPOS, int& LEN) {
  const int c = count_field(IB, NBIT1, ICH, IPOS);
  LEN = NBIT1 + NBIT2 * c;
}

}  // namespace gasetarma
