#!/usr/bin/env python3
"""Reference value of auxiliary_test.cpp (SCALNRM of 6.7, 3.6, 8.0): the
scaled Euclidean norm evaluated in double precision from its definition:
scale 6.7, ssq = 1 + (3.6/6.7)**2; at 8.0 the sum is rescaled,
ssq = ssq * (6.7/8)**2 + 1 with the square formed first; norm =
8 * sqrt(ssq). Also (ssq * ratio) * ratio, which ends one unit higher.
Prints each value beside the test's constant; exit status 1 when one
differs."""
import math
import sys

ssq = 1.0 + (3.6 / 6.7) ** 2
ratio = 6.7 / 8.0
norm = 8.0 * math.sqrt(ssq * (ratio * ratio) + 1.0)
other = 8.0 * math.sqrt((ssq * ratio) * ratio + 1.0)

want = 11.038568747804218
print(f"SCALNRM           {norm!r:24} test {want!r}{'' if norm == want else '  DIFFERS'}")
print(f"(ssq*r)*r instead {other!r:24} ({'one unit higher' if other == math.nextafter(want, math.inf) else 'NOT one unit higher'})")
sys.exit(0 if norm == want and other == math.nextafter(want, math.inf) else 1)
