// The control files "lorvanth.txt" and "kestovar.txt": reading record by
// record, each value checked as soon as its record is read.
#include <algorithm>
#include <string>

#include "common/control.hpp"
#include "common/distributions.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "subsetar/study.hpp"

namespace subsetar {

namespace {

const int U = CONTROL_UNIT;

std::string idx(const std::string& name, int i) { return name + "(" + std::to_string(i) + ")"; }
std::string idx(const std::string& name, int i, int j) {
  return name + "(" + std::to_string(i) + "," + std::to_string(j) + ")";
}

// lo <= v <= hi, the limit explained by `why` when given.
void check(const std::string& record, const std::string& name, long long v, long long lo, long long hi,
           const std::string& why = "") {
  if (v >= lo && v <= hi) return;
  common::reject(U, record, name, v, common::range_limit(name, lo, hi) + (why.empty() ? "" : " (" + why + ")"));
}

// lo <= v <= hi where `bound` (other items) sets hi: "lo <= NAME <= BOUND =
// hi (note)".
void check_bound(const std::string& record, const std::string& name, long long v, long long lo,
                 const std::string& bound, long long hi, const std::string& note = "") {
  common::check_bound(U, record, name, v, lo, bound, hi, note);
}

// An item of record 1 that leaves no value of a listed model's `item`
// possible (NDYP = 0 for the delay, NHK = 0 for K): reported on record 1,
// where it is to change, at line `line1`.
[[noreturn]] void reject_empty_limit(int line1, const std::string& name, int value, const std::string& item,
                                     int model, int model_line) {
  common::reject_control(common::channel_name(U), line1, "1", name, common::control_value(value),
                         common::min_limit(name, 1) + " (" + name + " = " + std::to_string(value) +
                             " admits no listed " + item + ": listed model " + std::to_string(model) + ", line " +
                             std::to_string(model_line) + ", needs 1 <= " + item + " <= " + name + ")");
}

// Thresholds that do not decrease: R(j) >= R(j-1) for j = first+1..last.
void check_order(const std::string& record, const std::string& name, const common::Vec& R, int first, int last) {
  // Equal neighbours pass: R(2) = R(3) = 0 just leaves the regime between them empty. The entry at
  // first is not compared with the one before it.
  for (int j = first + 1; j <= last; ++j)
    if (R(j) < R(j - 1))
      common::reject_real(U, record, idx(name, j), R(j),
                  idx(name, j) + " >= " + idx(name, j - 1) + " = " + common::control_value(R(j - 1)) +
                      " (thresholds in increasing order)");
}

// A list of n integers into v(1..n) (n = 0 still takes its line), n being
// the value of `count` read at line `count_line`.
void read_ints(common::IVec& v, int n, const std::string& name, const std::string& count, int count_line) {
  common::READ(U, {common::range(v, 1, n)}, name, {count, n, count_line});
}

}  // namespace

void read_control(const StudyOptions& o, StudyControl& c) {
  using common::READ;
  common::OPEN(U, o.control_file);

  // record 1
  READ(U, {c.NOB, c.NSCART, c.NAC, c.MSPAN, c.NM, c.NDYP, c.NHK, c.NHP}, "NOB, NSCART, NAC, MSPAN, NM, NDYP, NHK, NHP");
  const int line1 = common::channel_line(U);
  const std::string at1 = " at line " + std::to_string(line1);
  check("1", "NSCART", c.NSCART, 0, MAXSERIES - 2);
  check_bound("1", "NOB", c.NOB, 2, std::to_string(MAXSERIES) + " - NSCART", MAXSERIES - c.NSCART);
  check_bound("1", "NAC", c.NAC, 0, "min(" + std::to_string(MAXNAC) + ", NOB - 1)", std::min(MAXNAC, c.NOB - 1));
  check_bound("1", "NM", c.NM, 1, "NOB - 1", c.NOB - 1, "the fits use t = NM+1..NOB");
  check("1", "NDYP", c.NDYP, 0, MAXCELL);
  if (!o.search) check("1", "NHK", c.NHK, 0, MAXCELL);  // KESTOVAR only echoes it
  check_bound("1", "NHP", c.NHP, o.search ? 1 : 0, "min(" + std::to_string(MAXLAG) + ", NOB - 1)", std::min(MAXLAG, c.NOB - 1));
  // Every delay 1..NDYP is used by the search; a delay above NM would take
  // threshold values before X(1).
  if (o.search) check_bound("1", "NDYP", c.NDYP, 0, "NM", c.NM, "every delay 1..NDYP is used");

  // records 2, 3
  READ(U, {c.NHHQ}, "NHHQ");
  const int line2 = common::channel_line(U);
  check("2", "NHHQ", c.NHHQ, 0, MAXNHHQ);
  read_ints(c.LAGQ, c.NHHQ, "LAGQ", "NHHQ", line2);
  for (int q = 1; q <= c.NHHQ; ++q)
    check_bound("3", idx("LAGQ", q), c.LAGQ(q), 1, "NAC", c.NAC, common::at_line("NAC", line1));

  // records 4 .. 7
  READ(U, {c.unused1, c.unused2, c.unused3}, "unused1, unused2, unused3");
  READ(U, {c.nrepl}, "nrepl");
  READ(U, {c.alpha}, "alpha");
  {
    // 1 - alpha must lie in the chi-square quantile's range, whose fault
    // (point -1) would make every test a rejection.
    int f1 = 0, f2 = 0;
    const bool inside = c.alpha > 0.0 && c.alpha < 1.0;
    if (inside) common::CHISQQ(1.0 - c.alpha, 1.0, common::LGAMSTIR(0.5, f1), f2);
    if (!inside || f2 != 0)
      common::reject_real(U, "6", "alpha", c.alpha,
                          "0 < alpha < 1 with 1 - alpha inside the range of the chi-square quantile");
  }
  READ(U, {c.IPRT}, "IPRT");

  // records 8 .. 10
  c.printout = common::READ_FIELD(U, 72, "the printout's name");
  c.printout_at = common::read_at(U);
  c.qvalues = common::READ_FIELD(U, 72, "the Q-values file's name");
  c.qvalues_at = common::read_at(U);
  c.qqvalues = common::READ_FIELD(U, 72, "the QQ-values file's name");
  c.qqvalues_at = common::read_at(U);

  // the true model
  READ(U, {c.ND90, c.NREG90}, "ND90, NREG90");
  const int line11 = common::channel_line(U);
  check_bound("11", "ND90", c.ND90, 1, "NM", c.NM, common::at_line("NM", line1));
  check("11", "NREG90", c.NREG90, 1, MAXREG);
  common::READ(U, {common::range(c.R90, 1, c.NREG90 + 1)}, "R90", {"NREG90", c.NREG90, line11});
  check_order("12", "R90", c.R90, 1, c.NREG90 + 1);
  common::IVec lags(MAXLAG, 0);
  common::Vec coef(MAXLAG, 0.0);
  for (int j = 1; j <= c.NREG90; ++j) {
    const std::string where = " of true regime " + std::to_string(j);
    READ(U, {c.NP90(j)}, idx("NP90", j));
    const int line_np = common::channel_line(U);
    check("NP90" + where, idx("NP90", j), c.NP90(j), 0, MAXLAG);
    read_ints(lags, c.NP90(j), idx("LAG90", j), idx("NP90", j), line_np);
    for (int i = 1; i <= c.NP90(j); ++i) {
      check_bound("LAG90" + where, idx("LAG90", j, i), lags(i), 1, "NM", c.NM, common::at_line("NM", line1));
      c.LAG90(j, i) = lags(i);
    }
    common::READ(U, {common::range(coef, 1, c.NP90(j))}, idx("COEF90", j), {idx("NP90", j), c.NP90(j), line_np});
    for (int i = 1; i <= c.NP90(j); ++i) c.COEF90(j, i) = coef(i);
  }

  if (!o.search) {
    // the model list
    READ(U, {c.NMOD}, "NMOD");
    const int line_nmod = common::channel_line(U);
    check("NMOD", "NMOD", c.NMOD, 0, MAXMOD);
    const std::string listed = std::to_string(c.NMOD) + " listed models";
    for (int s = 1; s <= c.NMOD; ++s) {
      const std::string where = " of listed model " + std::to_string(s);
      SsetModel& m = c.models(s);
      READ(U, {m.ND, m.K}, "delay, K", {"NMOD", c.NMOD, line_nmod, listed});
      const int line_k = common::channel_line(U);
      // NM >= 1 was checked: only NDYP or NHK can leave no value possible.
      if (c.NDYP < 1) reject_empty_limit(line1, "NDYP", c.NDYP, "delay", s, line_k);
      check_bound("delay and K" + where, "delay", m.ND, 1, "min(NDYP, NM)", std::min(c.NDYP, c.NM),
                  "NDYP = " + std::to_string(c.NDYP) + ", NM = " + std::to_string(c.NM) + at1);
      if (c.NHK < 1) reject_empty_limit(line1, "NHK", c.NHK, "K", s, line_k);
      check_bound("delay and K" + where, "K", m.K, 1, "NHK", c.NHK, common::at_line("NHK", line1));
      common::READ(U, {common::range(m.R, 1, m.K + 1)}, "R", {"K", m.K, line_k});
      check_order("thresholds" + where, "R", m.R, 2, m.K);
      for (int j = 1; j <= m.K; ++j) {
        const std::string rw = where + ", regime " + std::to_string(j);
        READ(U, {m.nxxp(j)}, idx("nxxp", j));
        const int line_n = common::channel_line(U);
        check_bound("nxxp" + rw, idx("nxxp", j), m.nxxp(j), 0, "NHP", c.NHP,
                    common::at_line("NHP", line1) + ": at most NHP lags per regime");
        read_ints(lags, m.nxxp(j), idx("LAGS", j), idx("nxxp", j), line_n);
        for (int i = 1; i <= m.nxxp(j); ++i) {
          check("lags" + rw, idx("LAGS", j, i), lags(i), 1, MAXLAG, "lags 1..5");
          m.LAGS(j, i) = lags(i);
        }
      }
    }
  } else {
    READ(U, {c.ISEVEN, c.CHC}, "ISEVEN, CHC");
    common::check_min(U, "ISEVEN, CHC", "ISEVEN", c.ISEVEN, 0);
  }
  common::CLOSE(U);
}

}  // namespace subsetar
