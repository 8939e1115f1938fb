// fenmoro end to end: the header and the summary line by line against their
// formats, with the summary's values computed in the test by an independent
// implementation of the study (simple regressions by Cramer's rule,
// autocorrelations and Ljung-Box Q from their definitions); MCIT = 0;
// reproducibility and the replaced seeds; the centred series; skipped
// replications, regimes without Q or d2 test; the rejection of bad control
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/distributions.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "tar/tests/grid_setup.hpp"
#include "testsupport/progtest.hpp"

namespace {

using namespace tartest;

using testsupport::file_exists;
using testsupport::read_file;
using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;
using testsupport::write_file;

// ------------------------------------------------------------ independent study
// AR(1) regimes (NP = 1), delay 1, AIC penalty: with intercept (ICFLAG = 1)
// tartest::fit_line; without (ICFLAG 0 or -1) the regression through the
// origin below. ICFLAG = -1 centres x(1..NOB) by its mean and builds the grid
// on the centred scale: around 0, with the SD of the uncentred x(2..NOB),
// and the true threshold RXA(2) minus the mean removed.


// Ljung-Box Q at lag L of e (divisor n at every lag).
double ljung_box(const std::vector<double>& e, int L) {
  const int n = static_cast<int>(e.size());
  double m = 0;
  for (double v : e) m += v;
  m /= n;
  double c0 = 0;
  for (double v : e) c0 += (v - m) * (v - m);
  double q = 0;
  for (int k = 1; k <= L; ++k) {
    double ck = 0;
    for (int t = 0; t + k < n; ++t) ck += (e[t] - m) * (e[t + k] - m);
    const double rho = ck / c0;
    q += rho * rho / (n - k);
  }
  return n * (n + 2.0) * q;
}

double chisq(double P, int df) {
  int f = 0;
  const double g = common::LGAMSTIR(df / 2.0, f);
  return common::CHISQQ(P, df, g, f);
}

std::vector<std::string> expected_summary(const Study& s) {
  common::SEED2 seed;
  common::SEEDSET(seed, 531919, 531977);
  const int ntot = s.NSCART + s.NOB, NH = static_cast<int>(s.LAGQ.size());
  const bool ic = s.ICFLAG == 1;
  const int ncol = ic ? 2 : 1, nest = 2 * ncol;
  int valid = 0, ncorrect = 0, maerep = 0;
  double maemin = 3.37e38;
  Acc tv, rv, wv, ev, K, NP, thrae, est[4], thr[3], R2[2], D2[2], Q[2][3], Qall[3];
  double ssrn[2] = {0, 0}, nc[2] = {0, 0}, ntrue[2] = {0, 0}, nerr[2] = {0, 0};
  double df[2][3] = {}, qrej[2][3] = {}, dfall[3] = {}, qallrej[3] = {}, d2rej[2] = {};
  for (int r = 1; r <= s.MCIT; ++r) {
    std::vector<double> e(ntot + 1), x(ntot + 1);
    for (int t = 1; t <= ntot; ++t) e[t] = std::sqrt(s.VARE) * common::normal_deviate(seed);
    double se2 = 0;
    for (int t = s.NSCART + s.NM + 1; t <= ntot; ++t) se2 += e[t] * e[t];
    const double evr = se2 / (s.NOB - s.NM);
    x[1] = e[1];
    for (int t = 2; t <= ntot; ++t) {
      const int b = x[t - 1] <= s.RXA[1] ? 0 : 2;
      x[t] = e[t] + s.PXA[b] + s.PXA[b + 1] * x[t - 1];
    }
    for (int t = 1; t <= s.NOB; ++t) x[t] = x[t + s.NSCART];
    const int n = s.NOB - s.NM;
    double sum = 0, ssq = 0, mn = 1e300, mx = -1e300;
    for (int t = 2; t <= s.NOB; ++t) {
      sum += x[t];
      ssq += x[t] * x[t];
    }
    for (int t = 1; t <= s.NOB; ++t) {
      mn = std::min(mn, x[t]);
      mx = std::max(mx, x[t]);
    }
    double mean = sum / n;
    const double tvr = ssq / n - mean * mean;
    double c0 = 0;
    for (int t = 2; t <= s.NOB; ++t) c0 += (x[t] - mean) * (x[t] - mean);
    const double sd = std::sqrt(c0 / n);
    double shift = 0;  // mean removed by centring
    if (s.ICFLAG == -1) {
      for (int t = 1; t <= s.NOB; ++t) shift += x[t];
      shift /= s.NOB;
      for (int t = 1; t <= s.NOB; ++t) x[t] -= shift;
      mn = 1e300;
      mx = -1e300;
      for (int t = 1; t <= s.NOB; ++t) {
        mn = std::min(mn, x[t]);
        mx = std::max(mx, x[t]);
      }
      mean = 0.0;  // the mean of x(1..NOB) on the centred scale
    }
    const double rtrue = s.RXA[1] - shift;
    double best = 3.37e38, rb = 0;
    Fit f1, f2;
    for (int v = 1; v <= s.ISEVEN; ++v) {
      const double rr = mean - (1.0 - (v * s.CHC - 1.0) / s.ISEVEN) * sd;
      if (!(mn < rr && rr < mx)) continue;
      std::vector<double> y1, z1, y2, z2;
      for (int t = 2; t <= s.NOB; ++t) {
        (x[t - 1] <= rr ? y1 : y2).push_back(x[t]);
        (x[t - 1] <= rr ? z1 : z2).push_back(x[t - 1]);
      }
      if (y1.size() < static_cast<std::size_t>(ncol) || y2.size() < static_cast<std::size_t>(ncol)) continue;
      Fit a = ic ? fit_line(y1, z1) : fit_origin(y1, z1), b = ic ? fit_line(y2, z2) : fit_origin(y2, z2);
      if (a.w + b.w < best) {
        best = a.w + b.w;
        rb = rr;
        f1 = a;
        f2 = b;
      }
    }
    ++valid;
    const Fit* f[2] = {&f1, &f2};
    for (int c = 0; c < 2; ++c) {
      ssrn[c] += f[c]->ssr / f[c]->n;
      nc[c] += f[c]->n;
    }
    const int nn = f1.n + f2.n;
    tv.add(tvr);
    rv.add((f1.ssr + f2.ssr) / nn);
    const double estv[4] = {f1.a, f1.b, f2.a, f2.b};  // intercepts 0 without ICFLAG = 1
    const double estp[4] = {f1.b, f2.b};
    for (int i = 0; i < nest; ++i) est[i].add(ic ? estv[i] : estp[i]);
    thr[0].add(mn);
    thr[1].add(rb);
    thr[2].add(mx);
    int nt[2] = {0, 0};
    for (int t = 2; t <= s.NOB; ++t) ++nt[x[t - 1] > rtrue ? 1 : 0];
    for (int c = 0; c < 2; ++c) {
      ntrue[c] += nt[c];
      nerr[c] += std::abs(nt[c] - f[c]->n);
    }
    const double te = rb - rtrue;
    thrae.add(std::fabs(te));
    ncorrect += std::fabs(te) < s.TOLER;
    K.add(2);
    NP.add(1);
    wv.add((f1.sst + f2.sst) / nn);
    ev.add(evr);
    for (int c = 0; c < 2; ++c) R2[c].add(1.0 - f[c]->ssr / f[c]->sst);
    for (int p = 0; p < NH; ++p)
      for (int c = 0; c < 2; ++c) {
        const double q = ljung_box(f[c]->res, s.LAGQ[p]);
        Q[c][p].add(q);
        const int d = s.LAGQ[p] - ncol;
        df[c][p] += d;
        if (d > 0 && q > chisq(1.0 - s.ALPHA, d)) qrej[c][p] += 1;
      }
    std::vector<double> all;
    for (int t = 2; t <= s.NOB; ++t) {
      const Fit& g = x[t - 1] >= rb ? f2 : f1;
      all.push_back(x[t] - (g.a + g.b * x[t - 1]));
    }
    for (int p = 0; p < NH; ++p) {
      const double q = ljung_box(all, s.LAGQ[p]);
      Qall[p].add(q);
      const int d = s.LAGQ[p] - ncol;
      dfall[p] += d;
      if (d > 0 && q > chisq(1.0 - s.ALPHA, d)) qallrej[p] += 1;
    }
    double mae = 0;
    for (int c = 0; c < 2; ++c) {
      const double da = s.PXA[2 * c] - estv[2 * c], db = s.PXA[2 * c + 1] - estv[2 * c + 1];
      mae += std::fabs(da);
      mae += std::fabs(db);
      const double d2 = (ic ? da * da : 0.0) + db * db;
      if (d2 > s.D2CRIT[c] / nt[c]) d2rej[c] += 1;
      D2[c].add(d2);
    }
    if (mae < maemin) {
      maemin = mae;
      maerep = r;
    }
  }
  const double V = valid;
  std::vector<std::string> L;
  append(L, fmt("(' ','Valid repl.',I8,4X,'k,p = ',2I8)", {valid, 2, 1}));
  append(L, fmt("(' ','Correct threshold : +-',F10.4,' from true')", {s.TOLER}));
  append(L, fmt("(' ',17I4)", {ncorrect}));
  L.push_back(" threshold MAE (mean abs err) mean, se");
  L.push_back(thrae.line(V));
  L.push_back(" total variance, residual variance (mean,se)");
  L.push_back(tv.line(V));
  L.push_back(rv.line(V));
  L.push_back(" estimated parameters phi (mean,se)");
  for (int i = 0; i < nest; ++i) L.push_back(est[i].line(V));
  L.push_back(" regimes thresholds (mean,se)");
  for (auto& a : thr) L.push_back(a.line(V));
  L.push_back(" number of regimes, AR order (mean,se)");
  L.push_back(K.line(V));
  L.push_back(NP.line(V));
  L.push_back(" n. obs : MAE, true, estim. per regime ");
  for (int c = 0; c < 2; ++c) L.push_back(fmt("(' ',I5,3F12.0)", {c + 1, nerr[c] / V, ntrue[c] / V, nc[c] / V}));
  L.push_back(" variance and R2 (m,se) per regime ");
  for (int c = 0; c < 2; ++c) {
    const double m = R2[c].s / V;
    L.push_back(fmt("(' ',I5,3F12.4)", {c + 1, ssrn[c] / V, m, std::sqrt(std::fabs(R2[c].q / V - m * m))}));
  }
  auto qline = [&](int lag, double d, const Acc& a, double rej) {
    const double m = a.s / V;
    return fmt("(' ',I5,F10.0,2F12.4,F10.0)", {lag, d / V, m, std::sqrt(std::fabs(a.q / V - m * m)), rej});
  };
  for (int c = 0; c < 2; ++c) {
    L.push_back(fmt("(' ','regime ',I5,5X,'Lag, df, Q (m,se), n.reject')", {c + 1}));
    for (int p = 0; p < NH; ++p) L.push_back(qline(s.LAGQ[p], df[c][p], Q[c][p], qrej[c][p]));
  }
  L.push_back(" ALL residuals: Lag, df, Q (m,se), n.reject");
  for (int p = 0; p < NH; ++p) L.push_back(qline(s.LAGQ[p], dfall[p], Qall[p], qallrej[p]));
  L.push_back(" Squared autoregressive distance ");
  for (int c = 0; c < 2; ++c) {
    L.push_back(" regime , D2 (m,se), n.reject");
    const double m = D2[c].s / V;
    L.push_back(fmt("(' ',I5,2F12.4,F10.0)", {c + 1, m, std::sqrt(std::fabs(D2[c].q / V - m * m)), d2rej[c]}));
  }
  L.push_back(" time series var, residual var, error var (mean,se)");
  L.push_back(wv.line(V));
  L.push_back(rv.line(V));
  L.push_back(ev.line(V));
  double bias = 0;
  for (int i = 0; i < 4; ++i) {
    // Without intercepts the intercept positions compare with 0.
    const double m = ic ? est[i].s / V : (i % 2 == 0 ? 0.0 : est[i / 2].s / V);
    const double d = s.PXA[i] - m;
    bias += d * d;
  }
  L.push_back(" 100 * Sum(true.param-average_estim.param)^2");
  L.push_back(fmt("(' ',2F30.6)", {100.0 * bias}));
  L.push_back(fmt("(' ','Param. min. MAE ',F10.4,5X,'repl. ',I8)", {maemin, maerep}));
  return L;
}

testsupport::RunResult run(const std::string& test, const Study& s, std::string& dir) {
  dir = scratch_dir(test);
  write_file(dir + "/fenmoro.txt", s.control());
  return run_in(dir, "fenmoro");
}

// The printout of a run in `dir`: the header and the independent summary,
// line by line.
void expect_printout(const Study& s, const std::string& dir) {
  std::vector<std::string> want = header(s);
  const auto sum = expected_summary(s);
  want.insert(want.end(), sum.begin(), sum.end());
  const auto got = records(read_file(dir + "/" + s.name));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

TEST(Fenmoro, HeaderAndSummaryLineByLine) {
  const Study s;
  std::string dir;
  const auto r = run("fenmoro-lines", s, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto out = records(r.out);
  ASSERT_EQ(out.size(), 4u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(out[i - 1], free_line({"repl.", i}).substr(1));
  EXPECT_EQ(out[3], "Stop - Program terminated.");
  expect_printout(s, dir);
}

TEST(Fenmoro, SummariesWithoutInterceptsAndOfACentredSeriesLineByLine) {
  // ICFLAG = 0: lag-only regressions, the true intercepts counted in the
  // coefficient errors. ICFLAG = -1 on a series around 20 (x - 20 = 0.7
  // (x(t-1) - 20) + e below 20.5, -0.7 (x(t-1) - 20) + e above): the grid
  // around 0 on the centred scale, the true threshold 20.5 minus the mean
  // removed. A grid around the mean of the fitted stretch x(2..NOB) instead
  // would move every candidate by a few thousandths, visible in the printed
  // thresholds.
  struct Case {
    int icflag;
    std::vector<double> RXA, PXA;
  } cases[] = {
      {0, {-5.0, 0.0, 5.0}, {1.0, 0.6, -1.0, -0.5}},
      {-1, {10.0, 20.5, 30.0}, {6.0, 0.7, 34.0, -0.7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icflag);
    Study s;
    s.ICFLAG = c.icflag;
    s.RXA = c.RXA;
    s.PXA = c.PXA;
    s.MCIT = 4;
    s.ISEVEN = 12;
    s.TOLER = 0.5;
    std::string dir;
    const auto r = run("fenmoro-noint", s, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_printout(s, dir);
  }
}

TEST(Fenmoro, NoReplicationsWritesTheHeaderOnly) {
  Study s;
  s.MCIT = 0;
  std::string dir;
  const auto r = run("fenmoro-mcit0", s, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(r.out), std::vector<std::string>{"Stop - Program terminated."});
  EXPECT_EQ(records(read_file(dir + "/" + s.name)), header(s));
}

TEST(Fenmoro, ANullModelKindLeavesTheTARModel) {
  // Record 3 with a null value for IMODEL: the kind stays 4.
  Study s;
  s.MCIT = 0;
  std::string ctl = s.control();
  const std::size_t a = ctl.find("0 50 4 ");
  ASSERT_NE(a, std::string::npos);
  ctl.replace(a, 7, "0,50,,");
  const std::string dir = scratch_dir("fenmoro-null");
  write_file(dir + "/fenmoro.txt", ctl);
  ASSERT_EQ(run_in(dir, "fenmoro").status, 0);
  EXPECT_EQ(records(read_file(dir + "/" + s.name)), header(s));
}

TEST(Fenmoro, RunsRepeatAndTheSeedsOfTheFileAreReplaced) {
  Study s;
  s.MCIT = 5;
  std::string d1, d2, d3;
  ASSERT_EQ(run("fenmoro-rep1", s, d1).status, 0);
  ASSERT_EQ(run("fenmoro-rep2", s, d2).status, 0);
  EXPECT_EQ(read_file(d1 + "/" + s.name), read_file(d2 + "/" + s.name));
  s.iseed1 = 99;
  s.iseed2 = 12345;
  ASSERT_EQ(run("fenmoro-rep3", s, d3).status, 0);
  auto a = records(read_file(d1 + "/" + s.name)), b = records(read_file(d3 + "/" + s.name));
  ASSERT_EQ(a.size(), b.size());
  const std::size_t H = header(s).size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 6) continue;  // line 7 echoes the seeds
    EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
  }
  EXPECT_NE(a[6], b[6]);
  EXPECT_GT(a.size(), H);
}

// Value of the summary line after the one starting with `label`.
std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& label, int count = 1) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(label, 0) == 0) return {lines.begin() + i + 1, lines.begin() + i + 1 + count};
  return {};
}
bool has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l == text) return true;
  return false;
}

TEST(Fenmoro, CentredSeriesKeepsTheGridAndTheTrueRegimesWithTheData) {
  // A series around 20: x - 20 = 0.7 (x(t-1) - 20) below the threshold 20.5
  // and -0.7 (x(t-1) - 20) above it (intercepts 6 and 34). Centred, the grid
  // and the true threshold move by the series' mean, so the estimator works
  // as without centring; a grid around the uncentred mean would lie entirely
  // above the centred data (no candidate at all), and every centred value
  // would fall in the lower true regime.
  Study s;
  s.ICFLAG = -1;
  s.MCIT = 20;
  s.NOB = 1000;
  s.ISEVEN = 40;
  s.TOLER = 0.3;
  s.RXA = {10.0, 20.5, 30.0};
  s.PXA = {6.0, 0.7, 34.0, -0.7};
  std::string dir;
  ASSERT_EQ(run("fenmoro-centred", s, dir).status, 0);
  const auto lines = records(read_file(dir + "/" + s.name));
  EXPECT_EQ(after(lines, " NOB,NAC").size(), 1u);
  EXPECT_TRUE(has(lines, fmt("(' ','Valid repl.',I8,4X,'k,p = ',2I8)", {20, 2, 1})));
  const int correct = std::stoi(after(lines, " Correct threshold")[0]);
  EXPECT_GE(correct, 12);
  // Estimated and true regime sizes agree within a few rows on average.
  const auto sizes = after(lines, " n. obs : MAE", 2);
  ASSERT_EQ(sizes.size(), 2u);
  for (const auto& l : sizes) {
    const double err = std::stod(l.substr(6, 12));
    const double ntrue = std::stod(l.substr(18, 12));
    EXPECT_LT(err, 40.0) << l;
    EXPECT_GT(ntrue, 100.0) << l;
  }
}

TEST(Fenmoro, SkippedReplicationsAndMissingTests) {
  // Every candidate below the sample minimum: each replication is skipped
  // and counted, no summary of estimates.
  {
    Study s;
    s.CHC = -50.0;
    std::string dir;
    ASSERT_EQ(run("fenmoro-nocand", s, dir).status, 0);
    const auto lines = records(read_file(dir + "/" + s.name));
    std::vector<std::string> want = header(s);
    append(want, fmt("(' ','replications without an accepted threshold candidate (skipped) ',I10)", {3}));
    EXPECT_EQ(lines, want);
  }
  // One candidate at MEAN + 2.2 SD: some replications have none inside the
  // sample range, the others an upper regime of a few rows (at most NAC = 6:
  // no Q test there). A true threshold above every value leaves the true
  // upper regime empty: no d2 test for it.
  {
    Study s;
    s.MCIT = 30;
    s.NOB = 100;
    s.ISEVEN = 1;
    s.CHC = 4.2;  // r = MEAN - (1 - (4.2 - 1))·SD = MEAN + 2.2 SD
    s.RXA = {-5.0, 100.0, 200.0};
    s.PXA = {0.0, 0.5, 0.0, 0.5};
    std::string dir;
    ASSERT_EQ(run("fenmoro-partial", s, dir).status, 0);
    const auto lines = records(read_file(dir + "/" + s.name));
    int valid = -1, skipped = 0, noq = 0, nod2 = 0;
    for (const auto& l : lines) {
      if (l.rfind(" Valid repl.", 0) == 0) valid = std::stoi(l.substr(12, 8));
      if (l.rfind(" replications without an accepted", 0) == 0) skipped = std::stoi(l.substr(l.size() - 10));
      if (l.rfind(" regime     2 : no Q test", 0) == 0) noq = std::stoi(l.substr(l.size() - 21, 8));
      if (l.rfind(" regime     2 : no d2 test", 0) == 0) nod2 = std::stoi(l.substr(l.size() - 21, 8));
    }
    EXPECT_GT(valid, 0);
    EXPECT_GT(skipped, 0);
    EXPECT_EQ(valid + skipped, s.MCIT);
    EXPECT_GT(noq, 0);
    EXPECT_EQ(nod2, valid);
    // Regime 2's d2 line counts no rejection.
    const auto d2 = after(lines, " Squared autoregressive distance", 4);
    ASSERT_EQ(d2.size(), 4u);
    EXPECT_EQ(d2[3].substr(0, 6), "     2");
    EXPECT_EQ(d2[3].substr(d2[3].size() - 10), "        0.");
  }
}

TEST(Fenmoro, BadControlValuesAreRejectedBeforeAnyOutput) {
  struct Case {
    const char* item;
    void (*edit)(Study&);
  } cases[] = {
      {"item NOB", [](Study& s) { s.NOB = 6000; }},
      {"item NAC", [](Study& s) { s.NAC = 36; }},
      {"item ND", [](Study& s) { s.ND = 0; }},
      {"item NK", [](Study& s) { s.NK = 3; }},
      {"item NP", [](Study& s) { s.NP = 31; s.NM = 31; }},
      {"item NM", [](Study& s) { s.NM = 0; }},
      {"item NM", [](Study& s) { s.NP = 2; }},
      {"item NM", [](Study& s) { s.NM = 144; }},
      {"item ISEVEN", [](Study& s) { s.ISEVEN = 0; }},
      {"item ICFLAG", [](Study& s) { s.NP = 0; s.ICFLAG = 0; }},
      {"item MCIT", [](Study& s) { s.MCIT = -1; }},
      {"item NSCART", [](Study& s) { s.NSCART = 5400; }},
      {"item VARE", [](Study& s) { s.VARE = 0.0; }},
      {"item NOPXA", [](Study& s) { s.PXA = {1, 2, 3}; }},
      {"item ALPHA", [](Study& s) { s.ALPHA = 1.0; }},
      {"item ALPHA", [](Study& s) { s.ALPHA = 0.9999995; }},
      {"item LAGQ(2)", [](Study& s) { s.LAGQ = {2, 7, 3}; }},
      {"item LAGQ(1)", [](Study& s) { s.LAGQ = {0}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Study s;
    c.edit(s);
    std::string dir;
    const auto r = run("fenmoro-bad", s, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run-time error F6504"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("fenmoro.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.item), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir + "/" + s.name));
  }
  // NREGP1 other than 3.
  {
    Study s;
    std::string ctl = s.control();
    const std::size_t p = ctl.find(" 3 4\n");
    ctl.replace(p, 5, " 4 4\n");
    const std::string dir = scratch_dir("fenmoro-nregp1");
    write_file(dir + "/fenmoro.txt", ctl);
    const auto r = run_in(dir, "fenmoro");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("item NREGP1"), std::string::npos) << r.err;
  }
  // A printout named like the control file is refused before anything is
  // written: the control file stays as it was.
  {
    Study s;
    s.name = "fenmoro.txt";
    std::string dir;
    const auto r = run("fenmoro-samefile", s, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("F6404"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir + "/fenmoro.txt"), s.control());
  }
  // A short control file ends with the text layer's end-of-file error.
  {
    const std::string dir = scratch_dir("fenmoro-short");
    write_file(dir + "/fenmoro.txt", "150 6 1 2 1 9 1\n10 2.0 1 1\n");
    const auto r = run_in(dir, "fenmoro");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("F6501"), std::string::npos) << r.err;
  }
}

TEST(Fenmoro, BundledExample) {
  const std::string dir = scratch_dir("fenmoro-example");
  testsupport::copy_file(std::string(EXAMPLES_DIR) + "/fenmoro/fenmoro.txt", dir + "/fenmoro.txt");
  const auto r = run_in(dir, "fenmoro");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = records(read_file(dir + "/fenmoro.out"));
  // The true threshold is found (within TOLER) in most replications.
  const int correct = std::stoi(after(lines, " Correct threshold")[0]);
  EXPECT_GE(correct, 80);
}

}  // namespace
