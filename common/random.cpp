// Uniform generators, the normal quantile function and normal deviates.
#include "common/random.hpp"

#include <cmath>

namespace common {

void SEEDSET(SEED2& seed, std::int32_t I1, std::int32_t I2) {
  seed.SW1 = I1;
  seed.SW2 = I2;
}

void seed_innovations(SEED2& seed) { SEEDSET(seed, INNOVATION_SEED1, INNOVATION_SEED2); }

// RANDCOMB2: L'Ecuyer (1988), combined multiplicative congruential generator
// (moduli 2147483563 and 2147483399, multipliers 40014 and 40692) with
// Schrage's decomposition, in 32-bit integers. For every 32-bit state no
// intermediate value leaves the 32-bit range.
// Departure: the result is Z/2147483520.0, the divisor being the
// single-precision value of the modulus 2147483563 (published: Z * 4.656613E-10,
// i.e. Z/2147483563); so the result can reach 1.0000000196.
double RANDCOMB2(SEED2& seed) {
  std::int32_t k = seed.SW1 / 53668;
  seed.SW1 = 40014 * (seed.SW1 - k * 53668) - k * 12211;
  if (seed.SW1 < 0) seed.SW1 = seed.SW1 + 2147483563;

  k = seed.SW2 / 52774;
  seed.SW2 = 40692 * (seed.SW2 - k * 52774) - k * 3791;
  if (seed.SW2 < 0) seed.SW2 = seed.SW2 + 2147483399;

  std::int32_t Z = seed.SW1 - seed.SW2;
  if (Z < 1) Z = Z + 2147483562;
  return static_cast<double>(Z) / 2147483520.0;
}

// RANDCOMB3 is defined inline in the header.

// RANDLCG: Lewis, Goodman and Miller's minimal standard generator
// (multiplier 16807, modulus 2**31 - 1), defined in double-precision
// arithmetic: X = remainder of ISEED*16807.0 by 2147483647.0. The product is
// below 2**46 in magnitude, so it and that remainder are exact integers, and
// the 64-bit integer product and remainder (truncating, the sign of the
// dividend, as fmod) give the same X at a fraction of fmod's cost: the
// genetic threshold search draws it about a million times per run.
void RANDLCG(std::int32_t& ISEED, double& U) {
  const std::int64_t X = static_cast<std::int64_t>(ISEED) * 16807 % 2147483647;
  ISEED = static_cast<std::int32_t>(X);
  U = static_cast<double>(X) / 2147483647.0;
}

// NORMQUANT: Applied Statistics algorithm AS 241 (Wichura 1988), PPND16,
// with its published double-precision coefficients; no departures.
double NORMQUANT(double P, int& IFAULT) {
  constexpr double SPLIT1 = 0.425, SPLIT2 = 5.0, CONST1 = 0.180625, CONST2 = 1.6;
  // P close to 0.5.
  constexpr double A0 = 3.3871328727963666080E0, A1 = 1.3314166789178437745E+2,
                   A2 = 1.9715909503065514427E+3, A3 = 1.3731693765509461125E+4,
                   A4 = 4.5921953931549871457E+4, A5 = 6.7265770927008700853E+4,
                   A6 = 3.3430575583588128105E+4, A7 = 2.5090809287301226727E+3;
  constexpr double B1 = 4.2313330701600911252E+1, B2 = 6.8718700749205790830E+2,
                   B3 = 5.3941960214247511077E+3, B4 = 2.1213794301586595867E+4,
                   B5 = 3.9307895800092710610E+4, B6 = 2.8729085735721942674E+4,
                   B7 = 5.2264952788528545610E+3;
  // P not close to 0, 0.5 or 1.
  constexpr double C0 = 1.42343711074968357734E0, C1 = 4.63033784615654529590E0,
                   C2 = 5.76949722146069140550E0, C3 = 3.64784832476320460504E0,
                   C4 = 1.27045825245236838258E0, C5 = 2.41780725177450611770E-1,
                   C6 = 2.27238449892691845833E-2, C7 = 7.74545014278341407640E-4;
  constexpr double D1 = 2.05319162663775882187E0, D2 = 1.67638483018380384940E0,
                   D3 = 6.89767334985100004550E-1, D4 = 1.48103976427480074590E-1,
                   D5 = 1.51986665636164571966E-2, D6 = 5.47593808499534494600E-4,
                   D7 = 1.05075007164441684324E-9;
  // P near 0 or 1.
  constexpr double E0 = 6.65790464350110377720E0, E1 = 5.46378491116411436990E0,
                   E2 = 1.78482653991729133580E0, E3 = 2.96560571828504891230E-1,
                   E4 = 2.65321895265761230930E-2, E5 = 1.24266094738807843860E-3,
                   E6 = 2.71155556874348757815E-5, E7 = 2.01033439929228813265E-7;
  constexpr double F1 = 5.99832206555887937690E-1, F2 = 1.36929880922735805310E-1,
                   F3 = 1.48753612908506148525E-2, F4 = 7.86869131145613259100E-4,
                   F5 = 1.84631831751005468180E-5, F6 = 1.42151175831644588870E-7,
                   F7 = 2.04426310338993978564E-15;

  IFAULT = 0;
  const double q = P - 0.5;
  if (std::fabs(q) <= SPLIT1) {
    const double r = CONST1 - q * q;
    return q * (((((((A7 * r + A6) * r + A5) * r + A4) * r + A3) * r + A2) * r + A1) * r + A0) /
           (((((((B7 * r + B6) * r + B5) * r + B4) * r + B3) * r + B2) * r + B1) * r + 1.0);
  }
  double r = q < 0.0 ? P : 1.0 - P;
  if (r <= 0.0) {
    IFAULT = 1;
    return 0.0;
  }
  r = std::sqrt(-std::log(r));
  double value;
  if (r <= SPLIT2) {
    r = r - CONST2;
    value = (((((((C7 * r + C6) * r + C5) * r + C4) * r + C3) * r + C2) * r + C1) * r + C0) /
            (((((((D7 * r + D6) * r + D5) * r + D4) * r + D3) * r + D2) * r + D1) * r + 1.0);
  } else {
    r = r - SPLIT2;
    value = (((((((E7 * r + E6) * r + E5) * r + E4) * r + E3) * r + E2) * r + E1) * r + E0) /
            (((((((F7 * r + F6) * r + F5) * r + F4) * r + F3) * r + F2) * r + F1) * r + 1.0);
  }
  if (q < 0.0) value = -value;
  return value;
}

double normal_deviate(SEED2& seed) {
  int fault;
  double z;
  do {
    z = NORMQUANT(RANDCOMB2(seed), fault);
  } while (fault != 0);
  return z;
}

double normal_deviate(SEED3& seed) {
  int fault;
  double z;
  do {
    z = NORMQUANT(RANDCOMB3(seed), fault);
  } while (fault != 0);
  return z;
}

}  // namespace common
