#include "subsetar/comb.hpp"

namespace subsetar {

using common::IMat;
using common::IVec;

namespace {

// Step 1: the singletons {1}, ..., {n}.
void singletons(int n, int& c, IVec& NSIZE, IMat& LABEL) {
  for (int k = 1; k <= n; ++k) {
    ++c;
    NSIZE(c) = 1;
    LABEL(c, 1) = k;
  }
}

// Step 2: the pairs {a, b}, a < b, taken from the singleton rows; copied
// into PAIRS when it is given.
void pairs(int n, int& c, IVec& NSIZE, IMat& LABEL, IMat* PAIRS) {
  int p = 0;
  for (int a = 1; a <= n - 1; ++a) {
    for (int b = a + 1; b <= n; ++b) {
      ++c;
      NSIZE(c) = 2;
      LABEL(c, 1) = LABEL(a, 1);
      LABEL(c, 2) = LABEL(b, 1);
      if (PAIRS != nullptr) {
        ++p;
        (*PAIRS)(p, 1) = LABEL(c, 1);
        (*PAIRS)(p, 2) = LABEL(c, 2);
      }
    }
  }
}

// Steps 3 and 4: every subset of size s-1 in `prev` (rows 1..nprev, in list
// order) extended by each element above its largest member; copied into
// `next` when it is given.
void extend(int n, int s, const IMat& prev, int nprev, int& c, IVec& NSIZE, IMat& LABEL, IMat* next) {
  int r = 0;
  for (int p = 1; p <= nprev; ++p) {
    const int m = prev(p, s - 1);
    if (m >= n) continue;
    for (int k = m + 1; k <= n; ++k) {
      ++c;
      NSIZE(c) = s;
      for (int i = 1; i <= s - 1; ++i) LABEL(c, i) = prev(p, i);
      LABEL(c, s) = k;
      if (next != nullptr) {
        ++r;
        for (int i = 1; i <= s; ++i) (*next)(r, i) = LABEL(c, i);
      }
    }
  }
}

// Step 5: the full set {1, ..., n}, written directly.
void full_set(int n, int& c, IVec& NSIZE, IMat& LABEL) {
  ++c;
  NSIZE(c) = n;
  for (int i = 1; i <= n; ++i) LABEL(c, i) = i;
}

}  // namespace

void COMB1(IVec& NSIZE, IMat& LABEL) {
  int c = 0;
  singletons(1, c, NSIZE, LABEL);  // the singleton is the full set
}

void COMB2(IVec& NSIZE, IMat& LABEL) {
  int c = 0;
  singletons(2, c, NSIZE, LABEL);
  full_set(2, c, NSIZE, LABEL);  // the only pair
}

void COMB3(IVec& NSIZE, IMat& LABEL) {
  int c = 0;
  singletons(3, c, NSIZE, LABEL);
  pairs(3, c, NSIZE, LABEL, nullptr);
  full_set(3, c, NSIZE, LABEL);
}

void COMB4(IVec& NSIZE, IMat& LABEL, IMat& PAIRS) {
  int c = 0;
  singletons(4, c, NSIZE, LABEL);
  pairs(4, c, NSIZE, LABEL, &PAIRS);
  extend(4, 3, PAIRS, 6, c, NSIZE, LABEL, nullptr);
  full_set(4, c, NSIZE, LABEL);
}

void COMB5(IVec& NSIZE, IMat& LABEL, IMat& PAIRS, IMat& TRIPLES) {
  int c = 0;
  singletons(5, c, NSIZE, LABEL);
  pairs(5, c, NSIZE, LABEL, &PAIRS);
  extend(5, 3, PAIRS, 10, c, NSIZE, LABEL, &TRIPLES);
  extend(5, 4, TRIPLES, 10, c, NSIZE, LABEL, nullptr);
  full_set(5, c, NSIZE, LABEL);
}

}  // namespace subsetar
