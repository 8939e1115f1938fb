// wimbel end to end: header and summary layout, the four result files and
// their record counts, the box-plot records against the grid and the true
// curve, the trimmed means recomputed from the box-plot curves, the seeds
// that matter and those that do not, and the rejected control values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/numeric.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "tar/tests/grid_setup.hpp"
#include "testsupport/progtest.hpp"

namespace {

using tartest::Acc;
using tartest::fields;
using tartest::fmt;
using testsupport::file_exists;
using testsupport::read_file;
using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;

// Control values of one run. A test changes a few fields, and the same object then yields the
// control file, the expected header and the expected results, so these stay in step. The defaults
// give a grid of NINT(6/0.1) + 1 = 61 points.
struct Wim {
  int NOB = 400, NAC = 8, NP = 1, ND = 1, MSPAN = 10;
  int ISEVEN = 30;
  double CHC = 2.0;
  int ICRI = 1, ICFLAG = 0, iprint = 0;
  int iseed1 = 5, iseed2 = 6, ix = 11, iy = 222, iz = 3333;
  int MCIT = 6, NSCART = 100, IMODEL = 4;
  double VARE = 1.0;
  // First grid value, true threshold, last grid value. The vector must keep three entries, because
  // control() and header() write the count as a literal 3.
  std::vector<double> RXA = {-3.0, 0.5, 3.0};
  // Intercept and lag coefficients of regime 1, then those of regime 2. curve_grid and
  // expected_wimbel index the four-entry layout directly (lag 1 at positions 1 and 3), so they do
  // not fit a longer vector.
  std::vector<double> PXA = {0.0, 0.7, 0.0, -0.7};
  double passo = 0.1;
  int nbox = 61;
  double alph3 = 0.05;
  std::string name = "wim.out";
  // Writes the values in the order in which header() expects them echoed; a field added or moved
  // here needs the same change there.
  std::string control() const {
    std::ostringstream s;
    s << NOB << " " << NAC << " " << NP << " " << ND << " " << MSPAN << "\n"
      << ISEVEN << " " << CHC << " " << ICRI << " " << ICFLAG << "\n"
      << iprint << "\n"
      << iseed1 << " " << iseed2 << " " << ix << " " << iy << " " << iz << "\n"
      << MCIT << " " << NSCART << " " << IMODEL << " " << VARE << " 3 " << PXA.size() << "\n";
    for (double v : RXA) s << v << " ";
    s << "\n";
    for (double v : PXA) s << v << " ";
    s << "\n" << passo << " " << nbox << " " << alph3 << "\n" << name << "\n";
    return s.str();
  }
};

// Builds the expected echo of the control values. The tests compare it line by line and use its
// size as the index where the summary starts, so a line too many or too few here shifts the checks
// that follow.
std::vector<std::string> header(const Wim& w) {
  std::vector<std::string> h;
  // The slash in this format makes two records, hence append instead of push_back.
  tartest::append(h, fmt("(' ','WIMBEL (mainpgm) July 2002',/,' ','Estimate of 2-regimes TAR model')", {}));
  h.push_back(fmt("(' ','NOB,NAC,NP,ND,MSPAN= ',5I7)", {w.NOB, w.NAC, w.NP, w.ND, w.MSPAN}));
  h.push_back(fmt("(' ','ISEVEN,CHC,ICRI,ICFLAG',I2,F10.4,2I2)", {w.ISEVEN, w.CHC, w.ICRI, w.ICFLAG}));
  h.push_back(" iseed1, iseed2, ix, iy, iz");
  h.push_back(fmt("(' ',5I10)", {w.iseed1, w.iseed2, w.ix, w.iy, w.iz}));
  h.push_back(" MCIT, NSCART, IMODEL, VARE, NREGP1, NOPXA");
  h.push_back(fmt("(' ',2I8,I3,F10.4,I4,I5)", {w.MCIT, w.NSCART, w.IMODEL, w.VARE, 3, static_cast<int>(w.PXA.size())}));
  h.push_back(" (RXA(I), I =1 , NREGP1)");
  h.push_back(fields("(F7.4)", w.RXA));
  h.push_back(" (PXA(I), I =1 , NOPXA)");
  h.push_back(fields("(F7.4)", w.PXA));
  h.push_back(" passo, nbox, alph3");
  h.push_back(fmt("(' ',F10.4,I10,F10.4)", {w.passo, w.nbox, w.alph3}));
  h.push_back(" data printout file");
  // The name is echoed blank-padded to 72 characters after a leading blank. It may not be longer
  // than 72, since the unsigned difference would wrap around.
  h.push_back(" " + w.name + std::string(72 - w.name.size(), ' '));
  h.push_back(fmt("(' ','stampa serie originale e stimata iprint ',I6)", {w.iprint}));
  h.push_back(" //");
  return h;
}

// Runs wimbel on the control text of w; dir comes back as the directory from which the tests read
// the output files.
testsupport::RunResult run(const std::string& test, const Wim& w, std::string& dir) {
  return testsupport::run_control(test, "wimbel", w.control(), dir);
}

// Grid values x_g (repeated addition of passo from RXA(1)) and the true
// lag-1 coefficient there (regime 1 up to RXA(2)), g = 1..NGRID.
void curve_grid(const Wim& w, int NGRID, std::vector<double>& xg, std::vector<double>& truec) {
  // Element 0 stays unused so that the indices equal the 1-based grid numbers.
  xg.assign(NGRID + 1, 0.0);
  truec.assign(NGRID + 1, 0.0);
  // Starting one step below RXA(1) makes the first addition land on it. The running sum must not
  // be replaced by a product: point 36 is nominally -3 + 35*0.1 = 0.5, the threshold itself, and
  // the rounding gathered on the way decides which regime it falls in.
  double g = w.RXA[0] - w.passo;
  for (int k = 1; k <= NGRID; ++k) {
    g = g + w.passo;
    xg[k] = g;
    truec[k] = g <= w.RXA[1] ? w.PXA[1] : w.PXA[3];
  }
}

// Cuts the line by column, ten characters a value, because F10.4 fields may touch without a blank
// between them. A rest shorter than ten characters is ignored, and a field that holds no number
// makes std::stod throw.
std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  for (std::size_t i = 0; i + 10 <= line.size(); i += 10) v.push_back(std::stod(line.substr(i, 10)));
  return v;
}

// Returns the index of the first line equal to text, or lines.size() when there is none, so a
// caller must check the result before it indexes with it.
std::size_t find(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
}

TEST(Wimbel, PrintoutAndResultFiles) {
  const Wim w;
  std::string dir;
  const auto r = run("wimbel-files", w, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = records(r.out);
  // MCIT records, then the stop line: 7 for the default 6 replications.
  ASSERT_EQ(out.size(), static_cast<std::size_t>(w.MCIT + 1));
  EXPECT_EQ(out.back(), "Stop - Program terminated.");
  const auto lines = records(read_file(dir + "/" + w.name));
  const auto h = header(w);
  ASSERT_GT(lines.size(), h.size());
  for (std::size_t i = 0; i < h.size(); ++i) EXPECT_EQ(lines[i], h[i]) << "line " << i + 1;

  // Summary layout: 2 NP + 2 "pa" lines (intercept positions hold 0), 2 NP
  // "phi" lines, three thresholds, then the all-replications block.
  std::size_t i = h.size();
  EXPECT_EQ(lines[i++], fmt("(' ','Exact id.',I8,4X,'k,p = ',2I8)", {w.MCIT, 2, w.NP}));
  EXPECT_EQ(lines[i++], " Correct threshold parameters: +-0.1 from true");
  // Skips the count of correct thresholds, which depends on the simulated series. The other bare
  // steps of i pass over data-dependent values in the same way, while the headings around them are
  // checked.
  ++i;
  EXPECT_EQ(lines[i++], " total variance, residual variance (mean,se)");
  i += 2;
  EXPECT_EQ(lines[i++], " estimated parameters pa (mean,se)");
  // The pa lines run intercept, lag 1, intercept, lag 1, so with NP = 1 the intercepts stand at
  // offsets 0 and 2.
  EXPECT_EQ(lines[i], fmt("(' ',2F30.6)", {0.0, 0.0}));
  EXPECT_EQ(lines[i + 2], fmt("(' ',2F30.6)", {0.0, 0.0}));
  i += 2 * w.NP + 2;
  EXPECT_EQ(lines[i++], " estimated parameters phi (mean,se)");
  i += 2 * w.NP;
  EXPECT_EQ(lines[i++], " regimes thresholds (mean,se)");
  i += 3;
  EXPECT_EQ(lines[i++], fmt("(' ','All identifications KITER = ',I8)", {w.MCIT}));
  EXPECT_EQ(lines[i++], " number of regimes, AR order (mean,se)");
  // Two regimes and order 1 are fixed by the set-up, so the means are exact and the standard
  // errors 0.
  EXPECT_EQ(lines[i++], fmt("(' ',2F30.6)", {2.0, 0.0}));
  EXPECT_EQ(lines[i++], fmt("(' ',2F30.6)", {1.0, 0.0}));
  EXPECT_EQ(lines[i++], " number of iterations, calls to function (mean,se)");
  EXPECT_EQ(lines[i++], fmt("(' ',2F30.6)", {0.0, 0.0}));
  EXPECT_EQ(lines[i++], fmt("(' ',2F30.6)", {0.0, 0.0}));
  EXPECT_EQ(lines[i++], " time series var, residual var, error var (mean,se)");
  i += 3;
  EXPECT_EQ(lines[i++], " 100 * Sum(true.param-average_estim.param)^2");
  ++i;
  // NGRID = NINT(6/0.1) + 1 = 61, nnxxxx = NINT(61*0.05) = 3.
  const std::string trim1 = " Parameters for the trimmed mean";
  const std::string trim2 = fmt("(' ','nnxxxx, nx1, nx2, nx0',5X,4I6)", {3, 4, 58, 55});
  // Four lines must remain, one two-line block for each of the two trimmed means. This also pins
  // that nothing follows them, and it guards the indexing below.
  ASSERT_EQ(lines.size(), i + 4);
  EXPECT_EQ(lines[i], trim1);
  EXPECT_EQ(lines[i + 1], trim2);
  EXPECT_EQ(lines[i + 2], trim1);
  EXPECT_EQ(lines[i + 3], trim2);

  // Result files: one variance record per replication, MCIT + 2 box-plot
  // records, MCIT records of each trimmed mean.
  const auto var = records(read_file(dir + "/variance.txt"));
  const auto box = records(read_file(dir + "/boxplot.txt"));
  const auto tr1 = records(read_file(dir + "/trimmed.txt"));
  const auto tr2 = records(read_file(dir + "/trimme2.txt"));
  EXPECT_EQ(var.size(), static_cast<std::size_t>(w.MCIT));
  ASSERT_EQ(box.size(), static_cast<std::size_t>(w.MCIT + 2));
  ASSERT_EQ(tr1.size(), static_cast<std::size_t>(w.MCIT));
  ASSERT_EQ(tr2.size(), static_cast<std::size_t>(w.MCIT));
  // A variance record is I10 followed by F30.10, hence 40 characters.
  for (const auto& v : var) EXPECT_EQ(v.size(), 40u);

  // STEP = NINT(61/61) = 1, G0 = NINT(0.5) = 1: grid points 1..60 (the last
  // one is never listed). Grid values by repeated addition of passo; the true
  // lag-1 coefficient 0.7 up to RXA(2) = 0.5 and -0.7 above.
  const int NGRID = 61;
  std::vector<double> xg, truec;
  curve_grid(w, NGRID, xg, truec);
  const auto grid = numbers(box[0]), tc = numbers(box[1]);
  ASSERT_EQ(grid.size(), static_cast<std::size_t>(NGRID - 1));
  ASSERT_EQ(tc.size(), static_cast<std::size_t>(NGRID - 1));
  for (int k = 1; k < NGRID; ++k) {
    // The printed text is compared, not the parsed number, so rounding and field width are checked
    // too.
    EXPECT_EQ(box[0].substr((k - 1) * 10, 10), fmt("(F10.4)", {xg[k]}));
    EXPECT_EQ(box[1].substr((k - 1) * 10, 10), fmt("(F10.4)", {truec[k]}));
  }
  // Each curve is a step (regime-1 value, then regime-2 value); the trimmed
  // means of its errors, recomputed from the printed curve (4 decimals; the
  // last grid point takes the value of the one before it), agree to print
  // precision.
  for (int rr = 0; rr < w.MCIT; ++rr) {
    const auto c = numbers(box[rr + 2]);
    ASSERT_EQ(c.size(), static_cast<std::size_t>(NGRID - 1));
    // Counts the switches of the curve. Zero is allowed as well: the estimated threshold may lie
    // off the listed grid, or both regimes may print the same coefficient.
    int changes = 0;
    for (std::size_t k = 1; k < c.size(); ++k) changes += c[k] != c[k - 1];
    EXPECT_LE(changes, 1);
    std::vector<double> e1, e2;
    for (int k = 1; k <= NGRID; ++k) {
      const double v = k < NGRID ? c[k - 1] : c[NGRID - 2];
      e1.push_back(std::fabs(v - truec[k]));
      e2.push_back((v - truec[k]) * (v - truec[k]));
    }
    std::sort(e1.begin(), e1.end());
    std::sort(e2.begin(), e2.end());
    double s1 = 0, s2 = 0;
    // Of the 61 sorted errors the 3 smallest and the 3 largest are left out, which leaves ranks 4
    // to 58, that is 55 values.
    for (int k = 4; k <= 58; ++k) {
      s1 += e1[k - 1];
      s2 += e2[k - 1];
    }
    // A curve value printed with 4 decimals is off by up to 0.00005 and so is the printed mean,
    // together 0.0001. Squaring multiplies the curve's share by about twice the error itself,
    // hence the wider bound for the second mean.
    EXPECT_NEAR(std::stod(tr1[rr]), s1 / 55, 2e-4);
    EXPECT_NEAR(std::stod(tr2[rr]), s2 / 55, 4e-4);
  }
}

// ------------------------------------------------------------ independent study
// wimbel worked out in the test for NP = 1, ND = 1, ICRI = 1, ICFLAG 0 or -1:
// innovations from the three-generator stream on ix, iy, iz; the true model
// with its intercepts; the grid around the mean of x(2..NOB) in units of its
// SD; lag-only regressions through the origin (tartest::fit_origin); the
// summary, the variance records, the curves and their trimmed means. With
// ICFLAG = -1 x(1..NOB) is centred, the grid lies around 0 (the centred mean
// of x(1..NOB)) with the SD of the uncentred x(2..NOB), and the true
// threshold and the curve's grid values move by the mean removed.
struct WimbelExpected {
  std::vector<std::string> summary, variance, boxplot, trimmed, trimme2;
};

// Repeats the study replication by replication, collecting curves and accumulators, and formats
// the summary and file records afterwards. The controls must leave at least one admissible
// threshold in each replication, because the fits are used after the search without a further
// check.
WimbelExpected expected_wimbel(const Wim& w) {
  // One generator state serves the whole study: each replication goes on where the one before
  // stopped, so the number and order of the draws matter.
  common::SEED3 seed{w.ix, w.iy, w.iz};
  // The first kept value serves only as a lag, so n = 400 - 1 = 399 terms enter the means and
  // variances; ntot = 100 + 400 = 500 values are simulated.
  const int ntot = w.NSCART + w.NOB, NM = 1, n = w.NOB - NM;
  const int NGRID = common::NINT((w.RXA[2] - w.RXA[0]) / w.passo) + 1;
  std::vector<double> xg, truec;
  curve_grid(w, NGRID, xg, truec);
  std::vector<std::vector<double>> curves;
  WimbelExpected X;
  int kexact = 0, ncorrect = 0;
  Acc wvx, rvx, pa[4], phi[2], thr[3], K, PMIN, zero, wv, rv, ev;
  for (int r = 1; r <= w.MCIT; ++r) {
    std::vector<double> e(ntot + 1), x(ntot + 1);
    for (int t = 1; t <= ntot; ++t) e[t] = std::sqrt(w.VARE) * common::normal_deviate(seed);
    double se2 = 0;
    // Sums over t = 102..500 for the defaults, the 399 innovations behind the usable observations,
    // without subtracting their mean.
    for (int t = w.NSCART + NM + 1; t <= ntot; ++t) se2 += e[t] * e[t];
    const double evr = se2 / n;
    x[1] = e[1];
    for (int t = 2; t <= ntot; ++t) {
      // b is the offset of the regime's intercept in PXA, with its lag coefficient one further. A
      // lagged value equal to the threshold belongs to regime 1.
      const int b = x[t - 1] <= w.RXA[1] ? 0 : 2;
      x[t] = e[t] + w.PXA[b] + w.PXA[b + 1] * x[t - 1];
    }
    // Drops the NSCART start-up values. Going upwards in place works because the element read lies
    // at or beyond the one being written.
    for (int t = 1; t <= w.NOB; ++t) x[t] = x[t + w.NSCART];
    double sum = 0, mn = 1e300, mx = -1e300;
    for (int t = 2; t <= w.NOB; ++t) sum += x[t];
    // The extremes cover x(1..NOB), while the mean above leaves out x(1).
    for (int t = 1; t <= w.NOB; ++t) {
      mn = std::min(mn, x[t]);
      mx = std::max(mx, x[t]);
    }
    double mean = sum / n;
    double c0 = 0;
    for (int t = 2; t <= w.NOB; ++t) c0 += (x[t] - mean) * (x[t] - mean);
    const double sd = std::sqrt(c0 / n);
    double shift = 0;
    // This must come after sd is taken, which stays that of x(2..NOB). The extremes are
    // recomputed, since they are later compared with candidates on the centred scale.
    if (w.ICFLAG == -1) {
      for (int t = 1; t <= w.NOB; ++t) shift += x[t];
      shift /= w.NOB;
      mn = 1e300;
      mx = -1e300;
      for (int t = 1; t <= w.NOB; ++t) {
        x[t] -= shift;
        mn = std::min(mn, x[t]);
        mx = std::max(mx, x[t]);
      }
      mean = 0.0;
    }
    double best = 3.37e38, rb = 0;
    tartest::Fit f1, f2;
    for (int v = 1; v <= w.ISEVEN; ++v) {
      // Candidates lie evenly and symmetrically around the mean. With ISEVEN = 30 and CHC = 2, v =
      // 1 gives mean - (29/30) sd, v = 30 gives mean + (29/30) sd, and the step is sd/15.
      const double rr = mean - (1.0 - (v * w.CHC - 1.0) / w.ISEVEN) * sd;
      if (!(mn < rr && rr < mx)) continue;
      std::vector<double> y1, z1, y2, z2;
      for (int t = 2; t <= w.NOB; ++t) {
        (x[t - 1] <= rr ? y1 : y2).push_back(x[t]);
        (x[t - 1] <= rr ? z1 : z2).push_back(x[t - 1]);
      }
      // Still needed after the range test: the extremes include x(NOB), which is not a lag of any
      // observation. If that value alone exceeds rr, the second regime is empty.
      if (y1.empty() || y2.empty()) continue;
      const tartest::Fit a = tartest::fit_origin(y1, z1), b = tartest::fit_origin(y2, z2);
      // The strict comparison keeps the first candidate, here the lowest threshold, when two give
      // the same sum.
      if (a.w + b.w < best) {
        best = a.w + b.w;
        rb = rr;
        f1 = a;
        f2 = b;
      }
    }
    const int nn = f1.n + f2.n;
    const double wvr = (f1.sst + f2.sst) / nn, rvr = (f1.ssr + f2.ssr) / nn;
    X.variance.push_back(fmt("(I10,F30.10)", {nn, rvr}));
    std::vector<double> c(NGRID + 1);
    // The grid stays on the scale of the original data while rb is on the centred one, so the
    // removed mean is taken off before comparing. Without centring shift is 0.
    for (int k = 1; k <= NGRID; ++k) c[k] = xg[k] - shift <= rb ? f1.b : f2.b;
    curves.push_back(c);
    ++kexact;
    wvx.add(wvr);
    rvx.add(rvr);
    // Same order as PXA, with 0 at the intercepts because none is fitted; the bias below relies on
    // this match.
    const double pav[4] = {0.0, f1.b, 0.0, f2.b};
    for (int i = 0; i < 4; ++i) pa[i].add(pav[i]);
    phi[0].add(f1.b);
    phi[1].add(f2.b);
    // The three threshold lines are the smallest value, the estimate and the largest value.
    thr[0].add(mn);
    thr[1].add(rb);
    thr[2].add(mx);
    // The tolerance is the single-precision 0.1, slightly above the double 0.1, which can decide a
    // borderline case. The true threshold is moved by the mean removed so that both sides are on
    // one scale.
    ncorrect += std::fabs(rb - (w.RXA[1] - shift)) < static_cast<double>(0.1f);
    K.add(2);
    PMIN.add(1);
    zero.add(0);
    wv.add(wvr);
    rv.add(rvr);
    ev.add(evr);
  }
  std::vector<std::string>& L = X.summary;
  // Divisors of the means: replications with an estimate, and all replications. They are equal
  // here, since kexact grows in each pass.
  const double E = kexact, I = w.MCIT;
  L.push_back(fmt("(' ','Exact id.',I8,4X,'k,p = ',2I8)", {kexact, 2, 1}));
  L.push_back(" Correct threshold parameters: +-0.1 from true");
  L.push_back(fmt("(' ',17I4)", {ncorrect}));
  L.push_back(" total variance, residual variance (mean,se)");
  L.push_back(wvx.line(E));
  L.push_back(rvx.line(E));
  L.push_back(" estimated parameters pa (mean,se)");
  for (auto& a : pa) L.push_back(a.line(E));
  L.push_back(" estimated parameters phi (mean,se)");
  for (auto& a : phi) L.push_back(a.line(E));
  L.push_back(" regimes thresholds (mean,se)");
  for (auto& a : thr) L.push_back(a.line(E));
  L.push_back(fmt("(' ','All identifications KITER = ',I8)", {w.MCIT}));
  L.push_back(" number of regimes, AR order (mean,se)");
  L.push_back(K.line(I));
  L.push_back(PMIN.line(I));
  L.push_back(" number of iterations, calls to function (mean,se)");
  L.push_back(zero.line(I));
  L.push_back(zero.line(I));
  L.push_back(" time series var, residual var, error var (mean,se)");
  L.push_back(wv.line(I));
  L.push_back(rv.line(I));
  L.push_back(ev.line(I));
  double bias = 0;
  for (int i = 0; i < 4; ++i) bias += (w.PXA[i] - pa[i].mean(E)) * (w.PXA[i] - pa[i].mean(E));
  L.push_back(" 100 * Sum(true.param-average_estim.param)^2");
  L.push_back(fmt("(' ',2F30.6)", {100.0 * bias}));
  // For the fine grid of 601 points: nnx = NINT(30.05) = 30, ranks 31 to 571, nx0 = 541.
  const int nnx = common::NINT(NGRID * w.alph3), nx1 = nnx + 1, nx2 = NGRID - nnx, nx0 = NGRID - 2 * nnx;
  for (int k = 0; k < 2; ++k) {
    L.push_back(" Parameters for the trimmed mean");
    L.push_back(fmt("(' ','nnxxxx, nx1, nx2, nx0',5X,4I6)", {nnx, nx1, nx2, nx0}));
  }
  // Box-plot records at g = G0, G0+STEP, .. up to NGRID-1.
  const int STEP = common::NINT(static_cast<double>(NGRID) / w.nbox), G0 = common::NINT(STEP / 2.0);
  // Formats one box-plot record from a 1-based column. A format of 102 fields spreads 600 values
  // over 6 lines, five full ones and one of 90.
  auto record = [&](const std::vector<double>& col) {
    common::Vec v(NGRID, 0.0);
    int nv = 0;
    for (int k = G0; k <= NGRID - 1; k += STEP) v(++nv) = col[k];
    return common::format_text(common::format("(102F10.4)"), {common::out_range(v, 1, nv)});
  };
  X.boxplot.push_back(record(xg));
  X.boxplot.push_back(record(truec));
  for (const auto& c : curves) {
    X.boxplot.push_back(record(c));
    std::vector<double> a, q;
    for (int k = 1; k <= NGRID; ++k) {
      a.push_back(std::fabs(c[k] - truec[k]));
      q.push_back((c[k] - truec[k]) * (c[k] - truec[k]));
    }
    std::sort(a.begin(), a.end());
    std::sort(q.begin(), q.end());
    double sa = 0, sq = 0;
    for (int k = nx1; k <= nx2; ++k) {
      sa += a[k - 1];
      sq += q[k - 1];
    }
    X.trimmed.push_back(fmt("(102F10.4)", {sa / nx0}));
    X.trimme2.push_back(fmt("(102F10.4)", {sq / nx0}));
  }
  return X;
}

TEST(Wimbel, SummaryAndResultFilesAgainstAnIndependentStudy) {
  // The default study (every replication has an estimate) and one whose
  // box-plot records run over several lines (STEP = 1 from 0.01 steps:
  // 600 values, 102 a line), and a centred series around 20.
  Wim fine;
  fine.passo = 0.01;
  fine.nbox = 601;
  fine.MCIT = 3;
  Wim centred;
  centred.ICFLAG = -1;
  centred.MCIT = 4;
  centred.RXA = {17.0, 20.5, 23.0};
  // The intercepts make 20 the centre of both regimes: 20*(1 - 0.7) = 6 and 20*(1 + 0.7) = 34.
  centred.PXA = {6.0, 0.7, 34.0, -0.7};
  for (const Wim& w : {Wim(), fine, centred}) {
    SCOPED_TRACE(w.passo);
    std::string dir;
    const auto r = run("wimbel-independent", w, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const WimbelExpected X = expected_wimbel(w);
    auto want = header(w);
    want.insert(want.end(), X.summary.begin(), X.summary.end());
    const auto got = records(read_file(dir + "/" + w.name));
    // The sizes must agree before the loop indexes got with the positions of want.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(records(read_file(dir + "/variance.txt")), X.variance);
    std::vector<std::string> box;  // a record of more than 102 values runs on over lines
    for (const auto& b : X.boxplot) tartest::append(box, b);
    const auto gotbox = records(read_file(dir + "/boxplot.txt"));
    EXPECT_EQ(gotbox.size(), box.size());
    // Compared as a boolean, so a mismatch does not print the long records.
    EXPECT_TRUE(gotbox == box);
    EXPECT_EQ(records(read_file(dir + "/trimmed.txt")), X.trimmed);
    EXPECT_EQ(records(read_file(dir + "/trimme2.txt")), X.trimme2);
  }
}

TEST(Wimbel, SeedsOfTheSeriesAndSeedsEchoedOnly) {
  Wim w;
  std::string a, b, c, d;
  ASSERT_EQ(run("wimbel-s1", w, a).status, 0);
  ASSERT_EQ(run("wimbel-s2", w, b).status, 0);
  for (const char* f : {"/wim.out", "/variance.txt", "/boxplot.txt", "/trimmed.txt", "/trimme2.txt"})
    EXPECT_EQ(read_file(a + f), read_file(b + f)) << f;
  w.iseed1 = 77;
  w.iseed2 = 88;
  ASSERT_EQ(run("wimbel-s3", w, c).status, 0);
  // The printout is left out of this comparison because its header echoes the changed iseed1 and
  // iseed2.
  for (const char* f : {"/variance.txt", "/boxplot.txt", "/trimmed.txt", "/trimme2.txt"})
    EXPECT_EQ(read_file(a + f), read_file(c + f)) << f;
  // iseed1 and iseed2 keep their changed values, just shown to have no effect on the result files,
  // so a difference from the first run comes from ix.
  w.ix = 12;
  ASSERT_EQ(run("wimbel-s4", w, d).status, 0);
  EXPECT_NE(read_file(a + "/variance.txt"), read_file(d + "/variance.txt"));
}

TEST(Wimbel, InterceptsAreNeverFittedAndOrdersMayDiffer) {
  // ICFLAG = 1 still fits no intercept: the pa lines of the intercept
  // positions hold 0, and the bias adds the squared true intercepts. The true
  // order 2 against NP = 1: 2 NP "phi" lines and the bias compares the true
  // lag 2 with 0.
  Wim w;
  w.ICFLAG = 1;
  // Order 2 per regime: intercept 0.3 with lags 0.7 and 0.1, then intercept -0.2 with lags -0.7
  // and 0.1.
  w.PXA = {0.3, 0.7, 0.1, -0.2, -0.7, 0.1};
  std::string dir;
  ASSERT_EQ(run("wimbel-icflag", w, dir).status, 0);
  const auto lines = records(read_file(dir + "/" + w.name));
  const std::size_t pa = find(lines, " estimated parameters pa (mean,se)");
  const std::size_t phi = find(lines, " estimated parameters phi (mean,se)");
  const std::size_t thr = find(lines, " regimes thresholds (mean,se)");
  // The distance covers the pa heading and its 2 NP + 2 lines, 5 in all for NP = 1. It follows the
  // fitted order, not the true one.
  ASSERT_EQ(phi, pa + 2 * w.NP + 3);
  ASSERT_EQ(thr, phi + 2 * w.NP + 1);
  // Reads the first F30.6 field, which starts after the leading blank.
  auto mean = [&](std::size_t i) { return std::stod(lines[i].substr(1, 30)); };
  EXPECT_EQ(mean(pa + 1), 0.0);
  EXPECT_EQ(mean(pa + 3), 0.0);
  // bias = 100 * [(0.3-0)^2 + (0.7-m1)^2 + 0.1^2 + (-0.2-0)^2 + (-0.7-m2)^2 + 0.1^2]
  const double m1 = mean(pa + 2), m2 = mean(pa + 4);
  // The terms that do not depend on the estimates sum to 0.15 and contribute 15 to the result.
  const double bias = 100 * (0.09 + (0.7 - m1) * (0.7 - m1) + 0.01 + 0.04 + (-0.7 - m2) * (-0.7 - m2) + 0.01);
  const std::size_t b = find(lines, " 100 * Sum(true.param-average_estim.param)^2");
  ASSERT_LT(b + 1, lines.size());
  EXPECT_NEAR(std::stod(lines[b + 1]), bias, 1e-3);
}

TEST(Wimbel, CentredSeriesKeepsTheGridAndTheCurveWithTheData) {
  // x - 20 = 0.7 (x(t-1) - 20) below 20.5, -0.7 (x(t-1) - 20) above: centred
  // (ICFLAG = -1), the grid moves with the data (every replication has an
  // estimate) and each curve switches near the true threshold 20.5 on the
  // scale of the grid values.
  Wim w;
  w.ICFLAG = -1;
  w.NOB = 2000;
  w.MCIT = 10;
  w.RXA = {17.0, 20.5, 23.0};
  w.PXA = {6.0, 0.7, 34.0, -0.7};
  w.nbox = 61;
  std::string dir;
  ASSERT_EQ(run("wimbel-centred", w, dir).status, 0);
  const auto lines = records(read_file(dir + "/" + w.name));
  EXPECT_NE(find(lines, fmt("(' ','Exact id.',I8,4X,'k,p = ',2I8)", {10, 2, 1})), lines.size());
  const auto box = records(read_file(dir + "/boxplot.txt"));
  // Grid, true curve and ten replications.
  ASSERT_EQ(box.size(), 12u);
  const auto grid = numbers(box[0]);
  for (int r = 2; r < 12; ++r) {
    const auto c = numbers(box[r]);
    std::size_t k = 1;
    while (k < c.size() && c[k] == c[k - 1]) ++k;
    ASSERT_LT(k, c.size()) << "curve " << r - 1 << " never switches";
    EXPECT_NEAR(grid[k], 20.5, 0.6) << "curve " << r - 1;
  }
}

TEST(Wimbel, NoReplications) {
  Wim w;
  w.MCIT = 0;
  std::string dir;
  ASSERT_EQ(run("wimbel-mcit0", w, dir).status, 0);
  // Without replications the notice takes the place of the whole summary, but the trimming
  // parameters, which depend on the grid alone, are still printed twice.
  auto want = header(w);
  want.push_back(" NOT EVEN A SINGLE EXACT IDENTIFICATION");
  for (int k = 0; k < 2; ++k) {
    want.push_back(" Parameters for the trimmed mean");
    want.push_back(fmt("(' ','nnxxxx, nx1, nx2, nx0',5X,4I6)", {3, 4, 58, 55}));
  }
  EXPECT_EQ(records(read_file(dir + "/" + w.name)), want);
  // The grid and the true curve are written even when no estimated curve follows.
  EXPECT_EQ(records(read_file(dir + "/boxplot.txt")).size(), 2u);
  EXPECT_EQ(read_file(dir + "/variance.txt"), "");
  EXPECT_EQ(read_file(dir + "/trimmed.txt"), "");
}

// No grid point (ISEVEN = 0) gives no candidate: every replication is
// skipped and counted. No innovation (VARE = 0) simulates the true model's
// recursion from zero; both run to the end.
TEST(Wimbel, NoGridPointAndNoInnovationRunToTheEnd) {
  {
    Wim w;
    w.ISEVEN = 0;
    std::string dir;
    ASSERT_EQ(run("wimbel-iseven0", w, dir).status, 0);
    const auto lines = records(read_file(dir + "/" + w.name));
    const std::string skipped = fmt("(' ','replications without an accepted threshold candidate (skipped) ',I10)", {w.MCIT});
    EXPECT_NE(std::find(lines.begin(), lines.end(), skipped), lines.end()) << skipped;
    EXPECT_EQ(read_file(dir + "/variance.txt"), "");
  }
  {
    Wim w;
    w.VARE = 0.0;
    std::string dir;
    const auto r = run("wimbel-vare0", w, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(records(r.out).back(), "Stop - Program terminated.");
  }
}

TEST(Wimbel, BadControlValuesAreRejectedBeforeAnyOutput) {
  struct Case {
    const char* item;  // the item, or the whole place and limit of the report
    void (*edit)(Wim&);
  } cases[] = {
      // STEP = NINT(61/123) = 0; NGRID = 61 from passo and the RXA of line 6
      {"line 8, record 8: item nbox = 123 is outside its limit STEP = NINT(NGRID/nbox) >= 1, nbox < 2 NGRID = 122 (the "
       "box-plot loop would not end; NGRID from passo and RXA at line 6)\n",
       [](Wim& w) { w.nbox = 123; }},
      {"item alph3", [](Wim& w) { w.alph3 = 0.5; }},   // nx0 = 0
      {"item passo", [](Wim& w) { w.passo = 0.001; }}, // NGRID = 6001
      {"item passo", [](Wim& w) { w.passo = 0.0; }},
      {"item MCIT", [](Wim& w) { w.MCIT = 1001; }},
      {"item ix", [](Wim& w) { w.ix = 0; }},
      {"item NP", [](Wim& w) { w.NP = 0; }},
      {"item NOPXA", [](Wim& w) { w.PXA = {0.1, 0.2}; }},
      {"item NOB", [](Wim& w) { w.NOB = 9; }},
      {"item ISEVEN", [](Wim& w) { w.ISEVEN = -1; }},
      {"item VARE", [](Wim& w) { w.VARE = -0.5; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Wim w;
    c.edit(w);
    std::string dir;
    const auto r = run("wimbel-bad", w, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("F6504"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.item), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir + "/" + w.name));
    EXPECT_FALSE(file_exists(dir + "/variance.txt"));
  }
}

// The grid of threshold-variable values, NGRID = NINT((RXA(3) -
// RXA(1))/passo) + 1 in 1..1000, is worked out without a trap: a reversed
// range or one beyond the reals names RXA (the larger of the two in size) and
// line 6; too many points name passo and line 8, with the span's record.
TEST(Wimbel, AGridOutsideItsLimitsNamesTheItemThatCausesIt) {
  struct Case {
    std::vector<double> RXA;
    double passo;
    const char* report;
  } cases[] = {
      {{-3.0, 0.5, -1e308}, 0.1,
       "line 6, record 6: item RXA(3) = -1e+308 is outside its limit RXA(3) >= RXA(1) - passo/2 = -3.05 (NGRID = "
       "NINT((RXA(3) - RXA(1))/passo) + 1 >= 1)"},
      {{1e154, 0.5, 3.0}, 0.1,
       "line 6, record 6: item RXA(1) = 1e+154 is outside its limit RXA(1) <= RXA(3) + passo/2 = 3.05 (NGRID = "
       "NINT((RXA(3) - RXA(1))/passo) + 1 >= 1)"},
      {{1e308, 0.5, -1e308}, 0.1,
       "line 6, record 6: item RXA(1) = 1e+308 is outside its limit RXA(3) - RXA(1) within the range of the reals "
       "(the span of the grid of threshold-variable values)"},
      // 6/999.5 = 0.00600300150075037518...
      {{-3.0, 0.5, 3.0}, 0.001,
       "line 8, record 8: item passo = 0.001 is outside its limit passo > (RXA(3) - RXA(1))/999.5 = "
       "0.00600300150075038 (NGRID = NINT((RXA(3) - RXA(1))/passo) + 1 <= 1000, RXA on line 6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    Wim w;
    w.RXA = c.RXA;
    w.passo = c.passo;
    std::string dir;
    const auto r = run("wimbel-grid", w, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("\nrun-time error F6504: READ(wimbel.txt)\n- control file wimbel.txt, ") + c.report +
                         "\n");
    EXPECT_FALSE(file_exists(dir + "/" + w.name));
    EXPECT_FALSE(file_exists(dir + "/variance.txt"));
  }
  // A range reversed by less than passo/2 is a grid of one point (NGRID = 1,
  // STEP = NINT(1/nbox) = 1 with nbox = 1): it runs.
  Wim w;
  w.RXA = {0.54, 0.5, 0.5};
  w.nbox = 1;
  std::string dir;
  const auto r = run("wimbel-grid1", w, dir);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Wimbel, APrintoutNamedLikeAResultFileIsRefused) {
  Wim w;
  // The name of the first trimmed-mean file. The run must stop before it creates that file or
  // variance.txt.
  w.name = "trimmed.txt";
  std::string dir;
  const auto r = run("wimbel-samefile", w, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("F6404"), std::string::npos) << r.err;
  EXPECT_FALSE(file_exists(dir + "/trimmed.txt"));
  EXPECT_FALSE(file_exists(dir + "/variance.txt"));
}

TEST(Wimbel, BundledExampleFindsTheThresholdMostOfTheTime) {
  const std::string dir = scratch_dir("wimbel-example");
  testsupport::copy_file(std::string(EXAMPLES_DIR) + "/wimbel/wimbel.txt", dir + "/wimbel.txt");
  const auto r = run_in(dir, "wimbel");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = records(read_file(dir + "/wimbel.out"));
  const std::size_t i = find(lines, " Correct threshold parameters: +-0.1 from true");
  ASSERT_LT(i + 1, lines.size());
  // std::stoi takes the count that starts the line under the heading. The bound asks for more than
  // half, not for an exact number.
  EXPECT_GT(std::stoi(lines[i + 1]), 25);  // of 50
}

}  // namespace
