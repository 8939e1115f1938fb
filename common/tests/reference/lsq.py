#!/usr/bin/env python3
"""Reference values of lsq_test.cpp: the 4x4 inverse of the INVCPIV case by
exact rational Gauss-Jordan elimination, rounded to double at the end; the
MACHCON table with each literal and product rounded to IEEE single
(struct.pack('f')) and the square root rounded to single. Prints each value
beside the test's constant; exit status 1 when one differs."""
import math
import struct

import refmath


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


values = []
inv = refmath.inverse([[4, -2, 1, 3], [3, 6, -4, 2], [2, 1, 8, -5], [1, -3, 2, 7]])
want = [[0.25151148730350664, 0.02781136638452237, 0.009673518742442563, -0.10882708585247884],
        [-0.1608222490931076, 0.14087061668681983, 0.07073760580411124, 0.07920193470374849],
        [-0.09189842805320435, 0.009068923821039904, 0.11185006045949214, 0.11668681983071343],
        [-0.07859733978234583, 0.05380894800483676, -0.003022974607013301, 0.15900846432889965]]
for i in range(4):
    for j in range(4):
        values.append((f"inverse({i + 1},{j + 1})", float(inv[i][j]), want[i][j]))

tiny, eps, huge = single(8.43e-37), single(1.5e-5), single(3.37e38)
machcon = {1: tiny,
           2: single(math.sqrt(single(single(1.001) * tiny))),
           3: eps,
           4: single(math.sqrt(single(single(0.999) * eps))),
           5: single(math.sqrt(single(single(0.999) * huge))),
           6: huge}
want = {1: 8.429999909258048e-37, 2: 9.186092992488201e-19, 3: 1.4999999621068127e-05,
        4: 0.0038710464723408222, 5: 1.8348378464953827e+19, 6: 3.370000037275507e+38}
for i in range(1, 7):
    values.append((f"MACHCON({i})", machcon[i], want[i]))

refmath.report(values)
