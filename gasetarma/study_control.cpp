// The control file "brevolin.txt": reading record by record and the checks
// of every value against the study's capacities.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <type_traits>

#include "common/control.hpp"
#include "common/textio.hpp"
#include "gasetarma/study.hpp"

namespace gasetarma {


StudyControl::StudyControl() {
  for (int i = 1; i <= MAXREG; ++i) {
    PHI(i).resize(MAXCOEF, 0.0);
    THETA(i).resize(MAXCOEF, 0.0);
    ARLAG(i).resize(MAXLAG, 0);
    MALAG(i).resize(MAXLAG, 0);
  }
}

namespace {

// One failed check: where, which item, its value and the limit.
struct Problem {
  bool found = false;
  std::string text;
};

std::string value_text(long long v) { return std::to_string(v); }
std::string value_text(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}

template <class T>
void report(Problem& p, const StudyControl& c, int line, const std::string& record,
            const std::string& item, T value, const std::string& limit) {
  if (p.found) return;
  p.found = true;
  std::string v;
  if constexpr (std::is_floating_point_v<T>)
    v = value_text(static_cast<double>(value));
  else
    v = value_text(static_cast<long long>(value));
  p.text = "control file " + c.file + ", line " + std::to_string(line) + ", record " + record + ": item " + item +
           " = " + v + " is outside its limit " + limit;
}

[[noreturn]] void fail(const StudyControl& c, const std::string& text) {
  common::io_error(common::Stmt::READ, common::BAD_CONTROL_VALUE, CONTROL_UNIT, c.file, text);
}

// A count that sizes later records of the file, checked as soon as read.
void check_count(const StudyControl& c, int line, const std::string& record, const std::string& item, int value,
                 int lo, int hi) {
  if (value < lo || value > hi) {
    Problem p;
    const std::string limit = lo == hi ? item + " = " + std::to_string(lo)
                                       : std::to_string(lo) + " <= " + item + " <= " + std::to_string(hi);
    report(p, c, line, record, item, value, limit);
    fail(c, p.text);
  }
}

long long clamp_int(long long v) { return std::clamp<long long>(v, INT_MIN, INT_MAX); }

}  // namespace

void read_control(const std::string& name, StudyControl& c) {
  using common::READ;
  using common::range;
  const int u = CONTROL_UNIT;
  c.file = name;
  common::OPEN(u, name);
  READ(u, {c.NOB, c.NAC, c.MSPAN, c.NK, c.NDYP, c.ICRI, c.KIR});
  c.line(1) = common::channel_line(u);
  READ(u, {c.NHHQ});
  c.line(2) = common::channel_line(u);
  check_count(c, c.line(2), "2", "NHHQ", c.NHHQ, 0, MAXNHHQ);
  READ(u, {range(c.LAGQ, 1, c.NHHQ)});
  c.line(3) = common::channel_line(u);
  READ(u, {c.NBIT1, c.NBIT2});
  c.line(4) = common::channel_line(u);
  READ(u, {c.IARMIN, c.IARMAX, c.NP, c.NPLAG, c.NQ, c.NQLAG});
  c.line(5) = common::channel_line(u);
  READ(u, {c.NL, c.P2, c.P1, c.MAXIT, c.XETA});
  c.line(6) = common::channel_line(u);
  READ(u, {c.NSTAG, c.P2ALT, c.P1ALT});
  c.line(7) = common::channel_line(u);
  READ(u, {c.IX, c.IY, c.IZ});
  c.line(8) = common::channel_line(u);
  READ(u, {c.NREPL});
  c.line(9) = common::channel_line(u);
  READ(u, {c.ALPHA});
  c.line(10) = common::channel_line(u);
  c.printout = common::READ_FIELD(u, 72);
  c.line(11) = common::channel_line(u);
  c.distances = common::READ_FIELD(u, 72);
  c.line(12) = common::channel_line(u);
  c.qvalues = common::READ_FIELD(u, 72);
  c.line(13) = common::channel_line(u);
  c.qqvalues = common::READ_FIELD(u, 72);
  c.line(14) = common::channel_line(u);
  c.fvalues = common::READ_FIELD(u, 72);
  c.line(15) = common::channel_line(u);
  READ(u, {c.NHK, c.NPI, c.THRE90, c.ND90});
  c.line(16) = common::channel_line(u);
  check_count(c, c.line(16), "16", "NHK", c.NHK, TRUEREG, TRUEREG);
  check_count(c, c.line(16), "16", "NPI", c.NPI, 1, MAXCOEF);
  READ(u, {c.TOLER});
  c.line(17) = common::channel_line(u);
  for (int i = 1; i <= c.NHK; ++i) {
    READ(u, {range(c.PHI(i), 1, c.NPI)});
    c.linePHI(i) = common::channel_line(u);
    READ(u, {range(c.THETA(i), 1, c.NPI)});
    c.lineTHETA(i) = common::channel_line(u);
  }
  for (int i = 1; i <= c.NHK; ++i) {
    const std::string rec = "NAR(" + std::to_string(i) + ")";
    READ(u, {c.NAR(i)});
    c.lineNAR(i) = common::channel_line(u);
    check_count(c, c.lineNAR(i), "NAR of true regime " + std::to_string(i), rec, c.NAR(i), 0, MAXLAG);
    if (c.NAR(i) > 0) {
      READ(u, {range(c.ARLAG(i), 1, c.NAR(i))});
      c.lineARLAG(i) = common::channel_line(u);
    }
    READ(u, {c.NMA(i)});
    c.lineNMA(i) = common::channel_line(u);
    check_count(c, c.lineNMA(i), "NMA of true regime " + std::to_string(i), "NMA(" + std::to_string(i) + ")",
                c.NMA(i), 0, MAXLAG);
    if (c.NMA(i) > 0) {
      READ(u, {range(c.MALAG(i), 1, c.NMA(i))});
      c.lineMALAG(i) = common::channel_line(u);
    }
  }
  common::CLOSE(u);

  // Derived sizes, in 64 bits so that wild values cannot overflow before
  // they are checked.
  const long long nbit = static_cast<long long>(c.NBIT1) + c.NBIT2;
  c.NBIT = static_cast<int>(clamp_int(nbit));
  c.NX = static_cast<int>(clamp_int(static_cast<long long>(c.NQ) + c.NP + c.IARMAX + 1));
  c.NM = static_cast<int>(clamp_int(static_cast<long long>(std::max(c.NPLAG, c.NQLAG)) + c.IARMAX + 1));
  const long long mchro =
      (static_cast<long long>(c.NBIT2) * (static_cast<long long>(c.NQ) + c.NP) + 2LL * c.NBIT1) * c.NK + c.NOB +
      c.NBIT2 + c.NBIT1 - 2LL * c.MSPAN;
  c.MCHRO = static_cast<int>(clamp_int(mchro));
}

std::string control_error(const StudyControl& c) {
  Problem p;
  auto L = [&](int r) { return c.line(r); };
  auto range_check = [&](int rec, const std::string& item, long long v, long long lo, long long hi) {
    if (v < lo || v > hi)
      report(p, c, L(rec), std::to_string(rec), item, v,
             std::to_string(lo) + " <= " + item + " <= " + std::to_string(hi));
  };
  auto min_check = [&](int rec, const std::string& item, long long v, long long lo) {
    if (v < lo) report(p, c, L(rec), std::to_string(rec), item, v, item + " >= " + std::to_string(lo));
  };

  // record 1
  range_check(1, "NOB", c.NOB, 1, MAXSERIES - NBURN);
  range_check(1, "NAC", c.NAC, 0, MAXNAC);
  min_check(1, "MSPAN", c.MSPAN, 1);
  range_check(1, "NK", c.NK, 1, MAXREG);
  range_check(1, "NDYP", c.NDYP, 1, MAXREG);
  min_check(1, "KIR", c.KIR, 1);
  // record 3 (NHHQ was checked when read)
  for (int m = 1; m <= c.NHHQ; ++m)
    if (c.LAGQ(m) < 0 || c.LAGQ(m) > c.NAC)
      report(p, c, L(3), "3", "LAGQ(" + std::to_string(m) + ")", c.LAGQ(m),
             "0 <= LAGQ <= NAC = " + std::to_string(c.NAC));
  // record 4
  min_check(4, "NBIT1", c.NBIT1, 1);
  min_check(4, "NBIT2", c.NBIT2, 1);
  if (!p.found && c.NBIT > MAXNBIT)
    report(p, c, L(4), "4", "NBIT2", c.NBIT2, "NBIT = NBIT1 + NBIT2 <= " + std::to_string(MAXNBIT));
  // record 5
  min_check(5, "IARMIN", c.IARMIN, 0);
  range_check(5, "IARMAX", c.IARMAX, 0, MAXIAR);
  if (!p.found && c.IARMIN > c.IARMAX)
    report(p, c, L(5), "5", "IARMIN", c.IARMIN, "IARMIN <= IARMAX = " + std::to_string(c.IARMAX));
  range_check(5, "NP", c.NP, 0, MAXORD);
  range_check(5, "NPLAG", c.NPLAG, 0, MAXLAG);
  range_check(5, "NQ", c.NQ, 0, MAXORD);
  range_check(5, "NQLAG", c.NQLAG, 0, MAXLAG);
  if (!p.found) {
    // Agreement of the chromosome fields: 2**NBIT1 - 1 = NP = NQ <= NPLAG =
    // NQLAG = 2**NBIT2 - 1 (NBIT1, NBIT2 are at most 5 here).
    const int cmax = (1 << c.NBIT1) - 1, lmax = (1 << c.NBIT2) - 1;
    const std::string agree = "2**NBIT1 - 1 = NP = NQ <= NPLAG = NQLAG = 2**NBIT2 - 1 (NBIT1 = " +
                              std::to_string(c.NBIT1) + ", NBIT2 = " + std::to_string(c.NBIT2) + ")";
    if (c.NP != cmax) report(p, c, L(5), "5", "NP", c.NP, agree);
    if (c.NQ != cmax) report(p, c, L(5), "5", "NQ", c.NQ, agree);
    if (c.NPLAG != lmax) report(p, c, L(5), "5", "NPLAG", c.NPLAG, agree);
    if (c.NQLAG != lmax) report(p, c, L(5), "5", "NQLAG", c.NQLAG, agree);
    if (c.NP > c.NPLAG) report(p, c, L(5), "5", "NP", c.NP, agree);
  }
  if (!p.found && c.NX > MAXNX)
    report(p, c, L(5), "5", "IARMAX", c.IARMAX, "NX = NQ + NP + IARMAX + 1 <= " + std::to_string(MAXNX));
  // record 6
  range_check(6, "NL", c.NL, 1, MAXPOP);
  if (!(c.P2 >= 0.0 && c.P2 <= 1.0)) report(p, c, L(6), "6", "P2", c.P2, "0 <= P2 <= 1");
  if (!(c.P1 > 0.0)) report(p, c, L(6), "6", "P1", c.P1, "P1 > 0");
  min_check(6, "MAXIT", c.MAXIT, 0);
  if (!(c.XETA > 0.0)) report(p, c, L(6), "6", "XETA", c.XETA, "XETA > 0");
  // record 7
  min_check(7, "NSTAG", c.NSTAG, 0);
  if (!(c.P2ALT >= 0.0 && c.P2ALT <= 1.0)) report(p, c, L(7), "7", "P2ALT", c.P2ALT, "0 <= P2ALT <= 1");
  if (!(c.P1ALT > 0.0)) report(p, c, L(7), "7", "P1ALT", c.P1ALT, "P1ALT > 0");
  // record 8: the range of the published generator
  range_check(8, "IX", c.IX, common::SEED3_MIN, common::SEED3_MAX);
  range_check(8, "IY", c.IY, common::SEED3_MIN, common::SEED3_MAX);
  range_check(8, "IZ", c.IZ, common::SEED3_MIN, common::SEED3_MAX);
  // records 9, 10
  min_check(9, "NREPL", c.NREPL, 0);
  if (!(c.ALPHA > 0.0 && c.ALPHA < 1.0)) report(p, c, L(10), "10", "alpha", c.ALPHA, "0 < alpha < 1");
  if (p.found) return p.text;

  // Conditions between records, now that each value is inside its range.
  const int regmin = std::max(c.IARMAX, c.NP + c.NQ) + 4;
  if (c.MSPAN < regmin)
    report(p, c, L(1), "1", "MSPAN", c.MSPAN,
           "MSPAN >= max(IARMAX, NP + NQ) + 4 = " + std::to_string(regmin) + " (rows of every regime regression)");
  const long long nob = c.NOB, mspan = c.MSPAN;
  if (nob - 2 * mspan < 1)
    report(p, c, L(1), "1", "NOB", c.NOB,
           "NOB >= 2*MSPAN + 1 = " + std::to_string(2 * mspan + 1) + " (threshold mask)");
  if (nob - c.NM < mspan)
    report(p, c, L(1), "1", "NOB", c.NOB,
           "NOB >= NM + MSPAN = " + std::to_string(c.NM + mspan) + " (a one-regime model must have MSPAN rows)");
  if (c.NAC >= c.NOB)
    report(p, c, L(1), "1", "NAC", c.NAC, "NAC <= NOB - 1 = " + std::to_string(c.NOB - 1));
  if (c.NDYP > c.NM - 1)
    report(p, c, L(1), "1", "NDYP", c.NDYP, "NDYP <= NM - 1 = " + std::to_string(c.NM - 1));
  if (c.NDYP > (1 << c.NBIT) - 1)
    report(p, c, L(1), "1", "NDYP", c.NDYP,
           "NDYP <= 2**NBIT - 1 = " + std::to_string((1 << c.NBIT) - 1) + " (delay field)");
  if (c.MCHRO > MAXCHRO)
    report(p, c, L(1), "1", "NOB", c.NOB, "MCHRO = " + std::to_string(c.MCHRO) + " <= " + std::to_string(MAXCHRO));
  if (c.NPI > c.NM) report(p, c, L(16), "16", "NPI", c.NPI, "NPI <= NM = " + std::to_string(c.NM));
  if (c.ND90 < 1 || c.ND90 > c.NM)
    report(p, c, L(16), "16", "ND90", c.ND90, "1 <= ND90 <= NM = " + std::to_string(c.NM));
  // True lag lists: lags in 1..NPI; the last AR lag P and the last MA lag Q
  // set the model of the d2 critical value, which needs P + 1 <= NPI,
  // Q + 1 <= NPI, 1 <= P + Q <= NPI.
  for (int i = 1; i <= c.NHK; ++i) {
    const std::string ri = std::to_string(i);
    for (int s = 1; s <= c.NAR(i); ++s)
      if (c.ARLAG(i)(s) < 1 || c.ARLAG(i)(s) > c.NPI)
        report(p, c, c.lineARLAG(i), "ARLAG of true regime " + ri, "ARLAG(" + ri + "," + std::to_string(s) + ")",
               c.ARLAG(i)(s), "1 <= lag <= NPI = " + std::to_string(c.NPI));
    for (int s = 1; s <= c.NMA(i); ++s)
      if (c.MALAG(i)(s) < 1 || c.MALAG(i)(s) > c.NPI)
        report(p, c, c.lineMALAG(i), "MALAG of true regime " + ri, "MALAG(" + ri + "," + std::to_string(s) + ")",
               c.MALAG(i)(s), "1 <= lag <= NPI = " + std::to_string(c.NPI));
    if (p.found) break;
    const int P = c.NAR(i) > 0 ? c.ARLAG(i)(c.NAR(i)) : 0;
    const int Q = c.NMA(i) > 0 ? c.MALAG(i)(c.NMA(i)) : 0;
    const std::string d2 = "P + 1 <= NPI, Q + 1 <= NPI and 1 <= P + Q <= NPI = " + std::to_string(c.NPI) +
                           " for the d2 critical value (P, Q: last listed AR and MA lags)";
    if (P + 1 > c.NPI)
      report(p, c, c.lineARLAG(i), "ARLAG of true regime " + ri, "ARLAG(" + ri + "," + std::to_string(c.NAR(i)) + ")",
             P, d2);
    if (Q + 1 > c.NPI)
      report(p, c, c.lineMALAG(i), "MALAG of true regime " + ri, "MALAG(" + ri + "," + std::to_string(c.NMA(i)) + ")",
             Q, d2);
    if (P + Q > c.NPI)
      report(p, c, c.lineMALAG(i), "MALAG of true regime " + ri, "MALAG(" + ri + "," + std::to_string(c.NMA(i)) + ")",
             Q, d2);
    if (P + Q < 1)
      report(p, c, c.lineNMA(i), "NMA of true regime " + ri, "NAR(" + ri + ") + NMA(" + ri + ")", c.NAR(i) + c.NMA(i),
             d2);
  }
  return p.found ? p.text : std::string();
}

void validate_control(const StudyControl& c) {
  const std::string e = control_error(c);
  if (!e.empty()) fail(c, e);
}

}  // namespace gasetarma
