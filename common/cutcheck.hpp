// Feasibility of a cut-point chromosome: one 0/1 gene per sorted observation,
// a gene > 0 marking a threshold.
#pragma once

#include "common/array.hpp"

namespace common {

// State kept between calls of CUTCHECK: the position of the last mark found
// by any earlier call (0 at program start). One object per run, owned by the
// caller and lent to every call.
struct CutcheckState {
  int last = 0;
};

// Values of ISTAT.
inline constexpr int CUT_OK = 0;
inline constexpr int CUT_NO_ROOM = -1;    // N - NTRIM < NTRIM + 1
inline constexpr int CUT_SPACING = -2;    // a mark too close to the start of the range
                                          // or to the previous mark, or the last
                                          // mark too close to the end of the range
inline constexpr int CUT_TOO_MANY = -3;   // more than NKMAX - 1 marks

// CUTCHECK: scans IM(lo..hi), lo = NTRIM + 1, hi = N - NTRIM. The first mark
// must lie more than NMIN positions after lo (i - lo > NMIN), each later mark
// more than NMIN after the previous one; the stretch from the last mark to hi
// (both counted) must hold at least NMIN positions; at most NKMAX - 1 marks.
// The spacing test comes before the count test. A chromosome with no mark in
// lo..hi is judged by state.last, the last mark of an earlier call.
// state.last is updated at every mark found. Needs 0 <= NTRIM, N <= IM.hi().
void CUTCHECK(const IVec& IM, int N, int NTRIM, int NKMAX, int NMIN, int& ISTAT, CutcheckState& state);

}  // namespace common
