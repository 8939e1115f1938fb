// A routine called beyond the arrays its caller lent, or an index outside its
// array, is a fault of the program, not of its input: the run ends through the
// run-time error report (F6902), which flushes and closes every file first so
// that the records already written stay, status 1. Never writes outside an
// array.
#pragma once

#include <string_view>

namespace common {

// The report with `message` (common::program_error).
[[noreturn]] void program_fault(std::string_view message);

// "<routine>: <item> = <value> exceeds its limit <limit>".
[[noreturn]] void capacity_fail(const char* routine, const char* item, int value, int limit);

// "<routine>: <item> = <value> outside its limits <lo>..<hi>" (hi < lo: "<lo>..").
[[noreturn]] void limits_fail(const char* routine, const char* item, long value, long lo, long hi);

// "index <what> <i> outside <lo>..<hi>" (the bounds checks of array.hpp).
[[noreturn]] void bounds_fail(const char* what, long i, long lo, long hi);

}  // namespace common
