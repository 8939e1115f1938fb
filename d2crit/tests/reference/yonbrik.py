#!/usr/bin/env python3
"""Reference values of yonbrik_test.cpp ("Arma11Example": y(t) = 0.5 y(t-1)
+ e(t) - 0.3 e(t-1), m = 10, NOB = 100, ALPHA = 0.05): the d2 construction
in exact rational arithmetic (common/tests/reference/armaweights.py) and the
chi-square quantile with XNU degrees of freedom by bisection of the
regularised incomplete gamma function; Percentile = AHAT * quantile + BHAT.
Also the case NOB = 10 of "MultiplyingNobByTenDividesTheScale". Prints each
value, to the digits the test's comment quotes, beside the quotation; exit
status 1 when one differs."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "common", "tests", "reference"))
import armaweights  # noqa: E402
import refmath  # noqa: E402

r = armaweights.d2([0.5], [0.3], 10, nob=100)
q = armaweights.quantile(r["XNU"])
pctl = float(r["AHAT"]) * q + float(r["BHAT"])
quoted = [("TR1", float(r["TR1"]), "0.0174501"), ("TR2", float(r["TR2"]), "0.000160682"),
          ("TR3", float(r["TR3"]), "1.54905E-6"), ("AHAT", float(r["AHAT"]), "0.00964043"),
          ("BHAT", float(r["BHAT"]), "0.000782584"), ("XNU", float(r["XNU"]), "1.72892"),
          ("chi-square quantile", q, "5.454816"), ("Percentile", pctl, "0.0533694")]
r10 = armaweights.d2([0.5], [0.3], 10, nob=10)
quoted += [("NOB = 10 Percentile", float(r10["AHAT"]) * armaweights.quantile(r10["XNU"]) + float(r10["BHAT"]),
            "0.533694"), ("NOB = 10 XNU", float(r10["XNU"]), "1.7289")]
values = []
for name, got, text in quoted:
    digits = len(text.split("E")[0].replace(".", "").lstrip("0"))
    values.append((name, f"{got:.{digits}g}", f"{float(text):.{digits}g}"))
refmath.report(values)
