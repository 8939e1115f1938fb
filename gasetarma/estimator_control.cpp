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
  // The negated test also rejects a value that is not a number, since every comparison with it is
  // false.
  auto probability = [&](int r, const std::string& item, double v) {
    if (!(v >= 0.0 && v <= 1.0)) rec(r).fail(item, v, "0 <= " + item + " <= 1");
  };
  // Without p1_may_be_zero only the lower end is tested, so 1.5 passes.
  auto mutation = [&](int r, const std::string& item, double v) {
    if (lim.p1_may_be_zero)
      probability(r, item, v);
    else if (!(v > 0.0))
      rec(r).fail(item, v, item + " > 0");
  };
  // NBIT1 NBIT2
  rec(0).min("NBIT1", c.NBIT1, 1);
  rec(0).min("NBIT2", c.NBIT2, 1);
  // A condition joining several items is tested only while `p` holds no failure, including one
  // from an earlier check, so it can rely on the single ranges above.
  if (!p.found() && c.NBIT > lim.maxnbit)
    rec(0).fail("NBIT2", c.NBIT2, "NBIT = NBIT1 + NBIT2 <= " + std::to_string(lim.maxnbit));
  // IARMIN IARMAX NP NPLAG NQ NQLAG
  rec(1).min("IARMIN", c.IARMIN, 0);
  rec(1).range("IARMAX", c.IARMAX, 0, lim.maxpar - 1);
  if (!p.found() && c.IARMIN > c.IARMAX)
    rec(1).fail("IARMIN", c.IARMIN, "IARMIN <= IARMAX = " + std::to_string(c.IARMAX));
  rec(1).range("NP", c.NP, 0, lim.maxord);
  rec(1).range("NPLAG", c.NPLAG, 0, lim.maxlag);
  rec(1).range("NQ", c.NQ, 0, lim.maxord);
  rec(1).range("NQLAG", c.NQLAG, 0, lim.maxlag);
  // The guard also protects the shifts below: NBIT1 and NBIT2 are at least 1 here and their sum is
  // within maxnbit.
  if (!p.found()) {
    // Agreement of the chromosome fields, which the genetic algorithm's
    // count mutation relies on (NBIT1, NBIT2 are below 9 here).
    const int cmax = (1 << c.NBIT1) - 1, lmax = (1 << c.NBIT2) - 1;
    // For example, NBIT1 = 2 and NBIT2 = 3 require NP = NQ = 3 and NPLAG = NQLAG = 7.
    const std::string agree = "2**NBIT1 - 1 = NP = NQ <= NPLAG = NQLAG = 2**NBIT2 - 1 (NBIT1 = " +
                              std::to_string(c.NBIT1) + ", NBIT2 = " + std::to_string(c.NBIT2) + ")";
    if (c.NP != cmax) rec(1).fail("NP", c.NP, agree);
    if (c.NQ != cmax) rec(1).fail("NQ", c.NQ, agree);
    if (c.NPLAG != lmax) rec(1).fail("NPLAG", c.NPLAG, agree);
    if (c.NQLAG != lmax) rec(1).fail("NQLAG", c.NQLAG, agree);
    // Once the four equalities hold, this fails only for NBIT1 > NBIT2: widths 3 and 2 give NP = 7
    // but NPLAG = 3.
    if (c.NP > c.NPLAG) rec(1).fail("NP", c.NP, agree);
  }
  if (!p.found() && c.NP + c.NQ + 1 > lim.maxpar)
    rec(1).fail("NQ", c.NQ, "1 + NP + NQ <= " + std::to_string(lim.maxpar) + " coefficients");
  if (!p.found() && c.NX > lim.maxnx)
    rec(1).fail("IARMAX", c.IARMAX,
                std::string("NX = ") + lim.nx_sum + " + IARMAX + 1 <= " + std::to_string(lim.maxnx));
  // NL P2 P1 MAXIT XETA
  rec(2).range("NL", c.NL, 1, lim.maxpop);
  probability(2, "P2", c.P2);
  mutation(2, "P1", c.P1);
  rec(2).min("MAXIT", c.MAXIT, 0);
  // Below 1E-300, NAIC/XETA overflows for criteria of ordinary size.
  if (!(c.XETA >= 1e-300)) rec(2).fail("XETA", c.XETA, "XETA >= 1E-300 (NAIC/XETA must stay finite)");
  // NSTAG P2ALT P1ALT
  rec(3).min("NSTAG", c.NSTAG, 0);
  probability(3, "P2ALT", c.P2ALT);
  mutation(3, "P1ALT", c.P1ALT);
  // IX IY IZ: the range of the published generator
  rec(4).range("IX", c.IX, common::SEED3_MIN, common::SEED3_MAX);
  rec(4).range("IY", c.IY, common::SEED3_MIN, common::SEED3_MAX);
  rec(4).range("IZ", c.IZ, common::SEED3_MIN, common::SEED3_MAX);
}

void check_estimator_rows(common::ControlChecks& p, const EstimatorControl& c, int line1) {
  p.at(line1, "1");
  // With MSPAN rows and k = max(IARMAX, NP + NQ) + 1 coefficients, the margin of 4 keeps n - k -
  // 2, the divisor in the last form of criterion(), at 1 or more. IARMAX = 10 and NP + NQ = 6 give
  // 14 rows, and 14 - 11 - 2 = 1.
  const int regmin = std::max(c.IARMAX, c.NP + c.NQ) + 4;
  if (c.MSPAN < regmin)
    p.fail("MSPAN", c.MSPAN,
           "MSPAN >= max(IARMAX, NP + NQ) + 4 = " + std::to_string(regmin) + " (rows of every regime regression)");
  // Widened so that 2*MSPAN cannot overflow.
  const long long nob = c.NOB, mspan = c.MSPAN;
  // The mask has NOB - 2*MSPAN words: NOB = 100 and MSPAN = 20 leave 60, while NOB = 40 leaves
  // none.
  if (nob - 2 * mspan < 1)
    p.fail("NOB", c.NOB, "NOB >= 2*MSPAN + 1 = " + std::to_string(2 * mspan + 1) + " (threshold mask)");
  if (nob - c.NM < mspan)
    p.fail("NOB", c.NOB,
           "NOB >= NM + MSPAN = " + std::to_string(c.NM + mspan) + " (a one-regime model must have MSPAN rows)");
}

void check_estimator_delay(common::ControlChecks& p, const EstimatorControl& c, int line1,
                           const EstimatorLimits& lim, DelayLimit delay) {
  // Set again because a program's own checks may have moved `p` since check_estimator_rows.
  p.at(line1, "1");
  if (delay == DelayLimit::NmMinus1 && c.NDYP > c.NM - 1)
    p.fail("NDYP", c.NDYP, "NDYP <= NM - 1 = " + std::to_string(c.NM - 1));
  if (delay == DelayLimit::Nplag && c.NDYP > c.NPLAG)
    p.fail("NDYP", c.NDYP, "NDYP <= NPLAG = " + std::to_string(c.NPLAG));
  // The shift relies on an NBIT already accepted by check_estimator_records. A width of 5 allows
  // delays up to 31.
  if (c.NDYP > (1 << c.NBIT) - 1)
    p.fail("NDYP", c.NDYP, "NDYP <= 2**NBIT - 1 = " + std::to_string((1 << c.NBIT) - 1) + " (delay field)");
  // MCHRO depends on several items, but the failure is reported under NOB.
  if (c.MCHRO > lim.maxchro)
    p.fail("NOB", c.NOB, "MCHRO = " + std::to_string(c.MCHRO) + " <= " + std::to_string(lim.maxchro));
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
