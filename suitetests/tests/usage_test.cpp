// Options instead of a run: for every program, an argument that begins with
// '-' is never a file name. -h and --help print the usage (naming the control
// file and the page), --version the program line, both with status 0; any
// other option is refused with status 2. None of them opens a file: a study
// folder with the outputs of an earlier run keeps every byte, an empty folder
// stays empty. Plain arguments still name the files of blank name records.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "suitetests/tests/runs.hpp"

namespace {

using namespace suitetests;
using testsupport::read_file;
using testsupport::RunResult;
using testsupport::write_file;

// `program` run in `dir` with `args` (already quoted for the shell) and an
// empty console.
RunResult run_with(const std::string& dir, const std::string& program, const std::string& args) {
  return run_args(dir, program, args, "");
}

struct Program {
  const char* name;
  const char* control;  // what the usage says it reads first
  const char* page;
};

// The 21 programs, their control files (from their pages) and pages.
const Program kPrograms[] = {
    {"brevolin", "brevolin.txt", "brevolin.md"}, {"cordavex", "cordavex.txt", "cordavex.md"},
    {"duvelint", "duvelint.txt", "duvelint.md"}, {"pelunora", "pelunora.txt", "pelunora.md"},
    {"lorvanth", "lorvanth.txt", "lorvanth.md"}, {"kestovar", "kestovar.txt", "kestovar.md"},
    {"yonbrik", "yonbrik.txt", "yonbrik.md"},    {"ondrafel", "ondrafel.txt", "ondrafel.md"},
    {"gavrel", "gavrel.txt", "gavrel.md"},       {"fenmoro", "fenmoro.txt", "fenmoro.md"},
    {"marquent", "marquent.txt", "marquent.md"}, {"wimbel", "wimbel.txt", "wimbel.md"},
    {"plimvet", "plimvet.txt", "plimvet.md"},    {"tuskel", "tuskel.txt", "tuskel.md"},
    {"rastem", "rastem.txt", "rastem.md"},       {"nuvix1", "no control file", "nuvix.md"},
    {"nuvix2", "no control file", "nuvix.md"},   {"nuvix3", "no control file", "nuvix.md"},
    {"nuvix4", "no control file", "nuvix.md"},   {"nuvix5", "no control file", "nuvix.md"},
    {"zobel", "no control file", "zobel.md"},
};

TEST(Usage, OptionsPrintTheUsageOrTheProgramLineAndTouchNoFile) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    // A study folder after a run: its inputs and an output of that run.
    const std::string dir = testsupport::scratch_dir(std::string("usage-") + p.name);
    for (const auto& e : std::filesystem::directory_iterator(kExamples + "/" + p.name))
      testsupport::copy_file(e.path().string(), dir + "/" + e.path().filename().string());
    write_file(dir + "/" + p.name + ".out", "an earlier run\r\n");
    const auto before = snapshot(dir);
    const std::string empty = testsupport::scratch_dir(std::string("usage-empty-") + p.name);

    const auto help = run_with(dir, p.name, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    const std::string line = help.out.substr(0, help.out.find('\n'));
    EXPECT_TRUE(line.starts_with(std::string(p.name) + " - ")) << help.out;
    EXPECT_NE(help.out.find(std::string("  reads   ") + p.control), std::string::npos) << help.out;
    const std::string page = std::string("docs/") + p.page;
    EXPECT_NE(help.out.find("  page    " + page + " (installed: <prefix>/share/doc/threshold_suite/" + page + ")"),
              std::string::npos)
        << help.out;
    EXPECT_TRUE(testsupport::file_exists(kExamples + "/../" + page));

    const struct {
      const char* args;
      int status;
      std::string out, err;
    } runs[] = {
        {"-h", 0, help.out, ""},
        {"--version", 0, line + "\n", ""},
        {"study --help", 0, help.out, ""},  // the option decides wherever it stands
        {"--bogus --help", 2, "", std::string(p.name) + ": unknown option '--bogus'\n\n" + help.out},
        {"-", 2, "", std::string(p.name) + ": unknown option '-'\n\n" + help.out},
    };
    for (const auto& r : runs) {
      SCOPED_TRACE(r.args);
      const auto got = run_with(dir, p.name, r.args);
      EXPECT_EQ(got.status, r.status);
      EXPECT_EQ(got.out, r.out);
      EXPECT_EQ(got.err, r.err);
      const auto in_empty = run_with(empty, p.name, r.args);
      EXPECT_EQ(in_empty.status, r.status);
      EXPECT_TRUE(snapshot(empty).empty()) << "a file was created";
    }
    EXPECT_EQ(run_with(empty, p.name, "--help").out, help.out);
    EXPECT_TRUE(snapshot(empty).empty()) << "a file was created";
    EXPECT_TRUE(snapshot(dir) == before) << "a file of the study folder changed";
  }
}

TEST(Usage, PlainArgumentsStillNameTheFilesOfBlankNameRecords) {
  // gavrel's printout name (line 9) left blank: the argument names it.
  const std::string dir = folder_for("gavrel", control_with("gavrel", 9, ""), "blank-name");
  const auto r = run_with(dir, "gavrel", "mine.out");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Stop - Program terminated.\n");
  EXPECT_TRUE(read_file(dir + "/mine.out").starts_with(" Program gavrel December 2003\r\n"));
  EXPECT_FALSE(testsupport::file_exists(dir + "/gavrel.out"));
}

}  // namespace
