#!/usr/bin/env python3
"""Reference values of armaweights_test.cpp: the d2 construction in exact
rational arithmetic (the design matrix XMATDE of shifted psi-weights, the
exact inverse of XMATDE'XMATDE, the Toeplitz matrix of the MA operator and
its exact inverse, BMAT, OMEGA and its traces, AHAT, BHAT, XNU), rounded to
double at the end; the chi-square quantile with XNU degrees of freedom by
bisection of the regularised incomplete gamma function in 80-digit
decimals. Coefficients are the doubles the tests pass. Prints each value
beside the test's constant; exit status 1 when one differs.

d2(phi, theta, M, nob) is also used by d2crit/tests/reference/yonbrik.py."""
from fractions import Fraction as F

import refmath


def psi(a, m):
    """First m coefficients of 1/(1 - sum a(j) B^j)."""
    w = [F(1)] + [F(0)] * (m - 1)
    for i in range(1, m):
        w[i] = sum(a[j - 1] * w[i - j] for j in range(1, min(i, len(a)) + 1))
    return w


def d2(phi, theta, m, nob=0):
    """TR1, TR2, TR3, AHAT, BHAT, XNU and Pweio of the d2 construction for
    the AR polynomial 1 - sum phi B^j and the MA polynomial 1 - sum theta B^j
    over m weights; nob > 0 divides the inverted information matrix."""
    phi, theta = [F(v) for v in phi], [F(v) for v in theta]
    p, q = len(phi), len(theta)
    ynvphi, ynvthe = psi(phi, m), psi(theta, m)
    # Design: AR columns the psi-weights of the AR part shifted by L, MA
    # columns minus those of the MA part shifted by j.
    x = [[F(0)] * (p + q) for _ in range(m)]
    for L in range(1, p + 1):
        for h in range(L + 1, m + 1):
            x[h - 1][L - 1] = ynvphi[h - L - 1]
    for j in range(1, q + 1):
        for h in range(j + 1, m + 1):
            x[h - 1][p + j - 1] = -ynvthe[h - j - 1]
    xmcov = [[sum(x[s][i] * x[s][k] for s in range(m)) for k in range(p + q)] for i in range(p + q)]
    inv = refmath.inverse(xmcov)
    if nob > 0:
        inv = [[v / nob for v in row] for row in inv]
    vphi = [F(-1)] + phi + [F(0)] * (m - 1 - p)
    vthe = [F(1)] + [-t for t in theta] + [F(0)] * (m - 1 - q)
    xln = [[vthe[h - k] if h >= k else F(0) for k in range(m)] for h in range(m)]
    xiln = refmath.inverse(xln)
    pweio = [sum(xiln[h][k] * vphi[k] for k in range(m)) for h in range(m)]
    bmat = [[F(0)] * (p + q) for _ in range(m)]
    for L in range(1, p + 1):
        for h in range(m):
            bmat[h][L - 1] = xiln[h][L]
    for j in range(1, q + 1):
        # -(XILN times the shift by j, entries -1) times Pweio.
        shifted = [[xiln[h][c + j] if c + j < m else F(0) for c in range(m)] for h in range(m)]
        for h in range(m):
            bmat[h][p + j - 1] = sum(shifted[h][c] * pweio[c] for c in range(m))
    btb = [[sum(bmat[s][i] * bmat[s][k] for s in range(m)) for k in range(p + q)] for i in range(p + q)]
    n = p + q
    omega = [[sum(btb[i][s] * inv[s][k] for s in range(n)) for k in range(n)] for i in range(n)]
    om2 = [[sum(omega[i][s] * omega[s][k] for s in range(n)) for k in range(n)] for i in range(n)]
    om3 = [[sum(om2[i][s] * omega[s][k] for s in range(n)) for k in range(n)] for i in range(n)]
    tr1, tr2, tr3 = (sum(a[i][i] for i in range(n)) for a in (omega, om2, om3))
    return {"TR1": tr1, "TR2": tr2, "TR3": tr3, "AHAT": tr3 / tr2, "BHAT": tr1 - tr2 ** 2 / tr3,
            "XNU": tr2 ** 3 / tr3 ** 2, "Pweio": pweio}


def quantile(xnu, p=0.95):
    """The p-quantile of chi-square with XNU degrees of freedom (XNU rounded
    to double first, as the program has it)."""
    return float(refmath.chisq_quantile(p, float(xnu)))


if __name__ == "__main__":
    values = []
    r = d2([0.5], [0.3], 10)
    for name, want in [("TR1", 1.7450137438745736), ("TR2", 1.6068236831032363), ("TR3", 1.549047027840523),
                       ("AHAT", 0.9640429401991822), ("BHAT", 0.07825844066033268), ("XNU", 1.7289222644687074)]:
        values.append((f"ARMA(1,1) {name}", float(r[name]), want))
    # The test multiplies this quantile by AHAT within its tolerance 1.5e-5.
    values.append(("ARMA(1,1) chi-square quantile", quantile(r["XNU"]), 5.454816011865336, 1.5e-5))
    r = d2([0.5], [0.3], 10, nob=100)
    values.append(("ARMA(1,1) NOB = 100 TR1", float(r["TR1"]), 0.017450137438745735))
    r = d2([], [0.4], 5, nob=50)
    values.append(("MA(1) NOB = 50 TR1", float(r["TR1"]), 0.03254505352627898))
    refmath.report(values)
