// Tests of the study routines of BREVOLIN, run in process: the control
// checks, the simulation, the criteria, the residual and d2 tests, the
// tallies (against an independent count over three replications) and the
// layout of the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/armaweights.hpp"
#include "common/distributions.hpp"
#include "common/numeric.hpp"
#include "common/portmanteau.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "gasetarma/study.hpp"
#include "gasetarma/study_estimator.hpp"
#include "gasetarma/tests/study_rig.hpp"
#include "testsupport/progtest.hpp"

namespace {

using namespace gasetarma;
using common::Vec;

using study_rig::kSmall;

void load_small(StudyControl& c) { read_control(kSmall, c); }

std::vector<std::string> lines_of(const std::string& path) { return testsupport::records(testsupport::read_file(path)); }

// ------------------------------------------------------------ control checks
TEST(StudyControlChecks, MessageNamesLineRecordItemValueAndLimit) {
  auto c = std::make_unique<StudyControl>();
  load_small(*c);
  EXPECT_EQ(control_error(*c), "");
  EXPECT_EQ(c->NBIT, 5);
  EXPECT_EQ(c->NX, 3 + 3 + 3 + 1);
  EXPECT_EQ(c->NM, 7 + 3 + 1);
  EXPECT_EQ(c->MCHRO, (3 * 6 + 2 * 2) * 2 + 150 + 3 + 2 - 2 * 12);

  auto bad = std::make_unique<StudyControl>(*c);
  bad->NOB = 5001;
  EXPECT_EQ(control_error(*bad),
            "control file " + kSmall + ", line 1, record 1: item NOB = 5001 is outside its limit 1 <= NOB <= 5000");
  // The chromosome capacity cannot exceed 5615 words with the other limits
  // kept; the check stays as the last guard of the chromosome vectors.
  bad = std::make_unique<StudyControl>(*c);
  bad->MCHRO = 5616;
  // With the other items kept, NOB must drop by the 1 word too many.
  EXPECT_EQ(control_error(*bad),
            "control file " + kSmall + ", line 1, record 1: item NOB = 150 is outside its limit MCHRO = 5616 <= 5615 "
            "(chromosome words: NOB <= 149 with MSPAN = 12 and NK = 2 at line 1; NBIT1 = 2 and NBIT2 = 3 at line 4; "
            "NP = 3 and NQ = 3 at line 5)");
  bad = std::make_unique<StudyControl>(*c);
  bad->ALPHA = 0.5e-3;  // inside (0, 1): accepted
  EXPECT_EQ(control_error(*bad), "");
}

// ------------------------------------------------------------ true model
// The d2 critical value takes the true regime as an ARMA(P, Q) model, P and Q
// the last listed lags, coefficients up to 0.001 in size left out and the MA
// coefficients negated (the d2 routines take 1 - sum theta B^j); the
// pi-weights take the full rows with their own signs.
TEST(StudyEstimatorSetUp, KeepsItsOwnCopyOfTheControlFileName) {
  // The set-up passes the items through a temporary record: the genetic
  // algorithm's report kept a pointer into it and read it after its scope
  // (garbage in the report, a sanitizer error). A name longer than any
  // short-string buffer, changed in the record afterwards, must stay.
  auto c = std::make_unique<StudyControl>();
  load_small(*c);
  const std::string name = c->file + std::string(40, 'x');
  c->file = name;
  auto e = std::make_unique<StudyEstimator>();
  e->size(*c, FitOptions{}, GaEdition{});
  c->file.assign(name.size(), '?');
  EXPECT_EQ(e->ga.control_file, name);
  EXPECT_EQ(e->ga.series_file, "");
}

TEST(StudyTrueModel, CriticalValueSignAndSmallCoefficientsPiWeightsFullRows) {
  const std::string dir = testsupport::scratch_dir("study-truemodel");
  auto c = std::make_unique<StudyControl>();
  load_small(*c);
  // Regime 1: AR lag 3 listed only, a lag-1 AR coefficient of 0.0005 below
  // it, MA lag 1 with theta 0.4; regime 2: AR(1) with -0.7 (NPI = 5). An odd
  // AR lag, so that the MA sign matters (B -> -B maps the model with an
  // even AR lag and theta onto the one with -theta, same critical value).
  c->PHI(1).fill(0.0);
  c->PHI(1)(1) = 0.0005;
  c->PHI(1)(3) = 0.4;
  c->ARLAG(1)(1) = 3;
  ASSERT_EQ(control_error(*c), "");
  auto t = std::make_unique<TrueModel>();
  // The set-up writes nothing (it comes before the printout is opened);
  // write_critical_values then writes the four lines of each critical value,
  // as WCHIPCT writes them.
  common::OPEN(PRINT_UNIT, dir + "/setup.out");
  true_model_setup(*c, *t);
  common::CLOSE(PRINT_UNIT);
  EXPECT_EQ(lines_of(dir + "/setup.out").size(), 0u);
  common::OPEN(PRINT_UNIT, dir + "/lines.out");
  write_critical_values(*c, *t);
  common::CLOSE(PRINT_UNIT);
  common::OPEN(PRINT_UNIT, dir + "/reference.out");
  common::D2Work w(MAXCOEF, MAXCOEF);
  common::D2Result r;
  auto pctl = [&](double phi1, double phi3, double the1, int P, int Q) {
    Vec a(MAXCOEF, 0.0), b(MAXCOEF, 0.0);
    a(1) = phi1;
    a(3) = phi3;
    b(1) = the1;
    return common::WCHIPCT(a, b, c->NPI, P, Q, 1, c->ALPHA, w, r, 1.0, -1.0);
  };
  const double want1 = pctl(0.0, 0.4, -0.4, 3, 1);
  EXPECT_EQ(t->PCTL(1), want1);
  // Both the MA sign and the left-out coefficient change the value.
  EXPECT_NE(want1, pctl(0.0, 0.4, 0.4, 3, 1));
  EXPECT_NE(want1, pctl(0.0005, 0.4, -0.4, 3, 1));
  EXPECT_EQ(t->PCTL(2), pctl(-0.7, 0.0, 0.0, 1, 0));
  common::CLOSE(PRINT_UNIT);
  // reference.out: the lines of regime 1, of the two variants, of regime 2.
  const auto got = lines_of(dir + "/lines.out"), ref = lines_of(dir + "/reference.out");
  ASSERT_EQ(got.size(), 8u);
  ASSERT_EQ(ref.size(), 16u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(got[k], ref[k]) << k;
    EXPECT_EQ(got[4 + k], ref[12 + k]) << k;
  }
  // Pi-weights by hand (MA part 1 + 0.4 B): pi(1) = 0.0005 + 0.4,
  // pi(i) = phi(i) - 0.4 pi(i-1), phi(3) = 0.4; exact decimals, a few ulps.
  const double pi1[5] = {0.4005, -0.1602, 0.46408, -0.185632, 0.0742528};
  for (int s = 1; s <= 5; ++s) {
    EXPECT_NEAR(t->PITRUE(1)(s), pi1[s - 1], 1e-15) << s;
    EXPECT_EQ(t->PITRUE(2)(s), s == 1 ? -0.7 : 0.0) << s;
    EXPECT_EQ(t->PITRUE(3)(s), 0.0);
  }
}

// ------------------------------------------------------------ simulation
TEST(StudySimulation, InnovationsStreamBurnInAndRegimes) {
  auto c = std::make_unique<StudyControl>();
  load_small(*c);
  for (int i = 1; i <= 2; ++i) {
    c->PHI(i).fill(0.0);
    c->THETA(i).fill(0.0);
  }
  Vec e(c->NOB + NBURN), x(c->NOB + NBURN), y(c->NOB);
  common::SEED2 s2;
  common::SEEDSET(s2, 531919, 531977);
  const double obsvar = simulate_series(*c, s2, e, x, y);
  // With all coefficients 0 the series is the innovations themselves after
  // the burn-in: y(t) = e(t + 500). Reference values: the generator's
  // integer recursion and the exact normal quantile of its uniforms
  // (80-digit decimals, reference/study.py); AS 241 is good to about 1e-16,
  // the tolerance allows 1e-13.
  const double e_ref[3] = {0.95798021287403736123, 0.69406825726277477546, -1.0485401663624448689};
  const double y_ref[3] = {-0.5598625584459764321, 0.22044035665115142805, -0.55157029701766943282};
  for (int t = 1; t <= 3; ++t) {
    EXPECT_NEAR(e(t), e_ref[t - 1], 1e-13);
    EXPECT_NEAR(y(t), y_ref[t - 1], 1e-13);
  }
  for (int t = 1; t <= c->NOB; ++t) ASSERT_EQ(y(t), e(t + NBURN));
  double m = 0, q = 0;
  const int n = c->NOB - c->NM;
  for (int t = c->NM + 1; t <= c->NOB; ++t) m += y(t) / n;
  for (int t = c->NM + 1; t <= c->NOB; ++t) q += (y(t) - m) * (y(t) - m) / n;
  EXPECT_NEAR(obsvar, q, 1e-12);

  // The next replication continues the stream: its innovations are new.
  Vec e2(c->NOB + NBURN), x2(c->NOB + NBURN), y2(c->NOB);
  simulate_series(*c, s2, e2, x2, y2);
  EXPECT_NE(e2(1), e(1));

  // Regime 2 when x(t - ND90) > THRE90, else regime 1: with AR(1) rows 0.5
  // and -0.7 every value follows the branch its delayed value selects.
  c->PHI(1)(1) = 0.5;
  c->PHI(2)(1) = -0.7;
  common::SEEDSET(s2, 531919, 531977);
  simulate_series(*c, s2, e, x, y);
  for (int t = c->NM + 1; t <= c->NOB + NBURN; ++t) {
    const double phi = x(t - 1) > 0.0 ? -0.7 : 0.5;
    ASSERT_EQ(x(t), phi * x(t - 1) + e(t)) << t;
  }
}

// ------------------------------------------------------------ criteria
TEST(StudyCriteria, RefitCriteriaOfOneAndTwoRegimes) {
  auto r = std::make_unique<ReplicationStats>();
  // Two regimes: k = 3 (1 AR, 1 MA) with n = 120, S = 110 and k = 4 (2 AR,
  // 1 MA) with n = 80, S = 90. Reference values in 80-digit decimals
  // (reference/study.py); tolerance a few ulps of the sums.
  r->K = 2;
  r->nxxp(1) = 1; r->nxxq(1) = 1; r->NJ(1) = 120; r->S2(1) = 110.0;
  r->nxxp(2) = 2; r->nxxq(2) = 1; r->NJ(2) = 80; r->S2(2) = 90.0;
  refit_criteria(*r);
  EXPECT_NEAR(r->NAIC, 0.064906388068775522115, 1e-15);
  EXPECT_NEAR(r->BIC, 0.15435929690398384427, 1e-15);
  EXPECT_NEAR(r->AICC, 1.0906995725576121849, 1e-14);
  EXPECT_DOUBLE_EQ(r->RESVAR, 1.0);
  EXPECT_EQ(r->KMAX, 4);
  // One regime: Nt = NJ(1) and NAIC = ln(S2/NJ) + 2 k / NJ (k = 3, n = 100,
  // S = 90).
  r->K = 1;
  r->NJ(1) = 100;
  r->S2(1) = 90.0;
  refit_criteria(*r);
  EXPECT_NEAR(r->NAIC, -0.045360515657826301228, 1e-15);
  EXPECT_EQ(r->KMAX, 3);
}

// ------------------------------------------------------------ tests of a fit
TEST(StudyResidualTests, D2TestAndPortmanteauEdges) {
  auto c = std::make_unique<StudyControl>();
  load_small(*c);
  auto t = std::make_unique<TrueModel>();
  true_model_setup(*c, *t);
  auto w = std::make_unique<TestWork>();
  w->size(*c);
  // Residuals with a strong lag-1 correlation, so that Q rejects when the
  // test can be taken.
  Vec E(c->NOB);
  study_rig::ar09_residuals(E, c->NOB);

  struct Case {
    const char* what;
    int K;
    bool lags1, lags2;  // regime 1 as the true ARMA(1,1); regime 2 as the true AR(1)
    double coef1;       // AR lag-1 coefficient of regime 1 when it has lags
    double d2_1;        // expected D2(1), exact arithmetic (fractions, reference/study.py)
  } cases[] = {
      // One-regime refit: regime 2 has no estimate; it counts as not
      // rejected and nothing is read from it (NJ(2) = 0, D2(2) = 99 before).
      {"one regime", 1, true, false, 0.5, 0.0},
      {"AR(1) only in regime 1", 1, false, false, 0.5, 0.3141846016},
      // Estimated model equal to the true one: both distances 0, count 00.
      {"equal to the true model", 2, true, true, 0.5, 0.0},
      // A regime with no lag: PIHAT = 0 and D2 = sum of PITRUE squared.
      {"regime 1 without lags", 2, false, true, 0.0, 0.9641846016},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    auto r = std::make_unique<ReplicationStats>();
    r->K = cs.K;
    r->NJ(1) = 70;
    r->NJ(2) = cs.K >= 2 ? 69 : 0;
    r->D2(2) = 99.0;
    r->KMAX = 2;
    if (cs.lags1) {
      r->nxxp(1) = 1; r->LAGAR(1, 1) = 1; r->nxxq(1) = 1; r->LAGMA(1, 1) = 1;
      r->COEF(1, 2) = cs.coef1; r->COEF(1, 3) = 0.4;
    } else if (std::string(cs.what) == "AR(1) only in regime 1") {
      r->nxxp(1) = 1; r->LAGAR(1, 1) = 1; r->COEF(1, 2) = cs.coef1;
    }
    if (cs.lags2) {
      r->nxxp(2) = 1; r->LAGAR(2, 1) = 1; r->COEF(2, 2) = -0.7;
    }
    residual_tests(*c, *t, E, *w, *r);
    EXPECT_NEAR(r->D2(1), cs.d2_1, 1e-15);
    if (cs.K == 1) {
      EXPECT_EQ(r->D2(2), 0.0);
      EXPECT_TRUE(r->D2CELL == 2 || r->D2CELL == 4) << r->D2CELL;
      EXPECT_EQ(r->D2CELL == 2, r->D2(1) > t->PCTL(1) / 70.0);
    } else if (cs.lags2) {
      EXPECT_NEAR(r->D2(2), 0.0, 1e-30);
    }
    if (std::string(cs.what) == "equal to the true model") {
      EXPECT_EQ(r->D2CELL, 4);
    }
    for (int m = 1; m <= c->NHHQ; ++m) EXPECT_EQ(r->IJQ(m), 1) << "lag " << c->LAGQ(m);
    EXPECT_EQ(r->NU1, 1);
    EXPECT_EQ(r->NU2, c->NOB - 2 * c->IARMAX - 2);
  }
  // KMAX at or above every Ljung-Box lag: no test can be taken, none
  // rejects, but Q is still computed.
  auto r = std::make_unique<ReplicationStats>();
  r->K = 1;
  r->NJ(1) = 70;
  r->KMAX = 10;
  residual_tests(*c, *t, E, *w, *r);
  for (int m = 1; m <= c->NHHQ; ++m) {
    EXPECT_EQ(r->IJQ(m), 0);
    EXPECT_GT(r->Q(m), 50.0);
  }
  EXPECT_EQ(r->IJQQ, 0);  // df = NAC - KMAX = 0
}

// ------------------------------------------------------------ tallies
// Independent count of a small study: every accumulator of the cells that
// three replications select is re-derived here from the refit outputs
// (TARMAFIT's model, coefficients and residuals) with plain formulas.
struct Expected {
  double n = 0;
  std::map<std::pair<int, int>, double> ordar, ordma;             // (i, p)
  std::map<std::vector<int>, std::pair<double, double>> lagar;     // (p, i, lag) -> count, sum
  std::vector<double> njsum = std::vector<double>(6), thrsum = std::vector<double>(6), s2sum = std::vector<double>(6);
  std::vector<double> d2sum = std::vector<double>(6), d2test = std::vector<double>(5);
  double naic = 0, bic = 0, aicc = 0, resvar = 0, obsvar = 0, kmax = 0;
  std::vector<double> q = std::vector<double>(37), qrej = std::vector<double>(37);
  double qq = 0, qqrej = 0, f = 0, it = 0;
};

// Ljung-Box statistic of x(1..n) at lag h: n(n+2) sum r_k^2/(n-k), r_k the
// autocorrelations with divisor n at every lag.
double ljung_box(const Vec& x, int n, int h) {
  double m = 0;
  for (int t = 1; t <= n; ++t) m += x(t);
  m /= n;
  double c0 = 0;
  for (int t = 1; t <= n; ++t) c0 += (x(t) - m) * (x(t) - m);
  double s = 0;
  for (int k = 1; k <= h; ++k) {
    double ck = 0;
    for (int t = 1; t <= n - k; ++t) ck += (x(t) - m) * (x(t + k) - m);
    s += (ck / c0) * (ck / c0) / (n - k);
  }
  return n * (n + 2.0) * s;
}

double chi2(double p, double df) {
  int f1, f2;
  return common::CHISQQ(p, df, common::LGAMSTIR(df / 2, f1), f2);
}

TEST(StudyTallies, ThreeReplicationsAgreeWithAnIndependentCount) {
  const std::string dir = testsupport::scratch_dir("study-tallies");
  auto c = std::make_unique<StudyControl>();
  load_small(*c);
  c->NREPL = 3;
  c->distances = dir + "/d2.txt";
  c->qvalues = dir + "/q.txt";
  c->qqvalues = dir + "/qq.txt";
  c->fvalues = dir + "/f.txt";
  auto t = std::make_unique<TrueModel>();
  true_model_setup(*c, *t);
  auto w = std::make_unique<StudyWork>();
  common::SEEDSET(w->seed2, 531919, 531977);
  w->size(*c);
  auto tl = std::make_unique<Tallies>();
  tl->clear();
  auto r = std::make_unique<ReplicationStats>();
  open_result_files(*c);

  std::map<std::pair<int, int>, Expected> want;
  int ncorrect = 0, ntrue1 = 0, nerr1 = 0, truecount = 0;
  const int n = c->NOB;
  for (int rep = 1; rep <= 3; ++rep) {
    run_replication(*c, *t, *w, *r);
    tally_replication(*c, w->y, *r, *tl);
    ASSERT_TRUE(r->valid);
    const FitResult& F = w->est.fr;
    const common::Mat& COEF = w->est.est.COEF;
    const Vec& E = w->est.fw.E;
    const int d = F.ND, k = F.K;
    Expected& x = want[{d, k}];
    x.n += 1;
    int nt = 0, ksum = 0, km = 0;
    double sl = 0, bicpen = 0, aiccpen = 0, ssq = 0;
    for (int i = 1; i <= k; ++i) {
      const int p = F.nxxp(i), q = F.nxxq(i), ki = p + q + 1, ni = F.NJ(i);
      if (p >= 1) x.ordar[{i, p}] += 1;
      if (q >= 1) x.ordma[{i, q}] += 1;
      for (int s = 1; s <= p; ++s) {
        auto& e = x.lagar[{p, i, F.LAGAR(i, s)}];
        e.first += 1;
        e.second += COEF(i, 1 + s);
      }
      x.njsum[i] += ni;
      if (i < k) x.thrsum[i] += F.R(i);
      x.s2sum[i] += F.S2(i);
      nt += ni;
      ksum += ki;
      km = std::max(km, ki);
      sl += ni * std::log(F.S2(i) / ni);
      bicpen += ki * std::log(static_cast<double>(ni));
      aiccpen += (ni + ki) * static_cast<double>(ni) / (ni - ki - 2.0);
      ssq += F.S2(i);
    }
    x.naic += (sl + 2.0 * ksum) / nt;
    x.bic += (sl + bicpen) / nt;
    x.aicc += (sl + aiccpen) / nt;
    x.resvar += ssq / nt;
    x.kmax += km;
    // Pi-weights of each estimated regime and distances to the true ones.
    std::vector<double> d2(6, 0.0);
    for (int i = 1; i <= k; ++i) {
      // lags up to NPLAG = 7 may exceed NPI; they do not enter the weights
      std::vector<double> a(MAXLAG + c->NPI + 1, 0.0), b(MAXLAG + c->NPI + 1, 0.0), pi(c->NPI + 1, 0.0);
      int pos = 1;
      for (int s = 1; s <= F.nxxp(i); ++s) a[F.LAGAR(i, s)] = COEF(i, ++pos);
      for (int s = 1; s <= F.nxxq(i); ++s) b[F.LAGMA(i, s)] = COEF(i, ++pos);
      for (int j = 1; j <= c->NPI; ++j) {
        pi[j] = a[j] + b[j];
        for (int l = 1; l < j; ++l) pi[j] -= b[j - l] * pi[l];
        const double dev = t->PITRUE(i)(j) - pi[j];
        d2[i] += dev * dev;
      }
      x.d2sum[i] += d2[i];
    }
    const bool rej1 = d2[1] > t->PCTL(1) / F.NJ(1);
    const bool rej2 = k >= 2 && d2[2] > t->PCTL(2) / F.NJ(2);
    x.d2test[rej1 ? (rej2 ? 1 : 2) : (rej2 ? 3 : 4)] += 1;
    // Residual tests.
    for (int m = 1; m <= c->NHHQ; ++m) {
      const double q = ljung_box(E, n, c->LAGQ(m));
      x.q[m] += q;
      const double df = c->LAGQ(m) - km;
      if (df > 0 && q > chi2(0.95, df)) x.qrej[m] += 1;
    }
    Vec E2(n);
    for (int s = 1; s <= n; ++s) E2(s) = E(s) * E(s);
    const double qq = ljung_box(E2, n, c->NAC);
    x.qq += qq;
    if (c->NAC - km > 0 && qq > chi2(0.95, c->NAC - km)) x.qqrej += 1;
    x.f += r->F;  // the Keenan statistic itself is the library's; checked below
    x.it += w->est.pout.ITLAST;
    if (d == c->ND90 && k == c->NHK) {
      ++truecount;
      if (std::fabs(F.R(1) - c->THRE90) < c->TOLER) ++ncorrect;
      int n1 = 0;
      for (int u = c->NM; u <= c->NOB; ++u) n1 += w->y(u) <= c->THRE90;
      ntrue1 += n1;
      nerr1 += std::abs(n1 - F.NJ(1));
    }
    // The Keenan statistic of the refit residuals, by the library routine.
    common::NonlinfWork nw(n, c->IARMAX);
    Vec EK(n), XI(n);
    double fk = 0;
    int nu1 = 0, nu2 = 0, ist = 0;
    common::NONLINF(E.at(1), n, c->IARMAX, nw, EK, XI, fk, nu1, nu2, common::TINY, ist);
    EXPECT_EQ(fk, r->F);
  }
  close_files();

  double total = 0;
  for (const auto& [cell, x] : want) {
    const auto [d, k] = cell;
    SCOPED_TRACE("cell " + std::to_string(d) + "," + std::to_string(k));
    const CellTally& T = tl->cell(d, k);
    const double tol = 1e-10;
    EXPECT_EQ(T.CELLN, x.n);
    total += T.CELLN;
    for (int i = 1; i <= k; ++i) {
      EXPECT_EQ(T.NJ(i).sum, x.njsum[i]);
      EXPECT_NEAR(T.THR(i).sum, x.thrsum[i], tol);
      EXPECT_NEAR(T.S2(i).sum, x.s2sum[i], tol);
      EXPECT_NEAR(T.D2(i).sum, x.d2sum[i], tol);
      for (int p = 1; p <= MAXORD; ++p) {
        auto it = x.ordar.find({i, p});
        EXPECT_EQ(T.AR.ORD(i, p), it == x.ordar.end() ? 0.0 : it->second);
        auto iq = x.ordma.find({i, p});
        EXPECT_EQ(T.MA.ORD(i, p), iq == x.ordma.end() ? 0.0 : iq->second);
        for (int lag = 1; lag <= MAXLAG; ++lag) {
          auto il = x.lagar.find({p, i, lag});
          EXPECT_EQ(T.AR.CNT(p)(i, lag), il == x.lagar.end() ? 0.0 : il->second.first);
          EXPECT_NEAR(T.AR.LAG(p)(i, lag).sum, il == x.lagar.end() ? 0.0 : il->second.second, tol);
        }
      }
    }
    EXPECT_EQ(T.THR(k).sum, 0.0);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(T.D2TEST(j), x.d2test[j]);
    EXPECT_NEAR(T.NAIC.sum, x.naic, tol);
    EXPECT_NEAR(T.BIC.sum, x.bic, tol);
    EXPECT_NEAR(T.AICC.sum, x.aicc, tol);
    EXPECT_NEAR(T.RESVAR.sum, x.resvar, tol);
    EXPECT_EQ(T.KMAX.sum, x.kmax);
    for (int m = 1; m <= c->NHHQ; ++m) {
      EXPECT_NEAR(T.PT.Q(m).sum, x.q[m], 1e-9);
      EXPECT_EQ(T.PT.QREJ(m), x.qrej[m]);
    }
    EXPECT_NEAR(T.PT.QQ.sum, x.qq, 1e-9);
    EXPECT_EQ(T.PT.QQREJ, x.qqrej);
    EXPECT_EQ(T.F.sum, x.f);
    EXPECT_EQ(T.ITSUM, x.it);
  }
  EXPECT_EQ(total, 3.0);
  EXPECT_EQ(tl->THRSCORE.correct(1), ncorrect);
  EXPECT_EQ(tl->SIZES.ntrue(1), ntrue1);
  EXPECT_EQ(tl->SIZES.nerr(1), nerr1);
  EXPECT_EQ(lines_of(c->distances).size(), static_cast<std::size_t>(truecount));
  EXPECT_EQ(lines_of(c->fvalues).size(), static_cast<std::size_t>(truecount));
}

// ------------------------------------------------------------ summary layout
TEST(StudySummary, CountsIterationsTopRegimeAndReplicationsWithoutModel) {
  const std::string dir = testsupport::scratch_dir("study-summary");
  auto c = std::make_unique<StudyControl>();
  load_small(*c);
  c->NREPL = 10;
  auto tl = std::make_unique<Tallies>();
  tl->clear();
  // Cell (1,2), the true cell: 3 selections with iteration values 4, 6, 8;
  // 5 replications in cell (2,1); 2 without a model.
  CellTally& T = tl->cell(1, 2);
  T.CELLN = 3;
  T.ITSUM = 4 + 6 + 8;
  T.NJ(1).sum = 3 * 70;
  T.NJ(1).ssq = 3 * 70 * 70;
  T.NJ(2).sum = 3 * 69;
  T.NJ(2).ssq = 3 * 69 * 69;
  T.THR(1).sum = 0.3;
  T.THR(1).ssq = 0.03;
  T.D2TEST(4) = 3;
  tl->cell(2, 1).CELLN = 5;
  tl->cell(2, 1).D2TEST(2) = 5;
  tl->THRSCORE.correct(1) = 2;
  tl->NOMODEL = 2;
  common::OPEN(PRINT_UNIT, dir + "/summary.out");
  write_summary(*c, *tl);
  common::CLOSE(PRINT_UNIT);
  const auto L = lines_of(dir + "/summary.out");
  // A cell never selected: one blank line, its line, "/".
  ASSERT_GE(L.size(), 3u);
  EXPECT_EQ(L[0], " ");
  EXPECT_EQ(L[1], " D      1     K     1     occurs    0.");
  EXPECT_EQ(L[2], " /");
  // F5.0 of 3: three blanks, the digit and a point.
  EXPECT_EQ(L[4], " D      1     K     2     occurs    3.");
  auto find = [&](const std::string& prefix, std::size_t from = 0) {
    for (std::size_t i = from; i < L.size(); ++i)
      if (L[i].rfind(prefix, 0) == 0) return i;
    return L.size();
  };
  // 18 / NREPL = 1.8, in F14.0: 2 (divided by NREPL, not by the cell's 3).
  const std::size_t it = find(" iterations needed (average)");
  ASSERT_LT(it, L.size());
  EXPECT_EQ(L[it], " iterations needed (average)            2.");
  // The top regime of a cell has no threshold: mean and se print as 0.
  const std::size_t top = find(" regime,n(mean,se)    2");
  ASSERT_LT(top + 1, L.size());
  EXPECT_EQ(L[top + 1], " threshold(mean,se)            .0000       .0000");
  EXPECT_EQ(L[find(" regime,n(mean,se)    1") + 1], " threshold(mean,se)            .1000       .0000");
  // The true-cell block follows the true cell's "/".
  EXPECT_EQ(L[it + 1], " /");
  EXPECT_EQ(L[it + 2], " Correct threshold : +-     .2500 from true");
  EXPECT_EQ(L[it + 3], "    2");
  // One regime only in cell (2,1): one "Regime" block, then the d2 counts.
  const std::size_t c21 = find(" D      2     K     1     occurs    5.");
  ASSERT_LT(c21, L.size());
  EXPECT_EQ(L[c21 + 1], " Regime     1");
  EXPECT_EQ(L[c21 + 7], " Test d2 : 11 10 01 00        0.       5.       0.       0.");
  // Replications without a model are counted after the cells.
  EXPECT_EQ(L.back(), " replications without an estimated model (in no cell)          2");
  EXPECT_EQ(find(" Correct threshold", it + 3), L.size()) << "one true-cell block only";
}

}  // namespace
