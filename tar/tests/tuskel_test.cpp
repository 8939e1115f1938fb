// tuskel run end to end: every printout line of the example against the
// formats with the values recomputed here (statistics of the series, the
// fitted model of the chromosome the search reports, rows per regime, sums of
// squares, the pooled criterion, the listing), two runs identical, another
// seed another run, and the reports of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/random.hpp"
#include "common/textio.hpp"
#include "tar/tests/cut_reference.hpp"
#include "testsupport/lines.hpp"
#include "testsupport/progtest.hpp"

namespace {

using testsupport::copy_file;
using testsupport::file_exists;
using testsupport::read_file;
using testsupport::records;
using testsupport::run_in;
using testsupport::scratch_dir;
using testsupport::write_file;

const std::string kExample = std::string(EXAMPLES_DIR) + "/tuskel";

using testsupport::fmt;
// The records of one formatted write.
std::vector<std::string> fmt_records(const char* f, std::initializer_list<common::OutItem> items) {
  return records(fmt(f, items));
}
void append(std::vector<std::string>& v, const std::vector<std::string>& w) { v.insert(v.end(), w.begin(), w.end()); }

// The example's control file with record `rec` (1-based) replaced.
std::string control_with(int rec, const std::string& text) {
  auto lines = records(read_file(kExample + "/tuskel.txt"));
  lines[rec - 1] = text;
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

struct Outcome {
  std::string dir;
  testsupport::RunResult r;
  std::vector<std::string> lines;
};

Outcome run(const std::string& name, const std::string& control) {
  Outcome x;
  x.r = testsupport::run_control(name, "tuskel", control, x.dir, {kExample + "/series.txt"});
  if (file_exists(x.dir + "/tuskel.out")) x.lines = records(read_file(x.dir + "/tuskel.out"));
  return x;
}

std::vector<double> series() {
  std::vector<double> y;
  for (const auto& l : records(read_file(kExample + "/series.txt"))) y.push_back(std::strtod(l.c_str(), nullptr));
  return y;
}

// The report the program must write for its control values, given the
// chromosome, best index, iter2 and improvement lines it reports (those come
// from the search, whose draws the search's own tests pin).
std::vector<std::string> expected_report(const std::vector<double>& y, int NAC, int mspan, int NP, int NK, int ND,
                                         int icri, int nl, double p2, double p1, int maxit, int iseme, int iprint,
                                         const std::vector<int>& cuts, int best, int iter2,
                                         const std::vector<std::string>& improvements) {
  const int N = static_cast<int>(y.size());
  std::vector<std::string> e;
  auto pad72 = [](std::string s) { return " " + s + std::string(72 - s.size(), ' '); };
  e = {" TUSKEL (mainpgm) Maggio 2002", " GA estimate of k-regimes TAR model"};
  e.push_back(fmt("(' ','NOB,NAC,mspan,NP,NK,ND,icri= ',7I7)", {N, NAC, mspan, NP, NK, ND, icri}));
  e.push_back(fmt("(' ','nl,p2,p1,maxit,iseme= ',I5,F7.2,F7.3,I10,I10)", {nl, p2, p1, maxit, iseme}));
  append(e, {" data input file", pad72("series.txt"), " data printout file", pad72("tuskel.out")});
  e.push_back(fmt("(' ','stampa serie originale e stimata iprint ',I6)", {iprint}));
  e.push_back(" //");

  // Statistics from the definition: divisor N at every lag.
  double mean = 0.0;
  for (double v : y) mean += v;
  mean /= N;
  std::vector<double> c(NAC + 1, 0.0), rho;
  for (int k = 0; k <= NAC; ++k)
    for (int t = 0; t + k < N; ++t) c[k] += (y[t] - mean) * (y[t + k] - mean);
  for (int k = 0; k <= NAC; ++k) rho.push_back(c[k] / c[0]);
  e.push_back(" Time series Y statistics ZCOR : IEXIT     0");
  e.push_back(fmt("(' ','Input data mean, var, sqm =',3D12.4)", {mean, c[0] / N, std::sqrt(c[0] / N)}));
  e.push_back(" Autocorrelation function");
  common::Vec R(NAC + 1);
  for (int k = 0; k <= NAC; ++k) R(k + 1) = rho[k];
  append(e, fmt_records("(' ',7F10.4)", {common::out_range(R, 1, NAC + 1)}));
  e.push_back(" //");

  // The model of the reported chromosome.
  const auto perm = cutref::order_permutation(y);
  const int K = static_cast<int>(cuts.size()) + 1;
  std::vector<cutref::Choice> fits;
  std::vector<int> first, last;
  double critsum = 0.0;
  for (int k = 1; k <= K; ++k) {
    first.push_back(k == 1 ? 1 : cuts[k - 2]);
    last.push_back(k < K ? cuts[k - 1] - 1 : N);
    fits.push_back(cutref::choose(y, perm, ND, first.back(), last.back(), NP, icri, true));
    critsum += fits.back().crit;
  }
  const double f = std::exp(-critsum / (N - std::max(ND, NP)));
  append(e, improvements);
  e.push_back(" ");
  e.push_back(fmt("(4X,'End genetic algorithm : iter, iter2 = ',2I10)", {maxit, iter2}));
  e.push_back(fmt("(1X,4X,'Migliore cromosoma ',I4,2X,'Fitn.Funct.',E12.5)", {best, f}));
  std::string genes(N, '0');
  for (int q : cuts) genes[q - 1] = '1';
  for (int i = 0; i < N; i += 70) e.push_back(" " + genes.substr(i, 70));
  e.push_back(fmt("(' ','fitness, criterion ',2D15.6)", {f, -std::log(f)}));
  e.push_back(" Exit genetic algorithm WEXOR : IEXIT     0");
  e.push_back(" Estim model resid sum of square : IEXIT     0");
  e.push_back(" EXIT WEXOR : PARAMETER ESTIMATES ");
  e.push_back(fmt("(' ','No. of regimes k = ',I5)", {K}));
  int ntp = 0, lead = ND;
  for (int k = 1; k <= K; ++k) {
    const cutref::Choice& ch = fits[k - 1];
    // Rows of the chosen fit: ORD+1 <= t <= N.
    int n = 0;
    for (int p = first[k - 1]; p <= last[k - 1]; ++p) {
      const int t = perm[p - 1] + ND;
      if (ch.order + 1 <= t && t <= N) ++n;
    }
    EXPECT_EQ(n, ch.fit.n);
    if (k < K)
      e.push_back(fmt("(' ','regime,r,p,obs. ',I5,F12.4,I6,I10)", {k, y[perm[cuts[k - 1] - 1] - 1], ch.order, n}));
    else
      e.push_back(fmt("(' ','regime,.,p,obs. ',I5,12X,I6,I10)", {k, ch.order, n}));
    common::Vec B(ch.order + 1);
    for (int j = 1; j <= ch.order + 1; ++j) B(j) = ch.fit.b[j - 1];
    append(e, fmt_records("(' ',7F10.4)", {common::out_range(B, 1, ch.order + 1)}));
    ntp += ch.order + 1;
    lead = std::max(lead, ch.order);
  }
  // Fitted values of the model over the whole series: regime of y(t-ND) by
  // the thresholds, a value equal to one going to the regime above.
  std::vector<double> fitv(N);
  double ssr = 0.0;
  for (int t = 1; t <= N; ++t) {
    if (t <= lead) {
      fitv[t - 1] = y[t - 1];
      continue;
    }
    const double z = y[t - ND - 1];
    int k = 1;
    while (k < K && z >= y[perm[cuts[k - 1] - 1] - 1]) ++k;
    const auto& b = fits[k - 1].fit.b;
    double v = b[0];
    for (int j = 1; j <= fits[k - 1].order; ++j) v += b[j] * y[t - j - 1];
    fitv[t - 1] = v;
    ssr += (y[t - 1] - v) * (y[t - 1] - v);
  }
  const double var = ssr / N;
  const double penalty = icri == 1 ? 2.0 * ntp : std::log(static_cast<double>(N)) * ntp;
  const double crit = N * std::log(var) + penalty;
  e.push_back(fmt("(' ','OBSERVATIONS SUM OF SQUARES SSQL = ',D14.6)", {c[0]}));
  e.push_back(fmt("(' ','RESIDUAL SUM OF SQUARES SSQ = ',D14.6)", {ssr}));
  e.push_back(fmt("(' ','RESIDUAL variance = ',D14.6)", {var}));
  e.push_back(fmt("(' ','Total number of AR parameter ntp = ',I5)", {ntp}));
  append(e, fmt_records("(' ','Ln(sigma2) = ',D14.6,5X,'Penalty = ',D14.6,/,' ','Criterion = ',D14.6,/,' ',"
                        "'pooled NAIC = ',D14.6)",
                        {std::log(var), penalty, crit, crit / N}));
  if (iprint == 1) {
    e.push_back(" original data , fitted values, residuals");
    for (int t = 1; t <= N; ++t) e.push_back(fmt("(3F20.10)", {y[t - 1], fitv[t - 1], y[t - 1] - fitv[t - 1]}));
  }
  e.push_back(" //");
  return e;
}

// What the report says of the search: chromosome, best index, iter2 and the
// improvement lines.
struct SearchLines {
  std::vector<int> cuts;
  int best = 0, iter2 = 0;
  std::vector<std::string> improvements;
};
SearchLines search_lines(const std::vector<std::string>& lines, int N) {
  SearchLines s;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != " //") ++i;
  ++i;
  while (i < lines.size() && lines[i] != " //") ++i;  // after the statistics
  ++i;
  while (i < lines.size() && lines[i] != " ") s.improvements.push_back(lines[i++]);
  EXPECT_LT(i + 2, lines.size());
  s.iter2 = std::atoi(lines[i + 1].substr(lines[i + 1].size() - 10).c_str());
  s.best = std::atoi(lines[i + 2].substr(24, 4).c_str());
  std::string genes;
  for (std::size_t j = i + 3; genes.size() < static_cast<std::size_t>(N); ++j) genes += lines[j].substr(1);
  for (int q = 1; q <= N; ++q)
    if (genes[q - 1] == '1') s.cuts.push_back(q);
  return s;
}

TEST(Tuskel, ExampleReportLineByLine) {
  const Outcome x = run("tuskel-example", read_file(kExample + "/tuskel.txt"));
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const auto con = records(x.r.out);
  ASSERT_EQ(con.size(), 63u);  // "Iterazione", generations 1..61, the stop
  EXPECT_EQ(con.front(), "     Iterazione ..... ");
  EXPECT_EQ(con[61], "         61");
  EXPECT_EQ(con.back(), "Stop - Program terminated.");
  const auto y = series();
  ASSERT_EQ(y.size(), 500u);
  const SearchLines s = search_lines(x.lines, 500);
  // The example's thresholds -1 and 1: the search finds two cuts near them.
  ASSERT_EQ(s.cuts.size(), 2u);
  const auto perm = cutref::order_permutation(y);
  EXPECT_NEAR(y[perm[s.cuts[0] - 1] - 1], -1.0, 0.15);
  EXPECT_NEAR(y[perm[s.cuts[1] - 1] - 1], 1.0, 0.15);
  // Improvement lines: g-1 increasing, each starting from the previous best;
  // the last one's generation is iter2.
  ASSERT_FALSE(s.improvements.empty());
  EXPECT_EQ(std::atoi(s.improvements.back().substr(1, 14).c_str()), s.iter2);
  const auto want = expected_report(y, 12, 20, 3, 3, 1, 1, 30, 0.6, 0.005, 60, 12345, 0, s.cuts, s.best, s.iter2,
                                    s.improvements);
  EXPECT_EQ(x.lines, want);
}

// BIC-type penalty, the listing, and two runs identical; another seed.
TEST(Tuskel, ListingPenaltyAndReproducibility) {
  const std::string control = "500 10 15 2 2 1 2\n20 0.8 0.01 15 987654\n1\nseries.txt\ntuskel.out\n";
  const Outcome a = run("tuskel-list-a", control);
  const Outcome b = run("tuskel-list-b", control);
  ASSERT_EQ(a.r.status, 0) << a.r.err;
  EXPECT_EQ(read_file(a.dir + "/tuskel.out"), read_file(b.dir + "/tuskel.out"));
  EXPECT_EQ(a.r.out, b.r.out);
  const auto y = series();
  const SearchLines s = search_lines(a.lines, 500);
  EXPECT_EQ(a.lines, expected_report(y, 10, 15, 2, 2, 1, 2, 20, 0.8, 0.01, 15, 987654, 1, s.cuts, s.best, s.iter2,
                                     s.improvements));
  const Outcome c = run("tuskel-list-c", "500 10 15 2 2 1 2\n20 0.8 0.01 15 987655\n1\nseries.txt\ntuskel.out\n");
  ASSERT_EQ(c.r.status, 0);
  EXPECT_NE(read_file(a.dir + "/tuskel.out"), read_file(c.dir + "/tuskel.out"));
}

// Probabilities above 1: NCROSS = INT(nl*p2/2) pairs drawn with replacement
// (p2 = 2.5 with nl = 30: 37 pairs a generation) and, with p1 >= 1, every
// gene flipped. Both run to the end with the report of their own values.
// With nl = 1 a pair joins the member with itself and changes nothing:
// NCROSS = 0 below p2 = 2, one pair (three draws) from p2 = 2 on, so p2 = 2
// and p2 = 2.5 (INT(1.25) = 1) give the same search, only the echo differs.
TEST(Tuskel, ProbabilitiesAboveOneRunToTheEnd) {
  const auto y = series();
  struct Case {
    const char* rec2;
    int nl;
    double p2, p1;
    int maxit;
  };
  for (const Case& k : {Case{"30 2.5 0.005 60 12345", 30, 2.5, 0.005, 60}, Case{"30 0.6 1.5 5 12345", 30, 0.6, 1.5, 5},
                        Case{"1 2 0.005 60 12345", 1, 2.0, 0.005, 60}}) {
    SCOPED_TRACE(k.rec2);
    const Outcome x = run("tuskel-p-above-1", control_with(2, k.rec2));
    ASSERT_EQ(x.r.status, 0) << x.r.err;
    EXPECT_EQ(records(x.r.out).back(), "Stop - Program terminated.");
    const SearchLines s = search_lines(x.lines, 500);
    EXPECT_EQ(x.lines, expected_report(y, 12, 20, 3, 3, 1, 1, k.nl, k.p2, k.p1, k.maxit, 12345, 0, s.cuts, s.best, s.iter2, s.improvements));
  }
  const Outcome two = run("tuskel-nl1-p2-2", control_with(2, "1 2 0.005 60 12345"));
  const Outcome more = run("tuskel-nl1-p2-2.5", control_with(2, "1 2.5 0.005 60 12345"));
  const Outcome none = run("tuskel-nl1-p2-1.9", control_with(2, "1 1.9 0.005 60 12345"));
  ASSERT_EQ(more.r.status, 0) << more.r.err;
  EXPECT_EQ(testsupport::differs_but_in_echo(two.lines, more.lines, " nl,p2,p1,maxit,iseme= ", 0, 28, "   2.00", "   2.50"),
            "");
  EXPECT_EQ(two.r.out, more.r.out);
  // Three draws a generation fewer: another search from the same seed.
  EXPECT_NE(read_file(two.dir + "/tuskel.out"), read_file(none.dir + "/tuskel.out"));
}

// A plain AR(1) series (no threshold): the search ends on the chromosome
// without a cut, so the report has one regime, its "regime,.,p,obs." line and
// no threshold; iprint = 2 prints no listing. BIC-type penalty.
TEST(Tuskel, OneRegimeReportWithoutListing) {
  common::SEED3 g{5, 6, 7};
  std::string text;
  double v = 0.0;
  for (int t = 1; t <= 300; ++t) {
    v = 0.5 * v + common::normal_deviate(g);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.8f\n", v);
    text += buf;
  }
  const std::string dir = scratch_dir("tuskel-one-regime");
  write_file(dir + "/series.txt", text);
  write_file(dir + "/tuskel.txt", "300 5 10 1 2 1 2\n30 1.0 0.01 40 11\n2\nseries.txt\ntuskel.out\n");
  const auto r = run_in(dir, "tuskel");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = records(read_file(dir + "/tuskel.out"));
  std::vector<double> y;
  for (const auto& l : records(text)) y.push_back(std::strtod(l.c_str(), nullptr));
  const SearchLines s = search_lines(lines, 300);
  ASSERT_TRUE(s.cuts.empty());
  EXPECT_EQ(lines, expected_report(y, 5, 10, 1, 2, 1, 2, 30, 1.0, 0.01, 40, 11, 2, s.cuts, s.best, s.iter2,
                                   s.improvements));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " No. of regimes k =     1"), 1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind(" regime,", 0) == 0; }),
            1);
  EXPECT_EQ(lines.back(), " //");
}

// A constant series: every regression is singular, every fitness 0, so the
// search aborts after its first generation (IEXIT -1, no end lines) and the
// report describes the record as the search left it: NK = 2, so the last
// member evaluated (an initial one) has one cut, K = 2 with the threshold
// 1.5; no fit was written, so each regime keeps order NP = 2 and zero
// coefficients. By hand: fitted values 0 after max(ND, NP) = 2 start-up
// values, SSR = 98 * 1.5^2 = 220.5, v = 2.205, ntp = 2 * 3 = 6, penalty 12,
// criterion 100 ln 2.205 + 12; rows 3 <= t <= 100 split over the regimes.
TEST(Tuskel, AbortedSearchReportsTheRecordAsLeft) {
  const std::string dir = scratch_dir("tuskel-abort");
  std::string text;
  for (int t = 1; t <= 100; ++t) text += "1.5\n";
  write_file(dir + "/series.txt", text);
  write_file(dir + "/tuskel.txt", "100 5 5 2 2 1 1\n10 0.6 0.01 5 777\n0\nseries.txt\ntuskel.out\n");
  const auto r = run_in(dir, "tuskel");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(records(r.out), (std::vector<std::string>{"     Iterazione ..... ", "          1",
                                                      "Stop - Program terminated."}));
  const auto lines = records(read_file(dir + "/tuskel.out"));
  const auto at = std::find(lines.begin(), lines.end(), " Exit genetic algorithm WEXOR : IEXIT    -1");
  ASSERT_NE(at, lines.end());
  // Straight after the statistics' "//": no improvement and no end lines.
  EXPECT_EQ(*(at - 1), " //");
  const std::vector<std::string> head(at, at + 4);
  EXPECT_EQ(head[1], " Estim model resid sum of square : IEXIT     0");
  EXPECT_EQ(head[3], " No. of regimes k =     2");
  ASSERT_GE(lines.end() - at, 14);
  const std::string r1 = *(at + 4), r2 = *(at + 6);
  EXPECT_EQ(r1.substr(0, 40), fmt("(' ','regime,r,p,obs. ',I5,F12.4,I6)", {1, 1.5, 2}));
  EXPECT_EQ(r2.substr(0, 40), fmt("(' ','regime,.,p,obs. ',I5,12X,I6)", {2, 2}));
  EXPECT_EQ(std::atoi(r1.substr(40).c_str()) + std::atoi(r2.substr(40).c_str()), 98);
  EXPECT_EQ(*(at + 5), fmt("(' ',7F10.4)", {0.0, 0.0, 0.0}));
  EXPECT_EQ(*(at + 7), fmt("(' ',7F10.4)", {0.0, 0.0, 0.0}));
  const double v = 220.5 / 100, crit = 100 * std::log(v) + 12.0;
  const std::vector<std::string> tail(at + 8, lines.end());
  std::vector<std::string> want{fmt("(' ','OBSERVATIONS SUM OF SQUARES SSQL = ',D14.6)", {0.0}),
                                fmt("(' ','RESIDUAL SUM OF SQUARES SSQ = ',D14.6)", {220.5}),
                                fmt("(' ','RESIDUAL variance = ',D14.6)", {v}),
                                " Total number of AR parameter ntp =     6"};
  append(want, fmt_records("(' ','Ln(sigma2) = ',D14.6,5X,'Penalty = ',D14.6,/,' ','Criterion = ',D14.6,/,' ',"
                           "'pooled NAIC = ',D14.6)",
                           {std::log(v), 12.0, crit, crit / 100}));
  want.push_back(" //");
  EXPECT_EQ(tail, want);
}

TEST(Tuskel, BadInputIsReportedWithStatusOne) {
  struct Case {
    std::string control;
    std::vector<std::string> in_report;
  };
  const std::string rec1 = "500 12 20 3 3 1 1";
  const Case cases[] = {
      {control_with(1, "5501 12 20 3 3 1 1"), {"F6504: READ(tuskel.txt)", "line 1", "NOB = 5501", "1 <= NOB <= 5500"}},
      {control_with(1, "500 36 20 3 3 1 1"), {"NAC = 36", "0 <= NAC <= 35"}},
      {control_with(1, "500 12 20 31 3 1 1"), {"NP = 31", "1 <= NP <= 30"}},
      {control_with(1, "500 12 20 0 3 1 1"), {"NP = 0", "1 <= NP <= 30"}},
      {control_with(1, "500 12 20 3 1 1 1"), {"NK = 1", "2 <= NK <= 10"}},
      {control_with(1, "500 12 20 3 11 1 1"), {"NK = 11", "2 <= NK <= 10"}},
      {control_with(1, "500 12 20 3 3 0 1"), {"ND = 0", "1 <= ND <= NOB = 500"}},
      // The largest mspan with room for a cut: 2*3 + 2*246 + 1 = 499 <= 500.
      {control_with(1, "500 12 247 3 3 1 1"), {"mspan = 247", "mspan <= 246"}},
      {control_with(1, "500 12 0 3 3 250 1"), {"ND = 250", "2*ND + 1 <= NOB = 500"}},
      {control_with(2, "101 0.6 0.005 60 12345"), {"line 2", "nl = 101", "1 <= nl <= 100"}},
      {control_with(2, "0 0.6 0.005 60 12345"), {"nl = 0", "1 <= nl <= 100"}},
      {control_with(2, "30 -1.5 0.005 60 12345"), {"p2 = -1.5", "p2 >= 0"}},
      {control_with(2, "30 0.6 -0.1 60 12345"), {"p1 = -0.1", "p1 >= 0"}},
      // NCROSS = INT(nl*p2/2) must be an integer: p2 < 2**32/30.
      {control_with(2, "30 1e9 0.005 60 12345"),
       {"line 2: item p2 = 1000000000 is outside its limit p2 < 2**32/nl = 143165576.533333 (NCROSS = "
        "INT(nl*p2/2) crossover pairs <= 2147483647; nl = 30 at line 2)"}},
      {control_with(2, "30 1e308 0.005 60 12345"), {"p2 = 1e+308", "p2 < 2**32/nl"}},
      {control_with(2, "30 0.6 0.005 60 0"), {"iseme = 0", "1 <= iseme <= 2147483646"}},
      {control_with(2, "30 0.6 0.005 60 2147483647"), {"iseme = 2147483647", "1 <= iseme <= 2147483646"}},
      {control_with(2, "30 0.6 x 60 12345"), {"F6503: READ(tuskel.txt)"}},
      // The series: too short, a value that is not a number, missing.
      {control_with(1, "501 12 20 3 3 1 1"), {"F6501: READ(series.txt)"}},
      {control_with(4, "bad.txt"), {": READ(bad.txt)", "line 3"}},
      {control_with(4, "none.txt"), {"F6501: READ(none.txt)"}},
      // Outputs checked before anything is read or written.
      {control_with(5, "series.txt"), {"F6404: OPEN(", "printout", "series file"}},
      {control_with(5, "tuskel.txt"), {"F6404: OPEN(", "printout", "control file"}},
      {control_with(5, "nodir/tuskel.out"), {"F6401: OPEN(", "printout"}},
      // The control file short.
      {"500 12 20 3 3 1 1\n30 0.6 0.005 60 12345\n", {": READ(tuskel.txt)"}},
      {"500 12 20 3 3 1 1\n30 0.6 0.005 60 12345\n0\n",
       {": READ(tuskel.txt)", "- end of file: a line of text (the series file's name) expected (after line 3)\n"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string dir = scratch_dir("tuskel-bad-" + std::to_string(++n));
    copy_file(kExample + "/series.txt", dir + "/series.txt");
    write_file(dir + "/bad.txt", "1.0\n2.0\nabc\n4.0\n");
    write_file(dir + "/tuskel.txt", c.control);
    const auto r = run_in(dir, "tuskel");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run-time error F"), std::string::npos) << r.err;
    for (const auto& s : c.in_report) EXPECT_NE(r.err.find(s), std::string::npos) << s << " in " << r.err;
    EXPECT_FALSE(file_exists(dir + "/tuskel.out"));
    EXPECT_EQ(read_file(dir + "/series.txt"), read_file(kExample + "/series.txt"));
    EXPECT_EQ(read_file(dir + "/tuskel.txt"), c.control);
  }
}

}  // namespace
