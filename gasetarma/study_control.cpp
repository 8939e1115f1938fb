// The control file "brevolin.txt": reading record by record and the checks
// of every value against the study's capacities.
#include <string>
#include <vector>

#include "common/control.hpp"
#include "common/textio.hpp"
#include "gasetarma/study.hpp"

namespace gasetarma {

using common::ItemAt;
using common::items_at;

StudyControl::StudyControl() {
  // The member initialisers size only the outer arrays, one slot per regime. Giving every inner
  // vector its full capacity here lets read_control fill any count it has accepted without
  // resizing, and entries past that count stay 0.
  for (int i = 1; i <= MAXREG; ++i) {
    PHI(i).resize(MAXCOEF, 0.0);
    THETA(i).resize(MAXCOEF, 0.0);
    ARLAG(i).resize(MAXLAG, 0);
    MALAG(i).resize(MAXLAG, 0);
  }
}

namespace {

// A count that sizes later records of the file, checked as soon as read.
void check_count(const StudyControl& c, int line, const std::string& record, const std::string& item, int value,
                 int lo, int hi) {
  // A fresh checker for one value, so a bad count ends the run here, before the next READ uses it
  // as a list length. An NHHQ of 40, for instance, is refused against MAXNHHQ = 36 before LAGQ is
  // read.
  common::ControlChecks ck(c.file);
  ck.at(line, record).range(item, value, lo, hi);
  ck.raise();
}

// brevolin's and pelunora's capacities for the estimator items. P1 > 0 and
// P1ALT > 0 (and their bounds 1E-300, 1E300) bind only brevolin, whose mask mutation
// divides by P1; pelunora's simpler one does not (study_limits).
constexpr EstimatorLimits STUDY_LIMITS{MAXSERIES - NBURN, MAXNAC, MAXREG, MAXREG, MAXORD, MAXLAG, MAXCOEF, MAXNX, MAXNBIT, MAXCHRO, GA_POPULATION_CAPACITY,
                                       false, "NQ + NP"};

EstimatorLimits study_limits(const StudyOptions& opt) {
  EstimatorLimits lim = STUDY_LIMITS;
  lim.p1_may_be_zero = opt.ga.simple_mask;
  return lim;
}

}  // namespace

void read_control(const std::string& name, StudyControl& c) {
  using common::READ;
  using common::range;
  const int u = CONTROL_UNIT;
  c.file = name;
  common::OPEN(u, name);
  READ(u, {c.NOB, c.NAC, c.MSPAN, c.NK, c.NDYP, c.ICRI, c.KIR}, "NOB, NAC, MSPAN, NK, NDYP, ICRI, KIR");
  c.line(1) = common::channel_line(u);
  READ(u, {c.NHHQ}, "NHHQ");
  c.line(2) = common::channel_line(u);
  check_count(c, c.line(2), "2", "NHHQ", c.NHHQ, 0, MAXNHHQ);
  READ(u, {range(c.LAGQ, 1, c.NHHQ)}, "LAGQ", {"NHHQ", c.NHHQ, c.line(2)});
  c.line(3) = common::channel_line(u);
  read_estimator_records(u, c, c.line, 4);
  READ(u, {c.NREPL}, "NREPL");
  c.line(9) = common::channel_line(u);
  READ(u, {c.ALPHA}, "ALPHA");
  c.line(10) = common::channel_line(u);
  c.printout = common::READ_FIELD(u, 72, "the printout's name");
  c.line(11) = common::channel_line(u);
  c.distances = common::READ_FIELD(u, 72, "the distances file's name");
  c.line(12) = common::channel_line(u);
  c.qvalues = common::READ_FIELD(u, 72, "the Q-values file's name");
  c.line(13) = common::channel_line(u);
  c.qqvalues = common::READ_FIELD(u, 72, "the QQ-values file's name");
  c.line(14) = common::channel_line(u);
  c.fvalues = common::READ_FIELD(u, 72, "the F-values file's name");
  c.line(15) = common::channel_line(u);
  READ(u, {c.NHK, c.NPI, c.THRE90, c.ND90}, "NHK, NPI, THRE90, ND90");
  c.line(16) = common::channel_line(u);
  check_count(c, c.line(16), "16", "NHK", c.NHK, TRUEREG, TRUEREG);
  check_count(c, c.line(16), "16", "NPI", c.NPI, 1, MAXCOEF);
  READ(u, {c.TOLER}, "TOLER");
  c.line(17) = common::channel_line(u);
  // NPI sets the length of every coefficient record, NAR(i) and NMA(i) that
  // of regime i's lag lists.
  const common::ReadCount npi{"NPI", c.NPI, c.line(16)};
  for (int i = 1; i <= c.NHK; ++i) {
    const std::string reg = "(" + std::to_string(i) + ")";
    READ(u, {range(c.PHI(i), 1, c.NPI)}, "PHI" + reg, npi);
    c.linePHI(i) = common::channel_line(u);
    READ(u, {range(c.THETA(i), 1, c.NPI)}, "THETA" + reg, npi);
    c.lineTHETA(i) = common::channel_line(u);
  }
  for (int i = 1; i <= c.NHK; ++i) {
    const std::string reg = "(" + std::to_string(i) + ")";
    const std::string nar = "NAR" + reg, nma = "NMA" + reg;
    READ(u, {c.NAR(i)}, nar);
    c.lineNAR(i) = common::channel_line(u);
    check_count(c, c.lineNAR(i), "NAR of true regime " + std::to_string(i), nar, c.NAR(i), 0, MAXLAG);
    if (c.NAR(i) > 0) {
      READ(u, {range(c.ARLAG(i), 1, c.NAR(i))}, "ARLAG" + reg, {nar, c.NAR(i), c.lineNAR(i)});
      c.lineARLAG(i) = common::channel_line(u);
    }
    READ(u, {c.NMA(i)}, nma);
    c.lineNMA(i) = common::channel_line(u);
    check_count(c, c.lineNMA(i), "NMA of true regime " + std::to_string(i), nma, c.NMA(i), 0, MAXLAG);
    if (c.NMA(i) > 0) {
      READ(u, {range(c.MALAG(i), 1, c.NMA(i))}, "MALAG" + reg, {nma, c.NMA(i), c.lineNMA(i)});
      c.lineMALAG(i) = common::channel_line(u);
    }
  }
  common::CLOSE(u);

  derive_estimator_sizes(c);
}

std::string control_error(const StudyControl& c, const StudyOptions& opt) {
  common::ControlChecks p(c.file);
  // Values of record `rec` (numbered from 1) are checked next.
  auto rec = [&](int r) -> common::ControlChecks& { return p.at(c.line(r), std::to_string(r)); };

  // record 1
  check_estimator_first_record(p, c, c.line(1), STUDY_LIMITS);
  if (opt.kir_binds) rec(1).min("KIR", c.KIR, 1);
  // record 3 (NHHQ was checked when read)
  for (int m = 1; m <= c.NHHQ; ++m)
    if (c.LAGQ(m) < 0 || c.LAGQ(m) > c.NAC)
      rec(3).fail("LAGQ(" + std::to_string(m) + ")", c.LAGQ(m),
                  "0 <= LAGQ <= NAC (" + items_at({{"NAC", c.NAC, c.line(1)}}) + ")");
  // records 4 to 8
  check_estimator_records(p, c, c.line, 4, study_limits(opt));
  // records 9, 10
  rec(9).min("NREPL", c.NREPL, 0);
  if (!(c.ALPHA > 0.0 && c.ALPHA < 1.0)) rec(10).fail("alpha", c.ALPHA, "0 < alpha < 1");
  if (p.found()) return p.message();

  // Conditions between records, now that each value is inside its range.
  check_estimator_rows(p, c, c.line, 4);
  if (c.NAC >= c.NOB)
    rec(1).fail("NAC", c.NAC,
                "NAC <= NOB - 1 = " + std::to_string(c.NOB - 1) + " (" + items_at({{"NOB", c.NOB, c.line(1)}}) + ")");
  check_estimator_delay(p, c, c.line, 4, STUDY_LIMITS, opt.delay_limit);
  const std::string nm = " (" + nm_from(c, c.line(5)) + ")";
  if (c.NPI > c.NM) rec(16).fail("NPI", c.NPI, "NPI <= NM = " + std::to_string(c.NM) + nm);
  if (c.ND90 < 1 || c.ND90 > c.NM)
    rec(16).fail("ND90", c.ND90, "1 <= ND90 <= NM = " + std::to_string(c.NM) + nm);
  // True lag lists: lags in 1..NPI; the last AR lag P and the last MA lag Q
  // set the model of the d2 critical value, which needs P + 1 <= NPI,
  // Q + 1 <= NPI, 1 <= P + Q <= NPI.
  const ItemAt npi{"NPI", c.NPI, c.line(16)};
  for (int i = 1; i <= c.NHK; ++i) {
    const std::string ri = std::to_string(i);
    const std::string in_npi = "1 <= lag <= NPI (" + items_at({npi}) + ")";
    for (int s = 1; s <= c.NAR(i); ++s)
      if (c.ARLAG(i)(s) < 1 || c.ARLAG(i)(s) > c.NPI)
        p.at(c.lineARLAG(i), "ARLAG of true regime " + ri).fail("ARLAG(" + ri + "," + std::to_string(s) + ")",
               c.ARLAG(i)(s), in_npi);
    for (int s = 1; s <= c.NMA(i); ++s)
      if (c.MALAG(i)(s) < 1 || c.MALAG(i)(s) > c.NPI)
        p.at(c.lineMALAG(i), "MALAG of true regime " + ri).fail("MALAG(" + ri + "," + std::to_string(s) + ")",
               c.MALAG(i)(s), in_npi);
    if (p.found()) break;
    const int P = c.NAR(i) > 0 ? c.ARLAG(i)(c.NAR(i)) : 0;
    const int Q = c.NMA(i) > 0 ? c.MALAG(i)(c.NMA(i)) : 0;
    const std::string last_ar = "ARLAG(" + ri + "," + std::to_string(c.NAR(i)) + ")";
    const std::string last_ma = "MALAG(" + ri + "," + std::to_string(c.NMA(i)) + ")";
    // The d2 condition with the items it depends on (beside the one named).
    auto d2 = [&](const std::vector<ItemAt>& on) {
      return "P + 1 <= NPI, Q + 1 <= NPI and 1 <= P + Q <= NPI for the d2 critical value (P, Q: last listed AR and "
             "MA lags; " + items_at(on) + ")";
    };
    if (P + 1 > c.NPI)
      p.at(c.lineARLAG(i), "ARLAG of true regime " + ri).fail(last_ar, P, d2({npi}));
    if (Q + 1 > c.NPI)
      p.at(c.lineMALAG(i), "MALAG of true regime " + ri).fail(last_ma, Q, d2({npi}));
    if (P + Q > c.NPI)
      p.at(c.lineMALAG(i), "MALAG of true regime " + ri).fail(last_ma, Q, d2({{last_ar, P, c.lineARLAG(i)}, npi}));
    if (P + Q < 1)
      p.at(c.lineNMA(i), "NMA of true regime " + ri).fail("NAR(" + ri + ") + NMA(" + ri + ")", c.NAR(i) + c.NMA(i),
             d2({{"NAR(" + ri + ")", c.NAR(i), c.lineNAR(i)}, npi}));
  }
  return p.message();
}

void validate_control(const StudyControl& c, const StudyOptions& opt) {
  const std::string e = control_error(c, opt);
  if (!e.empty()) common::io_error(common::Stmt::READ, common::BAD_CONTROL_VALUE, CONTROL_UNIT, c.file, e);
}

}  // namespace gasetarma
