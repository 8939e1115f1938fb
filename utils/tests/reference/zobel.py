#!/usr/bin/env python3
"""Reference value of nuvix_test.cpp (Zobel): the Ljung-Box Q of zobel's 20
autocorrelations of N = 104 observations, Q = N (N + 2) sum r(k)^2/(N - k),
with r(k) the single-precision values of the table (struct.pack('f')). In
double precision with the terms added in increasing k, and in exact
rationals. Prints each value beside the test's constant; exit status 1 when
one differs. The free-form record: Q rounded to 16 significant digits,
shown with 15 decimals, right-justified in 24 columns."""
from decimal import Decimal, Context
from fractions import Fraction
import struct
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "common", "tests", "reference"))
import refmath  # noqa: E402

R = [-0.01, 0.033, 0.026, 0.034, 0.114, 0.104, 0.01, -0.129, 0.07, 0.032,
     0.097, -0.124, -0.114, -0.074, 0.158, -0.102, -0.014, -0.194, -0.007, 0.018]
N = 104
r = [struct.unpack("f", struct.pack("f", v))[0] for v in R]

s = 0.0
for k in range(1, 21):
    s = s + r[k - 1] * r[k - 1] / float(N - k)
q_double = float(N * (N + 2)) * s
q_exact = N * (N + 2) * sum(Fraction(r[k - 1]) ** 2 / (N - k) for k in range(1, 21))

# Free form: 16 significant digits, shown with 15 decimals in 24 columns.
free = str(Context(prec=16).plus(Decimal(q_double)).quantize(Decimal(10) ** -15))
values = [("Q, double", repr(q_double), "20.100984404788406"),
          ("Q, exact rationals", f"{float(q_exact):.15g}", "20.1009844047884"),
          ("Q, free form", f"{free:>24}", "      20.100984404788410")]
refmath.report(values)
