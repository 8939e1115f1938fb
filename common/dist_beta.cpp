// BETAFN, BETARATIO and BETAQUANT: the complete beta function, the incomplete
// beta ratio and its inverse.
#include "common/distributions.hpp"

#include <algorithm>
#include <cmath>

#include "common/numeric.hpp"

namespace common {

// BETAFN: B(P, Q) from three Lanczos log-gammas; no published departures.
double BETAFN(double P, double Q) {
  return std::exp(LGAMLANC(P) + LGAMLANC(Q) - LGAMLANC(P + Q));
}

// BETARATIO: Applied Statistics algorithm AS 63 (Majumder and Bhattacharjee
// 1973), BETAIN, with Soper's reduction formulae; ACU = 1.0D-15 as published.
// No departures.
double BETARATIO(double X, double P, double Q, double LNBETA, int& IFAULT) {
  constexpr double ACU = 1.0E-15;
  IFAULT = 1;
  if (P <= 0.0 || Q <= 0.0) return X;
  IFAULT = 2;
  if (X < 0.0 || X > 1.0) return X;
  IFAULT = 0;
  if (X == 0.0 || X == 1.0) return X;

  // Change tail if necessary.
  double psq = P + Q;
  double cx = 1.0 - X;
  double xx, pp, qq;
  bool swapped;
  if (P < psq * X) {
    xx = cx;
    cx = X;
    pp = Q;
    qq = P;
    swapped = true;
  } else {
    xx = X;
    pp = P;
    qq = Q;
    swapped = false;
  }
  double term = 1.0, ai = 1.0, value = 1.0;
  int ns = static_cast<int>(qq + cx * psq);

  double rx = xx / cx;
  double temp = qq - ai;
  if (ns == 0) rx = xx;
  for (;;) {
    term = term * temp * rx / (pp + ai);
    value = value + term;
    temp = std::fabs(term);
    if (temp <= ACU && temp <= ACU * value) break;
    ai = ai + 1.0;
    ns = ns - 1;
    if (ns >= 0) {
      temp = qq - ai;
      if (ns == 0) rx = xx;
    } else {
      temp = psq;
      psq = psq + 1.0;
    }
  }
  value = value * std::exp(pp * std::log(xx) + (qq - 1.0) * std::log(cx) - LNBETA) / pp;
  if (swapped) value = 1.0 - value;
  return value;
}

// BETAQUANT: Applied Statistics algorithm AS 109 (Cran, Martin and Thomas
// 1977), XINBTA, with remark AS R83 (Berry, Mielke and Cran 1990) and its
// correction: the accuracy ACU = 10**IEX with IEX = max(-5/PP**2 - 1/A**0.2
// - 13, SAE), SAE = -37 (FPU = 1E-37), and the damped Newton step kept inside
// [0, 1]. Departure: the exponent 0.2 is the single-precision value
// 0.20000000298023224 (published as the literal .2 of a double expression);
// all other constants are double precision as published.
double BETAQUANT(double PP, double QQ, double LNBETA, double ALPHA, int& IFAULT) {
  constexpr double SAE = -37.0;
  constexpr double EXP02 = sp(0.2f);
  const double FPU = std::pow(10.0, SAE);

  double value = ALPHA;
  IFAULT = 1;
  if (PP <= 0.0 || QQ <= 0.0) return value;
  IFAULT = 2;
  if (ALPHA < 0.0 || ALPHA > 1.0) return value;
  IFAULT = 0;
  if (ALPHA == 0.0 || ALPHA == 1.0) return value;

  // Change tail if necessary.
  double a, pp, qq;
  bool swapped;
  if (ALPHA <= 0.5) {
    a = ALPHA;
    pp = PP;
    qq = QQ;
    swapped = false;
  } else {
    a = 1.0 - ALPHA;
    pp = QQ;
    qq = PP;
    swapped = true;
  }

  // Initial approximation.
  double r = std::sqrt(-std::log(a * a));
  double y = r - (2.30753 + 0.27061 * r) / (1.0 + (0.99229 + 0.04481 * r) * r);
  double s, t, h, w;
  if (pp > 1.0 && qq > 1.0) {
    r = (y * y - 3.0) / 6.0;
    s = 1.0 / (pp + pp - 1.0);
    t = 1.0 / (qq + qq - 1.0);
    h = 2.0 / (s + t);
    w = y * std::sqrt(h + r) / h - (t - s) * (r + 5.0 / 6.0 - 2.0 / (3.0 * h));
    value = pp / (pp + qq * std::exp(w + w));
  } else {
    r = qq + qq;
    t = 1.0 / (9.0 * qq);
    const double base = 1.0 - t + y * std::sqrt(t);
    t = r * (base * base * base);
    if (t <= 0.0) {
      value = 1.0 - std::exp((std::log((1.0 - a) * qq) + LNBETA) / qq);
    } else {
      t = (4.0 * pp + r - 2.0) / t;
      if (t <= 1.0) {
        value = std::exp((std::log(a * pp) + LNBETA) / pp);
      } else {
        value = 1.0 - 2.0 / (t + 1.0);
      }
    }
  }

  // Modified Newton-Raphson iteration on BETARATIO.
  r = 1.0 - pp;
  t = 1.0 - qq;
  double yprev = 0.0, sq = 1.0, prev = 1.0;
  if (value < 0.0001) value = 0.0001;
  if (value > 0.9999) value = 0.9999;
  const int iex = static_cast<int>(std::max(-5.0 / (pp * pp) - 1.0 / std::pow(a, EXP02) - 13.0, SAE));
  const double acu = std::pow(10.0, iex);

  for (;;) {
    int fault;
    y = BETARATIO(value, pp, qq, LNBETA, fault);
    if (fault != 0) {
      IFAULT = 3;
      return value;
    }
    y = (y - a) * std::exp(LNBETA + r * std::log(value) + t * std::log(1.0 - value));
    if (y * yprev <= 0.0) prev = std::max(sq, FPU);
    double g = 1.0, tx = value;
    bool done = false;
    for (;;) {
      const double adj = g * y;
      sq = adj * adj;
      if (sq < prev) {
        tx = value - adj;
        if (tx >= 0.0 && tx <= 1.0) {
          if (prev <= acu || y * y <= acu) {
            done = true;
            break;
          }
          if (tx != 0.0 && tx != 1.0) break;
        }
      }
      g = g / 3.0;
    }
    if (done || tx == value) break;
    value = tx;
    yprev = y;
  }
  if (swapped) value = 1.0 - value;
  return value;
}

}  // namespace common
