// Expected printout lines of the program tests, built from the programs' own
// formats: one formatted write, its records appended to a list, a name padded
// to its field.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/textio.hpp"

namespace testsupport {

// The text of one formatted write (records separated by '\n').
inline std::string fmt(std::string_view f, std::initializer_list<common::OutItem> items) {
  return common::format_text(common::format(f), items);
}

// Appends the records of one write's text to `out` (each '\n' ends one; an
// empty text is one empty record).
inline void append_records(std::vector<std::string>& out, const std::string& text) {
  std::size_t a = 0;
  for (;;) {
    const std::size_t b = text.find('\n', a);
    out.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
    if (b == std::string::npos) break;
    a = b + 1;
  }
}

// `s` with blanks after it up to width w (an A field of width w).
inline std::string pad(const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); }
inline std::string pad72(const std::string& s) { return pad(s, 72); }

// Two printouts that must be the same but for one echoed control value: the
// echo line is `offset` lines after the first line that begins with
// `prefix`, its field at column `col` reads `field_a` in `a` and `field_b`
// in `b`, and every other line and column is equal. "" when so, otherwise
// what differs.
inline std::string differs_but_in_echo(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                       const std::string& prefix, std::size_t offset, std::size_t col,
                                       const std::string& field_a, const std::string& field_b) {
  if (a.size() != b.size()) return "printouts of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " lines";
  std::size_t echo = a.size();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].rfind(prefix, 0) == 0) {
      echo = i + offset;
      break;
    }
  if (echo >= a.size()) return "no echo line after '" + prefix + "'";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == echo) continue;
    if (a[i] != b[i]) return "line " + std::to_string(i + 1) + ": '" + a[i] + "' and '" + b[i] + "'";
  }
  const std::string& x = a[echo];
  const std::string& y = b[echo];
  const std::size_t w = field_a.size();
  if (x.size() != y.size() || x.size() < col + w || field_b.size() != w || x.substr(0, col) != y.substr(0, col) || x.substr(col + w) != y.substr(col + w) ||
      x.substr(col, w) != field_a || y.substr(col, w) != field_b)
    return "echo line " + std::to_string(echo + 1) + ": '" + x + "' and '" + y + "'";
  return "";
}

}  // namespace testsupport
