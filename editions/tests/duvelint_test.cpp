// End-to-end tests of the program duvelint: the header and the statistics
// of the series against values computed here, the reference chromosome's
// fit, the chromosome lines, the "z vfit res" records, the summary and its
// AIC recomputed from the final fit report, reproducibility, and the bad
// inputs (control values, series files, a series too short for ZCOR, a
// genetic algorithm that gives up).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/textio.hpp"
#include "editions/tests/edition_run.hpp"
#include "testsupport/lines.hpp"
#include "testsupport/progtest.hpp"

namespace {

using testsupport::fmt;
using testsupport::records;
using testsupport::pad72;

std::string read(const std::string& p) { return testsupport::read_file(p); }

const std::string kData = TEST_DATA_DIR;
const std::string kSeries = std::string(EXAMPLES_DIR) + "/duvelint/series.txt";

// The first n values of the example series, read here from its text.
std::vector<double> series_values(int n) {
  std::vector<double> z;
  for (const auto& l : records(read(kSeries))) {
    if (static_cast<int>(z.size()) == n) break;
    z.push_back(std::strtod(l.c_str(), nullptr));
  }
  return z;
}

// Index of the first line at or after `from` equal to `text` (or starting
// with it when `prefix`), or -1.
int find_line(const std::vector<std::string>& L, const std::string& text, int from = 0, bool prefix = false) {
  for (int i = from; i < static_cast<int>(L.size()); ++i)
    if (prefix ? L[i].rfind(text, 0) == 0 : L[i] == text) return i;
  return -1;
}

std::vector<double> numbers(const std::string& s) {
  std::vector<double> v;
  const char* p = s.c_str();
  char* end = nullptr;
  for (;;) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    std::string tok;
    while (*p != ' ' && *p != '\0') tok += *p++;
    for (char& ch : tok)
      if (ch == 'D') ch = 'E';
    const double x = std::strtod(tok.c_str(), &end);
    v.push_back(x);
  }
  return v;
}

using edition_test::ProgRun;
using edition_test::replace_line;

// duvelint in a scratch directory with `control` as duvelint.txt and
// `series` as series.txt.
ProgRun run_duvelint(const std::string& name, const std::string& control, const std::string& series,
                     const std::string& printout) {
  return edition_test::run_edition(name, "duvelint", {{"duvelint.txt", control}, {"series.txt", series}}, printout);
}

// ------------------------------------------------------------ main path
TEST(DuvelintRun, HeaderStatisticsReferenceFitAndSummaryLineByLine) {
  const std::string control = read(kData + "/duvelint_small.txt");
  const ProgRun run = run_duvelint("duvelint-small", control, read(kSeries), "small.out");
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  const std::vector<std::string> out = records(run.r.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "Stop - Program terminated.");
  const auto& L = run.L;
  ASSERT_GT(L.size(), 20u);

  // Controls of duvelint_small.txt and what follows from them.
  const int NOB = 100, NAC = 10, MSPAN = 35, NK = 2, NDYP = 2, ICRI = 2, NBIT1 = 2, NBIT2 = 3;
  const int NP = 3, NPLAG = 7, NQ = 3, NQLAG = 7, IARMAX = 4;
  const int NBIT = 5, NX = NP + NQ + IARMAX + 1, NM = 7 + IARMAX + 1;
  const int MCHRO = (NBIT2 * (NP + NQ) + 2 * NBIT1) * NK + NOB - 2 * MSPAN + NBIT;  // 79
  const std::vector<std::string> head = {
      " DUVELINT (mainpgm) Gennaio 2003",
      " GA estimate of k-regimes SETARMA subset lag model",
      " NOB,NAC,MSPAN,NBIT,NBIT1,NBIT2,NK,ICRI= ",
      fmt("(' ',I10,7I5)", {NOB, NAC, MSPAN, NBIT, NBIT1, NBIT2, NK, ICRI}),
      " NL,P2,P1,MAXIT,XETA,IX,IY,IZ= ",
      "    20    .60   .050        10   .2000D-01        1234        5678        9012",
      " NP,NQ,NPLAG,NQLAG,NX,MCHRO,NM,NDYP= ",
      fmt("(' ',8I5)", {NP, NQ, NPLAG, NQLAG, NX, MCHRO, NM, NDYP}),
      " data input file",
      " " + pad72("series.txt"),
      " data printout file",
      " " + pad72("small.out"),
      " //",
      " Time series Z statistics ZCOR : IEXIT     0",
  };
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(L[i], head[i]) << "printout line " << i + 1;

  // Records 9 to 11 from the first NOB values of the series file: record 9
  // over all values with divisor NOB, record 10 over NM+1..NOB with divisor
  // NOB - NM; the two variances differ.
  const std::vector<double> z = series_values(NOB);
  double mean = 0;
  for (double v : z) mean += v;
  mean /= NOB;
  std::vector<double> c(NAC + 1, 0.0);
  for (int k = 0; k <= NAC; ++k)
    for (int t = 0; t + k < NOB; ++t) c[k] += (z[t] - mean) * (z[t + k] - mean);
  const double var0 = c[0] / NOB;
  double tsum = 0, tssq = 0;
  for (int t = NM; t < NOB; ++t) tsum += z[t], tssq += z[t] * z[t];
  const double m = NOB - NM, dhm = tsum / m, tvar = tssq / m - dhm * dhm;
  EXPECT_EQ(L[14], fmt("(' ','Input data mean,sqm,var =',3D12.4)", {mean, std::sqrt(var0), var0}));
  EXPECT_EQ(L[15], fmt("(' ','Data nm+1,nob dhm,ssql,var =',3D12.4)", {dhm, m * tvar, tvar}));
  EXPECT_NE(L[14].substr(L[14].size() - 12), L[15].substr(L[15].size() - 12));
  EXPECT_EQ(L[16], " Autocorrelation function");
  std::vector<double> rho;
  for (int k = 0; k <= NAC; ++k) rho.push_back(c[k] / c[0]);
  EXPECT_EQ(L[17], fmt("(' ',7F10.4)", {rho[0], rho[1], rho[2], rho[3], rho[4], rho[5], rho[6]}));
  EXPECT_EQ(L[18], fmt("(' ',7F10.4)", {rho[7], rho[8], rho[9], rho[10]}));
  EXPECT_EQ(L[19], " //");

  // REFCHROM with a 30-word mask: delay 1, one threshold at mask word 15
  // (the 50th smallest value), two regimes of AR lag 1 and MA lag 1.
  const int ref = find_line(L, " chromosome vector LCHROM length = ", 20, true);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(L[ref], " chromosome vector LCHROM length =    55");
  EXPECT_EQ(L[ref + 1], " 0000100000000000000100000000000000001001010010100101001");
  EXPECT_EQ(L[ref + 2], " delay parameter ND =     1");
  EXPECT_EQ(L[ref + 3], " number of regimes K =     2");
  std::vector<double> sorted = z;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(L[ref + 5], fmt("(' ',10F7.4)", {sorted[MSPAN + 15 - 1]}));
  for (const char* sub : {" subset AR lags", " subset MA lags"}) {
    int at = ref;
    for (int j = 0; j < 2; ++j) {
      at = find_line(L, sub, at + 1);
      ASSERT_GT(at, 0);
      EXPECT_EQ(L[at + 1], "     1") << sub;
    }
  }
  const int exit_ref = find_line(L, " Exit FFB, ifault = ", ref, true);
  EXPECT_EQ(L[exit_ref], " Exit FFB, ifault =     0");

  // Records 15 and 16: the status and IBESTALL, 70 words a line.
  const int ga = find_line(L, " Exit genetic algorithm PRUDEK : IEXIT ", exit_ref, true);
  ASSERT_GT(ga, 0);
  EXPECT_EQ(L[ga], " Exit genetic algorithm PRUDEK : IEXIT     0");
  EXPECT_EQ(L[ga + 1].size(), 71u);
  EXPECT_EQ(L[ga + 2].size(), static_cast<std::size_t>(1 + MCHRO - 70));
  const std::string best = L[ga + 1].substr(1) + L[ga + 2].substr(1);
  EXPECT_EQ(best.find_first_not_of("01"), std::string::npos);

  // The final fit report (IPRINT = 1) on IBESTALL, then its status.
  const int fin = find_line(L, " chromosome vector LCHROM length = ", ga, true);
  ASSERT_GT(fin, 0);
  const int lchrom = std::atoi(L[fin].substr(35).c_str());
  EXPECT_EQ(L[fin + 1], " " + best.substr(0, lchrom));
  const int ND = std::atoi(L[fin + 2].substr(22).c_str());
  const int K = std::atoi(L[fin + 3].substr(23).c_str());
  EXPECT_GE(ND, 1);
  EXPECT_LE(ND, NDYP);
  const int nj_at = find_line(L, " nobs per regime vector NJ", fin);
  const std::vector<double> NJ = numbers(L[nj_at + 1]);
  const std::vector<double> S2 = numbers(L[nj_at + 3]);
  ASSERT_EQ(static_cast<int>(NJ.size()), K);
  ASSERT_EQ(static_cast<int>(S2.size()), K);
  int P = 0;
  for (int at = fin; (at = find_line(L, " AR order nxxp = ", at + 1, true)) > 0 && at < nj_at + 40;)
    P += std::atoi(L[at].substr(17).c_str());
  for (int at = fin; (at = find_line(L, " MA order nxxq = ", at + 1, true)) > 0 && at < nj_at + 40;)
    P += std::atoi(L[at].substr(17).c_str());
  const int exit_fin = find_line(L, " Exit FFB, ifault = ", fin, true);
  EXPECT_EQ(L[exit_fin], " Exit FFB, ifault =     0");

  // Records 19: Z(t), the fitted value and the residual; fitted times
  // (t >= NM, t > ND) add up to Z(t), the others show no fitted value.
  for (int t = 1; t <= NOB; ++t) {
    const std::string& l = L.at(exit_fin + t);
    ASSERT_EQ(l.rfind(" z vfit res", 0), 0u) << l;
    ASSERT_EQ(l.size(), 11u + 42u);
    const std::vector<double> v = numbers(l.substr(11));
    EXPECT_NEAR(v[0], z[t - 1], 5e-7);
    if (t >= NM && t > ND)
      EXPECT_NEAR(v[1] + v[2], v[0], 2e-6) << "t = " << t;
    else
      EXPECT_EQ(v[1], 0.0) << "t = " << t;
  }

  // Records 20 to 27.
  const int s = exit_fin + NOB + 1;
  ASSERT_EQ(static_cast<int>(L.size()), s + 8);
  double SSQ = 0, n = 0;
  for (int j = 0; j < K; ++j) SSQ += S2[j], n += NJ[j];
  EXPECT_EQ(L[s], " EXIT PRUDEK : PARAMETER ESTIMATES ");
  EXPECT_EQ(L[s + 1], fmt("(' ','No. of regimes k = ',I5)", {K}));
  EXPECT_EQ(L[s + 2], fmt("(' ','OBSERVATIONS SUM OF SQUARES SSQL = ',D14.6)", {m * tvar}));
  EXPECT_EQ(L[s + 3], fmt("(' ','OBSERVATIONS VARIANCE = ',D14.6)", {m * tvar / m}));
  const double ssq_printed = numbers(L[s + 4].substr(31))[0];
  EXPECT_NEAR(ssq_printed, SSQ, 1e-4 * K);
  const std::vector<double> rv = numbers(L[s + 5].substr(32));
  EXPECT_NEAR(rv[0], ssq_printed / n, 1e-6);
  EXPECT_EQ(rv[1], n);
  EXPECT_EQ(L[s + 6], " //");
  // AIC = n ln(SSQ/n) + 2P + 2, from the report's S2 (4 decimals) and NJ.
  ASSERT_EQ(L[s + 7].rfind(" AIC =     Numero parametri", 0), 0u) << L[s + 7];
  const std::vector<double> aic = numbers(L[s + 7].substr(27));
  EXPECT_NEAR(aic[0], n * std::log(SSQ / n) + 2.0 * P + 2.0, 2e-3);
  EXPECT_EQ(aic[1], P);
}

TEST(DuvelintRun, TwoRunsIdenticalAnotherSeedAnotherSearch) {
  const std::string control = read(kData + "/duvelint_small.txt");
  const std::string series = read(kSeries);
  const ProgRun a = run_duvelint("duvelint-a", control, series, "small.out");
  const ProgRun b = run_duvelint("duvelint-b", control, series, "small.out");
  ASSERT_EQ(a.r.status, 0) << a.r.err;
  EXPECT_EQ(read(a.dir + "/small.out"), read(b.dir + "/small.out"));
  EXPECT_EQ(a.r.out, b.r.out);
  const ProgRun c = run_duvelint("duvelint-c", replace_line(control, 6, "4321 8765 2109"), series, "small.out");
  ASSERT_EQ(c.r.status, 0) << c.r.err;
  EXPECT_NE(read(a.dir + "/small.out"), read(c.dir + "/small.out"));
}

TEST(DuvelintRun, OnlyTheFirstValueOfTheFirstNobRecordsIsRead) {
  // The example file holds 400 records; NOB = 100 reads the first 100. A
  // file of exactly those records with more values on each line gives the
  // same printout.
  const std::string control = read(kData + "/duvelint_small.txt");
  std::string cut;
  const auto S = records(read(kSeries));
  for (int t = 0; t < 100; ++t) cut += S[t] + "   999.0, 7\n";
  const ProgRun a = run_duvelint("duvelint-long", control, read(kSeries), "small.out");
  const ProgRun b = run_duvelint("duvelint-cut", control, cut, "small.out");
  ASSERT_EQ(b.r.status, 0) << b.r.err;
  EXPECT_EQ(read(a.dir + "/small.out"), read(b.dir + "/small.out"));
}

// ------------------------------------------------------------ edges
TEST(DuvelintEdges, SeriesNoLongerThanNacAndAChromosomeShorterThanTheReferencePositions) {
  // NOB = 15 <= NAC = 20: ZCOR's status -1 is printed, no ZCOR statistics
  // follow, and the status handed on shows in record 15. MCHRO = 13 < 55:
  // REFCHROM holds its delay field only (no word is written beyond it), so
  // it is a one-regime model with empty lag lists.
  const ProgRun run = run_duvelint("duvelint-tiny", read(kData + "/duvelint_tiny.txt"), read(kSeries), "tiny.out");
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  EXPECT_EQ(records(run.r.out).back(), "Stop - Program terminated.");
  const auto& L = run.L;
  ASSERT_GT(L.size(), 20u);
  EXPECT_EQ(L[13], " Time series Z statistics ZCOR : IEXIT    -1");
  EXPECT_EQ(L[14].rfind(" Data nm+1,nob dhm,ssql,var =", 0), 0u) << L[14];
  EXPECT_EQ(L[15], " Autocorrelation function");
  EXPECT_EQ(L[16], " //");
  EXPECT_EQ(L[17].rfind(" ....Regime      1     NHB PER ARMA   13", 0), 0u) << L[17];
  const int ref = find_line(L, " chromosome vector LCHROM length = ", 0, true);
  EXPECT_EQ(L[ref], " chromosome vector LCHROM length =     7");
  EXPECT_EQ(L[ref + 1], " 0100000");
  EXPECT_EQ(L[ref + 3], " number of regimes K =     1");
  EXPECT_NE(find_line(L, " Exit genetic algorithm PRUDEK : IEXIT    -1"), -1);
}

TEST(DuvelintEdges, GeneticAlgorithmGivingUpShowsItsStatusAndNoEstimate) {
  // The series ten times larger and a tiny fitness scale: every fitness
  // underflows, the genetic algorithm gives up in its first delay, IBESTALL
  // is all zero and its fit fails with -7. No time has a fitted value, the
  // summary has no regime and writes neither the residual variance nor the
  // AIC (no logarithm of SSQ = 0, no division by n = 0).
  std::string big;
  for (const auto& l : records(read(kSeries))) big += std::to_string(10.0 * std::strtod(l.c_str(), nullptr)) + "\n";
  const std::string control = replace_line(read(kData + "/duvelint_small.txt"), 4, "20 0.6 0.05 10 0.0001");
  const ProgRun run = run_duvelint("duvelint-abort", control, big, "small.out");
  ASSERT_EQ(run.r.status, 0) << run.r.err;
  const auto& L = run.L;
  const int ga = find_line(L, " Exit genetic algorithm PRUDEK : IEXIT ", 0, true);
  ASSERT_GT(ga, 0);
  EXPECT_EQ(L[ga], " Exit genetic algorithm PRUDEK : IEXIT    -1");
  EXPECT_EQ(L[ga + 1], " " + std::string(70, '0'));
  EXPECT_EQ(L[ga + 2], " " + std::string(9, '0'));
  EXPECT_EQ(L[ga + 3], " Exit FFB, ifault =    -7");
  for (int t = 1; t <= 100; ++t) {
    const std::vector<double> v = numbers(L[ga + 3 + t].substr(11));
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[2], 0.0);
  }
  const std::vector<std::string> tail(L.begin() + ga + 104, L.end());
  const std::vector<std::string> want = {
      " EXIT PRUDEK : PARAMETER ESTIMATES ",
      " No. of regimes k =     0",
      tail.size() > 2 ? tail[2] : "",
      tail.size() > 3 ? tail[3] : "",
      " RESIDUAL SUM OF SQUARES SSQ =    .000000D+00",
      " //",
  };
  EXPECT_EQ(tail, want);
}

// The other side of the fitness scale: the series a tenth as large has
// criteria near ln(0.01) < 0, so exp(-NAIC/XETA) passes the double range
// once XETA < -NAIC/709.78, about 0.006 here, though XETA = 0.001 keeps every
// control limit. The run ends with the overflow report, which names the fits
// and XETA, the printout written so far kept; XETA = 0.02 runs.
TEST(DuvelintEdges, AFitnessScaleTooSmallForANegativeCriterionEndsInAnOverflow) {
  std::string small;
  for (const auto& l : records(read(kSeries))) small += std::to_string(0.1 * std::strtod(l.c_str(), nullptr)) + "\n";
  const std::string control = read(kData + "/duvelint_small.txt");
  const ProgRun bad = run_duvelint("duvelint-overflow", replace_line(control, 4, "20 0.6 0.05 10 0.001"), small, "small.out");
  EXPECT_EQ(bad.r.status, 1);
  EXPECT_EQ(bad.r.err, "\nrun-time error M6203: MATH\n- exp: OVERFLOW error in the fits of the genetic algorithm: a "
                      "very small XETA can cause this\n");
  ASSERT_FALSE(bad.L.empty());
  EXPECT_EQ(bad.L[0], " DUVELINT (mainpgm) Gennaio 2003");
  const ProgRun good = run_duvelint("duvelint-no-overflow", control, small, "small.out");
  EXPECT_EQ(good.r.status, 0) << good.r.err;
}

// Every uniform draw lies below 1, so with P1 >= 1 every word offered flips:
// P1 = P1ALT = 1.5 is the search of P1 = P1ALT = 1 (the mask mutation computes
// no insertion probability), only the echo of P1 differs, on the console
// too. P2 = 1.5 asks for INT(20*1.5/2) = 15 crossover pairs a pass and runs
// to the end; so does P2 = 12345.6 (123456 pairs) with one generation.
TEST(DuvelintRun, ProbabilitiesAboveOne) {
  const std::string control = read(kData + "/duvelint_small.txt");
  const ProgRun one = run_duvelint("duvelint-p1-one", replace_line(replace_line(control, 4, "20 0.6 1 10 0.02"), 5, "5 0.8 1"),
                                   read(kSeries), "small.out");
  const ProgRun more = run_duvelint("duvelint-p1-more",
                                    replace_line(replace_line(control, 4, "20 0.6 1.5 10 0.02"), 5, "5 0.8 1.5"),
                                    read(kSeries), "small.out");
  edition_test::expect_same_but_echo(one, more, 13, "  1.000", "  1.500", {});
  const ProgRun p2 = run_duvelint("duvelint-p2", replace_line(control, 4, "20 1.5 0.05 10 0.02"), read(kSeries), "small.out");
  ASSERT_EQ(p2.r.status, 0) << p2.r.err;
  EXPECT_EQ(records(p2.r.out).back(), "Stop - Program terminated.");
  EXPECT_NE(p2.L, run_duvelint("duvelint-p2-base", control, read(kSeries), "small.out").L);
  // The echo's fields F7.2 (P2) and F7.3 (P1) hold 9999.99 and 999.999; a
  // larger value fills its field with asterisks.
  const ProgRun wide = run_duvelint("duvelint-p-wide", replace_line(control, 4, "20 12345.6 1234.5 1 0.02"),
                                    read(kSeries), "small.out");
  ASSERT_EQ(wide.r.status, 0) << wide.r.err;
  const auto at = std::find(wide.L.begin(), wide.L.end(), " NL,P2,P1,MAXIT,XETA,IX,IY,IZ= ");
  ASSERT_LT(at + 1, wide.L.end());
  EXPECT_EQ(*(at + 1), "    20**************         1   .2000D-01        1234        5678        9012");
}

// ------------------------------------------------------------ bad input
TEST(DuvelintBadInput, ControlValuesBeyondTheProgramsLimitsStopBeforeAnyOutput) {
  const std::string control = read(kData + "/duvelint_small.txt");
  struct Case {
    int line;
    std::string text, where, item, limit;
  } cases[] = {
      {1, "5501 10 35 2 2 2", "line 1, record 1", "NOB = 5501", "1 <= NOB <= 5500"},
      {1, "100 36 35 2 2 2", "line 1, record 1", "NAC = 36", "0 <= NAC <= 35"},
      {1, "100 10 35 11 2 2", "line 1, record 1", "NK = 11", "1 <= NK <= 10"},
      {1, "100 10 35 2 0 2", "line 1, record 1", "NDYP = 0", "1 <= NDYP <= 511"},
      {1, "100 10 35 2 12 2", "line 1, record 1", "NDYP = 12",
       "NDYP <= NM - 1 = 11 (NM = max(NPLAG, NQLAG) + IARMAX + 1 from IARMAX = 4, NPLAG = 7 and NQLAG = 7 at line 3)"},
      {1, "100 10 9 2 2 2", "line 1, record 1", "MSPAN = 9", "MSPAN >= max(IARMAX, NP + NQ) + 4 = 10"},
      {1, "100 10 50 2 2 2", "line 1, record 1", "NOB = 100", "NOB >= 2*MSPAN + 1 = 101"},
      {1, "21 10 10 2 2 2", "line 1, record 1", "NOB = 21", "NOB >= NM + MSPAN = 22"},
      {2, "5 5", "line 2, record 2", "NBIT2 = 5", "NBIT = NBIT1 + NBIT2 <= 9"},
      {3, "1 61 3 7 3 7", "line 3, record 3", "IARMAX = 61", "0 <= IARMAX <= 60"},
      {3, "5 4 3 7 3 7", "line 3, record 3", "IARMIN = 5", "IARMIN <= IARMAX (IARMAX = 4 at line 3)"},
      {3, "1 4 2 7 2 7", "line 3, record 3", "NP = 2", "NP = 2**NBIT1 - 1 = 3 (NBIT1 = 2 at line 2)"},
      {2, "6 3", "line 2, record 2", "NBIT1 = 6", "NBIT1 <= 5 (NP = NQ = 2**NBIT1 - 1 <= 31)"},
      {3, "1 58 3 7 3 7", "line 3, record 3", "IARMAX = 58",
       "IARMAX <= 55 (NX = NP + NQ + IARMAX + 1 <= 62; NP = 3 and NQ = 3 at line 3)"},
      {4, "101 0.6 0.05 10 0.02", "line 4, record 4", "NL = 101", "1 <= NL <= 100"},
      {4, "20 0.6 -0.1 10 0.02", "line 4, record 4", "P1 = -0.1", "P1 >= 0"},
      {5, "10 -0.8 0.1", "line 5, record 5", "P2ALT = -0.8", "P2ALT >= 0"},
      {5, "10 0.8 -1", "line 5, record 5", "P1ALT = -1", "P1ALT >= 0"},
      {5, "10 1e300 0.1", "line 5, record 5", "P2ALT = 1e+300",
       "P2ALT < 2**32/NL = 214748364.8 (NCROSS = INT(NL*P2ALT/2) crossover pairs <= 2147483647; NL = 20 at line 4)"},
      {4, "20 0.6 0.05 10 0", "line 4, record 4", "XETA = 0", "XETA >= 1E-300"},
      {4, "20 0.6 0.05 10 1e-301", "line 4, record 4", "XETA = 1e-301", "XETA >= 1E-300"},
      {5, "-1 0.8 0.1", "line 5, record 5", "NSTAG = -1", "NSTAG >= 0"},
      {6, "0 5678 9012", "line 6, record 6", "IX = 0", "1 <= IX <= 30000"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.item);
    const ProgRun run = run_duvelint("duvelint-bad", replace_line(control, cs.line, cs.text), read(kSeries), "small.out");
    edition_test::expect_rejected(run, "duvelint.txt", cs.where, cs.item, cs.limit, {"small.out"});
  }
  // A delay field of NBIT = 2 bits holds delays up to 3; the report names the
  // two widths on line 2.
  const std::string narrow =
      replace_line(replace_line(replace_line(control, 1, "100 10 35 2 5 2"), 2, "1 1"), 3, "1 10 1 1 1 1");
  const ProgRun run = run_duvelint("duvelint-bad-field", narrow, read(kSeries), "small.out");
  edition_test::expect_rejected(run, "duvelint.txt", "line 1, record 1", "NDYP = 5",
                                "NDYP <= 2**NBIT - 1 = 3 (delay field, NBIT = NBIT1 + NBIT2; NBIT1 = 1 and NBIT2 = 1 at "
                                "line 2)",
                                {"small.out"});
}

TEST(DuvelintBadInput, ShortOrMissingSeriesFileOrANonNumberStopBeforeThePrintout) {
  const std::string control = read(kData + "/duvelint_small.txt");
  std::string short_series, bad_series;
  const auto S = records(read(kSeries));
  for (int t = 0; t < 60; ++t) short_series += S[t] + "\n";
  for (int t = 0; t < 100; ++t) bad_series += (t == 41 ? std::string("  x1.5") : S[t]) + "\n";
  struct Case {
    std::string series, code, where;
  } cases[] = {
      {short_series, "run-time error F6501: READ(series.txt)", "line 60"},
      {bad_series, "run-time error F6503: READ(series.txt)", "42"},
      {"", "run-time error F6501: READ(series.txt)", "1"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.code);
    const ProgRun run = run_duvelint("duvelint-series", control, cs.series, "small.out");
    EXPECT_EQ(run.r.status, 1);
    EXPECT_NE(run.r.err.find(cs.code), std::string::npos) << run.r.err;
    EXPECT_NE(run.r.err.find(cs.where), std::string::npos) << run.r.err;
    EXPECT_FALSE(testsupport::file_exists(run.dir + "/small.out"));
  }
  // A printout that names the series file (or the control file) is refused
  // before anything is opened for writing: both inputs stay as they were.
  for (const char* name : {"series.txt", "./duvelint.txt"}) {
    SCOPED_TRACE(name);
    const std::string c2 = replace_line(control, 8, name);
    const ProgRun run = run_duvelint("duvelint-names", c2, read(kSeries), name);
    EXPECT_EQ(run.r.status, 1);
    EXPECT_NE(run.r.err.find("run-time error F6404: OPEN("), std::string::npos) << run.r.err;
    EXPECT_EQ(read(run.dir + "/series.txt"), read(kSeries));
    EXPECT_EQ(read(run.dir + "/duvelint.txt"), c2);
  }
  // No series file at all.
  const std::string dir = testsupport::scratch_dir("duvelint-noseries");
  testsupport::write_file(dir + "/duvelint.txt", control);
  const auto r = testsupport::run_in(dir, "duvelint");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("READ(series.txt)"), std::string::npos) << r.err;
  EXPECT_FALSE(testsupport::file_exists(dir + "/small.out"));
}

}  // namespace
