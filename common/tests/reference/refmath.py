"""Shared pieces of the reference scripts (standard library only):
high-precision decimal functions (pi, log-gamma, the regularised incomplete
gamma function, the normal distribution function and quantile), bisection,
L'Ecuyer's generator in exact integer arithmetic, exact Gauss-Jordan
solution in fractions, and the report that prints each value beside the
test's constant."""
from decimal import Decimal as D, getcontext
from fractions import Fraction
import math
import sys

getcontext().prec = 80
EPS = D(10) ** -75


def machin_pi():
    """pi to the working precision (Machin's formula)."""
    def arctan_inv(k):
        total, power, n, sign = D(0), D(1) / k, 1, 1
        while power > EPS * EPS:
            total += sign * power / n
            power /= k * k
            n += 2
            sign = -sign
        return total
    return 16 * arctan_inv(5) - 4 * arctan_inv(239)


PI = machin_pi()
SQRT_2PI = (2 * PI).sqrt()


def bernoulli(n):
    """B_0..B_n as fractions (B_1 = -1/2), from
    sum over k = 0..m of C(m+1, k) B_k = 0."""
    b = [Fraction(1)]
    for m in range(1, n + 1):
        b.append(-sum(math.comb(m + 1, k) * b[k] for k in range(m)) / (m + 1))
    return b


B2K = [bernoulli(60)[2 * k] for k in range(31)]


def lgamma(z):
    """ln Gamma(z), z > 0, to about 60 digits: Stirling's series at z + 40,
    brought back by the recurrence."""
    z = D(z)
    shift = D(1)
    while z < 40:
        shift *= z
        z += 1
    s = (z - D(1) / 2) * z.ln() - z + (2 * PI).ln() / 2
    for k in range(1, 31):
        b = B2K[k]
        s += D(b.numerator) / D(b.denominator) / (2 * k * (2 * k - 1) * z ** (2 * k - 1))
    return s - shift.ln()


def gamma_p(a, x):
    """Regularised lower incomplete gamma P(a, x) from its power series."""
    a, x = D(a), D(x)
    if x == 0:
        return D(0)
    term, total, n = D(1), D(1), 0
    while term > EPS * total:
        n += 1
        term = term * x / (a + n)
        total += term
    return (a * x.ln() - x - lgamma(a + 1)).exp() * total


def normal_cdf(x):
    """Phi(x) from the everywhere-convergent series
    1/2 + phi(x) sum x^(2n+1)/(2n+1)!!."""
    x = D(x)
    term, total, n = x, x, 0
    while abs(term) > EPS * abs(total):
        n += 1
        term = term * x * x / (2 * n + 1)
        total += term
    return D(1) / 2 + (-(x * x) / 2).exp() / SQRT_2PI * total


def bisect(f, target, lo, hi, tol=D(10) ** -30):
    """The x in [lo, hi] with f(x) = target, f increasing."""
    lo, hi, target = D(lo), D(hi), D(target)
    while hi - lo > tol:
        mid = (lo + hi) / 2
        if f(mid) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def chisq_quantile(p, nu):
    """The p-quantile of chi-square with nu degrees of freedom."""
    nu = D(nu)
    return bisect(lambda x: gamma_p(nu / 2, x / 2), D(p), 0, 200)


def normal_quantile(p):
    """The normal p-quantile at the exact binary value of the double p."""
    return bisect(normal_cdf, D(p), -10, 10)


def randcomb2(s1, s2):
    """One step of L'Ecuyer's combined generator in exact integer arithmetic
    (the congruences taken directly as (a * s) mod m): the new states and
    U = Z / 2147483520, one correctly rounded division."""
    s1, s2 = 40014 * s1 % 2147483563, 40692 * s2 % 2147483399
    z = s1 - s2
    if z < 1:
        z += 2147483562
    return s1, s2, z / 2147483520.0


def solve(a, b):
    """Exact solution of a x = b (exact numbers) by Gauss-Jordan elimination."""
    n = len(a)
    m = [[Fraction(v) for v in row] + [Fraction(b[i])] for i, row in enumerate(a)]
    for col in range(n):
        p = next(r for r in range(col, n) if m[r][col] != 0)
        m[col], m[p] = m[p], m[col]
        m[col] = [v / m[col][col] for v in m[col]]
        for r in range(n):
            if r != col and m[r][col] != 0:
                f = m[r][col]
                m[r] = [v - f * w for v, w in zip(m[r], m[col])]
    return [row[n] for row in m]


def inverse(a):
    """Exact inverse of a square matrix of exact numbers."""
    n = len(a)
    cols = [solve(a, [Fraction(int(i == j)) for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def report(values):
    """Prints (name, computed, test constant[, tolerance]) lines and exits with
    status 1 when a computed value differs from the constant. A tolerance is
    the relative one the test itself applies to that constant: a value that
    differs within it is marked but does not fail."""
    bad = 0
    width = max(len(v[0]) for v in values)
    for name, got, want, *tol in values:
        note = ""
        if got != want:
            rel = abs(got - want) / abs(want) if want else abs(got)
            if tol and rel <= tol[0]:
                note = f"  differs by {rel:.1e} relative, within the test's tolerance {tol[0]:g}"
            else:
                note = "  DIFFERS"
                bad += 1
        print(f"{name:{width}} {got!r} test {want!r}{note}")
    sys.exit(1 if bad else 0)
