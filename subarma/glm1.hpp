// GLM1: one subset ARMA fit by nonlinear least squares with back-forecasting
// from a start vector: the selected lags are its entries above 1.0E-10 in
// absolute value, the start values its coefficients and the sample mean.
#pragma once

#include "common/array.hpp"
#include "subarma/marqfit.hpp"
#include "subarma/samodel.hpp"

namespace subarma {

// Capacity of the double work of the fit: the residual routine's work
// vector and each of MARQFIT's matrices.
inline constexpr int WORKCAP = 10000;

// The settings of a fit.
struct FitControls {
  int MP = 0, MQ = 0, NAC = 0, MAXIT = 0;
  double tolSSQ = 1.5E-5, tolPar = 1.5E-5;
};

// Work and outputs of GLM1, sized once per run for series of N values.
struct FitWork {
  common::Vec RHO, GAM;   // autocorrelations and autocovariances, lags 0..NAC at 1..NAC+1
  common::Vec AR, MA;     // the start vector's AR and MA parts
  common::Vec E;          // residuals (N)
  common::Vec BPAR;       // parameters (MP+MQ+2)
  MarqWork mw;
  common::IVec iwork;     // integer and double work of the residual routine
  common::Vec dwork;
  void size(const FitControls& c, int N);
};

// Status of GLM1 when the autocorrelations could not be computed (N <= NAC).
inline constexpr int GLM1_NOZCOR = -99;

struct FitOut {
  int status = 0;          // MARQFIT's status, or GLM1_NOZCOR
  double YBAR = 0.0;       // sample mean
  double RSS = 0.0;
  double AIC = 0.0;        // N ln|RSS/N| + 2 (selected coefficients)
  int NBPAR = 0;
  int iterations = 0, evaluations = 0;
};

// True when a fit left an RSS and an AIC of its own (not GLM1_NOZCOR,
// MARQ_CAPACITY or MARQ_STARTFAIL).
inline bool fit_usable(int status) { return status != GLM1_NOZCOR && marq_has_rss(status); }

// GLM1 of Y(1..N) from XCAND(1..MP+MQ). Writes the model fields of `m`
// (one AR block, one MA block, no differencing), YMEAN, and in `s` IBACK = 1
// and WSER = Y; packs BPAR (XTRA from the record), refines it with MARQFIT
// and `fn` (which reads `m` and `s`), unpacks it and computes the AIC
// whatever MARQFIT's status. On GLM1_NOZCOR nothing after the
// autocorrelations is done.
void GLM1(const common::Vec& Y, int N, const common::Vec& XCAND, FitControls& c, SAMODEL& m, SASERIES& s,
          const ResidualRoutine& fn, FitWork& w, FitOut& out);

}  // namespace subarma
