#!/usr/bin/env python3
"""Reference values of random_test.cpp.

Generators in exact integer arithmetic, the congruences taken directly as
(a * s) mod m (no Schrage decomposition): L'Ecuyer's combined generator
(U = Z / 2147483520, one correctly rounded division), Wichmann-Hill (the
three quotients summed in double and the fractional part taken, as the
header gives) and the minimal standard generator (U = state / 2147483647
correctly rounded, from fractions). Seeds that make L'Ecuyer's generator
return 1 and above come from modular inverses. Normal quantiles: Phi from
its everywhere-convergent series Phi(x) = 1/2 + phi(x) sum x^(2n+1)/(2n+1)!!
in 80-digit decimals, inverted by bisection at the exact binary value of
each P. Prints each value beside the test's constant; exit status 1 when
one differs."""
from decimal import Decimal as D
from fractions import Fraction
import math

import refmath

M1, M2 = 2147483563, 2147483399
randcomb2 = refmath.randcomb2


def randcomb3(ix, iy, iz):
    ix, iy, iz = 171 * ix % 30269, 172 * iy % 30307, 170 * iz % 30323
    s = ix / 30269.0 + iy / 30307.0 + iz / 30323.0
    return ix, iy, iz, s - math.floor(s)


def randlcg(s):
    s = 16807 * s % 2147483647
    return s, float(Fraction(s, 2147483647))


values = []
s1, s2 = 531919, 531977
for want in [(1956854799, 172374094, 0.8309636317954142), (42253080, 565851914, 0.756180297951716),
             (645179039, 329080410, 0.1471949032698514)]:
    s1, s2, u = randcomb2(s1, s2)
    values.append(("RANDCOMB2 state and U", (s1, s2, u), want))

t1 = (-pow(40014, -1, M1)) % M1  # first step gives SW1 = 2147483562
t2 = pow(40692, -1, M2)          # first step gives SW2 = 1
t3 = 2147483521 * pow(40014, -1, M1) % M1
values.append(("seed giving Z = 2147483561", (t1, t2, randcomb2(t1, t2)[2]), (65421664, 1481316021, 1.000000019092114)))
values.append(("seed giving Z = 2147483520", (t3, t2, randcomb2(t3, t2)[2]), (600226325, 1481316021, 1.0)))
for s, want in [((65421664, 1481316021), (2147443549, 40692, 0.999962438361343)),
                ((600226325, 1481316021), (2145802975, 40692, 0.9991984865150444))]:
    a = randcomb2(*s)
    values.append(("normal deviate redraw", randcomb2(a[0], a[1]), want))

seed = (1, 2, 3)
for want in [(171, 344, 510, 0.03381877363047378), (29241, 28861, 26054, 0.7775418875596665),
             (5826, 24051, 2022, 0.05273524613909042)]:
    seed = randcomb3(*seed[:3])
    values.append(("RANDCOMB3 state and U", seed, want))
exact = Fraction(29241, 30269) + Fraction(28861, 30307) + Fraction(26054, 30323) - 2
values.append(("RANDCOMB3 second U, exact", str(round(D(exact.numerator) / D(exact.denominator), 19)),
               "0.7775418875596664246"))

s = 1
for want in [(16807, 16807.0 / 2147483647.0), (282475249, 0.13153778814316625), (1622650073, 0.7556053221950332)]:
    s, u = randlcg(s)
    values.append(("RANDLCG from 1", (s, u), want))
lcg = [(1, 16807, "0x1.069c00020d380p-17"), (2, 33614, "0x1.069c00020d380p-16"),
       (3, 50421, "0x1.89ea000313d40p-16"), (16807, 282475249, "0x1.0d63af121ac76p-3"),
       (127772, 2147464004, "0x1.fffecd13fffdap-1"), (127773, 2147480811, "0x1.ffffd3afffffap-1"),
       (127774, 13971, "0x1.b498000369300p-18"), (255546, 2147477975, "0x1.ffffa75fffff5p-1"),
       (255547, 11135, "0x1.5bf80002b7f00p-18"), (65535, 1101446745, "0x1.069af9660d35fp-1"),
       (65536, 1101463552, "0x1.069c00020d380p-1"), (1073741823, 1073733420, "0x1.fffef963fffdfp-2"),
       (1073741824, 1073750227, "0x1.0000834e00010p-1"), (1073741825, 1073767034, "0x1.000189ea00031p-1"),
       (127773168, 2147471223, "0x1.ffff3ddffffe8p-1"), (127773169, 4383, "0x1.11f0000223e00p-19"),
       (2147355873, 2147469676, "0x1.ffff25b3fffe5p-1"), (2147355874, 2836, "0x1.62800002c5000p-20"),
       (2147483645, 2147450033, "0x1.fffdf2c7fffbep-1"), (2147483646, 2147466840, "0x1.fffef963fffdfp-1"),
       (12345, 207482415, "0x1.8bbdc5e3177b9p-4"), (987654, 1567115249, "0x1.75a11fc6eb424p-1"),
       (1622650073, 984943658, "0x1.d5a86153ab50cp-2"), (695425565, 1411463981, "0x1.5084ecb6a109ep-1"),
       (2035525363, 1660279231, "0x1.8bd766ff17aedp-1"), (323946140, 691729835, "0x1.49d7ad5a93af6p-2"),
       (847877000, 1714741155, "0x1.98d37e8f31a70p-1"), (1397871145, 549235835, "0x1.05e563da0bcacp-2"),
       (103694313, 1181080874, "0x1.199774aa332efp-1"), (155555738, 937690167, "0x1.bf2021bb7e404p-2"),
       (1763673107, 337129808, "0x1.4183150283063p-3")]
for start, nxt, u in lcg:
    values.append((f"RANDLCG({start})", randlcg(start), (nxt, float.fromhex(u))))

for p, z in [(0.8, 0.84162123357291441), (0.3, -0.52440051270804078), (0.975, 1.9599639845400538),
             (0.95, 1.6448536269514722), (0.025, -1.9599639845400543), (1e-12, -7.0344838253011321)]:
    values.append((f"normal quantile({p})", float(refmath.normal_quantile(p)), z))

refmath.report(values)
