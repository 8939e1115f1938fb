// A routine called beyond the arrays its caller lent is a programming error,
// not bad input: the run ends with a message on standard error and status 1
// instead of writing outside an array.
#pragma once

namespace common {

// "<routine>: <item> = <value> exceeds its limit <limit>", then exit(1).
[[noreturn]] void capacity_fail(const char* routine, const char* item, int value, int limit);

}  // namespace common
