// Numbered channels: opening by name, line input, buffered record output,
// closing, and the console.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/textio.hpp"
#include "common/textio_internal.hpp"

namespace common {
namespace textio {
namespace {

// Units run 0..99 and index the table directly; CONSOLE is -1, so code taking either has to test
// for it before the range check.
constexpr int kUnits = 100;
// 65536 bytes serves twice: as the amount of pending output that makes after_write flush a file,
// and as the first size of an input buffer.
constexpr std::size_t kFlushAt = 1 << 16;

// A null entry means the unit is not open; CLOSE and the lookups rely on that.
Channel* table[kUnits];  // owned; never freed while the program runs
// True while the last text sent through console_text did not end in a line end, as after a prompt.
bool console_mid_line = false;

// Built at first use and never deleted, so it can still be used while the program is shutting
// down.
Channel& console_channel() {
  static Channel* c = [] {
    auto* ch = new Channel;
    ch->unit = CONSOLE;
    ch->name = "console";
    ch->console = true;
    ch->fd_in = 0;
    ch->fd_out = 1;
    // Marked as cut from the start because standard output has no earlier content to replace.
    ch->cut = true;
    return ch;
  }();
  return *c;
}

long system_write(int fd, const void* p, std::size_t n) { return static_cast<long>(::write(fd, p, n)); }

// Writes all of [p, p+n) on fd with `w`; 0, or the errno of the failure with
// `done` bytes written before it. Signal-safe.
int write_all(WriteFn w, int fd, const char* p, std::size_t n, std::size_t& done) noexcept {
  done = 0;
  while (done < n) {
    long k = w(fd, p + done, n - done);
    if (k < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (k == 0) return ENOSPC;
    done += static_cast<std::size_t>(k);
  }
  return 0;
}

int write_all(int fd, const char* p, std::size_t n) noexcept {
  std::size_t done = 0;
  return write_all(system_write, fd, p, n, done);
}

std::string unit_text(int unit) { return "unit " + std::to_string(unit); }

// Length of the whole records at the start of [p, p+n): up to its last line
// end. Signal-safe.
std::size_t whole_part(const char* p, std::size_t n) noexcept {
  while (n > 0 && p[n - 1] != '\n') --n;
  return n;
}

// Line ends in [p, p+n). Signal-safe.
long long line_ends(const char* p, std::size_t n) noexcept { return std::count(p, p + n, '\n'); }

// Empties the records held by `ch`. Signal-safe.
void drop_held(Channel& ch) noexcept {
  ch.out.clear();
  ch.out_ends = 0;
}

// Puts the whole records held by `ch` into its file. When the system takes
// only part of them (a full disk), the file is cut back to the end of its
// last whole record, so that no cut record is left to be read as data
// later. 0, or the errno of the failure; `cut_errno` is the errno of a
// cut-back that failed. The records put are counted from the writers' count
// of the line ends held; only a write the system cut short is scanned.
// Signal-safe.
int put_records(Channel& ch, int& cut_errno) noexcept {
  cut_errno = 0;
#ifdef SUITE_BOUNDS_CHECK
  if (line_ends(ch.out.data(), ch.out.size()) != ch.out_ends) {
    static const char msg[] = "text layer: the count of line ends held does not match the records\n";
    (void)write_all(2, msg, sizeof msg - 1);
    std::abort();
  }
#endif
  const std::size_t n = whole_part(ch.out.data(), ch.out.size());
  std::size_t done = 0;
  int err = write_all(file_write, ch.fd_out, ch.out.data(), n, done);
  if (done == n) {
    ch.records += ch.out_ends;  // every line end held lies in the whole part
  } else {
    const std::size_t kept = whole_part(ch.out.data(), done);
    ch.records += line_ends(ch.out.data(), kept);
    if (kept < done && ch.regular) {
      off_t end = ::lseek(ch.fd_out, 0, SEEK_CUR);
      if (end < 0 || ::ftruncate(ch.fd_out, end - static_cast<off_t>(done - kept)) != 0) cut_errno = errno;
    }
  }
  drop_held(ch);
  return err;
}

// What a file keeps after a failed write, for the report ("" for a device,
// which keeps what it took).
std::string kept_text(const Channel& ch, int cut_errno) {
  if (!ch.regular) return "";
  if (cut_errno != 0) {
    return "; the file could not be cut back to its last whole record (" + std::string(std::strerror(cut_errno)) +
           "): it may end in a cut record";
  }
  const std::string cut = "; the file is cut back to its last whole record: it keeps ";
  if (ch.append) return cut + "its older records and " + std::to_string(ch.records) + " records of this run";
  return cut + "its first " + std::to_string(ch.line + ch.records) + " records";
}

// Flushes a file channel; failure ends the run, naming the records kept.
void flush_file(Channel& ch) {
  if (ch.out.empty() || ch.fd_out < 0) return;
  int cut_errno = 0;
  int err = put_records(ch, cut_errno);
  if (err != 0) {
    io_error(Stmt::WRITE, E_SYSWRITE, ch.unit, ch.name,
             std::string("the record cannot be written: ") + std::strerror(err) + kept_text(ch, cut_errno));
  }
}

std::vector<std::string> arguments;
std::size_t next_arg = 0;

// Files of the run settled by its file check (plan_file).
struct Planned {
  int unit;
  std::string field, name;
  bool output;
  bool opened = false;
};
std::vector<Planned> planned;

Planned* plan_of(int unit, const std::string& field) {
  for (Planned& p : planned)
    if (p.unit == unit && p.field == field) return &p;
  return nullptr;
}

}  // namespace

WriteFn file_write = system_write;

bool name_for_blank(int unit, std::string& name, int& argument) {
  if (next_argument(name)) {
    argument = static_cast<int>(next_arg);
    return true;
  }
  argument = 0;
  for (;;) {
    end_console_line();
    console_text("File name missing or blank - please enter file name\n");
    console_text("UNIT " + std::to_string(unit) + "? ");
    std::string answer;
    if (!console_line(answer, 260)) return false;
    name = field_name(answer);
    if (!name.empty()) return true;
  }
}

void plan_file(int unit, std::string_view field, std::string_view name, bool output) {
  // A later check of the same unit and field (a test running several) replaces the earlier one.
  const std::string f = field_name(field);
  if (Planned* p = plan_of(unit, f)) {
    *p = {unit, f, std::string(name), output};
    return;
  }
  planned.push_back({unit, f, std::string(name), output});
}

void set_arguments(int argc, char** argv) {
  arguments.clear();
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  next_arg = 0;
}

bool next_argument(std::string& name) {
  if (next_arg >= arguments.size()) return false;
  name = field_name(arguments[next_arg++]);
  return true;
}

const std::vector<std::string>& argument_list() { return arguments; }

std::size_t arguments_taken() { return next_arg; }

Channel& reading(int unit, Stmt stmt) {
  if (unit == CONSOLE) {
    flush_console();
    return console_channel();
  }
  if (unit < 0 || unit >= kUnits || table[unit] == nullptr) {
    io_error(stmt, E_UNIT, unit, unit_text(unit), unit_text(unit) + " is not open");
  }
  Channel& ch = *table[unit];
  // Pending records go to the system before the caller reads from this channel.
  flush_file(ch);
  return ch;
}

// The file keeps its old content until the first WRITE comes through here, so a file that is
// opened and only read is left unchanged.
Channel& writing(int unit) {
  if (unit == CONSOLE) return console_channel();
  if (unit < 0 || unit >= kUnits || table[unit] == nullptr) {
    io_error(Stmt::WRITE, E_UNIT, unit, unit_text(unit), unit_text(unit) + " is not open");
  }
  Channel& ch = *table[unit];
  if (!ch.cut) {
    // The first record written replaces the file from the position reached
    // by reading (its start when nothing was read).
    if (ch.ro_errno != 0) {
      io_error(Stmt::WRITE, E_SYSWRITE, unit, ch.name, std::string("the file cannot be written: ") + std::strerror(ch.ro_errno));
    }
    // Reading fetches whole blocks, so the descriptor usually stands beyond the last line handed
    // out. Both the cut and the seek therefore use consumed: after reading one line of
    // "ab\r\ncd\n" it is 4, and the new record follows the first line end. Pipes and devices
    // cannot be truncated and are skipped.
    if (!ch.append && ch.regular) {
      if (::ftruncate(ch.fd_out, static_cast<off_t>(ch.consumed)) != 0 ||
          ::lseek(ch.fd_out, static_cast<off_t>(ch.consumed), SEEK_SET) < 0) {
        io_error(Stmt::WRITE, E_SYSWRITE, unit, ch.name, std::string("the file cannot be rewritten: ") + std::strerror(errno));
      }
    }
    // Input still buffered belongs to the content just cut away, so it is dropped.
    ch.in_pos = ch.in_end = 0;
    ch.in_eof = true;  // nothing follows what this run writes
    ch.cut = true;
  }
  return ch;
}

// The returned view points into the channel's buffer and holds only until the next call, which may
// move or enlarge that buffer. False means end of input with nothing left over.
bool next_line(Channel& ch, std::string_view& line) {
  for (;;) {
    const char* start = ch.in.data() + ch.in_pos;
    std::size_t avail = ch.in_end - ch.in_pos;
    const void* nl = avail > 0 ? std::memchr(start, '\n', avail) : nullptr;
    // At end of input a last line without a line end still counts as a record.
    if (nl != nullptr || (ch.in_eof && avail > 0)) {
      std::size_t len = nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : avail;
      std::size_t take = nl != nullptr ? len + 1 : len;
      // Only the view loses the CR; take still counts it, so "ab\r\n" gives a line of 2 characters
      // and moves consumed by 4.
      if (len > 0 && start[len - 1] == '\r') --len;
      line = std::string_view(start, len);
      ch.in_pos += take;
      ch.consumed += static_cast<long long>(take);
      ++ch.line;
      return true;
    }
    if (ch.in_eof) return false;
    // Checked only once no line end was found in the buffered bytes, so this also bounds the
    // buffer: doubling from 65536 stops at 1048576.
    if (avail >= MAX_RECORD) {  // a binary file, or a device without line ends
      io_error(Stmt::READ, E_LONG, ch.unit, ch.name,
               "line " + std::to_string(ch.line + 1) + " is longer than " + std::to_string(MAX_RECORD) +
                   " characters: not a text file of records?");
    }
    // The unfinished line moves to the front so that the space of lines already handed out is
    // reused before the buffer grows.
    if (ch.in_pos > 0) {
      std::memmove(ch.in.data(), start, avail);
      ch.in_end = avail;
      ch.in_pos = 0;
    }
    // Room must exist before the read: a request for zero bytes would return 0 and be taken for
    // end of file.
    if (ch.in_end == ch.in.size()) ch.in.resize(ch.in.empty() ? kFlushAt : ch.in.size() * 2);
    ssize_t k = ::read(ch.fd_in, ch.in.data() + ch.in_end, ch.in.size() - ch.in_end);
    if (k < 0) {
      if (errno == EINTR) continue;
      // Saved first, because building the message may change errno.
      int err = errno;
      io_error(Stmt::READ, E_SYSREAD, ch.unit, ch.name, std::string("the file cannot be read: ") + std::strerror(err));
    }
    if (k == 0) {
      ch.in_eof = true;
    } else {
      ch.in_end += static_cast<std::size_t>(k);
    }
  }
}

void after_write(Channel& ch) {
  if (ch.console) {
    flush_console();
  } else if (ch.out.size() >= kFlushAt) {
    flush_file(ch);
  }
}

// The console is a result too (the only one of some programs): a write that
// fails ends the run.
[[noreturn]] void console_failed(int err) {
  io_error(Stmt::WRITE, E_SYSWRITE, CONSOLE, "console", std::string("standard output cannot be written: ") + std::strerror(err));
}

void flush_console() {
  // Text printed through stdio has its own buffer; emptying it first keeps it ahead of bytes
  // written directly to descriptor 1.
  std::fflush(stdout);
  Channel& c = console_channel();
  if (!c.out.empty()) {
    int err = write_all(1, c.out.data(), c.out.size());
    // Emptied before a failure is reported, so that a flush on the error path does not meet the
    // same text and fail again.
    c.out.clear();
    if (err != 0) console_failed(err);
  }
}

void console_text(std::string_view s) {
  // Held console records go out first, so a prompt appears after them.
  flush_console();
  int err = write_all(1, s.data(), s.size());
  if (!s.empty()) console_mid_line = s.back() != '\n';
  if (err != 0) console_failed(err);
}

std::string end_of_file_text(const Channel& ch, std::string_view what) {
  std::string where;
  if (ch.line > 0) {
    where = "after line " + std::to_string(ch.line);
  } else if (ch.created) {
    std::string folder;
    std::size_t slash = ch.name.rfind('/');
    // For the folder shown, a.dat gives the working directory, /a.dat gives "/", and out/a.dat
    // gives the resolved path of out, or out itself when it cannot be resolved.
    if (slash == std::string::npos) {
      char buf[4096];
      const char* cwd = ::getcwd(buf, sizeof buf);
      folder = "the working directory " + std::string(cwd != nullptr ? cwd : ".");
    } else {
      std::string dir = slash == 0 ? "/" : ch.name.substr(0, slash);
      char* r = ::realpath(dir.c_str(), nullptr);
      folder = "the folder " + (r != nullptr ? std::string(r) : dir);
      std::free(r);
    }
    where = "the file is empty: it was not found in " + folder + ", so the open created it empty; " + program() +
            " expects it to hold its records";
  } else {
    where = "the file is empty";
  }
  return "end of file: " + std::string(what) + " expected (" + where + ")";
}

void end_console_line() {
  if (console_mid_line) console_text("\n");
}

// The whole line is consumed; characters beyond maxlen are dropped, not left for the next read.
bool console_line(std::string& s, std::size_t maxlen) {
  flush_console();
  std::string_view line;
  Channel& c = console_channel();
  if (!next_line(c, line)) return false;
  console_mid_line = false;  // the operator's line end ends the prompt's line
  s.assign(line.substr(0, maxlen));
  return true;
}

void shutdown_quietly() noexcept {
  for (Channel* ch : table) {
    if (ch == nullptr || ch->fd_out < 0) continue;
    int cut_errno = 0;
    if (!ch->out.empty() && ch->ro_errno == 0) (void)put_records(*ch, cut_errno);
    drop_held(*ch);
    ::close(ch->fd_out);
    ch->fd_out = ch->fd_in = -1;
  }
  Channel& c = console_channel();
  if (!c.out.empty()) (void)write_all(1, c.out.data(), c.out.size());
  c.out.clear();
  if (console_mid_line) (void)write_all(1, "\n", 1);
  console_mid_line = false;
}

void flush_files() {
  for (Channel* ch : table)
    if (ch != nullptr) flush_file(*ch);
}

void flush_all_channels() {
  flush_files();
  flush_console();
}

// Closing goes through CLOSE, so a failed write or close is reported and ends the run there.
void shutdown_all() {
  for (int u = 0; u < kUnits; ++u) CLOSE(u);
  flush_console();
}

}  // namespace textio

using namespace textio;

void OPEN(int unit, std::string_view name_field, bool append) {
  if (unit < 0 || unit >= kUnits) {
    io_error(Stmt::OPEN, E_UNIT, unit, field_name(name_field), "unit " + std::to_string(unit) + " outside 0..99");
  }
  std::string name = field_name(name_field);
  Planned* plan = plan_of(unit, name);
  int argument = 0;
  if (plan != nullptr) {
    name = plan->name;
  } else if (name.empty() && !name_for_blank(unit, name, argument)) {
    io_error(Stmt::OPEN, E_NONAME, unit, "", "blank file name for unit " + std::to_string(unit) + " and no answer on the console");
  }
  if (std::size_t z = control_column(name); z != 0) {  // a NUL would cut the name short; others garble it
    io_error(Stmt::OPEN, E_OPEN, unit, name, "the name holds " + control_text(name, z));
  }
  CLOSE(unit);
  struct stat st0 {};
  const bool existed = ::stat(name.c_str(), &st0) == 0;
  int flags = O_RDWR | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0);
  int fd = ::open(name.c_str(), flags, 0666);
  int ro_errno = 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    ro_errno = errno;
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);  // a file only read may be read-only
    // A missing file in a folder that cannot be written: the cause is the
    // folder's permission, not the missing file.
    if (fd < 0 && errno == ENOENT) {
      io_error(Stmt::OPEN, E_OPEN, unit, name,
               std::string("the file was not found and cannot be created: ") + std::strerror(ro_errno));
    }
  }
  if (fd < 0) {
    int err = errno;
    io_error(Stmt::OPEN, E_OPEN, unit, name, std::string("the file cannot be opened or created: ") + std::strerror(err));
  }
  struct stat st {};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    io_error(Stmt::OPEN, E_OPEN, unit, name, "the name is a directory, not a file");
  }
  auto* ch = new Channel;
  ch->unit = unit;
  ch->name = name;
  ch->fd_in = ch->fd_out = fd;
  ch->append = append;
  ch->regular = regular;
  ch->cut = append;  // appending never cuts
  ch->ro_errno = ro_errno;
  ch->created = !existed;
  ch->out.reserve(kFlushAt + 4096);
  table[unit] = ch;
  if (plan != nullptr && plan->output && !plan->opened && !append) {
    // An output of the run holds only what this run writes: emptied now
    // that every name of the run has passed its check.
    if (ro_errno != 0) {
      io_error(Stmt::OPEN, E_OPEN, unit, name, std::string("the file cannot be written: ") + std::strerror(ro_errno));
    }
    if (regular && ::ftruncate(fd, 0) != 0) {
      int err = errno;
      io_error(Stmt::OPEN, E_OPEN, unit, name, std::string("the file cannot be emptied: ") + std::strerror(err));
    }
    ch->cut = true;
    ch->in_eof = true;
  }
  if (plan != nullptr) plan->opened = true;
}

void CLOSE(int unit) {
  if (unit < 0 || unit >= kUnits || table[unit] == nullptr) return;
  flush_file(*table[unit]);  // a failure ends the run; the error path closes the file
  std::unique_ptr<Channel> ch(table[unit]);
  int rc = ::close(ch->fd_out);
  table[unit] = nullptr;
  if (rc != 0) {
    int err = errno;
    io_error(Stmt::CLOSE, E_CLOSE, unit, ch->name, std::string("the file cannot be closed: ") + std::strerror(err));
  }
}

void FLUSH_ALL() { flush_all_channels(); }

std::string channel_name(int unit) {
  if (unit == CONSOLE) return console_channel().name;
  if (unit < 0 || unit >= kUnits || table[unit] == nullptr) return "";
  return table[unit]->name;
}

int channel_line(int unit) {
  if (unit == CONSOLE) return console_channel().line;
  if (unit < 0 || unit >= kUnits || table[unit] == nullptr) return 0;
  return table[unit]->line;
}

}  // namespace common
