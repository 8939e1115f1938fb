// KESTOVAR's two-stage search (the driver of both kernels; the fast one is
// in search_kernel.cpp) and the keeping of a selected model.
#include "subsetar/search.hpp"

#include <algorithm>
#include <utility>

#include "common/capacity.hpp"
#include "common/numeric.hpp"
#include "subsetar/comb.hpp"
#include "subsetar/search_kernel.hpp"

namespace subsetar {

using common::HUGE;
using common::Vec;

void keep_selected(const SsetModel& m, SsetFit& trial, Selected& sel) {
  sel.m = m;
  // After the trade `trial` holds the earlier selection's figures, so it is stale until the next
  // SSETFIT call. Both fits need RES sized for the series, since either storage may be written
  // next.
  std::swap(sel.f, trial);
  double ssq = 0.0;
  int nt = 0;
  for (int j = 1; j <= m.K; ++j) {
    ssq += sel.f.S2(j);
    nt += sel.f.NJ(j);
  }
  // Pooled variance over the regimes: S2 of 30 and 20 on 60 and 40 rows give 50 / 100 = 0.5.
  sel.RESVAR = ssq / nt;
  sel.valid = true;
}

void list_subsets(int n, common::IVec& NSIZE, common::IMat& LABEL, common::IMat& PAIRS, common::IMat& TRIPLES) {
  switch (n) {
    case 1: COMB1(NSIZE, LABEL); break;
    case 2: COMB2(NSIZE, LABEL); break;
    case 3: COMB3(NSIZE, LABEL); break;
    case 4: COMB4(NSIZE, LABEL, PAIRS); break;
    case 5: COMB5(NSIZE, LABEL, PAIRS, TRIPLES); break;
    default: common::capacity_fail("list_subsets", "n", n, MAXLAG);
  }
}

void set_full(SsetModel& m, int j, int p) {
  m.nxxp(j) = p;
  // Entries beyond p keep older lags; nxxp(j) alone bounds what is read.
  for (int i = 1; i <= p; ++i) m.LAGS(j, i) = i;
}

void set_subset(SsetModel& m, int j, const common::IVec& NSIZE, const common::IMat& LABEL, int s) {
  m.nxxp(j) = NSIZE(s);
  for (int i = 1; i <= NSIZE(s); ++i) m.LAGS(j, i) = LABEL(s, i);
}

void two_stage_search(const SearchControl& c, const Vec& X, double ybar, double sd, double minimum,
                      double maximum, SsetWork& sw, SsetFit& trial, Selected& sel, SearchWork& w,
                      SearchCounts& counts) {
  counts = SearchCounts();
  // Only the flag is cleared; the other members keep the previous search's values until a model is
  // kept.
  sel.valid = false;
  const bool fast = w.fast && c.IPRT != 1;
  const double lo = minimum - common::TINY;
  SsetModel& m = w.m;
  m.K = 2;
  m.R(1) = lo;
  m.R(3) = maximum;

  // The model m fitted by SSETFIT (printing its blocks when IPRT = 1).
  auto fit = [&](int iprt) { return SSETFIT(X, c.NOB, c.NM, m, c.NHP, sw, trial, iprt, c.IOUT); };

  // Stage 1.
  double best1 = HUGE;
  int bd = 0, bn1 = 0, bn2 = 0;
  double br = 0.0;
  for (int d = 1; d <= c.NDYP; ++d) {
    const int NEFF = c.NOB - std::max({c.NM, c.NHP, d});
    // A 64-bit counter: ISEVEN may be INT_MAX, where an int would overflow
    // at the end of the loop instead of leaving it.
    for (long long il = 1; il <= c.ISEVEN; ++il) {
      const int i = static_cast<int>(il);
      // With ISEVEN = 10 and CHC = 2, i = 1 gives ybar - 0.9 sd and i = 10 gives ybar + 0.9 sd.
      const double r = ybar - (1.0 - (i * c.CHC - 1.0) / c.ISEVEN) * sd;
      // Written as a negated range test, so a NaN threshold is skipped too.
      if (!(lo < r && r < maximum)) {
        ++counts.skipped;
        continue;
      }
      m.ND = d;
      m.R(2) = r;
      // Must precede the order loops, which only add its terms: NHP = 5 needs 10 regime terms for
      // 25 pairs.
      if (fast) full_lag_terms(c, X, d, r, w);
      for (int p1 = 1; p1 <= c.NHP; ++p1) {
        for (int p2 = 1; p2 <= c.NHP; ++p2) {
          ++counts.fits1;
          set_full(m, 1, p1);
          set_full(m, 2, p2);
          const double naic = fast ? pair_naic(w.ok1(p1), w.T1(p1), w.ok2(p2), w.T2(p2), NEFF) : fit(c.IPRT);
          // A failed fit returns HUGE, which is never below best1, so it cannot be kept.
          if (naic < best1) {
            best1 = naic;
            bd = d;
            br = r;
            bn1 = p1;
            bn2 = p2;
            // The fast path has only the criterion so far; this refit fills `trial` for the
            // current m before it is traded into sel.
            if (fast) fit(0);
            keep_selected(m, trial, sel);
          }
        }
      }
    }
  }
  counts.best1 = best1;
  if (!(best1 < HUGE)) return;
  counts.d = bd;
  counts.r = br;
  counts.n1 = bn1;
  counts.n2 = bn2;

  // Stage 2.
  m.ND = bd;
  // The loops left m at the last candidate tried, so the winner's delay and threshold are put back
  // before any stage-2 fit.
  m.R(2) = br;
  const int NEFF = c.NOB - std::max({c.NM, c.NHP, bd});
  if (fast) subset_terms(c, X, bd, br, bn1, bn2, w);
  // The scan starts again from HUGE, so its first successful pair replaces the stage-1 model in
  // sel. Orders 2 and 3 give 3 * 7 = 21 pairs.
  const double best2 = stage2_scan(
      bn1, bn2, w, counts.fits2,
      [&](int c1, int c2) {
        return fast ? pair_naic(w.ok1(c1), w.T1(c1), w.ok2(c2), w.T2(c2), NEFF) : fit(c.IPRT);
      },
      [&] {
        if (fast) fit(0);
        keep_selected(m, trial, sel);
      });
  counts.best2 = best2;
}

}  // namespace subsetar
