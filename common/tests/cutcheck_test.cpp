// CUTCHECK: worked cut masks, each status reached, and the last mark kept
// between calls. Expected statuses worked by hand from the contract in
// cutcheck.hpp (scan lo = NTRIM+1 .. hi = N-NTRIM).
#include <gtest/gtest.h>

#include <vector>

#include "common/cutcheck.hpp"

namespace {

using common::CUTCHECK;
using common::CutcheckState;
using common::IVec;

IVec mask(int n, const std::vector<int>& marks, int value = 1) {
  IVec im(n, 0);
  for (int i : marks) im(i) = value;
  return im;
}

struct Case {
  const char* what;
  int N, NTRIM, NKMAX, NMIN;
  std::vector<int> marks;
  int expected;
};

TEST(Cutcheck, WorkedCasesWithFreshState) {
  // N = 20, NTRIM = 2, NMIN = 3, NKMAX = 3: scan 3..18.
  const Case cases[] = {
      {"single mark at 7: run 4 > 3, 18-7+1 = 12 >= 3", 20, 2, 3, 3, {7}, 0},
      {"mark at 6: run 3 is not > 3", 20, 2, 3, 3, {6}, -2},
      {"mark at 3, the first scanned position", 20, 2, 3, 3, {3}, -2},
      {"marks 7 and 11: 11-7 = 4 > 3", 20, 2, 3, 3, {7, 11}, 0},
      {"marks 7 and 10: 10-7 = 3", 20, 2, 3, 3, {7, 10}, -2},
      {"mark at 17: 18-17+1 = 2 < 3", 20, 2, 3, 3, {17}, -2},
      {"mark at 16: 18-16+1 = 3, just enough", 20, 2, 3, 3, {16}, 0},
      {"marks 7, 11, 15: three marks, at most two", 20, 2, 3, 3, {7, 11, 15}, -3},
      {"marks 7, 11, 17: too many and too close to the end: -2 first", 20, 2, 3, 3, {7, 11, 17}, -2},
      {"gene at 1 outside the scan is ignored", 20, 2, 3, 3, {1, 7}, 0},
      {"gene at 19 outside the scan is ignored", 20, 2, 3, 3, {7, 19}, 0},
      {"N = 4, NTRIM = 2: hi 2 < lo 3", 4, 2, 3, 3, {}, -1},
      {"N = 5, NTRIM = 2: one position, no mark", 5, 2, 3, 0, {}, 0},
  };
  for (const Case& c : cases) {
    CutcheckState st;
    int istat = 99;
    CUTCHECK(mask(c.N, c.marks), c.N, c.NTRIM, c.NKMAX, c.NMIN, istat, st);
    EXPECT_EQ(istat, c.expected) << c.what;
  }
}

TEST(Cutcheck, AnyPositiveGeneIsAMark) {
  CutcheckState st;
  int istat = 99;
  CUTCHECK(mask(20, {7, 10}, 5), 20, 2, 3, 3, istat, st);  // 5 counts as a mark
  EXPECT_EQ(istat, -2);
  CUTCHECK(mask(20, {6}, -1), 20, 2, 3, 3, istat, st);      // -1 does not
  EXPECT_EQ(istat, 0);
}

TEST(Cutcheck, ChromosomeWithoutMarkIsJudgedByTheLastMarkOfAnEarlierCall) {
  CutcheckState st;  // last = 0 at the start: 18 - 0 + 1 >= 3 passes
  int istat = 99;
  const IVec none = mask(20, {});
  CUTCHECK(none, 20, 2, 3, 3, istat, st);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(st.last, 0);

  CUTCHECK(mask(20, {7, 17}), 20, 2, 3, 3, istat, st);  // fails, but 17 is kept
  EXPECT_EQ(istat, -2);
  EXPECT_EQ(st.last, 17);
  CUTCHECK(none, 20, 2, 3, 3, istat, st);  // 18 - 17 + 1 = 2 < 3
  EXPECT_EQ(istat, -2);

  CUTCHECK(mask(20, {7}), 20, 2, 3, 3, istat, st);
  EXPECT_EQ(st.last, 7);
  CUTCHECK(none, 20, 2, 3, 3, istat, st);
  EXPECT_EQ(istat, 0);

  // A spacing failure returns at the mark: the marks after it are not seen.
  CUTCHECK(mask(20, {7, 9, 13}), 20, 2, 3, 3, istat, st);
  EXPECT_EQ(istat, -2);
  EXPECT_EQ(st.last, 7);
}

}  // namespace
