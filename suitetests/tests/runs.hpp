// Shared by the cross-program tests: the example control files of each
// program with one record changed, a run in a scratch folder, and a
// snapshot of the folder's files to show that a rejected run touched nothing.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testsupport/progtest.hpp"

namespace suitetests {

inline const std::string kExamples = EXAMPLES_DIR;

// Lines of a text split at "\n" (a final line end gives no empty line).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t b = 0;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// `text` with its line `line` (1-based) replaced by `by`.
inline std::string replaced(const std::string& text, int line, const std::string& by) {
  auto ls = lines_of(text);
  ls.at(static_cast<std::size_t>(line - 1)) = by;
  return joined(ls);
}

// The example control file of `program`.
inline std::string example_control(const std::string& program) {
  return testsupport::read_file(kExamples + "/" + program + "/" + program + ".txt");
}

// The example control file of `program` with line `line` replaced.
inline std::string control_with(const std::string& program, int line, const std::string& by) {
  return replaced(example_control(program), line, by);
}

// A scratch folder holding `program`'s example files, with `control` as its
// control file.
inline std::string folder_for(const std::string& program, const std::string& control, const std::string& tag) {
  const std::string dir = testsupport::scratch_dir(program + "-" + tag);
  for (const auto& e : std::filesystem::directory_iterator(kExamples + "/" + program)) {
    if (e.path().filename() == "README.md") continue;
    testsupport::copy_file(e.path().string(), dir + "/" + e.path().filename().string());
  }
  testsupport::write_file(dir + "/" + program + ".txt", control);
  return dir;
}

// Every file of `dir` (not the runner's .stdin, .stdout, .stderr) and its bytes.
inline std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string name = e.path().lexically_relative(dir).string();
    if (name[0] == '.') continue;
    m[name] = testsupport::read_file(e.path().string());
  }
  return m;
}

// Runs `program` in `dir` with `args` on its command line and `stdin_text`
// as its console; the console's files go to `io` (default `dir`).
inline testsupport::RunResult run_args(const std::string& dir, const std::string& program, const std::string& args,
                                const std::string& stdin_text, const std::string& io = "") {
  const std::string at = io.empty() ? dir : io;
  testsupport::write_file(at + "/.stdin", stdin_text);
  const std::string cmd = "cd '" + dir + "' && '" + std::string(SUITE_BIN_DIR) + "/" + program + "' " + args + " < '" +
                          at + "/.stdin' > '" + at + "/.stdout' 2> '" + at + "/.stderr'";
  const int rc = std::system(cmd.c_str());
  testsupport::RunResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
  r.out = testsupport::read_file(at + "/.stdout");
  r.err = testsupport::read_file(at + "/.stderr");
  return r;
}

// Runs `program` in `dir` as an unprivileged user (nobody) when the tests run
// as root, so that permissions hold; otherwise as run_in does. The caller
// opens `dir` and its files to that user as the case needs.
inline testsupport::RunResult run_unprivileged(const std::string& dir, const std::string& program,
                                               const std::string& stdin_text = "") {
  if (::geteuid() != 0) return testsupport::run_in(dir, program, stdin_text);
  testsupport::write_file(dir + "/.stdin", stdin_text);
  const std::string exe = std::string(SUITE_BIN_DIR) + "/" + program;
  const std::string cmd = "cd '" + dir + "' && setpriv --reuid=65534 --regid=65534 --clear-groups '" + exe +
                          "' < .stdin > /tmp/.suitetests-out-" + std::to_string(::getpid()) + " 2> /tmp/.suitetests-err-" +
                          std::to_string(::getpid());
  int rc = std::system(cmd.c_str());
  testsupport::RunResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
  const std::string out = "/tmp/.suitetests-out-" + std::to_string(::getpid());
  const std::string err = "/tmp/.suitetests-err-" + std::to_string(::getpid());
  r.out = testsupport::read_file(out);
  r.err = testsupport::read_file(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

}  // namespace suitetests
