// Bounds-carrying views: part of a vector, rows of a matrix column, handed to
// the text layer; a range beyond its array ends the run with the report.
#include <gtest/gtest.h>

#include <string>

#include "common/array.hpp"
#include "common/textio.hpp"

namespace {

using common::Mat;
using common::Vec;

TEST(Part, PartsAndColumnsIndexTheirElements) {
  Vec v(5);
  for (int i = 1; i <= 5; ++i) v(i) = 10.0 * i;
  const auto p = common::part(v, 2, 4);
  ASSERT_EQ(p.size(), 3);
  EXPECT_EQ(p(1), 20.0);
  EXPECT_EQ(p(3), 40.0);
  EXPECT_EQ(common::part(v, 4, 3).size(), 0);  // empty, wherever it starts
  EXPECT_EQ(common::part(v, 9, 3).size(), 0);
  Mat m(3, 2);
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) m(i, j) = 10 * i + j;
  const auto c = common::column(m, 2, 2, 3);
  ASSERT_EQ(c.size(), 2);
  EXPECT_EQ(c(1), 22.0);
  EXPECT_EQ(c(2), 32.0);
  // The text layer writes a column of a matrix as consecutive items.
  EXPECT_EQ(common::format_text(common::format("(' ',3F5.0)"), {common::column(m, 1, 1, 3)}), "   11.  21.  31.");
}

TEST(Part, RangesBeyondTheirArrayEndTheRun) {
  Vec v(5);
  Mat m(3, 2);
  EXPECT_EXIT(common::part(v, 2, 6), testing::ExitedWithCode(1),
              "F6902: RUN\\(.*\\)\n- part: last index = 6 outside its limits 1..5\n");
  EXPECT_EXIT(common::part(v, 0, 2), testing::ExitedWithCode(1), "- part: first index = 0 outside its limits 1..5\n");
  EXPECT_EXIT(common::column(m, 3, 1, 2), testing::ExitedWithCode(1), "- column: column = 3 outside its limits 1..2\n");
  EXPECT_EXIT(common::column(m, 1, 1, 4), testing::ExitedWithCode(1), "- column: last row = 4 outside its limits 1..3\n");
  EXPECT_EXIT(common::out_range(v, 1, 7), testing::ExitedWithCode(1), "- part: last index = 7");
}

}  // namespace
