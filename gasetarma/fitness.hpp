// TARMAFIT: fitness of a SETARMA chromosome by a two-stage least-squares fit.
//
// Decodes the chromosome (CHROMDEC), then
//   stage 1: in every regime, long autoregressions of orders IARMIN..IARMAX
//            on a constant; the order with the smallest criterion (strict <,
//            so ties keep the smaller order) gives the first residuals;
//   stage 2: KIR passes; in each, every regime j = 1..K is regressed on a
//            constant, its AR lags of Y and its MA lags of the residuals E
//            over the rows t = t0..N, t0 = max(MAXLAR, MAXLMA) + IARMAX + 1,
//            and its residuals replace E at once.
// Returns FFB = exp(-NAIC/XETA), NAIC = (sum over regimes of the criterion of
// the last stage-2 regression) / NEFF, NEFF = N - max(t0 - 1, ND).
// Criterion of a regression with n rows, residual sum of squares S and k
// coefficients: ICRIT 1: n ln(S/n) + 2k; 2: n ln(S/n) + k ln(n);
// other: n ln(S/n) + (n + k) n / (n - k - 2).
// Row t is in regime j when R(j-1) < Y(t-ND) <= R(j), R(0) = -HUGE; rows whose
// threshold value would precede Y(1) (t <= ND) belong to no regime and are
// left out of every regression.
//
// Status ifault (always written):
//    0                   fitted; FFB = exp(-NAIC/XETA); every output set
//   -7, -1, -4, -8, -9   CHROMDEC rejects the chromosome; FFB = 0; what the
//                        decoder left; E, COEF, NAIC untouched
//   -5                   a stage-1 regression is singular; FFB = 0; decoder
//                        outputs; E cleared and partly rewritten; NAIC untouched
//   -6                   a stage-2 regression is singular; FFB = 0; as -5, COEF
//                        partly rewritten, NJ and S2 of the earlier regimes
// Nothing is written to any file, except the report when IPRINT = 1.
//
// State: none between calls except through the arguments and ESTCOEF (COEF
// cleared once stage 1 has succeeded, rows 1..K filled by every pass; KIR is
// read, never written). A call allocates nothing: every array is in the
// FitWorkspace and the FitResult, sized once per run.
//
// Limits the callers keep (not tested): KIR >= 1; IARMIN <= IARMAX;
// ND <= t0 - 1; more rows than coefficients in every regression (n > k + 2
// for the third criterion), which MINOBS >= max(IARMAX, MAXP + MAXQ) + 4
// guarantees. Sizes (tested at every call; beyond them the run ends with a
// message, exit status 1): workspace and result sized from these controls
// and a series capacity >= N; MAXK <= 5 and MAXP + MAXQ + 1 <= 13 (the size
// of COEF); IARMIN >= 0.
#pragma once

#include "common/array.hpp"
#include "common/lsq.hpp"
#include "gasetarma/decoder.hpp"

namespace gasetarma {

// Shared coefficient record of the last fitted model, owned by the program.
// COEF(j,1) intercept of regime j, COEF(j,1+i) coefficient of LAGAR(j,i),
// COEF(j,1+nxxp(j)+i) coefficient of LAGMA(j,i).
struct ESTCOEF {
  int KIR = 1;                      // number of stage-2 passes
  common::Mat COEF{5, 13, 0.0};     // 5 regimes by 13 positions
};

// Control items of the fit: the decoder's, plus these.
struct FitControls : DecodeControls {
  int ICRIT = 1;        // criterion switch (ICRI)
  double XETA = 1.0;    // fitness scale
  int IARMIN = 1;       // range of the stage-1 orders
  int IARMAX = 1;
  int IPRINT = 0;       // 1: write the report on channel IOUT
  int IOUT = 6;         // channel of the report
};

// The cross-product and solve kernel. Both give identical bits; Reference is
// the plain version (design matrix, LSQFIT), kept to check the fast one.
enum class FitKernel { Fast, Reference };

// Options of the routine. The fitness editions (two criteria only, one pass,
// no coefficient table, subset threshold AR) become switches here, each
// defaulting to this edition.
struct FitOptions {
  FitKernel kernel = FitKernel::Fast;
};

// Outputs of a fit: the decoded model and, per regime, the stage-2 rows NJ,
// residual sums of squares S2 and stage-1 orders IARL; NAIC.
struct FitResult : DecodedModel {
  common::IVec NJ;      // rows of each regime's last stage-2 regression
  common::Vec S2;       // its residual sum of squares
  common::IVec IARL;    // chosen stage-1 order of each regime
  double NAIC = 0.0;    // normalised criterion; unchanged when a call fails

  void size(const FitControls& C);
};

// Work arrays of TARMAFIT, sized once per run (size()) for a series of up to
// N values and the controls' orders and lag counts, then lent to every call.
// E is also an output: E(t), t >= t0, the residual of the last stage-2 pass;
// for smaller t the stage-1 residual last written for t, or 0.
struct FitWorkspace {
  common::Vec E;               // residuals by time index (N)
  common::Vec YJ, FJ;          // dependent and fitted value of each row (N)
  common::IVec IROW;           // time index of each row (N)
  common::Mat X;               // design matrix, or the fast kernel's columns (N x LDA+1)
  common::Vec B;               // coefficients of the current regression (LDA)
  common::LsqWork lsq;         // XTY, XTX, W1, W2, IP, JP (LDA)
  // Fast kernel scratch: the rows of every regime, packed cross-products of
  // the stage-1 orders, coefficients, residuals and sums of squares per order.
  common::IVec REG, RROW, ROFF, RFIRST2;
  common::IVec IFIRST, NORD, CLS, CFIRST, CPMAX, COFF, BEST;
  common::Vec ACC, SORD, RES;
  common::Mat BORD;
  common::IVec LAGS;           // lag list of the report
  int N = 0, LDA = 0, NORDER = 0;

  void size(const FitControls& C, int N);
};

// TARMAFIT: returns FFB and sets ifault (see above). ICHROM holds the
// chromosome capacity; S.N values of the series are used.
double TARMAFIT(const common::IVec& ICHROM, const Series& S, const FitControls& C, FitWorkspace& W,
                FitResult& F, ESTCOEF& EST, int& ifault, const FitOptions& opt = {});

// Criterion C(n, S, k) of the table above (S >= 0).
double criterion(int ICRIT, int n, double S, int k);

}  // namespace gasetarma
