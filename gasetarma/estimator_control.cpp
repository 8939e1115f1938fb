// The estimator records of the GA SETARMA control files: reading, derived
// sizes, checks and the two header records.
#include "gasetarma/estimator_control.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "common/random.hpp"
#include "common/textio.hpp"
#include "gasetarma/chromosome.hpp"

namespace gasetarma {

using common::items_at;

namespace {

// Saturates instead of wrapping: a sum of 4294967294 becomes 2147483647, which still fails an
// upper limit, where a wrapped -2 would slip under it.
int clamp_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

// Needs room in `line` for five entries from `first`. The first-record items of `c` are left
// alone, so the caller fills those itself before the sizes are derived.
void read_estimator_records(int u, EstimatorControl& c, common::IVec& line, int first) {
  using common::READ;
  READ(u, {c.NBIT1, c.NBIT2}, "NBIT1, NBIT2");
  // The position is taken before the next READ moves the channel on.
  line(first) = common::channel_line(u);
  READ(u, {c.IARMIN, c.IARMAX, c.NP, c.NPLAG, c.NQ, c.NQLAG}, "IARMIN, IARMAX, NP, NPLAG, NQ, NQLAG");
  line(first + 1) = common::channel_line(u);
  READ(u, {c.NL, c.P2, c.P1, c.MAXIT, c.XETA}, "NL, P2, P1, MAXIT, XETA");
  line(first + 2) = common::channel_line(u);
  READ(u, {c.NSTAG, c.P2ALT, c.P1ALT}, "NSTAG, P2ALT, P1ALT");
  line(first + 3) = common::channel_line(u);
  READ(u, {c.IX, c.IY, c.IZ}, "IX, IY, IZ");
  line(first + 4) = common::channel_line(u);
}

// Uses NOB, MSPAN and NK of the first record as well as the five estimator records, so all of them
// must be read before this call, and the checks on NBIT, NX, NM and MCHRO must follow it. With NP
// = NQ = 3, NPLAG = NQLAG = 7 and IARMAX = 10, NX is 17 and NM is 18.
void derive_estimator_sizes(EstimatorControl& c) {
  // The cast on the first operand makes the whole addition 64-bit; casting the finished sum would
  // be too late.
  c.NBIT = clamp_int(static_cast<long long>(c.NBIT1) + c.NBIT2);
  c.NX = clamp_int(static_cast<long long>(c.NP) + c.NQ + c.IARMAX + 1);
  c.NM = clamp_int(static_cast<long long>(std::max(c.NPLAG, c.NQLAG)) + c.IARMAX + 1);
  ChromosomeLayout L;
  L.NOB = c.NOB;
  L.MSPAN = c.MSPAN;
  L.NK = c.NK;
  L.NBIT1 = c.NBIT1;
  L.NBIT2 = c.NBIT2;
  L.NP = c.NP;
  L.NQ = c.NQ;
  L.NPLAG = c.NPLAG;
  L.NQLAG = c.NQLAG;
  c.MCHRO = clamp_int(chromosome_capacity(L));
}

void check_estimator_first_record(common::ControlChecks& p, const EstimatorControl& c, int line1,
                                  const EstimatorLimits& lim) {
  p.at(line1, "1");
  p.range("NOB", c.NOB, 1, lim.maxnob);
  if (lim.maxnac > 0) p.range("NAC", c.NAC, 0, lim.maxnac);
  // Only the lower end is tested here; check_estimator_rows bounds MSPAN from above through NOB.
  p.min("MSPAN", c.MSPAN, 1);
  p.range("NK", c.NK, 1, lim.maxnk);
  p.range("NDYP", c.NDYP, 1, lim.maxndyp);
}

void check_estimator_records(common::ControlChecks& p, const EstimatorControl& c, const common::IVec& line,
                             int first, const EstimatorLimits& lim) {
  // Values of the r-th estimator record (0..4) are checked next.
  auto rec = [&](int r) -> common::ControlChecks& { return p.at(line(first + r), std::to_string(first + r)); };
  const int at_bits = line(first), at_orders = line(first + 1), at_pop = line(first + 2);
  // A crossover probability: any value >= 0. The pairs of a pass,
  // NCROSS = INT(NL*P2/2), are drawn with replacement, so P2 > 1 is a
  // number of pairs beyond NL/2; the count must fit an integer (tested
  // without forming NL*P2 when it could overflow).
  auto crossover = [&](int r, const std::string& item, double v) {
    if (!(v >= 0.0)) {
      rec(r).fail(item, v, item + " >= 0");
      return;
    }
    if (c.NL < 1) return;  // reported as NL
    const double most = 4294967296.0 / c.NL;
    if (v <= most && c.NL * v / 2 < 2147483648.0) return;
    rec(r).fail(item, v,
                item + " < 2**32/NL = " + common::control_value(most) + " (NCROSS = INT(NL*" + item +
                    "/2) crossover pairs <= 2147483647; " + items_at({{"NL", c.NL, at_pop}}) + ")");
  };
  // A mutation probability: any value >= 0; above 1 every word flips. Where
  // the insertion probability (NK/2)/((NOB - 2*MSPAN)*P1) is computed,
  // P1 > 0, and 1E-300 <= P1 <= 1E300 keeps the product and the quotient
  // finite.
  auto mutation = [&](int r, const std::string& item, double v) {
    if (lim.p1_may_be_zero) {
      if (!(v >= 0.0)) rec(r).fail(item, v, item + " >= 0");
    } else if (!(v > 0.0)) {
      rec(r).fail(item, v, item + " > 0");
    } else if (v < 1e-300 || v > 1e300) {
      rec(r).fail(item, v,
                  "1E-300 <= " + item + " <= 1E300 (the insertion probability (NK/2)/((NOB - 2*MSPAN)*" + item +
                      ") must stay finite)");
    }
  };
  // NBIT1 NBIT2
  rec(0).min("NBIT1", c.NBIT1, 1);
  rec(0).min("NBIT2", c.NBIT2, 1);
  if (!p.found() && c.NBIT1 > lim.maxnbit - 1)
    rec(0).fail("NBIT1", c.NBIT1,
                "NBIT1 <= " + std::to_string(lim.maxnbit - 1) + " (NBIT = NBIT1 + NBIT2 <= " +
                    std::to_string(lim.maxnbit) + " with NBIT2 >= 1)");
  if (!p.found() && c.NBIT > lim.maxnbit)
    rec(0).fail("NBIT2", c.NBIT2,
                "NBIT2 <= " + std::to_string(lim.maxnbit - c.NBIT1) + " (NBIT = NBIT1 + NBIT2 <= " +
                    std::to_string(lim.maxnbit) + "; " + items_at({{"NBIT1", c.NBIT1, at_bits}}) + ")");
  // The field widths fix NP, NQ (2**NBIT1 - 1) and NPLAG, NQLAG
  // (2**NBIT2 - 1), which the program's tables bound.
  auto width = [&](const char* item, int nbits, int most, const char* fixes) {
    int w = 0;
    while ((2 << w) - 1 <= most) ++w;  // the widest field whose largest value fits
    if (!p.found() && nbits > w)
      rec(0).fail(item, nbits,
                  std::string(item) + " <= " + std::to_string(w) + " (" + fixes + " = 2**" + item + " - 1 <= " +
                      std::to_string(most) + ")");
  };
  width("NBIT1", c.NBIT1, lim.maxord, "NP = NQ");
  width("NBIT2", c.NBIT2, lim.maxlag, "NPLAG = NQLAG");
  // IARMIN IARMAX NP NPLAG NQ NQLAG
  rec(1).min("IARMIN", c.IARMIN, 0);
  rec(1).range("IARMAX", c.IARMAX, 0, lim.maxpar - 1);
  if (!p.found() && c.IARMIN > c.IARMAX)
    rec(1).fail("IARMIN", c.IARMIN, "IARMIN <= IARMAX (" + items_at({{"IARMAX", c.IARMAX, at_orders}}) + ")");
  rec(1).range("NP", c.NP, 0, lim.maxord);
  rec(1).range("NPLAG", c.NPLAG, 0, lim.maxlag);
  rec(1).range("NQ", c.NQ, 0, lim.maxord);
  rec(1).range("NQLAG", c.NQLAG, 0, lim.maxlag);
  if (!p.found()) {
    // Agreement of the chromosome fields, which the genetic algorithm's
    // count mutation relies on: every value of a count field is a valid
    // count, and that many lags exist below the largest lag
    // (2**NBIT1 - 1 = NP = NQ <= NPLAG = NQLAG = 2**NBIT2 - 1; NBIT1, NBIT2
    // are below 9 here).
    const int cmax = (1 << c.NBIT1) - 1, lmax = (1 << c.NBIT2) - 1;
    auto field = [&](const char* item, int v, const char* bits, int nbits, int must) {
      if (v != must)
        rec(1).fail(item, v,
                    std::string(item) + " = 2**" + bits + " - 1 = " + std::to_string(must) + " (" +
                        items_at({{bits, nbits, at_bits}}) + ")");
    };
    field("NP", c.NP, "NBIT1", c.NBIT1, cmax);
    field("NQ", c.NQ, "NBIT1", c.NBIT1, cmax);
    field("NPLAG", c.NPLAG, "NBIT2", c.NBIT2, lmax);
    field("NQLAG", c.NQLAG, "NBIT2", c.NBIT2, lmax);
    if (c.NBIT1 > c.NBIT2)
      rec(0).fail("NBIT1", c.NBIT1,
                  "NBIT1 <= NBIT2 (" + items_at({{"NBIT2", c.NBIT2, at_bits}}) +
                      "; NP = 2**NBIT1 - 1 lags must exist within NPLAG = 2**NBIT2 - 1)");
  }
  if (!p.found() && c.NP + c.NQ + 1 > lim.maxpar)
    rec(1).fail("NQ", c.NQ,
                "NQ <= " + std::to_string(lim.maxpar - 1 - c.NP) + " (1 + NP + NQ <= " + std::to_string(lim.maxpar) +
                    " coefficients; " + items_at({{"NP", c.NP, at_orders}}) + ")");
  if (!p.found() && c.NX > lim.maxnx)
    rec(1).fail("IARMAX", c.IARMAX,
                "IARMAX <= " + std::to_string(lim.maxnx - 1 - c.NP - c.NQ) + " (NX = " + lim.nx_sum +
                    " + IARMAX + 1 <= " + std::to_string(lim.maxnx) + "; " +
                    items_at({{"NP", c.NP, at_orders}, {"NQ", c.NQ, at_orders}}) + ")");
  // NL P2 P1 MAXIT XETA
  rec(2).range("NL", c.NL, 1, lim.maxpop);
  crossover(2, "P2", c.P2);
  mutation(2, "P1", c.P1);
  rec(2).min("MAXIT", c.MAXIT, 0);
  // Below 1E-300, NAIC/XETA overflows for criteria of ordinary size.
  if (!(c.XETA >= 1e-300)) rec(2).fail("XETA", c.XETA, "XETA >= 1E-300 (NAIC/XETA must stay finite)");
  // NSTAG P2ALT P1ALT
  rec(3).min("NSTAG", c.NSTAG, 0);
  crossover(3, "P2ALT", c.P2ALT);
  mutation(3, "P1ALT", c.P1ALT);
  // IX IY IZ: the range of the published generator
  rec(4).range("IX", c.IX, common::SEED3_MIN, common::SEED3_MAX);
  rec(4).range("IY", c.IY, common::SEED3_MIN, common::SEED3_MAX);
  rec(4).range("IZ", c.IZ, common::SEED3_MIN, common::SEED3_MAX);
}

std::string nm_from(const EstimatorControl& c, int line_orders) {
  return "NM = max(NPLAG, NQLAG) + IARMAX + 1 from " +
         items_at({{"IARMAX", c.IARMAX, line_orders}, {"NPLAG", c.NPLAG, line_orders},
                   {"NQLAG", c.NQLAG, line_orders}});
}

void check_estimator_rows(common::ControlChecks& p, const EstimatorControl& c, const common::IVec& line, int first) {
  const int line1 = line(1), at_orders = line(first + 1);
  p.at(line1, "1");
  const int regmin = std::max(c.IARMAX, c.NP + c.NQ) + 4;
  if (c.MSPAN < regmin)
    p.fail("MSPAN", c.MSPAN,
           "MSPAN >= max(IARMAX, NP + NQ) + 4 = " + std::to_string(regmin) + " (rows of every regime regression; " +
               items_at({{"IARMAX", c.IARMAX, at_orders}, {"NP", c.NP, at_orders}, {"NQ", c.NQ, at_orders}}) + ")");
  const long long nob = c.NOB, mspan = c.MSPAN;
  if (nob - 2 * mspan < 1)
    p.fail("NOB", c.NOB,
           "NOB >= 2*MSPAN + 1 = " + std::to_string(2 * mspan + 1) + " (threshold mask; " +
               items_at({{"MSPAN", c.MSPAN, line1}}) + ")");
  if (nob - c.NM < mspan)
    p.fail("NOB", c.NOB,
           "NOB >= NM + MSPAN = " + std::to_string(c.NM + mspan) + " (a one-regime model must have MSPAN rows; " +
               items_at({{"MSPAN", c.MSPAN, line1}}) + "; " + nm_from(c, at_orders) + ")");
}

void check_estimator_delay(common::ControlChecks& p, const EstimatorControl& c, const common::IVec& line, int first,
                           const EstimatorLimits& lim, DelayLimit delay) {
  const int line1 = line(1), at_bits = line(first), at_orders = line(first + 1);
  p.at(line1, "1");
  if (delay == DelayLimit::NmMinus1 && c.NDYP > c.NM - 1)
    p.fail("NDYP", c.NDYP, "NDYP <= NM - 1 = " + std::to_string(c.NM - 1) + " (" + nm_from(c, at_orders) + ")");
  if (delay == DelayLimit::Nplag && c.NDYP > c.NPLAG)
    p.fail("NDYP", c.NDYP, "NDYP <= NPLAG (" + items_at({{"NPLAG", c.NPLAG, at_orders}}) + ")");
  if (c.NDYP > (1 << c.NBIT) - 1)
    p.fail("NDYP", c.NDYP,
           "NDYP <= 2**NBIT - 1 = " + std::to_string((1 << c.NBIT) - 1) + " (delay field, NBIT = NBIT1 + NBIT2; " +
               items_at({{"NBIT1", c.NBIT1, at_bits}, {"NBIT2", c.NBIT2, at_bits}}) + ")");
  if (c.MCHRO > lim.maxchro) {
    // The other items fixed, the series length that fits the chromosome.
    const long long most = static_cast<long long>(lim.maxchro) - (static_cast<long long>(c.MCHRO) - c.NOB);
    p.fail("NOB", c.NOB,
           "MCHRO = " + std::to_string(c.MCHRO) + " <= " + std::to_string(lim.maxchro) +
               " (chromosome words: NOB <= " + std::to_string(most) + " with " +
               items_at({{"MSPAN", c.MSPAN, line1}, {"NK", c.NK, line1}, {"NBIT1", c.NBIT1, at_bits},
                         {"NBIT2", c.NBIT2, at_bits}, {"NP", c.NP, at_orders}, {"NQ", c.NQ, at_orders}}) +
               ")");
  }
}

// Prints derived sizes too, so derive_estimator_sizes must have run. The values must stay in the
// order of both the label text and the edit descriptors: P2 takes F7.2, P1 takes F7.3.
void write_estimator_header(int u, const EstimatorControl& c) {
  common::WRITE(u, "(' ','NL,P2,P1,MAXIT,XETA,IX,IY,IZ= ',/,' ',I5,F7.2,F7.3,I10,D12.4,3I12)",
                {c.NL, c.P2, c.P1, c.MAXIT, c.XETA, c.IX, c.IY, c.IZ});
  common::WRITE(u, "(' ','NP,NQ,NPLAG,NQLAG,NX,MCHRO,NM,NDYP= ',/,' ',8I5)",
                {c.NP, c.NQ, c.NPLAG, c.NQLAG, c.NX, c.MCHRO, c.NM, c.NDYP});
}

}  // namespace gasetarma
