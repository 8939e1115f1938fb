#include "common/armaweights.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "common/capacity.hpp"
#include "common/distributions.hpp"
#include "common/lsq.hpp"
#include "common/numeric.hpp"
#include "common/textio.hpp"

namespace common {

void PIWTS(const Vec& PHI, const Vec& THETA, Vec& PI, int /*NP1*/, int /*NQ1*/, int N) {
  if (N < 1) return;
  PI(1) = PHI(1) + THETA(1);
  for (int i = 2; i <= N; ++i) {
    double s = PHI(i) + THETA(i);
    for (int j = 1; j <= i - 1; ++j) s = s - THETA(i - j) * PI(j);
    PI(i) = s;
  }
}

void PSIWTS(const Vec& A, int /*NA*/, Vec& W, int M, double S, double W1) {
  // W(1) and W(2) are written whatever M is, where the vector has them.
  if (W.lo() <= 1 && W.hi() >= 1) W(1) = W1;
  if (W.lo() <= 2 && W.hi() >= 2 && A.lo() <= 1 && A.hi() >= 1) W(2) = -A(1) * S;
  for (int i = 3; i <= M; ++i) {
    double s = -A(i - 1) * S;
    for (int j = 1; j <= i - 2; ++j) s = s - W(i - j) * A(j) * S;
    W(i) = s;
  }
}

void D2Work::resize(int ld, int ldb) {
  for (Vec* v : {&VPHI, &YNVPHI, &VTHE, &YNVTHE, &Pweio, &W1, &W2}) v->resize(ld);
  for (Mat* m : {&XMATDE, &XLN, &XILN, &BMAT, &DELTAN, &WORK}) m->resize(ld, ld);
  XMCOV.resize(ldb, ldb);
  OMEGA.resize(ldb, ldb);
  IP.resize(ld);
  JP.resize(ld);
}

namespace {

// C(1..n,1..n) = A B over the leading n x n parts, as the plain triple loop.
void matmul(const Mat& A, const Mat& B, Mat& C, int n) {
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      double s = 0.0;
      for (int k = 1; k <= n; ++k) s = s + A(i, k) * B(k, j);
      C(i, j) = s;
    }
  }
}

double trace(const Mat& A, int n) {
  double t = 0.0;
  for (int i = 1; i <= n; ++i) t = t + A(i, i);
  return t;
}

// A call that would reach outside the arrays lent ends the run with the
// run-time error report naming the routine, the item, its value and its
// limits.
void check_call(const char* routine, const char* item, int value, int lo, int hi) {
  if (value >= lo && value <= hi) return;
  limits_fail(routine, item, value, lo, hi);
}

}  // namespace

void d2_critical_value(const Vec& PHI, const Vec& THETA, int M, int P, int Q, double ALPHA,
                       double C0, double SG, const D2Options& opt, D2Work& w, D2Result& r) {
  D2Observer none;
  D2Observer& obs = opt.observer != nullptr ? *opt.observer : none;
  const bool observed = opt.observer != nullptr;
  const int NPQ = P + Q;
  int istat = 0;  // status of the two inversions: kept, not examined

  const char* name = opt.routine;
  const int ld = w.ld();
  const int big = std::numeric_limits<int>::max();
  check_call(name, "M", M, 1, ld);
  check_call(name, "P", P, 0, ld - 1);
  check_call(name, "Q", Q, 0, ld);
  check_call(name, "P + Q", NPQ, 0, std::min(ld, w.ldb()));
  check_call(name, "length of PHI", PHI.hi(), observed ? std::max(M - 1, P) : M - 1, big);
  check_call(name, "length of THETA", THETA.hi(), observed ? std::max(M - 1, Q) : M - 1, big);
  obs.enter(PHI, P, THETA, Q);

  // AR part of the design: VPHI, the inverse of the AR polynomial, AR columns.
  w.VPHI(1) = -1.0;
  for (int i = 2; i <= M; ++i) w.VPHI(i) = (i - 1 <= P) ? PHI(i - 1) : 0.0;
  PSIWTS(PHI, P, w.YNVPHI, M, SG, C0);
  for (int j = 1; j <= M; ++j)
    for (int i = 1; i <= M; ++i) w.XMATDE(i, j) = 0.0;
  for (int L = 1; L <= P; ++L)
    for (int h = L + 1; h <= M; ++h) w.XMATDE(h, L) = w.YNVPHI(h - L);
  obs.ar_part(w, M);

  // MA part: VTHE, the inverse of the MA polynomial, MA columns.
  w.VTHE(1) = 1.0;
  for (int i = 2; i <= M; ++i) w.VTHE(i) = (i - 1 <= Q) ? -THETA(i - 1) : 0.0;
  PSIWTS(THETA, Q, w.YNVTHE, M, SG, C0);
  for (int j = 1; j <= Q; ++j)
    for (int h = j + 1; h <= M; ++h) w.XMATDE(h, P + j) = -w.YNVTHE(h - j);
  obs.ma_part(w, M);

  // Information matrix and its inverse.
  for (int i = 1; i <= NPQ; ++i) {
    for (int k = 1; k <= NPQ; ++k) {
      double s = 0.0;
      for (int t = 1; t <= M; ++t) s = s + w.XMATDE(t, i) * w.XMATDE(t, k);
      w.XMCOV(i, k) = s;
    }
  }
  obs.information(w, NPQ);
  INVCPIV(w.XMCOV, NPQ, TINY, istat, w.W1, w.W2, w.IP, w.JP);
  obs.inverted(w, NPQ, opt.NOB);
  if (opt.NOB > 0) {
    const double nob = static_cast<double>(opt.NOB);
    for (int k = 1; k <= NPQ; ++k)
      for (int i = 1; i <= NPQ; ++i) w.XMCOV(i, k) = w.XMCOV(i, k) / nob;
  }
  obs.scaled(w, NPQ, opt.NOB);

  // XLN: lower-triangular Toeplitz matrix of VTHE; XILN its inverse.
  for (int k = 1; k <= M; ++k)
    for (int h = 1; h <= M; ++h) w.XLN(h, k) = (h >= k) ? w.VTHE(h - k + 1) : 0.0;
  for (int k = 1; k <= M; ++k)
    for (int h = 1; h <= M; ++h) w.XILN(h, k) = w.XLN(h, k);
  INVCPIV(w.XILN, M, TINY, istat, w.W1, w.W2, w.IP, w.JP);
  obs.toeplitz(w, M);

  // Pweio = XILN VPHI: -1 and the first M - 1 pi-weights.
  for (int i = 1; i <= M; ++i) {
    double s = 0.0;
    for (int k = 1; k <= M; ++k) s = s + w.XILN(i, k) * w.VPHI(k);
    w.Pweio(i) = s;
  }
  // BMAT, AR columns.
  for (int j = 1; j <= M; ++j)
    for (int i = 1; i <= M; ++i) w.BMAT(i, j) = 0.0;
  for (int L = 1; L <= P; ++L)
    for (int i = 1; i <= M; ++i) w.BMAT(i, L) = w.XILN(i, L + 1);
  obs.bmat_ar(w, M);
  // BMAT, MA columns: -(XILN DELTAN) Pweio with DELTAN the shift by j.
  for (int j = 1; j <= Q; ++j) {
    for (int c = 1; c <= M; ++c)
      for (int rr = 1; rr <= M; ++rr) w.DELTAN(rr, c) = (rr == c + j) ? -1.0 : 0.0;
    for (int i = 1; i <= M; ++i) {
      for (int c = 1; c <= M; ++c) {
        double s = 0.0;
        for (int k = 1; k <= M; ++k) s = s + w.XILN(i, k) * w.DELTAN(k, c);
        w.WORK(i, c) = -s;
      }
    }
    for (int i = 1; i <= M; ++i) {
      double s = 0.0;
      for (int c = 1; c <= M; ++c) s = s + w.WORK(i, c) * w.Pweio(c);
      w.BMAT(i, P + j) = s;
    }
    obs.bmat_ma(w, M, j);
  }
  obs.bmat(w, M);

  // OMEGA = BMAT' BMAT times the (divided) inverse of XMCOV.
  for (int i = 1; i <= NPQ; ++i) {
    for (int k = 1; k <= NPQ; ++k) {
      double s = 0.0;
      for (int t = 1; t <= M; ++t) s = s + w.BMAT(t, i) * w.BMAT(t, k);
      w.WORK(i, k) = s;
    }
  }
  for (int i = 1; i <= NPQ; ++i) {
    for (int k = 1; k <= NPQ; ++k) {
      double s = 0.0;
      for (int l = 1; l <= NPQ; ++l) s = s + w.WORK(i, l) * w.XMCOV(l, k);
      w.OMEGA(i, k) = s;
    }
  }
  r.TR1 = trace(w.OMEGA, NPQ);
  obs.omega(w, NPQ, r);
  matmul(w.OMEGA, w.OMEGA, w.WORK, NPQ);
  r.TR2 = trace(w.WORK, NPQ);
  obs.omega2(w, NPQ, r);
  matmul(w.WORK, w.OMEGA, w.DELTAN, NPQ);
  r.TR3 = trace(w.DELTAN, NPQ);
  obs.omega3(w, NPQ, r);

  // Three-cumulant chi-square approximation and its (1 - ALPHA)-quantile.
  const double cdiv = static_cast<double>(opt.CDIV);
  r.AHAT = r.TR3 / r.TR2 / cdiv;
  r.BHAT = (r.TR1 - r.TR2 * r.TR2 / r.TR3) / cdiv;
  r.XNU = r.TR2 * r.TR2 * r.TR2 / (r.TR3 * r.TR3);
  r.HHNI2 = r.XNU / 2.0;
  int ifault = 0;  // faults of LGAMSTIR and CHISQQ: not examined
  r.GGGG = LGAMSTIR(r.HHNI2, ifault);
  r.PPOINT = 1.0 - ALPHA;
  r.PCTL = r.AHAT * CHISQQ(r.PPOINT, r.XNU, r.GGGG, ifault) + r.BHAT;

  if (!obs.result(r, ALPHA) && opt.lines) write_wchipct_lines(opt.unit, r, ALPHA);
}

void write_wchipct_lines(int unit, const D2Result& r, double ALPHA) {
  WRITE(unit, D2_RESULT_HEADING);
  WRITE(unit, "(' ',2D12.4,2F10.4,D12.4,2F6.2)", {r.AHAT, r.BHAT, r.XNU, r.HHNI2, r.GGGG, ALPHA, r.PPOINT});
  WRITE(unit, "(' ','Percentile ',D14.5)", {r.PCTL});
  WRITE(unit, "(' ','//')");
}

double WCHIPCT(const Vec& PHI, const Vec& THETA, int M, int P, int Q, int CDIV, double ALPHA,
               D2Work& w, D2Result& r, double W1FIRST, double SIGN) {
  D2Options opt;
  opt.CDIV = CDIV;
  d2_critical_value(PHI, THETA, M, P, Q, ALPHA, W1FIRST, SIGN, opt, w, r);
  return r.PCTL;
}

}  // namespace common
