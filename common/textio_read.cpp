// Reading records: free-form (list-directed) READ, fixed name fields, and one
// real per record with a run-time format.
#include <cerrno>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/textio.hpp"
#include "common/textio_internal.hpp"

namespace common {
namespace textio {
namespace {

// The found text for a message (long tokens shortened).
std::string quoted(std::string_view t) {
  if (t.size() > 40) return "'" + std::string(t.substr(0, 40)) + "...'";
  return "'" + std::string(t) + "'";
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A field of asterisks is what a write leaves when a value does not fit its
// format: said so, since no constant can be read from it.
std::string asterisk_hint(std::string_view t) {
  if (t.find("**") == std::string_view::npos && (t.empty() || t.find_first_not_of('*') != std::string_view::npos)) return "";
  return ": the record holds asterisks, a value that did not fit the format it was written with";
}

// The name of the n-th item (0-based) in a comma-separated list, "" when none.
std::string_view nth_name(std::string_view names, std::size_t n) {
  for (std::size_t i = 0;; ++i) {
    std::size_t c = names.find(',');
    std::string_view part = names.substr(0, c);
    if (i == n) {
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
      return part;
    }
    if (c == std::string_view::npos) return {};
    names.remove_prefix(c + 1);
  }
}

// Optionally signed integer constant.
bool int_syntax(std::string_view t) {
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i)
    if (!is_digit(t[i])) return false;
  return true;
}

// Optionally signed integer or real constant with an optional exponent
// introduced by E or D.
bool real_syntax(std::string_view t) {
  std::size_t i = 0, n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && is_digit(t[i])) ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && is_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t ed = 0;
    while (i < n && is_digit(t[i])) ++i, ++ed;
    if (ed == 0) return false;
  }
  return i == n;
}

// Decimal text to double or float, correctly rounded, with the traps held
// (an overflow gives an infinity here and is reported as out of range).
std::string scratch;
double to_double(std::string_view t) {
  scratch.assign(t);
  for (char& c : scratch)
    if (c == 'D' || c == 'd') c = 'E';
  std::fenv_t env;
  std::feholdexcept(&env);
  double v = std::strtod(scratch.c_str(), nullptr);
  std::fesetenv(&env);
  return v;
}
float to_float(std::string_view t) {
  scratch.assign(t);
  for (char& c : scratch)
    if (c == 'D' || c == 'd') c = 'E';
  std::fenv_t env;
  std::feholdexcept(&env);
  float v = std::strtof(scratch.c_str(), nullptr);
  std::fesetenv(&env);
  return v;
}

// Walks the read items one scalar at a time (ranges expanded).
struct InCursor {
  const InItem* begin;
  const InItem* it;
  const InItem* end;
  int k = 0;
  int index = 1;  // 1-based position in the whole list
  int total = 0;
  InCursor(const InItem* b, const InItem* e) : begin(b), it(b), end(e) {
    for (const InItem* x = b; x != e; ++x) total += x->count() > 0 ? x->count() : 0;
    skip_empty();
  }
  void skip_empty() {
    while (it != end && k >= it->count()) {
      ++it;
      k = 0;
    }
  }
  bool done() const { return it == end; }
  void next() {
    ++k;
    ++index;
    skip_empty();
  }
};

struct Reader {
  Channel& ch;
  std::string_view line;
  std::string_view names;  // one per item, comma-separated (may be empty)
  const ReadCount* count;  // the item that set the number of values, or none
  int first_line = 0;      // the line where this READ began

  Reader(Channel& c, std::string_view n, const ReadCount* k = nullptr) : ch(c), names(n), count(k) {}

  // "NHHQ = 14 at line 2" (the count item, its value and its line).
  std::string count_item() const {
    std::string t = std::string(count->item) + " = " + std::to_string(count->value);
    if (count->line > 0) t += " at line " + std::to_string(count->line);
    return t;
  }
  // "NHHQ = 14 at line 2 asks for 14 values of LAGQ", "" without a count.
  std::string count_note(int total) const {
    if (count == nullptr) return "";
    if (!count->records.empty()) return count_item() + " asks for " + std::string(count->records);
    return count_item() + " asks for " + std::to_string(total) + (total == 1 ? " value" : " values") +
           (names.empty() ? std::string() : " of " + std::string(names));
  }

  std::string ran_on_item;  // the first item this READ looked for on a later line
  int ran_on_line = 0;      // and that line
  // The READ just before, when it had no items but took a line holding a
  // value (the channel's empty_took_*), for the report of a wrong type here.
  int empty_line = 0;
  std::string empty_text, empty_names;

  void read_list(std::initializer_list<InItem> items) {
    empty_line = ch.empty_took_line;
    empty_text = std::move(ch.empty_took_text);
    empty_names = std::move(ch.empty_took_names);
    empty_count = std::move(ch.empty_took_count);
    ch.empty_took_line = 0;
    total = 0;
    for (const InItem& x : items) total += x.count() > 0 ? x.count() : 0;
    read_items(items);
    if (ran_on_line > 0) {  // remembered for the reports of later READs
      ch.spill_first = first_line;
      ch.spill_line = ran_on_line;
      ch.spill_item = ran_on_item;
      ch.spill_count = count != nullptr && count->records.empty() ? count_note(total) : std::string();
    }
  }

  int total = 0;  // values of the list
  std::string empty_count;

  // `index`: the position in the list of the value not found, 0 when the
  // failure is not one of a record running short of its values.
  [[noreturn]] void fail(int number, const std::string& msg, int index = 0) {
    std::string m = msg;
    // The count that asked for the values, when the record ran short of them
    // (not at its first value, unless the READ went on past its first line
    // or to the end of the file).
    std::string hint;
    if (count != nullptr && index > 0 && (index > 1 || number == E_EOF || ch.line > first_line) &&
        (count->records.empty() || number == E_EOF))
      hint = count_note(total);
    auto add = [&](const std::string& h) { hint += (hint.empty() ? "" : "; ") + h; };
    if ((number == E_INT || number == E_REAL) && empty_line > 0) {
      // A record of no values whose empty line was left out took the next
      // record's line: everything after it is read one line early.
      add("the record before it" + (empty_names.empty() ? std::string() : ", " + empty_names + ",") +
          " holds no values (" + (empty_count.empty() ? std::string("a count of 0") : empty_count) +
          ") and took line " + std::to_string(empty_line) + ", which holds " + quoted(empty_text) +
          ": a count of 0 still needs its (empty) line");
    } else if (first_line > 0 && ch.line > first_line) {
      add("the READ of this record began at line " + std::to_string(first_line) + " and ran on to line " +
          std::to_string(ch.line) + " from " + ran_on_item + " on: a value may be missing at line " +
          std::to_string(first_line));
    } else if (ch.spill_first > 0) {
      add("the READ of the record at line " + std::to_string(ch.spill_first) + " took " + ch.spill_item +
          " from line " + std::to_string(ch.spill_line) + ": a value may be missing at line " +
          std::to_string(ch.spill_first) + (ch.spill_count.empty() ? std::string() : "; " + ch.spill_count));
    }
    if (!hint.empty()) m += " (" + hint + ")";
    io_error(Stmt::READ, number, ch.unit, ch.name, m);
  }

  // "item 3" or "item 3 (MSPAN)", "item 5 (PHI(2))" for a range's element.
  std::string item(const InCursor& c) const {
    std::string t = "item " + std::to_string(c.index);
    if (c.done()) return t;
    std::string_view n = nth_name(names, static_cast<std::size_t>(c.it - c.begin));
    if (n.empty()) return t;
    t += " (" + std::string(n);
    if (c.it->count() != 1) t += "(" + std::to_string(c.k + 1) + ")";
    return t + ")";
  }

  [[noreturn]] void end_of_file(const InCursor& c) {
    if (c.total == 0) {
      // A count of 0 still takes its line.
      std::string m = end_of_file_text(ch, "a line");
      if (count != nullptr) m += " (" + count_item() + ": a count of 0 still needs its (empty) line)";
      fail(E_EOF, m);
    }
    fail(E_EOF, end_of_file_text(ch, item(c) + " of " + std::to_string(c.total)), c.index);
  }

  void assign(const InCursor& c, std::string_view tok, std::size_t col) {
    std::string at = " at line " + std::to_string(ch.line) + " column " + std::to_string(col + 1);
    auto bad = [&](int number, const char* what) {
      fail(number, std::string(what) + " expected for " + item(c) + ", found " + quoted(tok) + at + asterisk_hint(tok),
           c.index);
    };
    switch (c.it->kind()) {
      case InItem::Int: {
        if (!int_syntax(tok)) bad(E_INT, "integer");
        errno = 0;
        scratch.assign(tok);
        long v = std::strtol(scratch.c_str(), nullptr, 10);
        if (errno == ERANGE || v > INT_MAX || v < INT_MIN) {
          fail(E_RANGE, "integer " + quoted(tok) + " for " + item(c) + " beyond the range " + std::to_string(INT_MIN) +
                            ".." + std::to_string(INT_MAX) + at);
        }
        static_cast<int*>(c.it->ptr())[c.k] = static_cast<int>(v);
        break;
      }
      case InItem::Dbl: {
        if (!real_syntax(tok)) bad(E_REAL, "real");
        double v = to_double(tok);
        if (!std::isfinite(v)) {
          fail(E_RANGE, "real " + quoted(tok) + " for " + item(c) + " beyond the double-precision range" + at);
        }
        static_cast<double*>(c.it->ptr())[c.k] = v;
        break;
      }
      case InItem::Flt: {
        if (!real_syntax(tok)) bad(E_REAL, "real");
        float v = to_float(tok);
        if (!std::isfinite(v)) {
          fail(E_RANGE, "real " + quoted(tok) + " for " + item(c) + " beyond the single-precision range" + at);
        }
        static_cast<float*>(c.it->ptr())[c.k] = v;
        break;
      }
    }
  }

  void read_items(std::initializer_list<InItem> items) {
    InCursor c(items.begin(), items.end());
    if (!next_line(ch, line)) end_of_file(c);
    first_line = ch.line;
    if (c.total == 0) {
      std::string_view t = line;
      while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
      while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
      std::string_view first = t.substr(0, t.find_first_of(" \t,/"));
      if (real_syntax(first)) {
        ch.empty_took_line = ch.line;
        ch.empty_took_text = t;
        ch.empty_took_names = names;
        ch.empty_took_count = count != nullptr ? count_item() : std::string();
      }
      return;
    }
    std::size_t pos = 0;
    bool after_comma = true;  // a comma before the first value is a null value
    while (!c.done()) {
      while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
      if (pos >= line.size()) {  // a line end separates like a blank
        if (ran_on_item.empty()) ran_on_item = item(c);
        if (!next_line(ch, line)) end_of_file(c);
        if (ran_on_line == 0) ran_on_line = ch.line;
        pos = 0;
        continue;
      }
      char ch0 = line[pos];
      if (ch0 == ',') {
        ++pos;
        if (after_comma) c.next();  // null value: the item keeps its value
        after_comma = true;
        continue;
      }
      if (ch0 == '/') return;  // the READ ends; unfilled items keep their values
      std::size_t b = pos;
      while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != ',' && line[pos] != '/') ++pos;
      std::string_view tok = line.substr(b, pos - b);
      after_comma = false;
      std::size_t star = tok.find('*');
      if (star == std::string_view::npos || !asterisk_hint(tok).empty()) {
        assign(c, tok, b);
        c.next();
        continue;
      }
      std::string_view rs = tok.substr(0, star);
      std::string_view value = tok.substr(star + 1);
      // An unsigned integer, checked against the range before each digit is
      // taken (a count of 20 digits must not overflow on its way).
      const std::string at = " at line " + std::to_string(ch.line) + " column " + std::to_string(b + 1);
      bool ok = !rs.empty();
      for (char d : rs) ok = ok && is_digit(d);
      int r = 0;
      for (std::size_t i = 0; ok && i < rs.size(); ++i) {
        const int d = rs[i] - '0';
        if (r > (INT_MAX - d) / 10) {
          fail(E_RANGE, "repeat count " + quoted(rs) + " of r*c for " + item(c) + " beyond the range 1.." +
                            std::to_string(INT_MAX) + at);
        }
        r = r * 10 + d;
      }
      if (!ok || r < 1) fail(E_INT, "repeat count r of r*c expected for " + item(c) + ", found " + quoted(tok) + at);
      for (int i = 0; i < r && !c.done(); ++i) {
        if (!value.empty()) assign(c, value, b + star + 1);
        c.next();  // r* alone: r null values
      }
    }
    // The list is full: the rest of the line is skipped.
  }
};

// A numeric field of a run-time format read as single precision: blanks
// ignored, all blanks zero, without a decimal point the last d digits are
// decimals.
bool field_value(std::string_view field, int d, float& v) {
  std::string s;
  for (char c : field)
    if (c != ' ') s.push_back(c);
  if (s.empty()) {
    v = 0.0f;
    return true;
  }
  std::size_t i = 0, n = s.size();
  std::string mant;
  if (s[i] == '+' || s[i] == '-') mant.push_back(s[i++]);
  std::size_t digits = 0;
  bool point = false;
  while (i < n && is_digit(s[i])) mant.push_back(s[i++]), ++digits;
  if (i < n && s[i] == '.') {
    point = true;
    mant.push_back(s[i++]);
    while (i < n && is_digit(s[i])) mant.push_back(s[i++]), ++digits;
  }
  if (digits == 0) return false;
  long e = 0;
  if (i < n) {
    if (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd') ++i;
    else if (s[i] != '+' && s[i] != '-') return false;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    std::size_t ed = 0;
    while (i < n && is_digit(s[i])) {
      if (e < 100000) e = e * 10 + (s[i] - '0');
      ++i, ++ed;
    }
    if (ed == 0 || i != n) return false;
    if (neg) e = -e;
  }
  if (!point) e -= d;
  mant += "E" + std::to_string(e);
  v = to_float(mant);
  return true;
}

}  // namespace
}  // namespace textio

using namespace textio;

void READ(int unit, std::initializer_list<InItem> items) {
  Reader r(reading(unit, Stmt::READ), {});
  r.read_list(items);
}

void READ(int unit, std::initializer_list<InItem> items, std::string_view names) {
  Reader r(reading(unit, Stmt::READ), names);
  r.read_list(items);
}

void READ(int unit, std::initializer_list<InItem> items, std::string_view names, const ReadCount& count) {
  Reader r(reading(unit, Stmt::READ), names, &count);
  r.read_list(items);
}

std::string READ_FIELD(int unit, int width) { return READ_FIELD(unit, width, {}); }

std::string READ_FIELD(int unit, int width, std::string_view what) {
  Channel& ch = reading(unit, Stmt::READ);
  ch.empty_took_line = 0;  // the hint serves only the READ right after
  std::string_view line;
  if (!next_line(ch, line)) {
    const std::string text = what.empty() ? std::string("a line of text") : "a line of text (" + std::string(what) + ")";
    io_error(Stmt::READ, E_EOF, unit, ch.name, end_of_file_text(ch, text));
  }
  std::string s(line.substr(0, static_cast<std::size_t>(width > 0 ? width : 0)));
  if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

namespace textio {

std::string field_name(std::string_view field) {
  if (field.find_first_not_of(" \t") == std::string_view::npos) return "";
  std::size_t n = field.size();
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(field.substr(0, n));
}

std::size_t control_column(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto u = static_cast<unsigned char>(name[i]);
    if (u < 0x20 || u == 0x7f) return i + 1;
  }
  return 0;
}

std::string control_text(std::string_view name, std::size_t col) {
  const char c = name[col - 1];
  if (c == '\0') return "a NUL character at column " + std::to_string(col) + ": no file can have this name";
  return "the control character " + std::string(1, c) + " at column " + std::to_string(col) +
         ": a file name may hold no control character (a TAB, a line end, an escape)";
}

const FmtItem* read_real_item(const Format::Impl& f, std::string& why) {
  if (!f.error.empty()) {
    why = "format " + f.shown() + " cannot be used: " + f.error;
    return nullptr;
  }
  for (const FmtItem& it : f.items) {
    switch (it.kind) {
      case FmtItem::Skip:
      case FmtItem::Slash: break;
      case FmtItem::F:
      case FmtItem::E:
      case FmtItem::D: return &it;
      default:
        why = "format " + f.shown() + " cannot be used to read a value: only nX, / and one Fw.d, Ew.d or Dw.d "
              "may stand before the value";
        return nullptr;
    }
  }
  why = "format " + f.shown() + " cannot be used to read a value: it holds no Fw.d, Ew.d or Dw.d";
  return nullptr;
}

}  // namespace textio

float READ_FMT_REAL(int unit, const Format& fmt) { return READ_FMT_REAL(unit, fmt, {}); }

float READ_FMT_REAL(int unit, const Format& fmt, std::string_view what) {
  Channel& ch = reading(unit, Stmt::READ);
  ch.empty_took_line = 0;
  const Format::Impl& f = fmt.impl();
  auto fail = [&](int number, const std::string& msg) { io_error(Stmt::READ, number, unit, ch.name, msg); };
  std::string why;
  const FmtItem* value = read_real_item(f, why);
  if (value == nullptr) fail(E_FORMAT, why);
  std::string_view line;
  auto next = [&] {
    if (!next_line(ch, line)) fail(E_EOF, end_of_file_text(ch, what.empty() ? std::string("a value") : std::string(what)));
  };
  next();
  std::size_t col = 0;
  std::size_t k = 0;
  for (; &f.items[k] != value; ++k) {
    if (f.items[k].kind == FmtItem::Skip) {
      col += static_cast<std::size_t>(f.items[k].w);
    } else {  // a slash
      next();
      col = 0;
    }
  }
  const FmtItem& it = *value;
  std::string field;
  if (col < line.size()) field.assign(line.substr(col, static_cast<std::size_t>(it.w)));
  float v = 0.0f;
  std::string at = "columns " + std::to_string(col + 1) + "-" + std::to_string(col + it.w) + " of line " +
                   std::to_string(ch.line);
  if (!field_value(field, it.d, v)) fail(E_REAL, "real expected in " + at + ", found " + quoted(field) + asterisk_hint(field));
  if (!std::isfinite(v)) fail(E_RANGE, "real " + quoted(field) + " in " + at + " beyond the single-precision range");
  // The READ ends at the next data item (a repeat of this one included) or
  // at the closing parenthesis: slashes before it still move on by a record
  // each (a missing record after the value is no error, since nothing more
  // is read).
  if (it.rep == 1) {
    for (std::size_t j = k + 1; j < f.items.size(); ++j) {
      FmtItem::Kind kj = f.items[j].kind;
      if (kj != FmtItem::Skip && kj != FmtItem::Slash && kj != FmtItem::Lit) break;
      if (kj == FmtItem::Slash && !next_line(ch, line)) break;
    }
  }
  return v;
}

}  // namespace common
