// Threshold search of the 2-regime TAR studies (fenmoro, marquent, wimbel):
// for each threshold candidate r the rows t = NM+1..NOB are split by the
// threshold variable x(t-ND) (x(t-ND) <= r in regime 1, above r in every
// later regime), an AR(NP) regression with or without a column of ones is
// fitted by least squares in each regime, and the candidate's score is the
// information criterion summed over the regimes; the first candidate with the
// smallest score wins and is written into the TAR model record.
//
// Candidate sets:
//   grid:   r = MEAN - (1 - (v*CHC - 1)/ISEVEN)*SD, v = 1..ISEVEN;
//   sorted: r = S(m), m = mlo..mhi, mlo = NOB/4, mhi = (3*NOB)/4 (each kept
//           within 1..NOB), S the ascending series.
// A candidate is tried only when THR(1) < r < THR(K+1) (both strict).
//
// Per regime c: n_c rows, coefficients b_c (ncol = NP + 1 with the column of
// ones, else NP), residuals, SSR_c, SST_c (about the regime mean, VMEAN) and
// w_c = n_c ln(SSR_c/n_c) + pen, pen = 2 m_c when ICRI = 1, else ln(n_c) m_c,
// with m_c = ncol. The subset step (marquent) first fits the two-sided lag
// regression of x(t) on [1,] x(t+w) + x(t-w), w = 1..MHM, over the rows
// t = NM+1..NOB-MHM of the regime; an AR lag w = 1..NP whose pair
// coefficient is below 1.96/sqrt(n2_c) in magnitude (strictly) gets b = 0 and
// does not count in m_c (the intercept is never dropped, nothing is refitted).
//
// A candidate is dropped (the search goes on with the next one) when a
// regression of a regime is singular (LSQFIT status 2, which includes
// n_c = 0), and also when a regime is fitted exactly (SSR_c = 0, whose
// logarithm does not exist) or its response is constant (SST_c = 0, which
// leaves its R2 undefined).
//
// Improving candidate (score strictly below the best so far): THR(K) = r,
// ORD(c) = NP, PHI(c, 1..ncol) = b_c (zeros of the subset step included) in
// the record; n_c, SSR_c, SST_c, the residuals and nco_c = ncol kept in the
// result. The record's other fields are read only: ICFLAG is not (the caller
// chooses the column of ones), ND, NM, NP, ICRI, K, THR(1), THR(K+1).
//
// Two kernels give the same bits: the reference builds each regime's design
// matrix and calls LSQFIT; the fast one forms every row's cross-products once
// per search and adds them up per candidate in the same row order, then
// solves the normal equations exactly as LSQFIT does (lsqfit_from_cross).
#pragma once

#include "common/array.hpp"
#include "common/lsq.hpp"
#include "tar/tar_model.hpp"

namespace tar {

inline constexpr int MAXSERIES = 5500;  // NSCART + NOB
inline constexpr int MAXTWOSIDED = 61;  // MHM + ICONST

enum class Candidates { grid, sorted };
enum class Kernel { reference, fast };

struct SearchOptions {
  Candidates candidates = Candidates::grid;
  int ISEVEN = 0;      // grid: number of candidates
  double CHC = 0.0;    // grid: width factor
  bool intercept = false;  // column of ones first in the design
  bool subset = false;     // the two-sided lag regression step
  int MHM = 0;             // its half-width
  Kernel kernel = Kernel::fast;
};

// What the search keeps of its best candidate, regimes c = 1..K.
struct SearchResult {
  bool found = false;   // false: no candidate accepted; the record and every
                        // other field are then as before the search
  double BEST = 0.0;    // the smallest score
  int candidate = 0;    // index of the winner (v, or m of the sorted set)
  RegimeStats stats;    // N, RSS, SST of each regime (SE not filled)
  common::IVec nco = common::IVec(MAXREG, 0);   // coefficients of each regime
  common::IVec kept = common::IVec(MAXREG, 0);  // m_c (ncol less dropped lags)
  common::Array1<common::Vec> res;              // res(c)(1..N(c))
  SearchResult();
};

// Work of the search, sized once per run for series up to `nob` values.
struct SearchWork {
  common::Mat X, X2;    // designs (nob x 31, nob x 61)
  common::Vec y, y2;    // responses
  common::Vec b, b2;    // coefficients
  common::LsqWork lsq, lsq2;
  common::Mat bc;       // (regime, position): the candidate's coefficients
  common::IVec nc, mc;
  common::Vec ssr, sst;
  common::Array1<common::Vec> cres;  // the candidate's residuals per regime
  // fast kernel: per row the regressors and cross-products
  int nprod = 0, nprod2 = 0;
  common::Vec prod, prod2;  // row-major tables
  common::Vec acc;          // sums per regime
  common::IVec rows;        // a candidate's rows, regime 1 from the front, regime 2 from the back
  int nmax = 0, kmax = 0, k2max = 0;
  SearchWork() = default;
  SearchWork(int nob, int ncol, int k2) { size(nob, ncol, k2); }
  // Series up to nob values, ncol AR regressors, k2 two-sided regressors (0:
  // no subset step).
  void size(int nob, int ncol, int k2);
};

// The search. x(1..NOB): the series (centred or not as the caller left it);
// MEAN, SD: the grid's centre and unit; S(1..NOB): the ascending series
// (sorted candidates only). Reads and writes `model` as described above.
void grid_search(const common::Vec& x, int NOB, double MEAN, double SD, const common::Vec& S,
                 const SearchOptions& opt, TarModel& model, SearchWork& w, SearchResult& out);

}  // namespace tar
