// The lag-subset listings nuvix1..nuvix5 ("utimon.txt") and zobel's console
// record, run end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/progtest.hpp"

namespace {

using testsupport::read_file;
using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;

// The non-empty subsets of {1..n} by size, then lexicographic: an independent
// enumeration over bit masks, sorted.
std::vector<std::vector<int>> subsets(int n) {
  std::vector<std::vector<int>> all;
  for (int mask = 1; mask < (1 << n); ++mask) {
    std::vector<int> s;
    for (int k = 1; k <= n; ++k)
      if (mask & (1 << (k - 1))) s.push_back(k);
    all.push_back(s);
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return all;
}

std::string i5(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%5d", v);
  return b;
}

std::vector<std::string> expected_listing(int n, const std::string& title) {
  std::vector<std::string> lines = {" " + title};
  int c = 0;
  for (const auto& s : subsets(n)) {
    ++c;
    lines.push_back(" caso " + i5(c));
    lines.push_back(" numero di oggetti " + i5(static_cast<int>(s.size())));
    lines.push_back(" etichette");
    std::string members = " ";
    for (int k : s) members += i5(k);
    lines.push_back(members);
    lines.push_back(" //");
  }
  return lines;
}

TEST(Nuvix, EachProgramWritesItsListingLineForLine) {
  struct Case {
    int n;
    const char* title;
    std::size_t lines;
  };
  const Case cases[] = {
      {1, "nuvix1: combinazioni di 1 (1 a  volta)", 6},
      {2, "nuvix2: combinazioni di 1,2 (1,2 a volta)", 16},
      {3, "nuvix3: combinazioni di 1,2,3 (1,2,3 a  volta)", 36},
      {4, "nuvix4: combinazioni di 1,2,3,4 (1,2,3,4 a  volta)", 76},
      {5, "nuvix5: comb. di 1,2,3,4,5 (1,2,3,4,5 a  volta)", 156},
  };
  for (const Case& c : cases) {
    const std::string prog = "nuvix" + std::to_string(c.n);
    SCOPED_TRACE(prog);
    const std::string dir = scratch_dir(prog);
    const auto r = run_in(dir, prog);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(records(r.out), std::vector<std::string>{"Stop - Program terminated."});
    EXPECT_EQ(r.err, "");
    const std::string text = read_file(dir + "/utimon.txt");
    const auto got = records(text);
    EXPECT_EQ(got.size(), c.lines);
    EXPECT_EQ(got, expected_listing(c.n, c.title));
    // Every record ends with CR LF.
    std::size_t crlf = 0;
    for (std::size_t i = 1; i < text.size(); ++i) crlf += text[i] == '\n' && text[i - 1] == '\r';
    EXPECT_EQ(crlf, c.lines);
  }
}

TEST(Nuvix, ListingIsRewrittenByEachRun) {
  const std::string dir = scratch_dir("nuvix-rewrite");
  ASSERT_EQ(run_in(dir, "nuvix5").status, 0);
  const std::string first = read_file(dir + "/utimon.txt");
  ASSERT_EQ(run_in(dir, "nuvix5").status, 0);
  EXPECT_EQ(read_file(dir + "/utimon.txt"), first);
  // A shorter listing replaces the longer one whole.
  ASSERT_EQ(run_in(dir, "nuvix1").status, 0);
  EXPECT_EQ(records(read_file(dir + "/utimon.txt")), expected_listing(1, "nuvix1: combinazioni di 1 (1 a  volta)"));
}

TEST(Zobel, PrintsQAsOneFreeFormRecordAndStops) {
  // Q = 11024 * sum r(k)^2/(104-k) with r the single-precision constants:
  // 20.100984404788406 by python3 in double precision (20.1009844047884 with
  // exact rationals; reference/zobel.py). Free form: 16 significant digits,
  // 15 decimals, right-justified in 24 columns; the console does not show the
  // leading blank.
  const std::string dir = scratch_dir("zobel");
  const auto r = run_in(dir, "zobel");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(r.out), (std::vector<std::string>{"      20.100984404788410", "Stop - Program terminated."}));
}

}  // namespace
