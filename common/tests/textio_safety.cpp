// What keeps results safe and reports useful: FLUSH_ALL, a console that
// cannot be written, bounded records, names with NUL, escaped control
// characters, permission errors, item names and the record's first line in
// READ reports, asterisk fields, run-time format checks and the computation
// named by a trap. Reports are checked in death-test children.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/textio.hpp"
#include "testsupport/progtest.hpp"

using namespace common;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// The folder is made once, at the first call, and the tests that use it share it. File names must
// therefore differ between tests, unless a test means to replace its own file.
std::string dir() {
  static std::string d = testsupport::scratch_dir("textio_safety");
  return d;
}

// The loop over the READ reports calls this with the same name for each case and counts on the new
// text replacing the last one.
std::string make(const std::string& name, const std::string& text) {
  std::string p = dir() + "/" + name;
  write_file(p, text);
  return p;
}

// The body is a plain function pointer, so only a lambda without captures can be passed: what it
// needs must be static or at namespace scope. The last part of arg0, "prog", is the program name
// that the missing-file report quotes.
int run(void (*body)()) {
  static char arg0[] = "/some/where/prog";
  static char* argv[] = {arg0, nullptr};
  return run_program(1, argv, body);
}

// Drops root in a death-test child, so that permissions hold (tests may run
// as root, which every permission lets through).
void become_nobody() {
  // The group goes first, because a process that has given up root can no longer change its group.
  // A failed drop aborts: death by signal does not match the exit code 1 the test expects, so it
  // cannot pass for the report. A run that is not root is left as it is.
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::abort();
}

TEST(FlushAll, RecordsAreOnDiskBeforeTheFileIsClosed) {
  const std::string p = dir() + "/flushed.txt";
  OPEN(40, p);
  WRITE(40, "(' ','replication ',I3)", {1});
  EXPECT_EQ(read_file(p), "");  // held in the channel's buffer
  FLUSH_ALL();
  // The two literals give " replication " and I3 gives "  1". The file keeps the leading blank,
  // and the record ends with CR LF.
  EXPECT_EQ(read_file(p), " replication   1\r\n");
  WRITE(40, "(' ','replication ',I3)", {2});
  FLUSH_ALL();
  // The second flush adds only the new record; the first is not written again.
  EXPECT_EQ(read_file(p), " replication   1\r\n replication   2\r\n");
  CLOSE(40);
}

// The exit with 0 is reached only if the flush returns, and then the expected exit code 1 is not
// met. The report names the WRITE and its file, not the flush.
TEST(FlushAllDeath, AFullDiskEndsTheRunAtTheFlush) {
  EXPECT_EXIT(
      {
        OPEN(41, "/dev/full");
        WRITE(41, "(' ','x')", {});
        FLUSH_ALL();
        std::exit(0);
      },
      testing::ExitedWithCode(1), "^\nrun-time error F6601: WRITE\\(/dev/full\\)\n- the record cannot be written: No space left");
}

// Descriptor 1 is replaced inside the child only, so the test program keeps its own output. The
// first pattern is anchored at both ends: the whole of standard error must be one report, so a
// second failure while the run ends may not add another.
TEST(ConsoleDeath, AConsoleThatCannotBeWrittenEndsTheRun) {
  // A free-form console line, then the stop message: both fail on /dev/full.
  EXPECT_EXIT(
      {
        int fd = ::open("/dev/full", O_WRONLY);
        ::dup2(fd, 1);
        run([] {
          WRITE_FREE(CONSOLE, {1.5});
          STOP();
        });
      },
      testing::ExitedWithCode(1),
      "^\nrun-time error F6601: WRITE\\(console\\)\n- standard output cannot be written: No space left on device\n$");
  // With nothing written before it, the stop message is the first output to fail, and it must
  // still turn the ending into exit code 1.
  EXPECT_EXIT(
      {
        int fd = ::open("/dev/full", O_WRONLY);
        ::dup2(fd, 1);
        run([] { STOP(); });
      },
      testing::ExitedWithCode(1), "F6601: WRITE\\(console\\)");
}

TEST(BoundedInputDeath, ALineWithoutEndIsRefusedAtItsLimit) {
  // The file has 1048576 + 10 characters and no newline, so a reader that waited for the end of
  // the line would take in all of it.
  const std::string p = make("noline.bin", std::string(MAX_RECORD + 10, 'x'));
  EXPECT_EXIT(
      {
        OPEN(42, p);
        double v = 0;
        READ(42, {v});
      },
      testing::ExitedWithCode(1),
      "^\nrun-time error F6506: READ\\(.*noline.bin\\)\n- line 1 is longer than 1048576 characters: not a text file");
  // A line just below the limit is read whole.
  const std::string q = make("longline.txt", "7" + std::string(MAX_RECORD - 2, ' ') + "\n8\n");
  // The first line has 1 + 1048574 = 1048575 characters before its newline, one less than the
  // limit.
  OPEN(42, q);
  int a = 0, b = 0;
  READ(42, {a});
  READ(42, {b});
  CLOSE(42);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
}

TEST(NamesDeath, NulInANameIsRefusedAndControlCharactersAreEscaped) {
  // The length 11 is needed: built from the literal alone, the string would end at the NUL and
  // hold just "out". The NUL is the fourth character, hence column 4 in the report.
  EXPECT_EXIT(OPEN(43, std::string("out\0put.txt", 11)), testing::ExitedWithCode(1),
              "^\nrun-time error F6401: OPEN\\(out\\\\0put.txt\\)\n- the name holds a NUL character at column 4");
  // A C library open reads a name up to its first NUL, so a name passed on unchecked would have
  // created "out" in the working directory.
  EXPECT_FALSE(testsupport::file_exists("out"));
  // The carriage return stands inside the line and does not separate values: 1, CR and 5 are one
  // item, which is not an integer. The report must show the CR as a visible escape.
  const std::string p = make("cr.txt", "1\r5\n");
  EXPECT_EXIT(
      {
        OPEN(43, p);
        int a = 0;
        READ(43, {a});
      },
      testing::ExitedWithCode(1), "integer expected for item 1, found '1\\\\r5' at line 1 column 1\n$");
}

TEST(PermissionsDeath, AFolderThatCannotBeWrittenIsReportedAsSuch) {
  const std::string ro = dir() + "/readonly";
  ::mkdir(ro.c_str(), 0755);
  ::chmod(ro.c_str(), 0555);
  // Root is given up in the child, so the tests that follow keep their rights. Mode 0555 has no
  // write bit for anyone, which makes creating the file fail.
  EXPECT_EXIT(
      {
        become_nobody();
        OPEN(44, ro + "/new.txt");
      },
      testing::ExitedWithCode(1),
      "^\nrun-time error F6401: OPEN\\(.*readonly/new.txt\\)\n- the file was not found and cannot be created: Permission denied\n$");
}

TEST(ReadReportsDeath, ItemNamesAndTheLineWhereTheRecordBegan) {
  struct Case {
    const char* what;
    const char* text;
    const char* expect;
  };
  // Columns count from 1: in "5 3 2 1.5 x" the x stands at column 11, and in the asterisk case the
  // field begins at column 7.
  const Case cases[] = {
      // Record 1 lacks its third value: the READ runs on into record 2.
      {"short record", "5 3\n-0.5\n",
       "- integer expected for item 3 \\(K\\), found '-0.5' at line 2 column 1 \\(the READ of this record began at "
       "line 1 and ran on to line 2 from item 3 \\(K\\) on: a value may be missing at line 1\\)\n$"},
      // A record short of a value takes it from the next line; the READ that
      // then fails says where the value may be missing.
      {"earlier record short", "5 3 2\n1.5 2.5\nx\n",
       "- real expected for item 1 \\(X\\), found 'x' at line 3 column 1 \\(the READ of the record at line 1 "
       "took item 4 \\(PHI\\(1\\)\\) from line 2: a value may be missing at line 1\\)\n$"},
      {"end of file", "5 3\n",
       "- end of file: item 3 \\(K\\) of 5 expected \\(after line 1\\)\n$"},
      {"range element", "5 3 2 1.5 x\n",
       "- real expected for item 5 \\(PHI\\(2\\)\\), found 'x' at line 1 column 11\n$"},
      {"asterisks", "5 3 2 ******* 1\n",
       "- real expected for item 4 \\(PHI\\(1\\)\\), found '\\*\\*\\*\\*\\*\\*\\*' at line 1 column 7: the record holds "
       "asterisks, a value that did not fit the format it was written with\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Static, so that the lambda below can use it without a capture; it is set anew for each case
    // before the child runs.
    static std::string path;
    path = make("names.txt", c.text);
    auto body = [] {
      OPEN(45, path);
      int n = 0, m = 0, k = 0;
      Vec phi(2, 0.0);
      // The four names cover five items, because the range counts as one item per element: item 4
      // is PHI(1) and item 5 is PHI(2).
      READ(45, {n, m, k, range(phi, 1, 2)}, "N, M, K, PHI");
      double x = 0;
      READ(45, {x}, "X");
    };
    EXPECT_EXIT(body(), testing::ExitedWithCode(1), c.expect);
  }
}

TEST(ReadReportsDeath, AMissingFileSaysWhereItWasLookedForAndWhoWantsIt) {
  const std::string sub = dir() + "/sub";
  ::mkdir(sub.c_str(), 0755);
  EXPECT_EXIT(
      {
        if (::chdir(sub.c_str()) != 0) std::abort();
        run([] {
          // Opening a missing file does not fail; it creates an empty one. The absence is reported
          // only when the first READ finds no record.
          OPEN(5, "control.txt");
          int n = 0;
          READ(5, {n});
        });
      },
      testing::ExitedWithCode(1),
      "^\nrun-time error F6501: READ\\(control.txt\\)\n- end of file: item 1 of 1 expected \\(the file is empty: it "
      "was not found in the working directory /.*/sub, so the open created it empty; prog expects it to hold its "
      "records\\)\n$");
  // The empty file left by the first child is also the starting point of the next check, so the
  // two checks must stay in this order.
  EXPECT_EQ(read_file(sub + "/control.txt"), "");
  // A file that was there, empty, is only said to be empty.
  EXPECT_EXIT(
      {
        if (::chdir(sub.c_str()) != 0) std::abort();
        run([] {
          OPEN(5, "control.txt");
          int n = 0;
          READ(5, {n});
        });
      },
      testing::ExitedWithCode(1), "item 1 of 1 expected \\(the file is empty\\)\n$");
}

TEST(RunTimeFormats, FitnessForWritingOrReadingOneReal) {
  struct Case {
    const char* text;
    FormatUse use;
    const char* why;  // "" when fit
  };
  // Zero is the shortest value: F w.d needs w >= d+1, E w.d needs w >= d+5
  // (".0000E+00"); counted by hand.
  const Case cases[] = {
      {"(F10.4)", FormatUse::WriteReal, ""},
      {"(1X,E12.4)", FormatUse::WriteReal, ""},
      {"('x=',F5.4)", FormatUse::WriteReal, ""},
      {"(E9.4)", FormatUse::WriteReal, ""},
      {"(F16.99)", FormatUse::WriteReal, "format (F16.99) cannot write any value: F16.99 is too narrow for 99 decimals"},
      {"(F4.4)", FormatUse::WriteReal, "format (F4.4) cannot write any value: F4.4 is too narrow for 4 decimals"},
      {"(E8.4)", FormatUse::WriteReal, "format (E8.4) cannot write any value: E8.4 is too narrow for 4 decimals"},
      {"(I5)", FormatUse::WriteReal, "format (I5) cannot write the real value: its first data item I5 is not Fw.d, Ew.d or Dw.d"},
      {"('only')", FormatUse::WriteReal, "format ('only') has no data item for the value"},
      {"(F10.4", FormatUse::WriteReal, "format (F10.4 cannot be used: ')' expected at the end of the text"},
      {"(12X,F12.6)", FormatUse::ReadReal, ""},
      {"(/,F5.1)", FormatUse::ReadReal, ""},
      {"('a',F5.1)", FormatUse::ReadReal,
       "format ('a',F5.1) cannot be used to read a value: only nX, / and one Fw.d, Ew.d or Dw.d may stand before the value"},
      {"(5X)", FormatUse::ReadReal, "format (5X) cannot be used to read a value: it holds no Fw.d, Ew.d or Dw.d"},
  };
  // An unreadable text such as "(F10.4" does not end the run when the Format is built; its error
  // comes back from format_unfit like any other reason. Widths are tested at the edge: zero under
  // F4.4 would be ".0000", 5 characters in a field of 4, while F5.4 just holds it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_unfit(Format(c.text), c.use), c.why);
  }
}

TEST(RunTimeFormatsDeath, CheckFormatNamesTheLineAndTheItem) {
  const std::string p = make("fmt.txt", "series.txt\n(F16.99)\n");
  EXPECT_EXIT(
      {
        OPEN(46, p);
        (void)READ_FIELD(46, 72);
        const std::string f = READ_FIELD(46, 72);
        check_format(46, "data format", Format(f), FormatUse::WriteReal);
        std::exit(0);
      },
      testing::ExitedWithCode(1),
      "^\nrun-time error F6603: READ\\(.*fmt.txt\\)\n- line 2, item data format: format \\(F16.99\\) cannot write any value");
}

// Volatile keeps the compiler from working out the results beforehand or dropping them, so the
// operations happen, and trap, at run time.
volatile double g_big = 1e300;
volatile int g_int = 0;

TEST(ComputingDeath, TheReportNamesTheComputationAndItsStep) {
  EXPECT_EXIT(run([] {
                // Both objects are alive when the trap comes, and the report lists them from the
                // outer to the inner, each with the step last given to at().
                Computing study("the study", "replication");
                study.at(3);
                Computing sim("the simulation of the series", "time step", "the model may not be stationary");
                for (int t = 1; t <= 10; ++t) {
                  sim.at(t);
                  // 1e300 squared is 1e600, beyond the largest double, about 1.8e308. Overflowing
                  // only at step 7 of 10 shows that the report follows the current step.
                  if (t == 7) g_big = g_big * g_big;
                }
              }),
              testing::ExitedWithCode(1),
              "^\nrun-time error M6104: MATH\n- floating-point error: overflow in the study, replication 3; the "
              "simulation of the series, time step 7: the model may not be stationary\n$");
  // A division by zero and an invalid operation (0/0, the conversion of a
  // value beyond the integers) name the computation as an overflow does.
  EXPECT_EXIT(run([] {
                Computing d2("the d2 critical value", "regime", "the coefficients may be too large");
                d2.at(2);
                // The difference is 0 but is computed at run time, so this is 1e300 / 0, a
                // division by zero; 0/0 below is an invalid operation with its own code.
                g_big = g_big / (g_big - g_big);
              }),
              testing::ExitedWithCode(1),
              "^\nrun-time error M6103: MATH\n- floating-point error: divide by zero in the d2 critical value, regime "
              "2: the coefficients may be too large\n$");
  EXPECT_EXIT(run([] {
                Computing d2("the d2 critical value", "regime");
                d2.at(1);
                const double zero = g_big - g_big;
                g_big = zero / zero;
              }),
              testing::ExitedWithCode(1),
              "^\nrun-time error M6101: MATH\n- floating-point error: invalid in the d2 critical value, regime 1\n$");
  EXPECT_EXIT(run([] {
                // Without a step name the report gives the computation alone.
                Computing grid("the grid");
                g_int = static_cast<int>(g_big);
              }),
              testing::ExitedWithCode(1), "^\nrun-time error M6101: MATH\n- floating-point error: invalid in the grid\n$");
  EXPECT_EXIT(run([] {
                // Here the error comes from LOG's own check of its argument, with its own code,
                // and it must name the computation just as the traps do.
                Computing naic("NAIC");
                (void)LOG(0.0);
              }),
              testing::ExitedWithCode(1), "^\nrun-time error M6202: MATH\n- log: SING error in NAIC\n$");
  // A scope that has ended names nothing.
  EXPECT_EXIT(run([] {
                { Computing gone("gone"); }
                (void)LOG(0.0);
              }),
              testing::ExitedWithCode(1), "^\nrun-time error M6202: MATH\n- log: SING error\n$");
}

}  // namespace
