/*
 * Builds the text that describes a control value outside its limit and hands it to io_error. The
 * check functions test a value and, on failure, word the limit and pass through reject to
 * reject_control, which reports at once. ControlChecks words its message the same way but stores
 * it, so that nothing is reported until raise().
 */
#include "common/control.hpp"

#include <cstdio>

namespace common {

std::string control_value(long long v) { return std::to_string(v); }

std::string control_value(double v) {
  // The longest "%.15g" text has 22 characters, as in -1.23456789012345e-300, so it fits with its
  // terminator.
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}

std::string range_limit(std::string_view item, long long lo, long long hi) {
  if (lo == hi) return std::string(item) + " = " + std::to_string(lo);
  return std::to_string(lo) + " <= " + std::string(item) + " <= " + std::to_string(hi);
}

std::string min_limit(std::string_view item, long long lo) { return std::string(item) + " >= " + std::to_string(lo); }

std::string range_limit(std::string_view item, long long lo, std::string_view bound, long long hi) {
  return std::to_string(lo) + " <= " + std::string(item) + " <= " + std::string(bound) + " = " + std::to_string(hi);
}

std::string at_line(std::string_view items, int line) { return std::string(items) + " at line " + std::to_string(line); }

std::string items_at(const std::vector<ItemAt>& items) {
  std::string s, group;  // the items before this line's group, and the group
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Only neighbours are compared, so items of one line must be adjacent in the vector; otherwise
    // that line is named twice. The size test comes first to keep items[i + 1] in range.
    const bool last_of_line = i + 1 == items.size() || items[i + 1].line != items[i].line;
    if (!group.empty()) group += last_of_line ? " and " : ", ";
    group += items[i].name + " = " + items[i].value;
    if (!last_of_line) continue;
    s += (s.empty() ? "" : "; ") + at_line(group, items[i].line);
    group.clear();
  }
  return s;
}

std::string control_message(std::string_view file, int line, std::string_view record, std::string_view item,
                            std::string_view value, std::string_view limit) {
  std::string m = "control file " + std::string(file) + ", line " + std::to_string(line);
  if (!record.empty()) m += ", record " + std::string(record);
  m += ": item " + std::string(item) + " = " + std::string(value) + " is outside its limit " + std::string(limit);
  return m;
}

void reject_control(std::string_view file, int line, std::string_view record, std::string_view item,
                    std::string_view value, std::string_view limit) {
  io_error(Stmt::READ, BAD_CONTROL_VALUE, -1, file, control_message(file, line, record, item, value, limit));
}

void reject(int unit, std::string_view record, std::string_view item, long long value, std::string_view limit) {
  // The channel is asked for its line only now, so a value must be checked before the next record
  // is read.
  reject_control(channel_name(unit), channel_line(unit), record, item, control_value(value), limit);
}

void reject_real(int unit, std::string_view record, std::string_view item, double value, std::string_view limit) {
  reject_control(channel_name(unit), channel_line(unit), record, item, control_value(value), limit);
}

void check_range(int unit, std::string_view record, std::string_view item, long long value, long long lo,
                 long long hi) {
  if (value < lo || value > hi) reject(unit, record, item, value, range_limit(item, lo, hi));
}

void check_bound(int unit, std::string_view record, std::string_view item, long long value, long long lo,
                 std::string_view bound, long long hi, std::string_view note) {
  // Both ends pass. If other items push hi below lo, every value is rejected: with lo = 1 and hi =
  // 0, even 1 fails.
  if (value >= lo && value <= hi) return;
  std::string limit = range_limit(item, lo, bound, hi);
  if (!note.empty()) limit += " (" + std::string(note) + ")";
  reject(unit, record, item, value, limit);
}

void check_min(int unit, std::string_view record, std::string_view item, long long value, long long lo) {
  if (value < lo) reject(unit, record, item, value, min_limit(item, lo));
}

void ControlChecks::fail_text(std::string_view item, const std::string& value, std::string_view limit) {
  if (found_) return;
  found_ = true;
  // Composed at once, because at() overwrites line_ and record_ for later values.
  message_ = control_message(file_, line_, record_, item, value, limit);
}

void ControlChecks::raise() const {
  // Returns normally when no check failed.
  if (found_) io_error(Stmt::READ, BAD_CONTROL_VALUE, -1, file_, message_);
}

}  // namespace common
