#include "tar/fitregsum.hpp"

#include <algorithm>
#include <cmath>

#include "common/capacity.hpp"
#include "common/criterion.hpp"
#include "common/numeric.hpp"
#include "common/stats.hpp"
#include "common/textio.hpp"
#include "tar/modresid.hpp"

namespace tar {

namespace {

// What distinguishes the two fitness routines in a regime's fit.
struct RegimeRule {
  bool pooled;  // FITPOOL's rows, intercept switch and statistics
  int ic;       // 1 when the design starts with the column of ones
};

void check_call(const char* routine, int NGENE, const FitnessData& D, const TarModel& M) {
  if (D.NOB > MAXOBS) common::capacity_fail(routine, "NOB", D.NOB, MAXOBS);
  if (NGENE > D.NOB) common::capacity_fail(routine, "NGENE (beyond NOB)", NGENE, D.NOB);
  if (M.NP > MAXORDER) common::capacity_fail(routine, "NP", M.NP, MAXORDER);
}

// Thresholds of the chromosome into the record and IEND; false when the
// chromosome has more thresholds than the record holds.
bool decode(const common::IVec& ICHR, int NGENE, FitnessData& D, TarModel& M, FitWrites& wr) {
  int count = 0;
  for (int q = 1; q <= NGENE; ++q) {
    if (ICHR(q) > 0) {
      if (count + 1 >= MAXREG) {  // K = count+2 regimes would not fit
        wr.ncut = count;
        return false;
      }
      ++count;
      D.IEND(count) = q - 1;
      M.THR(count) = D.X(D.PERM(q));
    }
  }
  D.IEND(count + 1) = D.NOB;
  M.NTHR = count;
  M.K = count + 1;
  wr.ncut = count;
  wr.counted = true;
  return true;
}

// Rows of sorted positions first..last into YR and A: response X(t) with
// t = PERM(p)+ND, lo <= t <= NOB; the column of ones when ic = 1, then lags
// 1..nlag (X(t-j), 0.0 before the series). Returns the number of rows.
int build_rows(FitnessData& D, int ND, int first, int last, int lo, int ic, int nlag) {
  int n = 0;
  for (int p = first; p <= last; ++p) {
    const int t = D.PERM(p) + ND;
    if (t < lo || t > D.NOB) continue;
    ++n;
    D.YR(n) = D.X(t);
    if (ic == 1) D.A(n, 1) = 1.0;
    for (int j = 1; j <= nlag; ++j) D.A(n, j + ic) = t - j >= 1 ? D.X(t - j) : 0.0;
  }
  return n;
}

// Fits regime r (sorted positions first..last) for every order 1..NP and
// keeps the order with the first smallest criterion in ORD(r) and PHI(r, ..)
// (and, pooled, in S). best and bestRSS receive its criterion and RSS.
// Returns false when a fit is singular or leaves no residual. wrote: ORD(r)
// and PHI(r, ..) were written (an order was kept before any failure).
bool fit_regime(FitnessData& D, TarModel& M, int r, int first, int last, const RegimeRule& rule,
                RegimeStats* S, double& best, double& bestRSS, bool& wrote) {
  wrote = false;
  best = common::HUGE;
  bestRSS = 0.0;
  int n = 0;
  if (rule.pooled) n = build_rows(D, M.ND, first, last, M.NM + 1, rule.ic, M.NP);
  for (int s = 1; s <= M.NP; ++s) {
    // FITREGSUM's rows depend on the order (t >= s+1).
    if (!rule.pooled) n = build_rows(D, M.ND, first, last, s + 1, 1, s);
    const int nc = s + rule.ic;
    int ISTAT = 0;
    common::LSQFIT(D.YR.at(1), D.A, n, D.B, nc, D.lsq, common::TINY, ISTAT);
    if (ISTAT == common::LSQ_SINGULAR) return false;
    // Fitted values column by column: each row's sum still runs over j in order.
    for (int i = 1; i <= n; ++i) D.FR(i) = 0.0;
    for (int j = 1; j <= nc; ++j) {
      const double b = D.B(j);
      const double* a = D.A.col(j);
      for (int i = 1; i <= n; ++i) D.FR(i) += b * a[i - 1];
    }
    double RSS = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double e = D.YR(i) - D.FR(i);
      RSS += e * e;
    }
    // An exact fit has no criterion (ln 0): the chromosome cannot be scored.
    if (RSS < common::TINY) return false;
    const double dn = n;
    const double C = common::info_criterion(M.ICRI, n, RSS, s + 1);
    if (C < best) {
      wrote = true;
      best = C;
      bestRSS = RSS;
      M.ORD(r) = s;
      for (int j = 1; j <= nc; ++j) M.PHI(r, j) = D.B(j);
      if (S != nullptr) {
        const double sig = std::sqrt(std::fabs(RSS / dn));
        for (int j = 1; j <= nc; ++j) S->SE(r, j) = sig * std::sqrt(std::fabs(D.lsq.XTX(j, j)));
        const double ybar = common::VMEAN(D.YR.at(1), n);
        S->RSS(r) = RSS;
        S->SST(r) = common::CROSSDEV(D.YR.at(1), ybar, D.YR.at(1), ybar, n);
        S->N(r) = n;
      }
    }
  }
  return best < common::HUGE;  // NP < 1: no order fitted
}

}  // namespace

double FITREGSUM(const common::IVec& ICHR, int NGENE, int& IERR, FitnessData& D, TarModel& M,
                 FitWrites* writes) {
  check_call("FITREGSUM", NGENE, D, M);
  const int lead = std::max(M.ND, M.NP);
  if (D.NOB <= lead) common::capacity_fail("FITREGSUM", "NOB (not above max(ND, NP))", D.NOB, lead + 1);
  FitWrites local;
  FitWrites& wr = writes != nullptr ? *writes : local;
  wr = FitWrites{};
  IERR = 0;
  if (!decode(ICHR, NGENE, D, M, wr)) {
    IERR = -1;
    return 0.0;
  }
  const RegimeRule rule{false, 1};
  double CRITSUM = 0.0;
  int start = 1;
  for (int r = 1; r <= M.K; ++r) {
    double best = 0.0, rss = 0.0;
    bool wrote = false;
    const bool ok = fit_regime(D, M, r, start, D.IEND(r), rule, nullptr, best, rss, wrote);
    if (wrote) wr.nreg = r;
    if (!ok) {
      IERR = -1;
      return 0.0;
    }
    CRITSUM += best;
    start = D.IEND(r) + 1;
  }
  double SSR = 0.0;
  int status = 0;
  MODRESID(D.X, D.NOB, D.PAR, M.NP + 1, D.RES, D.FITV, SSR, status, MOD_RECORD, M, D.dot);
  if (status < 0) {
    IERR = -1;
    return 0.0;
  }
  return common::EXP(-CRITSUM / (D.NOB - lead));
}

double FITPOOL(const common::IVec& ICHR, int NGENE, int& IERR, FitnessData& D, TarModel& M, RegimeStats& S) {
  check_call("FITPOOL", NGENE, D, M);
  IERR = 0;
  FitWrites wr;
  if (!decode(ICHR, NGENE, D, M, wr)) {
    IERR = -1;
    return 0.0;
  }
  const RegimeRule rule{true, M.iconst()};
  double RSSP = 0.0;
  int P = 0;
  int start = 1;
  for (int r = 1; r <= M.K; ++r) {
    double best = 0.0, rss = 0.0;
    bool wrote = false;
    if (!fit_regime(D, M, r, start, D.IEND(r), rule, &S, best, rss, wrote)) {
      IERR = -1;
      return 0.0;
    }
    RSSP += rss;
    P += M.ORD(r);
    start = D.IEND(r) + 1;
  }
  const int m = D.NOB - M.NM;
  if (m <= 0 || !(M.DIVF > 0.0)) {
    IERR = -1;
    return 0.0;
  }
  const double C = common::info_criterion(M.ICRI, m, RSSP, P);
  return common::EXP(-C / M.DIVF);
}

}  // namespace tar
