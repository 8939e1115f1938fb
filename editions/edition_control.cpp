// The control file of cordavex and duvelint: reading and the checks of every
// value against the program's capacities and the conditions under which the
// genetic algorithm and the fits are defined.
#include "editions/edition_control.hpp"

#include <string>

#include "common/control.hpp"
#include "common/random.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "editions/duvelint_report.hpp"

namespace editions {

void read_edition_control(const std::string& name, Edition ed, EditionControl& c) {
  using common::READ;
  const int u = CONTROL_UNIT;
  c.file = name;
  common::OPEN(u, name);
  READ(u, {c.NOB, c.NAC, c.MSPAN, c.NK, c.NDYP, c.ICRI}, "NOB, NAC, MSPAN, NK, NDYP, ICRI");
  c.line(1) = common::channel_line(u);
  gasetarma::read_estimator_records(u, c, c.line, 2);
  if (ed == Edition::Cordavex)
    READ(u, {c.nrepl}, "nrepl");
  else
    c.series = common::READ_FIELD(u, 72, "the series file's name");
  c.line(7) = common::channel_line(u);
  c.at7 = common::read_at(u);
  c.printout = common::READ_FIELD(u, 72, "the printout's name");
  c.line(8) = common::channel_line(u);
  c.at8 = common::read_at(u);
  common::CLOSE(u);

  gasetarma::derive_estimator_sizes(c);
}

std::string edition_control_error(const EditionControl& c, Edition ed) {
  const EditionCaps& cap = ed == Edition::Cordavex ? CORDAVEX_CAPS : DUVELINT_CAPS;
  common::ControlChecks p(c.file);
  // Values of record `r` are checked next.
  auto rec = [&](int r) -> common::ControlChecks& { return p.at(c.line(r), std::to_string(r)); };
  // record 1
  gasetarma::check_estimator_first_record(p, c, c.line(1), cap);
  // records 2 to 6
  gasetarma::check_estimator_records(p, c, c.line, 2, cap);
  // record 7: every summary line of cordavex divides by nrepl
  if (ed == Edition::Cordavex) rec(7).min("nrepl", c.nrepl, 1);
  if (p.found()) return p.message();

  // Conditions between records, now that each value is inside its range.
  gasetarma::check_estimator_rows(p, c, c.line, 2);
  gasetarma::check_estimator_delay(p, c, c.line, 2, cap, gasetarma::DelayLimit::NmMinus1);
  return p.message();
}

void validate_edition_control(const EditionControl& c, Edition ed) {
  const std::string e = edition_control_error(c, ed);
  if (!e.empty()) common::io_error(common::Stmt::READ, common::BAD_CONTROL_VALUE, CONTROL_UNIT, c.file, e);
}

void check_edition_files(const EditionControl& c, Edition ed) {
  common::RunFiles files;
  files.input(CONTROL_UNIT, "control file", c.file);
  if (ed == Edition::Duvelint) files.input(SERIES_UNIT, "series file", c.series, c.at7);
  files.output(PRINT_UNIT, "printout", c.printout, c.at8);
  files.check();
}

void write_edition_header(const EditionControl& c) {
  const int u = PRINT_UNIT;
  common::WRITE(u, "(' ','NOB,NAC,MSPAN,NBIT,NBIT1,NBIT2,NK,ICRI= ',/,' ',I10,7I5)",
                {c.NOB, c.NAC, c.MSPAN, c.NBIT, c.NBIT1, c.NBIT2, c.NK, c.ICRI});
  gasetarma::write_estimator_header(u, c);
}

}  // namespace editions
