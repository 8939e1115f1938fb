#!/usr/bin/env python3
"""Reference values of portmanteau_test.cpp, in rational arithmetic rounded to
double at the end: the Ljung-Box sum N(N+2) sum_k rho_k^2/(N-k) on the decimal
values of the case "M=4 of 5 lags, N=50"; Keenan's statistic of the test's
series with M = 2 (Y and Y^2 regressed exactly on 1, Y(t-1), Y(t-2) over all
rows, a lag before the start being 0; F = NU2 S/(See - S), S = Sxe^2/Sxx) and
the first residuals E and XI. Prints each value beside the test's constant;
exit status 1 when one differs."""
from fractions import Fraction as F

import refmath


def residuals(X, y):
    k = len(X[0])
    xtx = [[sum(r[i] * r[j] for r in X) for j in range(k)] for i in range(k)]
    xty = [sum(r[i] * v for r, v in zip(X, y)) for i in range(k)]
    b = refmath.solve(xtx, xty)
    return [v - sum(bi * xi for bi, xi in zip(b, r)) for r, v in zip(X, y)]


values = []
rho = [F(v) for v in ("1", "0.3", "-0.2", "0.1", "0.05")]
n, m = 50, 4
q = n * (n + 2) * sum(rho[k] ** 2 / (n - k) for k in range(1, m + 1))
values.append(("PORTQ M=4 N=50", float(q), 7.636672707936088))

N, M = 40, 2
y = [F(((7 * t) % 11) - 5 + ((t * t) % 5), 4) for t in range(1, N + 1)]
X = [[F(1)] + [y[t - j] if t - j >= 0 else F(0) for j in range(1, M + 1)] for t in range(N)]
e = residuals(X, y)
xi = residuals(X, [v * v for v in y])
sxe = sum(a * b for a, b in zip(xi, e))
sxx = sum(a * a for a in xi)
see = sum(a * a for a in e)
s = sxe * sxe / sxx
nu2 = N - 2 * M - 2
values.append(("Keenan F", float(nu2 * s / (see - s)), 47.849479833682906))
for t, want in enumerate([-0.20497361603186542, -0.15886644836438824, 1.7800593372515747]):
    values.append((f"E({t + 1})", float(e[t]), want))
for t, want in enumerate([-0.82330158677283, -0.6723662835842906, 4.069982343426075]):
    values.append((f"XI({t + 1})", float(xi[t]), want))

refmath.report(values)
