/*
 * Turns normal innovations into a simulated series in D.X by one of six recursions chosen by
 * IMODEL. All innovations for burn-in and sample are drawn first, and their variance S2E is taken
 * from the part that counts. The chosen recursion then fills X in time order, each value built
 * from earlier X values, and the last step moves the sample over the burn-in. The TAR kinds use
 * PAR as a work row refilled from PHI at each step, while kinds 1 and 2 read the caller's
 * coefficients from it. The checks run before the reads they guard.
 */
#include "tar/simseries.hpp"

#include <cmath>

#include "common/capacity.hpp"
#include "common/numeric.hpp"
#include "common/regime.hpp"
#include "common/textio.hpp"

namespace tar {

namespace {

// Regime of z under the lower rule: the first e in 1..NTHR with THR(e) >= z,
// K when none.
int lower_regime(double z, const TarModel& M) {
  // The regime rule is given NTHR+1 regimes so that it looks at all NTHR thresholds; a result of
  // NTHR+1 means z lies above them all. With THR = (0, 5), z = 0 gives 1, z = 3 gives 2, and z = 7
  // gives 3, which becomes K.
  const int e = common::regime(z, M.THR, M.NTHR + 1);
  return e > M.NTHR ? M.K : e;
}

// Kinds 1, 2 and 6 read THR(NTHR) as a plain parameter, so at least one entry must be in use.
void need_thresholds(const TarModel& M) {
  if (M.NTHR < 1 || M.NTHR > MAXTHR) common::limits_fail("SIMSERIES", "NTHR", M.NTHR, 1, MAXTHR);
}
// NTHR = 0 is allowed here, unlike above: with no threshold to pass, every z falls in regime K.
void need_regimes(const TarModel& M) {
  if (M.K < 1 || M.K > MAXREG) common::limits_fail("SIMSERIES", "K", M.K, 1, MAXREG);
  if (M.NTHR < 0 || M.NTHR > MAXTHR) common::limits_fail("SIMSERIES", "NTHR", M.NTHR, 0, MAXTHR);
}
// The width is held against both the columns of PHI and the length of PAR, because a row is copied
// from one to the other.
void need_row(const common::Vec& PAR, int width) {
  if (width > MAXCOEF) common::capacity_fail("SIMSERIES", "coefficients of a regime", width, MAXCOEF);
  if (width > PAR.hi()) common::capacity_fail("SIMSERIES", "coefficients of a regime (PAR)", width, PAR.hi());
}

}  // namespace

void SIMSERIES(common::Vec& E, int N, int NOB, int NBURN, int NM, common::Vec& PAR, int NPAR, int IMODEL,
               double VARE, double& S2E, int& IERR, FitnessData& D, const TarModel& M, common::SEED3& seed) {
  // The error code is set first, so an early return reports failure; only reaching the end changes
  // it to 0.
  IERR = -1;
  const int NTOT = NBURN + NOB;
  if (N > E.hi()) common::capacity_fail("SIMSERIES", "N", N, E.hi());
  if (NTOT > N) common::capacity_fail("SIMSERIES", "NBURN+NOB", NTOT, N);
  if (NTOT > MAXOBS) common::capacity_fail("SIMSERIES", "NBURN+NOB", NTOT, MAXOBS);
  common::Vec& X = D.X;

  // Innovations.
  const double sd = std::sqrt(VARE);
  // The draws come before the choice of kind, so the seed advances equally for every IMODEL, even
  // one that is rejected below.
  for (int t = 1; t <= NTOT; ++t) E(t) = sd * common::normal_deviate(seed);
  double sum = 0.0;
  // With NBURN = 100, NOB = 50 and NM = 2 the sum runs over t = 103..150, which is 48 terms,
  // matching the divisor NOB-NM.
  for (int t = NBURN + NM + 1; t <= NTOT; ++t) sum += E(t) * E(t);
  S2E = NOB > NM ? sum / (NOB - NM) : 0.0;

  switch (IMODEL) {
    case 1: {
      need_thresholds(M);
      if (NPAR > PAR.hi()) common::capacity_fail("SIMSERIES", "NPAR", NPAR, PAR.hi());
      const double level = M.THR(M.NTHR);
      for (int t = 1; t <= NTOT; ++t) {
        double x = level + E(t);
        // The test j < t keeps X(t - j) at index 1 or above, so X(1) is just the level plus its
        // innovation.
        for (int j = 1; j <= NPAR && j < t; ++j) x += PAR(j) * X(t - j);
        X(t) = x;
      }
      break;
    }
    case 2: {
      need_thresholds(M);
      if (NPAR > PAR.hi()) common::capacity_fail("SIMSERIES", "NPAR", NPAR, PAR.hi());
      // NPAR = 4 gives m = 2: PAR(1..2) are the constant parts and PAR(3..4) the parts scaled by
      // decay. An odd NPAR leaves its last value unread.
      const int m = NPAR / 2;
      const double gamma = M.THR(M.NTHR);
      for (int t = 1; t <= NTOT; ++t) {
        // The test waits for t = 3 because the message also prints X(t - 2).
        if (t >= 3 && std::fabs(X(t - 1)) > common::HUGE) {
          common::WRITE_FREE(common::CONSOLE, {"obs. no. i = ", t});
          common::WRITE_FREE(common::CONSOLE, {"imodel", IMODEL});
          common::WRITE_FREE(common::CONSOLE, {"parametri par"});
          common::WRITE_FREE(common::CONSOLE, {common::out_range(PAR, 1, NPAR)});
          common::WRITE_FREE(common::CONSOLE, {"z(i-2)", X(t - 2)});
          common::WRITE_FREE(common::CONSOLE, {"z(i-1)", X(t - 1)});
          return;
        }
        double x = M.THR(1) + E(t);
        if (t > 1) {
          // One factor serves all lags of this t. With gamma > 0 it is 1 at X(t-1) = 0, giving
          // PAR(j) + PAR(m+j), and fades towards 0 for large values, leaving PAR(j).
          const double decay = common::EXP(-gamma * (X(t - 1) * X(t - 1)));
          for (int j = 1; j <= m && j < t; ++j) x += (PAR(j) + PAR(m + j) * decay) * X(t - j);
        }
        X(t) = x;
      }
      break;
    }
    case 3:
      for (int t = 1; t <= NTOT; ++t) X(t) = E(t);
      break;
    case 4: {
      need_regimes(M);
      // The recursion starts at t = NM+1, so NM >= ND keeps the index t - ND at 1 or above.
      if (NM < M.ND) common::limits_fail("SIMSERIES", "NM (at least ND)", NM, M.ND, MAXOBS);
      for (int t = 1; t <= NTOT && t <= NM; ++t) X(t) = E(t);
      for (int t = NM + 1; t <= NTOT; ++t) {
        const int e = lower_regime(X(t - M.ND), M);
        const int p = M.ORD(e);
        // Orders may differ between regimes, so the width is checked at each step, before the copy
        // overwrites PAR.
        need_row(PAR, p + 1);
        for (int j = 1; j <= p + 1; ++j) PAR(j) = M.PHI(e, j);
        double x = E(t) + PAR(1);
        for (int j = 1; j <= p && j < t; ++j) x += PAR(j + 1) * X(t - j);
        X(t) = x;
      }
      break;
    }
    case 5: {
      need_regimes(M);
      if (M.ND < 0) common::limits_fail("SIMSERIES", "ND", M.ND, 0, MAXOBS);
      for (int t = 1; t <= NTOT && t <= M.ND; ++t) X(t) = E(t);
      for (int t = M.ND + 1; t <= NTOT; ++t) {
        const double z = X(t - M.ND);
        const int e = lower_regime(z, M);
        const int p = M.ORD(e);
        need_row(PAR, 2 * p + 2);
        for (int j = 1; j <= 2 * p + 2; ++j) PAR(j) = M.PHI(e, j);
        // For p = 2 the row is PAR(1) constant, PAR(2..3) lags, PAR(4) slope of the constant in z,
        // PAR(5..6) slopes of the lags; hence the offsets p + 2 and p + 2 + j.
        double x = E(t) + PAR(1) + PAR(p + 2) * z;
        for (int j = 1; j <= p && j < t; ++j) x += (PAR(j + 1) + PAR(p + 2 + j) * z) * X(t - j);
        X(t) = x;
      }
      break;
    }
    case 6: {
      need_thresholds(M);
      need_regimes(M);
      // In this kind j is a lag, not a regime: K counts lags and ORD(j) is the degree of lag j's
      // polynomial part, which reads PHI up to column ORD(j) + 1.
      for (int j = 1; j <= M.K; ++j)
        if (M.ORD(j) < 0 || M.ORD(j) + 1 > MAXCOEF) common::limits_fail("SIMSERIES", "ORD", M.ORD(j), 0, MAXCOEF - 1);
      for (int t = 1; t <= NTOT; ++t) {
        double x = M.THR(M.NTHR) + E(t);
        // Until X(t - ND) exists, the value is the level plus the innovation, with no lag terms.
        if (M.ND < t) {
          const double z = X(t - M.ND);
          for (int j = 1; j <= M.K && j < t; ++j) {
            const int i = M.ORD(j);
            double coef = M.PHI(j, 1);
            if (i > 0) {
              double poly = 0.0, power = 1.0;
              for (int l = 1; l <= i; ++l) {
                poly += M.PHI(j, l) * power;
                power *= z;
              }
              // For i = 2 and z = 3, poly = PHI(j,1) + 3 PHI(j,2), and the coefficient is PHI(j,3)
              // + exp(-9 THR(j)) poly.
              coef = M.PHI(j, i + 1) + common::EXP(-M.THR(j) * (z * z)) * poly;
            }
            x += coef * X(t - j);
          }
        }
        X(t) = x;
      }
      break;
    }
    default:
      return;
  }
  IERR = 0;
  // Going upwards reads each source before it is overwritten. With NBURN = 100 and NOB = 50,
  // X(101..150) moves to X(1..50).
  for (int t = 1; t <= NOB; ++t) X(t) = X(t + NBURN);
}

}  // namespace tar
