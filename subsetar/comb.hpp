// Lag-subset generators: every non-empty subset of the lags {1, ..., n} for
// n = 1..5, in one fixed order: by increasing size, and within one size in
// lexicographic order of the member lists. Subsets 1..n are the singletons,
// the last subset is the full set. The two-stage subset SETAR search and the
// listing programs nuvix1..nuvix5 both rely on this order.
//
// Outputs (caller-owned, 1-based):
//   NSIZE(c)    number of members of subset c, c = 1 .. 2^n - 1;
//   LABEL(c, i) i-th member of subset c (increasing), i = 1 .. NSIZE(c).
// Work arrays, same shape as LABEL (caller-owned, written):
//   PAIRS(p, 1..2)   the p-th two-member subset, p = 1 .. n(n-1)/2 (COMB4, COMB5);
//   TRIPLES(t, 1..3) the t-th three-member subset (COMB5).
// Nothing else is written: rows beyond 2^n - 1 and LABEL(c, i) with
// i > NSIZE(c) keep what the caller put there.
//
// The array dimensions (NC rows, NLAB columns) are those of the matrices:
// NSIZE needs at least 2^n - 1 elements and LABEL at least 2^n - 1 rows and
// n columns (the callers use 31 x 5, or 2^n - 1 x n). Nothing is checked at
// run time (bounds are asserted in the debug and sanitizer builds); nothing is
// allocated, so the routines may be called inside a search loop. No state is
// kept between calls and there is no status.
#pragma once

#include "common/array.hpp"

namespace subsetar {

void COMB1(common::IVec& NSIZE, common::IMat& LABEL);
void COMB2(common::IVec& NSIZE, common::IMat& LABEL);
void COMB3(common::IVec& NSIZE, common::IMat& LABEL);
void COMB4(common::IVec& NSIZE, common::IMat& LABEL, common::IMat& PAIRS);
void COMB5(common::IVec& NSIZE, common::IMat& LABEL, common::IMat& PAIRS, common::IMat& TRIPLES);

}  // namespace subsetar
