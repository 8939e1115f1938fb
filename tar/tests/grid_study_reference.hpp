// An independent implementation of the fenmoro and marquent studies for the
// program tests: the summary lines worked out from the definitions (simple
// regressions by Cramer's rule or through the origin, autocorrelations and
// Ljung-Box Q from their definitions), and the check of a printout against
// them line by line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/distributions.hpp"
#include "common/random.hpp"
#include "common/textio.hpp"
#include "tar/tests/grid_setup.hpp"
#include "testsupport/progtest.hpp"

namespace tartest {

// ------------------------------------------------------------ independent study
// AR(1) regimes (NP = 1), delay 1, AIC penalty: with intercept (ICFLAG = 1)
// tartest::fit_line; without (ICFLAG 0 or -1) the regression through the
// origin below. ICFLAG = -1 centres x(1..NOB) by its mean and builds the grid
// on the centred scale: around 0, with the SD of the uncentred x(2..NOB),
// and the true threshold RXA(2) minus the mean removed.


// Ljung-Box Q at lag L of e (divisor n at every lag).
inline double ljung_box(const std::vector<double>& e, int L) {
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

inline double chisq(double P, int df) {
  int f = 0;
  const double g = common::LGAMSTIR(df / 2.0, f);
  return common::CHISQQ(P, df, g, f);
}

inline Fit regime_fit(const std::vector<double>& y, const std::vector<double>& z, bool ic) {
  return ic ? fit_line(y, z) : fit_origin(y, z);
}

// marquent's subset step on an AR(1) regime fit f of (y, z), from the
// two-sided fit `two` (MHM = 1) on n2 rows: the lag is zeroed when its pair
// coefficient is below 1.96/sqrt(n2) in magnitude, the residuals recomputed
// (nothing refitted) and the criterion counts the coefficients left.
inline void subset_drop(Fit& f, const std::vector<double>& y, const std::vector<double>& z, const Fit& two,
                        int ncol) {
  if (!(std::fabs(two.b) < 1.96 / std::sqrt(static_cast<double>(two.n)))) return;
  f.b = 0.0;
  f.ssr = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    f.res[i] = y[i] - (f.a + f.b * z[i]);
    f.ssr += f.res[i] * f.res[i];
  }
  f.w = f.n * std::log(f.ssr / f.n) + 2.0 * (ncol - 1);
  ++f.dropped;
}

// The summary of a study with NP = 1, ND = 1, NM = 1, ICRI = 1 (and for
// marquent MHM = 1): fenmoro's grid, or marquent's sorted values S(NOB/4 ..
// 3 NOB/4) with the subset step and the whole-series residuals of a value
// equal to the threshold in the lower regime. `dropped` counts the lags the
// subset step zeroed in the estimates.
inline std::vector<std::string> expected_summary(const Study& s, int* dropped = nullptr) {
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
    std::vector<double> srt(x.begin() + 1, x.begin() + s.NOB + 1);
    std::sort(srt.begin(), srt.end());
    int first = 1, last = s.ISEVEN;
    if (s.marquent) {
      first = std::max(1, s.NOB / 4);
      last = std::min(s.NOB, (3 * s.NOB) / 4);
    }
    for (int v = first; v <= last; ++v) {
      const double rr = s.marquent ? srt[v - 1] : mean - (1.0 - (v * s.CHC - 1.0) / s.ISEVEN) * sd;
      if (!(mn < rr && rr < mx)) continue;
      std::vector<double> y1, z1, y2, z2;
      for (int t = 2; t <= s.NOB; ++t) {
        (x[t - 1] <= rr ? y1 : y2).push_back(x[t]);
        (x[t - 1] <= rr ? z1 : z2).push_back(x[t - 1]);
      }
      if (y1.size() < static_cast<std::size_t>(ncol) || y2.size() < static_cast<std::size_t>(ncol)) continue;
      Fit a = regime_fit(y1, z1, ic), b = regime_fit(y2, z2, ic);
      if (s.marquent) {
        std::vector<double> u1, w1, u2, w2;  // two-sided rows t = 2..NOB-1
        for (int t = 2; t <= s.NOB - 1; ++t) {
          (x[t - 1] <= rr ? u1 : u2).push_back(x[t]);
          (x[t - 1] <= rr ? w1 : w2).push_back(x[t + 1] + x[t - 1]);
        }
        if (u1.size() < static_cast<std::size_t>(ncol) || u2.size() < static_cast<std::size_t>(ncol)) continue;
        subset_drop(a, y1, z1, regime_fit(u1, w1, ic), ncol);
        subset_drop(b, y2, z2, regime_fit(u2, w2, ic), ncol);
      }
      if (a.w + b.w < best) {
        best = a.w + b.w;
        rb = rr;
        f1 = a;
        f2 = b;
      }
    }
    ++valid;
    if (dropped) *dropped += f1.dropped + f2.dropped;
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
      const bool upper = s.marquent ? x[t - 1] > rb : x[t - 1] >= rb;
      const Fit& g = upper ? f2 : f1;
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


// The printout of a run in `dir`: the header and the independent summary,
// line by line.
inline void expect_printout(const Study& s, const std::string& dir, int* dropped = nullptr) {
  std::vector<std::string> want = header(s);
  const auto sum = expected_summary(s, dropped);
  want.insert(want.end(), sum.begin(), sum.end());
  const auto got = testsupport::records(testsupport::read_file(dir + "/" + s.name));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

}  // namespace tartest
