// Options instead of a run: for every program, an argument that begins with
// '-' is never a file name. -h and --help print the usage (naming the control
// file and the page), --version the program line, both with status 0; any
// other option is refused with status 2. None of them opens a file: a study
// folder with the outputs of an earlier run keeps every byte, an empty folder
// stays empty. Plain arguments still name the files of blank name records;
// one that no blank name record takes is refused with status 2, every file
// as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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

// A scratch folder `tag` + `program` holding the program's example files.
std::string example_folder(const std::string& tag, const std::string& program) {
  const std::string dir = testsupport::scratch_dir(tag + program);
  for (const auto& e : std::filesystem::directory_iterator(kExamples + "/" + program))
    testsupport::copy_file(e.path().string(), dir + "/" + e.path().filename().string());
  return dir;
}

TEST(Usage, OptionsPrintTheUsageOrTheProgramLineAndTouchNoFile) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    // A study folder after a run: its inputs and an output of that run.
    const std::string dir = example_folder("usage-", p.name);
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
    EXPECT_NE(help.out.find("any other option is refused (status 2)"), std::string::npos) << help.out;
    const bool reads_names = std::string(p.control) != "no control file";
    EXPECT_NE(help.out.find(reads_names ? "one that no blank name record takes is refused (status 2)"
                                        : "The program reads no file name: a plain argument is refused (status 2)."),
              std::string::npos)
        << help.out;
    // The page says the same: what plain arguments name, and their refusal
    // (its text compared with its line ends as blanks).
    std::string text = read_file(kExamples + "/../" + page);
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_EQ(text.find("no arguments"), std::string::npos);
    EXPECT_NE(text.find(reads_names ? "Command line: `" + std::string(p.name) + " [NAME ...]`. A plain argument names, "
                                          "in order, a file whose name record in `" + p.control + "` is blank"
                                    : std::string("no file name: a plain argument is refused with the usage and status 2")),
              std::string::npos);
    EXPECT_NE(text.find("any other option is refused with status 2"), std::string::npos);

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

// Outputs of the examples, filled with an earlier run's record before a run
// that must touch nothing.
const char* const kOlderOutputs[] = {
    "brevolin.out", "distances.txt", "qvalues.txt", "qqvalues.txt", "fvalues.txt", "yonbrik.out", "ondrafel.out",
    "series.txt",   "gavrel.out",    "rastem.out",  "cordavex.out", "duvelint.out", "pelunora.out", "fenmoro.out",
    "marquent.out", "wimbel.out",    "variance.txt", "boxplot.txt", "trimmed.txt",  "trimme2.txt",  "tuskel.out",
    "lorvanth.out", "kestovar.out",  "plimvet.out",  "utimon.txt"};

TEST(Usage, APlainArgumentThatNoBlankNameRecordTakesIsRefusedAndTouchesNothing) {
  // Every example's name records are filled in: a plain argument names
  // nothing. The program that reads no name refuses it at once; the others
  // once their control file has settled every blank name (none), before any
  // output is opened (ondrafel before its first pause: no console line).
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const std::string dir = example_folder("unused-", p.name);
    for (const char* o : kOlderOutputs)
      if (!testsupport::file_exists(dir + "/" + o)) write_file(dir + "/" + o, "an earlier run's record\r\n");
    const auto before = snapshot(dir);
    const std::string usage = run_with(dir, p.name, "--help").out;
    const bool reads_names = std::string(p.control) != "no control file";
    const std::string why = reads_names ? std::string("a plain argument names the file of a blank name record, and no "
                                                      "name record of ") + p.name + ".txt is blank"
                                        : std::string(p.name) + " reads no file name, so it takes no plain argument";
    const struct {
      const char* args;
      std::string what;
    } runs[] = {
        {"mine.out", "argument 1 'mine.out' is not used: " + why},
        {"extra 'an other'", "arguments 1 'extra' and 2 'an other' are not used: " + why},
    };
    for (const auto& r : runs) {
      SCOPED_TRACE(r.args);
      const auto got = run_args(dir, p.name, r.args, "\n\n");
      EXPECT_EQ(got.status, 2);
      EXPECT_EQ(got.out, "");
      EXPECT_EQ(got.err, std::string(p.name) + ": " + r.what + "; nothing has been written\n\n" + usage);
      EXPECT_TRUE(snapshot(dir) == before) << "a file of the study folder changed";
    }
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
  // A second argument is left over: refused before the printout is opened.
  const std::string older = folder_for("gavrel", control_with("gavrel", 9, " \t "), "blank-name-two");
  write_file(older + "/mine.out", "an earlier run's record\r\n");
  const auto before = snapshot(older);
  const auto two = run_with(older, "gavrel", "mine.out other.out");
  EXPECT_EQ(two.status, 2);
  EXPECT_TRUE(two.err.starts_with("gavrel: argument 2 'other.out' is not used: a plain argument names the file of a "
                                  "blank name record, and the only blank name record of gavrel.txt (the printout) "
                                  "took argument 1; nothing has been written\n\ngavrel - "))
      << two.err;
  EXPECT_TRUE(snapshot(older) == before);
  // A blank argument names no file (it is not skipped for the next one).
  const auto blank = run_with(older, "gavrel", "'' mine.out");
  EXPECT_EQ(blank.status, 2);
  EXPECT_TRUE(blank.err.starts_with("gavrel: argument 1 '' is blank: a plain argument names the file of a blank name "
                                    "record, and a blank one names none; nothing has been written\n"))
      << blank.err;
  EXPECT_TRUE(snapshot(older) == before);
}

}  // namespace
