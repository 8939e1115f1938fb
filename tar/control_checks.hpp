// A real control value beyond its limit, on the control file open on `unit`
// (common::reject takes integer values), in the common report style.
#pragma once

#include <string_view>

#include "common/control.hpp"
#include "common/textio.hpp"

namespace tar {

[[noreturn]] inline void reject_real(int unit, std::string_view record, std::string_view item, double value,
                                     std::string_view limit) {
  common::reject_control(common::channel_name(unit), common::channel_line(unit), record, item,
                         common::control_value(value), limit);
}

}  // namespace tar
