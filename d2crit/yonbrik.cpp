// YONBRIK: the critical value of the d2 statistic of one ARMA(p, q) model,
// read from "yonbrik.txt", with the whole computation written to a printout.
#include <string>

#include "common/control.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "d2crit/vantik.hpp"

namespace {

// Channels.
constexpr int CONTROL_UNIT = 5;
constexpr int PRINT_UNIT = 6;

// Control values that the fixed-capacity arrays and the construction cannot
// take are rejected as soon as record 1 is read.
void check_item(const char* item, int value, int lo, int hi) { common::check_range(CONTROL_UNIT, "1", item, value, lo, hi); }
// The same with the upper limit set by other items of record 1 (`bound`).
void check_item(const char* item, int value, int lo, const std::string& bound, int hi) {
  common::check_bound(CONTROL_UNIT, "1", item, value, lo, bound, hi);
}

void YONBRIK() {
  using d2crit::MAXM;
  using d2crit::MAXPQ;
  int p = 0, q = 0, m = 0, NOB = 0;
  common::Vec PHI(MAXM, 0.0), THETA(MAXM, 0.0);
  double C0 = 0.0, SG = 0.0, ALPHA = 0.0;

  common::OPEN(CONTROL_UNIT, "yonbrik.txt");
  common::READ(CONTROL_UNIT, {p, q, m, NOB}, "p, q, m, NOB");
  const int line1 = common::channel_line(CONTROL_UNIT);
  check_item("m", m, 1, MAXM);
  check_item("p", p, 0, "m - 1", m - 1);
  check_item("q", q, 0, "m - 1", m - 1);
  check_item("p+q", p + q, 1, "min(m, " + std::to_string(MAXPQ) + ")", m < MAXPQ ? m : MAXPQ);
  common::check_min(CONTROL_UNIT, "1", "NOB", NOB, 1);
  if (p > 0) common::READ(CONTROL_UNIT, {common::range(PHI, 1, p)}, "PHI", {"p", p, line1});
  if (q > 0) common::READ(CONTROL_UNIT, {common::range(THETA, 1, q)}, "THETA", {"q", q, line1});
  common::READ(CONTROL_UNIT, {C0, SG, ALPHA}, "C0, SG, ALPHA");
  // A level outside (0, 1) has no quantile: the critical value would be
  // meaningless (negative for ALPHA >= 1).
  if (!(ALPHA > 0.0 && ALPHA < 1.0)) {
    const std::string record = std::to_string(2 + (p > 0) + (q > 0));
    common::reject_real(CONTROL_UNIT, record, "ALPHA", ALPHA, "0 < ALPHA < 1");
  }
  const std::string printout = common::READ_FIELD(CONTROL_UNIT, 70, "the printout's name");
  common::RunFiles files;
  files.input(CONTROL_UNIT, "control file", "yonbrik.txt");
  files.output(PRINT_UNIT, "printout", printout, common::read_at(CONTROL_UNIT));
  common::CLOSE(CONTROL_UNIT);
  files.check();

  common::OPEN(PRINT_UNIT, printout);
  common::D2Work w(MAXM, MAXPQ);
  common::D2Result r;
  {
    // An overflow here has one cause: values too large for the weights.
    common::Computing crit("the d2 critical value", nullptr,
                           "the ARMA coefficients, C0 or SG may be too large");
    d2crit::VANTIK(PHI, THETA, m, p, q, NOB, ALPHA, C0, SG, w, r);
  }
  common::CLOSE(PRINT_UNIT);
  common::STOP();
}

}  // namespace

int main(int argc, char** argv) {
  return common::run_program(argc, argv, YONBRIK,
                             {.line = "yonbrik - critical value of the d2 statistic of a given ARMA model",
                              .reads = "yonbrik.txt, its control file, from the working directory",
                              .writes = "the printout named in yonbrik.txt",
                              .page = "yonbrik.md"});
}
