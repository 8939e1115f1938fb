#include "common/cutcheck.hpp"

namespace common {

void CUTCHECK(const IVec& IM, int N, int NTRIM, int NKMAX, int NMIN, int& ISTAT, CutcheckState& state) {
  ISTAT = CUT_OK;
  const int lo = NTRIM + 1;
  const int hi = N - NTRIM;
  if (hi < lo) {
    ISTAT = CUT_NO_ROOM;
    return;
  }
  int count = 0;
  int run = 0;  // positions since the start of the range or since the last mark
  for (int i = lo; i <= hi; ++i) {
    if (IM(i) > 0) {
      if (NMIN >= run) {
        ISTAT = CUT_SPACING;
        return;
      }
      ++count;
      state.last = i;
      run = 1;
    } else {
      ++run;
    }
  }
  if (hi - state.last + 1 < NMIN) {
    ISTAT = CUT_SPACING;
  } else if (count > NKMAX - 1) {
    ISTAT = CUT_TOO_MANY;
  } else {
    ISTAT = CUT_OK;
  }
}

}  // namespace common
