// The fast kernel of KESTOVAR's two-stage search (search.hpp): for one delay
// and threshold, the rows and cross-products of both regimes (prepare_rows)
// and the term of the criterion of each regime and lag set, n ln(S/n) + 2k
// with k = lags + 1, computed as SSETFIT computes it; a model's NAIC is the
// sum of its two regimes' terms over NEFF.
#pragma once

#include "common/array.hpp"
#include "common/numeric.hpp"
#include "subsetar/search.hpp"

namespace subsetar {

// Stage 1 on delay d and threshold r: for p = 1..NHP the terms of the lags
// 1..p in regime 1 (w.ok1(p), w.T1(p)) and regime 2 (w.ok2(p), w.T2(p));
// ok false where SSETFIT would fail.
void full_lag_terms(const SearchControl& c, const common::Vec& X, int d, double r, SearchWork& w);

// Stage 2 on delay d and threshold r: the terms of every lag subset s of
// {1..n1} in regime 1 (w.ok1(s), w.T1(s)) and of {1..n2} in regime 2
// (w.ok2(s), w.T2(s)), s in the order of COMBn. Leaves w.m's lags at the
// last subsets.
void subset_terms(const SearchControl& c, const common::Vec& X, int d, double r, int n1, int n2, SearchWork& w);

// NAIC of a pair of regime terms (HUGE when either fit fails): (T1 + T2) / NEFF,
// summed from 0.0 in regime order as SSETFIT sums them.
inline double pair_naic(bool ok1, double T1, bool ok2, double T2, int NEFF) {
  if (!ok1 || !ok2) return common::HUGE;
  double C = 0.0;
  C += T1;
  C += T2;
  return C / NEFF;
}

}  // namespace subsetar
