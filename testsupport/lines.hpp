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

}  // namespace testsupport
