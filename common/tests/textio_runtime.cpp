// Program end, pause, checked mathematical functions and the floating-point
// traps. Each case runs in a child process (death tests) whose standard
// input and output are redirected to files of a scratch directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/textio.hpp"
#include "testsupport/progtest.hpp"

using namespace common;
using testsupport::file_exists;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// Pairs a child that runs a program body with a parent that judges it afterwards by its exit
// status, its standard error and the files it left. The fixture sets the scratch directory before
// the child starts, so both sides agree on it. Where the console matters, the child calls redirect
// before run, and the body then opens its files by relative names. The checks on console() and
// print.txt stand after EXPECT_EXIT, which waits for the child to end.
std::string g_dir;

// In the child: work in g_dir, standard input from `input`, standard output
// to stdout.txt.
void redirect(const std::string& input) {
  // Written by its full path because the working directory changes just after; the opens below
  // rely on that change.
  write_file(g_dir + "/stdin.txt", input);
  // An abort ends the child by a signal, which ExitedWithCode does not accept, so a failed setup
  // cannot pass for a result.
  if (chdir(g_dir.c_str()) != 0) std::abort();
  int in = open("stdin.txt", O_RDONLY);
  int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, 0);
  // Standard error stays as it was, because EXPECT_EXIT matches its pattern against it.
  dup2(out, 1);
}

std::string console() { return read_file(g_dir + "/stdout.txt"); }

// The plain function pointer accepts a lambda only if it captures nothing, so bodies reach shared
// values through globals such as g_zero.
int run(void (*body)()) {
  // A writable array, since argv holds char* and a string literal is const; the list ends with a
  // null pointer as main's does.
  static char arg0[] = "prog";
  static char* argv[] = {arg0, nullptr};
  return run_program(1, argv, body);
}

class ProgramEnd : public testing::Test {
 protected:
  void SetUp() override { g_dir = testsupport::scratch_dir("textio_runtime"); }
};

TEST_F(ProgramEnd, StopClosesTheFilesAndSaysSo) {
  EXPECT_EXIT(
      {
        redirect("");
        run([] {
          OPEN(6, "print.txt");
          WRITE(6, "(' ','kept')", {});
          // The number fills 11 columns after the text, and the console drops the leading blank
          // that a file would keep.
          WRITE_FREE(CONSOLE, {"repl.", 1});
          STOP();
        });
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(console(), "repl.          1\nStop - Program terminated.\n");
  // No CLOSE was called, so the record is here because STOP wrote it out. Files end records with
  // CR LF, the console with LF alone.
  EXPECT_EQ(read_file(g_dir + "/print.txt"), " kept\r\n");
}

TEST_F(ProgramEnd, StopCode) {
  EXPECT_EXIT(
      {
        redirect("");
        run([] {
          OPEN(6, "print.txt", true);
          WRITE(6, "(' ','kept')", {});
          // The code becomes the exit status and is printed in place of the stop message.
          STOP_CODE(1);
        });
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(console(), "Return code 1\n");
  EXPECT_EQ(read_file(g_dir + "/print.txt"), " kept\r\n");
}

TEST_F(ProgramEnd, PauseRunsACommandOfTwoOrMoreCharacters) {
  // The command sees the records written before the pause.
  EXPECT_EXIT(
      {
        redirect("cp print.txt copy.txt  \t\n");
        run([] {
          OPEN(6, "print.txt");
          WRITE(6, "(' ','before')", {});
          // Unit 6 is still open; were its record still held in a buffer, cp would copy an empty
          // file.
          PAUSE();
          WRITE_FREE(CONSOLE, {"after"});
          STOP();
        });
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(console(),
            "Pause - Please enter a blank line (to continue) or a DOS command.\nafter\nStop - Program terminated.\n");
  EXPECT_EQ(read_file(g_dir + "/copy.txt"), " before\r\n");
}

TEST_F(ProgramEnd, PauseGoesOnAfterOneCharacterAnEmptyLineOrNoInput) {
  // "t \t" is one character once its trailing blanks and tabs are removed:
  // not run (a command t would create the file t.out).
  write_file(g_dir + "/t", "#!/bin/sh\ntouch t.out\n");
  // Without execute permission t could not run at all, and the missing t.out would prove nothing.
  ASSERT_EQ(chmod((g_dir + "/t").c_str(), 0755), 0);
  EXPECT_EXIT(
      {
        redirect("t \t\n\n");
        setenv("PATH", (g_dir + ":" + getenv("PATH")).c_str(), 1);
        run([] {
          // Consumes the line "t \t" and prints its own text instead of the standard prompt; the
          // next PAUSE consumes the empty line.
          PAUSE("too many iterations in laguer");
          PAUSE();
          PAUSE();  // end of input
          STOP();
        });
      },
      testing::ExitedWithCode(0), "");
  const std::string p = "Pause - Please enter a blank line (to continue) or a DOS command.\n";
  EXPECT_EQ(console(), "too many iterations in laguer\n" + p + p + "Stop - Program terminated.\n");
  EXPECT_FALSE(file_exists(g_dir + "/t.out"));
}

TEST_F(ProgramEnd, AFailingCommandGoesOn) {
  EXPECT_EXIT(
      {
        redirect("no-such-command-here\n");
        run([] {
          PAUSE();
          STOP();
        });
      },
      testing::ExitedWithCode(0), "");
  // Looks for the stop line alone, so other console output around it does not matter.
  EXPECT_NE(console().find("Stop - Program terminated.\n"), std::string::npos);
}

TEST(CheckedMath, ReportsBeforeTheHardwareTraps) {
  // The anchors span the whole of standard error, so a second report from the floating-point trap
  // would fail the match.
  EXPECT_EXIT(run([] { LOG(0.0); }), testing::ExitedWithCode(1), "^\nrun-time error M6202: MATH\n- log: SING error\n$");
  EXPECT_EXIT(run([] { LOG(-1.0); }), testing::ExitedWithCode(1), "^\nrun-time error M6201: MATH\n- log: DOMAIN error\n$");
  EXPECT_EXIT(run([] { LOG10(0.0); }), testing::ExitedWithCode(1), "M6202: MATH\n- log10: SING error");
  EXPECT_EXIT(run([] { SQRT(-1.0); }), testing::ExitedWithCode(1), "^\nrun-time error M6201: MATH\n- sqrt: DOMAIN error\n$");
  EXPECT_EXIT(run([] { EXP(1000.0); }), testing::ExitedWithCode(1), "^\nrun-time error M6203: MATH\n- exp: OVERFLOW error\n$");
  // Underflow gives zero quietly; ordinary values pass through.
  EXPECT_EXIT(
      run([] {
        // Exit code 3 tells a wrong value from a run-time error, which exits with 1. EXP(-1000.0)
        // is about 1E-434, below the smallest double.
        if (EXP(-1000.0) != 0.0 || LOG(1.0) != 0.0 || SQRT(4.0) != 2.0 || LOG10(100.0) != 2.0) std::exit(3);
        std::exit(0);
      }),
      testing::ExitedWithCode(0), "");
}

// Volatile keeps the compiler from working out the results in advance or dropping them: the
// operations must happen at run time to trap.
volatile double g_zero = 0.0, g_one = 1.0, g_big = 1.0e308, g_sink = 0.0;

TEST_F(ProgramEnd, ArithmeticTrapsEndTheRunKeepingTheRecords) {
  EXPECT_EXIT(
      {
        redirect("");
        run([] {
          OPEN(6, "print.txt");
          WRITE(6, "(' ','kept')", {});
          g_sink = g_one / g_zero;
        });
      },
      testing::ExitedWithCode(1), "^\nrun-time error M6103: MATH\n- floating-point error: divide by zero\n$");
  EXPECT_EQ(read_file(g_dir + "/print.txt"), " kept\r\n");
  EXPECT_EXIT(run([] { g_sink = g_zero / g_zero; }), testing::ExitedWithCode(1),
              "^\nrun-time error M6101: MATH\n- floating-point error: invalid\n$");
  // 1.0e308 times 10 is 1.0e309, above the largest double, about 1.8e308.
  EXPECT_EXIT(run([] { g_sink = g_big * 10.0; }), testing::ExitedWithCode(1),
              "^\nrun-time error M6104: MATH\n- floating-point error: overflow\n$");
  // Underflow is not trapped.
  EXPECT_EXIT(
      run([] {
        g_sink = 1.0e-300 * (g_one * 1.0e-300);
        std::exit(g_sink == 0.0 ? 0 : 3);
      }),
      testing::ExitedWithCode(0), "");
}

TEST_F(ProgramEnd, ConsoleReadsStandardInput) {
  EXPECT_EXIT(
      {
        redirect("3 4\r\n");
        run([] {
          int a = 0, b = 0;
          // The CR before the line end does not disturb the second value.
          READ(CONSOLE, {a, b});
          WRITE(CONSOLE, "(' ',2I3)", {a, b});
          // The one input line is used up, so this READ meets the end of input and ends the run
          // with code 1.
          READ(CONSOLE, {a});
        });
      },
      testing::ExitedWithCode(1), "^\nrun-time error F6501: READ\\(console\\)\n- end of file: item 1 of 1 expected");
  EXPECT_EQ(console(), "  3  4\n");
}

TEST_F(ProgramEnd, ErrorReportEndsAConsoleLineInProgress) {
  // A prompt left without an answer is ended before the report.
  EXPECT_EXIT(
      {
        redirect("");
        run([] { OPEN(9, ""); });
      },
      testing::ExitedWithCode(1), "^\nrun-time error F6402: OPEN\\(\\)\n");
  // The newline after "UNIT 9? " comes from the report, not from the prompt.
  EXPECT_EQ(console(), "File name missing or blank - please enter file name\nUNIT 9? \n");
}

}  // namespace
