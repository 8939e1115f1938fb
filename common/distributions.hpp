// Distribution functions and quantiles: normal tail area, incomplete gamma
// ratio, chi-square quantile, log-gamma (two forms), complete and incomplete
// beta, inverse incomplete beta and the F quantile. The normal quantile
// NORMQUANT is in random.hpp.
//
// All arguments and results are double unless marked int. IFAULT is an
// output status, 0 on success, always written. No routine keeps state or
// writes a message; a fault is reported only through IFAULT and the fault
// result listed here.
#pragma once

namespace common {

// Q(X) = P(Z > X) when UPPER, else P(X) = P(Z <= X) (AS 66).
double NORMTAIL(double X, bool UPPER);

// Incomplete gamma ratio P(P, X) (AS 239), P the shape.
// IFAULT 1: X < 0 or P <= 0, result 0.
double GAMINC(double X, double P, int& IFAULT);

// P-quantile of chi-square with V degrees of freedom (AS 91);
// G = ln Gamma(V/2), callers compute it with LGAMSTIR.
// Result -1.0 on any fault. IFAULT 1: P outside [0.000002, 0.999998]
// (single-precision bounds); 2: V <= 0; 3: GAMINC reported a fault.
double CHISQQ(double P, double V, double G, int& IFAULT);

// ln Gamma(X) (ACM 291, single-precision constants).
// IFAULT 1: X <= 0, result 0.
double LGAMSTIR(double X, int& IFAULT);

// ln Gamma(X) (six-term Lanczos series). X > 0 is not tested.
double LGAMLANC(double X);

// Complete beta function B(P, Q) = exp(LGAMLANC(P) + LGAMLANC(Q) - LGAMLANC(P+Q)).
double BETAFN(double P, double Q);

// Incomplete beta ratio I_X(P, Q) (AS 63); LNBETA = ln B(P, Q).
// IFAULT 1: P <= 0 or Q <= 0, result X; 2: X < 0 or X > 1, result X.
// X = 0 and X = 1 are returned unchanged with IFAULT 0.
double BETARATIO(double X, double P, double Q, double LNBETA, int& IFAULT);

// x with I_x(PP, QQ) = ALPHA (AS 109 with remark AS R83); LNBETA = ln B(PP, QQ).
// IFAULT 1: PP <= 0 or QQ <= 0, result ALPHA; 2: ALPHA < 0 or ALPHA > 1,
// result ALPHA; 3: BETARATIO reported a fault, result the current iterate.
// ALPHA = 0 and ALPHA = 1 are returned unchanged with IFAULT 0.
double BETAQUANT(double PP, double QQ, double LNBETA, double ALPHA, int& IFAULT);

// P-quantile of F with NU1 and NU2 degrees of freedom, from BETAQUANT with
// a = NU1/2, b = NU2/2: x/(1 - x) * NU2/NU1.
// IFAULT 1: NU1 <= 0 or NU2 <= 0, result P (nothing else is computed);
// 2: P < 0 or P > 1, result the F transform of P; 3: BETARATIO fault inside
// BETAQUANT, result the F transform of the current iterate.
// P = 1 gives HUGE (the quantile is infinite) with IFAULT 0; P = 0 gives 0.
double FQUANT(int NU1, int NU2, double P, int& IFAULT);

}  // namespace common
