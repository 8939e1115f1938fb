// Distribution functions and quantiles.
//
// Where each reference value comes from (all computed independently of the
// code under test, in python3 without scipy):
//   normal tail: 80-digit decimals, Phi from its everywhere-convergent series
//     (and the Laplace continued fraction far out), at the exact binary X;
//   incomplete gamma: its power series in 60-digit decimals with exact
//     Gamma of integers and half-integers, or exact forms (1 - exp(-X) for
//     shape 1, erf(sqrt X) for shape 1/2);
//   chi-square quantiles: bisection on that series; 2 degrees of freedom
//     exactly -2 ln(1 - P); G = ln Gamma(V/2) from python's math.lgamma;
//   log-gamma: python's math.lgamma;
//   beta: exact binomial sums in fractions for integer parameters, and the
//     closed forms I_x(1/2,1/2) = (2/pi) asin(sqrt x), I_x(1,b) = 1-(1-x)^b,
//     I_x(a,1) = x^a; quantiles by bisection on these;
//   F quantiles: F(2,n) and F(n,2) in closed form, F(even, even) from the
//     exact binomial sums, F(1,n) as the square of a t quantile from the
//     finite series of Abramowitz and Stegun 26.7.3.
// The script is reference/distributions.py; it prints each value beside
// the constant here.
#include <gtest/gtest.h>

#include <cmath>

#include "common/distributions.hpp"
#include "common/numeric.hpp"

namespace {

using common::sp;

// ---------------------------------------------------------------- NORMTAIL
// The constants are single-precision values (relative error up to 6e-8 each):
// below 1.28 the result is 0.5 - z*(...) with |z*(...)| < 0.5, so the error is
// a few 1e-8 absolute (1e-7 allowed); beyond 1.28 the rational form carries a
// few 1e-8 of relative error per constant (2e-7 allowed).
TEST(NormTail, UpperAndLowerTails) {
  constexpr double kAbsCentral = 1e-7;
  constexpr double kRelTail = 2e-7;
  struct Case { double x; double upper_tail; };  // Q(x) = P(Z > x)
  const Case cases[] = {
      {0.5, 0.30853753872598688},  {1.0, 0.15865525393145705},
      {1.28, 0.10027256795444209}, {1.5, 0.066807201268858071},
      {1.96, 0.024997895148220435}, {3.0, 0.0013498980316300946},
      {6.5, 4.0160005838591178e-11}, {7.5, 3.1908916729108963e-14},
      {12.0, 1.776482112077679e-33},
  };
  for (const Case& c : cases) {
    const double tol = c.x <= 1.28 ? kAbsCentral : kRelTail * c.upper_tail;
    EXPECT_NEAR(common::NORMTAIL(c.x, true), c.upper_tail, tol) << c.x;
    EXPECT_NEAR(common::NORMTAIL(-c.x, false), c.upper_tail, tol) << c.x;  // symmetry
    if (c.x <= 7.0) {
      EXPECT_NEAR(common::NORMTAIL(c.x, false), 1.0 - c.upper_tail, tol + 1e-16) << c.x;  // 1 - upper
    }
  }
}

TEST(NormTail, CutOffs) {
  struct Case { double x; bool upper; double expected; };
  const Case cases[] = {
      {0.0, true, 0.5},   {0.0, false, 0.5},
      {20.0, true, 0.0},  {20.0, false, 1.0},   // beyond UTZERO = 18.66
      {-20.0, true, 1.0}, {-20.0, false, 0.0},
      {7.5, false, 1.0},                        // lower tail beyond LTONE = 7
      {-7.5, true, 1.0},
  };
  for (const Case& c : cases) EXPECT_EQ(common::NORMTAIL(c.x, c.upper), c.expected) << c.x;
}

// ------------------------------------------------------------------ GAMINC
// TOL = 1e-7 stops the series or the continued fraction with a relative error
// of about 1e-7; LGAMSTIR adds about 5e-8 in the exponent: 5e-7 absolute.
TEST(GamInc, SeriesAndContinuedFraction) {
  constexpr double kAbs = 5e-7;
  struct Case { double x, p, expected; };
  const Case cases[] = {
      {0.5, 2.0, 0.090204010431049864},  // series (X <= 1)
      {3.0, 5.0, 0.18473675547622792},   // series (X < P)
      {0.3, 0.5, 0.56142197391900017},   // erf(sqrt 0.3)
      {0.001, 0.5, 0.035670591729679887},
      {0.9, 1.0, 0.59343034025940089},   // 1 - exp(-0.9)
      {2.5, 1.0, 0.91791500137610116},   // continued fraction, 1 - exp(-2.5)
      {5.0, 2.0, 0.95957231800548715},
      {10.0, 3.5, 0.99443031692705441},
      {30.0, 10.0, 0.99999287824913718},
      {50.0, 20.5, 0.99999922596104074},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_NEAR(common::GAMINC(c.x, c.p, ifault), c.expected, kAbs) << c.x << " " << c.p;
    EXPECT_EQ(ifault, 0);
  }
}

// Shape above 1000: the Wilson-Hilferty normal approximation, whose error is
// of order 1/shape times a small coefficient (about 2e-6 at shape 1500 against
// the exact series); 5e-6 absolute.
TEST(GamInc, LargeShapeAndLargeX) {
  struct Case { double x, p, expected, tol; };
  const Case cases[] = {
      {1500.0, 1500.0, 0.50343356116034865, 5e-6},
      {1450.0, 1500.0, 0.097316719030094284, 5e-6},
      {1600.0, 1500.0, 0.99438251397207289, 5e-6},
      {2.0e6, 3.0, 1.0, 0.0},  // X > XBIG = 1e6
      {0.0, 2.0, 0.0, 0.0},    // X = 0
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_NEAR(common::GAMINC(c.x, c.p, ifault), c.expected, c.tol) << c.x << " " << c.p;
    EXPECT_EQ(ifault, 0);
  }
}

TEST(GamInc, Faults) {
  struct Case { double x, p; };
  const Case cases[] = {{1.0, 0.0}, {1.0, -2.0}, {-1.0, 2.0}};
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_EQ(common::GAMINC(c.x, c.p, ifault), 0.0);
    EXPECT_EQ(ifault, 1);
  }
}

// ------------------------------------------------------------------ CHISQQ
// The iteration stops when a correction changes CH by at most E = 1.5e-5
// relative; the seven-term correction converges much faster than linearly, so
// the error left is below E relative.
TEST(ChisqQ, QuantilesOnEveryStartingPath) {
  const double kRel = sp(1.5E-5f);
  struct Case { double p, v, g, expected; const char* path; };
  const Case cases[] = {
      {0.95, 1.0, 0.5723649429247004, 3.8414588206941245, "Wilson-Hilferty"},
      {0.95, 10.0, 3.178053830347945, 18.307038053275143, "Wilson-Hilferty"},
      {0.99, 30.0, 25.191221182738683, 50.892181311517085, "Wilson-Hilferty"},
      {0.5, 3.0, -0.12078223763524543, 2.3659738843753382, "Wilson-Hilferty"},
      {0.999, 1.0, 0.5723649429247004, 10.827566170662731, "P tending to 1"},
      {0.5, 2.0, 0.0, 1.3862943611198906, "small start, 2 df"},
      {0.05, 2.0, 0.0, 0.10258658877510107, "small start, 2 df"},
      {0.99, 2.0, 0.0, 9.21034037197618, "Wilson-Hilferty, 2 df"},
      {0.01, 5.0, 0.2846828704729196, 0.55429807672827713, "small start"},
      {0.9, 0.3, 1.827813776214834, 0.8895970625780623, "V <= 0.32"},
      {0.95, 0.1, 2.968879201051731, 0.5318646048516795, "V <= 0.32"},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_NEAR(common::CHISQQ(c.p, c.v, c.g, ifault), c.expected, kRel * c.expected) << c.path;
    EXPECT_EQ(ifault, 0) << c.path;
  }
}

// With V < -1.24 ln P the small-chi-square start is returned at once when it
// is below E. For 1 degree of freedom at P = 1e-5 the exact quantile is
// qnorm(0.5 + 0.5e-5)^2 = (pi/2) 1e-10 (1 + O(1e-10)), and the start is
// (P/2 e^G 2^(1/2))^2 with G = ln sqrt(pi): the same up to the
// single-precision AA (relative 1e-7).
TEST(ChisqQ, SmallStartReturnedAtOnce) {
  int ifault = -1;
  EXPECT_NEAR(common::CHISQQ(1e-5, 1.0, 0.5723649429247004, ifault), 1.5707963268771435e-10, 1e-6 * 1.57e-10);
  EXPECT_EQ(ifault, 0);
}

TEST(ChisqQ, Faults) {
  struct Case { double p, v, g; int ifault; };
  const Case cases[] = {
      {0.9999999, 5.0, 0.2846828704729196, 1},
      {1e-6, 5.0, 0.2846828704729196, 1},
      // The bound is the single-precision 0.999998 = 0.99999797344...: the
      // double 0.999998 is above it.
      {0.999998, 5.0, 0.2846828704729196, 1},
      {0.95, 0.0, 0.0, 2},
      {0.95, -1.0, 0.0, 2},
      // A G inconsistent with V drives CH negative: GAMINC faults.
      {0.5, 1.0, 10.0, 3},
      {0.9, 0.3, 50.0, 3},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_EQ(common::CHISQQ(c.p, c.v, c.g, ifault), -1.0) << c.p << " " << c.v;
    EXPECT_EQ(ifault, c.ifault) << c.p << " " << c.v;
  }
  int ifault = -1;
  EXPECT_GT(common::CHISQQ(0.999997, 5.0, 0.2846828704729196, ifault), 0.0);
  EXPECT_EQ(ifault, 0);
  EXPECT_GT(common::CHISQQ(0.000002, 5.0, 0.2846828704729196, ifault), 0.0);  // above sp(2e-6)
  EXPECT_EQ(ifault, 0);
}

// ------------------------------------------------------- LGAMSTIR, LGAMLANC
// LGAMSTIR: the single-precision constants (0.918938533204673 is off by
// 2.6e-8, the others by less) bound the error by about 5e-8 absolute; the
// truncated Stirling series adds below 1e-10 for Y >= 7: 1e-7 absolute.
// LGAMLANC: the six-term Lanczos series is accurate to 2e-10 relative in
// Gamma, so 2e-10 absolute in ln Gamma, plus rounding of large values.
TEST(LogGamma, BothFormsAgainstLgamma) {
  struct Case { double x, lgamma; };
  const Case cases[] = {
      {0.001, 6.907178885383854}, {0.5, 0.5723649429247004}, {1.0, 0.0},
      {1.5, -0.12078223763524543}, {2.0, 0.0}, {3.7, 1.4280723266653883},
      {6.99, 6.560531049842762}, {7.0, 6.579251212010102}, {10.0, 12.801827480081467},
      {25.5, 56.389167643719944}, {100.0, 359.1342053695754},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_NEAR(common::LGAMSTIR(c.x, ifault), c.lgamma, 1e-7) << c.x;
    EXPECT_EQ(ifault, 0);
    EXPECT_NEAR(common::LGAMLANC(c.x), c.lgamma, 2e-10 + 4e-16 * std::fabs(c.lgamma)) << c.x;
  }
}

TEST(LogGamma, StirlingFaults) {
  for (double x : {0.0, -1.0, -2.5}) {
    int ifault = -1;
    EXPECT_EQ(common::LGAMSTIR(x, ifault), 0.0);
    EXPECT_EQ(ifault, 1);
  }
}

// ------------------------------------------------------------------ BETAFN
// Three Lanczos log-gammas, each within 2e-10: 1e-9 relative.
TEST(BetaFn, AgainstExactValues) {
  struct Case { double p, q, b; };
  const Case cases[] = {
      {0.5, 0.5, 3.14159265358979324}, {1.0, 1.0, 1.0}, {2.0, 3.0, 1.0 / 12.0},
      {0.5, 10.0, 0.5675463855030419}, {3.5, 4.5, 0.007669903939428203},
      {10.0, 20.0, 4.992508740634678e-09},  // 9! 19! / 29!
  };
  for (const Case& c : cases) EXPECT_NEAR(common::BETAFN(c.p, c.q), c.b, 1e-9 * c.b) << c.p << " " << c.q;
}

// --------------------------------------------------------------- BETARATIO
// ACU = 1e-15 on the terms; rounding of the series and of the exponential
// factor (argument of size 10) leaves a few 1e-15: 1e-13 absolute.
TEST(BetaRatio, AgainstExactValues) {
  constexpr double kAbs = 1e-13;
  struct Case { double x, p, q, lnbeta, expected; };
  const Case cases[] = {
      {0.3, 2.0, 3.0, -2.484906649788, 0.3483},
      {0.7, 2.0, 3.0, -2.484906649788, 0.9163},  // tails exchanged
      {0.5, 1.0, 1.0, 0.0, 0.5},
      {0.2, 5.0, 10.0, -9.21133987230927, 0.1298396258304},
      {0.9, 10.0, 2.0, -4.700480365792419, 0.6973568802000001},
      {0.05, 3.0, 40.0, -10.446973958541662, 0.35101360934622805},
      {0.4, 0.5, 0.5, 1.1447298858494002, 0.43590578315102513},  // Soper's continuation
      {0.2, 1.0, 2.5, -0.9162907318741551, 0.4275665977600538},
      {0.6, 3.3, 1.0, -1.1939224684724346, 0.1853101152959245},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_NEAR(common::BETARATIO(c.x, c.p, c.q, c.lnbeta, ifault), c.expected, kAbs)
        << c.x << " " << c.p << " " << c.q;
    EXPECT_EQ(ifault, 0);
  }
}

TEST(BetaRatio, EndPointsAndFaults) {
  struct Case { double x, p, q; int ifault; };
  const Case cases[] = {
      {0.0, 2.0, 3.0, 0}, {1.0, 2.0, 3.0, 0},
      {0.5, 0.0, 3.0, 1}, {0.5, 2.0, -1.0, 1},
      {-0.1, 2.0, 3.0, 2}, {1.5, 2.0, 3.0, 2},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_EQ(common::BETARATIO(c.x, c.p, c.q, 0.0, ifault), c.x);  // returned unchanged
    EXPECT_EQ(ifault, c.ifault) << c.x << " " << c.p << " " << c.q;
  }
}

// --------------------------------------------------------------- BETAQUANT
// The iteration stops when the squared Newton step is at most ACU = 10^IEX,
// IEX <= -14 for every ALPHA (1/A^0.2 > 1.1 since A <= 0.5), leaving at most
// one step of sqrt(ACU) <= 1e-7 undone: 1e-7 absolute.
TEST(BetaQuant, InvertsTheRatio) {
  constexpr double kAbs = 1e-7;
  struct Case { double pp, qq, lnbeta, alpha, expected; };
  const Case cases[] = {
      {2.0, 3.0, -2.484906649788, 0.3, 0.27238394207510536},
      {5.0, 10.0, -9.21133987230927, 0.95, 0.5400054465239322},   // tails exchanged
      {4.0, 4.0, -4.941642422609304, 0.5, 0.5},
      {10.0, 2.0, -4.700480365792419, 0.1, 0.6897565521874542},
      {1.0, 1.0, 0.0, 0.7, 0.7},
      {0.5, 0.5, 1.1447298858494002, 0.2, 0.09549150281252627},   // sin^2(pi/10)
      {1.0, 2.5, -0.9162907318741551, 0.4, 0.18480689039407727},
      {3.3, 1.0, -1.1939224684724346, 0.7, 0.8975528124952713},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_NEAR(common::BETAQUANT(c.pp, c.qq, c.lnbeta, c.alpha, ifault), c.expected, kAbs)
        << c.pp << " " << c.qq << " " << c.alpha;
    EXPECT_EQ(ifault, 0);
  }
}

// Fault 3 (BETARATIO failing inside the iteration) cannot be reached: every
// iterate is kept strictly inside (0, 1) and the parameters were checked.
TEST(BetaQuant, EndPointsAndFaults) {
  struct Case { double pp, qq, alpha; int ifault; };
  const Case cases[] = {
      {2.0, 3.0, 0.0, 0}, {2.0, 3.0, 1.0, 0},
      {0.0, 3.0, 0.5, 1}, {2.0, -3.0, 0.5, 1},
      {2.0, 3.0, -0.1, 2}, {2.0, 3.0, 1.1, 2},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_EQ(common::BETAQUANT(c.pp, c.qq, 0.0, c.alpha, ifault), c.alpha);
    EXPECT_EQ(ifault, c.ifault) << c.pp << " " << c.qq << " " << c.alpha;
  }
}

// ------------------------------------------------------------------ FQUANT
// x = BETAQUANT(...) is within 1e-7; the F value x/(1-x) NU2/NU1 then has a
// relative error of 1e-7/(x(1-x)), below 1e-6 for the cases here.
TEST(FQuant, AgainstExactQuantiles) {
  constexpr double kRel = 1e-6;
  struct Case { int nu1, nu2; double p, expected; };
  const Case cases[] = {
      {1, 20, 0.95, 4.351243503329277},   // worked value about 4.351; t(20) squared
      {1, 8, 0.99, 11.258624143272646},   // t(8) squared
      {2, 10, 0.95, 4.1028210151304005},  // n/2 ((1-p)^(-2/n) - 1)
      {2, 5, 0.9, 3.7797160787739514},
      {6, 2, 0.95, 19.329534015154024},   // x = p^(2/n)
      {3, 2, 0.5, 1.1349429226128769},
      {4, 6, 0.95, 4.533676950275241},    // exact binomial sums
      {10, 20, 0.99, 3.3681863891887414},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_NEAR(common::FQUANT(c.nu1, c.nu2, c.p, ifault), c.expected, kRel * c.expected)
        << c.nu1 << " " << c.nu2 << " " << c.p;
    EXPECT_EQ(ifault, 0);
  }
}

// Degrees of freedom below 1 return P with fault 1 before any log-gamma is
// taken (LGAMLANC(0) would divide by zero); P outside [0, 1] gives fault 2
// with the F transform of P; P = 1 gives the infinite quantile as HUGE.
TEST(FQuant, EndPointsAndFaults) {
  struct Case { int nu1, nu2; double p; int ifault; double expected; };
  const Case cases[] = {
      {0, 20, 0.95, 1, 0.95},
      {3, 0, 0.95, 1, 0.95},
      {-2, 5, 0.5, 1, 0.5},
      {2, 10, 1.5, 2, 1.5 / (1.0 - 1.5) * 10 / 2},
      {2, 10, -0.5, 2, -0.5 / (1.0 + 0.5) * 10 / 2},
      {2, 10, 0.0, 0, 0.0},
      {2, 10, 1.0, 0, common::HUGE},
  };
  for (const Case& c : cases) {
    int ifault = -1;
    EXPECT_EQ(common::FQUANT(c.nu1, c.nu2, c.p, ifault), c.expected) << c.nu1 << " " << c.nu2 << " " << c.p;
    EXPECT_EQ(ifault, c.ifault);
  }
}


// ------------------------------------------------------ last-digit values
// Results must agree to the last digit, which the tolerances above cannot
// show (a constant kept in double instead of single precision moves these
// results by about 1e-9). Reference: a separate python3 re-implementation of
// AS 66, AS 239, AS 91, ACM 291 and AS 109/R83 with the constants stated in
// the headers (single-precision ones rounded through struct.pack('f')),
// evaluated in IEEE double with the same order of operations; compared
// exactly. The script is reference/distributions_last_digit.py.
TEST(LastDigit, SinglePrecisionConstantsAndOrderOfOperations) {
  int f = -1;
  struct Case { const char* what; double got, expected; };
  const Case cases[] = {
      // 1.28 is above CON = 1.2799999713897705: the continued fraction.
      {"NORMTAIL(1.28, upper)", common::NORMTAIL(1.28, true), 0.10027256971964328},
      {"NORMTAIL(0.7, upper)", common::NORMTAIL(0.7, true), 0.24196364492710631},
      {"NORMTAIL(2.5, lower)", common::NORMTAIL(2.5, false), 0.9937903345280313},
      {"NORMTAIL(9, upper)", common::NORMTAIL(9.0, true), 1.1285884374628905e-19},
      {"GAMINC(0.9, 2.5) series", common::GAMINC(0.9, 2.5, f), 0.12393160150501664},
      {"GAMINC(7.5, 2.5) continued fraction", common::GAMINC(7.5, 2.5, f), 0.9896376616342161},
      {"GAMINC(1700, 1500) normal approximation", common::GAMINC(1700.0, 1500.0, f), 0.9999996451636899},
      {"LGAMSTIR(2.3)", common::LGAMSTIR(2.3, f), 0.15418943965176865},
      {"LGAMSTIR(11.25)", common::LGAMSTIR(11.25, f), 15.69530136164671},
      {"CHISQQ(0.95, 10)", common::CHISQQ(0.95, 10.0, common::LGAMSTIR(5.0, f), f), 18.30703810269026},
      {"CHISQQ(0.9, 0.3)", common::CHISQQ(0.9, 0.3, common::LGAMSTIR(0.15, f), f), 0.8895969360486191},
      {"CHISQQ(0.01, 5)", common::CHISQQ(0.01, 5.0, common::LGAMSTIR(2.5, f), f), 0.5542980731304495},
      {"CHISQQ(0.999, 1)", common::CHISQQ(0.999, 1.0, common::LGAMSTIR(0.5, f), f), 10.82756625189518},
      {"BETAQUANT(2.5, 7, 0.05)", common::BETAQUANT(2.5, 7.0, std::log(common::BETAFN(2.5, 7.0)), 0.05, f),
       0.07152999530353928},
      {"FQUANT(1, 20, 0.95)", common::FQUANT(1, 20, 0.95, f), 4.351242195214748},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

}  // namespace
