// A disk that fills up (through the text layer's write hook, so that it runs
// everywhere): every file is cut back to its last whole record and the report
// says which file failed and how many records it keeps. And the run's file
// set: blank names settled by RunFiles::check before anything is opened, an
// output emptied at its open, an input never cut. Reports are checked in
// death-test children; the files they leave are read afterwards.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "common/textio_internal.hpp"
#include "testsupport/checks.hpp"
#include "testsupport/progtest.hpp"

using namespace common;
using testsupport::read_file;
using testsupport::records;
using testsupport::write_file;

namespace {

std::string dir() {
  static std::string d = testsupport::scratch_dir("textio_fullness");
  return d;
}

// A disk with `g_room` bytes left: writes beyond them fail with ENOSPC
// after taking what still fits.
long g_room = 0;
long filling_write(int fd, const void* p, std::size_t n) {
  if (g_room <= 0) {
    errno = ENOSPC;
    return -1;
  }
  const long k = static_cast<long>(n) < g_room ? static_cast<long>(n) : g_room;
  g_room -= k;
  return static_cast<long>(::write(fd, p, static_cast<std::size_t>(k)));
}

// 13-byte records " record   n\r\n".
void write_records(int unit, int from, int to) {
  for (int i = from; i <= to; ++i) WRITE(unit, "(' ','record',I4)", {i});
}

bool whole(const std::string& text) { return text.empty() || text.ends_with("\r\n"); }

TEST(FullDiskDeath, TheFailingFileIsCutBackToItsLastWholeRecord) {
  struct Case {
    const char* what;
    long room;      // bytes the disk takes
    int kept;       // whole records left
  };
  // 13 bytes a record: 100 bytes hold 7 whole records and 9 bytes of the
  // eighth; 130 bytes end exactly at a record; nothing fits in 0 bytes.
  const Case cases[] = {{"mid-record", 100, 7}, {"at a record's end", 130, 10}, {"a full disk", 0, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = dir() + "/cut" + std::to_string(++n) + ".txt";
    write_file(p, std::string(500, 'o') + "\r\n");  // an older file, longer than what fits
    EXPECT_EXIT(
        {
          textio::file_write = filling_write;
          g_room = c.room;
          OPEN(20, p);
          write_records(20, 1, 30);
          FLUSH_ALL();
          std::exit(0);
        },
        testing::ExitedWithCode(1),
        "^\nrun-time error F6601: WRITE\\(.*cut[0-9].txt\\)\n- the record cannot be written: No space left on device; the "
        "file is cut back to its last whole record: it keeps its first " + std::to_string(c.kept) + " records\n$");
    const std::string text = read_file(p);
    EXPECT_TRUE(whole(text)) << text;
    ASSERT_EQ(records(text).size(), static_cast<std::size_t>(c.kept));
    if (c.kept > 0) {
      EXPECT_EQ(records(text).back(), " record" + std::string(c.kept < 10 ? "   " : "  ") + std::to_string(c.kept));
    }
  }
}

TEST(FullDiskDeath, TheCountOfRecordsKeptTakesInEarlierFlushesAndLineEndsInsideTexts) {
  // First three records that hold a line end inside their text (a literal,
  // an A item, a free-form text): 10 + 12 + 12 = 34 bytes, 6 line ends.
  // Then 13-byte records: the buffer is flushed once it holds 65536 bytes,
  // after 34 + 13 * 5039 = 65541 bytes; the disk takes that flush whole and
  // 135 bytes of the last, 10 records and 5 bytes. Kept: 6 + 5039 + 10 =
  // 5055 line ends, the last record " record5049".
  const std::string p = dir() + "/flushes.txt";
  EXPECT_EXIT(
      {
        textio::file_write = filling_write;
        g_room = 65541 + 135;
        OPEN(21, p);
        WRITE(21, "(' ','lit\nend')");
        WRITE(21, "(' ',A9)", {"two\nlines"});
        WRITE_FREE(21, {"free\ntext"});
        write_records(21, 1, 6000);
        CLOSE(21);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "it keeps its first 5055 records\n$");
  const std::string text = read_file(p);
  ASSERT_EQ(text.size(), 65541u + 130u);
  EXPECT_EQ(text.substr(0, 34), " lit\nend\r\n two\nlines\r\n free\ntext\r\n");
  ASSERT_EQ(records(text).size(), 5055u);
  EXPECT_EQ(records(text).back(), " record5049");
}

TEST(FullDiskDeath, TheOtherFilesAreCutBackOnTheWayOutAndAnAppendedFileKeepsItsOlderRecords) {
  const std::string b = dir() + "/second.txt", app = dir() + "/appended.txt";
  write_file(app, " older 1\r\n older 2\r\n");
  EXPECT_EXIT(
      {
        textio::file_write = filling_write;
        g_room = 30;  // 2 records and 4 bytes of the third
        OPEN(22, b);
        OPEN(23, app, true);
        write_records(22, 1, 4);  // held until the error's shutdown writes them
        write_records(23, 1, 3);  // nothing fits any more
        int x = 0;
        READ(45, {x});  // an error of another kind ends the run
      },
      testing::ExitedWithCode(1), "F6403: READ\\(unit 45\\)");
  EXPECT_EQ(read_file(b), " record   1\r\n record   2\r\n");
  EXPECT_EQ(read_file(app), " older 1\r\n older 2\r\n");
  // Appended to, the report counts this run's records beside the older ones.
  EXPECT_EXIT(
      {
        textio::file_write = filling_write;
        g_room = 13 * 2 + 5;
        OPEN(23, app, true);
        write_records(23, 1, 6);
        CLOSE(23);
        std::exit(0);
      },
      testing::ExitedWithCode(1),
      "F6601: WRITE\\(.*appended.txt\\)\n- .*it keeps its older records and 2 records of this run\n$");
  EXPECT_EQ(read_file(app), " older 1\r\n older 2\r\n record   1\r\n record   2\r\n");
}

TEST(FullDiskDeath, AWriteRefusedMidRecordLeavesNoPartOfItsRecord) {
  // The item that does not suit its descriptor comes after the record's
  // first field: what was built of the record is not written on the way out.
  const std::string p = dir() + "/midrecord.txt";
  EXPECT_EXIT(
      {
        OPEN(24, p);
        write_records(24, 1, 2);
        WRITE(24, "(' ',I5,I5)", {3, 1.5});
      },
      testing::ExitedWithCode(1), "F6602: WRITE\\(.*midrecord.txt\\)");
  EXPECT_EQ(read_file(p), " record   1\r\n record   2\r\n");
}

// The file set of a run: blank names from the arguments, then the console, in
// the order of opening; the names checked like those of the control file.
int run_with(int argc, const char* const* args, void (*body)()) {
  static char* argv[8];
  for (int i = 0; i < argc; ++i) argv[i] = const_cast<char*>(args[i]);
  argv[argc] = nullptr;
  return run_program(argc, argv, body);
}

void redirect_console(const std::string& in) {
  write_file(dir() + "/stdin.txt", in);
  int i = ::open((dir() + "/stdin.txt").c_str(), O_RDONLY);
  int o = ::open((dir() + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (i < 0 || o < 0 || ::dup2(i, 0) < 0 || ::dup2(o, 1) < 0) std::abort();
}

void three_files() {
  RunFiles files;
  files.input(5, "control file", "run.txt");
  files.output(6, "printout", "   ", "line 3 of run.txt");
  files.input(10, "series file", "", "line 4 of run.txt");
  files.open_order({10, 6});
  files.check();
  OPEN(10, "");
  OPEN(6, "   ");
  WRITE(6, "(' ','new')");
  STOP();
}

TEST(RunFileSet, BlankNamesAreSettledInTheOrderOfOpeningAndChecked) {
  const std::string d = dir() + "/set";
  ASSERT_EQ(std::system(("rm -rf " + d + " && mkdir -p " + d).c_str()), 0);
  struct Case {
    const char* what;
    std::vector<const char*> args;
    std::string console;
    int status;
    std::string shown;   // the console's text (for a run that ends normally)
    std::string report;  // a part of the report (for one refused)
  };
  const std::string ask = "File name missing or blank - please enter file name\nUNIT ";
  const std::string stop = "Stop - Program terminated.\n";
  const Case cases[] = {
      {"two arguments", {"prog", "series.txt", "out.txt"}, "", 0, stop, ""},
      {"one argument, then the console", {"prog", "series.txt"}, "out.txt\n", 0, ask + "6? " + stop, ""},
      {"both on the console, the series first as it is opened first", {"prog"}, "series.txt\n\nout.txt\n", 0,
       ask + "10? " + ask + "6? " + ask + "6? " + stop, ""},
      {"the printout answered with the control file", {"prog", "series.txt"}, "run.txt\n", 1, "",
       "F6404: OPEN(run.txt)\n- the printout (line 3 of run.txt, blank, named on the console) is the same file as "
       "the control file, an input of this run"},
      {"the printout given the series file's name", {"prog", "series.txt", "./series.txt"}, "", 1, "",
       "F6404: OPEN(./series.txt)\n- the printout (line 3 of run.txt, blank, named by command-line argument 2) is the "
       "same file as the series file (line 4 of run.txt, blank, named by command-line argument 1)"},
      {"no answer", {"prog", "series.txt"}, "", 1, "",
       "F6402: OPEN()\n- blank name of the printout (line 3 of run.txt) for unit 6 and no answer on the console; "
       "nothing has been written"},
      // an argument that no blank name takes: a usage error, status 2
      {"an argument left over", {"prog", "series.txt", "out.txt", "extra.txt"}, "", 2, "",
       "prog: argument 3 'extra.txt' is not used: a plain argument names the file of a blank name record, and the 2 "
       "blank name records of run.txt (the printout, the series file) took arguments 1 and 2; nothing has been "
       "written\n\nUsage: prog [NAME ...]"},
      {"two left over", {"prog", "series.txt", "out.txt", "a", "b"}, "", 2, "",
       "prog: arguments 3 'a' and 4 'b' are not used"},
      {"a blank argument, refused before the body runs", {"prog", "series.txt", " \t"}, "", 2, "",
       "prog: argument 2 ' \\t' is blank: a plain argument names the file of a blank name record, and a blank one "
       "names none; nothing has been written"},
      // a name holding a control character: refused, shown escaped
      {"a TAB in a name typed on the console", {"prog", "series.txt"}, "out\tput.txt\n", 1, "",
       "F6401: OPEN(out\\tput.txt)\n- the name of the printout (line 3 of run.txt, blank, named on the console) "
       "holds the control character \\t at column 4: a file name may hold no control character"},
      {"an escape in an argument", {"prog", "ser\x1b[2Jies.txt", "out.txt"}, "", 1, "",
       "F6401: OPEN(ser\\x1b[2Jies.txt)\n- the name of the series file (line 4 of run.txt, blank, named by "
       "command-line argument 1) holds the control character \\x1b at column 4"},
      // blanks and TABs only: a blank answer, asked again
      {"an answer of blanks and TABs", {"prog", "series.txt"}, "\t \t\nout.txt\n", 0, ask + "6? " + ask + "6? " + stop,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(d + "/run.txt", "control\n");
    write_file(d + "/series.txt", "1\n");
    write_file(d + "/out.txt", "older\r\nolder\r\n");
    const std::string err = c.status == 0 ? "^$" : testsupport::regex_quote(c.report);
    EXPECT_EXIT(
        {
          if (::chdir(d.c_str()) != 0) std::abort();
          redirect_console(c.console);
          std::exit(run_with(static_cast<int>(c.args.size()), c.args.data(), three_files));
        },
        testing::ExitedWithCode(c.status), err.c_str());
    EXPECT_EQ(read_file(d + "/run.txt"), "control\n");
    EXPECT_EQ(read_file(d + "/series.txt"), "1\n");
    if (c.status == 0) {
      EXPECT_EQ(read_file(d + "/out.txt"), " new\r\n");
      EXPECT_EQ(read_file(dir() + "/stdout.txt"), c.shown);
    } else {
      EXPECT_EQ(read_file(d + "/out.txt"), "older\r\nolder\r\n");
    }
  }
}

void output_and_input() {
  RunFiles files;
  files.input(5, "control file", "run.txt");
  files.input(10, "series file", "series.txt");
  files.output(6, "printout", "out.txt");
  files.check();
  OPEN(10, "series.txt");
  OPEN(6, "out.txt");
  CLOSE(10);
  CLOSE(6);  // nothing written
  STOP();
}

TEST(RunFileSet, AnOutputOpenedIsEmptiedAndAnInputIsNot) {
  const std::string d = dir() + "/empty";
  ASSERT_EQ(std::system(("rm -rf " + d + " && mkdir -p " + d).c_str()), 0);
  write_file(d + "/run.txt", "control\n");
  write_file(d + "/series.txt", "1\n2\n");
  write_file(d + "/out.txt", "an older run's records\r\n");
  EXPECT_EXIT(
      {
        if (::chdir(d.c_str()) != 0) std::abort();
        redirect_console("");
        const char* args[] = {"prog"};
        std::exit(run_with(1, args, output_and_input));
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(d + "/out.txt"), "");
  EXPECT_EQ(read_file(d + "/series.txt"), "1\n2\n");
}

void two_checks() {
  for (int k = 0; k < 2; ++k) {
    RunFiles files;
    files.output(6, "printout", "", "line 1 of run.txt");
    files.check();
  }
  OPEN(6, "");
  WRITE(6, "(' ','second')");
  STOP();
}

// A second check of the same unit and name field settles the name anew: the
// OPEN after it opens the second check's name, not the first's. (The first
// check takes the only argument, as it must take every argument; the second
// asks on the console.)
TEST(RunFileSet, ALaterCheckReplacesTheEarlierName) {
  const std::string d = dir() + "/twice";
  ASSERT_EQ(std::system(("rm -rf " + d + " && mkdir -p " + d).c_str()), 0);
  const char* args[] = {"prog", "first.txt"};
  EXPECT_EXIT(
      {
        if (::chdir(d.c_str()) != 0) std::abort();
        redirect_console("second.txt\n");
        std::exit(run_with(2, args, two_checks));
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(d + "/second.txt"), " second\r\n");
  EXPECT_FALSE(testsupport::file_exists(d + "/first.txt"));
}

}  // namespace
