// WIMBEL's control file, header, replication, summary and curve files.
#include "tar/wimbel_study.hpp"

#include <cfenv>
#include <cmath>
#include <memory>
#include <string>

#include "common/control.hpp"
#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "common/regime.hpp"
#include "common/replications.hpp"
#include "common/runfiles.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "tar/control_checks.hpp"
#include "tar/study_header.hpp"
#include "tar/grid_study.hpp"
#include "tar/study_simulation.hpp"

namespace tar {

using common::NINT;
using common::Vec;
using common::WRITE;

namespace {
std::string num(long v) { return std::to_string(v); }

// op(x, y) with the traps held: an infinity where the result overflows. The
// operands and the result pass through volatiles, so that the arithmetic
// stays between holding the traps and arming them again.
template <class Op>
double held(double x, double y, Op op) {
  // feholdexcept saves the environment, clears the flags and lets exceptions pass without a trap;
  // fesetenv puts the saved environment back and drops whatever op raised. An overflow therefore
  // reaches the caller only as the returned value, which the caller has to test, as grid_size does
  // with isfinite and its range comparisons.
  std::fenv_t env;
  std::feholdexcept(&env);
  volatile double vx = x, vy = y;
  volatile double r = op(vx, vy);
  std::fesetenv(&env);
  return r;
}
double held_sub(double x, double y) { return held(x, y, [](double a, double b) { return a - b; }); }
double held_div(double x, double y) { return held(x, y, [](double a, double b) { return a / b; }); }

// NGRID = NINT((RXA(NREGP1) - RXA(1))/passo) + 1 in 1..MAXNGRID, worked out
// without a trap, blaming what causes a grid outside it: RXA (its record,
// `rxa_line`) for a span beyond the reals or a reversed one, passo (the
// record just read) for too many points.
int grid_size(const WimbelControl& c, int rxa_line) {
  // Example: RXA(1) = -3, RXA(NREGP1) = 3 and passo = 0.5 give a span of 12 steps and NGRID = 13,
  // both ends included. passo must already be known to be positive, since a zero or negative step
  // would upset the division and the sign tests below.
  const int n = c.NREGP1;
  const double a = c.RXA(1), b = c.RXA(n);
  const std::string last = "RXA(" + num(n) + ")";
  // The item of the two with the larger size, the one that takes the span
  // out of range.
  const bool first = std::fabs(a) >= std::fabs(b);
  // Blames the end point of larger size, RXA(1) on a tie, and prints that item's own value.
  // Callers word the limit to match the same choice.
  auto reject_rxa = [&](const std::string& limit) {
    common::reject_control(c.file, rxa_line, "6", first ? "RXA(1)" : last, common::control_value(first ? a : b),
                           limit);
  };
  // With ends such as -1.5e308 and 1.5e308 the difference overflows. Held, it arrives as an
  // infinity that can be reported against RXA; with traps armed the run would stop here without
  // naming the item.
  const double d = held_sub(b, a);
  if (!std::isfinite(d))
    reject_rxa(last + " - RXA(1) within the range of the reals (the span of the grid of threshold-variable values)");
  const double span = held_div(d, c.passo);
  // Only a reversal of more than half a step is refused. With passo = 0.5, ends 3 and 1 give -4
  // and are rejected, while ends 1.1 and 1.0 give -0.2, which rounds to 0 and leaves a grid of one
  // point.
  if (span < -0.5)  // a reversed range: no step gives a grid point
    reject_rxa((first ? "RXA(1) <= " + last + " + passo/2 = " + common::control_value(held_sub(b, -c.passo / 2.0))
                      : last + " >= RXA(1) - passo/2 = " + common::control_value(held_sub(a, c.passo / 2.0))) +
               " (NGRID = NINT((" + last + " - RXA(1))/passo) + 1 >= 1)");
  // Written as a negated comparison so that an infinite span, from a tiny passo, and a NaN are
  // both rejected. It also has to precede NINT, whose result is an int and could not hold a huge
  // span.
  if (!(span < MAXNGRID - 0.5))
    common::reject_real(CONTROL_UNIT, "8", "passo", c.passo,
                        "passo > (" + last + " - RXA(1))/" + common::control_value(MAXNGRID - 0.5) + " = " +
                            common::control_value(d / (MAXNGRID - 0.5)) + " (NGRID = NINT((" + last +
                            " - RXA(1))/passo) + 1 <= " + num(MAXNGRID) + ", RXA on line " + num(rxa_line) + ")");
  return NINT(span) + 1;
}
}  // namespace

// Reads the control records in their fixed order and checks each item before a later read, size or
// division depends on it. It also fills the derived fields NM, NGRID, STEP and nnxxxx, which setup
// and report use without checking again.
void read_wimbel_control(const std::string& name, WimbelControl& c) {
  using common::check_min;
  using common::check_range;
  using common::range;
  using common::READ;
  using common::reject;
  const int u = CONTROL_UNIT;
  c.file = name;
  common::OPEN(u, name);
  READ(u, {c.NOB, c.NAC, c.NP, c.ND, c.MSPAN}, "NOB, NAC, NP, ND, MSPAN");
  // The record number is taken straight after its READ, because the next READ moves the channel
  // on. Later checks that involve items of this record can then name the right line.
  const int line1 = common::channel_line(u);
  check_range(u, "1", "NOB", c.NOB, 1, MAXSERIES);
  check_range(u, "1", "NAC", c.NAC, 0, MAXNAC);
  check_range(u, "1", "NP", c.NP, 1, MAXCOEF - 1);
  check_min(u, "1", "ND", c.ND, 1);
  c.NM = c.ND > c.NP ? c.ND : c.NP;
  // At least NAC + 1 values must remain after the first NM. With ND = 3, NP = 2 and NAC = 20, NM
  // is 3 and NOB must be 24 or more. ND has no upper limit here, so the sums are done in long.
  if (static_cast<long>(c.NOB) - c.NM <= c.NAC)
    reject(u, "1", "NOB", c.NOB, "NOB >= max(ND, NP) + NAC + 1 = " + num(static_cast<long>(c.NM) + c.NAC + 1));
  READ(u, {c.ISEVEN, c.CHC, c.ICRI, c.ICFLAG}, "ISEVEN, CHC, ICRI, ICFLAG");
  check_min(u, "2", "ISEVEN", c.ISEVEN, 0);
  READ(u, {c.iprint}, "iprint");
  READ(u, {c.iseed1, c.iseed2, c.ix, c.iy, c.iz}, "iseed1, iseed2, ix, iy, iz");
  check_range(u, "4", "ix", c.ix, common::SEED3_MIN, common::SEED3_MAX);
  check_range(u, "4", "iy", c.iy, common::SEED3_MIN, common::SEED3_MAX);
  check_range(u, "4", "iz", c.iz, common::SEED3_MIN, common::SEED3_MAX);
  READ(u, {c.MCIT, c.NSCART, c.IMODEL, c.VARE, c.NREGP1, c.NOPXA}, "MCIT, NSCART, IMODEL, VARE, NREGP1, NOPXA");
  check_range(u, "5", "MCIT", c.MCIT, 0, MAXMCIT);
  const int line5 = common::channel_line(u);
  // Has to come before the next two reads, which take their lengths from NREGP1 and NOPXA.
  check_true_model(u, "5", c.NOB, line1, c.NSCART, c.VARE, c.NREGP1, c.NOPXA, MAXSERIES, 4);
  READ(u, {range(c.RXA, 1, c.NREGP1)}, "RXA", {"NREGP1", c.NREGP1, line5});
  const int line6 = common::channel_line(u);
  READ(u, {range(c.PXA, 1, c.NOPXA)}, "PXA", {"NOPXA", c.NOPXA, line5});
  READ(u, {c.passo, c.nbox, c.alph3}, "passo, nbox, alph3");
  // The negated test also refuses a NaN. It must come before grid_size, which divides by passo.
  if (!(c.passo > 0.0)) reject_real(u, "8", "passo", c.passo, "passo > 0");
  c.NGRID = grid_size(c, line6);
  check_min(u, "8", "nbox", c.nbox, 1);
  // Spacing of the box-plot points in grid steps. NGRID = 13 and nbox = 5 give 2.6, so STEP = 3;
  // nbox = 30 gives 0.43, so STEP = 0, and the loop in report that advances by STEP would stand
  // still.
  c.STEP = NINT(static_cast<double>(c.NGRID) / c.nbox);
  // NGRID comes from the RXA of its own line and from passo.
  const std::string grid = "NGRID from passo and " + common::at_line("RXA", line6);
  if (c.STEP < 1)
    reject(u, "8", "nbox", c.nbox,
           "STEP = NINT(NGRID/nbox) >= 1, nbox < 2 NGRID = " + num(2L * c.NGRID) + " (the box-plot loop would not end; " +
               grid + ")");
  if (!(c.alph3 >= 0.0 && c.alph3 < 0.5)) reject_real(u, "8", "alph3", c.alph3, "0 <= alph3 < 0.5");
  // Number of errors cut from each end of the sorted list. alph3 below 0.5 does not by itself
  // leave something to average: NGRID = 2 with alph3 = 0.49 rounds to 1 per end and nx0 = 0, hence
  // the check that follows.
  c.nnxxxx = NINT(c.NGRID * c.alph3);
  if (c.NGRID - 2 * c.nnxxxx < 1)
    reject_real(u, "8", "alph3", c.alph3,
                "nx0 = NGRID - 2 NINT(NGRID alph3) >= 1 with NGRID = " + num(c.NGRID) + " (the trimmed mean divides by nx0; " +
                    grid + ")");
  c.printout = common::READ_FIELD(u, 72, "the printout's name");
  c.printout_at = common::read_at(u);
  common::CLOSE(u);
}

// Echoes the control items to PRINT_UNIT, which the caller must have opened. It reads only the
// record, so it can run before the study is set up.
void write_wimbel_header(const WimbelControl& c) {
  using common::out_range;
  using common::WRITE_FREE;
  const int o = PRINT_UNIT;
  WRITE(o, "(' ','WIMBEL (mainpgm) July 2002',/,' ','Estimate of 2-regimes TAR model')");
  WRITE(o, "(' ','NOB,NAC,NP,ND,MSPAN= ',5I7)", {c.NOB, c.NAC, c.NP, c.ND, c.MSPAN});
  write_header_echo(o, {c.ISEVEN, c.CHC, c.ICRI, c.ICFLAG, c.iseed1, c.iseed2, c.ix, c.iy, c.iz, c.MCIT, c.NSCART,
                        c.IMODEL, c.VARE, c.NREGP1, c.NOPXA, &c.RXA, &c.PXA});
  WRITE_FREE(o, {"passo, nbox, alph3"});
  WRITE(o, "(' ',F10.4,I10,F10.4)", {c.passo, c.nbox, c.alph3});
  WRITE(o, "(' ','data printout file')");
  WRITE(o, "(' ',A72)", {c.printout});
  WRITE(o, "(' ','stampa serie originale e stimata iprint ',I6)", {c.iprint});
  WRITE(o, "(' ','//')");
}

// Sizes every array from the checked control record, seeds the generator and fills the two fixed
// columns of BOXTAB. Call it once before the first replication; it also opens variance.txt, which
// stays open until report closes it.
void WimbelStudy::setup(const WimbelControl& c, Kernel kernel) {
  spec = SeriesSpec(c.NOB, c.NSCART, c.NM, c.NAC, c.ICFLAG, c.NREGP1, c.NOPXA, c.VARE, c.RXA, c.PXA, 2);
  series.size(c.NSCART, c.NOB, c.NAC);
  err.resize(c.NGRID, 0.0);
  errw.resize(c.NGRID, 0.0);
  errs.resize(c.NGRID, 0.0);
  erank.resize(c.NGRID, 0);
  eperm.resize(c.NGRID, 0);
  // One row per grid point. Column 1 is the grid value, column 2 the true lag-1 coefficient there,
  // and the columns from 3 on take one estimated curve each, enough for MCIT accepted
  // replications.
  BOXTAB.resize(c.NGRID, c.MCIT + 2, 0.0);
  seed3.IX = c.ix;
  seed3.IY = c.iy;
  seed3.IZ = c.iz;
  opt.candidates = Candidates::grid;
  opt.ISEVEN = c.ISEVEN;
  opt.CHC = c.CHC;
  opt.intercept = false;  // never a column of ones, whatever ICFLAG says
  opt.kernel = kernel;
  sw.size(c.NOB, c.NP, 0);
  model = study_record(c.ICFLAG, c.ICRI, c.NP, c.ND, c.NM);

  // Grid of threshold-variable values and the true lag-1 coefficient there.
  const int m = c.NOPXA / (c.NREGP1 - 1);
  // The outer values RXA(1) and RXA(NREGP1) bound the grid and are not regime limits, so they are
  // left out. With NREGP1 = 3 only RXA(2) is copied.
  Vec R(MAXTHR, 0.0);  // inner true thresholds RXA(2..NREGP1-1)
  for (int j = 1; j <= c.NREGP1 - 2; ++j) R(j) = c.RXA(j + 1);
  // Starts one step early because the loop adds passo before storing. The last point need not
  // equal RXA(NREGP1): a span of 1 with passo = 0.3 gives 4 points and ends near 0.9, with passo =
  // 0.35 near 1.05.
  double xg = c.RXA(1) - c.passo;
  for (int g = 1; g <= c.NGRID; ++g) {
    xg = xg + c.passo;
    BOXTAB(g, 1) = xg;
    const int j = common::regime(xg, R, c.NREGP1 - 1);
    // PXA holds m values per regime, the intercept first, so lag 1 is the second of each group.
    // With NOPXA = 4 and two regimes m is 2, and the values used are PXA(2) and PXA(4).
    BOXTAB(g, 2) = c.PXA((j - 1) * m + 2);
  }
  common::OPEN(VARIANCE_UNIT, "variance.txt");
}

// Simulates one series, estimates the two-regime model on it by the grid search and adds the
// result to the running sums. The search leaves its estimate in model, which simulation fills
// again with the true model, so everything needed from it is taken within this call.
void WimbelStudy::replication(const WimbelControl& c, int r) {
  TarModel& md = model;
  common::WRITE_FREE(common::CONSOLE, {"repl.", r});
  // The series of fenmoro's replication, from SEED3 (the total variance is
  // computed but not used).
  simulate_replication(seed3, spec, md, series, stats);
  const double evr = stats.ev, XMEAN = stats.XMEAN;
  grid_search(series.x, c.NOB, stats.MEAN, stats.SD, series.S, opt, md, sw, best);
  if (!best.found) {
    // No candidate accepted: the record holds the true model and the regime
    // values are not this replication's; nothing of it is recorded.
    ++NOCAND;
    return;
  }
  // The sums of squares of the two regimes are pooled over their joint number of observations, so
  // wvr and rvr are weighted by regime size, not plain averages of two variances.
  const int ntot = best.stats.N(1) + best.stats.N(2);
  const double wvr = (best.stats.SST(1) + best.stats.SST(2)) / ntot;
  const double rvr = (best.stats.RSS(1) + best.stats.RSS(2)) / ntot;
  WRITE(VARIANCE_UNIT, "(I10,F30.10)", {ntot, rvr});

  // Columns are numbered by accepted replications, not by r, so a skipped one leaves no gap. The
  // first accepted curve goes to column 3, and report relies on columns 3 to ncurves + 2 being
  // filled.
  const int col = ++ncurves + 2;
  // The estimated threshold is on the scale of the series less its mean, the grid on the original
  // scale, hence the subtraction. With THR(2) = -0.2 and XMEAN = 0.5, grid values up to 0.3 take
  // the coefficient of regime 1.
  for (int g = 1; g <= c.NGRID; ++g)
    BOXTAB(g, col) = BOXTAB(g, 1) - XMEAN <= md.THR(2) ? md.PHI(1, 1) : md.PHI(2, 1);

  const int pmin = md.ORD(1) < md.ORD(2) ? md.ORD(1) : md.ORD(2);
  lastPMIN = pmin;
  // An identification counts as exact when the number of thresholds matches the true model and the
  // smaller of the two orders equals NP. Only these enter the parameter means, whose divisor is
  // KEXACT; the sums further down use KITER.
  if (md.NTHR == c.NREGP1 && pmin == c.NP) {
    ++KEXACT;
    wvx.add(wvr);
    rvx.add(rvr);
    // PAEST keeps a zero in each intercept position, PHIEST does not. With NP = 2 the slots of
    // PAEST are 0, phi11, phi12, 0, phi21, phi22, and PHIEST has four. report indexes both by this
    // layout.
    int q = 0, h = 0;
    for (int k = 1; k <= 2; ++k) {
      PAEST(++q).add(0.0);
      for (int j = 1; j <= md.ORD(k); ++j) {
        PAEST(++q).add(md.PHI(k, j));
        PHIEST(++h).add(md.PHI(k, j));
      }
    }
    for (int i = 1; i <= 3; ++i) THR(i).add(md.THR(i));
    // The true threshold is moved to the centred scale of the estimate before the two are
    // compared.
    if (std::fabs(md.THR(2) - (c.RXA(2) - XMEAN)) < common::sp(0.1f)) ++NCORRECT;
  }
  ++KITER;
  K.add(md.K);
  PMIN.add(pmin);
  // These two sums receive only zeros here; report still prints their lines.
  counter1.add(0.0);
  counter2.add(0.0);
  wv.add(wvr);
  rv.add(rvr);
  ev.add(evr);
}

// Call it once after the last replication. The sums hold no count of their own, so each mean is
// formed with the divisor passed here, KEXACT or KITER, and the blocks that divide are entered
// only when that count is above zero.
void WimbelStudy::report(const WimbelControl& c) {
  const int o = PRINT_UNIT;
  const common::Format& PAIR = common::format("(' ',2F30.6)");
  auto pair = [&](const common::MeanSe& s, double n) { common::write_mean_se(o, PAIR, s, n); };
  common::CLOSE(VARIANCE_UNIT);
  if (KEXACT == 0) {
    WRITE(o, "(' ','NOT EVEN A SINGLE EXACT IDENTIFICATION')");
  } else {
    const double n = KEXACT;
    WRITE(o, "(' ','Exact id.',I8,4X,'k,p = ',2I8)", {KEXACT, model.K, lastPMIN});
    WRITE(o, "(' ','Correct threshold parameters: +-0.1 from true')");
    WRITE(o, "(' ',17I4)", {NCORRECT});
    WRITE(o, "(' ','total variance, residual variance (mean,se)')");
    pair(wvx, n);
    pair(rvx, n);
    WRITE(o, "(' ','estimated parameters pa (mean,se)')");
    for (int i = 1; i <= 2 * c.NP + 2; ++i) pair(PAEST(i), n);
    // Every estimate has order NP, so 2 NP lines whatever the last replication.
    WRITE(o, "(' ','estimated parameters phi (mean,se)')");
    for (int i = 1; i <= 2 * c.NP; ++i) pair(PHIEST(i), n);
    WRITE(o, "(' ','regimes thresholds (mean,se)')");
    for (int i = 1; i <= 3; ++i) pair(THR(i), n);
  }
  if (KITER > 0) {
    const double n = KITER;
    WRITE(o, "(' ','All identifications KITER = ',I8)", {KITER});
    WRITE(o, "(' ','number of regimes, AR order (mean,se)')");
    pair(K, n);
    pair(PMIN, n);
    WRITE(o, "(' ','number of iterations, calls to function (mean,se)')");
    pair(counter1, n);
    pair(counter2, n);
    WRITE(o, "(' ','time series var, residual var, error var (mean,se)')");
    pair(wv, n);
    pair(rv, n);
    pair(ev, n);
    // dev = true coefficient - mean estimate, intercept positions included
    // (the estimate has none); orders that differ compare with zeros.
    const int p = c.ptrue();
    const int top = (p > c.NP ? p : c.NP) + 1;
    // The comparison covers the longer of the two orders. With true order 3 and NP = 2, top is 4:
    // position 1 is the intercept, and position 4 sets the true third lag against an estimate of
    // 0.
    Vec dev(2 * top, 0.0);
    int q = 0;
    for (int k = 1; k <= 2; ++k) {
      for (int j = 1; j <= top; ++j) {
        // The means come from exact identifications only. With none, every estimate counts as 0
        // and the printed figure is 100 times the sum of the squared true coefficients.
        const double est = j <= c.NP + 1 && KEXACT > 0 ? PAEST((k - 1) * (c.NP + 1) + j).mean(KEXACT) : 0.0;
        dev(++q) = true_coef(c.PXA, p, k, j) - est;
      }
    }
    const double bias = 100.0 * common::SAFEDOT(dot, q, dev, dev);
    WRITE(o, "(' ','100 * Sum(true.param-average_estim.param)^2')");
    WRITE(o, PAIR, {bias});
  }
  if (NOCAND > 0)
    WRITE(o, "(' ','replications without an accepted threshold candidate (skipped) ',I10)", {NOCAND});

  // Curves at every STEP-th grid point from G0 up to NGRID-1.
  const int G0 = NINT(c.STEP / 2.0);
  Vec row(c.NGRID, 0.0);
  common::OPEN(BOXPLOT_UNIT, "boxplot.txt");
  // Each column of BOXTAB becomes one output row: first the grid values, then the true
  // coefficients, then one row per accepted replication. A row of more than 102 values continues
  // on the next line.
  for (int col = 1; col <= ncurves + 2; ++col) {
    int nv = 0;
    for (int g = G0; g <= c.NGRID - 1; g += c.STEP) row(++nv) = BOXTAB(g, col);
    WRITE(BOXPLOT_UNIT, "(102F10.4)", {common::out_range(row, 1, nv)});
  }
  common::CLOSE(BOXPLOT_UNIT);

  // Trimmed means of the absolute and of the squared errors of each curve.
  const int nx1 = c.nnxxxx + 1, nx2 = c.NGRID - c.nnxxxx, nx0 = c.NGRID - 2 * c.nnxxxx;
  // Pass 1 uses absolute errors and pass 2 squared errors, with the same trimming. NGRID = 13 and
  // alph3 = 0.1 give nnxxxx = 1, so sorted positions 2 to 12 are summed and divided by nx0 = 11.
  for (int pass = 1; pass <= 2; ++pass) {
    WRITE(o, "(' ','Parameters for the trimmed mean')");
    WRITE(o, "(' ','nnxxxx, nx1, nx2, nx0',5X,4I6)", {c.nnxxxx, nx1, nx2, nx0});
    const int unit = pass == 1 ? TRIMMED_UNIT : TRIMME2_UNIT;
    common::OPEN(unit, pass == 1 ? "trimmed.txt" : "trimme2.txt");
    for (int j = 1; j <= ncurves; ++j) {
      for (int g = 1; g <= c.NGRID; ++g) {
        const double d = BOXTAB(g, j + 2) - BOXTAB(g, 2);
        err(g) = pass == 1 ? std::fabs(d) : d * d;
      }
      common::SORTRANK(err, errw, errs, erank, eperm, c.NGRID);
      double s = 0.0;
      for (int g = nx1; g <= nx2; ++g) s += errs(g);
      WRITE(unit, "(102F10.4)", {s / nx0});
    }
    common::CLOSE(unit);
  }
}

// Runs the whole study in the order its parts need: control file, file check, printout and header,
// setup, replications, report.
void run_wimbel(const std::string& control_file) {
  auto c = std::make_unique<WimbelControl>();
  read_wimbel_control(control_file, *c);
  common::RunFiles files;  // no output may overwrite another file of the run
  files.input(CONTROL_UNIT, "control file", c->file);
  files.output(PRINT_UNIT, "printout", c->printout, c->printout_at);
  files.output(VARIANCE_UNIT, "variance file", "variance.txt");
  files.output(BOXPLOT_UNIT, "box-plot file", "boxplot.txt");
  files.output(TRIMMED_UNIT, "trimmed-mean file", "trimmed.txt");
  files.output(TRIMME2_UNIT, "squared trimmed-mean file", "trimme2.txt");
  // Must stay ahead of the first output OPEN, since the printout's name comes from the control
  // file and could equal that of the control file or of one of the fixed outputs.
  files.check();
  common::OPEN(PRINT_UNIT, c->printout);
  write_wimbel_header(*c);
  auto s = std::make_unique<WimbelStudy>();
  s->setup(*c);
  // MCIT = 0 is allowed: report then states that there was no exact identification, boxplot.txt
  // holds just the grid and the true curve, and the trimmed-mean files get no rows.
  common::run_replications(c->MCIT, "an explosive true model can cause this",
                           [&](int r) { s->replication(*c, r); });
  s->report(*c);
  common::CLOSE(PRINT_UNIT);
  common::STOP();
}

}  // namespace tar
