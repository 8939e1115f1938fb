// Sample sums, means, cross-products of deviations, autocorrelations, and the
// ascending sort with ranks and order permutation.
#include "common/stats.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/capacity.hpp"
#include "common/numeric.hpp"
#include "common/textio.hpp"

namespace common {

double VSUM(const double* X, int N) {
  double s = 0.0;
  for (int i = 0; i < N; ++i) s += X[i];
  return s;
}

double VMEAN(const double* X, int N) { return VSUM(X, N) / N; }

double CROSSDEV(const double* X, double XBAR, const double* Y, double YBAR, int N) {
  double s = 0.0;
  for (int i = 0; i < N; ++i) s += (X[i] - XBAR) * (Y[i] - YBAR);
  return s;
}

void check_series_sums(const Vec& y, int n, bool squares) {
  if (n <= 0) return;
  if (n > y.hi()) capacity_fail("check_series_sums", "n", n, y.hi());
  Computing sums("the statistics of the series", "observation",
                 "a value of the series is too large for its sums of squares");
  double s = 0.0;
  for (int t = 1; t <= n; ++t) {
    sums.at(t);
    s += y(t);
  }
  const double m = s / n;
  // A sum of squares that overflows is named by its largest term's
  // observation: the value farthest from the mean (from 0 for the squares).
  int far = 1;
  for (int t = 1; t <= n; ++t) {
    sums.at(t);
    if (std::fabs(y(t) - m) > std::fabs(y(far) - m)) far = t;
  }
  sums.at(far);
  double c0 = 0.0;
  for (int t = 1; t <= n; ++t) c0 += (y(t) - m) * (y(t) - m);
  double q = 0.0;
  if (squares) {
    int big = 1;
    for (int t = 2; t <= n; ++t)
      if (std::fabs(y(t)) > std::fabs(y(big))) big = t;
    sums.at(big);
    for (int t = 1; t <= n; ++t) q += y(t) * y(t);
  }
  // Kept, so that the sums are worked out although nothing reads them.
  volatile double kept_c0 = c0, kept_q = q;
  (void)kept_c0, (void)kept_q;
}

TailMoments tail_moments(const Vec& y, int first, int last) {
  double sum = 0.0, ssq = 0.0;
  for (int t = first; t <= last; ++t) sum += y(t);
  for (int t = first; t <= last; ++t) ssq += y(t) * y(t);
  const double m = last - first + 1;
  TailMoments r;
  r.mean = sum / m;
  r.var = ssq / m - r.mean * r.mean;
  r.SSQL = m * r.var;
  return r;
}

void ZCOR(const double* Y, int N, int M, Vec& RHO, Vec& GAM, double& YBAR, double& SD,
          int& IEXIT) {
  IEXIT = 0;
  if (N - M <= 0 || M < 0) {
    IEXIT = -1;
    return;
  }
  if (M + 1 > RHO.hi()) capacity_fail("ZCOR", "M+1", M + 1, RHO.hi());
  if (M + 1 > GAM.hi()) capacity_fail("ZCOR", "M+1", M + 1, GAM.hi());
  YBAR = VMEAN(Y, N);
  const double C0 = CROSSDEV(Y, YBAR, Y, YBAR, N);
  SD = std::sqrt(C0 / N);
  // Lag k goes straight to index k+1 (the same values as storing at k and
  // shifting up by one place afterwards).
  for (int k = 1; k <= M; ++k) {
    const double Ck = CROSSDEV(Y, YBAR, Y + k, YBAR, N - k);
    GAM(k + 1) = Ck / N;
    // A constant series has C0 = 0 (and every C_k = 0): report no
    // autocorrelation instead of dividing by zero.
    RHO(k + 1) = C0 != 0.0 ? Ck / C0 : 0.0;
  }
  RHO(1) = 1.0;
  GAM(1) = SD * SD;
}

void sortrank_selection(const Vec& X, Vec& W, Vec& S, IVec& RANK, IVec& PERM, int N) {
  for (int i = 1; i <= N; ++i) W(i) = X(i);
  int imin = 1;  // survives from pass to pass, as in the selection passes
  for (int k = 1; k <= N; ++k) {
    double smallest = HUGE;
    for (int i = 1; i <= N; ++i) {
      if (W(i) < smallest) {
        smallest = W(i);
        imin = i;
      }
    }
    S(k) = W(imin);
    RANK(imin) = k;
    PERM(k) = imin;
    W(imin) = HUGE;
  }
}

void SORTRANK(const Vec& X, Vec& W, Vec& S, IVec& RANK, IVec& PERM, int N) {
  if (N <= 0) return;
  if (N > X.hi()) capacity_fail("SORTRANK", "N", N, X.hi());
  if (N > W.hi()) capacity_fail("SORTRANK", "N", N, W.hi());
  if (N > S.hi()) capacity_fail("SORTRANK", "N", N, S.hi());
  if (N > RANK.hi()) capacity_fail("SORTRANK", "N", N, RANK.hi());
  if (N > PERM.hi()) capacity_fail("SORTRANK", "N", N, PERM.hi());

  // Stable sort of the indices 1..N by value. Ties keep increasing index
  // order, which is the order in which the selection passes take equal
  // values. A value >= HUGE compares as HUGE, so such values stay in index
  // order after all the others.
  const double* x = X.at(1);
  auto key = [x](int i) { return x[i - 1] < HUGE ? x[i - 1] : HUGE; };
  int* a = PERM.at(1);
  int* b = RANK.at(1);  // merge buffer until the ranks are written

  // Runs of up to 16 by insertion (moves past strictly larger keys only).
  constexpr int RUN = 16;
  for (int lo = 0; lo < N; lo += RUN) {
    const int hi = lo + RUN < N ? lo + RUN : N;
    for (int i = lo; i < hi; ++i) {
      const int idx = i + 1;
      const double v = key(idx);
      int j = i;
      while (j > lo && key(a[j - 1]) > v) {
        a[j] = a[j - 1];
        --j;
      }
      a[j] = idx;
    }
  }
  // Bottom-up merges, ping-ponging between the two buffers.
  for (int width = RUN; width < N; width *= 2) {
    for (int lo = 0; lo < N; lo += 2 * width) {
      const int mid = lo + width < N ? lo + width : N;
      const int hi = lo + 2 * width < N ? lo + 2 * width : N;
      int i = lo, j = mid, o = lo;
      while (i < mid && j < hi) {
        // Take from the right run only when strictly smaller: stability.
        if (key(a[j]) < key(a[i])) b[o++] = a[j++];
        else b[o++] = a[i++];
      }
      while (i < mid) b[o++] = a[i++];
      while (j < hi) b[o++] = a[j++];
    }
    std::swap(a, b);
  }
  if (a != PERM.at(1)) {
    for (int k = 0; k < N; ++k) b[k] = a[k];  // b is PERM here
  }

  for (int k = 1; k <= N; ++k) {
    const int i = PERM(k);
    S(k) = X(i);
    RANK(i) = k;
  }
  for (int i = 1; i <= N; ++i) W(i) = HUGE;
}

}  // namespace common
