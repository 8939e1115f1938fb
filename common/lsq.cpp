// Normal-equations least squares, Gauss-Jordan inversion with complete
// pivoting, underflow-safe dot product, single-precision machine constants.
#include "common/lsq.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/capacity.hpp"

namespace common {

namespace {

// Eight independent dot products of column pairs over rows 1..n.
void dot8(const double* const* a, const double* const* b, int n, double* out) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0, s6 = 0.0, s7 = 0.0;
  for (int t = 0; t < n; ++t) {
    s0 += a[0][t] * b[0][t];
    s1 += a[1][t] * b[1][t];
    s2 += a[2][t] * b[2][t];
    s3 += a[3][t] * b[3][t];
    s4 += a[4][t] * b[4][t];
    s5 += a[5][t] * b[5][t];
    s6 += a[6][t] * b[6][t];
    s7 += a[7][t] * b[7][t];
  }
  out[0] = s0; out[1] = s1; out[2] = s2; out[3] = s3;
  out[4] = s4; out[5] = s5; out[6] = s6; out[7] = s7;
}

// XTX(i..i+3, j) and XTX(i..i+3, j+1).
void block4x2(const Mat& X, int i, int j, int n, Mat& XTX) {
  const double* x0 = X.col(i);
  const double* x1 = X.col(i + 1);
  const double* x2 = X.col(i + 2);
  const double* x3 = X.col(i + 3);
  const double* ya = X.col(j);
  const double* yb = X.col(j + 1);
  double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0;
  for (int t = 0; t < n; ++t) {
    const double u = ya[t], v = yb[t];
    const double r0 = x0[t], r1 = x1[t], r2 = x2[t], r3 = x3[t];
    a0 += r0 * u; a1 += r1 * u; a2 += r2 * u; a3 += r3 * u;
    b0 += r0 * v; b1 += r1 * v; b2 += r2 * v; b3 += r3 * v;
  }
  XTX(i, j) = a0; XTX(i + 1, j) = a1; XTX(i + 2, j) = a2; XTX(i + 3, j) = a3;
  XTX(i, j + 1) = b0; XTX(i + 1, j + 1) = b1; XTX(i + 2, j + 1) = b2; XTX(i + 3, j + 1) = b3;
}

// XTX(i..i+3, j).
void block4x1(const Mat& X, int i, int j, int n, Mat& XTX) {
  const double* x0 = X.col(i);
  const double* x1 = X.col(i + 1);
  const double* x2 = X.col(i + 2);
  const double* x3 = X.col(i + 3);
  const double* ya = X.col(j);
  double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
  for (int t = 0; t < n; ++t) {
    const double u = ya[t];
    a0 += x0[t] * u; a1 += x1[t] * u; a2 += x2[t] * u; a3 += x3[t] * u;
  }
  XTX(i, j) = a0; XTX(i + 1, j) = a1; XTX(i + 2, j) = a2; XTX(i + 3, j) = a3;
}

// B(i) = sum over j = 1..K of XTX(i,j) XTY(j), j increasing.
void coefficients(const Mat& XTX, const Vec& XTY, int K, double* B) {
  for (int i = 1; i <= K; ++i) {
    double s = 0.0;
    for (int j = 1; j <= K; ++j) s += XTX(i, j) * XTY(j);
    B[i - 1] = s;
  }
}

}  // namespace

void INVCPIV(Mat& A, int M, double TOL, int& ISTAT, Vec& W1, Vec& W2, IVec& IP, IVec& JP) {
  if (M > A.rows()) capacity_fail("INVCPIV", "M", M, A.rows());
  if (M > A.cols()) capacity_fail("INVCPIV", "M", M, A.cols());
  if (M > W1.hi()) capacity_fail("INVCPIV", "M", M, W1.hi());
  if (M > W2.hi()) capacity_fail("INVCPIV", "M", M, W2.hi());
  if (M > IP.hi()) capacity_fail("INVCPIV", "M", M, IP.hi());
  if (M > JP.hi()) capacity_fail("INVCPIV", "M", M, JP.hi());

  ISTAT = LSQ_OK;
  const int LDA = A.rows();
  double* a = A.data();
  auto at = [a, LDA](int i, int j) -> double& {
    return a[static_cast<std::size_t>(j - 1) * LDA + (i - 1)];
  };
  double* w1 = W1.at(1);
  double* w2 = W2.at(1);

  for (int s = 1; s <= M; ++s) {
    // Pivot search, row by row; the first strictly largest wins.
    double p = 0.0;
    for (int i = s; i <= M; ++i) {
      for (int j = s; j <= M; ++j) {
        if (std::fabs(at(i, j)) > std::fabs(p)) {
          p = at(i, j);
          IP(s) = i;
          JP(s) = j;
        }
      }
    }
    if (std::fabs(p) - TOL <= 0.0) {
      ISTAT = LSQ_SINGULAR;
      return;
    }
    const int ip = IP(s), jp = JP(s);
    if (ip != s) {
      for (int j = 1; j <= M; ++j) std::swap(at(s, j), at(ip, j));
    }
    if (jp != s) {
      for (int i = 1; i <= M; ++i) std::swap(at(i, s), at(i, jp));
    }
    for (int j = 1; j <= M; ++j) {
      if (j == s) {
        w1[j - 1] = 1.0 / p;
        w2[j - 1] = 1.0;
      } else {
        w1[j - 1] = -at(s, j) / p;
        w2[j - 1] = at(j, s);
      }
    }
    for (int j = 1; j <= M; ++j) {
      at(s, j) = 0.0;
      at(j, s) = 0.0;
    }
    // Rank-one update, column by column (each element gets one term).
    for (int j = 1; j <= M; ++j) {
      const double wj = w1[j - 1];
      double* cj = &at(1, j);
      for (int i = 0; i < M; ++i) cj[i] = cj[i] + w2[i] * wj;
    }
  }
  // Undo the exchanges, last stage first.
  for (int s = M; s >= 1; --s) {
    const int ip = IP(s), jp = JP(s);
    if (ip != s) {
      for (int i = 1; i <= M; ++i) std::swap(at(i, s), at(i, ip));
    }
    if (jp != s) {
      for (int j = 1; j <= M; ++j) std::swap(at(s, j), at(jp, j));
    }
  }
}

void LSQFIT(const double* Y, const Mat& X, int NOBS, Vec& B, int K, LsqWork& work, double TOL,
            int& ISTAT) {
  if (NOBS > X.rows()) capacity_fail("LSQFIT", "NOBS", NOBS, X.rows());
  if (K > X.cols()) capacity_fail("LSQFIT", "K", K, X.cols());
  if (K > work.capacity()) capacity_fail("LSQFIT", "K", K, work.capacity());
  if (K > B.hi()) capacity_fail("LSQFIT", "K", K, B.hi());
  // Fewer rows than coefficients: X'X is singular, but rounding can leave a
  // tiny nonzero last pivot above TOL, so the rank is decided here.
  if (NOBS < K) {
    ISTAT = LSQ_SINGULAR;
    return;
  }
  const int n = NOBS;
  Mat& XTX = work.XTX;

  // 1. X'X, upper triangle; the lower one is its mirror (X(t,i)X(t,j) and
  // X(t,j)X(t,i) are the same number). Each element is its own sum over
  // t = 1..NOBS in increasing order; several independent sums are carried at
  // once (blocks of 4 rows by 2 columns, then the leftover elements eight at
  // a time), which changes no term's order within its sum.
  {
    const double* ls_a[8];
    const double* ls_b[8];
    int ls_i[8], ls_j[8];
    int nleft = 0;
    auto flush = [&] {
      for (int q = nleft; q < 8; ++q) { ls_a[q] = ls_a[0]; ls_b[q] = ls_b[0]; }
      double out[8];
      dot8(ls_a, ls_b, n, out);
      for (int q = 0; q < nleft; ++q) XTX(ls_i[q], ls_j[q]) = out[q];
      nleft = 0;
    };
    auto leftover = [&](int i, int j) {
      ls_a[nleft] = X.col(i); ls_b[nleft] = X.col(j); ls_i[nleft] = i; ls_j[nleft] = j;
      if (++nleft == 8) flush();
    };
    for (int j = 1; j <= K; j += 2) {
      const bool two = j + 1 <= K;
      int i = 1;
      if (two) {
        for (; i + 3 <= j; i += 4) block4x2(X, i, j, n, XTX);
        for (int r = i; r <= j; ++r) { leftover(r, j); leftover(r, j + 1); }
        leftover(j + 1, j + 1);
      } else {
        for (; i + 3 <= j; i += 4) block4x1(X, i, j, n, XTX);
        for (int r = i; r <= j; ++r) leftover(r, j);
      }
    }
    if (nleft > 0) flush();
  }
  for (int j = 1; j <= K; ++j)
    for (int i = 1; i < j; ++i) XTX(j, i) = XTX(i, j);

  // 2. Inverse of X'X.
  INVCPIV(XTX, K, TOL, ISTAT, work.W1, work.W2, work.IP, work.JP);
  if (ISTAT == LSQ_SINGULAR) return;

  // 3. X'Y, eight independent sums at a time.
  Vec& XTY = work.XTY;
  for (int i0 = 1; i0 <= K; i0 += 8) {
    const double* a[8];
    const double* b[8];
    const int cnt = K - i0 + 1 < 8 ? K - i0 + 1 : 8;
    for (int q = 0; q < 8; ++q) {
      a[q] = X.col(q < cnt ? i0 + q : i0);
      b[q] = Y;
    }
    double out[8];
    dot8(a, b, n, out);
    for (int q = 0; q < cnt; ++q) XTY(i0 + q) = out[q];
  }

  // 4. B = (X'X)^-1 X'Y.
  coefficients(XTX, XTY, K, B.at(1));
}

void lsqfit_from_cross(int NOBS, int K, LsqRows rule, LsqWork& work, double TOL, double* B, int& ISTAT) {
  if (K > work.capacity()) capacity_fail("lsqfit_from_cross", "K", K, work.capacity());
  if (rule == LsqRows::at_least_k ? NOBS < K : NOBS <= K) {
    ISTAT = LSQ_SINGULAR;
    return;
  }
  INVCPIV(work.XTX, K, TOL, ISTAT, work.W1, work.W2, work.IP, work.JP);
  if (ISTAT == LSQ_SINGULAR) return;
  coefficients(work.XTX, work.XTY, K, B);
}

float MACHCON(int I) {
  switch (I) {
    case 2: return std::sqrt(1.001f * 8.43E-37f);
    case 3: return 1.5E-5f;
    case 4: return std::sqrt(0.999f * 1.5E-5f);
    case 5: return std::sqrt(0.999f * 3.37E+38f);
    case 6: return 3.37E+38f;
    default: return 8.43E-37f;
  }
}

double SAFEDOT(SafeDotState& state, int N, const Vec& X, const Vec& Y) {
  if (N <= 0) return 0.0;
  if (N > X.hi()) capacity_fail("SAFEDOT", "N", N, X.hi());
  if (N > Y.hi()) capacity_fail("SAFEDOT", "N", N, Y.hi());
  if (state.SMALL == 0.0f) state.SMALL = MACHCON(2);
  const float SMALL = state.SMALL;
  double sum = 0.0;
  for (int i = 1; i <= N; ++i) {
    const double x = X(i), y = Y(i);
    const double m = std::fmax(std::fabs(x), std::fabs(y));
    // A factor of size 2 or more keeps the term whatever its single value
    // (T > 1); deciding it in double first means a value beyond single range
    // is never narrowed (the narrowing would raise the overflow trap). Below
    // 2 the single value T decides exactly as lsq.hpp states.
    if (m >= 2.0) {
      sum += x * y;
      continue;
    }
    const float T = static_cast<float>(m);
    if (T > 1.0f) {
      sum += x * y;
    } else if (T < SMALL) {
      continue;
    } else if (std::fabs(x / SMALL * y) < SMALL) {
      continue;
    } else {
      sum += x * y;
    }
  }
  return sum;
}

void lsqfit_plain(const double* Y, const Mat& X, int NOBS, Vec& B, int K, LsqWork& w, double TOL,
                  int& ISTAT) {
  for (int i = 1; i <= K; ++i)
    for (int j = 1; j <= K; ++j) {
      double s = 0.0;
      for (int t = 1; t <= NOBS; ++t) s += X(t, i) * X(t, j);
      w.XTX(i, j) = s;
    }
  INVCPIV(w.XTX, K, TOL, ISTAT, w.W1, w.W2, w.IP, w.JP);
  if (ISTAT == LSQ_SINGULAR) return;
  for (int i = 1; i <= K; ++i) {
    double s = 0.0;
    for (int t = 1; t <= NOBS; ++t) s += X(t, i) * Y[t - 1];
    w.XTY(i) = s;
  }
  for (int i = 1; i <= K; ++i) {
    double s = 0.0;
    for (int j = 1; j <= K; ++j) s += w.XTX(i, j) * w.XTY(j);
    B(i) = s;
  }
}

}  // namespace common
