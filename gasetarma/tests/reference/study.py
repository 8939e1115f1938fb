#!/usr/bin/env python3
"""Reference values of study_test.cpp:
  - the innovations of the small control file's first replication: L'Ecuyer's
    generator from 531919, 531977 in exact integer arithmetic, each uniform
    taken to the normal quantile in 80-digit decimals (a uniform outside
    (0, 1) drawn again), e(1..3) and y(1..3) = e(501..503);
  - the refit criteria NAIC, BIC, AICC of two regimes (k = 3, n = 120,
    S = 110; k = 4, n = 80, S = 90) and NAIC of one (k = 3, n = 100, S = 90)
    in 80-digit decimals;
  - the d2 distances of the residual-test cases in fractions: the true
    regime 1 (phi 0.5, MA part 1 + 0.4 B) has pi-weights 0.9 (-0.4)^(i-1),
    i = 1..NPI = 5.
Prints each value beside the test's constant; exit status 1 when one
differs (the test's constants carry about 20 digits: compared after
rounding to double)."""
from decimal import Decimal as D
from fractions import Fraction as F
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "common", "tests", "reference"))
import refmath  # noqa: E402

values = []
s1, s2 = 531919, 531977
e = []
while len(e) < 503:
    s1, s2, u = refmath.randcomb2(s1, s2)
    if 0.0 < u < 1.0:
        e.append(None if 3 <= len(e) < 500 else float(refmath.normal_quantile(u)))
for t, want in enumerate([0.95798021287403736123, 0.69406825726277477546, -1.0485401663624448689]):
    values.append((f"e({t + 1})", e[t], want))
for t, want in enumerate([-0.5598625584459764321, 0.22044035665115142805, -0.55157029701766943282]):
    values.append((f"y({t + 1}) = e({t + 501})", e[t + 500], want))


def criteria(regimes):
    """NAIC, BIC, AICC of regimes (k, n, S)."""
    nt = sum(n for _, n, _ in regimes)
    sl = sum(n * (D(s) / n).ln() for _, n, s in regimes)
    naic = (sl + 2 * sum(k for k, _, _ in regimes)) / nt
    bic = (sl + sum(k * D(n).ln() for k, n, _ in regimes)) / nt
    aicc = (sl + sum(D((n + k) * n) / (n - k - 2) for k, n, _ in regimes)) / nt
    return naic, bic, aicc


naic, bic, aicc = criteria([(3, 120, 110), (4, 80, 90)])
values += [("NAIC, two regimes", float(naic), 0.064906388068775522115),
           ("BIC, two regimes", float(bic), 0.15435929690398384427),
           ("AICC, two regimes", float(aicc), 1.0906995725576121849),
           ("NAIC, one regime", float(criteria([(3, 100, 90)])[0]), -0.045360515657826301228)]

pitrue = [F(9, 10) * F(-4, 10) ** (i - 1) for i in range(1, 6)]
for what, pihat, want in [("D2 AR(1) only in regime 1", [F(1, 2), 0, 0, 0, 0], 0.3141846016),
                          ("D2 regime 1 without lags", [0] * 5, 0.9641846016)]:
    values.append((what, float(sum((a - b) ** 2 for a, b in zip(pitrue, pihat))), want))
refmath.report(values)
