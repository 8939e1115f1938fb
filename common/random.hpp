// Uniform random numbers (three generators), the normal quantile function and
// normal deviates by inversion.
//
// State: the two combined generators keep their state in the records SEED2
// and SEED3, owned by the program's main and lent by reference; RANDLCG keeps
// its state in the caller's integer. Nothing else survives between calls, and
// no stream is ever reset within a run.
#pragma once

#include <cmath>
#include <cstdint>

namespace common {

// State of RANDCOMB2: the two congruential components. SW1 belongs in
// 1..2147483562 and SW2 in 1..2147483398; other values are used unchanged
// (a zero component repeats itself).
struct SEED2 {
  std::int32_t SW1 = 1;
  std::int32_t SW2 = 1;
};

// Range of the seeds of RANDCOMB3 that control files may give: zero seeds
// make the stream constant (and the normal-deviate redraw endless), larger
// ones leave the published range.
inline constexpr int SEED3_MIN = 1, SEED3_MAX = 30000;

// Seeds of RANDCOMB3.
struct SEED3 {
  std::int32_t IX = 1;
  std::int32_t IY = 1;
  std::int32_t IZ = 1;
};

// SW1 = I1, SW2 = I2.
void SEEDSET(SEED2& seed, std::int32_t I1, std::int32_t I2);

// The fixed seeds of the innovations stream of the Monte Carlo studies, so
// that every run simulates the same sequence of series.
inline constexpr std::int32_t INNOVATION_SEED1 = 531919, INNOVATION_SEED2 = 531977;
// SEEDSET(seed, INNOVATION_SEED1, INNOVATION_SEED2): the Monte Carlo mains
// call it once, before the first replication.
void seed_innovations(SEED2& seed);

// L'Ecuyer's combined generator; advances `seed`. The result is Z/2147483520.0
// with Z in 1..2147483562, so it lies in [4.66E-10, 1.0000000196]: values of
// 1 and slightly above do come (NORMQUANT rejects them).
double RANDCOMB2(SEED2& seed);

// Wichmann-Hill (AS 183); advances all three seeds. Result in [0, 1); 0 can
// come (NORMQUANT rejects it). Defined below, inline: the genetic algorithms
// draw it millions of times per call.
inline double RANDCOMB3(SEED3& seed);

// Multiplicative congruential generator (16807, 2**31 - 1): ISEED becomes the
// new state, U = ISEED/2147483647 in (0, 1). A state of 0 stays 0 (U = 0).
void RANDLCG(std::int32_t& ISEED, double& U);

// P-quantile of the standard normal distribution (AS 241, PPND16).
// IFAULT = 0, or 1 with result 0 when P <= 0 or P >= 1. IFAULT is always
// written.
double NORMQUANT(double P, int& IFAULT);

// Standard normal deviate by the callers' rule: draw a uniform, take
// NORMQUANT of it; while NORMQUANT reports a fault, draw a new uniform and try
// again. A rejected uniform is consumed (all later draws shift by one).
// The caller scales: innovation = sqrt(variance) * normal_deviate(seed).
// A stream that gives only faults never ends the loop: SEED3 = (0, 0, 0)
// always gives 0 and SEED2 = (0, 0) always gives 1.0000000196, so the mains
// reject such seeds when they read them.
double normal_deviate(SEED2& seed);  // uniforms from RANDCOMB2
double normal_deviate(SEED3& seed);  // uniforms from RANDCOMB3

// RANDCOMB3: Wichmann and Hill, Applied Statistics algorithm AS 183, in
// integer steps; the sum of the three fractions and its fractional part are
// formed in double precision (the published routine works in single).
inline double RANDCOMB3(SEED3& seed) {
  seed.IX = 171 * (seed.IX % 177) - 2 * (seed.IX / 177);
  seed.IY = 172 * (seed.IY % 176) - 35 * (seed.IY / 176);
  seed.IZ = 170 * (seed.IZ % 178) - 63 * (seed.IZ / 178);
  if (seed.IX < 0) seed.IX = seed.IX + 30269;
  if (seed.IY < 0) seed.IY = seed.IY + 30307;
  if (seed.IZ < 0) seed.IZ = seed.IZ + 30323;
  const double sum = static_cast<double>(seed.IX) / 30269.0 + static_cast<double>(seed.IY) / 30307.0 +
                     static_cast<double>(seed.IZ) / 30323.0;
  // The fractional part. sum lies in [0, 3), so sum - floor(sum) is exact and
  // equal to fmod(sum, 1.0), at a fraction of its cost.
  return sum - std::floor(sum);
}

}  // namespace common
