// A real control value beyond its limit, reported in the layout of
// common::reject (which takes integer values).
#pragma once

#include <cstdio>
#include <string>

#include "common/control.hpp"
#include "common/textio.hpp"

namespace tar {

[[noreturn]] inline void reject_real(int unit, const std::string& item, double value, const std::string& limit) {
  char v[40];
  std::snprintf(v, sizeof v, "%.15g", value);
  common::io_error(common::Stmt::READ, common::BAD_CONTROL_VALUE, unit, common::channel_name(unit),
                   "line " + std::to_string(common::channel_line(unit)) + ", item " + item + ": value " + v +
                       " " + limit);
}

}  // namespace tar
