// Text records: numbered channels, free-form reading, fixed name fields,
// formatted and free-form writing, stop, pause and the run-time error report.
// Every file and console record of every program passes through here.
#pragma once

#include <complex>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/array.hpp"

namespace common {

// ---------------------------------------------------------------- channels
// The console is a channel of its own; it stays the console whatever files
// are opened on other channels (5 and 6 included).
inline constexpr int CONSOLE = -1;

// Open channel `unit` on file `name` (trailing blanks removed). A missing file
// is created empty; an existing one is read from its start, and the first
// record written replaces its content. With `append`, writes go after the
// last record. A blank name takes the next unused command-line argument, else
// prompts on the console. Failure: run-time error ": OPEN(".
void OPEN(int unit, std::string_view name, bool append = false);
// Close channel `unit` (flushing it). Closing a closed channel does nothing.
void CLOSE(int unit);
// Name of the file open on `unit` ("" when none): for messages.
std::string channel_name(int unit);
// Line number (1-based) of the last record read on `unit`: for messages.
int channel_line(int unit);

// ---------------------------------------------------------------- reading
// One item of a free-form READ list: a reference to an int, double or float,
// or a counted range of a 1-based vector. Build with the constructors or with
// range(v, first, last).
class InItem {
 public:
  enum Kind : std::uint8_t { Int, Dbl, Flt };
  InItem(int& x) : kind_(Int), p_(&x), n_(1) {}
  InItem(double& x) : kind_(Dbl), p_(&x), n_(1) {}
  InItem(float& x) : kind_(Flt), p_(&x), n_(1) {}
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
inline InItem range(IVec& v, int first, int last) {
  return InItem(InItem::Int, last >= first ? v.at(first) : nullptr, last >= first ? last - first + 1 : 0);
}
inline InItem range(Vec& v, int first, int last) {
  return InItem(InItem::Dbl, last >= first ? v.at(first) : nullptr, last >= first ? last - first + 1 : 0);
}
inline InItem range(FVec& v, int first, int last) {
  return InItem(InItem::Flt, last >= first ? v.at(first) : nullptr, last >= first ? last - first + 1 : 0);
}

// Free-form READ of one record list from `unit` (CONSOLE reads standard
// input). Starts at the next line, reads on over as many lines as the list
// needs, skips the rest of its last line; an empty list consumes one line.
// End of file or a bad constant: run-time error ": READ(".
void READ(int unit, std::initializer_list<InItem> items);

// Fixed-field READ of the next line as a text of `width` characters (72 or
// 70): longer lines cut, shorter ones filled with blanks.
std::string READ_FIELD(int unit, int width);

// One record read with a run-time format holding one real data item (for
// example "(F10.4)" or "(E25.16)"): the value of that field as single
// precision. Blanks in the field are ignored; an all-blank field is zero.
class Format;
float READ_FMT_REAL(int unit, const Format& fmt);

// ---------------------------------------------------------------- writing
// A parsed format text. Parsing happens once per text: write() keeps parsed
// formats in a cache keyed by the text, and a run-time format can be parsed
// explicitly. A text that is not a valid format: run-time error naming it.
class Format {
 public:
  explicit Format(std::string_view text);
  ~Format();
  Format(const Format&) = delete;
  Format& operator=(const Format&) = delete;
  struct Impl;
  const Impl& impl() const { return *impl_; }
 private:
  Impl* impl_;
};
// The cached parse of a format text (parsed at its first use).
const Format& format(std::string_view text);

// One output item: an integer, a double, a single-precision real, a text, a
// single-precision complex (free-form only), or a range of a vector.
class OutItem {
 public:
  enum Kind : std::uint8_t { Int, Dbl, Flt, Text, Cplx, IntArr, DblArr, FltArr };
  OutItem(int x) : kind_(Int) { u_.i = x; }
  OutItem(long x) : kind_(Int) { u_.i = static_cast<int>(x); }
  OutItem(double x) : kind_(Dbl) { u_.d = x; }
  OutItem(float x) : kind_(Flt) { u_.f = x; }
  OutItem(std::complex<float> z) : kind_(Cplx) { u_.c[0] = z.real(); u_.c[1] = z.imag(); }
  OutItem(const char* s) : kind_(Text) { u_.t.p = s; u_.t.n = std::char_traits<char>::length(s); }
  OutItem(std::string_view s) : kind_(Text) { u_.t.p = s.data(); u_.t.n = s.size(); }
  OutItem(const std::string& s) : kind_(Text) { u_.t.p = s.data(); u_.t.n = s.size(); }
  OutItem(Kind k, const void* p, int n) : kind_(k) { u_.a.p = p; u_.a.n = n; }
  Kind kind() const { return kind_; }
  int i() const { return u_.i; }
  double d() const { return u_.d; }
  float f() const { return u_.f; }
  std::string_view text() const { return {u_.t.p, u_.t.n}; }
  std::complex<float> cplx() const { return {u_.c[0], u_.c[1]}; }
  const void* arr() const { return u_.a.p; }
  int count() const { return u_.a.n; }
 private:
  Kind kind_;
  union {
    int i; double d; float f; float c[2];
    struct { const char* p; std::size_t n; } t;
    struct { const void* p; int n; } a;
  } u_;
};
// v(first) .. v(last) as consecutive output items.
inline OutItem out_range(const IVec& v, int first, int last) {
  return OutItem(OutItem::IntArr, last >= first ? v.at(first) : nullptr, last >= first ? last - first + 1 : 0);
}
inline OutItem out_range(const Vec& v, int first, int last) {
  return OutItem(OutItem::DblArr, last >= first ? v.at(first) : nullptr, last >= first ? last - first + 1 : 0);
}
inline OutItem out_range(const FVec& v, int first, int last) {
  return OutItem(OutItem::FltArr, last >= first ? v.at(first) : nullptr, last >= first ? last - first + 1 : 0);
}

// Formatted WRITE on `unit` (CONSOLE: standard output, first character of
// each record taken as carriage control and not shown).
void WRITE(int unit, const Format& fmt, std::initializer_list<OutItem> items);
inline void WRITE(int unit, std::string_view fmt, std::initializer_list<OutItem> items = {}) {
  WRITE(unit, format(fmt), items);
}
// Free-form WRITE on `unit`.
void WRITE_FREE(int unit, std::initializer_list<OutItem> items);

// The records one formatted / free-form WRITE would produce, without the line
// ends, joined by '\n' (for tests and for building texts).
std::string format_text(const Format& fmt, std::initializer_list<OutItem> items);
std::string free_text(std::initializer_list<OutItem> items);

// ---------------------------------------------------------------- program end
// "Stop - Program terminated.", close every file, exit status 0.
[[noreturn]] void STOP();
// "Return code " and the code, close every file, exit with the code.
[[noreturn]] void STOP_CODE(int code);
// Pause with the default prompt, or with `message`; a console line of two or
// more characters (after trailing blanks) is run by the system shell.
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

// Checked functions: report DOMAIN (M6201), SING (M6202), OVERFLOW (M6203)
// before the hardware would trap.
double LOG(double x);
double LOG10(double x);
double SQRT(double x);
double EXP(double x);

// Program entry: records the command-line arguments (for blank file names),
// arms the floating-point traps (divide by zero, invalid, overflow), runs
// `body`, and turns any escape into the run-time error path. Every main is
//   int main(int argc, char** argv) { return common::run_program(argc, argv, BODY); }
int run_program(int argc, char** argv, void (*body)());

}  // namespace common
