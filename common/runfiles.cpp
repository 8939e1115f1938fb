// The check of a run's file names before its first output is opened.
#include "common/runfiles.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/textio.hpp"
#include "common/textio_internal.hpp"

namespace common {
namespace {

using textio::E_CLASH;
using textio::E_NONAME;
using textio::E_OPEN;
using textio::field_name;

// Examples: "a/b" gives "a", "/x" gives "/" and "x" gives ".", so the result can always be passed
// to stat or realpath.
std::string folder_of(const std::string& p) {
  std::size_t s = p.rfind('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return p.substr(0, s);
}

std::string base_of(const std::string& p) {
  std::size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

// The name a missing file would be created under: a dangling link is
// followed to its target, as the open that creates the file follows it.
std::string creation_name(const std::string& name) {
  std::string p = name;
  // The bound ends the walk when links point at each other in a circle.
  for (int i = 0; i < 40; ++i) {
    char buf[PATH_MAX];
    ssize_t k = ::readlink(p.c_str(), buf, sizeof buf);
    // readlink fails on a name that is missing or is not a link, which is the normal end of the
    // walk. It writes no terminating NUL, so the length k is needed to build the string.
    if (k <= 0) break;
    std::string t(buf, static_cast<std::size_t>(k));
    // A relative target counts from the link's own folder: "out/log" pointing to "../x" becomes
    // "out/../x".
    p = t[0] == '/' ? t : folder_of(p) + "/" + t;
  }
  return p;
}

// What identifies a file: device and inode when it exists, else the full
// path it would be created under (its folder resolved).
struct Identity {
  bool exists = false;
  bool shareable = false;  // a device or pipe: several names may use it
  dev_t dev = 0;
  ino_t ino = 0;
  std::string path;
};

Identity identify(const std::string& name) {
  Identity id;
  struct stat st {};
  // stat follows links, so a link and its target, or two hard links, yield the same device and
  // inode.
  if (::stat(name.c_str(), &st) == 0) {
    id.exists = true;
    id.shareable = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return id;
  }
  const std::string p = creation_name(name);
  const std::string dir = folder_of(p);
  char* r = ::realpath(dir.c_str(), nullptr);
  // Resolving the folder makes "./new" and "dir/../new" equal although neither file exists yet. If
  // the folder cannot be resolved, its text is used as it stands.
  id.path = (r != nullptr ? std::string(r) : dir) + "/" + base_of(p);
  std::free(r);
  return id;
}

bool same_file(const Identity& a, const Identity& b) {
  // An existing file and a missing one cannot be the same, and only one of the two kinds of key is
  // filled in for each.
  if (a.exists != b.exists || a.shareable || b.shareable) return false;
  return a.exists ? a.dev == b.dev && a.ino == b.ino : a.path == b.path;
}

// Why the output `name` cannot be written, or "".
std::string unwritable(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "the name is a directory, not a file";
    if (::access(name.c_str(), W_OK) != 0) return std::string("the file cannot be written: ") + std::strerror(errno);
    return "";
  }
  // ENOENT covers a new file and a dangling link alike; both go on to the check of the folder
  // where the open would create the file.
  if (errno != ENOENT) return std::string("the file cannot be reached: ") + std::strerror(errno);
  const std::string dir = folder_of(creation_name(name));
  if (::stat(dir.c_str(), &st) != 0) {
    if (errno == ENOENT) return "the folder " + dir + " does not exist";
    return "the folder " + dir + " cannot be reached: " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
  // Creating an entry needs both write and search permission on the folder.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    return "the file cannot be created in the folder " + dir + ": " + std::strerror(errno);
  }
  return "";
}

}  // namespace

// Call it before the next read on the unit, or it names a later line.
std::string read_at(int unit) { return "line " + std::to_string(channel_line(unit)) + " of " + channel_name(unit); }

void RunFiles::input(int unit, std::string_view item, std::string_view name, std::string_view origin) {
  files_.push_back({unit, std::string(item), field_name(name), field_name(name), std::string(origin), false, ""});
}

void RunFiles::output(int unit, std::string_view item, std::string_view name, std::string_view origin) {
  files_.push_back({unit, std::string(item), field_name(name), field_name(name), std::string(origin), true, ""});
}

void RunFiles::open_order(std::initializer_list<int> units) { order_.assign(units.begin(), units.end()); }

namespace {

// A number of 0 means that no problem was found.
struct Problem {
  int number = 0;
  std::string file, message;
};

std::string described(const RunFiles::File& f) {
  std::string where = f.origin;
  if (!f.given.empty()) where += (where.empty() ? "" : ", ") + f.given;
  return where.empty() ? f.item : f.item + " (" + where + ")";
}

// Why arguments are left over: the blank name records of the run and the
// arguments they took (all of them took one, or none would be left).
std::string unused_why(const std::vector<RunFiles::File>& files) {
  std::string control = "the control file";
  for (const auto& f : files)
    if (f.item == "control file" && !f.output) control = f.name;
  std::string items;
  int blank = 0;
  for (const auto& f : files) {
    if (!f.field.empty()) continue;
    items += (blank++ > 0 ? ", the " : "the ") + f.item;
  }
  if (blank == 0) return "no name record of " + control + " is blank";
  if (blank == 1) return "the only blank name record of " + control + " (" + items + ") took argument 1";
  return "the " + std::to_string(blank) + " blank name records of " + control + " (" + items + ") took arguments 1" +
         (blank == 2 ? " and 2" : " to " + std::to_string(blank));
}

}  // namespace

static Problem find_problem(const std::vector<RunFiles::File>& files);

std::string RunFiles::problem() const {
  Problem p = find_problem(files_);
  return p.number == 0 ? "" : p.message;
}

void RunFiles::check() {
  // Blank names first, in the order of opening, so that the prompts come as
  // the program's opens would have asked them.
  std::vector<std::size_t> seq;
  for (int u : order_)
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].unit == u) seq.push_back(i);
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (std::find(order_.begin(), order_.end(), files_[i].unit) == order_.end()) seq.push_back(i);
  for (std::size_t i : seq) {
    File& f = files_[i];
    if (!f.name.empty()) continue;
    int argument = 0;
    if (!textio::name_for_blank(f.unit, f.name, argument)) {
      io_error(Stmt::OPEN, E_NONAME, f.unit, "",
               "blank name of the " + described(f) + " for unit " + std::to_string(f.unit) +
                   " and no answer on the console; nothing has been written");
    }
    f.given = argument > 0 ? "blank, named by command-line argument " + std::to_string(argument)
                           : "blank, named on the console";
  }
  // Every blank name is settled: an argument left over names nothing.
  if (textio::arguments_taken() < textio::argument_list().size()) textio::refuse_unused_arguments(unused_why(files_));
  Problem p = find_problem(files_);
  if (p.number != 0) io_error(Stmt::OPEN, p.number, -1, p.file, p.message);
  for (const File& f : files_) textio::plan_file(f.unit, f.field, f.name, f.output);
}

static Problem find_problem(const std::vector<RunFiles::File>& files) {
  const std::string nothing = "; nothing has been written";
  for (const auto& f : files) {
    if (std::size_t z = textio::control_column(f.name); z != 0) {
      return {E_OPEN, f.name, "the name of the " + described(f) + " holds " + textio::control_text(f.name, z) + nothing};
    }
  }
  std::vector<Identity> ids;
  ids.reserve(files.size());
  for (const auto& f : files) ids.push_back(f.name.empty() ? Identity{} : identify(f.name));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& f = files[i];
    if (!f.output || f.name.empty()) continue;
    for (std::size_t j = 0; j < files.size(); ++j) {
      const auto& g = files[j];
      if (j == i || g.name.empty() || (g.output && j > i) || !same_file(ids[i], ids[j])) continue;
      std::string what = "the " + described(f) + " is the same file as the " + described(g);
      if (!g.output) what += ", an input of this run: writing it would destroy it";
      return {E_CLASH, f.name, what + nothing};
    }
  }
  for (const auto& f : files) {
    if (!f.output || f.name.empty()) continue;
    std::string why = unwritable(f.name);
    if (!why.empty()) return {E_OPEN, f.name, "the " + described(f) + " cannot be written: " + why + nothing};
  }
  return {};
}

}  // namespace common
