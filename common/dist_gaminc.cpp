// GAMINC: incomplete gamma ratio P(P, X).
//
// Applied Statistics algorithm AS 239 (Shea 1988), GAMMAD, with ln Gamma from
// LGAMSTIR and the normal tail from NORMTAIL. Departures (all constants are
// single-precision values used in double-precision arithmetic):
//   TOL    = 1.0E-7  (published 1.0D-14)
//   OFLO   = 1.0E+30 (published 1.0D+37)
//   XBIG   = 1.0E+6  (published 1.0D+8)
//   PLIMIT = 1000, ELIMIT = -88 as published.
#include "common/distributions.hpp"

#include <algorithm>
#include <cmath>

#include "common/numeric.hpp"

namespace common {

double GAMINC(double X, double P, int& IFAULT) {
  constexpr double TOL = sp(1.0E-7f), OFLO = sp(1.0E+30f), XBIG = sp(1.0E+6f);
  constexpr double PLIMIT = sp(1000.0f), ELIMIT = sp(-88.0f);

  if (P <= 0.0 || X < 0.0) {
    IFAULT = 1;
    return 0.0;
  }
  IFAULT = 0;
  if (X == 0.0) return 0.0;

  // Normal approximation for a large shape.
  if (P > PLIMIT) {
    const double pn1 = 3.0 * std::sqrt(P) * (std::pow(X / P, 1.0 / 3.0) + 1.0 / (9.0 * P) - 1.0);
    return NORMTAIL(pn1, false);
  }
  if (X > XBIG) return 1.0;

  if (X <= 1.0 || X < P) {
    // Pearson's series.
    double arg = P * std::log(X) - X - LGAMSTIR(P + 1.0, IFAULT);
    double c = 1.0, sum = 1.0, a = P;
    do {
      a = a + 1.0;
      c = c * X / a;
      sum = sum + c;
    } while (c > TOL);
    arg = arg + std::log(sum);
    return arg >= ELIMIT ? std::exp(arg) : 0.0;
  }

  // Continued fraction.
  double arg = P * std::log(X) - X - LGAMSTIR(P, IFAULT);
  double a = 1.0 - P;
  double b = a + X + 1.0;
  double c = 0.0;
  double pn1 = 1.0, pn2 = X, pn3 = X + 1.0, pn4 = X * b;
  double g = pn3 / pn4;
  for (;;) {
    a = a + 1.0;
    b = b + 2.0;
    c = c + 1.0;
    const double an = a * c;
    const double pn5 = b * pn3 - an * pn1;
    const double pn6 = b * pn4 - an * pn2;
    if (std::fabs(pn6) > 0.0) {
      const double rn = pn5 / pn6;
      if (std::fabs(g - rn) <= std::min(TOL, TOL * rn)) break;
      g = rn;
    }
    pn1 = pn3;
    pn2 = pn4;
    pn3 = pn5;
    pn4 = pn6;
    if (std::fabs(pn5) >= OFLO) {
      pn1 = pn1 / OFLO;
      pn2 = pn2 / OFLO;
      pn3 = pn3 / OFLO;
      pn4 = pn4 / OFLO;
    }
  }
  arg = arg + std::log(g);
  return arg >= ELIMIT ? 1.0 - std::exp(arg) : 1.0;
}

}  // namespace common
