// rastem run end to end on a small statistics file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/progtest.hpp"

namespace {

using testsupport::copy_file;
using testsupport::file_exists;
using testsupport::read_file;
using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;
using testsupport::write_file;

// Holds the fixtures stats.txt and rastem.txt. TEST_DATA_DIR has to be defined by the build.
const std::string kData = TEST_DATA_DIR;

// stats.txt: four lines of two (F12.6) fields: (2, 9), (3.84, 1), (5.1, 0.5),
// (99, 99). Percentages by hand: 100/3 = 33.33333 in single precision, shown
// 33.3333; 200/3 = 66.66666, shown 66.6667.
TEST(Rastem, CountsValuesAboveTheCriticalValue) {
  struct Case {
    // A whole control file: nrepl and c, then the data file name, the format and the output file
    // name, one per record.
    const char* control;
    std::vector<std::string> lines;
  };
  // Traced by hand: 2, 3.84, 5.1 against 3.84 leaves only 5.1, so 1 of 3; 9, 1, 0.5 against 0.75
  // leaves 9 and 1, so 2 of 3; with the fourth line read, 5.1 and 99 exceed 3.84, so 2 of 4.
  const Case cases[] = {
      // 3.84 equal to c is no rejection; the fourth line is not read.
      {"3 3.84\nstats.txt\n(F12.6)\nrastem.out\n",
       {" Programma rastem, perc. rifiuto H0", " nrepl,c          3      3.8400",
        " rifiuta H0     1  volte, perc. =    33.3333 %", " //"}},
      // The format chooses the column: the second field of each line.
      {"3, 0.75\nstats.txt\n(12X,F12.6)\nrastem.out\n",
       {" Programma rastem, perc. rifiuto H0", " nrepl,c          3       .7500",
        " rifiuta H0     2  volte, perc. =    66.6667 %", " //"}},
      {"4 3.84\nstats.txt\n(F12.6)\nrastem.out\n",
       {" Programma rastem, perc. rifiuto H0", " nrepl,c          4      3.8400",
        " rifiuta H0     2  volte, perc. =    50.0000 %", " //"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    std::string dir;
    // The counter gives each case its own directory. stats.txt is copied under its own name
    // because the control text refers to it by that name, relative to the run directory.
    const auto r = testsupport::run_control("rastem-" + std::to_string(++n), "rastem", c.control, dir,
                                            {kData + "/stats.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(records(r.out), std::vector<std::string>{"Stop - Program terminated."});
    EXPECT_EQ(records(read_file(dir + "/rastem.out")), c.lines);
  }
}

TEST(Rastem, ExampleControlFileRuns) {
  const std::string dir = scratch_dir("rastem-fixture");
  copy_file(kData + "/rastem.txt", dir + "/rastem.txt");
  copy_file(kData + "/stats.txt", dir + "/stats.txt");
  const auto r = run_in(dir, "rastem");
  // Fatal on failure, since the next line indexes the third record, which need not exist after a
  // failed run.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(read_file(dir + "/rastem.out"))[2], " rifiuta H0     1  volte, perc. =    33.3333 %");
}

// The bundled example: 20 stored Q values against the 5% chi-square(10)
// value 18.307; two of them (21.160975 and 19.675412) lie above it.
TEST(Rastem, BundledExampleRuns) {
  const std::string dir = scratch_dir("rastem-example");
  // The std::string wrapper is needed because two string literals cannot be joined with +.
  copy_file(std::string(EXAMPLES_DIR) + "/rastem/rastem.txt", dir + "/rastem.txt");
  copy_file(std::string(EXAMPLES_DIR) + "/rastem/qvalues.txt", dir + "/qvalues.txt");
  const auto r = run_in(dir, "rastem");
  ASSERT_EQ(r.status, 0) << r.err;
  // The percentage is 2 * 100 / 20 = 10.
  EXPECT_EQ(records(read_file(dir + "/rastem.out")),
            (std::vector<std::string>{" Programma rastem, perc. rifiuto H0", " nrepl,c         20     18.3070",
                                      " rifiuta H0     2  volte, perc. =    10.0000 %", " //"}));
}

TEST(Rastem, MissingControlFileIsReportedAndLeftEmpty) {
  const std::string dir = scratch_dir("rastem-missing");
  // The scratch directory is empty, so the program finds no rastem.txt to open.
  const auto r = run_in(dir, "rastem");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("run-time error F"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(": READ(rastem.txt)"), std::string::npos) << r.err;
  // Opening channel 5 creates the file, and the error comes only from the READ that follows, so an
  // empty rastem.txt stays behind.
  ASSERT_TRUE(file_exists(dir + "/rastem.txt"));
  EXPECT_EQ(read_file(dir + "/rastem.txt"), "");
  // The run ends before STOP, so its message must not appear.
  EXPECT_EQ(r.out.find("Stop"), std::string::npos);
}

TEST(Rastem, BadInputEndsTheRunBeforeTheOutputIsOpened) {
  struct Case {
    const char* control;
    std::vector<std::string> in_report;
  };
  // The first three cases fail the range check on nrepl, with 1001 and 0 just outside the limits 1
  // and 1000. The last two pass it and fail in the loop that reads the data, which runs before the
  // output file is opened.
  const Case cases[] = {
      {"1001 3.84\nstats.txt\n(F12.6)\nrastem.out\n", {"F6504: READ(rastem.txt)", "- control file rastem.txt, line 1, record 1: item nrepl = 1001 is outside its limit 1 <= nrepl <= 1000\n"}},
      {"0 3.84\nstats.txt\n(F12.6)\nrastem.out\n", {"F6504: READ(rastem.txt)", "- control file rastem.txt, line 1, record 1: item nrepl = 0 is outside its limit 1 <= nrepl <= 1000\n"}},
      {"-2 3.84\nstats.txt\n(F12.6)\nrastem.out\n", {"F6504: READ(rastem.txt)", "- control file rastem.txt, line 1, record 1: item nrepl = -2 is outside its limit 1 <= nrepl <= 1000\n"}},
      // Four lines in the data file, five values asked for.
      {"5 3.84\nstats.txt\n(F12.6)\nrastem.out\n", {": READ(stats.txt)"}},
      // A field that is not a number.
      {"3 3.84\nletters.txt\n(F12.6)\nrastem.out\n", {": READ(letters.txt)"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string dir = scratch_dir("rastem-bad-" + std::to_string(++n));
    write_file(dir + "/rastem.txt", c.control);
    copy_file(kData + "/stats.txt", dir + "/stats.txt");
    // Each field is 12 columns wide to suit F12.6. The first record is valid, so the error arises
    // at the second, inside the loop. The file is written for every case, but only the last one
    // names it.
    write_file(dir + "/letters.txt", "    2.000000\n   abc.00000\n    1.000000\n");
    const auto r = run_in(dir, "rastem");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run-time error F"), std::string::npos) << r.err;
    for (const auto& s : c.in_report) EXPECT_NE(r.err.find(s), std::string::npos) << s << " in " << r.err;
    // rastem opens its output only after all values are read and counted, so a failed run must
    // leave no file.
    EXPECT_FALSE(file_exists(dir + "/rastem.out"));
  }
}

}  // namespace
