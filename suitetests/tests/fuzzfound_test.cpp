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

TEST(FuzzFound, DuvelintNamesTheConstantSeriesThatKeepsItsSearchFromStarting) {
  // The genetic algorithm's report kept the control file's name as a
  // pointer into a temporary of the estimator's set-up: the sanitizer build
  // read it after its scope and printed garbage. The series, 400 values of
  // 1.0, is the cause: the report names it.
  const std::string dir = folder_for("duvelint", example_control("duvelint"), "constant");
  std::string ones;
  for (int t = 0; t < 400; ++t) ones += "1.0\n";
  testsupport::write_file(dir + "/series.txt", ones);
  const auto r = testsupport::run_in(dir, "duvelint");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nrun-time error F99: READ(series.txt)\n- genetic algorithm, delay 1, member 1: no chromosome could be "
            "fitted in 10000 attempts; the series is constant (its 400 values are all the same): every regression "
            "on it is singular\n");
  EXPECT_EQ(testsupport::read_file(dir + "/series.txt"), ones);
}

TEST(FuzzFound, TwentyDigitCountsAndIntegersAreRefusedBeforeTheyOverflow) {
  // A repeat count of 20 digits overflowed a long before its length was
  // checked (the sanitizer build's report: signed integer overflow). Both
  // it and a 20-digit integer are refused as beyond the range of an int,
  // naming the item, before any output is written.
  struct Case {
    int line;
    const char* text;
    const char* report;
  };
  const Case cases[] = {
      {2, "11111111111111111111*3 18.307",
       "\nrun-time error F6504: READ(gavrel.txt)\n- repeat count '11111111111111111111' of r*c for item 1 "
       "(NPARAR(1)) beyond the range 1..2147483647 at line 2 column 1\n"},
      {1, "11111111111111111111 12 0 1 2 2 2",
       "\nrun-time error F6504: READ(gavrel.txt)\n- integer '11111111111111111111' for item 1 (NOB) beyond the "
       "range -2147483648..2147483647 at line 1 column 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string dir = folder_for("gavrel", control_with("gavrel", c.line, c.text), "digits");
    testsupport::write_file(dir + "/gavrel.out", "older printout\r\n");
    const auto r = testsupport::run_in(dir, "gavrel");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.report);
    EXPECT_EQ(testsupport::read_file(dir + "/gavrel.out"), "older printout\r\n");
  }
}

}  // namespace
