// The Monte Carlo edition cordavex: its built-in true model, the tallies by
// selection cell (estimated delay d, estimated number of regimes k) and the
// summary. No residual tests, no result files.
//
// True model (fixed, not read): delay 1, threshold 0, innovations of
// variance 1, 500 values dropped,
//   y(t-1) > 0:  y(t) = e(t) - 0.4 y(t-1) - 0.4 e(t-2)
//   y(t-1) <= 0: y(t) = e(t) + 0.8 y(t-2)
// with 0.4 and 0.8 the single-precision constants widened to double.
#pragma once

#include "common/array.hpp"
#include "common/random.hpp"
#include "editions/edition_control.hpp"

namespace editions {

inline constexpr double CORDAVEX_A = static_cast<double>(0.4f);  // 0.4000000059604645
inline constexpr double CORDAVEX_B = static_cast<double>(0.8f);  // 0.800000011920929
inline constexpr int CORDAVEX_BURN = 500;

// One replication's series: NOB + 500 innovations from `seed` (a uniform the
// normal quantile rejects is drawn again), y(t) = e(t) for t <= NM, then the
// true model, the upper branch computed as (-(A*y(t-1)) + e(t)) - A*e(t-2),
// the lower as B*y(t-2) + e(t); Z(t) = y(t+500), t = 1..NOB. e and y hold
// NOB + 500 values, Z NOB; NM >= 2.
void cordavex_simulate(int NOB, int NM, common::SEED2& seed, common::Vec& e, common::Vec& y, common::Vec& Z);

}  // namespace editions
