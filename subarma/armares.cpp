/*
 * Computes the residuals of a subset ARMA model for one parameter vector. RESIDFN partitions and
 * clears a work vector, then ARMARES loads the parameters into the model record, multiplies the
 * differencing, AR and MA factors together with POLMUL and runs the residual recursion on a
 * working copy of the series. With back-forecasting that copy is repeatedly reversed, filtered and
 * extended until the residual sum of squares settles. Operators are held without their leading 1
 * and with the sign of the other terms flipped.
 */
#include "subarma/armares.hpp"

#include <algorithm>
#include <cmath>

#include "common/numeric.hpp"
#include "common/stats.hpp"

namespace subarma {

// The square of value 5 stays below HUGE and that of value 2 above TINY, so magnitudes between the
// two can be squared without overflow or underflow.
double DMACHCON(int I) {
  switch (I) {
    case 2: return std::sqrt(1.001 * common::TINY);
    case 3: return 1.5E-5;
    case 4: return std::sqrt(0.999 * 1.5E-5);
    case 5: return std::sqrt(0.999 * common::HUGE);
    case 6: return common::HUGE;
    default: return common::TINY;
  }
}

long long BINCOEF(int n, int k) {
  if (k < 0 || k > n) return 0;
  if (k == 0 || k == n) return 1;
  long long v = 1;
  const int kk = std::min(k, n - k);
  // After step i, v equals C(n, i), so the division is exact as long as the multiplication comes
  // first: C(5, 2) runs 1, 5, 5 * 4 / 2 = 10.
  for (int i = 1; i <= kk; ++i) v = v * (n - i + 1) / i;
  return v;
}

int POLMUL(double c0, common::Part<const double> A, int p, double& cB, common::Part<double> B, int& q,
           common::Part<double> R) {
  if (p < 0 || q < 0 || p > A.size() || p + q > B.size() || p + q > R.size()) return -1;
  const int n = p + q;
  for (int i = 1; i <= n; ++i) {
    double s = 0.0;
    if (i <= q) s = s + c0 * B(i);
    if (i <= p) s = s + cB * A(i);
    // Old values of B are still read here, so the product is built in R and copied back
    // afterwards; R must not overlap B.
    for (int j = std::max(1, i - q); j <= std::min(p, i - 1); ++j) s = s - A(j) * B(i - j);
    R(i) = s;
  }
  for (int i = 1; i <= n; ++i) B(i) = R(i);
  cB = cB * c0;
  q = n;
  return 0;
}

int WSPLIT(common::Vec& work, int N, int s[7]) {
  if (N < 0 || work.size() < wsplit_need(N)) return -1;
  s[0] = 1;
  s[1] = 2 * N + 2;
  s[2] = 4 * N + 3;
  s[3] = 4 * N + 203;
  s[4] = 4 * N + 403;
  s[5] = 4 * N + 603;
  s[6] = 4 * N + 803;
  work.fill(0.0);
  return 0;
}

ArmaSegments segments(common::Vec& work, int N) {
  const int s1 = 1, s2 = 2 * N + 2, s3 = 4 * N + 3;
  // Both ends of a range are inclusive: for N = 10 the last segment covers 843 to 1042, which is
  // 4N + 1002.
  auto seg = [&](int from, int n) { return common::part(work, from, from + n - 1); };
  return {seg(s1, 2 * N + 1), seg(s2, 2 * N + 1), seg(s3, OPCAP),          seg(s3 + OPCAP, OPCAP),
          seg(s3 + 2 * OPCAP, OPCAP), seg(s3 + 3 * OPCAP, OPCAP), seg(s3 + 4 * OPCAP, OPCAP)};
}

int ARMARES(SAMODEL& m, common::Part<const double> b, common::Part<double> r, common::Part<const double> series,
            const ArmaSegments& seg, int IBACK, int maxpass) {
  const double BIG = DMACHCON(5);
  const int np = b.size(), nr = r.size(), N = series.size();
  const common::Part<double>& a = seg.a;
  const common::Part<double>& w = seg.w;
  const common::Part<double>& AR = seg.ARop;
  const common::Part<double>& MA = seg.MAop;
  const common::Part<double>& DF = seg.DFop;

  if (nr > N) return -1;
  PARUNPK(m, b, np);
  for (int i = 1; i <= np; ++i)
    if (std::fabs(b(i)) > BIG) return -1;
  if (m.MAXSPN > OPCAP || m.IARSPN >= N) return -1;
  // The recursion reads both operators up to MAXSPN, even where one has a lower degree, so the
  // places beyond its degree must be 0.
  for (int j = 1; j <= m.MAXSPN; ++j) {
    AR(j) = 0.0;
    MA(j) = 0.0;
  }

  // Differencing operators.
  int nd = 0;
  for (int i = 1; i <= m.NDIFF; ++i) {
    const int d = m.IDORD(i), s = m.IDLAG(i);
    if (d * s > OPCAP || d < 0 || s < 0) return -1;
    for (int j = 1; j <= d * s; ++j) seg.block(j) = 0.0;
    // Binomial expansion of (1 - B**s)**d with flipped signs: d = 2, s = 12 gives block(12) = 2
    // and block(24) = -1.
    for (int k = 1; k <= d; ++k)
      seg.block(k * s) = ((k + 1) % 2 == 0 ? 1.0 : -1.0) * static_cast<double>(BINCOEF(d, k));
    double cB = 1.0;
    // The running product stays in seg.product between rounds. DFop keeps a copy for the forecast
    // stopping rule, because the blocks below reuse seg.product as scratch.
    if (POLMUL(1.0, seg.block, d * s, cB, seg.product, nd, seg.DFop) != 0) return -1;
  }
  int ardeg = 0, madeg = 0;
  if (m.NDIFF > 0) {
    for (int j = 1; j <= nd; ++j) AR(j) = DF(j);
    ardeg = nd;
  }
  // Blocks.
  int k = 0;
  for (int blk = 1; blk <= m.NBLK; ++blk) {
    const int ne = m.NCOEF(blk);
    if (ne == 0) continue;
    // The last lag of a block is taken as its degree, so it must be the largest; a higher lag
    // stored earlier would drop out of the product.
    const int L = m.MLAG(k + ne);
    if (L < 1 || L > OPCAP) return -1;
    for (int j = 1; j <= L; ++j) seg.block(j) = 0.0;
    for (int e = k + 1; e <= k + ne; ++e) seg.block(m.MLAG(e)) = m.MCOEF(e);
    k += ne;
    double cB = 1.0;
    const int st = blk <= m.NBAR ? POLMUL(1.0, seg.block, L, cB, seg.ARop, ardeg, seg.product)
                                 : POLMUL(1.0, seg.block, L, cB, seg.MAop, madeg, seg.product);
    if (st != 0) return -1;
  }

  for (int t = 1; t <= N; ++t) w(t) = series(t) - (m.NDIFF > 0 ? 0.0 : m.YMEAN);
  double c = m.IXTRA != 0 ? m.XTRA : 0.0;
  const int MAXSPN = m.MAXSPN, IARSPN = m.IARSPN, ISTART = m.ISTART;

  // The residual recursion over ISTART..n; false when a value leaves the
  // double range's safe part.
  auto recursion = [&](int n) {
    for (int t = 1; t <= IARSPN; ++t) a(t) = 0.0;
    for (int t = ISTART; t <= n; ++t) {
      double s = w(t) - c;
      const int jmax = std::min(t - 1, MAXSPN);
      for (int j = 1; j <= jmax; ++j) s = s - AR(j) * w(t - j) + MA(j) * a(t - j);
      if (std::fabs(s) > common::HUGE) return false;
      a(t) = s;
    }
    return true;
  };

  if (IBACK == 0 || MAXSPN == 0) {
    if (!recursion(N)) return -1;
  } else {
    int pass = 0, offset = 0, n = N;
    const int limit = 2 * N + 1;
    double SSprev = 0.0;
    double ring[OPCAP];  // the last IARSPN values |e| / IARSPN
    for (;;) {
      // Reversal.
      pass = pass + 1;
      if (pass == maxpass) return -1;
      std::reverse(w.data(), w.data() + n);
      // Odd passes run on the reversed series with -c, even passes in time order with the original
      // c.
      c = -c;
      if (!recursion(n)) return -1;
      // Pass bookkeeping.
      for (int i = 1; i <= N; ++i)
        if (std::fabs(a(i + offset)) > BIG) return -1;
      // These statistics need the whole extended stretch, so they come before the shift below
      // moves the observations back to 1..N.
      const int mm = n - IARSPN;
      const double mean = common::VMEAN(&a(ISTART), mm);
      const double var = common::CROSSDEV(&a(ISTART), mean, &a(ISTART), mean, mm) / mm;
      const double thr = std::sqrt(var) * common::sp(0.1f);
      for (int i = 1; i <= N; ++i) {
        w(i) = w(i + offset);
        a(i) = a(i + offset);
      }
      if (pass % 2 == 0) {
        double SS = 0.0;
        for (int i = 1; i <= N; ++i) SS = SS + a(i) * a(i);
        // Pass 2 only supplies the first reference sum. Later, 50.00 followed by 50.04 is a change
        // of 0.0008 and ends the loop, while 56 gives a ratio of 1.12 and fails.
        if (pass >= 4) {
          if (SSprev > 0.0) {
            if (std::fabs(SS - SSprev) / SSprev < 0.001) break;
            if (SS / SSprev > 1.1) return -1;
          } else {
            if (SS == 0.0) break;
            return -1;
          }
        }
        SSprev = SS;
      }
      // Forecasts beyond N with future innovations 0.
      bool stop = false;
      int last = 2 * N;
      double sum = 0.0;
      for (int t = N + 1; t < limit; ++t) {
        a(t) = 0.0;
        double f = c;
        for (int j = 1; j <= MAXSPN; ++j) f = f + AR(j) * w(t - j) - MA(j) * a(t - j);
        if (std::fabs(f) > common::HUGE) return -1;
        w(t) = f;
        if (stop) {
          if (t >= last) break;
          continue;
        }
        double e = w(t) - c;
        for (int j = 1; j <= nd; ++j) e = e - DF(j) * w(t - j);
        // A differenced forecast this close to c stops the extension at once. Otherwise the mean
        // of |e| over the last IARSPN forecasts must fall below thr, a tenth of the residual
        // standard deviation; a slot is read only after it has been written.
        if (std::fabs(e) >= 0.0005) {
          if (m.NBAR == 0 || IARSPN == 0) continue;
          const int kk = t - N;
          const double v = std::fabs(e) / IARSPN;
          double& slot = ring[(kk - 1) % IARSPN];  // holds |e|/IARSPN of forecast kk - IARSPN
          sum = sum + v;
          if (kk > IARSPN) sum = sum - slot;
          slot = v;
          if (kk < IARSPN) continue;
          if (sum >= thr) continue;
        }
        stop = true;
        last = std::min(IARSPN + t - nd - 1, last);
        if (!(last > t)) break;
      }
      // The next reversal puts the forecasts first: with N = 100 and last = 112, the observations
      // then occupy 13..112, hence offset 12.
      offset = last - N;
      n = last;
    }
  }
  // The loop above ends only on an even pass, so a(1..N) is in time order here.
  for (int i = 1; i <= nr; ++i) r(i) = a(N - nr + i);
  return 0;
}

void RESIDFN(void* data, int& status, int nr, int /*np*/, common::Part<const double> b, common::Part<double> r,
             common::IVec& /*iwork*/, common::Vec& dwork) {
  ArmaRecords& rec = *static_cast<ArmaRecords*>(data);
  status = 0;
  // ARMARES writes r only on success, so a failed call leaves these zeros.
  for (int i = 1; i <= nr; ++i) r(i) = 0.0;
  const int N = rec.series->NWSER;
  int s[7];
  if (WSPLIT(dwork, N, s) != 0) {
    status = -1;
    return;
  }
  status = ARMARES(*rec.model, b, r, common::part(rec.series->WSER, 1, N), segments(dwork, N), rec.series->IBACK,
                   101);
}

}  // namespace subarma
