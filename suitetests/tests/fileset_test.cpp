// The files of every program's run, as a set:
// - Blank name records: the name given as a command-line argument or on the
//   console passes the checks of a name read from the control file before
//   anything is written. Answered with the control file's name, an input's
//   or an output's, the run ends with the OPEN report naming the record's
//   line and the file's role, status 1, and every file of the folder (older
//   outputs included) stays as it was; with no answer at all the same holds.
//   Plain answers still run, the prompts in the order the program opens its
//   files.
// - Outputs left by an earlier run hold only this run's records afterwards,
//   also those the run writes nothing to.
// - On a full file system (a small tmpfs, where the tests may mount one)
//   every output ends with a whole record.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "suitetests/tests/runs.hpp"

namespace {

using namespace suitetests;

// A file-name record of an example control file.
struct NameRecord {
  const char* program;
  int line;
  const char* item;  // the file's role, as the reports name it
  int unit;
  bool output;
};

const NameRecord kRecords[] = {
    {"brevolin", 11, "printout", 6, true},        {"brevolin", 12, "distances file", 10, true},
    {"brevolin", 13, "Q-values file", 11, true},  {"brevolin", 14, "QQ-values file", 12, true},
    {"brevolin", 15, "F-values file", 13, true},  {"yonbrik", 5, "printout", 6, true},
    {"ondrafel", 15, "series file", 10, true},    {"ondrafel", 17, "printout", 6, true},
    {"gavrel", 9, "printout", 6, true},           {"gavrel", 10, "series file", 5, false},
    {"rastem", 2, "data file", 10, false},        {"rastem", 4, "output file", 15, true},
    {"cordavex", 8, "printout", 6, true},         {"duvelint", 7, "series file", 10, false},
    {"duvelint", 8, "printout", 6, true},         {"pelunora", 11, "printout", 6, true},
    {"pelunora", 12, "distances file", 10, true}, {"pelunora", 13, "Q-values file", 11, true},
    {"pelunora", 14, "QQ-values file", 12, true}, {"pelunora", 15, "F-values file", 13, true},
    {"fenmoro", 12, "printout", 6, true},         {"marquent", 12, "printout", 6, true},
    {"wimbel", 9, "printout", 6, true},           {"tuskel", 4, "series file", 10, false},
    {"tuskel", 5, "printout", 6, true},           {"lorvanth", 8, "printout", 6, true},
    {"lorvanth", 9, "Q-values file", 10, true},   {"lorvanth", 10, "QQ-values file", 11, true},
    {"kestovar", 8, "printout", 6, true},         {"kestovar", 9, "Q-values file", 10, true},
    {"kestovar", 10, "QQ-values file", 11, true}, {"plimvet", 11, "printout", 6, true},
};

// Outputs with fixed names, besides those of the control file.
std::vector<std::string> fixed_outputs(const std::string& program) {
  if (program == "wimbel") return {"variance.txt", "boxplot.txt", "trimmed.txt", "trimme2.txt"};
  return {};
}

std::string name_at(const std::string& program, int line) {
  std::string s = lines_of(example_control(program)).at(static_cast<std::size_t>(line - 1));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// Every output of `program`'s example.
std::vector<std::string> outputs_of(const std::string& program) {
  std::vector<std::string> out = fixed_outputs(program);
  for (const NameRecord& o : kRecords)
    if (o.program == program && o.output) out.push_back(name_at(program, o.line));
  return out;
}

// `text` with the value at `pos` (0-based) of line `line` replaced.
std::string with_value(const std::string& text, int line, std::size_t pos, const std::string& value) {
  std::string l = lines_of(text).at(static_cast<std::size_t>(line - 1));
  std::vector<std::string> toks;
  std::size_t b = 0;
  while ((b = l.find_first_not_of(' ', b)) != std::string::npos) {
    std::size_t e = l.find(' ', b);
    toks.push_back(l.substr(b, e - b));
    b = e;
  }
  toks.at(pos) = value;
  std::string joined_line;
  for (const auto& t : toks) joined_line += (joined_line.empty() ? "" : " ") + t;
  return replaced(text, line, joined_line);
}

// The example's control file with the studies cut to a few replications.
std::string short_example(const std::string& program) {
  struct Shrink {
    const char* program;
    int line;
    const char* value;
  };
  static const Shrink kShrink[] = {{"brevolin", 9, "2"}, {"pelunora", 9, "2"}, {"cordavex", 7, "2"},
                                   {"fenmoro", 3, "3"},  {"marquent", 3, "3"}, {"wimbel", 5, "3"},
                                   {"lorvanth", 5, "3"}, {"kestovar", 5, "3"}, {"plimvet", 10, "2"}};
  std::string c = example_control(program);
  for (const Shrink& s : kShrink)
    if (s.program == program) c = with_value(c, s.line, 0, s.value);
  return c;
}

std::vector<std::string> programs() {
  std::vector<std::string> p;
  for (const NameRecord& r : kRecords)
    if (p.empty() || p.back() != r.program) p.push_back(r.program);
  return p;
}

const std::string kAsk = "File name missing or blank - please enter file name\nUNIT ";

TEST(BlankNames, AnswersNamingAnotherFileOfTheRunAreRefusedAndNothingIsTouched) {
  int n = 0, runs = 0;
  for (const NameRecord& rec : kRecords) {
    const std::string program = rec.program;
    const std::string control = program + ".txt";
    // The files of the run besides this record's: inputs and outputs.
    std::vector<std::string> inputs = {control}, outputs = fixed_outputs(program);
    for (const NameRecord& o : kRecords) {
      if (o.program != program || o.line == rec.line) continue;
      (o.output ? outputs : inputs).push_back(name_at(program, o.line));
    }
    // An output may not be the control file or an input; an input may not be
    // an output. (An input answered with the control file's name is read as
    // data: see below.)
    const std::vector<std::string>& answers = rec.output ? inputs : outputs;
    for (const std::string& answer : answers) {
      for (const bool as_argument : {true, false}) {
        SCOPED_TRACE(program + " line " + std::to_string(rec.line) + " blank, answered " + answer +
                     (as_argument ? " as the argument" : " on the console"));
        const std::string dir = folder_for(program, control_with(program, rec.line, ""), "blank-" + std::to_string(++n));
        // Every output present from an earlier run.
        for (const std::string& o : outputs) testsupport::write_file(dir + "/" + o, "an earlier run's record\r\n");
        if (rec.output) testsupport::write_file(dir + "/" + name_at(program, rec.line), "an earlier run's record\r\n");
        const auto before = snapshot(dir);
        const auto r = as_argument ? run_args(dir, program, "'" + answer + "'", "") : run_args(dir, program, "", answer + "\n");
        ++runs;
        EXPECT_EQ(r.status, 1);
        const std::string given = as_argument ? "blank, named by command-line argument 1" : "blank, named on the console";
        const std::string head = "\nrun-time error F6404: OPEN(";
        EXPECT_TRUE(r.err.starts_with(head)) << r.err;
        EXPECT_NE(r.err.find(std::string(rec.item) + " (line " + std::to_string(rec.line) + " of " + control + ", " + given + ")"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("nothing has been written"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, as_argument ? "" : kAsk + std::to_string(rec.unit) + "? ");
        EXPECT_EQ(snapshot(dir), before);
      }
    }
  }
  EXPECT_GE(runs, 70);
}

TEST(BlankNames, NoAnswerOnTheConsoleNamesTheRecordAndLeavesOlderOutputsAsTheyWere) {
  int n = 0;
  for (const NameRecord& rec : kRecords) {
    const std::string program = rec.program;
    const std::string control = program + ".txt";
    SCOPED_TRACE(program + " line " + std::to_string(rec.line));
    const std::string dir = folder_for(program, control_with(program, rec.line, "   "), "noanswer-" + std::to_string(++n));
    for (const NameRecord& o : kRecords) {
      if (o.program == program && o.output && o.line != rec.line) {
        testsupport::write_file(dir + "/" + name_at(program, o.line), "an earlier run's record\r\n");
      }
    }
    for (const std::string& o : fixed_outputs(program)) testsupport::write_file(dir + "/" + o, "an earlier run's record\r\n");
    const auto before = snapshot(dir);
    const auto r = run_args(dir, program, "", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\nrun-time error F6402: OPEN()\n- blank name of the " + std::string(rec.item) + " (line " +
                         std::to_string(rec.line) + " of " + control + ") for unit " + std::to_string(rec.unit) +
                         " and no answer on the console; nothing has been written\n");
    EXPECT_EQ(r.out, kAsk + std::to_string(rec.unit) + "? \n");
    EXPECT_EQ(snapshot(dir), before);
  }
}

TEST(BlankNames, AnInputAnsweredWithTheControlFilesNameIsReadNotWritten) {
  // The name check lets an input be any file that is not an output; the
  // control file read as a series ends the run at its first value that is
  // no number, every file as it was.
  int n = 0;
  for (const NameRecord& rec : kRecords) {
    if (rec.output) continue;
    const std::string program = rec.program;
    SCOPED_TRACE(program + " line " + std::to_string(rec.line));
    const std::string dir = folder_for(program, control_with(program, rec.line, ""), "ascontrol-" + std::to_string(++n));
    const auto before = snapshot(dir);
    const auto r = run_args(dir, program, program + ".txt", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("\nrun-time error F65")) << r.err;
    EXPECT_EQ(snapshot(dir), before);
  }
}

TEST(BlankNames, PlainAnswersRunWithThePromptsInTheOrderOfOpening) {
  struct Case {
    const char* program;
    std::vector<int> blank;  // the records left blank
    std::string console;     // the answers (and ondrafel's pause lines)
    std::string prompts;     // the console's start
    std::string text = "";   // what stands on a blank record
  };
  const Case cases[] = {
      // blanks and TABs only are blank: asked for, no file named by a TAB
      {"kestovar", {8}, "kestovar.out\n", kAsk + "6? ", "\t"},
      {"gavrel", {9, 10}, "series.txt\n\t\ngavrel.out\n", kAsk + "5? " + kAsk + "6? " + kAsk + "6? ", " \t  \t"},
      // gavrel reads its series (unit 5) before it opens its printout (6)
      {"gavrel", {9, 10}, "series.txt\ngavrel.out\n", kAsk + "5? " + kAsk + "6? "},
      // ondrafel opens its printout (6) before its series file (10); both are
      // asked for before its first pause
      {"ondrafel", {15, 17}, "ondrafel.out\nseries.txt\n\n\n", kAsk + "6? " + kAsk + "10? "},
      // lorvanth's three outputs in order; an empty answer is asked again
      {"lorvanth", {8, 9, 10}, "lorvanth.out\n\nqvalues.txt\nqqvalues.txt\n",
       kAsk + "6? " + kAsk + "10? " + kAsk + "10? " + kAsk + "11? "},
  };
  for (const Case& c : cases) {
    const std::string program = c.program;
    SCOPED_TRACE(program);
    std::string control = short_example(program);
    for (int line : c.blank) control = replaced(control, line, c.text);
    const std::string dir = folder_for(program, control, std::string("plain") + (c.text.empty() ? "" : "-tab"));
    const auto r = run_args(dir, program, "", c.console);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with(c.prompts)) << r.out;
    EXPECT_TRUE(r.out.ends_with("Stop - Program terminated.\n"));
    for (int line : c.blank) {
      const std::string name = name_at(program, line);
      EXPECT_TRUE(testsupport::file_exists(dir + "/" + name)) << name;
      EXPECT_FALSE(testsupport::read_file(dir + "/" + name).empty()) << name;
    }
    for (const auto& [name, bytes] : snapshot(dir))
      EXPECT_EQ(name.find_first_of("\t "), std::string::npos) << "a file named by blanks or a TAB";
  }
}

TEST(OlderOutputs, EveryOutputHoldsOnlyThisRunsRecords) {
  // Each program's (shortened) example run in a clean folder and in one
  // whose outputs hold a long earlier run; wimbel also with MCIT = 0, when it
  // writes no variance record at all.
  struct Run {
    std::string program, control, tag;
  };
  std::vector<Run> runs;
  for (const std::string& p : programs()) runs.push_back({p, short_example(p), "short"});
  runs.push_back({"wimbel", with_value(example_control("wimbel"), 5, 0, "0"), "mcit0"});
  const std::string older = [] {
    std::string s;
    for (int i = 1; i <= 3000; ++i) s += " an earlier run's record " + std::to_string(i) + "\r\n";
    return s;
  }();
  for (const Run& run : runs) {
    SCOPED_TRACE(run.program + " " + run.tag);
    const std::string clean = folder_for(run.program, run.control, "clean-" + run.tag);
    const std::string dir = folder_for(run.program, run.control, "older-" + run.tag);
    for (const std::string& o : outputs_of(run.program)) {
      testsupport::write_file(dir + "/" + o, run.program == "plimvet" ? "" : older);  // plimvet appends
    }
    const auto a = testsupport::run_in(clean, run.program, "\n\n");
    const auto b = testsupport::run_in(dir, run.program, "\n\n");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    for (const std::string& o : outputs_of(run.program)) {
      SCOPED_TRACE(o);
      ASSERT_TRUE(testsupport::file_exists(clean + "/" + o));
      EXPECT_EQ(testsupport::read_file(dir + "/" + o), testsupport::read_file(clean + "/" + o));
    }
    if (run.tag == "mcit0") {
      for (const char* o : {"variance.txt", "trimmed.txt", "trimme2.txt"}) {
        EXPECT_EQ(testsupport::read_file(dir + "/" + o), "") << o;
      }
    }
  }
}

// Fills the file system of `dir` up to `room` bytes from full.
void fill_up_to(const std::string& dir, long room) {
  const std::string filler = dir + "/.filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(1 << 16, 'f');
  long size = 0;
  for (;;) {
    const long k = static_cast<long>(::write(fd, block.data(), block.size()));
    if (k <= 0) break;
    size += k;
  }
  ASSERT_EQ(::ftruncate(fd, size > room ? size - room : 0), 0);
  ::close(fd);
}

TEST(FullDisk, EveryOutputEndsWithAWholeRecord) {
  // A real small file system: a tmpfs mounted for the test (root may; where
  // mounting is not permitted the test is skipped, and the text layer's own
  // tests cover the cut through their write hook).
  const std::string mnt = testsupport::scratch_dir("fullfs");
  const std::string io = testsupport::scratch_dir("fullfs-io");
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=512k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mnt};
  int n = 0, cut = 0;
  for (const char* program : {"ondrafel", "gavrel", "lorvanth", "wimbel", "tuskel", "kestovar"}) {
    for (const long room : {4096L, 8192L, 16384L}) {
      SCOPED_TRACE(std::string(program) + " with " + std::to_string(room) + " bytes free");
      const std::string dir = mnt + "/run-" + std::to_string(++n);
      ASSERT_EQ(std::system(("rm -rf '" + mnt + "'/run-* && mkdir '" + dir + "'").c_str()), 0);
      for (const auto& e : std::filesystem::directory_iterator(kExamples + "/" + program)) {
        if (e.path().filename() != "README.md") testsupport::copy_file(e.path().string(), dir + "/" + e.path().filename().string());
      }
      testsupport::write_file(dir + "/" + std::string(program) + ".txt", short_example(program));
      fill_up_to(dir, room);
      const auto r = run_args(dir, program, "", "\n\n", io);
      if (r.status == 0) continue;  // everything fitted
      ++cut;
      EXPECT_EQ(r.status, 1);
      // "F6601: WRITE(<file>)" ... "it keeps its first <n> records"
      const std::string head = "\nrun-time error F6601: WRITE(";
      ASSERT_TRUE(r.err.starts_with(head)) << r.err;
      const std::string failed = r.err.substr(head.size(), r.err.find(')') - head.size());
      const std::string keeps = "the file is cut back to its last whole record: it keeps its first ";
      const std::size_t k = r.err.find(keeps);
      ASSERT_NE(k, std::string::npos) << r.err;
      const std::size_t kept = std::stoul(r.err.substr(k + keeps.size()));
      EXPECT_EQ(testsupport::records(testsupport::read_file(dir + "/" + failed)).size(), kept) << failed;
      for (const std::string& o : outputs_of(program)) {
        if (!testsupport::file_exists(dir + "/" + o)) continue;
        const std::string text = testsupport::read_file(dir + "/" + o);
        EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << o << " ends with a cut record";
      }
    }
  }
  EXPECT_GE(cut, 6);  // most runs meet the full disk
}

}  // namespace
