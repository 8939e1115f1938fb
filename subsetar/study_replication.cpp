// One replication of the subset SETAR studies: innovations, simulation of
// the true model, series statistics, the selection from the model list, the
// residual tests of the selected model.
#include <algorithm>

#include "common/numeric.hpp"
#include "common/regime.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "subsetar/study.hpp"

namespace subsetar {

using common::out_range;
using common::WRITE;

// Turns random deviates into one replication's series, its statistics, a chosen model and that
// model's residual tests, all in buffers sized once from the control values. simulate leaves the
// kept series in x but the innovations at their original positions, which series_statistics allows
// for. Its minimum and maximum then bound the listed models' outer regimes, and test_residuals
// works on the fit kept in sel, so it needs a valid selection.
void StudyWork::size(const StudyControl& c) {
  const int ntot = c.NSCART + c.NOB;
  e.resize(ntot, 0.0);
  x.resize(ntot, 0.0);
  xcopy.resize(c.NOB, 0.0);
  sortw.resize(c.NOB, 0.0);
  sorted.resize(c.NOB, 0.0);
  rank.resize(c.NOB, 0);
  perm.resize(c.NOB, 0);
  sw.size(c.NOB);
  trial.size(c.NOB);
  sel.size(c.NOB);
  search.size(c.NOB, c.NHP);
  tw.size(c.NOB, c.NAC, 0);
  cv.set(1.0 - c.alpha, c.NAC, c.LAGQ, c.NHHQ);
}

namespace {

// The true regime of threshold value z: the last j with R90(j) < z <=
// R90(j+1), and 1 outside every interval (for non-decreasing bounds the
// lower rule on the interior bounds, inside the outer ones).
int true_regime(double z, const StudyControl& c, const common::Vec& interior) {
  const int K = c.NREG90;
  // With bounds -10, 0, 10, z = 0 lies in regime 1 and z = 5 in regime 2, while z = 12 falls back
  // to regime 1, not 2. The negated test sends a NaN to regime 1 as well.
  if (!(z > c.R90(1) && z <= c.R90(K + 1))) return 1;
  return common::regime(z, interior, K);
}

}  // namespace

void simulate(const StudyControl& c, StudyWork& w) {
  const int ntot = c.NSCART + c.NOB;
  // SIGMA2 = 1: the innovation is the deviate itself.
  for (int t = 1; t <= ntot; ++t) w.e(t) = common::normal_deviate(w.seed2);
  common::Vec& interior = w.R90in;
  // Shifts the indices down by one: with three regimes R90(2) and R90(3) become interior(1) and
  // interior(2). One regime copies nothing.
  for (int j = 2; j <= c.NREG90; ++j) interior(j - 1) = c.R90(j);
  // The first NM values are bare innovations that start the recursion. Since ND90 and the lags
  // were checked to be at most NM, the loop below never reads before x(1).
  for (int t = 1; t <= c.NM; ++t) w.x(t) = w.e(t);
  for (int t = c.NM + 1; t <= ntot; ++t) {
    const int J = true_regime(w.x(t - c.ND90), c, interior);
    w.x(t) = w.e(t);
    for (int i = 1; i <= c.NP90(J); ++i) w.x(t) = c.COEF90(J, i) * w.x(t - c.LAG90(J, i)) + w.x(t);
  }
  // Moving forward in place works because each source index is at or beyond its target, so no
  // value is overwritten before it is read.
  for (int t = 1; t <= c.NOB; ++t) w.x(t) = w.x(t + c.NSCART);
}

void series_statistics(const StudyControl& c, StudyWork& w, SeriesStats& s) {
  const int n = c.NOB - c.NM;
  double sse = 0.0;
  // e was not shifted with x, so the kept span starts after NSCART here: NSCART = 100, NM = 2, NOB
  // = 50 sums e(103) to e(150), which is n = 48 terms.
  for (int t = c.NSCART + c.NM + 1; t <= c.NSCART + c.NOB; ++t) sse += w.e(t) * w.e(t);
  s.sse = sse / n;
  double sum = 0.0, ssq = 0.0;
  for (int t = c.NM + 1; t <= c.NOB; ++t) {
    sum += w.x(t);
    ssq += w.x(t) * w.x(t);
  }
  s.dhm = sum / n;
  // The divisor is n, not n - 1: values 1 and 3 give 10/2 - 4 = 1, and ssql = 2.
  s.var = ssq / n - s.dhm * s.dhm;
  s.ssql = n * s.var;
  common::ZCOR(w.x.at(1), c.NOB, c.NAC, s.RHO, s.GAM, s.mean, s.sd, s.iexit);
  // Sorting works from a copy because the fits still need w.x in time order.
  for (int t = 1; t <= c.NOB; ++t) w.xcopy(t) = w.x(t);
  common::SORTRANK(w.xcopy, w.sortw, w.sorted, w.rank, w.perm, c.NOB);
  s.minimum = w.sorted(1);
  s.median = w.sorted(c.NOB / 2);
  s.maximum = w.sorted(c.NOB);
  if (c.IPRT <= 0) return;
  const int u = PRINT_UNIT;
  WRITE(u, "(' ','Time series Z statistics ZCOR : IEXIT ',I5)", {s.iexit});
  WRITE(u, "(' ','Input data mean,sqm,var =',3D12.4)", {s.mean, s.sd, s.GAM(1)});
  WRITE(u, "(' ','Data (nm+1,nob) dhm,ssql,var =',3D12.4)", {s.dhm, s.ssql, s.var});
  WRITE(u, "(' ','Error variance (nm+1,nob) sse =',D12.4)", {s.sse});
  WRITE(u, "(' ','Autocorrelation function')");
  WRITE(u, "(' ',7F10.4)", {out_range(s.RHO, 1, c.NAC + 1)});
  WRITE(u, "(' ','time series minimum, median, maximum')");
  WRITE(u, "(' ',3F16.4)", {s.minimum, s.median, s.maximum});
  WRITE(u, "(' ','//')");
}

void select_from_list(const StudyControl& c, const SeriesStats& s, StudyWork& w) {
  w.sel.valid = false;
  double best = common::HUGE;
  SsetModel& m = w.search.m;
  for (int k = 1; k <= c.NMOD; ++k) {
    // Copied into scratch space, so replacing the outer bounds leaves the listed model as read.
    m = c.models(k);
    m.R(1) = s.minimum - common::TINY;
    m.R(m.K + 1) = s.maximum;
    const double naic = SSETFIT(w.x, c.NOB, c.NM, m, c.NHP, w.sw, w.trial, c.IPRT, PRINT_UNIT);
    // Strict comparison keeps the earlier model on a tie: 2.1, 1.7, 1.7 selects the second. A NaN,
    // or a value equal to HUGE, is not selected.
    if (naic < best) {
      best = naic;
      // The next fit reuses w.trial, so a new best has to be stored at once.
      keep_selected(m, w.trial, w.sel);
    }
  }
}

void test_residuals(const StudyControl& c, StudyWork& w, ResidualStats& r) {
  const SsetModel& m = w.sel.m;
  const common::Vec& RES = w.sel.f.RES;
  int maxp = 0;
  for (int j = 1; j <= m.K; ++j) maxp = std::max(maxp, m.nxxp(j));
  // Regimes with 2 and 4 lags give kmax = 5, so Q at lag 12 has 7 degrees of freedom.
  const int kmax = maxp + 1;  // the largest regime's coefficients: its lags and the intercept
  const int u = PRINT_UNIT;
  const bool print = c.IPRT > 0;

  common::ljung_box_tests(RES.at(1), c.NOB, c.NAC, c.LAGQ, c.NHHQ, DF_RULE, kmax, w.cv, w.tw, r.Q, r.IJQ);
  if (print) {
    WRITE(u, "(' ','Residuals mean, sqm =',2F12.4)", {w.tw.mean, w.tw.sd});
    WRITE(u, "(' ','Residual autocorrelation function')");
    WRITE(u, "(' ',7F10.4)", {out_range(w.tw.RHO, 1, c.NAC + 1)});
    WRITE(u, "(' ','Test Q : alpha,ppoint ',2F5.2)", {c.alpha, 1.0 - c.alpha});
    for (int q = 1; q <= c.NHHQ; ++q)
      WRITE(u, "(' ','Lag,df,Q,IJhQ ',I5,F5.0,F10.4,I5)",
            {c.LAGQ(q), static_cast<double>(common::ljung_box_df(DF_RULE, c.LAGQ(q), kmax)), r.Q(q), r.IJQ(q)});
  }
  // Reuses w.tw, replacing the mean, deviation and autocorrelations of the plain residuals; those
  // must be printed before this call.
  r.QQ = common::mcleod_li_test(RES.at(1), c.NOB, c.NAC, DF_RULE, kmax, w.cv, w.tw, r.IJQQ);
  // With df = 0 (NAC = 0) there is no test, and its point is shown as 0.
  const int qqdf = common::mcleod_li_df(DF_RULE, c.NAC, kmax);
  r.QQPOINT = qqdf > 0 ? w.cv.chisq(qqdf) : 0.0;
  if (print) {
    WRITE(u, "(' ','Squared residuals mean, sqm =',2F12.4)", {w.tw.mean, w.tw.sd});
    WRITE(u, "(' ','Squared residuals autocorrelation function')");
    WRITE(u, "(' ',7F10.4)", {out_range(w.tw.RHO, 1, c.NAC + 1)});
    WRITE(u, "(' ','alpha,ppoint,rastem,QQ,IJQQ ',2F5.2,2F10.4,I5)",
          {c.alpha, 1.0 - c.alpha, r.QQPOINT, r.QQ, r.IJQQ});
  }
}

}  // namespace subsetar
