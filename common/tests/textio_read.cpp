// Reading records and opening files: a table of free-form READ cases (input
// text, items before and after, the line the next READ starts on), name
// fields, run-time-format reads, the open rules and the input error reports.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/textio.hpp"
#include "testsupport/checks.hpp"
#include "testsupport/progtest.hpp"

using namespace common;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// Feeds small text files to the read and open routines and checks the values, the line reached and
// the error reports. dir() makes one scratch folder on first use, and make() puts an input file
// there and returns its path. A test opens the file on a channel and reads it in sequence, each
// read starting on a record after those already used, so the order of calls matters. Calls that
// must fail end the process; they run in a child under EXPECT_EXIT, which matches exit code and
// stderr.
std::string dir() {
  static std::string d = testsupport::scratch_dir("textio_read");
  return d;
}

std::string make(const std::string& name, const std::string& text) {
  std::string p = dir() + "/" + name;
  write_file(p, text);
  return p;
}

struct ReadCase {
  const char* what;
  std::string text;
  char kind;                  // 'i' integers, 'd' doubles, 'f' floats
  // One value for each item of the list, so the size sets how many items are read. Where the text
  // holds nulls, the 9 shows which items were left alone.
  std::vector<double> before; // item values before the READ
  std::vector<double> after;  // item values after it
  std::string next;           // first 4 columns of the line the next READ gets
};

TEST(FreeFormRead, EdgeCases) {
  const std::string long_gap(5000, ' ');
  const std::vector<ReadCase> cases = {
      {"two items of three", "3 5 7\nnext\n", 'i', {0, 0}, {3, 5}, "next"},
      {"values over two lines", "3\n5\nnext\n", 'i', {0, 0}, {3, 5}, "next"},
      {"empty list consumes a line", "\nnext\n", 'i', {}, {}, "next"},
      {"empty list consumes any line", "9 9 9\nnext\n", 'i', {}, {}, "next"},
      {"repeat r*c", "2*0.4\nnext\n", 'd', {0, 0}, {0.4, 0.4}, "next"},
      {"null between commas", "1,,3\nnext\n", 'i', {9, 9, 9}, {1, 9, 3}, "next"},
      {"null at line start", ",5\nnext\n", 'i', {9, 9}, {9, 5}, "next"},
      {"r* nulls", "2* 7\nnext\n", 'i', {9, 9, 9}, {9, 9, 7}, "next"},
      {"slash ends the READ", "4 /\nnext\n", 'i', {9, 9, 9}, {4, 9, 9}, "next"},
      {"slash right after a value", "4/ 5 6\nnext\n", 'i', {9, 9}, {4, 9}, "next"},
      {"separators", "1,\t2 , 3\t,4\nnext\n", 'i', {0, 0, 0, 0}, {1, 2, 3, 4}, "next"},
      {"comma before a line end", "1,\n2\nnext\n", 'i', {0, 0}, {1, 2}, "next"},
      {"signed integers", "-3 +4\nnext\n", 'i', {0, 0}, {-3, 4}, "next"},
      {"E and D exponents", "1.5D-3 2E5 -.4 5 1.d2\nnext\n", 'd', {0, 0, 0, 0, 0}, {1.5e-3, 2e5, -0.4, 5, 100}, "next"},
      {"CR LF lines", "1\r\n2\r\nnext\r\n", 'i', {0, 0}, {1, 2}, "next"},
      {"last line without a line end", "3 4", 'i', {0, 0}, {3, 4}, ""},
      {"a line longer than 1024 characters", "1" + long_gap + "2\nnext\n", 'i', {0, 0}, {1, 2}, "next"},
      {"D exponents and plus signs", "1D2 -1.5d-3 +2.5D+1 +7\nnext\n", 'd', {0, 0, 0, 0}, {100, -1.5e-3, 25, 7}, "next"},
      {"large, small and negative reals", "1E7 9999999.5 1E-300 -.5e+2\nnext\n", 'd', {0, 0, 0, 0},
       {1e7, 9999999.5, 1e-300, -50}, "next"},
      {"tabs only between values", "+3\t-4\t\t+0\nnext\n", 'i', {9, 9, 9}, {3, -4, 0}, "next"},
      {"a line of only commas", ",,,\nnext\n", 'i', {9, 9, 9}, {9, 9, 9}, "next"},
      {"commas, then a value on the next line", ",,,\n5\nnext\n", 'i', {9, 9, 9, 9}, {9, 9, 9, 5}, "next"},
      {"a blank between commas", "5, ,6\nnext\n", 'i', {9, 9, 9}, {5, 9, 6}, "next"},
      {"3* at the end of a line", "1 3*\nnext\n", 'i', {9, 9, 9, 9}, {1, 9, 9, 9}, "next"},
      {"3* at a line end, the list goes on", "1 3*\n7\nnext\n", 'i', {9, 9, 9, 9, 9}, {1, 9, 9, 9, 7}, "next"},
      {"r* before a comma", "2*,5\nnext\n", 'i', {9, 9, 9}, {9, 9, 5}, "next"},
      {"a comma ends a line, a comma begins the next", "1,\n,2\nnext\n", 'i', {9, 9, 9}, {1, 9, 2}, "next"},
      {"r*c fills only what the list holds", "3*1.5\nnext\n", 'd', {0, 0}, {1.5, 1.5}, "next"},
      {"blank lines before the values", "\n\n1 2\nnext\n", 'i', {0, 0}, {1, 2}, "next"},
      {"slash after r* nulls", "1 2*/ 3\nnext\n", 'i', {9, 9, 9, 9}, {1, 9, 9, 9}, "next"},
      // The repeat count is an integer of the int range, leading zeros allowed.
      {"the largest repeat count", "2147483647*7\nnext\n", 'i', {0, 0}, {7, 7}, "next"},
      {"a repeat count of 20 digits with leading zeros", "00000000000000000002*4 5\nnext\n", 'i', {0, 0, 0},
       {4, 4, 5}, "next"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string path = make("case" + std::to_string(++n) + ".txt", c.text);
    OPEN(30, path);
    int k = static_cast<int>(c.before.size());
    std::vector<double> got;
    if (c.kind == 'i') {
      IVec v(k);
      for (int i = 1; i <= k; ++i) v(i) = static_cast<int>(c.before[i - 1]);
      READ(30, {range(v, 1, k)});
      for (int i = 1; i <= k; ++i) got.push_back(v(i));
    } else {
      Vec v(k);
      for (int i = 1; i <= k; ++i) v(i) = c.before[i - 1];
      READ(30, {range(v, 1, k)});
      for (int i = 1; i <= k; ++i) got.push_back(v(i));
    }
    EXPECT_EQ(got, c.after) << c.what;  // decimal constants read as the nearest double
    if (!c.next.empty()) {
      EXPECT_EQ(READ_FIELD(30, 4), c.next) << c.what;
    }
    CLOSE(30);
  }
}

TEST(FreeFormRead, MixedItemsAndSinglePrecision) {
  std::string path = make("mixed.txt", "7 0.1 0.1 3*2\n");
  OPEN(31, path);
  int n = 0;
  double d = 0;
  float f = 0;
  IVec v(3);
  // Each item is converted by its own type: the same text 0.1 gives a double and then a float. 3*2
  // fills the three elements of the range.
  READ(31, {n, d, f, range(v, 1, 3)});
  EXPECT_EQ(n, 7);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(f, 0.1f);  // the decimal constant rounded once, to single precision
  EXPECT_EQ(v(1), 2);
  EXPECT_EQ(v(3), 2);
  CLOSE(31);
}

TEST(NameField, SeventyTwoAndSeventyColumns) {
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty.push_back(static_cast<char>('0' + i % 10));
  std::string path = make("names.txt", "out.txt\n" + eighty + "\r\n" + eighty + "\n\n");
  OPEN(32, path);
  EXPECT_EQ(READ_FIELD(32, 72), "out.txt" + std::string(65, ' '));
  // Columns 73 to 80 are dropped with their record; the next field starts on the following line.
  EXPECT_EQ(READ_FIELD(32, 72), eighty.substr(0, 72));
  EXPECT_EQ(READ_FIELD(32, 70), eighty.substr(0, 70));
  EXPECT_EQ(READ_FIELD(32, 70), std::string(70, ' '));
  EXPECT_EQ(channel_line(32), 4);
  CLOSE(32);
}

TEST(RunTimeFormatRead, OneValuePerRecord) {
  // Records as "(6F12.6)" writes them, a blank field, a field without a
  // point and exponent forms.
  std::string path = make("values.txt",
                          "    2.000000    3.840000\n"
                          "    3.840000\n"
                          "    5.100000    7.000000\n"
                          "\n"
                          "         123\n"
                          "  .25000D+01\n"
                          "  -1.5E+02\n"
                          "  1 . 5\n"
                          "     .33700+39\n");
  OPEN(33, path);
  const Format f("(F12.6)");
  EXPECT_EQ(READ_FMT_REAL(33, f), 2.0f);
  EXPECT_EQ(READ_FMT_REAL(33, f), 3.84f);
  EXPECT_EQ(READ_FMT_REAL(33, format("(12X,F12.6)")), 7.0f);
  EXPECT_EQ(READ_FMT_REAL(33, f), 0.0f);                       // all blank
  EXPECT_EQ(READ_FMT_REAL(33, f), 0.000123f);                  // last 6 digits are decimals
  EXPECT_EQ(READ_FMT_REAL(33, format("(D12.5)")), 2.5f);
  EXPECT_EQ(READ_FMT_REAL(33, format("(e10.2)")), -150.0f);
  EXPECT_EQ(READ_FMT_REAL(33, f), 1.5f);                       // blanks inside ignored
  // 1X skips a blank and E14.5 takes the next 14 columns, one beyond the end of this 14-character
  // record; .33700+39 is 0.337e39, just below the largest float.
  EXPECT_EQ(READ_FMT_REAL(33, format("(1X,E14.5)")), 3.37e38f); // exponent without its letter
  CLOSE(33);

  std::string two = make("slash.txt", "1.0\n 2.5\n3.0\n");
  OPEN(34, two);
  EXPECT_EQ(READ_FMT_REAL(34, format("(/,1X,F3.1)")), 2.5f);
  // A format text read as a 72-column name field, trailing blanks included.
  EXPECT_EQ(READ_FMT_REAL(34, Format("(F3.1)" + std::string(66, ' '))), 3.0f);
  CLOSE(34);
}

TEST(RunTimeFormatRead, SlashesAfterTheValueSkipRecords) {
  // The READ ends at the next data item or the closing parenthesis, so a
  // slash after the value moves on by one more record; a repeat of the
  // value's item is the next data item and ends the READ at once.
  std::string path = make("after.txt", "1.0\n2.0\n3.0\n4.0\n5.0\n6.0\n7.0\n8.0\n9.0\n");
  OPEN(37, path);
  EXPECT_EQ(READ_FMT_REAL(37, format("(F3.1,/)")), 1.0f);       // line 2 skipped
  EXPECT_EQ(READ_FMT_REAL(37, format("(F3.1,1X,/,/)")), 3.0f);  // lines 4 and 5 skipped
  EXPECT_EQ(READ_FMT_REAL(37, format("(2F3.1,/)")), 6.0f);      // the repeat ends the READ
  EXPECT_EQ(READ_FMT_REAL(37, format("(F3.1,/,F3.1)")), 7.0f);  // line 8 skipped, F3.1 ends it
  // Records used so far: 1 and 2, 3 to 5, 6, then 7 and 8.
  EXPECT_EQ(channel_line(37), 8);
  // The value of the last record: the slash finds no record, nothing more is read.
  EXPECT_EQ(READ_FMT_REAL(37, format("(F3.1,/)")), 9.0f);
  CLOSE(37);
}

TEST(RunTimeFormatReadDeath, Errors) {
  std::string bad = make("badvalue.txt", "    2.000000\n   abc\n");
  auto run1 = [&] {
        OPEN(35, bad);
        const Format f("(F12.6)");
        READ_FMT_REAL(35, f);
        READ_FMT_REAL(35, f);
  };
  EXPECT_EXIT(run1(),
      testing::ExitedWithCode(1),
      "^\nrun-time error F6503: READ\\(.*badvalue.txt\\)\n- real expected in columns 1-12 of line 2, found '   abc'\n$");
  std::string one = make("onevalue.txt", "    2.000000\n");
  auto run2 = [&] {
        OPEN(35, one);
        const Format f("(F12.6)");
        READ_FMT_REAL(35, f);
        READ_FMT_REAL(35, f);
  };
  EXPECT_EXIT(run2(),
      testing::ExitedWithCode(1), "F6501: READ\\(.*onevalue.txt\\)\n- end of file: a value expected \\(after line 1\\)");
  auto run3 = [&] {
        OPEN(35, one);
        READ_FMT_REAL(35, Format("(F12.6,"));
  };
  EXPECT_EXIT(run3(),
      testing::ExitedWithCode(1), "F6603: READ\\(.*onevalue.txt\\)\n- format \\(F12\\.6, cannot be used: '\\)' expected at the end");
  // I12 is well formed, but a real value is not read with an integer item, so it is refused like a
  // broken format, with F6603.
  auto run4 = [&] {
        OPEN(35, one);
        READ_FMT_REAL(35, Format("(I12)"));
  };
  EXPECT_EXIT(run4(),
      testing::ExitedWithCode(1), "F6603.*only nX, / and one Fw.d");
}

TEST(FreeFormReadDeath, ErrorReports) {
  std::string letters = make("letters.txt", "3\n5 7 abc\n");
  auto run5 = [&] {
        OPEN(36, letters);
        int a = 0, b = 0, c = 0, d = 0;
        READ(36, {a, b, c, d});
  };
  EXPECT_EXIT(run5(),
      testing::ExitedWithCode(1),
      "^\nrun-time error F6502: READ\\(.*letters.txt\\)\n- integer expected for item 4, found 'abc' at line 2 column "
      "5 \\(the READ of this record began at line 1 and ran on to line 2 from item 2 on: a value may be missing at "
      "line 1\\)\n$");
  std::string real_in_int = make("realint.txt", "2.5\n");
  auto run6 = [&] {
        OPEN(36, real_in_int);
        int a = 0;
        READ(36, {a});
  };
  EXPECT_EXIT(run6(),
      testing::ExitedWithCode(1), "F6502.*integer expected for item 1, found '2.5' at line 1 column 1");
  std::string x = make("realx.txt", "1.5 1.5x\n");
  auto run7 = [&] {
        OPEN(36, x);
        double a = 0, b = 0;
        READ(36, {a, b});
  };
  EXPECT_EXIT(run7(),
      testing::ExitedWithCode(1), "F6503.*real expected for item 2, found '1.5x' at line 1 column 5");
  std::string big = make("big.txt", "99999999999 1e999\n");
  auto run8 = [&] {
        OPEN(36, big);
        int a = 0;
        READ(36, {a});
  };
  EXPECT_EXIT(run8(),
      testing::ExitedWithCode(1), "F6504.*'99999999999' for item 1 beyond the range");
  // Repeat counts beyond the int range, 20 digits among them, are refused
  // before they overflow; a count of 0 is no count.
  const struct {
    const char* text;
    const char* report;
  } repeats[] = {
      {"11111111111111111111*3 18.307\n",
       "^\nrun-time error F6504: READ\\(.*repeat.txt\\)\n- repeat count '11111111111111111111' of r\\*c for item 1 "
       "beyond the range 1..2147483647 at line 1 column 1\n$"},
      {"5 2147483648*3\n", "F6504.*repeat count '2147483648' of r\\*c for item 2 beyond the range 1..2147483647 at "
                           "line 1 column 3"},
      {"99999999999999999999*\n", "F6504.*repeat count '99999999999999999999' of r\\*c"},
      {"0*3\n", "F6502.*repeat count r of r\\*c expected for item 1, found '0\\*3' at line 1 column 1"},
      {"1x*3\n", "F6502.*repeat count r of r\\*c expected for item 1, found '1x\\*3'"},
  };
  for (const auto& c : repeats) {
    static std::string path;
    path = make("repeat.txt", c.text);
    auto read2 = [] {
      OPEN(36, path);
      int a = 0;
      int b = 0;
      READ(36, {a, b});
    };
    EXPECT_EXIT(read2(), testing::ExitedWithCode(1), c.report) << c.text;
  }
  // An overflowing constant is reported as such, also with the traps armed.
  auto run9 = [&] {
        OPEN(36, big);
        double a = 0, b = 0;
        static char arg0[] = "prog";
        static char* argv[] = {arg0, nullptr};
        static std::string path;
        path = big;
        run_program(1, argv, [] {
          OPEN(36, path);
          double p = 0, q = 0;
          READ(36, {p, q});
        });
        (void)a, (void)b;
  };
  EXPECT_EXIT(run9(),
      testing::ExitedWithCode(1), "F6504.*'1e999' for item 2 beyond the double-precision range");
  std::string short_file = make("short.txt", "1\n");
  auto run10 = [&] {
        OPEN(36, short_file);
        int a = 0, b = 0;
        READ(36, {a, b});
  };
  EXPECT_EXIT(run10(),
      testing::ExitedWithCode(1),
      "^\nrun-time error F6501: READ\\(.*short.txt\\)\n- end of file: item 2 of 2 expected \\(after line 1\\)\n$");
  auto run11 = [&] {
        OPEN(36, short_file);
        int a = 0;
        READ(36, {a});
        READ(36, {});
  };
  EXPECT_EXIT(run11(),
      testing::ExitedWithCode(1), "F6501.*end of file: a line expected \\(after line 1\\)");
}

// A READ whose number of values an earlier item set (NHHQ for LAGQ) names that
// item, its value and its line when the record runs short of values: a text
// after its first value, the next line or the end of the file where a value
// should stand, or a later READ that finds what it left. Not when its first
// value on its own line is bad (the count is not the cause there).
TEST(FreeFormReadDeath, ACountThatAsksForTheValuesIsNamed) {
  const std::string note = "NHHQ = 3 at line 2 asks for 3 values of LAGQ";
  const struct {
    const char* what;
    std::string text;
    int count;
    bool next;  // an integer READ NEXT after the counted one
    std::string report;  // after "- "
  } cases[] = {
      {"a text after two values", "6 9 LAGQ(1..NHHQ)\n", 3, false,
       "integer expected for item 3 (LAGQ(3)), found 'LAGQ(1..NHHQ)' at line 1 column 5 (" + note + ")"},
      {"the first value bad", "x 9 12\n", 3, false, "integer expected for item 1 (LAGQ(1)), found 'x' at line 1 column 1"},
      {"ran on to a text line", "6 9\nout.txt\n", 3, false,
       "integer expected for item 3 (LAGQ(3)), found 'out.txt' at line 2 column 1 (" + note +
           "; the READ of this record began at line 1 and ran on to line 2 from item 3 (LAGQ(3)) on: a value may be "
           "missing at line 1)"},
      {"the end of the file", "6 9\n", 3, false,
       "end of file: item 3 (LAGQ(3)) of 3 expected (after line 1) (" + note + ")"},
      {"a later READ finds what it left", "6 9\n12 5\nabc\n", 3, true,
       "integer expected for item 1 (NEXT), found 'abc' at line 3 column 1 (the READ of the record at line 1 took item "
       "3 (LAGQ(3)) from line 2: a value may be missing at line 1; " + note + ")"},
      {"a count of 0 at the end of the file", "", 0, false,
       "end of file: a line expected (the file is empty) (NHHQ = 0 at line 2: a count of 0 still needs its (empty) "
       "line)"},
      {"a count of 0 that took a value line", "5 6 7\n0.5\n", 0, true,
       "integer expected for item 1 (NEXT), found '0.5' at line 2 column 1 (the record before it, LAGQ, holds no "
       "values (NHHQ = 0 at line 2) and took line 1, which holds '5 6 7': a count of 0 still needs its (empty) line)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    static std::string path;
    path = make("counted-" + std::to_string(++n) + ".txt", c.text);
    auto run = [&] {
      OPEN(38, path);
      IVec lagq(3, 0);
      READ(38, {range(lagq, 1, c.count)}, "LAGQ", {"NHHQ", c.count, 2});
      int a = 0;
      if (c.next) READ(38, {a}, "NEXT");
      std::exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1),
                "^\nrun-time error F650[12]: READ\\(.*counted-" + std::to_string(n) + "\\.txt\\)\n- " +
                    testsupport::regex_quote(c.report) + "\n$");
  }
}

// A count of records (NMOD listed models, a READ each) is named at the end of
// the file only: a bad value there is the record's own.
TEST(FreeFormReadDeath, ACountOfRecordsIsNamedAtTheEndOfTheFile) {
  static std::string path;
  path = make("records.txt", "1 2\n1 x\n");
  auto run = [](int models) {
    OPEN(38, path);
    for (int s = 1; s <= models; ++s) {
      int d = 0, k = 0;
      READ(38, {d, k}, "delay, K", {"NMOD", models, 4, "3 listed models"});
    }
  };
  EXPECT_EXIT(run(3), testing::ExitedWithCode(1),
              testsupport::regex_quote("- integer expected for item 2 (K), found 'x' at line 2 column 3") + "\n$");
  path = make("records.txt", "1 2\n");
  EXPECT_EXIT(run(3), testing::ExitedWithCode(1),
              testsupport::regex_quote("- end of file: item 1 (delay) of 2 expected (after line 1) (NMOD = 3 at line 4 "
                                       "asks for 3 listed models)") +
                  "\n$");
}

// A name record or a value read with a run-time format that meets the end of
// the file names what was to be read there.
TEST(FreeFormReadDeath, NameRecordsAndFormattedValuesAtTheEndOfTheFileAreNamed) {
  static std::string path;
  path = make("names-eof.txt", "a.out\n");
  auto field = [] {
    OPEN(38, path);
    (void)READ_FIELD(38, 70, "the printout's name");
    (void)READ_FIELD(38, 70, "the series file's name");
  };
  EXPECT_EXIT(field(), testing::ExitedWithCode(1),
              "^\nrun-time error F6501: READ\\(.*names-eof\\.txt\\)\n- " +
                  testsupport::regex_quote("end of file: a line of text (the series file's name) expected (after line 1)") +
                  "\n$");
  auto value = [] {
    OPEN(38, path);
    (void)READ_FIELD(38, 70);
    (void)READ_FMT_REAL(38, Format("(F10.4)"), "value 2 of nrepl = 5");
  };
  EXPECT_EXIT(value(), testing::ExitedWithCode(1),
              testsupport::regex_quote("- end of file: value 2 of nrepl = 5 expected (after line 1)") + "\n$");
}

// A READ of no items (a count of 0) takes a line whatever it holds: when the
// empty line was left out it takes the next record's, and the READ right
// after it finds a value of the wrong type. Said so only then: not after an
// empty or text line, nor when another READ came between.
TEST(FreeFormReadDeath, ACountOfZeroThatTookAValueLineIsNamed) {
  const std::string hint =
      " (the record before it, LAG, holds no values (a count of 0) and took line 1, which holds '5 6 7': a count of "
      "0 still needs its (empty) line)";
  const struct {
    const char* what;
    std::string text;
    bool field;    // a name field read between the two READs
    bool between;  // an integer READ between them
    std::string found;
    std::string tail;  // what follows "found '...' at line L column 1"
  } cases[] = {
      {"a value line taken", "5 6 7\n0.5\n", false, false, "'0.5' at line 2", hint},
      {"an empty line taken", "  \n0.5\n", false, false, "'0.5' at line 2", ""},
      {"a text line taken", "none\n0.5\n", false, false, "'0.5' at line 2", ""},
      {"a name field between", "5 6 7\nout.txt\n0.5\n", true, false, "'0.5' at line 3", ""},
      {"a READ between", "5 6 7\n3\n0.5\n", false, true, "'0.5' at line 3", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    static std::string path;
    path = make("count0-" + std::to_string(++n) + ".txt", c.text);
    auto run = [&] {
      OPEN(37, path);
      READ(37, {}, "LAG");
      if (c.field) (void)READ_FIELD(37, 72);
      int a = 0, b = 0;
      if (c.between) READ(37, {b}, "B");
      READ(37, {a}, "NEXT");
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1),
                "^\nrun-time error F6502: READ\\(.*" + testsupport::regex_quote("count0-" + std::to_string(n)) +
                    "\\.txt\\)\n- " +
                    testsupport::regex_quote("integer expected for item 1 (NEXT), found " + c.found + " column 1" +
                                             c.tail) +
                    "\n$");
  }
}

TEST(OpenFiles, MissingFileIsCreatedEmptyAndTheFirstReadFails) {
  std::string path = dir() + "/absent.txt";
  // The file must be absent, so that the open in the child creates it and the report can say why
  // it is empty.
  unlink(path.c_str());
  auto run12 = [&] {
        OPEN(5, path);
        int n = 0;
        READ(5, {n});
  };
  EXPECT_EXIT(run12(),
      testing::ExitedWithCode(1),
      "^\nrun-time error F6501: READ\\(.*absent.txt\\)\n- end of file: item 1 of 1 expected \\(the file is empty: it "
      "was not found in the folder /.*, so the open created it empty; .* expects it to hold its records\\)\n$");
  EXPECT_TRUE(testsupport::file_exists(path));
  EXPECT_EQ(read_file(path), "");
}

TEST(OpenFiles, RewrittenAtTheFirstWriteOnlyAndAppended) {
  // Written: only this run's records remain.
  std::string out = make("rewrite.txt", "old line 1\r\nold line 2\r\nold line 3\r\n");
  OPEN(40, out + "     ");  // trailing blanks of the name are removed
  WRITE(40, "(' ','new')", {});
  CLOSE(40);
  EXPECT_EQ(read_file(out), " new\r\n");
  // Only read: intact.
  std::string in = make("readonly.txt", "1 2\n3\n");
  OPEN(41, in);
  int a = 0;
  READ(41, {a});
  CLOSE(41);
  EXPECT_EQ(read_file(in), "1 2\n3\n");
  // Opened and closed without a write: intact too.
  OPEN(41, in);
  CLOSE(41);
  EXPECT_EQ(read_file(in), "1 2\n3\n");
  // Appending writes after the last record.
  OPEN(42, out, true);
  WRITE(42, "(' ','more')", {});
  CLOSE(42);
  EXPECT_EQ(read_file(out), " new\r\n more\r\n");
  // Reopening an open unit closes it first (its records kept).
  OPEN(43, out);
  WRITE(43, "(' ','a')", {});
  std::string other = dir() + "/other.txt";
  // No CLOSE comes before this second OPEN of unit 43; the record a must still be kept in the
  // first file.
  OPEN(43, other);
  WRITE(43, "(' ','b')", {});
  CLOSE(43);
  // This file was reopened without the append argument, so the first write replaced the records
  // new and more.
  EXPECT_EQ(read_file(out), " a\r\n");
  EXPECT_EQ(read_file(other), " b\r\n");
}

TEST(OpenFilesDeath, BadNamesAndUnits) {
  EXPECT_EXIT(OPEN(44, dir() + "/no/such/dir/x.txt"), testing::ExitedWithCode(1),
              "^\nrun-time error F6401: OPEN\\(.*/no/such/dir/x.txt\\)\n- the file cannot be opened or created: .*\n$");
  EXPECT_EXIT(OPEN(44, dir()), testing::ExitedWithCode(1), "F6401.*directory");
  EXPECT_EXIT(OPEN(100, "x.txt"), testing::ExitedWithCode(1), "F6403: OPEN\\(x.txt\\)\n- unit 100 outside 0..99");
  auto run13 = [&] {
        int a = 0;
        READ(45, {a});
  };
  EXPECT_EXIT(run13(),
      testing::ExitedWithCode(1), "F6403: READ\\(unit 45\\)");
}

// Blank names: the next unused command-line argument, else the console.
std::string g_dir;
// The first OPEN uses up the only argument, so the second finds none left and asks on the console.
// The two different record texts show which file each unit got.
void open_blank_twice() {
  OPEN(7, "   ");
  WRITE(7, "(' ','first')", {});
  CLOSE(7);
  OPEN(8, "");
  WRITE(8, "(' ','second')", {});
  CLOSE(8);
}

TEST(OpenFiles, BlankNameTakesTheArgumentsThenAsks) {
  g_dir = testsupport::scratch_dir("textio_blank_names");
  std::string a1 = g_dir + "/arg1.txt";
  std::string answer = g_dir + "/typed.txt";
  // Two answers are refused, the empty line and the blanks, before the name is taken; that makes
  // three prompts in all.
  write_file(g_dir + "/stdin.txt", "\n   \n" + answer + "\n");
  auto run14 = [&] {
        // Descriptors 0 and 1 are replaced in the child only, so the console of the parent test
        // stays as it is.
        int in = open((g_dir + "/stdin.txt").c_str(), O_RDONLY);
        int out = open((g_dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        static std::string s0 = "prog", s1;
        // Set before argv takes the pointer, since the assignment may move the characters of s1.
        s1 = a1;
        static char* argv[] = {s0.data(), s1.data(), nullptr};
        std::exit(run_program(2, argv, open_blank_twice));
  };
  EXPECT_EXIT(run14(),
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(a1), " first\r\n");
  EXPECT_EQ(read_file(answer), " second\r\n");
  // An empty (or blank) answer repeats the prompt.
  const std::string prompt = "File name missing or blank - please enter file name\nUNIT 8? ";
  EXPECT_EQ(read_file(g_dir + "/stdout.txt"), prompt + prompt + prompt);
}

TEST(OpenFilesDeath, BlankNameWithoutAnAnswer) {
  std::string d = testsupport::scratch_dir("textio_blank_eof");
  auto run15 = [&] {
        // /dev/null gives end of file at once, so asking again could never bring a name; the OPEN
        // must give up instead.
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        OPEN(9, "");
  };
  EXPECT_EXIT(run15(),
      testing::ExitedWithCode(1), "F6402: OPEN\\(\\)\n- blank file name for unit 9 and no answer on the console");
}

}  // namespace
