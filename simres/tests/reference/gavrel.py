#!/usr/bin/env python3
"""Reference values of gavrel_test.cpp ("PrintoutOfAHandWorkedCase", and the
three-regime case of "VarianceLineAndNaicForOneTwoAndThreeRegimes"): the
series Z = 1, 2, 1, 1, 3, 0.5 and the residuals of the two-regime model
(R = 1, constants 0 and 10, delay 1; RES(1) = 0) in double precision: mean,
variance C0/N and its square root, the lag-1 autocorrelation C1/C0, Q(1) =
N (N + 2) rho1^2/(N - 1), the residual sums of squares, NAIC and the
variances. Each value is shown in the printout's format beside the field the
test expects; exit status 1 when one differs."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "common", "tests", "reference"))
import refmath  # noqa: E402


def stats(y):
    n = len(y)
    m = sum(y) / n
    c0 = sum((v - m) * (v - m) for v in y)
    c1 = sum((y[t] - m) * (y[t + 1] - m) for t in range(n - 1))
    return m, c0 / n, math.sqrt(c0 / n), c1 / c0


def dform(x, d=4):
    """Fortran Dw.d without the field width: .dddD+ee."""
    if x == 0:
        return "." + "0" * d + "D+00"
    mant, exp = f"{x:.{d - 1}e}".split("e")
    digits = mant.replace("-", "").replace(".", "")
    return f"{'-' if x < 0 else ''}.{digits}D{int(exp) + 1:+03d}"


def fform(x, w, d):
    """Fortran Fw.d: the zero before the point dropped."""
    s = f"{x:{w + 1}.{d}f}".replace("0.", ".", 1) if abs(x) < 1 else f"{x:{w}.{d}f}"
    return s[-w:]


z = [1.0, 2.0, 1.0, 1.0, 3.0, 0.5]
R, const = 1.0, (0.0, 10.0)
res = [0.0] + [z[t] - const[0 if z[t - 1] <= R else 1] for t in range(1, 6)]
nj = [sum(1 for t in range(1, 6) if (z[t - 1] <= R) == (k == 0)) for k in range(2)]
ssr = [sum(res[t] ** 2 for t in range(1, 6) if (z[t - 1] <= R) == (k == 0)) for k in range(2)]
neff = sum(nj)
naic = (nj[0] * math.log(ssr[0] / nj[0]) + 2 + nj[1] * math.log(ssr[1] / nj[1]) + 2) / neff
mz, vz, sz, rz = stats(z)
mr, vr, sr, rr = stats(res)
q1 = 6 * 8 * rr * rr / 5

values = [
    ("Z mean var sqm", "".join(f"{dform(v):>12}" for v in (mz, vz, sz)), "   .1417D+01   .7014D+00   .8375D+00"),
    ("Z rho1", fform(rz, 10, 4), "    -.5759"),
    ("RES", [round(v, 10) for v in res], [0.0, 2.0, -9.0, 1.0, 3.0, -9.5]),
    ("RES mean var sqm", "".join(f"{dform(v):>12}" for v in (mr, vr, sr)), "  -.2083D+01   .2653D+02   .5151D+01"),
    ("RES rho1", fform(rr, 10, 4), "    -.3963"),
    ("n.obs. per regime", nj, [3, 2]),
    ("SSR", " " + "".join(fform(v, 12, 6) for v in ssr), "    14.000000  171.250000"),
    ("NAIC", fform(naic, 11, 6), "   3.504258"),
    ("variances", " " + "".join(fform(v, 12, 6) for v in (ssr[0] / nj[0], ssr[1] / nj[1], sum(ssr) / neff)),
     "     4.666667   85.625000   37.050000"),
    ("Q(1)", fform(q1, 10, 4), "    1.5075"),
    ("NAIC, 7 decimals", round(naic, 7), 3.5042579),
]
# VarianceLineAndNaicForOneTwoAndThreeRegimes, three regimes: split at 1 and
# 2.5, constants 0, 10, 20; the variance line holds regimes 1 and 2 and the
# pooled variance of all three.
R3, const3 = (1.0, 2.5), (0.0, 10.0, 20.0)
reg3 = [None] + [0 if z[t - 1] <= R3[0] else 1 if z[t - 1] <= R3[1] else 2 for t in range(1, 6)]
res3 = [0.0] + [z[t] - const3[reg3[t]] for t in range(1, 6)]
nj3 = [reg3.count(k) for k in range(3)]
ssr3 = [sum(res3[t] ** 2 for t in range(1, 6) if reg3[t] == k) for k in range(3)]
naic3 = sum(n * math.log(s / n) + 2 for n, s in zip(nj3, ssr3)) / sum(nj3)
values += [
    ("three regimes: n.obs.", nj3, [3, 1, 1]),
    ("three regimes: SSR", " " + "".join(fform(v, 12, 6) for v in ssr3), "    14.000000   81.000000  380.250000"),
    ("three regimes: NAIC", fform(naic3, 11, 6), "   4.191323"),
    ("three regimes: NAIC, 7 decimals", round(naic3, 7), 4.1913226),
    ("three regimes: variances",
     " " + "".join(fform(v, 12, 6) for v in (ssr3[0] / nj3[0], ssr3[1] / nj3[1], sum(ssr3) / sum(nj3))),
     "     4.666667   81.000000   95.050000"),
]
# The values the test's comments quote, to the digits quoted.
quoted = ["1.41667", "0.701389", "0.837490", "-0.575908", "-2.08333", "26.5347", "5.15119", "-0.396275", "1.507525"]
got = (mz, vz, sz, rz, mr, vr, sr, rr, q1)
values.append(("quoted values", [f"{v:.{len(q.split('.')[1])}f}" for v, q in zip(got, quoted)], quoted))
refmath.report(values)
