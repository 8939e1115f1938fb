#!/usr/bin/env python3
"""Reference values of stats_test.cpp (ZCOR, "ten quarters, M=3"): the exact
autocovariances C_k/N and autocorrelations C_k/C0 in rational arithmetic,
rounded to double once at the end. Prints each value beside the test's
constant; exit status 1 when one differs."""
from fractions import Fraction as F
import math

import refmath

y = [F(v) for v in ("0.75", "-0.25", "1", "0.25", "-1.25", "2.25", "0.5", "-1.5", "1.25", "0.75")]
n, m = len(y), 3
ybar = sum(y) / n
c = [sum((y[t] - ybar) * (y[t + k] - ybar) for t in range(n - k)) for k in range(m + 1)]

values = [("ybar", float(ybar), 0.375), ("sd", math.sqrt(c[0] / n), 1.0738365797457265)]
values += [(f"gam({k + 1})", float(c[k] / n), want)
           for k, want in enumerate([1.153125, -0.4859375, -0.525, 0.6859375])]
values += [(f"rho({k + 1})", float(c[k] / c[0]), want)
           for k, want in enumerate([1.0, -0.42140921409214094, -0.45528455284552843, 0.5948509485094851])]

refmath.report(values)
