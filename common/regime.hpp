// Regime of a threshold-variable value among K regimes with ascending
// thresholds R(1..K-1).
//
// Lower rule (the SETARMA fits, the simulations, the threshold searches, the
// subset SETAR fits): a value equal to a threshold belongs to the lower
// regime, regime j when R(j-1) < z <= R(j).
// Upper rule (the TAR residual routine, the cut-point chromosome): a value
// equal to a threshold belongs to the upper regime, regime j when
// R(j-1) <= z < R(j).
#pragma once

#include "common/array.hpp"

namespace common {

// Lower rule, two regimes: 2 when z > r, else 1.
inline int regime2(double z, double r) { return z > r ? 2 : 1; }
// Upper rule, two regimes: 2 when z >= r, else 1.
inline int regime2_upper(double z, double r) { return z >= r ? 2 : 1; }

// Lower rule: 1 when z <= R(1), j when R(j-1) < z <= R(j), K when z > R(K-1).
inline int regime(double z, const Vec& R, int K) {
  int j = 1;
  while (j < K && z > R(j)) ++j;
  return j;
}

// Lower rule, membership of the regime between lo = R(j-1) (-HUGE for the
// first) and hi = R(j) (HUGE for the last): lo < z <= hi.
inline bool in_regime(double z, double lo, double hi) { return lo < z && z <= hi; }

// Upper rule: 1 when z < R(1), j when R(j-1) <= z < R(j), K when z >= R(K-1).
inline int regime_upper(double z, const Vec& R, int K) {
  int j = 1;
  while (j < K && z >= R(j)) ++j;
  return j;
}

}  // namespace common
