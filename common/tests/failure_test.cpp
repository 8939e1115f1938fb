// The one failure path of a program fault: capacity, bounds and the d2
// routines' limits end through the run-time error report, which flushes and
// closes the files first, so a record written before the fault survives.
#include <gtest/gtest.h>

#include <string>

#include "common/array.hpp"
#include "common/capacity.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "testsupport/progtest.hpp"

namespace {

using common::Vec;

void write_then_fault(const std::string& path) {
  common::OPEN(10, path);
  common::WRITE(10, "(6F12.6)", {1.5, 2.25});
  // RHO too short for lag 3: ZCOR's capacity check.
  Vec y(10, 1.0), rho(2), gam(2);
  double ybar = 0, sd = 0;
  int iexit = 0;
  common::ZCOR(y.at(1), 10, 3, rho, gam, ybar, sd, iexit);
}

TEST(ProgramFault, RecordWrittenBeforeTheFaultSurvives) {
  const std::string path = testsupport::scratch_dir("failure-flush") + "/q.txt";
  EXPECT_EXIT(write_then_fault(path), testing::ExitedWithCode(1),
              "\nrun-time error F6902: RUN\\(.*\\)\n- ZCOR: M\\+1 = 4 exceeds its limit 2\n");
  EXPECT_EQ(testsupport::read_file(path), "    1.500000    2.250000\r\n");
}

TEST(ProgramFault, MessagesOfEachKind) {
  EXPECT_EXIT(common::capacity_fail("LSQFIT", "K", 5, 4), testing::ExitedWithCode(1),
              "F6902: RUN\\(.*\\)\n- LSQFIT: K = 5 exceeds its limit 4\n");
  EXPECT_EXIT(common::limits_fail("WCHIPCT", "M", 6, 1, 5), testing::ExitedWithCode(1),
              "- WCHIPCT: M = 6 outside its limits 1..5\n");
  EXPECT_EXIT(common::bounds_fail("row", 7, 1, 6), testing::ExitedWithCode(1), "- index row 7 outside 1..6\n");
}

}  // namespace
