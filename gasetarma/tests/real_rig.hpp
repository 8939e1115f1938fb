// Rig of the genetic algorithm with the real TARMAFIT, shared by the PRUDEK
// tests and its benchmark: a simulated two-regime series and the layout
// NBIT1 = 2, NBIT2 = 3, NP = NQ = 3, NPLAG = NQLAG = 7, IARMIN..IARMAX =
// 1..4, ICRIT 2, XETA 0.05, KIR 1, NOFF = 7 + 4 + 1.
#pragma once

#include "common/array.hpp"
#include "common/random.hpp"
#include "common/stats.hpp"
#include "gasetarma/chromosome.hpp"
#include "gasetarma/fitness.hpp"
#include "gasetarma/prudek.hpp"

namespace realrig {

// Two-regime series, delay 2, threshold 0, from RANDCOMB2 seeded (531919,
// 531977), 200 values dropped:
//   y(t) = phi1 y(t-1) + e(t) + theta1 e(t-1)   when y(t-2) <= 0,
//   y(t) = phi2 y(t-1) + e(t) + theta2 e(t-1)   otherwise.
inline common::Vec series(int NOB, double phi1, double theta1, double phi2, double theta2) {
  common::SEED2 s2;
  common::SEEDSET(s2, 531919, 531977);
  const int burn = 200, n = NOB + burn;
  common::Vec x(n, 0.0), e(n, 0.0);
  for (int t = 1; t <= n; ++t) {
    e(t) = common::normal_deviate(s2);
    if (t <= 2) {
      x(t) = e(t);
      continue;
    }
    const bool low = x(t - 2) <= 0.0;
    x(t) = (low ? phi1 : phi2) * x(t - 1) + e(t) + (low ? theta1 : theta2) * e(t - 1);
  }
  common::Vec y(NOB, 0.0);
  for (int t = 1; t <= NOB; ++t) y(t) = x(t + burn);
  return y;
}

// The SETAR case: 0.7 y(t-1) below the threshold, -0.6 y(t-1) above.
inline common::Vec setar_series(int NOB) { return series(NOB, 0.7, 0.0, -0.6, 0.0); }

// The series with its order, the fitness's controls, workspace, result and
// coefficient record, and the genetic algorithm's controls and work arrays
// (population capacity 100), all sized once.
struct RealRig {
  common::Vec Y;
  common::IVec IORD;
  gasetarma::FitControls fc;
  gasetarma::FitWorkspace fw;
  gasetarma::FitResult fr;
  gasetarma::ESTCOEF est;
  gasetarma::GaControls c;
  gasetarma::GaWork w;

  RealRig(const common::Vec& y, int MSPAN, int NK, int NL, int MAXIT, int NDYP, int NSTAG)
      : Y(y), IORD(y.size()) {
    const int N = y.size();
    common::Vec W(N), S(N);
    common::IVec RANK(N);
    common::SORTRANK(Y, W, S, RANK, IORD, N);
    fc.NBIT1 = 2; fc.NBIT2 = 3; fc.MSPAN = MSPAN; fc.NK = NK;
    fc.NP = 3; fc.NQ = 3; fc.NPLAG = 7; fc.NQLAG = 7;
    fc.IARMIN = 1; fc.IARMAX = 4; fc.ICRIT = 2; fc.XETA = 0.05;
    fc.NOFF = 7 + 4 + 1;
    fw.size(fc, N);
    fr.size(fc);
    est.KIR = 1;
    c.NOB = N; c.NOFF = fc.NOFF; c.MSPAN = MSPAN; c.NK = NK; c.NBIT1 = 2; c.NBIT2 = 3;
    c.NP = 3; c.NQ = 3; c.NPLAG = 7; c.NQLAG = 7; c.NCX = 3 + 3 + 4 + 1;
    c.NL = NL; c.MAXIT = MAXIT; c.NDYP = NDYP; c.NSTAG = NSTAG; c.P2ALT = 0.8; c.P1ALT = 0.1;
    w.size(100, c.MCHRO(), 5, c.NCX, N);
  }
  gasetarma::Series series() const { return gasetarma::Series{Y, IORD, Y.size()}; }
};

}  // namespace realrig
