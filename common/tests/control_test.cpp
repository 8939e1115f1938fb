// The one style of the messages about control values beyond their limits.
#include "common/control.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/progtest.hpp"

namespace {

TEST(ControlMessage, OneStyleWithAndWithoutRecord) {
  EXPECT_EQ(common::control_message("x.txt", 3, "2", "NHHQ", "40", common::range_limit("NHHQ", 0, 36)),
            "control file x.txt, line 3, record 2: item NHHQ = 40 is outside its limit 0 <= NHHQ <= 36");
  EXPECT_EQ(common::control_message("x.txt", 7, "", "NHK", "3", common::range_limit("NHK", 2, 2)),
            "control file x.txt, line 7: item NHK = 3 is outside its limit NHK = 2");
  EXPECT_EQ(common::min_limit("KIR", 1), "KIR >= 1");
  // A bound set by other items, and where they were read.
  EXPECT_EQ(common::control_message("x.txt", 3, "3", "LAGQ(2)", "40",
                                    common::range_limit("LAGQ(2)", 1, "NAC", 12) + " (" +
                                        common::at_line("NAC", 1) + ")"),
            "control file x.txt, line 3, record 3: item LAGQ(2) = 40 is outside its limit 1 <= LAGQ(2) <= NAC = 12 "
            "(NAC at line 1)");
  EXPECT_EQ(common::control_value(0.1), "0.1");
  EXPECT_EQ(common::control_value(-2.5e-20), "-2.5e-20");
  EXPECT_EQ(common::control_value(-7), "-7");
}

// The items a limit depends on, with their values: one line's items
// together ("a, b and c at line L"), the lines apart in the given order
// (texts written by hand).
TEST(ControlMessage, ItemsAtGroupTheItemsOfOneLine) {
  const struct {
    std::vector<common::ItemAt> items;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{{"NBIT1", 2, 4}}, "NBIT1 = 2 at line 4"},
      {{{"NP", 3, 5}, {"NQ", 3, 5}}, "NP = 3 and NQ = 3 at line 5"},
      {{{"IARMAX", 3, 5}, {"NPLAG", 7, 5}, {"NQLAG", 7, 5}, {"MSPAN", 12LL, 1}},
       "IARMAX = 3, NPLAG = 7 and NQLAG = 7 at line 5; MSPAN = 12 at line 1"},
      // Lines apart are not merged, even when one comes back.
      {{{"MSPAN", 12, 1}, {"NBIT1", 2, 4}, {"NK", -2, 1}},
       "MSPAN = 12 at line 1; NBIT1 = 2 at line 4; NK = -2 at line 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(common::items_at(c.items), c.text);
}

TEST(ControlChecks, FirstFailureIsKeptWithItsPlace) {
  common::ControlChecks ck("c.txt");
  ck.at(1, "1").range("NOB", 10, 1, 100);
  // Limits are inclusive: 1 against a minimum of 1 passes and leaves the message empty.
  ck.min("KIR", 1, 1);
  EXPECT_FALSE(ck.found());
  EXPECT_EQ(ck.message(), "");
  ck.at(6, "6").fail("P2", 1.5, "0 <= P2 <= 1");
  ck.at(9, "9").min("NREPL", -1, 0);
  EXPECT_TRUE(ck.found());
  EXPECT_EQ(ck.message(), "control file c.txt, line 6, record 6: item P2 = 1.5 is outside its limit 0 <= P2 <= 1");
  // The exit happens in the child process of the death test, so the test itself carries on.
  EXPECT_EXIT(ck.raise(), testing::ExitedWithCode(1),
              "run-time error F6504: READ\\(c.txt\\)\n- control file c.txt, line 6, record 6: item P2 = 1.5");
}

TEST(ControlChecks, ChannelFormsNameTheFileAndTheLastLineRead) {
  const std::string dir = testsupport::scratch_dir("control-channel");
  testsupport::write_file(dir + "/c.txt", "1 2\n30 4\n");
  common::OPEN(5, dir + "/c.txt");
  int a = 0, b = 0;
  common::READ(5, {a, b});
  common::READ(5, {a, b});
  common::check_range(5, "2", "A", a, 1, 30);  // inside
  EXPECT_EXIT(common::check_range(5, "2", "A", a, 1, 20), testing::ExitedWithCode(1),
              "- control file .*/c.txt, line 2, record 2: item A = 30 is outside its limit 1 <= A <= 20\n");
  // Unlike check_range, reject compares nothing: the caller has already judged the value and
  // supplies the limit as text.
  EXPECT_EXIT(common::reject(5, "B", b, "B = A = 30"), testing::ExitedWithCode(1),
              "- control file .*/c.txt, line 2: item B = 4 is outside its limit B = A = 30\n");
  // A real value in the same style, 15 significant digits.
  EXPECT_EXIT(common::reject_real(5, "2", "VARE", -0.1, "VARE > 0"), testing::ExitedWithCode(1),
              "- control file .*/c.txt, line 2, record 2: item VARE = -0.1 is outside its limit VARE > 0\n");
  EXPECT_EXIT(common::reject_real(5, "", "P", 1.0 / 3.0, "0 <= P <= 1"), testing::ExitedWithCode(1),
              "- control file .*/c.txt, line 2: item P = 0.333333333333333 is outside its limit 0 <= P <= 1\n");
  common::CLOSE(5);
}

}  // namespace
