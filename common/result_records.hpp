// Records of the studies' result files (distances, Q-values, QQ-values,
// F-values): the values of one replication in format "(6F12.6)", six to a
// line, a record group of as many lines as the values need.
#pragma once

#include "common/array.hpp"
#include "common/textio.hpp"

namespace common {

inline constexpr const char* RESULT_RECORD = "(6F12.6)";

// v(first) .. v(last) as one record group on `unit`.
inline void write_result_record(int unit, const Vec& v, int first, int last) {
  WRITE(unit, RESULT_RECORD, {out_range(v, first, last)});
}
// One value as a one-line record.
inline void write_result_record(int unit, double x) { WRITE(unit, RESULT_RECORD, {x}); }

}  // namespace common
