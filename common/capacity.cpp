/*
 * Words the reports for values and indexes outside their limits and ends the run with them. The
 * formatting functions each build one message and pass it to program_fault, which hands it to
 * program_error, so control does not come back to the caller.
 */
#include "common/capacity.hpp"

#include <string>

#include "common/textio.hpp"

namespace common {

void program_fault(std::string_view message) { program_error(message); }

void capacity_fail(const char* routine, const char* item, int value, int limit) {
  program_fault(std::string(routine) + ": " + item + " = " + std::to_string(value) + " exceeds its limit " +
                std::to_string(limit));
}

void limits_fail(const char* routine, const char* item, long value, long lo, long hi) {
  // With hi below lo the upper limit is left blank: lo = 1, hi = 0 prints "1..".
  program_fault(std::string(routine) + ": " + item + " = " + std::to_string(value) + " outside its limits " +
                std::to_string(lo) + ".." + (hi >= lo ? std::to_string(hi) : std::string()));
}

void bounds_fail(const char* what, long i, long lo, long hi) {
  program_fault("index " + std::string(what) + " " + std::to_string(i) + " outside " + std::to_string(lo) + ".." +
                std::to_string(hi));
}

}  // namespace common
