// Internals shared by the textio_*.cpp files: channel state, the record sink
// of the writers, the parsed format and the decimal digits of a number.
// Not for use outside the text layer (and the run's file set, runfiles.cpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/textio.hpp"

namespace common {

namespace textio {

// Error numbers (listed in textio.hpp).
enum : int {
  E_OPEN = 6401, E_NONAME = 6402, E_UNIT = 6403,
  E_CLASH = 6404,
  E_EOF = 6501, E_INT = 6502, E_REAL = 6503, E_RANGE = 6504, E_SYSREAD = 6505, E_LONG = 6506,
  E_SYSWRITE = 6601, E_KIND = 6602, E_FORMAT = 6603, E_NODATA = 6604,
  E_CLOSE = 6701, E_ESCAPE = 6901, E_PROGRAM = 6902,
};

// One open channel (a file, or the console).
struct Channel {
  int unit = 0;
  std::string name;
  bool console = false;
  int fd_in = -1, fd_out = -1;  // the same descriptor for a file
  bool append = false;
  bool regular = false;         // a regular file (devices are never cut)
  bool cut = false;             // the first write has cut the file
  int ro_errno = 0;             // errno of the read-write open, when opened read-only
  bool created = false;         // the open created the file (it was missing)
  // input
  std::vector<char> in;
  std::size_t in_pos = 0, in_end = 0;
  bool in_eof = false;
  long long consumed = 0;       // bytes of the file taken by the records read
  int line = 0;                 // records read
  // The last READ that ran on past the end of its first line: where it
  // began, the line and item it went on with (for the reports of later
  // errors, which a value missing there would cause).
  int spill_first = 0, spill_line = 0;
  std::string spill_item;
  std::string spill_count;      // its ReadCount, as the reports name it ("" when none)
  // The last READ, when its list was empty (a count of 0) and the line it
  // took holds a value: that line, its text and the READ's names (for the
  // report of the next READ, should its value have the wrong type).
  int empty_took_line = 0;
  std::string empty_took_text, empty_took_names;
  std::string empty_took_count;  // its ReadCount ("NQ = 0 at line 1"), "" when none
  // output
  std::string out;              // whole records held (a WRITE adds whole records)
  long long out_ends = 0;       // line ends in `out`, counted by the writers as they make them
  long long records = 0;        // records this run has put in the file
};

// The channel of `unit` for reading / writing (run-time error F6403 when not
// open). CONSOLE is always open.
Channel& reading(int unit, Stmt stmt);
Channel& writing(int unit);
// Next line of `ch` without its line end; false at end of file. The view
// stays valid until the next call on the channel.
bool next_line(Channel& ch, std::string_view& line);
// After a WRITE statement: console flushed, a file flushed when its buffer is
// large. Flushing failures end the run (F6601).
void after_write(Channel& ch);
// Flush and close every channel, ignoring failures (the error path).
// Safe in a signal handler: only write() and close().
void shutdown_quietly() noexcept;
// Flush every file channel, reporting failures (before a pause's command).
void flush_files();
// "end of file: <what> expected (<where>)" for a READ that found no line:
// after which line, or that the file is empty (and why, when the open
// created it).
std::string end_of_file_text(const Channel& ch, std::string_view what);
// The name of the program (argv[0] without its folder), for messages.
const std::string& program();
// Flush every file channel and the console, reporting failures (FLUSH_ALL).
void flush_all_channels();
// Flush and close every channel, reporting failures (normal stop).
void shutdown_all();
// Ends a console line in progress (a prompt awaiting its answer).
void end_console_line();
void flush_console();
// Reads one console line (up to `maxlen` characters kept); false at end of input.
bool console_line(std::string& s, std::size_t maxlen);
void console_text(std::string_view s);  // console text written at once, no line end added

// Records being built by a writer: the file form (CR LF), the console form
// (first character dropped, "\n") or the text form of format_text (records
// joined by '\n'). The file form keeps the channel's count of the line ends
// held (`ends`): one per record, and those inside texts and literals.
struct Sink {
  enum Mode : std::uint8_t { File, Console, Text };
  std::string& out;
  Mode mode;
  long long* ends;
  std::size_t rec_start = 0;
  int records = 0;
  Sink(std::string& o, Mode m, long long* e = nullptr) : out(o), mode(m), ends(e) {}
  void begin() {
    if (mode == Text && records > 0) out.push_back('\n');
    rec_start = out.size();
  }
  void end() {
    if (mode == Console) {
      if (out.size() > rec_start) out.erase(rec_start, 1);
      out.push_back('\n');
    } else if (mode == File) {
      out.append("\r\n");
      ++*ends;
    }
    ++records;
  }
  // Line ends inside text put into the record: `n` of them, or those of
  // out[from..] (a text item).
  void add_ends(long long n) {
    if (mode == File) *ends += n;
  }
  void count_ends(std::size_t from) {
    if (mode == File) *ends += std::count(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\n');
  }
  std::size_t column() const { return out.size() - rec_start; }
};

// Where a writer's errors are reported.
struct Where {
  Stmt stmt;
  int unit;
  std::string_view file;
};

}  // namespace textio

// One item of a parsed format.
struct FmtItem {
  enum Kind : std::uint8_t { Lit, Skip, Slash, I, F, E, D, A };
  Kind kind;
  int rep = 1;   // repeat count (data items)
  int w = 0;     // width, or the count of nX
  int d = 0;     // decimals
  std::uint32_t off = 0, len = 0;  // literal text in Impl::lits
  std::uint32_t ends = 0;          // line ends inside the literal
};

struct Format::Impl {
  std::string text;        // the format text as given
  std::vector<FmtItem> items;
  std::string lits;        // literal texts
  bool has_data = false;
  std::string error;       // empty when the text is a usable format
  std::string shown() const;  // the text for messages (trailing blanks removed)
};

namespace textio {

// The decimal digits of a finite number rounded to `sig` significant digits:
// |x| = 0.dig[0] dig[1] ... dig[sig-1] x 10^exp. Zero: zero = true.
struct Decimal {
  char dig[24];
  int n = 0;
  int exp = 0;
  bool neg = false;
  bool zero = false;
};
void to_decimal(double x, int sig, Decimal& d);

// Walks the output items one scalar at a time (ranges expanded).
struct Cursor {
  const OutItem* it;
  const OutItem* end;
  int k = 0;
  Cursor(const OutItem* b, const OutItem* e) : it(b), end(e) { skip_empty(); }
  void skip_empty() {
    while (it != end && (it->kind() == OutItem::IntArr || it->kind() == OutItem::DblArr || it->kind() == OutItem::FltArr) &&
           k >= it->count()) {
      ++it;
      k = 0;
    }
  }
  bool done() const { return it == end; }
  // Kind of the next scalar (arrays give their element kind).
  OutItem::Kind kind() const {
    switch (it->kind()) {
      case OutItem::IntArr: return OutItem::Int;
      case OutItem::DblArr: return OutItem::Dbl;
      case OutItem::FltArr: return OutItem::Flt;
      default: return it->kind();
    }
  }
  // An integer (its range checked by check_integers before the record).
  int i() const {
    return it->kind() == OutItem::IntArr ? static_cast<const int*>(it->arr())[k] : static_cast<int>(it->i());
  }
  double d() const { return it->kind() == OutItem::DblArr ? static_cast<const double*>(it->arr())[k] : it->d(); }
  float f() const { return it->kind() == OutItem::FltArr ? static_cast<const float*>(it->arr())[k] : it->f(); }
  void next() {
    OutItem::Kind k0 = it->kind();
    if (k0 == OutItem::IntArr || k0 == OutItem::DblArr || k0 == OutItem::FltArr) {
      ++k;
    } else {
      ++it;
      k = 0;
    }
    skip_empty();
  }
};

// Formatted write of `items` with `f` into `s`.
void write_formatted(Sink& s, const Format::Impl& f, std::initializer_list<OutItem> items, const Where& where);
// Free-form write of `items` into `s`.
void write_free(Sink& s, std::initializer_list<OutItem> items, const Where& where);
// Ends the WRITE with F6602 when an integer item lies beyond the range of
// an int (a long given to OutItem), naming the item (counted as the
// writers count them, a range's elements one by one) and its value.
void check_integers(std::initializer_list<OutItem> items, const Where& where);

// The item of a run-time format that reads the value (the first Fw.d, Ew.d or
// Dw.d), or nullptr with `why` set when the format cannot read one.
const FmtItem* read_real_item(const Format::Impl& f, std::string& why);

// The file name a name field (or an answer, or an argument) gives: its
// trailing blanks removed; a field of blanks and TABs only is blank ("").
std::string field_name(std::string_view field);
// Position (1-based) of the first control character (a code below 32, or
// 127) of `name`, 0 when it holds none: no file name of a run may hold one.
std::size_t control_column(std::string_view name);
// What such a name holds, for its report: "the control character \t at
// column 4: a file name may hold no control character ..." (raw: the report
// shows it escaped), or for a NUL "a NUL character at column 4: ...".
std::string control_text(std::string_view name, std::size_t col);

// The plain command-line arguments, for blank file names. Each is taken
// once, in order; a blank one is refused at the start (run_program).
void set_arguments(int argc, char** argv);
bool next_argument(std::string& name);
// The arguments and how many of them blank names have taken so far.
const std::vector<std::string>& argument_list();
std::size_t arguments_taken();
// Ends the run with status 2 when arguments remain that no blank name took
// (a usage error: the argument, `why` and the usage on standard error;
// nothing written). `why` says what the program reads, e.g. "no name record
// of gavrel.txt is blank". Returns when every argument was taken.
void refuse_unused_arguments(std::string_view why);

// The name for a blank name field of a file to be opened on `unit`: the next
// unused command-line argument (`argument` set to its number, 1-based), else
// an answer to the console prompt ("UNIT nn? ", repeated after an empty
// answer; `argument` 0). False when the console gives no answer.
bool name_for_blank(int unit, std::string& name, int& argument);

// A file of the run, settled by its file check (RunFiles::check) once every
// name passed: OPEN on `unit` with the name field `field` (blank included)
// opens `name`. An output is emptied at that OPEN (unless it is opened for
// appending), so it holds only what this run writes, also when the run
// writes nothing to it.
void plan_file(int unit, std::string_view field, std::string_view name, bool output);

// The system write of the file channels: ::write, replaced by tests to act
// as a disk that fills up.
using WriteFn = long (*)(int fd, const void* p, std::size_t n);
extern WriteFn file_write;

}  // namespace textio
}  // namespace common
