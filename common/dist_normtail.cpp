// NORMTAIL: normal tail area.
//
// Applied Statistics algorithm AS 66 (Hill 1973), ALNORM, with LTONE = 7,
// UTZERO = 18.66 and CON = 1.28. Departure: every constant (the limits, CON
// and the coefficients a1..a7, b1..b12) is the single-precision value of its
// published decimal, used in double-precision arithmetic (CON is
// 1.2799999713897705).
#include "common/distributions.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace common {

double NORMTAIL(double X, bool UPPER) {
  constexpr double LTONE = sp(7.0f), UTZERO = sp(18.66f), CON = sp(1.28f);
  constexpr double A1 = sp(0.398942280444f), A2 = sp(0.399903438504f), A3 = sp(5.75885480458f),
                   A4 = sp(29.8213557808f), A5 = sp(2.62433121679f), A6 = sp(48.6959930692f),
                   A7 = sp(5.92885724438f);
  constexpr double B1 = sp(0.398942280385f), B2 = sp(3.8052e-8f), B3 = sp(1.00000615302f),
                   B4 = sp(3.98064794e-4f), B5 = sp(1.98615381364f), B6 = sp(0.151679116635f),
                   B7 = sp(5.29330324926f), B8 = sp(4.8385912808f), B9 = sp(15.1508972451f),
                   B10 = sp(0.742380924027f), B11 = sp(30.789933034f), B12 = sp(3.99019417011f);

  bool up = UPPER;
  double z = X;
  if (z < 0.0) {
    up = !up;
    z = -z;
  }
  double tail;
  if (z > LTONE && !(up && z <= UTZERO)) {
    tail = 0.0;
  } else {
    const double y = 0.5 * z * z;
    if (z > CON) {
      tail = B1 * std::exp(-y) /
             (z - B2 + B3 / (z + B4 + B5 / (z - B6 + B7 / (z + B8 - B9 / (z + B10 + B11 / (z + B12))))));
    } else {
      tail = 0.5 - z * (A1 - A2 * y / (y + A3 - A4 / (y + A5 + A6 / (y + A7))));
    }
  }
  if (!up) tail = 1.0 - tail;
  return tail;
}

}  // namespace common
