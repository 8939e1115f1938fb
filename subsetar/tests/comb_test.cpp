// Order of the lag-subset generators. The reference lists are written out by
// hand: by size, then lexicographic (the full 31-subset list of COMB5 is the
// published listing of subset numbers used by the listing programs).
#include <gtest/gtest.h>

#include <vector>

#include "subsetar/comb.hpp"

namespace {

using common::IMat;
using common::IVec;
using List = std::vector<std::vector<int>>;

const List kComb1 = {{1}};
const List kComb2 = {{1}, {2}, {1, 2}};
const List kComb3 = {{1}, {2}, {3}, {1, 2}, {1, 3}, {2, 3}, {1, 2, 3}};
const List kComb4 = {{1},       {2},       {3},       {4},       {1, 2},    {1, 3},    {1, 4},      {2, 3},
                     {2, 4},    {3, 4},    {1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}, {1, 2, 3, 4}};
const List kComb5 = {{1},          {2},          {3},          {4},          {5},          {1, 2},       {1, 3},
                     {1, 4},       {1, 5},       {2, 3},       {2, 4},       {2, 5},       {3, 4},       {3, 5},
                     {4, 5},       {1, 2, 3},    {1, 2, 4},    {1, 2, 5},    {1, 3, 4},    {1, 3, 5},    {1, 4, 5},
                     {2, 3, 4},    {2, 3, 5},    {2, 4, 5},    {3, 4, 5},    {1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5},
                     {1, 3, 4, 5}, {2, 3, 4, 5}, {1, 2, 3, 4, 5}};

constexpr int kSentinel = -7;

// Runs COMBn on 31 x 5 arrays filled with a sentinel (the two-stage search's
// shape, whatever n is).
void run(int n, IVec& NSIZE, IMat& LABEL, IMat& PAIRS, IMat& TRIPLES) {
  NSIZE.resize(31, kSentinel);
  LABEL.resize(31, 5, kSentinel);
  PAIRS.resize(31, 5, kSentinel);
  TRIPLES.resize(31, 5, kSentinel);
  switch (n) {
    case 1: subsetar::COMB1(NSIZE, LABEL); break;
    case 2: subsetar::COMB2(NSIZE, LABEL); break;
    case 3: subsetar::COMB3(NSIZE, LABEL); break;
    case 4: subsetar::COMB4(NSIZE, LABEL, PAIRS); break;
    case 5: subsetar::COMB5(NSIZE, LABEL, PAIRS, TRIPLES); break;
  }
}

TEST(Comb, EachGeneratorListsItsSubsetsInOrderAndWritesNothingElse) {
  const List* refs[] = {&kComb1, &kComb2, &kComb3, &kComb4, &kComb5};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const List& ref = *refs[n - 1];
    ASSERT_EQ(static_cast<int>(ref.size()), (1 << n) - 1);
    IVec NSIZE;
    IMat LABEL, PAIRS, TRIPLES;
    run(n, NSIZE, LABEL, PAIRS, TRIPLES);
    for (int c = 1; c <= 31; ++c) {
      SCOPED_TRACE(c);
      if (c <= static_cast<int>(ref.size())) {
        const auto& members = ref[c - 1];
        const int size = static_cast<int>(members.size());
        EXPECT_EQ(NSIZE(c), size);
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(LABEL(c, i), i <= size ? members[i - 1] : kSentinel);
      } else {
        EXPECT_EQ(NSIZE(c), kSentinel);
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(LABEL(c, i), kSentinel);
      }
    }
  }
}

TEST(Comb, WorkArraysHoldThePairsAndTriplesInListOrder) {
  IVec NSIZE;
  IMat LABEL, PAIRS, TRIPLES;
  run(4, NSIZE, LABEL, PAIRS, TRIPLES);
  const List pairs4 = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  for (int p = 1; p <= 6; ++p) {
    EXPECT_EQ(PAIRS(p, 1), pairs4[p - 1][0]);
    EXPECT_EQ(PAIRS(p, 2), pairs4[p - 1][1]);
  }
  EXPECT_EQ(PAIRS(7, 1), kSentinel);
  EXPECT_EQ(TRIPLES(1, 1), kSentinel);  // COMB4 has no TRIPLES

  run(5, NSIZE, LABEL, PAIRS, TRIPLES);
  for (int p = 1; p <= 10; ++p)
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(PAIRS(p, i), kComb5[5 + p - 1][i - 1]);
  for (int t = 1; t <= 10; ++t)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(TRIPLES(t, i), kComb5[15 + t - 1][i - 1]);
  EXPECT_EQ(TRIPLES(11, 1), kSentinel);
}

TEST(Comb, ExactlySizedArraysOfTheListingProgramsSuffice) {
  // The listing programs pass 2^n - 1 rows and n columns; the bounds checks
  // of the debug and sanitizer builds catch any write past them.
  IVec NSIZE(31);
  IMat LABEL(31, 5), PAIRS(31, 5), TRIPLES(31, 5);
  IVec n1(1), n2(3), n3(7), n4(15);
  IMat l1(1, 1), l2(3, 2), l3(7, 3), l4(15, 4), p4(15, 4);
  subsetar::COMB1(n1, l1);
  subsetar::COMB2(n2, l2);
  subsetar::COMB3(n3, l3);
  subsetar::COMB4(n4, l4, p4);
  subsetar::COMB5(NSIZE, LABEL, PAIRS, TRIPLES);
  EXPECT_EQ(l1(1, 1), 1);
  EXPECT_EQ(l2(3, 2), 2);
  EXPECT_EQ(l3(7, 3), 3);
  EXPECT_EQ(l4(15, 4), 4);
  EXPECT_EQ(LABEL(31, 5), 5);
}

}  // namespace
