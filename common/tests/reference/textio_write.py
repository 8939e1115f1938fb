#!/usr/bin/env python3
"""Reference values of textio_write.cpp: the exact decimal expansions of the
binary values the comments quote (decimal.Decimal of the double, or of the
IEEE single through struct.pack('f')), and their strings of 16 significant
digits (doubles) or 7 (singles), correctly rounded. Prints each expansion
beside the test's quotation (a quotation ending in '...' is the expansion
cut or rounded at its last quoted digit); exit status 1 when one differs."""
from decimal import ROUND_DOWN, ROUND_HALF_EVEN, Decimal, localcontext
import struct
import sys


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def digits(x, n):
    """The n significant digits of x, correctly rounded, without point or sign."""
    return f"{abs(x):.{n - 1}e}".split("e")[0].replace(".", "")


def leads(x, head):
    """Whether head is x's expansion cut, or rounded, at head's last digit."""
    mant, _, exp = head.partition("E")
    places = len(mant.split(".")[1])
    with localcontext() as ctx:
        ctx.prec = 2000
        m = Decimal(x).scaleb(-int(exp or 0))
        cut = m.quantize(Decimal(10) ** -places, rounding=ROUND_DOWN)
        rounded = m.quantize(Decimal(10) ** -places, rounding=ROUND_HALF_EVEN)
    return Decimal(mant) in (cut, rounded)


def expansion(x):
    """The exact decimal expansion of x, in plain or E notation as quoted."""
    d = Decimal(x)
    return format(d, "f") if 1e-6 < abs(x) < 1e20 else format(d, "E")


# (what, value, quoted expansion, significant digits, quoted digit string)
CASES = [
    ("0.285", float.fromhex("0x1.23d70a3d70a3dp-2"), "0.28499999999999997557...", 16, "2850000000000000"),
    ("0.1", 0.1, "0.1000000000000000055511...", None, None),
    ("1/3", 1.0 / 3.0, "0.33333333333333331483...", None, None),
    ("12.345", 12.345, "12.34500000000000063948...", 16, "1234500000000000"),
    ("9.99995", 9.99995, "9.99995000000000011652...", None, None),
    ("999.99996", 999.99996, "999.99995999999998730...", 16, "9999999600000000"),
    ("9.99996E+98", 9.99996e98, "9.99996000000000039...E+98", None, None),
    ("123.456", 123.456, "123.45600000000000306954...", None, None),
    ("-2/3", -2.0 / 3.0, "-0.66666666666666662965...", None, None),
    ("float(0.1)", single(0.1), "0.100000001490116119384765625", 7, "1000000"),
    ("float(1/3)", single(1.0 / 3.0), "0.3333333432674407958984375", 7, "3333333"),
    ("float(1234.5678)", single(1234.5678), "1234.5677490234375", 7, "1234568"),
    ("float(0.99996)", single(0.99996), "0.999960005283...", None, None),
    ("float(1E-38)", single(1e-38), "9.99999935...E-39", 7, "9999999"),
    ("float(-123.456)", single(-123.456), "-123.45600128173828125", 7, "1234560"),
]

bad = 0
for what, x, quoted, n, quoted_digits in CASES:
    e = expansion(x)
    if "..." in quoted:
        ok = leads(x, quoted.replace("...", ""))
    else:
        ok = e == quoted
    line = f"{what:17} {e[:40]}{'...' if len(e) > 40 else ''} test {quoted}"
    if n is not None:
        got = digits(x, n)
        ok = ok and got == quoted_digits
        line += f"; {n} digits {got} test {quoted_digits}"
    bad += not ok
    print(line + ("" if ok else "  DIFFERS"))
sys.exit(1 if bad else 0)
