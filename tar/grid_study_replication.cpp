// One replication of fenmoro and marquent: simulation of the true model,
// search, residuals of the estimated model and their tests, d2 distances.
#include <cmath>

#include "common/numeric.hpp"
#include "common/random.hpp"
#include "common/regime.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "tar/grid_study.hpp"
#include "tar/study_simulation.hpp"

namespace tar {

using common::Vec;

void GridWork::size(const GridControl& c, Kernel kernel) {
  spec = SeriesSpec(c.NOB, c.NSCART, c.NM, c.NAC, c.ICFLAG, c.NREGP1, c.NOPXA, c.VARE, c.RXA, c.PXA, c.NK);
  series.size(c.NSCART, c.NOB, c.NAC);
  RES.resize(c.NOB, 0.0);
  FITV.resize(c.NOB, 0.0);
  tw.size(c.NOB, MAXNAC, 1);
  common::seed_innovations(seed2);
  const int ic = c.iconst();
  opt.candidates = c.marquent ? Candidates::sorted : Candidates::grid;
  opt.ISEVEN = c.ISEVEN;
  opt.CHC = c.CHC;
  opt.intercept = ic == 1;
  opt.subset = c.marquent;
  opt.MHM = c.MHM;
  opt.kernel = kernel;
  sw.size(c.NOB, c.NP + ic, c.marquent ? c.MHM + ic : 0);
  model = study_record(c.ICFLAG, c.ICRI, c.NP, c.ND, c.NM);
}

void run_grid_replication(const GridControl& c, int r, GridWork& w, GridReplication& g) {
  TarModel& m = w.model;
  const int ic = c.iconst();
  const Vec& x = w.series.x;
  common::WRITE_FREE(common::CONSOLE, {"repl.", r});
  simulate_replication(w.seed2, w.spec, m, w.series, w.stats);
  g.ev = w.stats.ev;
  g.tv = w.stats.tv;
  grid_search(x, c.NOB, w.stats.MEAN, w.stats.SD, w.series.S, w.opt, m, w.sw, w.best);
  g.found = w.best.found;
  if (!g.found) return;

  const SearchResult& b = w.best;
  g.K = m.K;
  g.NP = c.NP;
  double sst = 0.0, ssr = 0.0;
  int ntot = 0;
  for (int k = 1; k <= m.K; ++k) {
    g.n(k) = b.stats.N(k);
    g.nco(k) = b.nco(k);
    g.SSR(k) = b.stats.RSS(k);
    g.SST(k) = b.stats.SST(k);
    g.R2(k) = 1.0 - g.SSR(k) / g.SST(k);
    sst += g.SST(k);
    ssr += g.SSR(k);
    ntot += g.n(k);
  }
  g.wv = sst / ntot;
  g.rv = ssr / ntot;
  int q = 0;
  for (int k = 1; k <= m.K; ++k)
    for (int j = 1; j <= m.ORD(k) + ic; ++j) g.est(++q) = m.PHI(k, j);
  for (int i = 1; i <= c.NK + 1; ++i) g.THR(i) = m.THR(i);

  // Ljung-Box Q of each regime's residuals, when the regime has more rows
  // than autocorrelation lags.
  for (int k = 1; k <= m.K; ++k) {
    g.tested(k) = g.n(k) > c.NAC ? 1 : 0;
    if (!g.tested(k)) continue;
    common::ljung_box(b.res(k).at(1), g.n(k), c.NAC, c.LAGQ, c.NHHQ, w.tw, g.Qall);
    for (int p = 1; p <= c.NHHQ; ++p) g.Q(k, p) = g.Qall(p);
  }

  // Residuals of the whole series under the estimated model. marquent's
  // threshold is a value of the series: its residuals give the tie to the
  // lower regime, as the search did.
  m.NTHR = m.K - 1;
  double SSR = 0.0;
  int IERR = 0;
  TARRESID(x, c.NOB, w.series.par, m.ORD(m.K) + ic, w.RES, w.FITV, SSR, IERR, c.IMODEL, m,
           c.marquent ? TieRule::lower : TieRule::upper, w.dot);
  const int n = c.NOB - c.NM;
  common::ljung_box(w.RES.at(c.NM + 1), n, c.NAC, c.LAGQ, c.NHHQ, w.tw, g.Qall);

  // Sizes of the true regimes, on the scale of the series as estimated.
  g.shift = w.stats.XMEAN;
  const double rtrue = c.RXA(2) - g.shift;
  g.ntrue.fill(0);
  for (int t = c.NM + 1; t <= c.NOB; ++t) ++g.ntrue(common::regime2(x(t - c.ND), rtrue));

  // Coefficient distances: true and estimated coefficients regime by regime,
  // position by position (an estimate without intercept compares 0 with the
  // true intercept; orders that differ compare with zeros).
  const int p = c.ptrue();
  const int top = (p > c.NP ? p : c.NP) + 1;
  g.mae = 0.0;
  for (int k = 1; k <= c.NK; ++k) {
    const int off = (k - 1) * (c.NP + ic);
    double d2 = 0.0;
    for (int j = 1; j <= top; ++j) {
      double e = 0.0;
      if (j == 1)
        e = ic == 1 ? g.est(off + 1) : 0.0;
      else if (j - 1 <= c.NP)
        e = g.est(off + ic + j - 1);
      const double d = true_coef(c.PXA, p, k, j) - e;
      g.mae += std::fabs(d);
      if (ic == 1 || j >= 2) d2 += d * d;
    }
    g.D2(k) = d2;
  }
}

}  // namespace tar
