// Rejection of a control value beyond a program's capacity: the run-time
// error report of a READ, naming the file, the line, the item, its value and
// the limit it breaks.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/textio.hpp"

namespace common {

// F number of a control value beyond its limit (a constant beyond the range
// its item allows), for every program's checks of its control file.
inline constexpr int BAD_CONTROL_VALUE = 6504;

[[noreturn]] inline void reject(int unit, std::string_view item, long value, std::string_view limit) {
  io_error(Stmt::READ, BAD_CONTROL_VALUE, unit, channel_name(unit),
                   "line " + std::to_string(channel_line(unit)) + ", item " + std::string(item) +
                       ": value " + std::to_string(value) + " " + std::string(limit));
}

// Checks lo <= value <= hi.
inline void check_range(int unit, std::string_view item, long value, long lo, long hi) {
  if (value < lo || value > hi)
    reject(unit, item, value, "outside its limits " + std::to_string(lo) + ".." + std::to_string(hi));
}

// The text of a real control value in a message ("%.15g").
inline std::string real_text(double value) {
  char b[32];
  std::snprintf(b, sizeof b, "%.15g", value);
  return b;
}

// reject() for a real value.
[[noreturn]] inline void reject_real(int unit, std::string_view item, double value, std::string_view limit) {
  io_error(Stmt::READ, BAD_CONTROL_VALUE, unit, channel_name(unit),
           "line " + std::to_string(channel_line(unit)) + ", item " + std::string(item) + ": value " +
               real_text(value) + " " + std::string(limit));
}

}  // namespace common
