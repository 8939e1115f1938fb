// CHISQQ: percentage points of the chi-square distribution.
//
// Applied Statistics algorithm AS 91 (Best and Roberts 1975), PPCHI2, with the
// normal quantile from NORMQUANT (AS 241; its status is not examined) and the
// incomplete gamma ratio from GAMINC. Departures:
//   E = 1.5E-5 (published 0.5E-6);
//   every constant (E, AA = 0.6931471806, the bounds 0.000002 and 0.999998,
//   0.01, 0.222222, 0.32, 0.4, 1.24, 2.2, 4.67, 6.66, 6.73, 13.32 and the
//   integer coefficients of the Taylor series) is the single-precision value
//   of its decimal, used in double-precision arithmetic.
// The changes of remark AS R85 are not made.
#include "common/distributions.hpp"

#include <cmath>

#include "common/numeric.hpp"
#include "common/random.hpp"

namespace common {

double CHISQQ(double P, double V, double G, int& IFAULT) {
  constexpr double E = sp(1.5E-5f), AA = sp(0.6931471806f);
  constexpr double PMIN = sp(0.000002f), PMAX = sp(0.999998f);
  constexpr double C1 = sp(0.01f), C2 = sp(0.222222f), C3 = sp(0.32f), C4 = sp(0.4f),
                   C5 = sp(1.24f), C6 = sp(2.2f), C7 = sp(4.67f), C8 = sp(6.66f),
                   C9 = sp(6.73f), C10 = sp(13.32f);
  constexpr double C11 = 60, C12 = 70, C13 = 84, C14 = 105, C15 = 120, C16 = 127, C17 = 140,
                   C18 = 175, C19 = 210, C20 = 252, C21 = 264, C22 = 294, C23 = 346, C24 = 420,
                   C25 = 462, C26 = 606, C27 = 672, C28 = 707, C29 = 735, C30 = 889, C31 = 932,
                   C32 = 966, C33 = 1141, C34 = 1182, C35 = 1278, C36 = 1740, C37 = 2520,
                   C38 = 5040;

  IFAULT = 1;
  if (P < PMIN || P > PMAX) return -1.0;
  IFAULT = 2;
  if (V <= 0.0) return -1.0;
  IFAULT = 0;
  const double xx = 0.5 * V;
  const double c = xx - 1.0;
  double ch;

  if (V < -C5 * std::log(P)) {
    // Start for small chi-square.
    ch = std::pow(P * xx * std::exp(G + xx * AA), 1.0 / xx);
    if (ch < E) return ch;
  } else if (V <= C3) {
    // Start for V <= 0.32.
    ch = C4;
    const double a = std::log(1.0 - P);
    double q;
    do {
      q = ch;
      const double p1 = 1.0 + ch * (C7 + ch);
      const double p2 = ch * (C9 + ch * (C8 + ch));
      const double t = -0.5 + (C7 + 2.0 * ch) / p1 - (C9 + ch * (C10 + 3.0 * ch)) / p2;
      ch = ch - (1.0 - std::exp(a + G + 0.5 * ch + c * AA) * p2 / p1) / t;
    } while (std::fabs(q / ch - 1.0) > C1);
  } else {
    // Wilson and Hilferty start, replaced for P tending to 1.
    int fault;
    const double x = NORMQUANT(P, fault);
    const double p1 = C2 / V;
    const double w = x * std::sqrt(p1) + 1.0 - p1;
    ch = V * (w * w * w);
    if (ch > C6 * V + 6.0) ch = -2.0 * (std::log(1.0 - P) - c * std::log(0.5 * ch) + G);
  }

  // Seven-term Taylor series corrections.
  double q;
  do {
    q = ch;
    const double p1 = 0.5 * ch;
    int fault;
    const double p2 = P - GAMINC(p1, xx, fault);
    if (fault != 0) {
      IFAULT = 3;
      return -1.0;
    }
    const double t = p2 * std::exp(xx * AA + G + p1 - c * std::log(ch));
    const double b = t / ch;
    const double a = 0.5 * t - b * c;
    const double s1 = (C19 + a * (C17 + a * (C14 + a * (C13 + a * (C12 + C11 * a))))) / C24;
    const double s2 = (C24 + a * (C29 + a * (C32 + a * (C33 + C35 * a)))) / C37;
    const double s3 = (C19 + a * (C25 + a * (C28 + C31 * a))) / C37;
    const double s4 = (C20 + a * (C27 + C34 * a) + c * (C22 + a * (C30 + C36 * a))) / C38;
    const double s5 = (C13 + C21 * a + c * (C18 + C26 * a)) / C37;
    const double s6 = (C15 + c * (C23 + C16 * c)) / C38;
    ch = ch + t * (1.0 + 0.5 * t * s1 - b * c * (s1 - b * (s2 - b * (s3 - b * (s4 - b * (s5 - b * s6))))));
  } while (std::fabs(q / ch - 1.0) > E);
  return ch;
}

}  // namespace common
