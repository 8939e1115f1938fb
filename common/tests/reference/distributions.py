#!/usr/bin/env python3
"""Reference values of distributions_test.cpp (the tables checked within
tolerances), computed apart from the code under test, in 80-digit decimals
at the exact binary value of each argument:
  normal tail: Phi from its everywhere-convergent series;
  incomplete gamma: its power series, with ln Gamma from Stirling's series;
  chi-square quantiles: bisection on that series; 2 degrees of freedom
    exactly -2 ln(1 - P); G = ln Gamma(V/2) from python's math.lgamma;
  log-gamma: python's math.lgamma;
  complete beta and LNBETA: from the decimal log-gammas;
  incomplete beta: exact binomial sums in fractions for integer parameters
    (quantiles by bisection on them), and the closed forms
    I_x(1/2,1/2) = (2/pi) asin(sqrt x), I_x(1,b) = 1-(1-x)^b, I_x(a,1) = x^a
    and their inverses in IEEE double (math's functions);
  F quantiles: F(2,n) and F(n,2) in closed form in double, F(even, even)
    from the exact binomial sums, F(1,n) as the square of a t quantile from
    the finite series of Abramowitz and Stegun 26.7.3.
Each value is compared with the test's constant after rounding to double;
a constant that differs within the tolerance the test applies to it is
marked, one beyond it fails (exit status 1)."""
from decimal import Decimal as D
from fractions import Fraction
import math

import refmath
from refmath import bisect, chisq_quantile, gamma_p, lgamma, normal_cdf

ONE = D(1)
values = []


def check(name, got, want, tol=0.0):
    values.append((name, float(got), want, tol) if tol else (name, float(got), want))


# NORMTAIL: Q(x) = 1 - Phi(x).
for x, q in [(0.5, 0.30853753872598688), (1.0, 0.15865525393145705), (1.28, 0.10027256795444209),
             (1.5, 0.066807201268858071), (1.96, 0.024997895148220435), (3.0, 0.0013498980316300946),
             (6.5, 4.0160005838591178e-11), (7.5, 3.1908916729108963e-14), (12.0, 1.776482112077679e-33)]:
    check(f"Q({x})", ONE - normal_cdf(x), q, 1e-7 / q if x <= 1.28 else 2e-7)

# GAMINC(x, p) = P(p, x).
for x, p, want in [(0.5, 2.0, 0.090204010431049864), (3.0, 5.0, 0.18473675547622792),
                   (0.3, 0.5, 0.56142197391900017), (0.001, 0.5, 0.035670591729679887),
                   (0.9, 1.0, 0.59343034025940089), (2.5, 1.0, 0.91791500137610116),
                   (5.0, 2.0, 0.95957231800548715), (10.0, 3.5, 0.99443031692705441),
                   (30.0, 10.0, 0.99999287824913718), (50.0, 20.5, 0.99999922596104074),
                   (1500.0, 1500.0, 0.50343356116034865), (1450.0, 1500.0, 0.097316719030094284),
                   (1600.0, 1500.0, 0.99438251397207289)]:
    check(f"P({p}, {x})", gamma_p(p, x), want, 5e-7 / want)

# CHISQQ: the quantiles, and G = ln Gamma(V/2) as the test passes it.
for p, v, g, want in [(0.95, 1.0, 0.5723649429247004, 3.8414588206941245),
                      (0.95, 10.0, 3.178053830347945, 18.307038053275143),
                      (0.99, 30.0, 25.191221182738683, 50.892181311517085),
                      (0.5, 3.0, -0.12078223763524543, 2.3659738843753382),
                      (0.999, 1.0, 0.5723649429247004, 10.827566170662731),
                      (0.5, 2.0, 0.0, 1.3862943611198906), (0.05, 2.0, 0.0, 0.10258658877510107),
                      (0.99, 2.0, 0.0, 9.21034037197618),
                      (0.01, 5.0, 0.2846828704729196, 0.55429807672827713),
                      (0.9, 0.3, 1.827813776214834, 0.8895970625780623),
                      (0.95, 0.1, 2.968879201051731, 0.5318646048516795)]:
    exact = -2 * (ONE - D(p)).ln() if v == 2.0 else chisq_quantile(p, v)
    check(f"chi2 quantile({p}, {v})", exact, want, 1.5e-5)
    check(f"ln Gamma({v}/2)", math.lgamma(v / 2), g)
check("chi2 quantile(1e-5, 1)", chisq_quantile(1e-5, 1), 1.5707963268771435e-10, 1e-6)
check("ln Gamma(5/2)", math.lgamma(2.5), 0.2846828704729196)

# Log-gamma.
for x, want in [(0.001, 6.907178885383854), (0.5, 0.5723649429247004), (1.0, 0.0),
                (1.5, -0.12078223763524543), (2.0, 0.0), (3.7, 1.4280723266653883),
                (6.99, 6.560531049842762), (7.0, 6.579251212010102), (10.0, 12.801827480081467),
                (25.5, 56.389167643719944), (100.0, 359.1342053695754)]:
    check(f"math.lgamma({x})", math.lgamma(x), want)


def ln_beta(p, q):
    return lgamma(p) + lgamma(q) - lgamma(D(p) + D(q))


# Complete beta from the decimal log-gammas (exact for integers, pi for 1/2).
for p, q, want in [(0.5, 0.5, 3.14159265358979324), (2.0, 3.0, 1.0 / 12.0), (0.5, 10.0, 0.5675463855030419),
                   (3.5, 4.5, 0.007669903939428203), (10.0, 20.0, 4.992508740634678e-09)]:
    check(f"B({p}, {q})", ln_beta(p, q).exp(), want, 1e-9)


def ratio(x, p, q):
    """I_x(p, q): the closed forms in double, or for integer p, q the exact
    binomial sum at the binary value of x."""
    if p == 0.5 and q == 0.5:
        return 2 / math.pi * math.asin(math.sqrt(x))
    if p == 1.0 and q != int(q):
        return 1 - (1 - x) ** q
    if q == 1.0 and p != int(p):
        return x ** p
    a, b, x = int(p), int(q), Fraction(x)
    n = a + b - 1
    s = sum(math.comb(n, j) * x ** j * (1 - x) ** (n - j) for j in range(a, n + 1))
    return D(s.numerator) / D(s.denominator)


for x, p, q, lnbeta, want in [(0.3, 2.0, 3.0, -2.484906649788, 0.3483), (0.7, 2.0, 3.0, -2.484906649788, 0.9163),
                              (0.2, 5.0, 10.0, -9.21133987230927, 0.1298396258304),
                              (0.9, 10.0, 2.0, -4.700480365792419, 0.6973568802000001),
                              (0.05, 3.0, 40.0, -10.446973958541662, 0.35101360934622805),
                              (0.4, 0.5, 0.5, 1.1447298858494002, 0.43590578315102513),
                              (0.2, 1.0, 2.5, -0.9162907318741551, 0.4275665977600538),
                              (0.6, 3.3, 1.0, -1.1939224684724346, 0.1853101152959245)]:
    check(f"I_{x}({p}, {q})", ratio(x, p, q), want, 1e-13 / want)
    # The LNBETA the test passes, against ln B to the decimals it gives (the
    # test's result tolerance covers a few units in its last place).
    digits = len(repr(lnbeta).split(".")[1])
    check(f"ln B({p}, {q})", round(ln_beta(p, q), digits), lnbeta, 1e-14)

# Quantiles of the ratio: the closed forms inverted in double, the binomial
# sums by bisection in decimals.
for pp, qq, alpha, x, want in [(2.0, 3.0, 0.3, None, 0.27238394207510536),
                               (5.0, 10.0, 0.95, None, 0.5400054465239322),
                               (10.0, 2.0, 0.1, None, 0.6897565521874542),
                               (0.5, 0.5, 0.2, math.sin(math.pi / 10) ** 2, 0.09549150281252627),
                               (1.0, 2.5, 0.4, 1 - 0.6 ** (1 / 2.5), 0.18480689039407727),
                               (3.3, 1.0, 0.7, 0.7 ** (1 / 3.3), 0.8975528124952713)]:
    if x is None:
        x = bisect(lambda t: ratio(t, pp, qq), D(alpha), 0, 1)
    check(f"I^-1_{alpha}({pp}, {qq})", x, want, 1e-7 / want)


def t_two_sided(t, nu):
    """P(|T| < t), T Student with even nu: A&S 26.7.3,
    sin(theta) sum_k (2k-1)!!/(2k)!! cos(theta)^(2k), theta = atan(t/sqrt(nu))."""
    s, c2 = t / (t * t + nu).sqrt(), D(nu) / (t * t + nu)
    term, total = ONE, ONE
    for k in range(1, nu // 2):
        term = term * c2 * (2 * k - 1) / (2 * k)
        total += term
    return s * total


def f_quantile(nu1, nu2, p):
    """F(2,n) and F(n,2) in closed form in double; F(1,n) and F(even, even)
    by bisection in decimals."""
    if nu1 == 2:
        return nu2 / 2 * ((1 - p) ** (-2 / nu2) - 1)
    if nu2 == 2:
        x = p ** (2 / nu1)
        return x / (1 - x) * nu2 / nu1
    if nu1 == 1:
        t = bisect(lambda t: t_two_sided(t, nu2), D(p), 0, 100)
        return t * t
    x = bisect(lambda t: ratio(t, nu1 / 2, nu2 / 2), D(p), 0, 1)
    return x / (ONE - x) * nu2 / nu1


for nu1, nu2, p, want in [(1, 20, 0.95, 4.351243503329277), (1, 8, 0.99, 11.258624143272646),
                          (2, 10, 0.95, 4.1028210151304005), (2, 5, 0.9, 3.7797160787739514),
                          (6, 2, 0.95, 19.329534015154024), (3, 2, 0.5, 1.1349429226128769),
                          (4, 6, 0.95, 4.533676950275241), (10, 20, 0.99, 3.3681863891887414)]:
    check(f"F quantile({nu1}, {nu2}, {p})", f_quantile(nu1, nu2, p), want, 1e-6)

refmath.report(values)
