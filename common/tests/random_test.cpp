// Uniform generators, the normal quantile function and the normal-deviate rule.
//
// Reference values: generator states and uniforms were worked out
// independently in python3 with exact integer arithmetic (the congruences
// taken directly as (a * s) mod m, without Schrage's decomposition) and one
// correctly rounded division, so they must agree to the last bit; they also
// agree with the worked values 0.830963631795414, 0.756180297951716,
// 0.147194903269851 and 0.0338187736304738, 0.777541887559667,
// 0.0527352461390904. Normal quantiles were computed in python3 with 80-digit
// decimals (Phi from its everywhere-convergent series, inverted by
// bisection) at the exact binary value of each P. The script is
// reference/random.py.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "common/random.hpp"

namespace {

using common::SEED2;
using common::SEED3;

TEST(RandComb2, FirstDrawsFromTheFixedSeeds) {
  struct Step { std::int32_t sw1, sw2; double u; double worked; };
  const Step steps[] = {
      {1956854799, 172374094, 0.8309636317954142, 0.830963631795414},
      {42253080, 565851914, 0.756180297951716, 0.756180297951716},
      {645179039, 329080410, 0.1471949032698514, 0.147194903269851},
  };
  SEED2 seed;
  common::SEEDSET(seed, 531919, 531977);
  EXPECT_EQ(seed.SW1, 531919);
  EXPECT_EQ(seed.SW2, 531977);
  // The studies' innovations stream starts there.
  SEED2 fixed;
  common::seed_innovations(fixed);
  EXPECT_EQ(fixed.SW1, 531919);
  EXPECT_EQ(fixed.SW2, 531977);
  for (const Step& s : steps) {
    const double u = common::RANDCOMB2(seed);
    EXPECT_EQ(seed.SW1, s.sw1);
    EXPECT_EQ(seed.SW2, s.sw2);
    EXPECT_EQ(u, s.u);
    EXPECT_NEAR(u, s.worked, 5e-16);  // the worked values carry 15 decimals
  }
}

// The divisor 2147483520 is below the largest Z (2147483562), so the
// generator can return exactly 1 and values above 1. Seeds chosen in python3
// by modular inverses so that the first step gives SW1 = 2147483562 or
// 2147483521 and SW2 = 1.
TEST(RandComb2, ReturnsOneAndAboveOne) {
  struct Case { std::int32_t s1, s2; double first; };
  const Case cases[] = {
      {65421664, 1481316021, 1.000000019092114},  // Z = 2147483561
      {600226325, 1481316021, 1.0},                // Z = 2147483520
  };
  for (const Case& c : cases) {
    SEED2 seed;
    common::SEEDSET(seed, c.s1, c.s2);
    EXPECT_EQ(common::RANDCOMB2(seed), c.first);
  }
}

TEST(RandComb3, FirstDrawsFromSeeds123) {
  struct Step { std::int32_t ix, iy, iz; double u; double worked; };
  const Step steps[] = {
      {171, 344, 510, 0.03381877363047378, 0.0338187736304738},
      {29241, 28861, 26054, 0.7775418875596665, 0.777541887559667},
      {5826, 24051, 2022, 0.05273524613909042, 0.0527352461390904},
  };
  SEED3 seed{1, 2, 3};
  for (const Step& s : steps) {
    const double u = common::RANDCOMB3(seed);
    EXPECT_EQ(seed.IX, s.ix);
    EXPECT_EQ(seed.IY, s.iy);
    EXPECT_EQ(seed.IZ, s.iz);
    EXPECT_EQ(u, s.u);
    // One unit of the 15th decimal: the worked 0.777541887559667 is one unit
    // high against the exact rational sum 0.7775418875596664246 (fraction part).
    EXPECT_NEAR(u, s.worked, 1e-15);
  }
}

TEST(RandLcg, FirstDrawsAndTheZeroState) {
  struct Step { std::int32_t seed; double u; };
  // 16807, 16807^2 and 16807^3 mod (2^31 - 1), U = state / (2^31 - 1).
  const Step steps[] = {
      {16807, 16807.0 / 2147483647.0},
      {282475249, 0.13153778814316625},
      {1622650073, 0.7556053221950332},
  };
  std::int32_t iseed = 1;
  for (const Step& s : steps) {
    double u = -1.0;
    common::RANDLCG(iseed, u);
    EXPECT_EQ(iseed, s.seed);
    EXPECT_EQ(u, s.u);
  }
  std::int32_t zero = 0;
  double u = -1.0;
  common::RANDLCG(zero, u);
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(u, 0.0);
}

// RANDLCG on states across 1..2147483646: the ends of the range, powers of
// two, the states where 16807*ISEED passes a multiple of 2147483647 (the
// remainder wraps from near the modulus to near 0), and states drawn at
// random. New state (16807*ISEED mod 2147483647) and U (the correctly rounded
// double of state/2147483647, as a hex literal) from exact integer and
// rational arithmetic in python3 (fractions.Fraction), outside the code.
TEST(RandLcg, ExactArithmeticAcrossTheSeedRange) {
  struct Step { std::int32_t seed, next; double u; };
  const Step steps[] = {
      {1, 16807, 0x1.069c00020d380p-17},
      {2, 33614, 0x1.069c00020d380p-16},
      {3, 50421, 0x1.89ea000313d40p-16},
      {16807, 282475249, 0x1.0d63af121ac76p-3},
      {127772, 2147464004, 0x1.fffecd13fffdap-1},
      {127773, 2147480811, 0x1.ffffd3afffffap-1},
      {127774, 13971, 0x1.b498000369300p-18},
      {255546, 2147477975, 0x1.ffffa75fffff5p-1},
      {255547, 11135, 0x1.5bf80002b7f00p-18},
      {65535, 1101446745, 0x1.069af9660d35fp-1},
      {65536, 1101463552, 0x1.069c00020d380p-1},
      {1073741823, 1073733420, 0x1.fffef963fffdfp-2},
      {1073741824, 1073750227, 0x1.0000834e00010p-1},
      {1073741825, 1073767034, 0x1.000189ea00031p-1},
      {127773168, 2147471223, 0x1.ffff3ddffffe8p-1},
      {127773169, 4383, 0x1.11f0000223e00p-19},
      {2147355873, 2147469676, 0x1.ffff25b3fffe5p-1},
      {2147355874, 2836, 0x1.62800002c5000p-20},
      {2147483645, 2147450033, 0x1.fffdf2c7fffbep-1},
      {2147483646, 2147466840, 0x1.fffef963fffdfp-1},
      {12345, 207482415, 0x1.8bbdc5e3177b9p-4},
      {987654, 1567115249, 0x1.75a11fc6eb424p-1},
      {1622650073, 984943658, 0x1.d5a86153ab50cp-2},
      {695425565, 1411463981, 0x1.5084ecb6a109ep-1},
      {2035525363, 1660279231, 0x1.8bd766ff17aedp-1},
      {323946140, 691729835, 0x1.49d7ad5a93af6p-2},
      {847877000, 1714741155, 0x1.98d37e8f31a70p-1},
      {1397871145, 549235835, 0x1.05e563da0bcacp-2},
      {103694313, 1181080874, 0x1.199774aa332efp-1},
      {155555738, 937690167, 0x1.bf2021bb7e404p-2},
      {1763673107, 337129808, 0x1.4183150283063p-3},
  };
  for (const Step& s : steps) {
    std::int32_t iseed = s.seed;
    double u = -1.0;
    common::RANDLCG(iseed, u);
    EXPECT_EQ(iseed, s.next) << s.seed;
    EXPECT_EQ(u, s.u) << s.seed;
  }
}

// AS 241 is accurate to about 1 part in 1e16; the rounding of two degree-7
// polynomials and their ratio adds a few units in the last place: 1e-15
// relative (about 4.5 ulp at 1.96).
TEST(NormQuant, ValuesInAllThreeRegions) {
  constexpr double kRel = 1e-15;
  struct Case { double p; double z; };
  const Case cases[] = {
      {0.5, 0.0},
      {0.8, 0.84162123357291441},      // |q| <= 0.425
      {0.3, -0.52440051270804078},     // |q| <= 0.425, negative
      {0.975, 1.9599639845400538},     // worked 1.959963984540054; r <= 5
      {0.95, 1.6448536269514722},      // worked 1.644853626951472; r <= 5
      {0.025, -1.9599639845400543},    // lower tail
      {1e-12, -7.0344838253011321},    // r > 5
  };
  for (const Case& c : cases) {
    int ifault = -1;
    const double z = common::NORMQUANT(c.p, ifault);
    EXPECT_EQ(ifault, 0) << c.p;
    EXPECT_NEAR(z, c.z, kRel * std::fabs(c.z)) << c.p;
  }
  int ifault = -1;
  EXPECT_NEAR(common::NORMQUANT(0.975, ifault), 1.959963984540054, 5e-16);
  EXPECT_NEAR(common::NORMQUANT(0.95, ifault), 1.644853626951472, 5e-16);
}

TEST(NormQuant, FaultsOutsideTheOpenUnitInterval) {
  const double bad[] = {0.0, 1.0, 1.5, -0.1, 1.000000019092114};
  for (double p : bad) {
    int ifault = -1;
    EXPECT_EQ(common::NORMQUANT(p, ifault), 0.0) << p;
    EXPECT_EQ(ifault, 1) << p;
  }
}

// A uniform of 1 or above is consumed and the next one used; a good first
// uniform is used as it is. The state after the call shows how many uniforms
// were drawn (states worked out in python3 as above).
TEST(NormalDeviate, RandComb2RedrawsAfterAFault) {
  struct Case { std::int32_t s1, s2; std::int32_t sw1_after, sw2_after; double u_used; };
  const Case cases[] = {
      {531919, 531977, 1956854799, 172374094, 0.8309636317954142},        // no fault
      {65421664, 1481316021, 2147443549, 40692, 0.999962438361343},        // U > 1 rejected
      {600226325, 1481316021, 2145802975, 40692, 0.9991984865150444},      // U = 1 rejected
  };
  for (const Case& c : cases) {
    SEED2 seed;
    common::SEEDSET(seed, c.s1, c.s2);
    const double z = common::normal_deviate(seed);
    EXPECT_EQ(seed.SW1, c.sw1_after);
    EXPECT_EQ(seed.SW2, c.sw2_after);
    int ifault = -1;
    EXPECT_EQ(z, common::NORMQUANT(c.u_used, ifault));
  }
}

// RANDCOMB3 gives 0 only from the absorbing state (0, 0, 0), so its redraw
// can only be seen with RANDCOMB2; here one draw, one uniform.
TEST(NormalDeviate, RandComb3UsesOneUniformWhenNoFault) {
  SEED3 seed{1, 2, 3};
  const double z = common::normal_deviate(seed);
  EXPECT_EQ(seed.IX, 171);
  EXPECT_EQ(seed.IY, 344);
  EXPECT_EQ(seed.IZ, 510);
  int ifault = -1;
  EXPECT_EQ(z, common::NORMQUANT(0.03381877363047378, ifault));
}

}  // namespace
