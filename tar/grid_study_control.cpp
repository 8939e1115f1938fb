// The control files "fenmoro.txt" and "marquent.txt": reading record by
// record with the checks of each record's values, and the printout header.
#include <string>

#include "common/control.hpp"
#include "common/distributions.hpp"
#include "common/runfiles.hpp"
#include "common/textio.hpp"
#include "tar/control_checks.hpp"
#include "tar/study_header.hpp"
#include "tar/grid_search.hpp"
#include "tar/grid_study.hpp"

namespace tar {

namespace {

using common::check_min;
using common::check_range;
using common::reject;

// Takes a long because some bounds, such as NOB - NAC - 1, are computed in that type.
std::string num(long v) { return std::to_string(v); }

}  // namespace

// Fills c in record order, testing each count before it serves as a length: NHHQ, for example, is
// held to 0..MAXNHHQ before LAGQ(1..NHHQ) is read into an array of that capacity.
void read_grid_control(const std::string& name, bool marquent, GridControl& c) {
  using common::range;
  using common::READ;
  const int u = CONTROL_UNIT;
  c.marquent = marquent;
  c.file = name;
  common::OPEN(u, name);

  // record 1
  if (marquent)
    READ(u, {c.NOB, c.NAC, c.ND, c.NK, c.NP, c.MSPAN, c.NM, c.MHM}, "NOB, NAC, ND, NK, NP, MSPAN, NM, MHM");
  else
    READ(u, {c.NOB, c.NAC, c.ND, c.NK, c.NP, c.MSPAN, c.NM}, "NOB, NAC, ND, NK, NP, MSPAN, NM");
  // Kept because checks on later records also depend on NOB, NAC, NK and NP and must cite the line
  // they came from.
  const int line1 = common::channel_line(u);
  check_range(u, "1", "NOB", c.NOB, 1, MAXSERIES);
  check_range(u, "1", "NAC", c.NAC, 0, MAXNAC);
  check_min(u, "1", "ND", c.ND, 1);
  if (c.NK != 2) reject(u, "1", "NK", c.NK, "NK = 2 (the study estimates two regimes)");
  check_range(u, "1", "NP", c.NP, 0, MAXCOEF - 1);
  // The first row fitted is t = NM + 1, so NM >= ND and NM >= NP keep x(t-ND) and x(t-NP) at index
  // 1 or above.
  if (c.NM < c.ND) reject(u, "1", "NM", c.NM, "NM >= ND = " + num(c.ND));
  if (c.NM < c.NP) reject(u, "1", "NM", c.NM, "NM >= NP = " + num(c.NP));
  // Leaves more than NAC rows to fit: with NOB = 100 and NAC = 20, NM may be at most 79, which
  // gives 21 rows.
  if (static_cast<long>(c.NOB) - c.NM <= c.NAC)
    reject(u, "1", "NM", c.NM, "NM <= NOB - NAC - 1 = " + num(static_cast<long>(c.NOB) - c.NAC - 1));
  if (marquent) {
    // The subset step looks up a pair coefficient for each AR lag 1..NP, and these exist only up
    // to MHM.
    if (c.MHM < c.NP) reject(u, "1", "MHM", c.MHM, "MHM >= NP = " + num(c.NP));
    if (c.MHM > c.NM) reject(u, "1", "MHM", c.MHM, "MHM <= NM = " + num(c.NM));
    // The two-sided rows end at NOB - MHM and at least one must remain: with NOB = 100 and NM =
    // 60, MHM = 39 leaves just t = 61.
    if (static_cast<long>(c.NOB) - c.MHM <= c.NM)
      reject(u, "1", "MHM", c.MHM, "MHM <= NOB - NM - 1 = " + num(static_cast<long>(c.NOB) - c.NM - 1));
  }

  // record 2
  READ(u, {c.ISEVEN, c.CHC, c.ICRI, c.ICFLAG}, "ISEVEN, CHC, ICRI, ICFLAG");
  // Needed by the MHM bound below, which ICFLAG shifts: 60 with the intercept, 61 without.
  const int line2 = common::channel_line(u);
  // Zero is allowed, as the grid loop then runs no candidate and never divides by ISEVEN. Sorted
  // candidates take their limits from NOB instead.
  if (!marquent) check_min(u, "2", "ISEVEN", c.ISEVEN, 0);
  if (c.NP + c.iconst() < 1)
    reject(u, "2", "ICFLAG", c.ICFLAG,
           "ICFLAG = 1 when NP = 0 (no coefficient to estimate; " + common::at_line("NP", line1) + ")");
  // MHM stands on record 1: reported there, with the ICFLAG that the bound
  // depends on.
  if (marquent && c.MHM + c.iconst() > MAXTWOSIDED)
    common::reject_control(common::channel_name(u), line1, "1", "MHM", common::control_value(c.MHM),
                           "MHM <= " + num(MAXTWOSIDED - c.iconst()) + " (" +
                               num(MAXTWOSIDED) + " coefficients with the intercept; " + common::items_at({{"ICFLAG", c.ICFLAG, line2}}) + ")");

  // record 3
  READ(u, {c.MCIT, c.NSCART, c.IMODEL, c.VARE, c.NREGP1, c.NOPXA}, "MCIT, NSCART, IMODEL, VARE, NREGP1, NOPXA");
  const int line3 = common::channel_line(u);
  check_min(u, "3", "MCIT", c.MCIT, 0);
  // Must precede the next two reads, whose lengths are NREGP1 and NOPXA.
  check_true_model(u, "3", c.NOB, line1, c.NSCART, c.VARE, c.NREGP1, c.NOPXA, MAXSERIES, 2);
  READ(u, {range(c.RXA, 1, c.NREGP1)}, "RXA", {"NREGP1", c.NREGP1, line3});
  READ(u, {range(c.PXA, 1, c.NOPXA)}, "PXA", {"NOPXA", c.NOPXA, line3});

  // record 6
  READ(u, {c.TOLER, c.ALPHA}, "TOLER, ALPHA");
  // Written as a negated condition so that a NaN is rejected too.
  if (!(c.ALPHA > 0.0 && c.ALPHA < 1.0)) reject_real(u, "6", "ALPHA", c.ALPHA, "0 < ALPHA < 1");
  // Tries each degree of freedom up to NAC, the largest lag allowed, and df = 1 even when NAC is
  // 0.
  for (int df = 1; df <= (c.NAC > 1 ? c.NAC : 1); ++df) {
    // CHISQQ refuses some levels (it then gives -1, and every statistic would
    // count as a rejection).
    int f1 = 0, f2 = 0;
    const double g = common::LGAMSTIR(df / 2.0, f1);
    common::CHISQQ(1.0 - c.ALPHA, df, g, f2);
    if (f2 != 0)
      reject_real(u, "6", "ALPHA", c.ALPHA, "0.000002 <= 1 - ALPHA <= 0.999998 (the chi-square quantile's range)");
  }

  // records 7, 8
  READ(u, {c.NHHQ}, "NHHQ");
  check_range(u, "7", "NHHQ", c.NHHQ, 0, MAXNHHQ);
  READ(u, {range(c.LAGQ, 1, c.NHHQ)}, "LAGQ", {"NHHQ", c.NHHQ, common::channel_line(u)});
  // With NAC = 0 no lag can meet both bounds, so NHHQ must then be 0.
  for (int p = 1; p <= c.NHHQ; ++p)
    common::check_bound(u, "8", "LAGQ(" + num(p) + ")", c.LAGQ(p), 1, "NAC", c.NAC, common::at_line("NAC", line1));

  // records 9 .. 12
  READ(u, {range(c.D2CRIT, 1, c.NK)}, "D2CRIT", {"NK", c.NK, line1});
  READ(u, {c.iseed1, c.iseed2, c.ix, c.iy, c.iz}, "iseed1, iseed2, ix, iy, iz");
  READ(u, {c.iprint}, "iprint");
  c.printout = common::READ_FIELD(u, 72, "the printout's name");
  // Taken before CLOSE, while the channel still knows its position.
  c.printout_at = common::read_at(u);
  common::CLOSE(u);
}

void write_grid_header(const GridControl& c) {
  using common::out_range;
  using common::WRITE;
  using common::WRITE_FREE;
  const int o = PRINT_UNIT;
  if (c.marquent) {
    WRITE(o, "(' ','MARQUENT (mainpgm) February 2004',/,' ','Estimate of 2-regimes SSETAR model - Setarma comparison')");
    WRITE(o, "(' ','NOB,NAC,ND,NK,NP,MSPAN,NM,MHM= ',/,' ',8I7)",
          {c.NOB, c.NAC, c.ND, c.NK, c.NP, c.MSPAN, c.NM, c.MHM});
  } else {
    WRITE(o, "(' ','FENMORO (mainpgm) December 2002',/,' ','Estimate of 2-regimes TAR model - Setarma comparison')");
    WRITE(o, "(' ','NOB,NAC,ND,NK,NP,MSPAN,NM= ',/,' ',7I7)", {c.NOB, c.NAC, c.ND, c.NK, c.NP, c.MSPAN, c.NM});
  }
  // The values are matched by position and many neighbours are integers, so a swapped pair would
  // still compile.
  write_header_echo(o, {c.ISEVEN, c.CHC, c.ICRI, c.ICFLAG, c.iseed1, c.iseed2, c.ix, c.iy, c.iz, c.MCIT, c.NSCART,
                        c.IMODEL, c.VARE, c.NREGP1, c.NOPXA, &c.RXA, &c.PXA});
  WRITE_FREE(o, {"TOLER ", c.TOLER});
  WRITE_FREE(o, {"ALPHA ", c.ALPHA});
  WRITE_FREE(o, {c.NHHQ, " lag test Q"});
  // The format is reused every ten values: 36 lags take four lines, the last with six.
  WRITE(o, "(' ',10I7)", {out_range(c.LAGQ, 1, c.NHHQ)});
  WRITE_FREE(o, {"critical values test d2 for regime "});
  WRITE(o, "(' ',7F10.4)", {out_range(c.D2CRIT, 1, c.NK)});
  WRITE(o, "(' ','data printout file')");
  WRITE(o, "(' ',A72)", {c.printout});
  WRITE(o, "(' ','stampa serie originale e stimata iprint ',I6)", {c.iprint});
  WRITE(o, "(' ','//')");
}

}  // namespace tar
