// The kernels of TARMAFIT (fitness.hpp), shared by its source files:
// fitness.cpp (checks, sizes, the steps and the report), fitness_reference.cpp
// (design matrix and LSQFIT per regression), fitness_fast.cpp (rows sorted
// into regimes once, cross-products formed side by side) and
// fitness_cache.cpp (stage 1 of the fast kernel per threshold set). Both
// kernels give identical bits.
#pragma once

#include "common/numeric.hpp"
#include "gasetarma/fitness.hpp"

namespace gasetarma::detail {

inline int imax(int a, int b) { return a > b ? a : b; }
inline int imin(int a, int b) { return a < b ? a : b; }

// R(j-1) of regime j, R(0) = -HUGE.
inline double lower_bound_of(const FitResult& F, int j) { return j == 1 ? -common::HUGE : F.R(j - 1); }

// Packed lower triangle over the indices 0..m-1 (0 is the dependent value):
// entry (i, j), j <= i, at i*(i+1)/2 + j; tri(m) entries in all.
inline int tri(int m) { return m * (m + 1) / 2; }
inline int pidx(int i, int j) { return i * (i + 1) / 2 + j; }

// ------------------------------------------------------------ reference

// Stage 1: for every regime, E, IARL; 0, or -5 when a regression is singular
// (the regimes before it done, E of the orders before it written).
int stage1_reference(const Series& S, const FitControls& C, int ICRIT, FitWorkspace& W, FitResult& F);

// One stage-2 regression of regime j over the rows t >= max(t0, ND + 1): n
// rows, residual sum of squares s, coefficients in W.B, residuals written
// into E. Returns false when singular.
bool stage2_reference(const Series& S, int t0, FitWorkspace& W, const FitResult& F, int j, int& n, double& s);

// ------------------------------------------------------------ fast

// Rows t = tlist..N sorted into their regimes, in time order: regime j holds
// RROW(ROFF(j) .. ROFF(j+1)-1); its stage-2 rows (t >= t0) start at RFIRST2(j).
void sort_rows(const Series& S, FitWorkspace& W, const FitResult& F, int tlist, int t0);

// Stage 1 on the sorted rows (E cleared by the caller): as stage1_reference;
// sets IARL(1..reached): every regime, or up to the one that was singular.
int stage1_fast(const Series& S, const FitControls& C, int ICRIT, FitWorkspace& W, FitResult& F, int& reached);

// One stage-2 regression of regime j on its sorted stage-2 rows: as
// stage2_reference.
bool stage2_fast(const Series& S, FitWorkspace& W, const FitResult& F, int j, int& n, double& s);

// ------------------------------------------------------------ stage-1 cache

// sort_rows and stage1_fast (with E cleared) through the workspace's cache:
// a hit writes RROW, ROFF, RFIRST2, E(1..N) and IARL as the fresh
// computation would; a miss computes and keeps them. Returns stage 1's status.
int stage1_cached(const Series& S, const FitControls& C, int ICRIT, int tlist, int t0, FitWorkspace& W,
                  FitResult& F);

}  // namespace gasetarma::detail
