// One replication of PLIMVET and its tallies.
#include "subarma/study.hpp"

#include <algorithm>
#include <cmath>

#include "common/criterion.hpp"
#include "common/roots.hpp"
#include "common/textio.hpp"
#include "subarma/armares.hpp"
#include "subarma/armasim.hpp"
#include "subarma/subdraw.hpp"

namespace subarma {

// ROOTCHK must return 0 for P and then for Q. The run stops at the first failure, so a bad AR part
// hides the MA message.
void check_true_model(const PlimvetControl& c) {
  RootWork rw;
  if (ROOTCHK(c.P, c.MP, rw) != 0) {
    common::WRITE(common::CONSOLE,
                  "(' ','AR PARAMETERS P: the AR polynomial 1 - P(1) z - ... - P(MP) z**MP of the true model ',"
                  "'is not stationary (a root on or inside the unit circle, or no coefficient above 1.5E-5)')");
    common::STOP_CODE(1);
  }
  if (ROOTCHK(c.Q, c.MQ, rw) != 0) {
    common::WRITE(common::CONSOLE,
                  "(' ','MA PARAMETERS Q: the MA polynomial 1 - Q(1) z - ... - Q(MQ) z**MQ of the true model ',"
                  "'is not invertible (a root on or inside the unit circle, or no coefficient above 1.5E-5)')");
    common::STOP_CODE(1);
  }
}

void StudyWork::size(const PlimvetControl& c) {
  // The seed is set only here; simulation and search then draw from the same running stream
  // through all replications.
  seed = {c.IX, c.IY, c.IZ};
  model.IXTRA = c.IXTRA;
  model.XTRA = c.XTRA;
  series.NWSER = c.N;
  X.resize(c.N, 0.0);
  Y.resize(c.N + c.NSCART, 0.0);
  E.resize(c.N + c.NSCART, 0.0);
  // The draw controls keep the addresses of lower and upper, so c must outlive this work and stay
  // in place.
  hc.draw = {c.nparam, c.MP, c.MQ, c.psbst, &c.lower, &c.upper};
  hc.n = c.n;
  hc.t0 = c.t0;
  hc.rho = c.rho;
  hc.nt = c.nt;
  hc.fit = {c.MP, c.MQ, c.NAC, c.MAXIT, TOL, TOL};
  hw.size(hc, c.N);
}

void run_replication(const PlimvetControl& c, StudyWork& w) {
  ARMASIM(w.X, c.N, c.NSCART, c.N + c.NSCART, w.Y, w.E, c.P, c.MP, c.Q, c.MQ, c.VARE, w.seed);
  HYBRID(w.hc, w.X, c.N, AICCSS, w.model, w.series, {RESIDFN, &w.records}, w.hw, w.seed, w.out);
}

Selection selection_of(const StudyWork& w) {
  Selection s;
  s.nAR = w.model.NCOEF(1);
  s.nMA = w.model.NCOEF(2);
  for (int k = 1; k <= s.nAR + s.nMA; ++k) {
    s.lag(k) = w.model.MLAG(k);
    s.coef(k) = w.model.MCOEF(k);
  }
  s.RSS = w.out.RSS;
  // GAM(1) is left by the last refinement, not necessarily the kept one, but it depends only on
  // the series they share.
  s.variance = w.hw.fit.GAM(1);
  return s;
}

// Adds a fitted replication to the overall tallies, then to the identified ones if every true lag
// was selected. Extra lags do no harm: true AR lags 1, 3 are found in a selection 1, 2, 3,
// although the counts differ and armatch stays unchanged.
bool Tallies::add(const PlimvetControl& c, const TrueLags& t, const Selection& s) {
  const int nAR = s.nAR, nMA = s.nMA;
  const double N = c.N;
  const double resvar = s.RSS / N;
  const double AIC = common::info_criterion(common::ICRI_AIC, c.N, std::fabs(s.RSS), nAR + nMA);
  ++kiter;
  var.add(s.variance);
  res.add(resvar);
  aic.add(AIC);
  nar.add(nAR);
  nma.add(nMA);
  for (int k = 1; k <= nAR + nMA; ++k) {
    // MA lags are shifted past the AR positions: with MP = 5, MA lag 2 is tallied at position 7.
    const int r = k <= nAR ? s.lag(k) : s.lag(k) + c.MP;
    poscount(r) += 1.0;
    pos(r).add(s.coef(k));
  }
  if (nAR == t.npzp) armatch += 1.0;
  if (nMA == t.nqzq) mamatch += 1.0;
  auto among = [&](int lag, int from, int to) {
    for (int k = from; k <= to; ++k)
      if (s.lag(k) == lag) return true;
    return false;
  };
  for (int i = 1; i <= t.npzp; ++i)
    if (!among(t.lagzp(i), 1, nAR)) return false;
  for (int j = 1; j <= t.nqzq; ++j)
    if (!among(t.lagzq(j), nAR + 1, nAR + nMA)) return false;
  ++iiden;
  // Slots follow the order of selection, not the lag: for lags 1, 3 slot 2 takes the coefficient
  // of lag 3.
  for (int i = 1; i <= nAR; ++i) arslot(i).add(s.coef(i));
  for (int j = 1; j <= nMA; ++j) maslot(j).add(s.coef(nAR + j));
  ivar.add(s.variance);
  ires.add(resvar);
  iaic.add(AIC);
  return true;
}

}  // namespace subarma
