// Reports that point at the right place, for every program: a missing input
// file (created empty, as always, and said so with the folder and the
// program), a record short of a value (the record where the read began and
// the item's name), a series of asterisks, a line without end, control
// characters, a folder without permission, values out of range (yonbrik's
// ALPHA) and the overflow hints (the computation and its step).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "suitetests/tests/runs.hpp"

namespace {

using namespace suitetests;
using testsupport::read_file;
using testsupport::run_in;
using testsupport::scratch_dir;
using testsupport::write_file;

std::string real_path(const std::string& dir) { return std::filesystem::canonical(dir).string(); }

std::string missing(const std::string& file, const std::string& what, const std::string& dir, const std::string& program) {
  return "\nrun-time error F6501: READ(" + file + ")\n- end of file: " + what +
         " expected (the file is empty: it was not found in the working directory " + real_path(dir) +
         ", so the open created it empty; " + program + " expects it to hold its records)\n";
}

TEST(Messages, AMissingControlFileIsCreatedEmptyAndExplained) {
  struct Case {
    const char* program;
    const char* first;  // what the first READ expects
  };
  const Case cases[] = {
      {"brevolin", "item 1 (NOB) of 7"},           {"yonbrik", "item 1 (p) of 4"},
      {"ondrafel", "item 1 (NOB) of 5"},     {"gavrel", "item 1 (NOB) of 7"},
      {"rastem", "item 1 (nrepl) of 2"},
      // the new programs: item 1 of their first record (its values counted
      // in the example control file)
      {"cordavex", "item 1 (NOB) of 6"},     {"duvelint", "item 1 (NOB) of 6"},
      {"pelunora", "item 1 (NOB) of 7"},           {"fenmoro", "item 1 (NOB) of 7"},
      {"marquent", "item 1 (NOB) of 8"},     {"wimbel", "item 1 (NOB) of 5"},
      {"tuskel", "item 1 (NOB) of 7"},       {"lorvanth", "item 1 (NOB) of 8"},
      {"kestovar", "item 1 (NOB) of 8"},     {"plimvet", "item 1 (MP) of 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string dir = scratch_dir(std::string("missing-") + c.program);
    const auto r = run_in(dir, c.program);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, missing(std::string(c.program) + ".txt", c.first, dir, c.program));
    EXPECT_EQ(read_file(dir + "/" + c.program + ".txt"), "");
  }
}

TEST(Messages, AMissingInputNamedInTheControlFileIsCreatedEmptyAndExplained) {
  // gavrel's series file, rastem's data file: the example without them.
  const std::string g = folder_for("gavrel", example_control("gavrel"), "no-series");
  std::filesystem::remove(g + "/series.txt");
  auto r = run_in(g, "gavrel");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, missing("series.txt", "item 1 (Z(1) of NOB = 500) of 1", g, "gavrel"));
  EXPECT_FALSE(testsupport::file_exists(g + "/gavrel.out"));
  const std::string q = folder_for("rastem", example_control("rastem"), "no-data");
  std::filesystem::remove(q + "/qvalues.txt");
  r = run_in(q, "rastem");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, missing("qvalues.txt", "value 1 of nrepl = 20 (line 1 of rastem.txt)", q, "rastem"));
  // duvelint's and tuskel's series file: nothing written before the read.
  for (const auto& [program, first] : {std::pair{"duvelint", "Z(1) of NOB = 400"}, std::pair{"tuskel", "Y(1) of NOB = 500"}}) {
    SCOPED_TRACE(program);
    const std::string dir = folder_for(program, example_control(program), "no-series");
    std::filesystem::remove(dir + "/series.txt");
    r = run_in(dir, program);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, missing("series.txt", std::string("item 1 (") + first + ") of 1", dir, program));
    EXPECT_FALSE(testsupport::file_exists(dir + "/" + program + ".out"));
  }
}

TEST(Messages, ASeriesShorterThanNobNamesNobAndTheObservation) {
  // The example series cut to 300 lines; NOB of the example control files:
  // duvelint 400, tuskel 500 (record 1, item 1).
  for (const auto& [program, item] : {std::pair{"duvelint", "Z(301) of NOB = 400"}, std::pair{"tuskel", "Y(301) of NOB = 500"}}) {
    SCOPED_TRACE(program);
    const std::string dir = folder_for(program, example_control(program), "short-series");
    auto lines = lines_of(read_file(dir + "/series.txt"));
    lines.resize(300);
    write_file(dir + "/series.txt", joined(lines));
    const auto r = run_in(dir, program);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("\nrun-time error F6501: READ(series.txt)\n- end of file: item 1 (") + item +
                         ") of 1 expected (after line 300)\n");
    EXPECT_FALSE(testsupport::file_exists(dir + "/" + program + ".out"));
  }
}

TEST(Messages, ACountOfZeroWithoutItsEmptyLineIsNamed) {
  // gavrel with NQ = 0 (record 1, item 7), regime 1's THETA line left out:
  // the empty READ of THETA of regime 1 takes line 4, regime 2's counts, and
  // NPARAR(2) finds regime 2's PHI line, -0.5. With the empty line the run
  // goes through.
  const std::string head = "500 12 0 1 2 2 0\n2 0 0.5\n0.6 -0.3\n";
  const std::string rest = "1 0 -0.5\n-0.5 0.0\n\n0.0\ngavrel.out\nseries.txt\n";
  std::string dir = folder_for("gavrel", head + rest, "count0");
  auto r = run_in(dir, "gavrel");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nrun-time error F6502: READ(gavrel.txt)\n- integer expected for item 1 (NPARAR(2)), found '-0.5' at line 5 "
            "column 1 (the record before it, THETA of regime 1, holds no values (NQ = 0 at line 1) and took line 4, which "
            "holds '1 0 -0.5': a count of 0 still needs its (empty) line)\n");
  dir = folder_for("gavrel", head + "\n" + rest, "count0-empty-line");
  r = run_in(dir, "gavrel");
  EXPECT_EQ(r.status, 0) << r.err;
}

// Expected reports: the line, column, item and token of each case were worked
// out by hand from the example control file with its record cut short; the
// wording around them is the text layer's own (checked as it stands, so a
// change of wording shows here).
TEST(Messages, ARecordShortOfAValueIsNamedWhereTheReadBegan) {
  struct Case {
    const char* program;
    int line;
    const char* text;
    const char* report;
  };
  const Case cases[] = {
      // The record takes its last value from the next line; the READ after
      // it then fails on what is left.
      {"gavrel", 1, "500 12 0 1 2 2",
       "\nrun-time error F6502: READ(gavrel.txt)\n- integer expected for item 1 (NPARAR(1)), found '0.6' at line 3 "
       "column 1 (the READ of the record at line 1 took item 7 (NQ) from line 2: a value may be missing at line 1)\n"},
      {"gavrel", 2, "2 1",
       "\nrun-time error F6502: READ(gavrel.txt)\n- integer expected for item 1 (NPARAR(2)), found '-0.5' at line 6 "
       "column 1 (the READ of the record at line 2 took item 3 (C(1)) from line 3: a value may be missing at line 2)\n"},
      {"yonbrik", 1, "1 1 10",
       "\nrun-time error F6502: READ(yonbrik.txt)\n- integer expected for item 4 (NOB), found '0.5' at line 2 column 1 "
       "(the READ of this record began at line 1 and ran on to line 2 from item 4 (NOB) on: a value may be missing at "
       "line 1)\n"},
      {"rastem", 1, "20",
       "\nrun-time error F6503: READ(rastem.txt)\n- real expected for item 2 (c), found 'qvalues.txt' at line 2 column "
       "1 (the READ of this record began at line 1 and ran on to line 2 from item 2 (c) on: a value may be missing at "
       "line 1)\n"},
      {"ondrafel", 14, "1234 5678",
       "\nrun-time error F6502: READ(ondrafel.txt)\n- integer expected for item 3 (IZ), found 'series.txt' at line 15 "
       "column 1 (the READ of this record began at line 14 and ran on to line 15 from item 3 (IZ) on: a value may be "
       "missing at line 14)\n"},
      {"brevolin", 1, "500 12 15 2 3 2",
       "\nrun-time error F6502: READ(brevolin.txt)\n- integer expected for item 3 (LAGQ(3)), found 'NBIT1' at line 4 column 24 "
       "(NHHQ = 6 at line 3 asks for 6 values of LAGQ; the READ of the record at line 1 took item 7 (KIR) from line 2: a "
       "value may be missing at line 1)\n"},
      // The new programs, their first record one value short (the
      // estimators' third record reads six integers from the fourth line).
      {"cordavex", 1, "300 12 15 2 3",
       "\nrun-time error F6502: READ(cordavex.txt)\n- integer expected for item 2 (IARMAX), found '0.6' at line 4 column 4 "
       "(the READ of the record at line 1 took item 6 (ICRI) from line 2: a value may be missing at line 1)\n"},
      {"duvelint", 1, "400 12 15 2 3",
       "\nrun-time error F6502: READ(duvelint.txt)\n- integer expected for item 2 (IARMAX), found '0.6' at line 4 column 4 "
       "(the READ of the record at line 1 took item 6 (ICRI) from line 2: a value may be missing at line 1)\n"},
      {"pelunora", 1, "500 12 15 2 3 2",
       "\nrun-time error F6502: READ(pelunora.txt)\n- integer expected for item 3 (LAGQ(3)), found 'NBIT1' at line 4 column 24 "
       "(NHHQ = 6 at line 3 asks for 6 values of LAGQ; the READ of the record at line 1 took item 7 (KIR) from line 2: a "
       "value may be missing at line 1)\n"},
      {"fenmoro", 1, "500 12 1 2 1 10",
       "\nrun-time error F6502: READ(fenmoro.txt)\n- integer expected for item 4 (ICFLAG), found '1.0' at line 3 column 11 "
       "(the READ of the record at line 1 took item 7 (NM) from line 2: a value may be missing at line 1)\n"},
      {"wimbel", 1, "2000 12 1 1",
       "\nrun-time error F6503: READ(wimbel.txt)\n- real expected for item 2 (CHC), found 'iprint' at line 3 column 28 "
       "(the READ of the record at line 1 took item 5 (MSPAN) from line 2: a value may be missing at line 1)\n"},
      {"lorvanth", 1, "300 200 12 10 5 2 3",
       "\nrun-time error F6502: READ(lorvanth.txt)\n- integer expected for item 4 (LAGQ(4)), found 'three' at line 4 column 26 "
       "(NHHQ = 6 at line 3 asks for 6 values of LAGQ; the READ of the record at line 1 took item 8 (NHP) from line 2: a "
       "value may be missing at line 1)\n"},
      {"kestovar", 1, "500 200 12 10 5 2 2",
       "\nrun-time error F6502: READ(kestovar.txt)\n- integer expected for item 4 (LAGQ(4)), found 'three' at line 4 column 26 "
       "(NHHQ = 6 at line 3 asks for 6 values of LAGQ; the READ of the record at line 1 took item 8 (NHP) from line 2: a "
       "value may be missing at line 1)\n"},
      {"plimvet", 1, "3 2 500 200 10",
       "\nrun-time error F6502: READ(plimvet.txt)\n- integer expected for item 6 (MAXIT), found '0.6' at line 2 column "
       "1 (the READ of this record began at line 1 and ran on to line 2 from item 6 (MAXIT) on: a value may be missing "
       "at line 1)\n"},
      // The value taken from the next line is refused by its check, which
      // names that line: marquent's MHM (line 2's ISEVEN), tuskel's iseme
      // (line 3's iprint, the seed of line 2 missing).
      {"marquent", 1, "500 12 1 2 3 10 4",
       "\nrun-time error F6504: READ(marquent.txt)\n- control file marquent.txt, line 2, record 1: item MHM = 20 is "
       "outside its limit MHM <= NM = 4\n"},
      {"tuskel", 2, "30 0.6 0.005 60",
       "\nrun-time error F6504: READ(tuskel.txt)\n- control file tuskel.txt, line 3: item iseme = 0 is outside its "
       "limit 1 <= iseme <= 2147483646\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " line " + std::to_string(c.line));
    const std::string dir = folder_for(c.program, control_with(c.program, c.line, c.text), "short-" + std::to_string(++n));
    const auto r = run_in(dir, c.program, "\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.report);
  }
}

// A count raised over a record that holds fewer values: the report names the
// count, its value and its line as what asks for the values. Lines, columns
// and tokens worked out by hand from the example control files with the
// count changed (the next token after the record's values is its comment,
// or the READ runs on and a later READ finds a value of the next record).
TEST(Messages, ACountThatAsksForMoreValuesThanItsRecordHoldsIsNamed) {
  struct Case {
    const char* program;
    int line;
    const char* text;
    const char* report;  // after "- "
  };
  const Case cases[] = {
      {"brevolin", 2, "14",
       "integer expected for item 4 (LAGQ(4)), found 'LAGQ(1..NHHQ)' at line 3 column 24 (NHHQ = 14 at line 2 asks "
       "for 14 values of LAGQ)"},
      {"pelunora", 2, "14",
       "integer expected for item 4 (LAGQ(4)), found 'LAGQ(1..NHHQ)' at line 3 column 24 (NHHQ = 14 at line 2 asks "
       "for 14 values of LAGQ)"},
      {"kestovar", 2, "14",
       "integer expected for item 4 (LAGQ(4)), found 'LAGQ(1..NHHQ)' at line 3 column 26 (NHHQ = 14 at line 2 asks "
       "for 14 values of LAGQ)"},
      {"lorvanth", 2, "14",
       "integer expected for item 4 (LAGQ(4)), found 'LAGQ(1..NHHQ)' at line 3 column 26 (NHHQ = 14 at line 2 asks "
       "for 14 values of LAGQ)"},
      {"fenmoro", 7, "14",
       "integer expected for item 4 (LAGQ(4)), found 'LAGQ(1..NHHQ)' at line 8 column 28 (NHHQ = 14 at line 7 asks "
       "for 14 values of LAGQ)"},
      {"marquent", 7, "14",
       "integer expected for item 4 (LAGQ(4)), found 'LAGQ(1..NHHQ)' at line 8 column 28 (NHHQ = 14 at line 7 asks "
       "for 14 values of LAGQ)"},
      // NOPXA = 6 over wimbel's four true coefficients.
      {"wimbel", 5, "50 200 4 1.0 3 6",
       "real expected for item 5 (PXA(5)), found 'PXA(1..NOPXA)' at line 7 column 28 (NOPXA = 6 at line 5 asks for 6 "
       "values of PXA)"},
      // MP = 4 over plimvet's three true AR coefficients.
      {"plimvet", 1, "4 2 500 200 10 50",
       "real expected for item 4 (P(4)), found 'P(1..MP):' at line 2 column 26 (MP = 4 at line 1 asks for 4 values "
       "of P)"},
      // The record runs on: gavrel's NP = 3 takes 0.4 from regime 1's THETA
      // line, THETA takes 1 and 2 from regime 2's counts, and NPARAR(2)
      // finds regime 2's PHI line.
      {"gavrel", 1, "500 12 0 1 2 3 2",
       "integer expected for item 1 (NPARAR(2)), found '-0.5' at line 6 column 1 (the READ of the record at line 3 took "
       "item 3 (PHI of regime 1(3)) from line 4: a value may be missing at line 3; NP = 3 at line 1 asks for 3 values "
       "of PHI of regime 1)"},
      // ondrafel's NP(1) = 3 takes NQ(1) = 1 from line 6; NQ(1) then finds 0.4.
      {"ondrafel", 4, "3",
       "integer expected for item 1 (NQ(1)), found '0.4' at line 7 column 1 (the READ of the record at line 5 took "
       "item 3 (PHI(1)(3)) from line 6: a value may be missing at line 5; NP(1) = 3 at line 4 asks for 3 values of "
       "PHI(1))"},
      // yonbrik's p = 2 takes THETA's 0.3, THETA takes C0, and C0 finds the
      // printout's name.
      {"yonbrik", 1, "2 1 10 100",
       "real expected for item 1 (C0), found 'yonbrik.out' at line 5 column 1 (the READ of the record at line 2 took "
       "item 2 (PHI(2)) from line 3: a value may be missing at line 2; p = 2 at line 1 asks for 2 values of PHI)"},
      // brevolin's NPI = 8 over regime 1's seven PHI values; its NAR(1) = 2
      // over one ARLAG value. The comment's first token ends at its comma.
      {"brevolin", 16, "2 8 0.0 1",
       "real expected for item 8 (PHI(1)(8)), found 'PHI(1' at line 18 column 24 (NPI = 8 at line 16 asks for 8 "
       "values of PHI(1))"},
      {"brevolin", 22, "2",
       "integer expected for item 2 (ARLAG(1)(2)), found 'ARLAG(1' at line 23 column 24 (NAR(1) = 2 at line 22 asks "
       "for 2 values of ARLAG(1))"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " line " + std::to_string(c.line));
    const std::string dir = folder_for(c.program, control_with(c.program, c.line, c.text), "count-" + std::to_string(++n));
    const auto before = snapshot(dir);
    const auto r = run_in(dir, c.program, "\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(r.err.find("\n- ") + 3), std::string(c.report) + "\n") << r.err;
    EXPECT_EQ(snapshot(dir), before);
  }
}

// A name record missing at the end of the control file is named: gavrel's
// series file (line 10 of the example), rastem's output file (line 4),
// brevolin's QQ-values file (line 14, the file cut after the Q-values
// file's name), duvelint's series file (line 7) and cordavex's printout
// (line 8).
TEST(Messages, ANameRecordMissingAtTheEndOfTheFileIsNamed) {
  struct Case {
    const char* program;
    int keep;  // lines kept; 0: all but the last
    const char* report;
  };
  const Case cases[] = {
      {"gavrel", 0, "\nrun-time error F6501: READ(gavrel.txt)\n- end of file: a line of text (the series file's name) "
                    "expected (after line 9)\n"},
      {"rastem", 0, "\nrun-time error F6501: READ(rastem.txt)\n- end of file: a line of text (the output file's name) "
                    "expected (after line 3)\n"},
      {"brevolin", 13, "\nrun-time error F6501: READ(brevolin.txt)\n- end of file: a line of text (the QQ-values "
                       "file's name) expected (after line 13)\n"},
      {"duvelint", 6, "\nrun-time error F6501: READ(duvelint.txt)\n- end of file: a line of text (the series file's "
                      "name) expected (after line 6)\n"},
      {"cordavex", 0, "\nrun-time error F6501: READ(cordavex.txt)\n- end of file: a line of text (the printout's "
                      "name) expected (after line 7)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    auto lines = lines_of(example_control(c.program));
    lines.resize(c.keep > 0 ? static_cast<std::size_t>(c.keep) : lines.size() - 1);
    const std::string dir = folder_for(c.program, joined(lines), "name-eof");
    const auto before = snapshot(dir);
    const auto r = run_in(dir, c.program);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.report);
    EXPECT_EQ(snapshot(dir), before);
  }
}

TEST(Messages, SeriesValuesThatCannotBeReadSayWhy) {
  struct Case {
    const char* what;
    std::string line5;  // record 5 of the example series
    std::string report;
  };
  const Case cases[] = {
      {"asterisks", "****************",
       "real expected for item 1 (Z(5) of NOB = 500), found '****************' at line 5 column 1: the record holds asterisks, a "
       "value that did not fit the format it was written with\n"},
      {"a carriage return alone", "1.5\r2.5", "real expected for item 1 (Z(5) of NOB = 500), found '1.5\\r2.5' at line 5 column 1\n"},
      {"an escape sequence", "\x1b[2J", "real expected for item 1 (Z(5) of NOB = 500), found '\\x1b[2J' at line 5 column 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = folder_for("gavrel", example_control("gavrel"), "series-bad");
    auto lines = lines_of(read_file(dir + "/series.txt"));
    lines[4] = c.line5;
    write_file(dir + "/series.txt", joined(lines));
    const auto r = run_in(dir, "gavrel");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\nrun-time error F6503: READ(series.txt)\n- " + c.report);
  }
  // rastem reads its values with a run-time format: the same hint.
  const std::string dir = folder_for("rastem", example_control("rastem"), "data-stars");
  auto lines = lines_of(read_file(dir + "/qvalues.txt"));
  lines[2] = "************";
  write_file(dir + "/qvalues.txt", joined(lines));
  const auto r = run_in(dir, "rastem");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nrun-time error F6503: READ(qvalues.txt)\n- real expected in columns 1-12 of line 3, found "
            "'************': the record holds asterisks, a value that did not fit the format it was written with\n");
}

TEST(Messages, AFileWithoutLineEndsIsRefusedAtTheRecordLimit) {
  // /dev/zero, or a binary file: no line end in the first mebibyte.
  const std::string g = folder_for("gavrel", replaced(example_control("gavrel"), 10, "/dev/zero"), "zero");
  auto r = run_in(g, "gavrel");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nrun-time error F6506: READ(/dev/zero)\n- line 1 is longer than 1048576 characters: not a text file of "
            "records?\n");
  const std::string q = folder_for("rastem", example_control("rastem"), "binary");
  write_file(q + "/qvalues.txt", std::string(3 << 20, '\x01'));
  r = run_in(q, "rastem");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nrun-time error F6506: READ(qvalues.txt)\n- line 1 is longer than 1048576 characters: not a text file of "
            "records?\n");
}

TEST(Messages, AFolderWithoutPermissionIsReportedAsSuch) {
  // The series file is missing in a folder that cannot be written, so it
  // cannot be created: the cause is the permission, not "No such file".
  const std::string dir = folder_for("gavrel", control_with("gavrel", 10, "ro/series.txt"), "no-permission");
  ::mkdir((dir + "/ro").c_str(), 0555);
  ::chmod(dir.c_str(), 0777);
  const auto r = run_unprivileged(dir, "gavrel");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nrun-time error F6401: OPEN(ro/series.txt)\n- the file was not found and cannot be created: Permission "
            "denied\n");
}

TEST(Messages, YonbrikRefusesALevelOutsideZeroAndOne) {
  const char* const bad[] = {"-1", "0", "1", "1.5", "5000"};
  for (const char* alpha : bad) {
    SCOPED_TRACE(alpha);
    const std::string dir = folder_for("yonbrik", control_with("yonbrik", 4, std::string("1.0 -1.0 ") + alpha), "alpha");
    write_file(dir + "/yonbrik.out", "sentinel\r\n");
    const auto r = run_in(dir, "yonbrik");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\nrun-time error F6504: READ(yonbrik.txt)\n- control file yonbrik.txt, line 4, record 4: item "
                     "ALPHA = " + std::string(alpha) + " is outside its limit 0 < ALPHA < 1\n");
    EXPECT_EQ(read_file(dir + "/yonbrik.out"), "sentinel\r\n");
  }
  const std::string dir = folder_for("yonbrik", control_with("yonbrik", 4, "1.0 -1.0 0.999"), "alpha-ok");
  EXPECT_EQ(run_in(dir, "yonbrik").status, 0);
}

TEST(Messages, BrevolinRefusesAnXetaTooSmallForItsFitness) {
  // 1e-320 passes XETA > 0, but NAIC/XETA overflows for any |NAIC| above
  // about 1.8e-12: refused with the control-value report, nothing written.
  const std::string dir =
      folder_for("brevolin", control_with("brevolin", 6, "60 0.6 0.05 80 1e-320"), "xeta");
  const auto r = run_in(dir, "brevolin");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("\nrun-time error F6504: READ(brevolin.txt)\n- control file brevolin.txt, line 6, "
                                "record 6: item XETA = ")) << r.err;
  EXPECT_TRUE(r.err.ends_with(" is outside its limit XETA >= 1E-300 (NAIC/XETA must stay finite)\n")) << r.err;
  EXPECT_FALSE(testsupport::file_exists(dir + "/brevolin.out"));
}

// The step a report names between `head` and `tail` (and its line end); ""
// (and a failure) when the report is not made of them.
std::string reported_step(const std::string& err, const std::string& head, const std::string& tail_text) {
  const std::string tail = tail_text + "\n";
  if (!(err.size() > head.size() + tail.size() && err.starts_with(head) && err.ends_with(tail))) {
    ADD_FAILURE() << err;
    return "";
  }
  return err.substr(head.size(), err.size() - head.size() - tail.size());
}

// A step number 1..max.
void expect_step_within(const std::string& step, int max) {
  ASSERT_FALSE(step.empty());
  ASSERT_EQ(step.find_first_not_of("0123456789"), std::string::npos) << step;
  EXPECT_GE(std::stoi(step), 1);
  EXPECT_LE(std::stoi(step), max);
}

TEST(Messages, OverflowAndLogOfZeroNameTheComputationStepAndLikelyCause) {
  struct Case {
    const char* program;
    std::vector<std::pair<int, std::string>> lines;  // control records changed
    const char* head;  // the message up to the step
    const char* tail;  // after the step
    bool zero_series = false;
  };
  // gavrel: an MA coefficient of 5000 feeds each residual back 5000-fold;
  // ondrafel and brevolin: an AR coefficient of 3 triples the series at
  // every step; gavrel on a series of zeros with zero constants fits
  // regime 1 exactly, so its NAIC takes the logarithm of zero.
  const Case cases[] = {
      {"gavrel", {{4, "5000 0.0"}}, "M6104: MATH\n- floating-point error: overflow in the inverse filter of the model, time step ",
       ": the model's recursion is explosive on this series (coefficients too large?)"},
      {"ondrafel", {{5, "3.0 -0.3"}}, "M6104: MATH\n- floating-point error: overflow in the simulation of the series, time step ",
       ": the model may not be stationary (its series grows without bound)"},
      {"brevolin", {{9, "2"}, {18, "3.0 0 0 0 0 0 0"}},
       "M6104: MATH\n- floating-point error: overflow in the study, replication 1; the simulation of the true model, "
       "time step ",
       ": the true model may be explosive"},
      {"gavrel", {{2, "2 1 0.0"}, {5, "1 2 0.0"}}, "M6202: MATH\n- log: SING error in NAIC, regime ",
       ": a regime whose residual sum of squares is zero", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.head);
    std::string control = example_control(c.program);
    for (const auto& [line, text] : c.lines) control = replaced(control, line, text);
    const std::string dir = folder_for(c.program, control, "overflow");
    if (c.zero_series) {
      std::string zeros;
      for (int t = 0; t < 500; ++t) zeros += "0.0\r\n";
      write_file(dir + "/series.txt", zeros);
    }
    const auto r = run_in(dir, c.program, "\n\n");
    EXPECT_EQ(r.status, 1);
    // The step: a time point of the series or a regime (its exact value
    // depends on the innovations drawn).
    expect_step_within(reported_step(r.err, std::string("\nrun-time error ") + c.head, c.tail), 1000);
  }
}

TEST(Messages, TooLargeASeriesValueOrSigma2IsNamedAndLeavesOlderOutputsAsTheyWere) {
  // A series value of 1e308 makes the squares of the deviations from the
  // mean overflow (1e308 - mean > sqrt(1.8e308) = 1.3e154); a SIGMA2 of
  // 1e308 makes the square of every innovation beyond 1.34 standard
  // deviations overflow. Each is found before the first output is written.
  struct Case {
    const char* program;
    std::pair<int, std::string> control;  // control record changed (line 0: none)
    int series_line;                       // series value set to 1e308 (0: none)
    const char* head;
    const char* tail;
    std::vector<const char*> outputs;  // older outputs present before the run
  };
  const char* series_tail = ": a value of the series is too large for its sums of squares";
  const Case cases[] = {
      {"gavrel", {0, ""}, 5, "overflow in the statistics of the series, observation ", series_tail, {"gavrel.out"}},
      {"duvelint", {0, ""}, 5, "overflow in the statistics of the series, observation ", series_tail, {"duvelint.out"}},
      {"tuskel", {0, ""}, 5, "overflow in the statistics of the series, observation ", series_tail, {"tuskel.out"}},
      {"ondrafel", {13, "1e308"}, 0, "overflow in the sample variance of the innovations, time step ",
       ": item SIGMA2 is too large (the squares of its innovations overflow)", {"ondrafel.out", "series.txt"}},
      // gavrel's other arithmetic ends (an explosive filter, the logarithm
      // of zero) also come before its printout is opened.
      {"gavrel", {4, "5000 0.0"}, 0, "overflow in the inverse filter of the model, time step ",
       ": the model's recursion is explosive on this series (coefficients too large?)", {"gavrel.out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.head);
    std::string control = example_control(c.program);
    if (c.control.first > 0) control = replaced(control, c.control.first, c.control.second);
    const std::string dir = folder_for(c.program, control, "too-large");
    if (c.series_line > 0)
      write_file(dir + "/series.txt", replaced(read_file(dir + "/series.txt"), c.series_line, "1e308"));
    for (const char* o : c.outputs) write_file(dir + "/" + o, "older output\r\n");
    const auto before = snapshot(dir);
    const auto r = run_in(dir, c.program, "\n\n");
    EXPECT_EQ(r.status, 1);
    const std::string step =
        reported_step(r.err, std::string("\nrun-time error M6104: MATH\n- floating-point error: ") + c.head, c.tail);
    if (c.series_line > 0)
      EXPECT_EQ(step, std::to_string(c.series_line));
    else  // a time step of the run (its value depends on the innovations drawn)
      expect_step_within(step, 700);
    EXPECT_EQ(snapshot(dir), before);
  }
  // The logarithm of zero: gavrel on a series of zeros with zero constants.
  std::string control = replaced(replaced(example_control("gavrel"), 2, "2 1 0.0"), 5, "1 2 0.0");
  const std::string dir = folder_for("gavrel", control, "log-zero");
  std::string zeros;
  for (int t = 0; t < 500; ++t) zeros += "0.0\r\n";
  write_file(dir + "/series.txt", zeros);
  write_file(dir + "/gavrel.out", "older output\r\n");
  const auto r = run_in(dir, "gavrel");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("\nrun-time error M6202: MATH\n- log: SING error in NAIC, regime ")) << r.err;
  EXPECT_EQ(read_file(dir + "/gavrel.out"), "older output\r\n");
  // A negative SIGMA2 has no square root: named too, nothing written.
  const std::string neg = folder_for("ondrafel", control_with("ondrafel", 13, "-1.0"), "negative");
  const auto n = run_in(neg, "ondrafel", "\n\n");
  EXPECT_EQ(n.status, 1);
  EXPECT_EQ(n.err, "\nrun-time error M6201: MATH\n- sqrt: DOMAIN error in the standard deviation sqrt(SIGMA2) of the "
                   "innovations: item SIGMA2 must not be negative\n");
  EXPECT_FALSE(testsupport::file_exists(neg + "/ondrafel.out"));
}

TEST(Messages, TheTrueModelsCriticalValuesNameTheRegimeAndItsRecordsAndLeaveOlderOutputsAsTheyWere) {
  // brevolin and pelunora work out the d2 critical value and the pi-weights
  // of each true regime before any output is opened. An AR coefficient of
  // 1e20 makes the AR weights 1, 1e20, ..., 1e100 and XMCOV about 1e200, so
  // that the traces of OMEGA, OMEGA^2, OMEGA^3 are about 1e-200 and below:
  // TR2 and TR3 underflow to zero (AHAT = 0/0, invalid), or TR3 alone (BHAT
  // divides by zero); a coefficient of 1e200 makes the weights overflow
  // (1e400); an MA coefficient of 1e200 outside the lag lists leaves the
  // critical value alone, but its pi-weights (pi(2) = -theta(1) pi(1)) overflow.
  struct Case {
    const char* program;
    int line;
    const char* text;
    const char* kind;
    const char* what;
    int regime;
  };
  const Case cases[] = {
      {"brevolin", 20, "1e20 0 0 0 0 0 0", "M6101: MATH\n- floating-point error: invalid", "d2 critical value", 2},
      {"pelunora", 20, "1e20 0 0.3 0 0 0 0", "M6103: MATH\n- floating-point error: divide by zero",
       "d2 critical value", 2},
      {"brevolin", 18, "1e200 0 0 0 0 0 0", "M6104: MATH\n- floating-point error: overflow", "d2 critical value", 1},
      {"brevolin", 21, "1e200 0 0 0 0 0 0", "M6104: MATH\n- floating-point error: overflow", "pi-weights", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.text);
    const std::string dir = folder_for(c.program, control_with(c.program, c.line, c.text), "true-model");
    for (const char* o : {"distances.txt", "qvalues.txt", "qqvalues.txt", "fvalues.txt"})
      write_file(dir + "/" + o, "older output\r\n");
    write_file(dir + "/" + c.program + ".out", "older printout\r\n");
    const auto before = snapshot(dir);
    const auto r = run_in(dir, c.program);
    EXPECT_EQ(r.status, 1);
    const std::string i = std::to_string(c.regime);
    EXPECT_EQ(r.err, std::string("\nrun-time error ") + c.kind + " in the " + c.what + " of the true model, regime " +
                         i + ": its coefficients PHI(" + i + ",1..NPI) on line " + std::to_string(16 + 2 * c.regime) +
                         " and THETA(" + i + ",1..NPI) on line " + std::to_string(17 + 2 * c.regime) + " of " +
                         c.program + ".txt may be too large\n");
    EXPECT_EQ(snapshot(dir), before);
  }
}

}  // namespace

namespace {

TEST(Messages, YonbrikNamesItsComputationOnOverflow) {
  // A coefficient, C0 or SG of 1E308: the weights overflow (found by the
  // fuzz check, which reported a bare "overflow").
  struct Case {
    int line;
    const char* text;
  };
  const Case cases[] = {{2, "1e308"}, {3, "1e308"}, {4, "1e308 -1.0 0.05"}, {4, "1.0 1e308 0.05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string dir = suitetests::folder_for("yonbrik", suitetests::control_with("yonbrik", c.line, c.text), "big");
    const auto r = testsupport::run_in(dir, "yonbrik");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\nrun-time error M6104: MATH\n- floating-point error: overflow in the d2 critical value: the ARMA "
                     "coefficients, C0 or SG may be too large\n");
  }
}

}  // namespace
