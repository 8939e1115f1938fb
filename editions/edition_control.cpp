// The control file of cordavex and duvelint: reading and the checks of every
// value against the program's capacities and the conditions under which the
// genetic algorithm and the fits are defined.
#include "editions/edition_control.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "common/control.hpp"
#include "common/random.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/study_estimator.hpp"

namespace editions {

namespace {

int clamp_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

void read_edition_control(const std::string& name, Edition ed, EditionControl& c) {
  using common::READ;
  const int u = CONTROL_UNIT;
  c.file = name;
  common::OPEN(u, name);
  READ(u, {c.NOB, c.NAC, c.MSPAN, c.NK, c.NDYP, c.ICRI});
  c.line(1) = common::channel_line(u);
  READ(u, {c.NBIT1, c.NBIT2});
  c.line(2) = common::channel_line(u);
  READ(u, {c.IARMIN, c.IARMAX, c.NP, c.NPLAG, c.NQ, c.NQLAG});
  c.line(3) = common::channel_line(u);
  READ(u, {c.NL, c.P2, c.P1, c.MAXIT, c.XETA});
  c.line(4) = common::channel_line(u);
  READ(u, {c.NSTAG, c.P2ALT, c.P1ALT});
  c.line(5) = common::channel_line(u);
  READ(u, {c.IX, c.IY, c.IZ});
  c.line(6) = common::channel_line(u);
  if (ed == Edition::Cordavex)
    READ(u, {c.nrepl});
  else
    c.series = common::READ_FIELD(u, 72);
  c.line(7) = common::channel_line(u);
  c.at7 = common::read_at(u);
  c.printout = common::READ_FIELD(u, 72);
  c.line(8) = common::channel_line(u);
  c.at8 = common::read_at(u);
  common::CLOSE(u);

  c.NBIT = clamp_int(static_cast<long long>(c.NBIT1) + c.NBIT2);
  c.NX = clamp_int(static_cast<long long>(c.NP) + c.NQ + c.IARMAX + 1);
  c.NM = clamp_int(static_cast<long long>(std::max(c.NPLAG, c.NQLAG)) + c.IARMAX + 1);
  c.MCHRO = clamp_int(gasetarma::chromosome_capacity(gasetarma::estimator_items(c).layout));
}

std::string edition_control_error(const EditionControl& c, Edition ed) {
  const EditionCaps& cap = ed == Edition::Cordavex ? CORDAVEX_CAPS : DUVELINT_CAPS;
  common::ControlChecks p(c.file);
  // Values of record `r` are checked next.
  auto rec = [&](int r) -> common::ControlChecks& { return p.at(c.line(r), std::to_string(r)); };
  auto probability = [&](int r, const std::string& item, double v) {
    if (!(v >= 0.0 && v <= 1.0)) rec(r).fail(item, v, "0 <= " + item + " <= 1");
  };
  // record 1
  rec(1).range("NOB", c.NOB, 1, cap.maxnob);
  if (cap.maxnac > 0) rec(1).range("NAC", c.NAC, 0, cap.maxnac);
  rec(1).min("MSPAN", c.MSPAN, 1);
  rec(1).range("NK", c.NK, 1, cap.maxnk);
  rec(1).range("NDYP", c.NDYP, 1, cap.maxndyp);
  // record 2
  rec(2).min("NBIT1", c.NBIT1, 1);
  rec(2).min("NBIT2", c.NBIT2, 1);
  if (!p.found() && c.NBIT > cap.maxnbit)
    rec(2).fail("NBIT2", c.NBIT2, "NBIT = NBIT1 + NBIT2 <= " + std::to_string(cap.maxnbit));
  // record 3
  rec(3).min("IARMIN", c.IARMIN, 0);
  rec(3).range("IARMAX", c.IARMAX, 0, cap.maxpar - 1);
  if (!p.found() && c.IARMIN > c.IARMAX)
    rec(3).fail("IARMIN", c.IARMIN, "IARMIN <= IARMAX = " + std::to_string(c.IARMAX));
  rec(3).range("NP", c.NP, 0, cap.maxord);
  rec(3).range("NPLAG", c.NPLAG, 0, cap.maxlag);
  rec(3).range("NQ", c.NQ, 0, cap.maxord);
  rec(3).range("NQLAG", c.NQLAG, 0, cap.maxlag);
  if (!p.found()) {
    // Agreement of the chromosome fields, which the genetic algorithm's
    // count mutation relies on (NBIT1, NBIT2 are at most 8 here).
    const int cmax = (1 << c.NBIT1) - 1, lmax = (1 << c.NBIT2) - 1;
    const std::string agree = "2**NBIT1 - 1 = NP = NQ <= NPLAG = NQLAG = 2**NBIT2 - 1 (NBIT1 = " +
                              std::to_string(c.NBIT1) + ", NBIT2 = " + std::to_string(c.NBIT2) + ")";
    if (c.NP != cmax) rec(3).fail("NP", c.NP, agree);
    if (c.NQ != cmax) rec(3).fail("NQ", c.NQ, agree);
    if (c.NPLAG != lmax) rec(3).fail("NPLAG", c.NPLAG, agree);
    if (c.NQLAG != lmax) rec(3).fail("NQLAG", c.NQLAG, agree);
    if (c.NP > c.NPLAG) rec(3).fail("NP", c.NP, agree);
  }
  if (!p.found() && c.NP + c.NQ + 1 > cap.maxpar)
    rec(3).fail("NQ", c.NQ, "1 + NP + NQ <= " + std::to_string(cap.maxpar) + " coefficients");
  if (!p.found() && c.NX > cap.maxnx)
    rec(3).fail("IARMAX", c.IARMAX, "NX = NP + NQ + IARMAX + 1 <= " + std::to_string(cap.maxnx));
  // record 4; P1 = 0 is allowed: the mask mutation of these editions does
  // not divide by it
  rec(4).range("NL", c.NL, 1, 100);
  probability(4, "P2", c.P2);
  probability(4, "P1", c.P1);
  rec(4).min("MAXIT", c.MAXIT, 0);
  // Below 1E-300, NAIC/XETA overflows for criteria of ordinary size.
  if (!(c.XETA >= 1e-300)) rec(4).fail("XETA", c.XETA, "XETA >= 1E-300 (NAIC/XETA must stay finite)");
  // record 5
  rec(5).min("NSTAG", c.NSTAG, 0);
  probability(5, "P2ALT", c.P2ALT);
  probability(5, "P1ALT", c.P1ALT);
  // record 6
  rec(6).range("IX", c.IX, common::SEED3_MIN, common::SEED3_MAX);
  rec(6).range("IY", c.IY, common::SEED3_MIN, common::SEED3_MAX);
  rec(6).range("IZ", c.IZ, common::SEED3_MIN, common::SEED3_MAX);
  // record 7: every summary line of cordavex divides by nrepl
  if (ed == Edition::Cordavex) rec(7).min("nrepl", c.nrepl, 1);
  if (p.found()) return p.message();

  // Conditions between records, now that each value is inside its range.
  const int regmin = std::max(c.IARMAX, c.NP + c.NQ) + 4;
  if (c.MSPAN < regmin)
    rec(1).fail("MSPAN", c.MSPAN,
           "MSPAN >= max(IARMAX, NP + NQ) + 4 = " + std::to_string(regmin) + " (rows of every regime regression)");
  const long long nob = c.NOB, mspan = c.MSPAN;
  if (nob - 2 * mspan < 1)
    rec(1).fail("NOB", c.NOB, "NOB >= 2*MSPAN + 1 = " + std::to_string(2 * mspan + 1) + " (threshold mask)");
  if (nob - c.NM < mspan)
    rec(1).fail("NOB", c.NOB,
           "NOB >= NM + MSPAN = " + std::to_string(c.NM + mspan) + " (a one-regime model must have MSPAN rows)");
  if (c.NDYP > c.NM - 1) rec(1).fail("NDYP", c.NDYP, "NDYP <= NM - 1 = " + std::to_string(c.NM - 1));
  if (c.NDYP > (1 << c.NBIT) - 1)
    rec(1).fail("NDYP", c.NDYP, "NDYP <= 2**NBIT - 1 = " + std::to_string((1 << c.NBIT) - 1) + " (delay field)");
  if (c.MCHRO > cap.maxchro)
    rec(1).fail("NOB", c.NOB, "MCHRO = " + std::to_string(c.MCHRO) + " <= " + std::to_string(cap.maxchro));
  return p.message();
}

void validate_edition_control(const EditionControl& c, Edition ed) {
  const std::string e = edition_control_error(c, ed);
  if (!e.empty()) common::io_error(common::Stmt::READ, common::BAD_CONTROL_VALUE, CONTROL_UNIT, c.file, e);
}

void check_edition_files(const EditionControl& c, Edition ed) {
  common::RunFiles files;
  files.input("control file", c.file);
  if (ed == Edition::Duvelint) files.input("series file", c.series, c.at7);
  files.output("printout", c.printout, c.at8);
  files.check();
}

void write_edition_header(const EditionControl& c) {
  const int u = PRINT_UNIT;
  common::WRITE(u, "(' ','NOB,NAC,MSPAN,NBIT,NBIT1,NBIT2,NK,ICRI= ',/,' ',I10,7I5)",
                {c.NOB, c.NAC, c.MSPAN, c.NBIT, c.NBIT1, c.NBIT2, c.NK, c.ICRI});
  common::WRITE(u, "(' ','NL,P2,P1,MAXIT,XETA,IX,IY,IZ= ',/,' ',I5,F7.2,F7.3,I10,D12.4,3I12)",
                {c.NL, c.P2, c.P1, c.MAXIT, c.XETA, c.IX, c.IY, c.IZ});
  common::WRITE(u, "(' ','NP,NQ,NPLAG,NQLAG,NX,MCHRO,NM,NDYP= ',/,' ',8I5)",
                {c.NP, c.NQ, c.NPLAG, c.NQLAG, c.NX, c.MCHRO, c.NM, c.NDYP});
}

}  // namespace editions
