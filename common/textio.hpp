// Text records: numbered channels, free-form reading, fixed name fields,
// formatted and free-form writing, stop, pause and the run-time error report.
// Every file and console record of every program passes through here.
//
// Line ends: records written to files end with carriage return and line feed;
// records written to the console (standard output) end with "\n". Reading
// accepts CR LF and LF alone; a line may hold up to MAX_RECORD characters.
// Console output is flushed at the end of every WRITE on it, before any read
// of standard input, before a pause runs its command, and at exit; a console
// that cannot be written ends the run (F6601 on WRITE(console)). File records
// are buffered until FLUSH_ALL, a full buffer, a read of the channel or CLOSE;
// a write the system refuses part of (disk full) cuts the file back to its
// last whole record, and the error's shutdown writes the other files' held
// records the same way, whole records only.
//
// Messages: control characters of the texts they quote (file names, tokens)
// are shown escaped (\r, \0, \x1b, ...).
//
// Numbers of the F run-time errors (report "run-time error F<n>: <STMT>(<file>)"):
//   6401  OPEN: the file cannot be opened or created (or is a directory)
//   6402  OPEN: blank name, no argument left and no answer on the console
//   6403  a unit number outside 0..99, or a READ/WRITE on a unit not open
//   6404  OPEN: an output of the run names a file that is also its input or
//         another of its outputs (RunFiles, common/runfiles.hpp)
//   6501  READ: end of file before the list is full
//   6502  READ: not an integer constant where an integer item stands
//   6503  READ: not a real constant where a real item stands
//   6504  READ: a constant beyond the range of its item
//   6505  READ: the system reports a read failure
//   6506  READ: a line longer than MAX_RECORD characters (not a text file?)
//   6601  WRITE: the system reports a write failure (disk full)
//   6602  WRITE: an item does not suit its edit descriptor, or an integer
//         item beyond the range of an int (OutItem of a long)
//   6603  a format text that cannot be used (WRITE, or READ of a run-time format)
//   6604  a format with no data item while items remain
//   6701  CLOSE: the system reports a failure when the file is closed
//   6901  RUN(<program>): an exception escaped the program's body
//   6902  RUN(<program>): a routine called beyond the arrays lent to it, an
//         index outside its array (a fault of the program, not of its input)
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/array.hpp"

namespace common {

// ---------------------------------------------------------------- channels
// The console is a channel of its own; it stays the console whatever files
// are opened on other channels (5 and 6 included).
inline constexpr int CONSOLE = -1;
// Longest line a READ accepts (far above any real record).
inline constexpr std::size_t MAX_RECORD = std::size_t{1} << 20;

// Open channel `unit` on file `name` (trailing blanks removed). A missing file
// is created empty; an existing one is read from its start, and the first
// record written replaces its content. With `append`, writes go after the
// last record. A file of the run's checked file set (RunFiles) opens under
// the name settled there (a blank name included), and an output of that set
// is emptied here unless appended to. Any other blank name (blanks and TABs
// only) takes the next unused command-line argument, else prompts on the
// console. Failure: run-time error ": OPEN(" (a name holding a control
// character, a NUL or a TAB, included: F6401, shown escaped). A READ
// that finds a file created empty by its OPEN says so, with the working
// directory and the program.
void OPEN(int unit, std::string_view name, bool append = false);
// Close channel `unit` (flushing it). Closing a closed channel does nothing.
void CLOSE(int unit);
// Write every record held for every open file, and the console's, to the
// system now (at the end of each replication of a study, or of each report
// block), so that a run killed later keeps them. A failure (disk full) ends
// the run with F6601 on the file's WRITE.
void FLUSH_ALL();
// Name of the file open on `unit` ("" when none): for messages.
std::string channel_name(int unit);
// Line number (1-based) of the last record read on `unit`: for messages.
int channel_line(int unit);
// Opening a unit that is already open closes it first. Units are 0..99.

// ---------------------------------------------------------------- reading
// One item of a free-form READ list: a reference to an int, double or float,
// or a bounds-checked range of consecutive elements (common::Part: part of a
// vector, rows of a matrix column). Build with the constructors, with
// range(v, first, last) or with part()/column().
class InItem {
 public:
  enum Kind : std::uint8_t { Int, Dbl, Flt };
  InItem(int& x) : kind_(Int), p_(&x), n_(1) {}
  InItem(double& x) : kind_(Dbl), p_(&x), n_(1) {}
  InItem(float& x) : kind_(Flt), p_(&x), n_(1) {}
  InItem(Part<int> v) : kind_(Int), p_(v.data()), n_(v.size()) {}
  InItem(Part<double> v) : kind_(Dbl), p_(v.data()), n_(v.size()) {}
  InItem(Part<float> v) : kind_(Flt), p_(v.data()), n_(v.size()) {}
  InItem(Kind k, void* p, int n) : kind_(k), p_(p), n_(n) {}
  Kind kind() const { return kind_; }
  void* ptr() const { return p_; }
  int count() const { return n_; }  // consecutive elements; 0 allowed
 private:
  Kind kind_;
  void* p_;
  int n_;
};
// v(first) .. v(last) as consecutive read items (last < first: no items).
inline InItem range(IVec& v, int first, int last) { return part(v, first, last); }
inline InItem range(Vec& v, int first, int last) { return part(v, first, last); }
inline InItem range(FVec& v, int first, int last) { return part(v, first, last); }

// Free-form READ of one record list from `unit` (CONSOLE reads standard
// input). Starts at the next line, reads on over as many lines as the list
// needs, skips the rest of its last line; an empty list consumes one line.
// End of file or a bad constant: run-time error ": READ(". When the list ran
// on over several lines, the report also names the line where the record
// began. `names` (one per item, separated by commas, e.g. "NOB, NAC, PHI")
// are shown beside the item numbers; a range's element is shown with its
// position in the range, PHI(2).
void READ(int unit, std::initializer_list<InItem> items);
void READ(int unit, std::initializer_list<InItem> items, std::string_view names);
// The item read earlier whose value sets how many values a READ takes (NHHQ
// for the LAGQ record), with its line in the same file. When that READ runs
// short of values (a text, the next line or the end of the file where a
// value should be) its reports name it: "NHHQ = 14 at line 2 asks for 14
// values of LAGQ"; a count of 0 whose line was left out likewise. A count of
// records rather than values (NMOD listed models, one READ of a record each)
// gives `records`, what it asks for ("7 listed models"), and is named only at
// the end of the file.
struct ReadCount {
  std::string_view item;
  long long value = 0;
  int line = 0;  // 0: not known (left out of the report)
  std::string_view records = {};
};
void READ(int unit, std::initializer_list<InItem> items, std::string_view names, const ReadCount& count);

// Fixed-field READ of the next line as a text of `width` characters (72 or
// 70): longer lines cut, shorter ones filled with blanks. `what` names the
// record in the report of an end of file ("the printout's name").
std::string READ_FIELD(int unit, int width);
std::string READ_FIELD(int unit, int width, std::string_view what);

// One record read with a run-time format holding one real data item (for
// example "(F10.4)" or "(E25.16)"): the value of that field as single
// precision. Blanks in the field are ignored; an all-blank field is zero.
// nX skips columns, a slash goes to the next record, the first Fw.d, Ew.d or
// Dw.d reads the value; a line shorter than the field reads as blank-filled;
// a field without a decimal point takes its last d digits as the decimals.
// After the value the READ ends at the next data item or the closing
// parenthesis; each slash before that skips one more record.
// Literals, Iw and Aw before the value: run-time error F6603.
// `what` names the value in the report of an end of file ("value 6 of nrepl
// = 10, line 1 of rastem.txt").
class Format;
float READ_FMT_REAL(int unit, const Format& fmt);
float READ_FMT_REAL(int unit, const Format& fmt, std::string_view what);

// ---------------------------------------------------------------- writing
// A parsed format text. Parsing happens once per text: write() keeps parsed
// formats in a cache keyed by the text, and a run-time format can be parsed
// explicitly. A text that is not a valid format: run-time error F6603 naming
// the text and what was expected, raised when the format is first used (so
// the report names the statement and file). Items: 'literal' ('' inside is
// one apostrophe), nX, /, Iw, Fw.d, Ew.d, Dw.d, Aw, with repeat counts in
// front of data items; upper or lower case; blanks outside literals ignored;
// commas between items (optional next to a slash or a literal); text after
// the closing parenthesis ignored. Anything else is an error.
class Format {
 public:
  explicit Format(std::string_view text);
  ~Format();
  Format(const Format&) = delete;
  Format& operator=(const Format&) = delete;
  struct Impl;
  const Impl& impl() const { return *impl_; }
 private:
  std::unique_ptr<Impl> impl_;
};
// The cached parse of a format text (parsed at its first use).
const Format& format(std::string_view text);

// A run-time format read from a control file, checked right after it is read
// for its use: writing one real value per record (FormatUse::WriteReal: a
// valid text whose first data item is Fw.d, Ew.d or Dw.d wide enough to show
// a value; (F16.99) is not) or reading one (FormatUse::ReadReal: only nX and
// / before one Fw.d, Ew.d or Dw.d, as READ_FMT_REAL takes it). A format that
// cannot serve ends the run with F6603 on the READ of `unit`, naming its line
// and `item`.
enum class FormatUse { WriteReal, ReadReal };
void check_format(int unit, std::string_view item, const Format& fmt, FormatUse use);
// What makes `fmt` unfit for `use`, or "" (for check_format and tests).
std::string format_unfit(const Format& fmt, FormatUse use);

// One output item: an integer, a double, a single-precision real, a text, a
// single-precision complex (free-form only), or a bounds-checked range of
// consecutive elements (common::Part, from out_range, part or column).
// Integer items hold an int: a long beyond INT_MIN..INT_MAX ends its WRITE
// with F6602, naming the item and its value, before the record is built.
class OutItem {
 public:
  enum Kind : std::uint8_t { Int, Dbl, Flt, Text, Cplx, IntArr, DblArr, FltArr };
  OutItem(int x) : kind_(Int) { u_.i = x; }
  OutItem(long x) : kind_(Int) { u_.i = x; }
  OutItem(double x) : kind_(Dbl) { u_.d = x; }
  OutItem(float x) : kind_(Flt) { u_.f = x; }
  OutItem(std::complex<float> z) : kind_(Cplx) { u_.c[0] = z.real(); u_.c[1] = z.imag(); }
  OutItem(const char* s) : kind_(Text) { u_.t.p = s; u_.t.n = std::char_traits<char>::length(s); }
  OutItem(std::string_view s) : kind_(Text) { u_.t.p = s.data(); u_.t.n = s.size(); }
  OutItem(const std::string& s) : kind_(Text) { u_.t.p = s.data(); u_.t.n = s.size(); }
  OutItem(Kind k, const void* p, int n) : kind_(k) { u_.a.p = p; u_.a.n = n; }
  OutItem(Part<const int> v) : OutItem(IntArr, v.data(), v.size()) {}
  OutItem(Part<const double> v) : OutItem(DblArr, v.data(), v.size()) {}
  OutItem(Part<const float> v) : OutItem(FltArr, v.data(), v.size()) {}
  OutItem(Part<int> v) : OutItem(Part<const int>(v)) {}
  OutItem(Part<double> v) : OutItem(Part<const double>(v)) {}
  OutItem(Part<float> v) : OutItem(Part<const float>(v)) {}
  Kind kind() const { return kind_; }
  long long i() const { return u_.i; }  // within int unless given a long
  double d() const { return u_.d; }
  float f() const { return u_.f; }
  std::string_view text() const { return {u_.t.p, u_.t.n}; }
  std::complex<float> cplx() const { return {u_.c[0], u_.c[1]}; }
  const void* arr() const { return u_.a.p; }
  int count() const { return u_.a.n; }
 private:
  Kind kind_;
  union {
    long long i; double d; float f; float c[2];
    struct { const char* p; std::size_t n; } t;
    struct { const void* p; int n; } a;
  } u_;
};
// v(first) .. v(last) as consecutive output items.
inline OutItem out_range(const IVec& v, int first, int last) { return part(v, first, last); }
inline OutItem out_range(const Vec& v, int first, int last) { return part(v, first, last); }
inline OutItem out_range(const FVec& v, int first, int last) { return part(v, first, last); }

// Formatted WRITE on `unit` (CONSOLE: standard output, first character of
// each record taken as carriage control and not shown). Integer items go to
// Iw, real items to Fw.d/Ew.d/Dw.d, texts to Aw; any other pairing: F6602.
void WRITE(int unit, const Format& fmt, std::initializer_list<OutItem> items);
inline void WRITE(int unit, std::string_view fmt, std::initializer_list<OutItem> items = {}) {
  WRITE(unit, format(fmt), items);
}
// Free-form WRITE on `unit`: one blank, then each integer in 11 columns, each
// double in 24, each float in 15 (one more column for every number after the
// first), complex values in 33, texts as they are; lines of at most 79
// columns (a number that does not fit starts a new record, a text is split).
void WRITE_FREE(int unit, std::initializer_list<OutItem> items);

// The records one formatted / free-form WRITE would produce, without the line
// ends, joined by '\n' (for tests and for building texts).
std::string format_text(const Format& fmt, std::initializer_list<OutItem> items);
std::string free_text(std::initializer_list<OutItem> items);

// ---------------------------------------------------------------- program end
// Close every file, end a console line in progress, write
// "Stop - Program terminated.", exit status 0.
[[noreturn]] void STOP();
// "Return code " and the code, close every file, exit with the code.
[[noreturn]] void STOP_CODE(int code);
// Pause with the default prompt, or with `message`; reads one console line
// (up to 128 characters kept); when two or more characters remain after its
// trailing blanks and tabs, the files are flushed and the line is run by the
// system shell (std::system); then the program goes on, whatever the
// command's outcome. End of input goes on as after an empty line.
void PAUSE();
void PAUSE(std::string_view message);

// ---------------------------------------------------------------- errors
// Statement of a file error, for the report's ": READ(" etc.
enum class Stmt { READ, WRITE, OPEN, CLOSE };
// Run-time error of a file statement: "run-time error F6<nnn>: READ(<file>)"
// and "- <message>", status 1, files flushed and closed.
[[noreturn]] void io_error(Stmt stmt, int number, int unit_or_minus, std::string_view file, std::string_view message);
// Run-time error of a mathematical function (code 6201..6206) or of a
// floating-point trap (6101..6111): "run-time error M<code>: MATH".
[[noreturn]] void math_error(int code, std::string_view message);
// Run-time error of the program itself (F6902): "run-time error F6902:
// RUN(<program>)" and "- <message>", status 1, files flushed and closed.
[[noreturn]] void program_error(std::string_view message);

// The computation in progress, named by the report of a floating-point trap
// or of a checked function (" in <what>[, <label> <n>][: <hint>]"; nested
// scopes joined by "; ", outermost first). Scoped: it ends with its block.
//   common::Computing sim("the simulation of the series", "time step",
//                         "the model may not be stationary");
//   for (int t = 1; t <= N; ++t) { sim.at(t); ... }
// at() is one store, cheap enough for every time step.
class Computing {
 public:
  explicit Computing(const char* what, const char* label = nullptr, const char* hint = nullptr);
  ~Computing();
  Computing(const Computing&) = delete;
  Computing& operator=(const Computing&) = delete;
  void at(int n) { n_ = n; }
  // The chain's text as the reports show it ("" when nothing is named).
  static std::string context();
 private:
  friend struct ComputingAccess;
  const char* what_;
  const char* label_;
  const char* hint_;
  volatile int n_ = 0;
  Computing* outer_;
};

// Checked functions: report DOMAIN (M6201), SING (M6202), OVERFLOW (M6203)
// before the hardware would trap.
double LOG(double x);
double LOG10(double x);
double SQRT(double x);
double EXP(double x);

// What a program says about itself when asked (--help, -h, --version).
struct ProgramUsage {
  const char* line = "";     // the program line: its name and what it does
  const char* reads = "";    // its control file (and the inputs named there)
  const char* writes = "";   // its outputs
  const char* page = "";     // its page in docs/, e.g. "brevolin.md"
  bool name_records = true;  // it reads file names that may be left blank
                             // (false: any plain argument is refused)
};

// Program entry. First the options: an argument that begins with '-' is
// never a file name. The first such argument decides, before any file is
// opened and without running `body`: -h or --help prints the usage (the
// program line, what it reads and writes, where its page is) on standard
// output, status 0; --version prints the program line, status 0; any other
// (-x, --foo, "-", "--") prints the unknown option and the usage on standard
// error, status 2. Without options: records the command-line arguments (for
// blank file names) and refuses, as the unknown option (status 2, nothing
// opened), any argument of a program without name records and a blank one
// of the others; an argument that no blank name record takes is refused the
// same way by the run's file check (RunFiles::check), once it has settled
// every blank name. Then arms the floating-point traps (divide by zero, invalid,
// overflow), runs `body`, and turns any escape into the run-time error path
// (F6901). A trap reports M6103 (divide by zero), M6101 (invalid) or M6104
// (overflow), each with the computations in progress (Computing), after
// flushing and closing the files. A body that returns
// without a stop: files closed, status 0, no message. Every main is
//   int main(int argc, char** argv) { return common::run_program(argc, argv, BODY, USAGE); }
int run_program(int argc, char** argv, void (*body)(), const ProgramUsage& usage = {});

}  // namespace common
