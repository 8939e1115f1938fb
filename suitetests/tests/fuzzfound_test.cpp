// Control files the fuzz check (scripts/fuzz.py) found faults with, run
// again: each must end as a normal run or a clear refusal, with no
// undefined behaviour (the sanitizer build stops at the first).
#include <gtest/gtest.h>

#include <string>

#include "suitetests/tests/runs.hpp"

namespace {

using namespace suitetests;

TEST(FuzzFound, GavrelTakesAnyParameterCountIntoItsPenalty) {
  // NPARMA(1) = 2147483647: 2 (NPARAR + NPARMA + 1) overflowed an int. In
  // double the penalty alone is over 8.5E6 per observation (NEFF <= 500),
  // too wide for the NAIC's F12.6, which prints asterisks.
  const std::string dir = folder_for("gavrel", control_with("gavrel", 2, "2 2147483647 0.5"), "count");
  const auto r = testsupport::run_in(dir, "gavrel");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(testsupport::read_file(dir + "/gavrel.out").find(" NAIC ************\r\n"), std::string::npos);
}

}  // namespace
