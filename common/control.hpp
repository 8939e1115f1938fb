// Rejection of a control value beyond a program's limits: the run-time error
// report of a READ on the control file (F6504), status 1, in one style for
// every program:
//
//   control file <file>, line <L>, record <R>: item <NAME> = <V> is outside its limit <LIMIT>
//
// (", record <R>" left out where the program does not name its records).
// <LIMIT> is the condition the value breaks, written as a relation:
// "1 <= NOB <= 5000", "NBIT1 >= 1", "K1 = K - 1 = 2", "NAC <= NOB - 1 = 99",
// optionally followed by the reason in parentheses.
//
// Two ways to use it:
// - a program that checks each value as it reads it calls check_range /
//   check_min / reject on the control file's channel (its name and the line
//   of the last record read are taken from the channel);
// - a program that checks everything after reading (brevolin's study) fills
//   a ControlChecks with the place of each record and calls raise(): the
//   first failure is the one reported.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/textio.hpp"

namespace common {

// F number of a control value beyond its limit (a constant beyond the range
// its item allows), for every program's checks of its control file.
inline constexpr int BAD_CONTROL_VALUE = 6504;

// The value as the message shows it: integers in full, reals with 15
// significant digits ("%.15g").
std::string control_value(long long v);
std::string control_value(double v);
inline std::string control_value(int v) { return control_value(static_cast<long long>(v)); }
inline std::string control_value(long v) { return control_value(static_cast<long long>(v)); }

// Limit texts: "lo <= ITEM <= hi" ("ITEM = lo" when lo = hi), "ITEM >= lo".
std::string range_limit(std::string_view item, long long lo, long long hi);
std::string min_limit(std::string_view item, long long lo);
// A limit set by other items: "lo <= ITEM <= BOUND = hi", BOUND the
// expression of those items ("NAC", "min(NDYP, NM)").
std::string range_limit(std::string_view item, long long lo, std::string_view bound, long long hi);
// Where the items a limit depends on were read, when that is another line
// than the value checked: "NAC at line 1", "NDYP = 2, NM = 3 at line 1"; the
// caller puts it in the limit's parentheses ("... <= NAC = 6 (NAC at line 1)").
std::string at_line(std::string_view items, int line);

// A control item that a limit depends on, as the limit's message names it.
struct ItemAt {
  std::string name;
  std::string value;  // as control_value shows it
  int line;
  ItemAt(std::string n, long long v, int l) : name(std::move(n)), value(control_value(v)), line(l) {}
  ItemAt(std::string n, int v, int l) : ItemAt(std::move(n), static_cast<long long>(v), l) {}
};
// The items with their values in the given order, those of one line
// together, each line as at_line writes it: "NBIT1 = 2 at line 4",
// "IARMAX = 3, NPLAG = 7 and NQLAG = 7 at line 5; MSPAN = 12 at line 1".
std::string items_at(const std::vector<ItemAt>& items);

// The message (record "" leaves the record out).
std::string control_message(std::string_view file, int line, std::string_view record, std::string_view item,
                            std::string_view value, std::string_view limit);

// The report of that message on `file`.
[[noreturn]] void reject_control(std::string_view file, int line, std::string_view record, std::string_view item,
                                 std::string_view value, std::string_view limit);

// On the control file open on `unit`, at the line of its last record read.
[[noreturn]] void reject(int unit, std::string_view record, std::string_view item, long long value,
                         std::string_view limit);
[[noreturn]] inline void reject(int unit, std::string_view item, long long value, std::string_view limit) {
  reject(unit, "", item, value, limit);
}
// The same for a real value (shown as control_value(double) shows it).
[[noreturn]] void reject_real(int unit, std::string_view record, std::string_view item, double value,
                              std::string_view limit);
// lo <= value <= hi, else the report with range_limit(item, lo, hi).
void check_range(int unit, std::string_view record, std::string_view item, long long value, long long lo,
                 long long hi);
inline void check_range(int unit, std::string_view item, long long value, long long lo, long long hi) {
  check_range(unit, "", item, value, lo, hi);
}
// lo <= value <= hi with hi set by other items (`bound`, their expression),
// else the report with range_limit(item, lo, bound, hi), then " (note)" when
// `note` is given (where those items were read, why the limit holds).
void check_bound(int unit, std::string_view record, std::string_view item, long long value, long long lo,
                 std::string_view bound, long long hi, std::string_view note = {});
// value >= lo, else the report with min_limit(item, lo).
void check_min(int unit, std::string_view record, std::string_view item, long long value, long long lo);

// Checks of a control file after it was read: each failure names the place
// set by at(); only the first failure is kept.
class ControlChecks {
 public:
  explicit ControlChecks(std::string file) : file_(std::move(file)) {}
  // The line and the record of the values checked next.
  ControlChecks& at(int line, std::string record) {
    line_ = line;
    record_ = std::move(record);
    return *this;
  }
  // A failure of `item` with `value` against `limit` (the first one is kept).
  void fail(std::string_view item, long long value, std::string_view limit) { fail_text(item, control_value(value), limit); }
  void fail(std::string_view item, int value, std::string_view limit) { fail(item, static_cast<long long>(value), limit); }
  void fail(std::string_view item, double value, std::string_view limit) { fail_text(item, control_value(value), limit); }
  void range(std::string_view item, long long value, long long lo, long long hi) {
    if (value < lo || value > hi) fail(item, value, range_limit(item, lo, hi));
  }
  void min(std::string_view item, long long value, long long lo) {
    if (value < lo) fail(item, value, min_limit(item, lo));
  }
  bool found() const { return found_; }
  // The message of the first failure, "" when none.
  const std::string& message() const { return message_; }
  // The report of the first failure, if any (on the control file).
  void raise() const;

 private:
  void fail_text(std::string_view item, const std::string& value, std::string_view limit);
  std::string file_;
  int line_ = 0;
  std::string record_;
  bool found_ = false;
  std::string message_;
};

}  // namespace common
