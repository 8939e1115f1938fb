// SSETFIT: the subset SETAR fit regime by regime, its criterion and its
// print blocks.
#include "subsetar/ssetfit.hpp"

#include <algorithm>
#include <cmath>

#include "common/criterion.hpp"
#include "common/numeric.hpp"
#include "common/regime.hpp"
#include "common/textio.hpp"

namespace subsetar {

using common::out_range;
using common::WRITE;

namespace {

void print_regime(int IOUT, int j, int n, double S, const common::Vec& B, const common::Vec& SE, int ncoef) {
  WRITE(IOUT, "(' ','....Regime ',I6,5X,'NHB PER AR',I5)", {j, n});
  WRITE(IOUT, "(' ','RESIDUAL SSQ, VAR ',2E16.5)", {S, S / n});
  WRITE(IOUT, "(' ','PARAMETER ESTIMATES')");
  WRITE(IOUT, "(' ',7F10.4)", {out_range(B, 1, ncoef)});
  WRITE(IOUT, "(' ','PARAMETER ESTIMATES STANDARD ERRORS')");
  WRITE(IOUT, "(' ',7F10.4)", {out_range(SE, 1, ncoef)});
}

// Called after every regime has been fitted and f.NAIC set, so the row total that divides the
// pooled sum is positive.
void print_model(int IOUT, const SsetModel& m, const SsetFit& f) {
  const int K = m.K;
  WRITE(IOUT, "(' ','delay parameter ND = ',I5)", {m.ND});
  WRITE(IOUT, "(' ','number of regimes nK = ',I5)", {K});
  WRITE(IOUT, "(' ','threshold vector R')");
  WRITE(IOUT, "(' ',10F7.4)", {out_range(m.R, 1, K + 1)});
  WRITE(IOUT, "(' ','nobs per regime vector NJ')");
  WRITE(IOUT, "(' ',14I5)", {out_range(f.NJ, 1, K)});
  WRITE(IOUT, "(' ','sum of squares per regime S2')");
  WRITE(IOUT, "(' ',7F10.4)", {out_range(f.S2, 1, K)});
  WRITE(IOUT, "(' ','subset autoregressive for each regime')");
  double ssq = 0.0;
  int nt = 0;
  for (int j = 1; j <= K; ++j) {
    WRITE(IOUT, "(' ','regime n. ',I5)", {j});
    WRITE(IOUT, "(' ','AR order nxxp = ',I5)", {m.nxxp(j)});
    WRITE(IOUT, "(' ','subset AR lags')");
    // One row of LAGS: the lags of regime j are LAGS(j, 1..nxxp(j)).
    int lags[MAXLAG];
    for (int i = 1; i <= m.nxxp(j); ++i) lags[i - 1] = m.LAGS(j, i);
    WRITE(IOUT, "(' ',14I5)", {common::OutItem(common::OutItem::IntArr, lags, m.nxxp(j))});
    ssq += f.S2(j);
    nt += f.NJ(j);
  }
  WRITE(IOUT, "(' ','pooled ssq and var =  ',2E16.5)", {ssq, ssq / nt});
  WRITE(IOUT, "(' ','NAIC value ',E16.5)", {f.NAIC});
  WRITE(IOUT, "(' ','Exit FFB = ',D14.6)", {f.NAIC});
}

}  // namespace

double SSETFIT(const common::Vec& X, int NOB, int NM, const SsetModel& m, int NHP, SsetWork& w, SsetFit& f,
               int IPRT, int IOUT) {
  const int K = m.K;
  f.IERR = 0;
  f.NAIC = common::HUGE;
  // f may carry another model's results after a trade in keep_selected; clearing keeps
  // coefficients of longer lag lists or extra regimes from showing through.
  f.SCOEF.fill(0.0);
  f.SCSE.fill(0.0);
  for (int t = 1; t <= NOB; ++t) f.RES(t) = 0.0;
  // Shifts the interior thresholds down by one: for K = 3, R(2) and R(3) become THR(1) and THR(2).
  for (int j = 2; j <= K; ++j) w.THR(j - 1) = m.R(j);

  for (int j = 1; j <= K; ++j) {
    const int p = m.nxxp(j), ncoef = p + 1;
    // Rows of the regime, in time order.
    int n = 0;
    // Starting at NM + 1 with ND <= NM keeps t - ND at 1 or more: NM = 5 and ND = 3 first read
    // X(3).
    for (int t = NM + 1; t <= NOB; ++t) {
      if (common::regime(X(t - m.ND), w.THR, K) != j) continue;
      ++n;
      w.YREG(n) = X(t);
      w.TIDX(n) = t;
      w.XREG(n, 1) = 1.0;
      for (int i = 1; i <= p; ++i) {
        const int s = t - m.LAGS(j, i);
        // A lag may exceed NM: with NM = 1, t = 2 and lag 3, s is -1 and the regressor is 0.0.
        w.XREG(n, i + 1) = s >= 1 ? X(s) : 0.0;
      }
    }
    // Two lags make ncoef 3, so the regime needs at least 4 rows.
    if (n <= ncoef) {
      f.IERR = -1;
      return common::HUGE;
    }
    int istat = 0;
    common::LSQFIT(w.YREG.at(1), w.XREG, n, w.B, ncoef, w.lsq, common::TINY, istat);
    if (istat == common::LSQ_SINGULAR) {
      f.IERR = -1;
      return common::HUGE;
    }
    double S = 0.0;
    for (int r = 1; r <= n; ++r) {
      double fit = 0.0;
      for (int c = 1; c <= ncoef; ++c) fit += w.XREG(r, c) * w.B(c);
      w.FIT(r) = fit;
      const double e = w.YREG(r) - fit;
      // TIDX takes the regime's row number back to its time, so the regimes fill separate entries
      // of the one residual series.
      f.RES(w.TIDX(r)) = e;
      S += e * e;
    }
    // The variance divides by n, not by n - ncoef: S = 8 on 50 rows gives sv = 0.4.
    const double sv = common::SQRT(std::fabs(S / n));
    // Uses the diagonal LSQFIT leaves in w.lsq.XTX, so it must run before the next regime's fit
    // reuses that work.
    for (int c = 1; c <= ncoef; ++c) w.SE(c) = common::SQRT(std::fabs(w.lsq.XTX(c, c))) * sv;
    if (IPRT == 1) print_regime(IOUT, j, n, S, w.B, w.SE, ncoef);
    for (int c = 1; c <= ncoef; ++c) {
      f.SCOEF(j, c) = w.B(c);
      f.SCSE(j, c) = w.SE(c);
    }
    f.NJ(j) = n;
    f.S2(j) = S;
    // Tested after the regime's block and figures are written but before the criterion, which
    // takes the logarithm of S2.
    if (S == 0.0) {
      f.IERR = -2;
      return common::HUGE;
    }
  }

  double C = 0.0;
  for (int j = 1; j <= K; ++j) C += common::info_criterion(common::ICRI_AIC, f.NJ(j), f.S2(j), m.nxxp(j) + 1);
  // NEFF uses NHP rather than the model's own orders, so models with the same delay share one
  // divisor. NOB = 100, NM = 2, NHP = 5 and ND = 1 give 95, although 98 rows were fitted.
  const int NEFF = NOB - std::max({NM, NHP, m.ND});
  f.NAIC = C / NEFF;
  if (IPRT == 1) print_model(IOUT, m, f);
  return f.NAIC;
}

}  // namespace subsetar
