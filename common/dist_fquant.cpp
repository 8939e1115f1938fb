// FQUANT: percentage points of the F distribution through the inverse
// incomplete beta ratio: with a = NU1/2, b = NU2/2 and
// x = BETAQUANT(a, b, ln BETAFN(a, b), P), the quantile is x/(1 - x) * NU2/NU1.
// Two guards keep a bad argument from ending the run on a floating-point trap:
// NU1 <= 0 or NU2 <= 0 returns P with IFAULT 1 before BETAFN is evaluated
// (its log-gamma would divide by zero or take the log of a negative number),
// and x = 1 (P = 1) gives the infinite quantile as HUGE.
#include "common/distributions.hpp"

#include <cmath>

#include "common/numeric.hpp"

namespace common {

double FQUANT(int NU1, int NU2, double P, int& IFAULT) {
  if (NU1 <= 0 || NU2 <= 0) {
    IFAULT = 1;
    return P;
  }
  const double a = static_cast<double>(NU1) / 2.0;
  const double b = static_cast<double>(NU2) / 2.0;
  const double x = BETAQUANT(a, b, std::log(BETAFN(a, b)), P, IFAULT);
  if (x == 1.0) return HUGE;
  return x / (1.0 - x) * NU2 / NU1;
}

}  // namespace common
