/*
 * Searches subset candidates by annealing on a cheap conditional objective, then spends the costly
 * nonlinear fits only on the points that survive. SACC links the two phases: column 1 carries the
 * best downhill point across stages, while the columns after it are refilled in each stage, so the
 * refinements see those of the last stage. The model record is scratch space during the
 * refinements and gets the winner back at the end.
 */
#include "subarma/hybrid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/criterion.hpp"
#include "common/textio.hpp"

namespace subarma {

double aiccss_plain(int /*status*/, int N, int /*nparam*/, const common::Vec& XCAND, common::Vec& AR, int MP,
                    common::Vec& MA, int MQ, common::Vec& E, const common::Vec& Y, double& RSS) {
  int nAR = 0, nMA = 0;
  for (int i = 1; i <= MP; ++i) {
    AR(i) = XCAND(i);
    if (std::fabs(XCAND(i)) > NONZERO) ++nAR;
  }
  for (int j = 1; j <= MQ; ++j) {
    MA(j) = XCAND(MP + j);
    if (std::fabs(XCAND(MP + j)) > NONZERO) ++nMA;
  }
  // Starting after the longer lag span keeps Y(t - i) and E(t - j) at index 1 or above. The
  // criterion still divides by N, not by the number of summed terms.
  const int k0 = std::max(MP, MQ);
  for (int t = 1; t <= k0; ++t) E(t) = 0.0;
  RSS = 0.0;
  for (int t = k0 + 1; t <= N; ++t) {
    double e = Y(t);
    for (int i = 1; i <= MP; ++i) e = e - AR(i) * Y(t - i);
    for (int j = 1; j <= MQ; ++j) e = e + MA(j) * E(t - j);
    E(t) = e;
    RSS = RSS + e * e;
  }
  return common::info_criterion(common::ICRI_AIC, N, std::fabs(RSS), nAR + nMA);
}

double AICCSS(int /*status*/, int N, int /*nparam*/, const common::Vec& XCAND, common::Vec& AR, int MP,
              common::Vec& MA, int MQ, common::Vec& E, const common::Vec& Y, double& RSS) {
  // The terms of exactly zero coefficients are left out: adding a zero
  // product changes no non-zero value, so RSS and the result keep their bits.
  int lagar[MAXPAR], lagma[MAXPAR];
  // The compact lists have MAXPAR places each, so neither MP nor MQ may exceed 40.
  double car[MAXPAR], cma[MAXPAR];
  int nAR = 0, nMA = 0, kar = 0, kma = 0;
  for (int i = 1; i <= MP; ++i) {
    AR(i) = XCAND(i);
    if (std::fabs(XCAND(i)) > NONZERO) ++nAR;
    // This test is for exact zero, unlike the count above: a coefficient of 1.0E-6 still enters
    // the residuals but adds nothing to the penalty.
    if (AR(i) != 0.0) {
      lagar[kar] = i;
      car[kar++] = AR(i);
    }
  }
  for (int j = 1; j <= MQ; ++j) {
    MA(j) = XCAND(MP + j);
    if (std::fabs(XCAND(MP + j)) > NONZERO) ++nMA;
    if (MA(j) != 0.0) {
      lagma[kma] = j;
      cma[kma++] = MA(j);
    }
  }
  const int k0 = std::max(MP, MQ);
  double* e0 = E.data();          // E(1)
  const double* y0 = Y.data();    // Y(1)
  for (int t = 1; t <= k0; ++t) e0[t - 1] = 0.0;
  double rss = 0.0;
  for (int t = k0 + 1; t <= N; ++t) {
    double e = y0[t - 1];
    // The arrays start at 0, so Y(t - lag) is y0[t - 1 - lag]: t = 5 and lag 2 read y0[2], which
    // is Y(3).
    for (int k = 0; k < kar; ++k) e = e - car[k] * y0[t - 1 - lagar[k]];
    for (int k = 0; k < kma; ++k) e = e + cma[k] * e0[t - 1 - lagma[k]];
    e0[t - 1] = e;
    rss = rss + e * e;
  }
  RSS = rss;
  return common::info_criterion(common::ICRI_AIC, N, std::fabs(RSS), nAR + nMA);
}

void HybridWork::size(const HybridControls& c, int N) {
  AR.resize(c.draw.MP, 0.0);
  MA.resize(c.draw.MQ, 0.0);
  E.resize(N, 0.0);
  fit.size(c.fit, N);
}

namespace {

void copy_to(common::Mat& S, int col, const common::Vec& x, int n) {
  for (int i = 1; i <= n; ++i) S(i, col) = x(i);
}
void copy_from(const common::Mat& S, int col, common::Vec& x, int n) {
  for (int i = 1; i <= n; ++i) x(i) = S(i, col);
}

// exp(-d/T) for d >= 0, T >= 0, without the overflow or 0/0 that d/T can
// give when T is very small: exp gives 0 anyway below -746.
double acceptance(double d, double T) {
  // Equal objectives are accepted with probability 1 even at T = 0, where the quotient would be
  // 0/0. An infinite T passes both tests and gives exp(0) = 1; d = 2 at T = 1 gives about 0.135.
  if (d == 0.0) return 1.0;
  if (d > 746.0 * T) return 0.0;
  return std::exp(-d / T);
}

}  // namespace

void HYBRID(const HybridControls& c, const common::Vec& X, int N, Objective objective, SAMODEL& m, SASERIES& s,
            const ResidualRoutine& fn, HybridWork& w, common::SEED3& seed, HybridOut& out) {
  const int np = c.draw.nparam;
  const int MP = c.draw.MP, MQ = c.draw.MQ;
  out = HybridOut();
  int ncand = 0;
  double fbest = FSTART;
  double T = c.t0;
  double rss = 0.0;

  int st = SUBDRAW(c.draw, w.XCAND, w.AR, w.MA, w.roots, seed);
  if (st != SUBDRAW_OK) {
    out.status = st;
    return;
  }
  // XCAND is overwritten by the draws, so the start point is saved for the case where KBEST stays
  // 0.
  for (int i = 1; i <= np; ++i) w.START(i) = w.XCAND(i);
  double fcur = objective(0, N, np, w.XCAND, w.AR, MP, w.MA, MQ, w.E, X, rss);
  ++out.objective_calls;

  int NACC = 1;
  for (int stage = 1; stage <= c.nt; ++stage) {
    // Column 1 is reserved for the best point, hence the count starts at 1 and a stage without
    // acceptance ends at 1.
    NACC = 1;
    for (int step = 1; step <= c.n; ++step) {
      ++ncand;
      // The current point is parked in the next free column before the draw replaces it. Rejection
      // copies it back, acceptance overwrites it. NACC is at most n before the last step, so n =
      // 500 reaches column 501, the last one.
      copy_to(w.SACC, NACC + 1, w.XCAND, np);
      st = SUBDRAW(c.draw, w.XCAND, w.AR, w.MA, w.roots, seed);
      if (st != SUBDRAW_OK) {
        out.status = st;
        return;
      }
      const double f = objective(0, N, np, w.XCAND, w.AR, MP, w.MA, MQ, w.E, X, rss);
      ++out.objective_calls;
      const double d = f - fcur;
      if (d < 0.0) {
        ++NACC;
        copy_to(w.SACC, NACC, w.XCAND, np);
        fcur = f;
        if (f < fbest) {
          fbest = f;
          out.KBEST = ncand;
          copy_to(w.SACC, 1, w.XCAND, np);
        }
      } else {
        const double p = acceptance(d, T);
        // A uniform is drawn only when the candidate is not downhill, so the use of the seed
        // depends on the path. The strict comparison below rejects p = 0 even when U is 0, and
        // also a NaN p.
        const double U = std::clamp(common::RANDCOMB3(seed), 0.0, 1.0);
        if (p > U) {
          ++NACC;
          fcur = f;
          copy_to(w.SACC, NACC, w.XCAND, np);
        } else {
          copy_from(w.SACC, NACC + 1, w.XCAND, np);
        }
      }
    }
    if (NACC == 1) out.status = stage;
    // The limit is tested by division before multiplying, so a rho above 1 cannot overflow T. With
    // t0 = 10 and rho = 0.5 the stages run at 10, 5, 2.5.
    if (c.rho <= 1.0 || T <= std::numeric_limits<double>::max() / c.rho)
      T = c.rho * T;
    else
      T = std::numeric_limits<double>::infinity();
  }
  out.NACC = NACC;

  // Refinements: column 1 first (the start point when nothing went downhill).
  if (out.KBEST == 0) copy_to(w.SACC, 1, w.START, np);
  w.XBEST(np + 1) = FSTART;
  // MARQFIT may set a negative tolSSQ to 0 in its caller's variable, so the fits work on a copy of
  // the controls.
  FitControls fc = c.fit;
  FitOut fo;
  for (int v = 1; v <= NACC; ++v) {
    copy_from(w.SACC, v, w.XCAND, np);
    GLM1(X, N, w.XCAND, fc, m, s, fn, w.fit, fo);
    ++out.refinements;
    out.evaluations += fo.evaluations;
    if (fo.status != GLM1_NOZCOR) out.YBAR = fo.YBAR;
    // A point can stand both in column 1 and among the last stage's columns; the strict comparison
    // keeps the earlier of equal fits. XBEST stores the candidate as drawn, while its refined
    // coefficients are in the copy of m.
    if (fit_usable(fo.status) && fo.AIC < w.XBEST(np + 1)) {
      w.XBEST(np + 1) = fo.AIC;
      for (int i = 1; i <= np; ++i) w.XBEST(i) = w.XCAND(i);
      out.fitted = true;
      out.RSS = fo.RSS;
      out.AIC = fo.AIC;
      w.kept = m;
    }
  }
  // After the loop m describes the last refinement, which need not be the best.
  if (out.fitted) m = w.kept;
}

}  // namespace subarma
