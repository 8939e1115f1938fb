// The Monte Carlo edition cordavex: its built-in true model, the tallies by
// selection cell (estimated delay d, estimated number of regimes k) and the
// summary. No residual tests, no result files.
//
// True model (fixed, not read): delay 1, threshold 0, innovations of
// variance 1, 500 values dropped,
//   y(t-1) > 0:  y(t) = e(t) - 0.4 y(t-1) - 0.4 e(t-2)
//   y(t-1) <= 0: y(t) = e(t) + 0.8 y(t-2)
// with 0.4 and 0.8 the single-precision constants widened to double.
#pragma once

#include "common/array.hpp"
#include "common/cell_tally.hpp"
#include "common/lag_tally.hpp"
#include "common/meanse.hpp"
#include "common/random.hpp"
#include "editions/edition_control.hpp"
#include "gasetarma/fitness.hpp"

namespace editions {

inline constexpr double CORDAVEX_A = static_cast<double>(0.4f);  // 0.4000000059604645
inline constexpr double CORDAVEX_B = static_cast<double>(0.8f);  // 0.800000011920929
inline constexpr int CORDAVEX_BURN = 500;
inline constexpr int CMAXREG = 5, CMAXORD = 3, CMAXLAG = 7;  // cells, regimes, orders, lags
inline constexpr int CORDAVEX_COEF_POSITIONS = 13;           // positions of a COEF row

// One replication's series: NOB + 500 innovations from `seed` (a uniform the
// normal quantile rejects is drawn again), y(t) = e(t) for t <= NM, then the
// true model, the upper branch computed as (-(A*y(t-1)) + e(t)) - A*e(t-2),
// the lower as B*y(t-2) + e(t); Z(t) = y(t+500), t = 1..NOB. e and y hold
// NOB + 500 values, Z NOB; NM >= 2.
void cordavex_simulate(int NOB, int NM, common::SEED2& seed, common::Vec& e, common::Vec& y, common::Vec& Z);

// Criteria of a refit: SSQ = sum of S2, n = sum of NJ, RESVAR = SSQ/n,
// NAIC = (sum of NJ(j) ln(S2(j)/NJ(j)) + 2 sum of (nxxp(j) + nxxq(j) + 1))/n,
// regimes in order 1..K.
struct RefitCriteria {
  double RESVAR = 0.0, NAIC = 0.0;
};
RefitCriteria cordavex_criteria(const gasetarma::FitResult& F);

// Squared error of the three true coefficients read from COEF:
// (COEF(2,2)+A)**2 + (COEF(2,3)+A)**2 + (COEF(1,2)-B)**2.
double cordavex_mse(const common::Mat& COEF);

// Sums of one selection cell (d, k).
struct CordavexCell {
  double CELLN = 0.0;
  double MSESUM = 0.0;
  common::LagTable AR{CMAXREG, CMAXORD, CMAXLAG}, MA{CMAXREG, CMAXORD, CMAXLAG};  // orders and lags
  common::Array1<common::MeanSe> NJ{CMAXREG}, THR{CMAXREG};
};

// The cells (d, k) and NOMODEL, the replications in which the genetic
// algorithm left no model.
struct CordavexTallies : common::CellTable<CordavexCell, CMAXREG> {
  // over the replications with a model
  double NREP = 0.0;
  common::MeanSe OBSVAR, RESVAR, NAIC;
  double ITSUM = 0.0;
};

// Adds the refit F (with COEF) of one replication: the cell (ND, K), its
// orders, lags and coefficients, regime sizes and thresholds, the squared
// error, and OBSVAR, RESVAR, NAIC and ITLAST to the run-wide sums.
void cordavex_tally(const gasetarma::FitResult& F, const common::Mat& COEF, double OBSVAR, int ITLAST,
                    CordavexTallies& t);

// Header of the printout (channel 6).
void write_cordavex_header(const EditionControl& c);

// The summary: every cell d = 1..NDYP, k = 1..NK; the line of replications
// without a model when there were any; the run-wide means and se.
void write_cordavex_summary(const EditionControl& c, const CordavexTallies& t);

}  // namespace editions
