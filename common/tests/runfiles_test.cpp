// The check of a run's file names: clashes between outputs, inputs and the
// control file as files (./, .., links), outputs that cannot be written, and
// the report's layout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/runfiles.hpp"
#include "testsupport/progtest.hpp"

using common::RunFiles;

namespace {

// One file name to register in a RunFiles. The name is a std::string because a case may put a NUL
// inside it, which a C string could not carry.
struct Entry {
  bool output;
  const char* item;
  std::string name;
};

std::string problem(std::initializer_list<Entry> entries) {
  RunFiles f;
  for (const Entry& e : entries) {
    if (e.output) f.output(7, e.item, e.name, "line 3 of run.txt");
    else f.input(5, e.item, e.name);
  }
  return f.problem();
}

// The cases use relative names, so each test runs inside its own scratch folder. The working
// directory belongs to the whole process and must be put back afterwards.
class RunFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    d = testsupport::scratch_dir("runfiles");
    // The content matters: the last test compares run.txt with it to show that the file was not
    // touched.
    testsupport::write_file(d + "/run.txt", "x\n");
    testsupport::write_file(d + "/series.txt", "1\n");
    ::mkdir((d + "/sub").c_str(), 0755);
    ::mkdir((d + "/ro").c_str(), 0555);
    ::symlink("series.txt", (d + "/link.txt").c_str());
    ::symlink("fresh.txt", (d + "/dangling.txt").c_str());
    // getcwd returns its buffer on success and null on failure. It must run before chdir, or
    // TearDown would have no folder to return to.
    ASSERT_EQ(::getcwd(old, sizeof old), old);
    ASSERT_EQ(::chdir(d.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(old), 0); }
  std::string d;
  char old[4096];
};

TEST_F(RunFilesTest, OutputsThatAreAnotherFileOfTheRunClash) {
  // One text serves every clashing row, since the report gives the items' descriptions and not the
  // names as spelled.
  const std::string same_input =
      "the printout (line 3 of run.txt) is the same file as the series file, an input of this run: writing it would "
      "destroy it; nothing has been written";
  struct Case {
    const char* what;
    std::string a, b;  // input a (series file), output b (printout)
    bool clash;
  };
  // Neither new.txt nor fresh.txt exists, so comparing only files already on disk would miss those
  // two clashes.
  const Case cases[] = {
      {"same name", "series.txt", "series.txt", true},
      {"./ in front", "series.txt", "./series.txt", true},
      {"through a folder and ..", "series.txt", "sub/../series.txt", true},
      {"absolute and relative", d + "/series.txt", "series.txt", true},
      {"a link to the input", "series.txt", "link.txt", true},
      {"trailing blanks of a name field", "series.txt", "series.txt      ", true},
      {"a missing input and an output of the same name", "new.txt", "./new.txt", true},
      {"a dangling link and its target", "dangling.txt", "fresh.txt", true},
      {"different files", "series.txt", "out.txt", false},
      {"devices may be shared", "/dev/null", "/dev/null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = problem({{false, "series file", c.a}, {true, "printout", c.b}});
    EXPECT_EQ(p, c.clash ? same_input : "");
  }
  // With two outputs, the one registered later is named first, each with its origin, and there is
  // no word of destroying an input.
  EXPECT_EQ(problem({{false, "control file", "run.txt"}, {true, "printout", "out.txt"}, {true, "distances file", "./out.txt"}}),
            "the distances file (line 3 of run.txt) is the same file as the printout (line 3 of run.txt); nothing has "
            "been written");
  EXPECT_EQ(problem({{false, "control file", "run.txt"}, {true, "printout", "run.txt"}}),
            "the printout (line 3 of run.txt) is the same file as the control file, an input of this run: writing it "
            "would destroy it; nothing has been written");
  // Blank names are settled by check() (from the command line or the console), not here.
  EXPECT_EQ(problem({{true, "printout", "   "}, {true, "distances file", ""}}), "");
}

TEST_F(RunFilesTest, OutputsThatCannotBeWritten) {
  struct Case {
    std::string name;
    std::string why;
  };
  // The third row uses a regular file as a folder, so its reason ends with the system's own error
  // text.
  const Case cases[] = {
      {"sub", "the name is a directory, not a file"},
      {"nofolder/out.txt", "the folder nofolder does not exist"},
      {"series.txt/out.txt", "the file cannot be reached: Not a directory"},
      {std::string("out\0.txt", 8), ""},  // reported as a NUL name below
  };
  for (const Case& c : cases) {
    if (c.why.empty()) continue;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(problem({{true, "printout", c.name}}),
              "the printout (line 3 of run.txt) cannot be written: " + c.why + "; nothing has been written");
  }
  // The explicit length 3 keeps the characters after the NUL. Columns count from 1, so the NUL in
  // q, NUL, v is at column 2.
  EXPECT_EQ(problem({{true, "printout", "ok.txt"}, {true, "qvalues file", std::string("q\0v", 3)}}),
            "the name of the qvalues file (line 3 of run.txt) holds a NUL character at column 2: no file can have this "
            "name; nothing has been written");
}

TEST_F(RunFilesTest, NamesOfBlanksAndTabsAreBlankAndControlCharactersAreRefused) {
  // A field of blanks and TABs only is blank: settled by check(), not
  // checked as a name (problem() leaves blank names alone).
  EXPECT_EQ(problem({{true, "printout", " \t  \t"}, {false, "series file", "\t"}}), "");
  // Codes 1..31 and 127 are refused wherever they stand, inputs included;
  // a blank (32) and bytes above 127 (UTF-8 letters) are not.
  const struct {
    std::string name;
    // Starts with the offending character itself, then its column: series.txt has 10 characters,
    // so a TAB after it is at column 11. Trailing TABs are thus refused, although trailing blanks
    // are accepted.
    std::string holds;  // "" when the name passes
  } cases[] = {
      {"series.txt\t", "\t at column 11"}, {"\tseries.txt", "\t at column 1"}, {"a\rb", "\r at column 2"},
      {"ab\x1f", "\x1f at column 3"},       {"a\x7f", "\x7f at column 2"},    {"\x01", "\x01 at column 1"},
      {"a b.txt", ""},                       {"s\xc3\xa9rie.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(problem({{false, "series file", c.name}}),
              c.holds.empty() ? ""
                              : "the name of the series file holds the control character " + c.holds +
                                    ": a file name may hold no control character (a TAB, a line end, an escape); "
                                    "nothing has been written");
  }
}

TEST_F(RunFilesTest, PermissionsAsAnUnprivilegedUser) {
  // Written before the chmod, because an ordinary user could not open a file of mode 0444 for
  // writing.
  testsupport::write_file(d + "/readonly.txt", "old\n");
  ::chmod((d + "/readonly.txt").c_str(), 0444);
  // Root bypasses permission bits, so the child process gives up root first, the group before the
  // user, since setgid needs the privilege that setuid drops. The parent keeps its user. A failed
  // switch aborts, which is not exit code 0 and so fails the test.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::abort();
        RunFiles f;
        f.output(6, "printout", "ro/out.txt", "line 3 of run.txt");
        std::string p1 = f.problem();
        RunFiles g;
        g.output(6, "printout", "readonly.txt", "line 3 of run.txt");
        std::string p2 = g.problem();
        bool ok = p1 == "the printout (line 3 of run.txt) cannot be written: the file cannot be created in the folder "
                        "ro: Permission denied; nothing has been written" &&
                  p2 == "the printout (line 3 of run.txt) cannot be written: the file cannot be written: Permission "
                        "denied; nothing has been written";
        if (!ok) std::fprintf(stderr, "%s\n%s\n", p1.c_str(), p2.c_str());
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(RunFilesTest, CheckEndsTheRunWithTheOpenReport) {
  // The exit(0) is reached only if check() returns, and then the expected code 1 is not met. The
  // pattern is a regular expression, hence the escaped parentheses.
  EXPECT_EXIT(
      {
        RunFiles f;
        f.input(5, "control file", "run.txt");
        f.output(6, "printout", "./run.txt", "line 3 of run.txt");
        f.check();
        std::exit(0);
      },
      testing::ExitedWithCode(1),
      "^\nrun-time error F6404: OPEN\\(./run.txt\\)\n- the printout \\(line 3 of run.txt\\) is the same file as the "
      "control file, an input of this run");
  // Runs in the parent after the child has ended. Both see the same disk, so a write by the child
  // would show here.
  EXPECT_EQ(testsupport::read_file(d + "/run.txt"), "x\n");
}

}  // namespace
