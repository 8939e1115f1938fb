// cordavex: simulation of the built-in true model.
#include "editions/cordavex_study.hpp"

#include <cmath>

namespace editions {

namespace {
constexpr double SIGMA2 = 1.0;  // innovation variance
}

void cordavex_simulate(int NOB, int NM, common::SEED2& seed, common::Vec& e, common::Vec& y, common::Vec& Z) {
  const int ntot = NOB + CORDAVEX_BURN;
  const double sd = std::sqrt(SIGMA2);
  for (int t = 1; t <= ntot; ++t) e(t) = sd * common::normal_deviate(seed);
  for (int t = 1; t <= NM; ++t) y(t) = e(t);
  for (int t = NM + 1; t <= ntot; ++t) {
    if (y(t - 1) > 0.0)
      y(t) = (-(CORDAVEX_A * y(t - 1)) + e(t)) - CORDAVEX_A * e(t - 2);
    else
      y(t) = CORDAVEX_B * y(t - 2) + e(t);
  }
  for (int t = 1; t <= NOB; ++t) Z(t) = y(t + CORDAVEX_BURN);
}

}  // namespace editions
