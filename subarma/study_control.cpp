// The control file "plimvet.txt": read record by record, each value checked
// as soon as its record is read, before any output is opened.
#include <algorithm>
#include <string>

#include "common/control.hpp"
#include "common/random.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "subarma/glm1.hpp"
#include "subarma/study.hpp"

namespace subarma {

namespace {

using common::control_value;

// The report of a value beyond its limit, at the line of record `rec`.
[[noreturn]] void fail(const PlimvetControl& c, int rec, const std::string& item, const std::string& value,
                       const std::string& limit) {
  // Takes the line from c.line(rec), which is 0 until at(rec) has run, so a check may call this
  // only after its record's at().
  common::reject_control(c.file, c.line(rec), std::to_string(rec), item, value, limit);
}

}  // namespace

// Later checks lean on earlier ones: a count is bounded before it sizes the next READ, and limits
// that depend on IXTRA wait for record 4. Reordering the records or checks can break this.
void read_control(const std::string& name, PlimvetControl& c) {
  using common::READ;
  using common::range;
  const int u = CONTROL_UNIT;
  c.file = name;
  common::OPEN(u, name);
  // Must run straight after the READ of record rec, because the channel's position moves on with
  // the next one.
  auto at = [&](int rec) { c.line(rec) = common::channel_line(u); };

  READ(u, {c.MP, c.MQ, c.N, c.NSCART, c.NAC, c.MAXIT}, "MP, MQ, N, NSCART, NAC, MAXIT");
  at(1);
  // MP and MQ are bounded singly first, so their sum below is at most 40 and P and Q can hold the
  // coefficients read next.
  common::check_range(u, "1", "MP", c.MP, 1, MAXORDER);
  common::check_range(u, "1", "MQ", c.MQ, 1, MAXORDER);
  if (c.MP + c.MQ > MAXFIT)
    fail(c, 1, "MP + MQ", control_value(c.MP + c.MQ), "MP + MQ <= 10 (entries of the fitted model)");
  common::check_range(u, "1", "N", c.N, 1, MAXN);
  if (c.NSCART < 0) fail(c, 1, "NSCART", control_value(c.NSCART), common::min_limit("NSCART", 0));
  // NSCART has no upper bound at this point, so the sum is formed in long long; as an int it could
  // overflow for a huge NSCART.
  if (static_cast<long long>(c.N) + c.NSCART > MAXSIM)
    fail(c, 1, "N + NSCART", control_value(static_cast<long long>(c.N) + c.NSCART), "N + NSCART <= 16000");
  common::check_range(u, "1", "NAC", c.NAC, 0, MAXNAC);
  if (c.N <= c.NAC) fail(c, 1, "N", control_value(c.N), "N >= NAC + 1 = " + control_value(c.NAC + 1));
  if (c.N <= std::max(c.MP, c.MQ))
    fail(c, 1, "N", control_value(c.N), "N >= max(MP, MQ) + 1 = " + control_value(std::max(c.MP, c.MQ) + 1) +
                                   " (the objective needs a residual)");
  // Tighter than MAXN: N = 2249 needs 9998 elements and fits, N = 2250 needs 10002 and does not.
  if (wsplit_need(c.N) > WORKCAP)
    fail(c, 1, "N", control_value(c.N), "4 N + 1002 <= 10000, N <= 2249 (work vector of the residuals)");

  READ(u, {range(c.P, 1, c.MP)}, "P", {"MP", c.MP, c.line(1)});
  at(2);
  READ(u, {range(c.Q, 1, c.MQ)}, "Q", {"MQ", c.MQ, c.line(1)});
  at(3);
  READ(u, {c.IXTRA}, "IXTRA");
  at(4);
  {
    // With MP = 3, MQ = 2 and IXTRA = 1 this gives 7 parameters, so N may be at most 10000 / 7 =
    // 1428.
    const int fitted = c.MP + c.MQ + 1 + (c.IXTRA != 0 ? 1 : 0);
    if (static_cast<long long>(c.N) * fitted > WORKCAP)
      fail(c, 1, "N", control_value(c.N),
           "N * " + control_value(fitted) + " <= 10000, N <= " + control_value(WORKCAP / fitted) +
               " (derivative matrix of the fit: N times MP + MQ + 1" + (c.IXTRA != 0 ? " + 1" : "") +
               " parameters; " + common::items_at({{"IXTRA", c.IXTRA, c.line(4)}}) + ")");
  }
  // Without record 5 its line stays 0, and the following records keep their numbers 6 to 12.
  if (c.IXTRA != 0) {
    READ(u, {c.XTRA}, "XTRA");
    at(5);
    if (c.XTRA == 0.0)
      fail(c, 5, "XTRA", control_value(c.XTRA), "XTRA /= 0 when IXTRA /= 0 (a parameter of the fit)");
  }
  READ(u, {c.n, c.t0, c.rho, c.nt}, "n, t0, rho, nt");
  at(6);
  common::check_range(u, "6", "n", c.n, 1, MAXSTEP);
  // Written as a negated comparison so that a NaN is rejected too; t0 <= 0 would let it through.
  if (!(c.t0 > 0.0)) fail(c, 6, "t0", control_value(c.t0), "t0 > 0");
  if (!(c.rho > 0.0)) fail(c, 6, "rho", control_value(c.rho), "rho > 0");
  if (c.nt < 1) fail(c, 6, "nt", control_value(c.nt), common::min_limit("nt", 1));
  READ(u, {c.nparam}, "nparam");
  at(7);
  // SUBDRAW takes positions 1..MP of the bounds for the AR part and MP+1..nparam for the MA part,
  // so any other count would misalign them.
  if (c.nparam != c.MP + c.MQ)
    fail(c, 7, "nparam", control_value(c.nparam),
         "nparam = MP + MQ = " + control_value(c.MP + c.MQ) + " (" + common::at_line("MP, MQ", c.line(1)) + ")");
  READ(u, {range(c.lower, 1, c.nparam)}, "lower", {"nparam", c.nparam, c.line(7)});
  at(8);
  READ(u, {range(c.upper, 1, c.nparam)}, "upper", {"nparam", c.nparam, c.line(7)});
  at(9);
  // Equal bounds pass; SUBDRAW then gives that coefficient the fixed value lower(i) whenever it is
  // included.
  for (int i = 1; i <= c.nparam; ++i)
    if (c.lower(i) > c.upper(i)) {
      const std::string item = "upper(" + control_value(i) + ")";
      const std::string low = "lower(" + control_value(i) + ")";
      fail(c, 9, item, control_value(c.upper(i)),
           item + " >= " + low + " = " + control_value(c.lower(i)) + " (" + common::at_line(low, c.line(8)) +
               ": lower(i) <= upper(i) for every parameter)");
    }
  READ(u, {c.psbst}, "psbst");
  at(10);
  if (!(c.psbst >= 0.0 && c.psbst <= 1.0)) fail(c, 10, "psbst", control_value(c.psbst), "0 <= psbst <= 1");
  READ(u, {c.MCIT, c.IX, c.IY, c.IZ, c.VARE}, "MCIT, IX, IY, IZ, VARE");
  at(11);
  common::check_range(u, "11", "IX", c.IX, common::SEED3_MIN, common::SEED3_MAX);
  common::check_range(u, "11", "IY", c.IY, common::SEED3_MIN, common::SEED3_MAX);
  common::check_range(u, "11", "IZ", c.IZ, common::SEED3_MIN, common::SEED3_MAX);
  if (!(c.VARE > 0.0))
    fail(c, 11, "VARE", control_value(c.VARE), "VARE > 0 (a series of zeros has no logarithm of its RSS)");
  c.printout = common::READ_FIELD(u, 72, "the printout's name");
  at(12);
  // Taken while the channel is still open, since the name itself is checked only after this
  // function has returned.
  c.printout_at = common::read_at(u);
  common::CLOSE(u);
}

}  // namespace subarma
