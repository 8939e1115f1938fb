// The selected model of a replication and KESTOVAR's two-stage search.
//
// Stage 1: for d = 1..NDYP and i = 1..ISEVEN the candidate threshold
//   r = ybar - (1 - (i*CHC - 1)/ISEVEN) * sd
// (ybar, sd: ZCOR of the kept series) with R = (minimum - TINY, r, maximum),
// skipped unless minimum - TINY < r < maximum (both strict); for p1 = 1..NHP
// and, inside, p2 = 1..NHP the two-regime model with lags 1..p1 and 1..p2 is
// fitted; a strictly smaller NAIC makes it the stage-1 winner.
// Stage 2: on the winner's delay and thresholds, every pair of lag subsets of
// {1..n1} (regime 1, outer) and {1..n2} (regime 2, inner), n1 and n2 the
// winner's orders, in the order of COMB1..COMB5 (the regime-2 list is made
// again for every regime-1 subset); a strictly smaller NAIC wins, so on
// equal criteria the earlier pair wins and the pair of full lag sets, which
// is the stage-1 winner and comes last, loses every tie. The stage-2 winner
// is the selected model. No candidate inside the range, or every stage-1
// fit failing, leaves no selected model.
//
// Two kernels give the same bits. The reference fits every model with
// SSETFIT (design matrix per fit, LSQFIT). The fast one forms, once per
// delay and threshold, the cross-products of each regime's rows with the
// columns 1, X(t-1), .., X(t-NHP) and X(t) (each entry one sum over the rows
// in time order, as LSQFIT forms X'X and X'Y), takes every lag subset's
// normal equations from them, solves them as LSQFIT does (lsqfit_from_cross),
// and forms B, the residual sum of squares (a pass over the regime's rows)
// and the regime's term of the criterion exactly as SSETFIT does; since a regime's term
// depends only on its own lags, it is computed once per subset and the
// criterion of each pair is their sum. Only a model that beats the best so
// far is refitted by SSETFIT, for the outputs kept. With IPRT = 1 (every fit
// prints its blocks) the reference runs.
#pragma once

#include "common/array.hpp"
#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "subsetar/ssetfit.hpp"

namespace subsetar {

inline constexpr int MAXSUBSET = 31;  // subsets of {1..5}

// The selected model of a replication.
struct Selected {
  bool valid = false;
  SsetModel m;
  SsetFit f;           // NJ, S2, SCOEF, SCSE, RES, NAIC
  double RESVAR = 0.0; // sum of S2 / sum of NJ
  void size(int NOB) { f.size(NOB); }
};

// Makes the fit just made (`trial`, of model `m`) the selected model: the
// two fits trade their storage, so nothing is copied but the model.
void keep_selected(const SsetModel& m, SsetFit& trial, Selected& sel);

// The lag subsets of {1..n} (n = 1..5) in the order of COMBn, into arrays of
// 31 x 5.
void list_subsets(int n, common::IVec& NSIZE, common::IMat& LABEL, common::IMat& PAIRS, common::IMat& TRIPLES);

struct SearchControl {
  int NOB = 0, NM = 0, NDYP = 0, NHP = 0, ISEVEN = 0;
  double CHC = 0.0;
  int IPRT = 0, IOUT = 6;
};

// What a search did (for tests and the benchmark).
struct SearchCounts {
  long long fits1 = 0;    // stage-1 models evaluated (NDYP * ISEVEN * NHP^2 may pass INT_MAX)
  long long skipped = 0;  // candidate thresholds outside the series range
  int fits2 = 0;          // stage-2 models evaluated
  double best1 = 0.0, best2 = 0.0;
  int d = 0, n1 = 0, n2 = 0;  // the stage-1 winner's delay and orders
  double r = 0.0;             // and threshold
};

// Rows of one regime for the fast kernel.
struct RegimeRows {
  int n = 0;
  int ncol = 0;                 // NHP + 2: 1, X(t-1..t-NHP), X(t)
  common::Vec rows;             // row-major, n x ncol
  common::Mat G{MAXCOEF + 1, MAXCOEF + 1, 0.0};  // cross-products, (0-based column + 1)
};

struct SearchWork {
  bool fast = true;  // the fast kernel (ignored when IPRT = 1)
  common::IVec NSIZE1{MAXSUBSET, 0}, NSIZE2{MAXSUBSET, 0};
  common::IMat LABEL1{MAXSUBSET, MAXLAG, 0}, LABEL2{MAXSUBSET, MAXLAG, 0};
  common::IMat PAIRS{MAXSUBSET, MAXLAG, 0}, TRIPLES{MAXSUBSET, MAXLAG, 0};
  SsetModel m;                  // the model being tried
  RegimeRows reg[2];
  common::LsqWork lsq{MAXCOEF};
  common::Vec B{MAXCOEF, 0.0};
  common::Vec T1{MAXSUBSET, 0.0}, T2{MAXSUBSET, 0.0};   // regime terms
  common::IVec ok1{MAXSUBSET, 0}, ok2{MAXSUBSET, 0};
  void size(int NMAX, int NHP);
};

// Regime j's lags in w.m: lags 1..p, or subset s of a COMB list.
void set_full(SsetModel& m, int j, int p);
void set_subset(SsetModel& m, int j, const common::IVec& NSIZE, const common::IMat& LABEL, int s);

// Stage 2's scan, shared by both kernels: for c1 = 1..2^n1 - 1 (regime 1's
// subset, outer) and c2 = 1..2^n2 - 1 (regime 2's, inner; its list made
// again for every c1), the lags of the pair are set in w.m, eval(c1, c2)
// gives its criterion, and a value strictly below the best so far calls
// keep(). Returns the best value (HUGE when no pair has a smaller one).
template <class Eval, class Keep>
double stage2_scan(int n1, int n2, SearchWork& w, int& nfits, Eval eval, Keep keep);

// The two-stage search on X(1..NOB); ybar, sd from ZCOR of X, minimum and
// maximum of X. The winner goes to `sel` (sel.valid false when there is
// none); `trial` is the fit work of SSETFIT.
void two_stage_search(const SearchControl& c, const common::Vec& X, double ybar, double sd, double minimum,
                      double maximum, SsetWork& sw, SsetFit& trial, Selected& sel, SearchWork& w,
                      SearchCounts& counts);

// The fast kernel's criterion of the two-regime model w.m (K = 2) on the
// rows prepared by prepare_rows for its delay and threshold; HUGE when SSETFIT
// would fail. For tests.
void prepare_rows(const SearchControl& c, const common::Vec& X, int d, double r, SearchWork& w);
double fast_naic(const SearchControl& c, SearchWork& w);

template <class Eval, class Keep>
double stage2_scan(int n1, int n2, SearchWork& w, int& nfits, Eval eval, Keep keep) {
  double best = common::HUGE;
  const int ns1 = (1 << n1) - 1, ns2 = (1 << n2) - 1;
  list_subsets(n1, w.NSIZE1, w.LABEL1, w.PAIRS, w.TRIPLES);
  for (int c1 = 1; c1 <= ns1; ++c1) {
    set_subset(w.m, 1, w.NSIZE1, w.LABEL1, c1);
    list_subsets(n2, w.NSIZE2, w.LABEL2, w.PAIRS, w.TRIPLES);
    for (int c2 = 1; c2 <= ns2; ++c2) {
      ++nfits;
      set_subset(w.m, 2, w.NSIZE2, w.LABEL2, c2);
      const double v = eval(c1, c2);
      if (v < best) {
        best = v;
        keep();
      }
    }
  }
  return best;
}

}  // namespace subsetar
