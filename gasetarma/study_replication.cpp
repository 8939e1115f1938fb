// One replication of the study: innovations, simulation of the true
// two-regime SETARMA model, sort, the genetic algorithm over the delays,
// refit of the chosen chromosome, criteria, residual tests and the d2 test.
#include <algorithm>
#include <cmath>

#include "common/criterion.hpp"
#include "common/armaweights.hpp"
#include "common/distributions.hpp"
#include "common/numeric.hpp"
#include "common/portmanteau.hpp"
#include "common/random.hpp"
#include "common/regime.hpp"
#include "common/residual_tests.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "gasetarma/study.hpp"

namespace gasetarma {

using common::IVec;
using common::Vec;

static constexpr double SIGMA2 = 1.0;  // innovation variance

void TestWork::size(const StudyControl& c) {
  rt.size(c.NOB, c.NAC, c.IARMAX);
  cv.set(1.0 - c.ALPHA, c.NAC, c.LAGQ, c.NHHQ);
}

void StudyWork::size(const StudyControl& c, const StudyOptions& opt) {
  const int ntot = c.NOB + NBURN;
  e.resize(ntot, 0.0);
  x.resize(ntot, 0.0);
  y.resize(c.NOB, 0.0);
  est.size(c, opt.fit, opt.ga);
  tw.size(c);
  df = opt.df;
  progress = opt.progress;
}

double simulate_series(const StudyControl& c, common::SEED2& seed, Vec& e, Vec& x, Vec& y) {
  const int ntot = c.NOB + NBURN;
  const double sd = std::sqrt(SIGMA2);
  // Every innovation is drawn before anything else of the replication; a
  // uniform that the normal quantile rejects is discarded and drawn again.
  for (int t = 1; t <= ntot; ++t) e(t) = sd * common::normal_deviate(seed);
  for (int t = 1; t <= c.NM; ++t) x(t) = e(t);
  common::Computing sim("the simulation of the true model", "time step", "the true model may be explosive");
  for (int t = c.NM + 1; t <= ntot; ++t) {
    sim.at(t);
    const int r = common::regime2(x(t - c.ND90), c.THRE90);
    const Vec& phi = c.PHI(r);
    const Vec& theta = c.THETA(r);
    double v = e(t);
    for (int j = 1; j <= c.NPI; ++j) v = (phi(j) * x(t - j) + theta(j) * e(t - j)) + v;
    x(t) = v;
  }
  for (int t = 1; t <= c.NOB; ++t) y(t) = x(t + NBURN);
  return common::tail_moments(y, c.NM + 1, c.NOB).var;
}

void refit_criteria(ReplicationStats& r) {
  int nt = 0, ksum = 0, kmax = 0;
  double sl = 0.0, bic = 0.0, aicc = 0.0, ssq = 0.0;
  for (int i = 1; i <= r.K; ++i) {
    const int k = r.nxxp(i) + r.nxxq(i) + 1;
    const int n = r.NJ(i);
    const double dn = n;
    nt += n;
    sl += common::criterion_fit(n, r.S2(i));
    ksum += k;
    bic += common::criterion_penalty(common::ICRI_BIC, n, k);
    aicc += (dn + k) * dn / (dn - k - 2.0);
    ssq += r.S2(i);
    kmax = std::max(kmax, k);
  }
  const double dnt = nt;
  r.NAIC = (sl + 2.0 * ksum) / dnt;
  r.BIC = (sl + bic) / dnt;
  r.AICC = (sl + aicc) / dnt;
  r.RESVAR = ssq / dnt;
  r.KMAX = kmax;
}

void residual_tests(const StudyControl& c, const TrueModel& t, const Vec& E, TestWork& w, ReplicationStats& r,
                    DfRule df) {
  // Ljung-Box at each chosen lag and McLeod-Li at lag NAC, with df less KMAX
  // or df = lag; Keenan-type F with order IARMAX.
  const common::Part<const double> res = common::part(E, 1, c.NOB);
  common::portmanteau_tests(res, c.NAC, c.LAGQ, c.NHHQ, df, r.KMAX, w.cv, w.rt, r.Q, r.IJQ, r.QQ, r.IJQQ);
  common::keenan_test(res, c.IARMAX, w.cv, w.rt, r.F, r.NU1, r.NU2, r.IJF);

  // Estimated pi-weights of each regime (MA coefficients with their own
  // sign) and their squared distance from the true ones.
  for (int i = 1; i <= MAXREG; ++i) r.PIHAT(i).fill(0.0);
  r.D2.fill(0.0);
  for (int i = 1; i <= r.K; ++i) {
    w.APHI.fill(0.0);
    w.ATHE.fill(0.0);
    int pos = 1;
    for (int s = 1; s <= r.nxxp(i); ++s) {
      const int v = r.LAGAR(i, s);
      if (v < 1) continue;
      ++pos;
      if (v <= MAXCOEF) w.APHI(v) = r.COEF(i, pos);
    }
    for (int s = 1; s <= r.nxxq(i); ++s) {
      const int v = r.LAGMA(i, s);
      if (v < 1) continue;
      ++pos;
      if (v <= MAXCOEF) w.ATHE(v) = r.COEF(i, pos);
    }
    common::PIWTS(w.APHI, w.ATHE, r.PIHAT(i), c.NPI, c.NPI, c.NPI);
    double d2 = 0.0;
    for (int s = 1; s <= c.NPI; ++s) {
      const double dev = t.PITRUE(i)(s) - r.PIHAT(i)(s);
      d2 += dev * dev;
    }
    r.D2(i) = d2;
  }
  // d2 test of regimes 1 and 2 against PCTL(i)/NJ(i). A one-regime fit has
  // no second regime to test: regime 2 then counts as not rejected, as a
  // test that cannot be taken (a Ljung-Box lag with df <= 0) does.
  const bool rej1 = r.D2(1) > t.PCTL(1) / static_cast<double>(r.NJ(1));
  const bool rej2 = r.K >= 2 && r.D2(2) > t.PCTL(2) / static_cast<double>(r.NJ(2));
  r.D2CELL = rej1 ? (rej2 ? 1 : 2) : (rej2 ? 3 : 4);
}

void run_replication(const StudyControl& c, const TrueModel& t, StudyWork& w, ReplicationStats& r, int rep) {
  if (w.progress) common::WRITE_FREE(common::CONSOLE, {rep});
  const double obsvar = simulate_series(c, w.seed2, w.e, w.x, w.y);
  StudyEstimator& E = w.est;
  E.sort(w.y, c.NOB);

  // The genetic algorithm over the delays 1..NDYP: the fitness of the
  // study's edition on this series, RANDCOMB3 on SEED3 for every draw.
  const Series S{w.y, E.IORD, c.NOB};
  int iexit = 0;
  E.search(S, iexit);

  // Refit of the chosen chromosome. It fails only when the genetic algorithm
  // gave up in its first delay and left an all-zero chromosome (delay 0).
  int ifault = 0;
  E.fit(E.IBESTALL, S, 0, ifault);
  r.valid = ifault == 0;
  r.ITLAST = E.pout.ITLAST;
  r.OBSVAR = obsvar;
  if (!r.valid) return;
  const FitResult& F = E.fr;
  r.ND = F.ND;
  r.K = F.K;
  r.R.fill(0.0);
  r.nxxp.fill(0);
  r.nxxq.fill(0);
  r.LAGAR.fill(0);
  r.LAGMA.fill(0);
  r.NJ.fill(0);
  r.S2.fill(0.0);
  r.COEF.fill(0.0);
  for (int i = 1; i <= r.K; ++i) {
    r.R(i) = F.R(i);
    r.nxxp(i) = F.nxxp(i);
    r.nxxq(i) = F.nxxq(i);
    for (int s = 1; s <= F.nxxp(i); ++s) r.LAGAR(i, s) = F.LAGAR(i, s);
    for (int s = 1; s <= F.nxxq(i); ++s) r.LAGMA(i, s) = F.LAGMA(i, s);
    r.NJ(i) = F.NJ(i);
    r.S2(i) = F.S2(i);
    for (int j = 1; j <= std::min(MAXCOEF, E.est.COEF.cols()); ++j) r.COEF(i, j) = E.est.COEF(i, j);
  }
  refit_criteria(r);
  residual_tests(c, t, E.fw.E, w.tw, r, w.df);
}

}  // namespace gasetarma
