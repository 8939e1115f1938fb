#include "testsupport/progtest.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#ifndef SUITE_BIN_DIR
#define SUITE_BIN_DIR ""
#endif

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// The test program's own process, fixed before any test runs. A death-test
// child (a fork) keeps it: the child's scratch directories carry this number
// too, so that the test program removes them at its exit, since the child
// ends in _exit and removes nothing.
pid_t owner_pid() {
  static const pid_t owner = ::getpid();
  return owner;
}
[[maybe_unused]] const pid_t owner_at_start = owner_pid();

std::string owner_prefix() { return "suite-test-" + std::to_string(owner_pid()) + "-"; }

// At the test program's exit, every scratch directory of it and of its
// children is removed (unless SUITE_KEEP_SCRATCH is set, to look at a failed
// run's files). A child that exits normally leaves them to the parent.
struct ScratchDirs {
  ~ScratchDirs() {
    if (::getpid() != owner_pid() || std::getenv("SUITE_KEEP_SCRATCH") != nullptr) return;
    std::error_code ec;
    const std::string prefix = owner_prefix();
    std::vector<fs::path> mine;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(ec), ec))
      if (e.path().filename().string().starts_with(prefix)) mine.push_back(e.path());
    for (const auto& d : mine) fs::remove_all(d, ec);
  }
};
const ScratchDirs scratch_dirs;

}  // namespace

std::string scratch_dir(const std::string& name) {
  // A child's directory also carries its own number: a name the parent uses
  // too stays the parent's.
  const pid_t self = ::getpid();
  const std::string child = self == owner_pid() ? "" : std::to_string(self) + "-";
  fs::path p = fs::temp_directory_path() / (owner_prefix() + child + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

// A program name containing a slash is used as it stands. A relative one is resolved after the cd,
// hence from dir.
RunResult run_in(const std::string& dir, const std::string& program, const std::string& stdin_text,
                 const std::string& bin_dir) {
  std::string exe = program;
  if (program.find('/') == std::string::npos) {
    std::string bd = bin_dir.empty() ? std::string(SUITE_BIN_DIR) : bin_dir;
    exe = bd + "/" + program;
  }
  write_file(dir + "/.stdin", stdin_text);
  std::string cmd = "cd '" + dir + "' && '" + exe + "' < .stdin > .stdout 2> .stderr";
  int rc = std::system(cmd.c_str());
  RunResult r;
  // An end by signal is reported as 128 plus its number, so signal 6 gives 134.
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
  r.out = read_file(dir + "/.stdout");
  r.err = read_file(dir + "/.stderr");
  return r;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot write " + path);
  f << text;
}

void copy_file(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

bool file_exists(const std::string& path) { return fs::exists(path); }

// Sets dir before the run, so the caller can open the files the program leaves there.
RunResult run_control(const std::string& name, const std::string& program, const std::string& control,
                      std::string& dir, const std::vector<std::string>& copies) {
  dir = scratch_dir(name);
  write_file(dir + "/" + program + ".txt", control);
  for (const std::string& from : copies) copy_file(from, dir + "/" + fs::path(from).filename().string());
  return run_in(dir, program);
}

// A final newline adds no empty record, and a carriage return before a newline is dropped:
// "a\r\n\nb" gives "a", "" and "b".
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace testsupport
