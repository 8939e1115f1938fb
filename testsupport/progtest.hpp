// Running a program of the suite end to end in a scratch directory.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int status = -1;   // exit status of the program
  std::string out;   // standard output
  std::string err;   // standard error
};

// A new empty directory for one test in the temporary folder (removed and
// made again if present). The test program removes every one it or its
// death-test children made when it exits.
std::string scratch_dir(const std::string& name);
// Runs `program` (a name in SUITE_BIN_DIR, or a path) in `dir`, with
// `stdin_text` as its standard input.
RunResult run_in(const std::string& dir, const std::string& program, const std::string& stdin_text = "",
                 const std::string& bin_dir = "");
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
void copy_file(const std::string& from, const std::string& to);
bool file_exists(const std::string& path);
// A new scratch directory `name` (its path in `dir`) holding the control file
// <program>.txt with `control` and a copy of each file in `copies` (under its
// own name), and the run of `program` there.
RunResult run_control(const std::string& name, const std::string& program, const std::string& control,
                      std::string& dir, const std::vector<std::string>& copies = {});
// Records of a text, split at CR LF or LF (no line ends kept; a final line
// end does not make an empty last record).
std::vector<std::string> records(const std::string& text);

}  // namespace testsupport
