// The control files "lorvanth.txt" and "kestovar.txt": reading record by
// record, each value checked as soon as its record is read.
#include <algorithm>
#include <climits>
#include <string>

#include "common/control.hpp"
#include "common/textio.hpp"
#include "subsetar/study.hpp"

namespace subsetar {

namespace {

const int U = CONTROL_UNIT;

std::string item(const std::string& name, const std::string& where) { return name + " (" + where + ")"; }
std::string idx(const std::string& name, int i) { return name + "(" + std::to_string(i) + ")"; }
std::string idx(const std::string& name, int i, int j) {
  return name + "(" + std::to_string(i) + "," + std::to_string(j) + ")";
}

// lo <= v <= hi, the limit explained by `why` when given.
void check(const std::string& name, long v, long lo, long hi, const std::string& why = "") {
  if (v >= lo && v <= hi) return;
  std::string limit = "outside its limits " + std::to_string(lo) + ".." + std::to_string(hi);
  if (!why.empty()) limit += " (" + why + ")";
  common::reject(U, name, v, limit);
}

// Thresholds in increasing order: R(j) >= R(j-1) for j = first+1..last.
void check_order(const std::string& name, const std::string& where, const common::Vec& R, int first, int last) {
  for (int j = first + 1; j <= last; ++j)
    if (R(j) < R(j - 1))
      common::reject_real(U, item(idx(name, j), where), R(j),
                          "below " + idx(name, j - 1) + " = " + common::real_text(R(j - 1)) +
                              ": thresholds must not decrease");
}

// A list of n integers into v(1..n) (n = 0 still takes its line).
void read_ints(common::IVec& v, int n) { common::READ(U, {common::range(v, 1, n)}); }

}  // namespace

void read_control(const StudyOptions& o, StudyControl& c) {
  using common::READ;
  common::OPEN(U, o.control_file);

  // record 1
  READ(U, {c.NOB, c.NSCART, c.NAC, c.MSPAN, c.NM, c.NDYP, c.NHK, c.NHP});
  check(item("NSCART", "record 1"), c.NSCART, 0, MAXSERIES - 2);
  check(item("NOB", "record 1"), c.NOB, 2, MAXSERIES - c.NSCART, "NSCART + NOB <= 5500");
  check(item("NAC", "record 1"), c.NAC, 0, MAXNAC);
  check(item("NM", "record 1"), c.NM, 1, c.NOB - c.NAC - 1, "NOB - NM > NAC");
  check(item("NDYP", "record 1"), c.NDYP, 1, MAXCELL);
  check(item("NHK", "record 1"), c.NHK, 1, MAXCELL);
  check(item("NHP", "record 1"), c.NHP, o.search ? 1 : 0, std::min(MAXLAG, c.NOB - 1));
  if (o.search) {
    // Every delay 1..NDYP and lag 1..NHP is used by the search.
    check(item("NDYP", "record 1"), c.NDYP, 1, c.NM, "at most NM = " + std::to_string(c.NM) + ", the delays used");
    check(item("NHP", "record 1"), c.NHP, 1, c.NM, "at most NM = " + std::to_string(c.NM) + ", the lags used");
  }

  // records 2, 3
  READ(U, {c.NHHQ});
  check(item("NHHQ", "record 2"), c.NHHQ, 0, MAXNHHQ);
  read_ints(c.LAGQ, c.NHHQ);
  for (int q = 1; q <= c.NHHQ; ++q) check(item(idx("LAGQ", q), "record 3"), c.LAGQ(q), 1, c.NAC, "1..NAC");

  // records 4 .. 7
  READ(U, {c.unused1, c.unused2, c.unused3});
  READ(U, {c.nrepl});
  READ(U, {c.alpha});
  if (!(c.alpha > 0.0 && c.alpha < 1.0))
    common::reject_real(U, item("alpha", "record 6"), c.alpha, "outside its limits 0 < alpha < 1");
  READ(U, {c.IPRT});

  // records 8 .. 10
  c.printout = common::READ_FIELD(U, 72);
  c.qvalues = common::READ_FIELD(U, 72);
  c.qqvalues = common::READ_FIELD(U, 72);

  // the true model
  READ(U, {c.ND90, c.NREG90});
  check(item("ND90", "record 11"), c.ND90, 1, c.NM, "1..NM");
  check(item("NREG90", "record 11"), c.NREG90, 1, MAXREG);
  common::READ(U, {common::range(c.R90, 1, c.NREG90 + 1)});
  check_order("R90", "record 12", c.R90, 1, c.NREG90 + 1);
  common::IVec lags(MAXLAG, 0);
  common::Vec coef(MAXLAG, 0.0);
  for (int j = 1; j <= c.NREG90; ++j) {
    const std::string where = "true regime " + std::to_string(j);
    READ(U, {c.NP90(j)});
    check(item(idx("NP90", j), where), c.NP90(j), 0, MAXLAG);
    read_ints(lags, c.NP90(j));
    for (int i = 1; i <= c.NP90(j); ++i) {
      check(item(idx("LAG90", j, i), where), lags(i), 1, c.NM, "1..NM");
      c.LAG90(j, i) = lags(i);
    }
    common::READ(U, {common::range(coef, 1, c.NP90(j))});
    for (int i = 1; i <= c.NP90(j); ++i) c.COEF90(j, i) = coef(i);
  }

  if (!o.search) {
    // the model list
    READ(U, {c.NMOD});
    check(item("NMOD", "after the true model"), c.NMOD, 0, MAXMOD);
    const int maxlag = std::min(MAXLAG, c.NM);
    for (int s = 1; s <= c.NMOD; ++s) {
      const std::string where = "listed model " + std::to_string(s);
      SsetModel& m = c.models(s);
      READ(U, {m.ND, m.K});
      check(item("delay", where), m.ND, 1, std::min(c.NDYP, c.NM), "1..NDYP and at most NM");
      check(item("K", where), m.K, 1, std::min(c.NHK, MAXREG), "1..NHK");
      common::READ(U, {common::range(m.R, 1, m.K + 1)});
      check_order("R", where, m.R, 2, m.K);
      for (int j = 1; j <= m.K; ++j) {
        const std::string rw = where + ", regime " + std::to_string(j);
        READ(U, {m.nxxp(j)});
        check(item("nxxp", rw), m.nxxp(j), 0, c.NHP, "at most NHP lags per regime");
        read_ints(lags, m.nxxp(j));
        for (int i = 1; i <= m.nxxp(j); ++i) {
          check(item(idx("LAGS", j, i), where), lags(i), 1, maxlag, "1..5 and at most NM");
          m.LAGS(j, i) = lags(i);
        }
      }
    }
  } else {
    READ(U, {c.ISEVEN, c.CHC});
    check(item("ISEVEN", "last record"), c.ISEVEN, 1, INT_MAX);
  }
  common::CLOSE(U);
}

}  // namespace subsetar
