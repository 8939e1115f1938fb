// The program tests of cordavex, duvelint and pelunora: a program run on its
// control file in a scratch directory, control files with a line replaced,
// and the expectations of a rejected control value.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testsupport/lines.hpp"
#include "testsupport/progtest.hpp"

namespace edition_test {

struct ProgRun {
  testsupport::RunResult r;
  std::vector<std::string> L;  // records of the printout, when it was written
  std::string dir;
};

// `program` in a new scratch directory `name` that holds `files` (name,
// text); L from the file `printout` of the run.
inline ProgRun run_edition(const std::string& name, const std::string& program,
                           const std::vector<std::pair<std::string, std::string>>& files,
                           const std::string& printout) {
  ProgRun run;
  run.dir = testsupport::scratch_dir(name);
  for (const auto& f : files) testsupport::write_file(run.dir + "/" + f.first, f.second);
  run.r = testsupport::run_in(run.dir, program);
  if (testsupport::file_exists(run.dir + "/" + printout))
    run.L = testsupport::records(testsupport::read_file(run.dir + "/" + printout));
  return run;
}

// `text` with its line `line` (from 1) replaced by `with`.
inline std::string replace_line(const std::string& text, int line, const std::string& with) {
  std::vector<std::string> L = testsupport::records(text);
  L.at(line - 1) = with;
  std::string out;
  for (const auto& l : L) out += l + "\n";
  return out;
}

// A control value beyond its limit: status 1, nothing on the console, the
// report F6504 on the control file naming the place, the item and the
// limit, and none of `outputs` created.
inline void expect_rejected(const ProgRun& run, const std::string& control_file, const std::string& where,
                            const std::string& item, const std::string& limit,
                            const std::vector<std::string>& outputs) {
  EXPECT_EQ(run.r.status, 1);
  EXPECT_EQ(run.r.out, "");
  const std::string& e = run.r.err;
  EXPECT_NE(e.find("run-time error F6504: READ(" + control_file + ")"), std::string::npos) << e;
  EXPECT_NE(e.find(where), std::string::npos) << e;
  EXPECT_NE(e.find("item " + item), std::string::npos) << e;
  EXPECT_NE(e.find(limit), std::string::npos) << e;
  for (const auto& f : outputs) EXPECT_FALSE(testsupport::file_exists(run.dir + "/" + f)) << f;
}

// Two runs that must give the same study: both end normally, with the same
// console and the same `files`, and printouts that differ only in one field
// of the value line of "NL,P2,P1,MAXIT,XETA,IX,IY,IZ= " (P2 at column 6, P1
// at column 13), which reads `field_a` in `a` and `field_b` in `b`.
inline void expect_same_but_echo(const ProgRun& a, const ProgRun& b, std::size_t col, const std::string& field_a,
                                 const std::string& field_b, const std::vector<std::string>& files) {
  ASSERT_EQ(a.r.status, 0) << a.r.err;
  ASSERT_EQ(b.r.status, 0) << b.r.err;
  EXPECT_EQ(testsupport::records(a.r.out).back(), "Stop - Program terminated.");
  EXPECT_EQ(a.r.out, b.r.out);
  EXPECT_EQ(testsupport::differs_but_in_echo(a.L, b.L, " NL,P2,P1,MAXIT,XETA,IX,IY,IZ= ", 1, col, field_a, field_b),
            "");
  for (const auto& f : files)
    EXPECT_EQ(testsupport::read_file(a.dir + "/" + f), testsupport::read_file(b.dir + "/" + f)) << f;
}

}  // namespace edition_test
