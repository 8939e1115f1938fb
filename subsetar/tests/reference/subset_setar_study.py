#!/usr/bin/env python3
"""Independent recomputation of the subset SETAR studies lorvanth and kestovar.

    python3 subset_setar_study.py lorvanth|kestovar CONTROL OUTDIR

reads the control file CONTROL (one record a line, the values first on the
line) and writes into OUTDIR the printout, the Q-values file and the
QQ-values file that the program should write for it, under the names of the
control file, with CR LF line ends.

    python3 subset_setar_study.py

recomputes every fixture of the tests (../data/<program>_*.txt) and compares
the result with the stored .out, .q and .qq files: exit status 1 on a
difference.

An independent model of the studies, sharing nothing with the suite's
code: L'Ecuyer's combined generator seeded with 531919 and 531977, normal
deviates from Python's statistics.NormalDist (AS 241) with a uniform >= 1
drawn again, the subset SETAR fit by the normal equations solved here by
Gauss-Jordan elimination (a regressor is 0.0 where t - lag < 1; a regime with
no more rows than coefficients, or fitted exactly, fails), the Ljung-Box and
McLeod-Li statistics, chi-square points by bisection on the regularized
incomplete gamma function, the tallies by selection cell, and the Fortran
edit descriptors (I, F, E, D; at most 16 significant digits rounded half up,
no digit before the point of a value below 1, asterisks when too wide).
"""
import math
import os
import statistics
import sys
from decimal import ROUND_HALF_UP, Decimal

TINY = 8.43e-37
HUGE = 3.37e38


# ------------------------------------------------------------------ formats
def digits16(x):
    """x as a Decimal of at most 16 significant digits."""
    return Decimal("%.15e" % x)


def fmt_i(v, w):
    s = str(int(v))
    return "*" * w if len(s) > w else s.rjust(w)


def fmt_f(x, w, d):
    q = digits16(abs(x)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
    s = format(q, "f")
    if d > 0 and s.startswith("0."):
        s = s[1:]
    if d == 0 and s == "0":
        s = "0."
    elif d == 0:
        s = s + "."
    neg = x < 0 and q != 0
    s = ("-" if neg else "") + s
    return "*" * w if len(s) > w else s.rjust(w)


def fmt_e(x, w, d, letter):
    if x == 0:
        mant, exp = "0" * d, 0
    else:
        a = digits16(abs(x))
        exp = a.adjusted() + 1
        m = (a.scaleb(-exp)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
        if m >= 1:  # rounded up to 1.000..: one more in the exponent
            exp += 1
            m = (a.scaleb(-exp)).quantize(Decimal(1).scaleb(-d), rounding=ROUND_HALF_UP)
        mant = format(m, "f")[2:]
    neg = x < 0 and int(mant or "0") != 0
    e = ("+" if exp >= 0 else "-") + ("%02d" % abs(exp))
    s = ("-" if neg else "") + "." + mant + (letter + e if abs(exp) < 100 else e)
    return "*" * w if len(s) > w else s.rjust(w)


def parse_format(f):
    """A format text into a list of ('lit', text), ('/',), ('X', n) and
    ('I'|'F'|'E'|'D', w, d) items, repeat counts expanded."""
    f = f.strip()[1:-1]
    items, i = [], 0
    while i < len(f):
        c = f[i]
        if c in ", ":
            i += 1
        elif c == "'":
            j = f.index("'", i + 1)
            items.append(("lit", f[i + 1 : j]))
            i = j + 1
        elif c == "/":
            items.append(("/",))
            i += 1
        else:
            j = i
            while f[j].isdigit():
                j += 1
            rep = int(f[i:j]) if j > i else 1
            kind = f[j].upper()
            k = j + 1
            while k < len(f) and (f[k].isdigit() or f[k] == "."):
                k += 1
            width = f[j + 1 : k]
            if kind == "X":
                items.append(("X", rep))
            else:
                w, _, d = width.partition(".")
                items.extend([(kind, int(w), int(d or 0))] * rep)
            i = k
    return items


def write(out, form, *values):
    """Records of one formatted WRITE, appended to out."""
    items = parse_format(form)
    vals = []
    for v in values:
        vals.extend(v if isinstance(v, (list, tuple)) else [v])
    rec, k = "", 0
    while True:
        for it in items:
            if it[0] == "lit":
                rec += it[1]
            elif it[0] == "X":
                rec += " " * it[1]
            elif it[0] == "/":
                out.append(rec)
                rec = ""
            else:
                if k == len(vals):
                    out.append(rec)
                    return
                v = vals[k]
                k += 1
                kind, w, d = it
                if kind == "I":
                    rec += fmt_i(v, w)
                elif kind == "F":
                    rec += fmt_f(v, w, d)
                else:
                    rec += fmt_e(v, w, d, kind)
        out.append(rec)
        rec = ""
        if k == len(vals):
            return


# ------------------------------------------------------------------ numbers
class Seed2:
    def __init__(self, a, b):
        self.s1, self.s2 = a, b

    def uniform(self):
        k = self.s1 // 53668
        self.s1 = 40014 * (self.s1 - k * 53668) - k * 12211
        if self.s1 < 0:
            self.s1 += 2147483563
        k = self.s2 // 52774
        self.s2 = 40692 * (self.s2 - k * 52774) - k * 3791
        if self.s2 < 0:
            self.s2 += 2147483399
        z = self.s1 - self.s2
        if z < 1:
            z += 2147483562
        return z / 2147483520.0


NORMAL = statistics.NormalDist()


def normal(seed):
    while True:
        u = seed.uniform()
        if 0.0 < u < 1.0:
            return NORMAL.inv_cdf(u)


def acf(y, n, m):
    """Mean, standard deviation and autocorrelations at lags 0..m of y[1..n]."""
    mean = sum(y[1 : n + 1]) / n
    c = []
    for k in range(m + 1):
        c.append(sum((y[t] - mean) * (y[t + k] - mean) for t in range(1, n - k + 1)))
    rho = [ck / c[0] if c[0] != 0 else (1.0 if k == 0 else 0.0) for k, ck in enumerate(c)]
    return mean, math.sqrt(c[0] / n), c[0] / n, rho


def portq(rho, lags, n):
    return n * (n + 2) * sum(rho[k] ** 2 / (n - k) for k in range(1, lags + 1))


def gammainc_lower(a, x):
    """Regularized lower incomplete gamma P(a, x)."""
    if x <= 0:
        return 0.0
    lg = math.lgamma(a)
    if x < a + 1:
        term = total = 1.0 / a
        n = a
        while abs(term) > 1e-17 * abs(total):
            n += 1
            term *= x / n
            total += term
        return total * math.exp(-x + a * math.log(x) - lg)
    # continued fraction for Q(a, x)
    b = x + 1 - a
    c, d = 1e300, 1 / b
    h = d
    for i in range(1, 10000):
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = 1 / d if d != 0 else 1e300
        c = b + an / c
        if c == 0:
            c = 1e-300
        delta = d * c
        h *= delta
        if abs(delta - 1) < 1e-16:
            break
    return 1.0 - math.exp(-x + a * math.log(x) - lg) * h


def chi2_point(p, df):
    lo, hi = 0.0, 1.0
    while gammainc_lower(df / 2.0, hi / 2.0) < p:
        hi *= 2
    for _ in range(200):
        mid = (lo + hi) / 2
        if gammainc_lower(df / 2.0, mid / 2.0) < p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def solve_normal_equations(X, y):
    """Coefficients and the inverse of X'X by Gauss-Jordan elimination with
    partial pivoting; None when singular."""
    k = len(X[0])
    a = [[0.0] * (2 * k + 1) for _ in range(k)]
    for row, yy in zip(X, y):
        for i in range(k):
            for j in range(k):
                a[i][j] += row[i] * row[j]
            a[i][2 * k] += row[i] * yy
    for i in range(k):
        a[i][k + i] = 1.0
    for c in range(k):
        piv = max(range(c, k), key=lambda r: abs(a[r][c]))
        if abs(a[piv][c]) <= TINY:
            return None
        a[c], a[piv] = a[piv], a[c]
        p = a[c][c]
        a[c] = [v / p for v in a[c]]
        for r in range(k):
            if r != c:
                g = a[r][c]
                a[r] = [v - g * w for v, w in zip(a[r], a[c])]
    return [a[i][2 * k] for i in range(k)], [[a[i][k + j] for j in range(k)] for i in range(k)]


# ------------------------------------------------------------------ the fit
def regime_of(z, R, K):
    """Regime 1 takes every value up to R(2); regime j, R(j) < z <= R(j+1);
    regime K every value above R(K). R is 1-based."""
    j = 1
    while j < K and z > R[j + 1]:
        j += 1
    return j


def ssetfit(x, NOB, NM, NHP, model, R, iprt, out):
    """model = (delay, K, lags per regime); R 1-based R(1..K+1). Returns the
    fit as a dict, or None when it fails; prints the blocks when iprt = 1."""
    d, K, lags = model
    nj, s2, coef, se = [], [], [], []
    res = [0.0] * (NOB + 1)
    for j in range(1, K + 1):
        L = lags[j - 1]
        rows, ys, ts = [], [], []
        for t in range(NM + 1, NOB + 1):
            if regime_of(x[t - d], R, K) != j:
                continue
            rows.append([1.0] + [x[t - l] if t - l >= 1 else 0.0 for l in L])
            ys.append(x[t])
            ts.append(t)
        n = len(rows)
        if n <= len(L) + 1:
            return None
        sol = solve_normal_equations(rows, ys)
        if sol is None:
            return None
        b, V = sol
        S = 0.0
        for row, yy, t in zip(rows, ys, ts):
            e = yy - sum(r * c for r, c in zip(row, b))
            res[t] = e
            S += e * e
        s = [math.sqrt(abs(V[c][c])) * math.sqrt(abs(S / n)) for c in range(len(b))]
        if iprt == 1:
            write(out, "(' ','....Regime ',I6,5X,'NHB PER AR',I5)", j, n)
            write(out, "(' ','RESIDUAL SSQ, VAR ',2E16.5)", S, S / n)
            write(out, "(' ','PARAMETER ESTIMATES')")
            write(out, "(' ',7F10.4)", b)
            write(out, "(' ','PARAMETER ESTIMATES STANDARD ERRORS')")
            write(out, "(' ',7F10.4)", s)
        if S == 0.0:
            return None
        nj.append(n)
        s2.append(S)
        coef.append(b)
        se.append(s)
    C = sum(n * math.log(S / n) + 2 * (len(L) + 1) for n, S, L in zip(nj, s2, lags))
    naic = C / (NOB - max(NM, NHP, d))
    resvar = sum(s2) / sum(nj)
    if iprt == 1:
        write(out, "(' ','delay parameter ND = ',I5)", d)
        write(out, "(' ','number of regimes nK = ',I5)", K)
        write(out, "(' ','threshold vector R')")
        write(out, "(' ',10F7.4)", R[1 : K + 2])
        write(out, "(' ','nobs per regime vector NJ')")
        write(out, "(' ',14I5)", nj)
        write(out, "(' ','sum of squares per regime S2')")
        write(out, "(' ',7F10.4)", s2)
        write(out, "(' ','subset autoregressive for each regime')")
        for j in range(1, K + 1):
            write(out, "(' ','regime n. ',I5)", j)
            write(out, "(' ','AR order nxxp = ',I5)", len(lags[j - 1]))
            write(out, "(' ','subset AR lags')")
            write(out, "(' ',14I5)", lags[j - 1])
        write(out, "(' ','pooled ssq and var =  ',2E16.5)", sum(s2), resvar)
        write(out, "(' ','NAIC value ',E16.5)", naic)
        write(out, "(' ','Exit FFB = ',D14.6)", naic)
    return dict(model=model, R=list(R), nj=nj, s2=s2, coef=coef, se=se, res=res, naic=naic, resvar=resvar)


def subsets(n):
    """Non-empty subsets of 1..n: by size, then lexicographic."""
    out = []
    for size in range(1, n + 1):
        level = []
        for mask in range(1, 1 << n):
            s = [b + 1 for b in range(n) if mask & (1 << b)]
            if len(s) == size:
                level.append(s)
        out.extend(sorted(level))
    return out


# ------------------------------------------------------------------ control file
def read_control(path, search):
    lines = open(path).read().split("\n")
    pos = [0]

    def rec(n, kind=int):
        toks = lines[pos[0]].replace(",", " ").split()
        pos[0] += 1
        return [kind(t) for t in toks[:n]]

    def name():
        s = lines[pos[0]].rstrip("\r")
        pos[0] += 1
        return s[:72].rstrip()

    c = {}
    (c["NOB"], c["NSCART"], c["NAC"], c["MSPAN"], c["NM"], c["NDYP"], c["NHK"], c["NHP"]) = rec(8)
    (nhhq,) = rec(1)
    c["LAGQ"] = rec(nhhq)
    rec(3)
    (c["nrepl"],) = rec(1)
    (c["alpha"],) = rec(1, float)
    (c["IPRT"],) = rec(1)
    c["printout"], c["qvalues"], c["qqvalues"] = name(), name(), name()
    c["ND90"], c["NREG90"] = rec(2)
    c["R90"] = rec(c["NREG90"] + 1, float)
    c["LAG90"], c["COEF90"] = [], []
    for _ in range(c["NREG90"]):
        (np_,) = rec(1)
        c["LAG90"].append(rec(np_))
        c["COEF90"].append(rec(np_, float))
    if search:
        toks = lines[pos[0]].split()
        c["ISEVEN"], c["CHC"] = int(toks[0]), float(toks[1])
    else:
        (nmod,) = rec(1)
        c["models"] = []
        for _ in range(nmod):
            d, K = rec(2)
            R = rec(K + 1, float)
            lags = []
            for _ in range(K):
                (p,) = rec(1)
                lags.append(rec(p))
            c["models"].append((d, K, R, lags))
    return c


# ------------------------------------------------------------------ the study
def study(program, c):
    search = program == "kestovar"
    out, qrec, qqrec = [], [], []
    if search:
        write(out, "(' ','kestovar (mainpgm) February 2004',/,' ','estimate 2-regimes subset Setar by least squares search')")
    else:
        write(out, "(' ','lorvanth (mainpgm) February 2004',/,' ','estimate the input list of k-regimes subset Setar')")
    write(out, "(' ','number of replications nrepl = ',I10)", c["nrepl"])
    write(out, "(' ','NOB,NSCART,NAC,MSPAN,NM,NDYP,NHK,NHP= ',/,' ',I10,7I5)",
          c["NOB"], c["NSCART"], c["NAC"], c["MSPAN"], c["NM"], c["NDYP"], c["NHK"], c["NHP"])
    write(out, "(' ','Lag for Q computation NHHQ ',I5)", len(c["LAGQ"]))
    write(out, "(' ',10I5)", c["LAGQ"])
    write(out, "(' ','livello di significat. dei test alpha = ',F10.4)", c["alpha"])
    for label, key in (("data printout file", "printout"),
                       ("data file for storing Ljung-Box test Q values", "qvalues"),
                       ("data file for storing Li-McLeod test QQ values", "qqvalues")):
        out.append(" " + label)
        out.append(" " + c[key].ljust(72))
    write(out, "(' ','TRUE MODEL : ND90,NREG90 ',2I5)", c["ND90"], c["NREG90"])
    out.append(" THRESHOLD PARAMETERS ")
    write(out, "(' ',7F10.4)", c["R90"])
    for j in range(c["NREG90"]):
        write(out, "(' ','REGIME ',I5,5X,'AR LAGS AND COEFFICIENTS ',I5)", j + 1, len(c["LAG90"][j]))
        write(out, "(' ',14I5)", c["LAG90"][j])
        write(out, "(' ',7F10.4)", c["COEF90"][j])
    if search:
        write(out, "(' ','ISEVEN,CHC',I5,F10.4)", c["ISEVEN"], c["CHC"])
    out.append(" //")

    NOB, NM, NAC, NHP, IPRT = c["NOB"], c["NM"], c["NAC"], c["NHP"], c["IPRT"]
    alpha = c["alpha"]
    seed = Seed2(531919, 531977)
    cells, nosel = {}, 0
    points = {}

    def point(df):
        if df not in points:
            points[df] = chi2_point(1.0 - alpha, df)
        return points[df]

    for _rep in range(c["nrepl"]):
        ntot = c["NSCART"] + NOB
        e = [0.0] + [normal(seed) for _ in range(ntot)]
        xs = [0.0] * (ntot + 1)
        for t in range(1, NM + 1):
            xs[t] = e[t]
        for t in range(NM + 1, ntot + 1):
            z = xs[t - c["ND90"]]
            J = 1
            for j in range(1, c["NREG90"] + 1):
                if c["R90"][j - 1] < z <= c["R90"][j]:
                    J = j
            v = e[t]
            for lag, co in zip(c["LAG90"][J - 1], c["COEF90"][J - 1]):
                v = co * xs[t - lag] + v
            xs[t] = v
        x = [0.0] + xs[c["NSCART"] + 1 : c["NSCART"] + NOB + 1]
        n = NOB - NM
        sse = sum(e[t] ** 2 for t in range(c["NSCART"] + NM + 1, c["NSCART"] + NOB + 1)) / n
        dhm = sum(x[NM + 1 :]) / n
        var = sum(v * v for v in x[NM + 1 :]) / n - dhm * dhm
        mean, sd, gam0, rho = acf(x, NOB, NAC)
        srt = sorted(x[1:])
        mn, med, mx = srt[0], srt[NOB // 2 - 1], srt[-1]
        if IPRT > 0:
            write(out, "(' ','Time series Z statistics ZCOR : IEXIT ',I5)", 0)
            write(out, "(' ','Input data mean,sqm,var =',3D12.4)", mean, sd, gam0)
            write(out, "(' ','Data (nm+1,nob) dhm,ssql,var =',3D12.4)", dhm, n * var, var)
            write(out, "(' ','Error variance (nm+1,nob) sse =',D12.4)", sse)
            write(out, "(' ','Autocorrelation function')")
            write(out, "(' ',7F10.4)", rho)
            write(out, "(' ','time series minimum, median, maximum')")
            write(out, "(' ',3F16.4)", mn, med, mx)
            write(out, "(' ','//')")

        lo = mn - TINY
        best = None
        if search:
            best1 = None
            for d in range(1, c["NDYP"] + 1):
                for i in range(1, c["ISEVEN"] + 1):
                    r = mean - (1 - (i * c["CHC"] - 1) / c["ISEVEN"]) * sd
                    if not (lo < r < mx):
                        continue
                    R = [None, lo, r, mx]
                    for p1 in range(1, NHP + 1):
                        for p2 in range(1, NHP + 1):
                            lags = [list(range(1, p1 + 1)), list(range(1, p2 + 1))]
                            f = ssetfit(x, NOB, NM, NHP, (d, 2, lags), R, IPRT, out)
                            if f is not None and (best1 is None or f["naic"] < best1["naic"]):
                                best1 = f
            if best1 is not None:
                d, _, lags1 = best1["model"]
                R = best1["R"]
                for s1 in subsets(len(lags1[0])):
                    for s2 in subsets(len(lags1[1])):
                        f = ssetfit(x, NOB, NM, NHP, (d, 2, [s1, s2]), R, IPRT, out)
                        if f is not None and (best is None or f["naic"] < best["naic"]):
                            best = f
        else:
            for d, K, Rm, lags in c["models"]:
                R = [None] + list(Rm)
                R[1], R[K + 1] = lo, mx
                f = ssetfit(x, NOB, NM, NHP, (d, K, lags), R, IPRT, out)
                if f is not None and (best is None or f["naic"] < best["naic"]):
                    best = f
        if best is None:
            nosel += 1
            continue

        d, K, lags = best["model"]
        maxp = max([len(l) for l in lags] + [0])
        rmean, rsd, _, rrho = acf(best["res"], NOB, NAC)
        Q = [portq(rrho, l, NOB) for l in c["LAGQ"]]
        dfs = [l - maxp - 1 for l in c["LAGQ"]]
        IJ = [1 if df > 0 and q > point(df) else 0 for q, df in zip(Q, dfs)]
        w = [0.0] + [v * v for v in best["res"][1:]]
        wmean, wsd, _, wrho = acf(w, NOB, NAC)
        QQ = portq(wrho, NAC, NOB)
        qqpoint = point(NAC) if NAC > 0 else 0.0
        IJQQ = 1 if NAC > 0 and QQ > qqpoint else 0
        if IPRT > 0:
            write(out, "(' ','Residuals mean, sqm =',2F12.4)", rmean, rsd)
            write(out, "(' ','Residual autocorrelation function')")
            write(out, "(' ',7F10.4)", rrho)
            write(out, "(' ','Test Q : alpha,ppoint ',2F5.2)", alpha, 1 - alpha)
            for l, df, q, ij in zip(c["LAGQ"], dfs, Q, IJ):
                write(out, "(' ','Lag,df,Q,IJhQ ',I5,F5.0,F10.4,I5)", l, float(df), q, ij)
            write(out, "(' ','Squared residuals mean, sqm =',2F12.4)", wmean, wsd)
            write(out, "(' ','Squared residuals autocorrelation function')")
            write(out, "(' ',7F10.4)", wrho)
            write(out, "(' ','alpha,ppoint,rastem,QQ,IJQQ ',2F5.2,2F10.4,I5)", alpha, 1 - alpha, qqpoint, QQ, IJQQ)

        T = cells.setdefault((d, K), dict(n=0, thr={}, nj={}, s2={}, con={}, ord={}, lag={}, se={},
                                          obs=[0, 0], res=[0, 0], naic=[0, 0], q={}, qrej={}, qq=[0, 0], qqrej=0))

        def add(acc, key, v):
            a = acc.setdefault(key, [0.0, 0.0])
            a[0] += v
            a[1] += v * v

        T["n"] += 1
        for v in range(1, K + 2):
            add(T["thr"], v, best["R"][v])
        for j in range(K):
            add(T["nj"], j, best["nj"][j])
            add(T["s2"], j, best["s2"][j])
            add(T["con"], j, best["coef"][j][0])
            p = len(lags[j])
            if p == 0:
                continue
            T["ord"][(j, p)] = T["ord"].get((j, p), 0) + 1
            for i, L in enumerate(lags[j]):
                key = (p, j, L)
                a = T["lag"].setdefault(key, [0, 0.0, 0.0])
                a[0] += 1
                a[1] += best["coef"][j][i + 1]
                a[2] += best["coef"][j][i + 1] ** 2
                add(T["se"], key, best["se"][j][i + 1])
        for key, v in (("obs", var), ("res", best["resvar"]), ("naic", best["naic"]), ("qq", QQ)):
            T[key][0] += v
            T[key][1] += v * v
        for m, (q, ij) in enumerate(zip(Q, IJ)):
            add(T["q"], m, q)
            T["qrej"][m] = T["qrej"].get(m, 0) + ij
        T["qqrej"] += IJQQ
        if d == c["ND90"] and K == c["NREG90"]:
            write(qrec, "(6F12.6)", Q)
            write(qqrec, "(6F12.6)", QQ)

    def pair(a, n):
        m = a[0] / n
        return m, math.sqrt(abs(a[1] / n - m * m))

    kmax = 2 if search else c["NHK"]
    for d in range(1, c["NDYP"] + 1):
        for k in range(1, kmax + 1):
            T = cells.get((d, k))
            n = T["n"] if T else 0
            write(out, "(' ',/,' ','D  ',I5,5X,'K ',I5,5X,'occurs ',5F5.0)", d, k, float(n))
            if n > 0:
                for v in range(1, k + 2):
                    write(out, "(' ','threshold(mean,se)',5X,2F12.4)", *pair(T["thr"][v], n))
                for j in range(k):
                    write(out, "(' ','regime,n(mean,se)',I5,5X,2F10.0,/,' ','res. sum of squares (m,se)',5X,2F12.4)",
                          j + 1, *pair(T["nj"][j], n), *pair(T["s2"][j], n))
                    write(out, "(' ','CONSTANT : mean,se ',2F12.4)", *pair(T["con"][j], n))
                    for pas in range(2 if search else 1):
                        for p in range(1, NHP + 1):
                            if (j, p) not in T["ord"]:
                                continue
                            if pas == 0:
                                write(out, "(' ','p = ',I5,5X,'times for regime ',5F5.0)", p, float(T["ord"][(j, p)]))
                            for L in range(1, NHP + 1):
                                a = T["lag"].get((p, j, L))
                                if a is None:
                                    continue
                                m = a[0]
                                if not search:
                                    write(out, "(' ','lag ',I5,'occurs ',F5.0,'mean,se ',2F12.4)", L, float(m),
                                          *pair(a[1:], m))
                                elif pas == 0:
                                    write(out, "(' ','lag ',I5,' occurs ',F5.0,' mean,se ',2F12.4)", L, float(m),
                                          *pair(a[1:], m))
                                else:
                                    write(out, "(' ','lag ',I5,' occurs ',F5.0,' SE: mean,se ',2F12.4)", L, float(m),
                                          *pair(T["se"][(p, j, L)], m))
                write(out, "(' ','observation variance (mean,se)',2F14.4)", *pair(T["obs"], n))
                write(out, "(' ','residual variance (mean,se)',2F14.4)", *pair(T["res"], n))
                write(out, "(' ','             NAIC (mean,se)',2F14.4)", *pair(T["naic"], n))
                for m, l in enumerate(c["LAGQ"]):
                    write(out, "(' ','Lag ',I5,5X,'Q (m,se)',2F14.4,5X,'rejects ',F5.0,' times')",
                          l, *pair(T["q"][m], n), float(T["qrej"][m]))
                write(out, "(' ','Test QQ (mean,se)',2F14.4,5X,'rejects ',F5.0,' times')",
                      *pair(T["qq"], n), float(T["qqrej"]))
            write(out, "(' ','/')")
    if nosel > 0:
        write(out, "(' ','replications without a selected model (in no cell) ',I10)", nosel)
    return out, qrec, qqrec


def check_fixtures():
    """Recomputes the tests' fixtures; 0 when each matches its stored files."""
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    bad = 0
    for name in sorted(os.listdir(data)):
        program = name.split("_")[0]
        if not name.endswith(".txt") or program not in ("lorvanth", "kestovar"):
            continue
        stem = os.path.join(data, name[:-4])
        c = read_control(stem + ".txt", program == "kestovar")
        for ext, recs in zip((".out", ".q", ".qq"), study(program, c)):
            with open(stem + ext, newline="") as f:
                stored = f.read()
            same = stored == "".join(r + "\r\n" for r in recs)
            print("%-28s %s" % (name[:-4] + ext, "reproduced" if same else "DIFFERS"))
            bad += 0 if same else 1
    return 1 if bad else 0


def main():
    if len(sys.argv) == 1:
        sys.exit(check_fixtures())
    program, control, outdir = sys.argv[1], sys.argv[2], sys.argv[3]
    c = read_control(control, program == "kestovar")
    out, qrec, qqrec = study(program, c)
    os.makedirs(outdir, exist_ok=True)
    for name, recs in ((c["printout"], out), (c["qvalues"], qrec), (c["qqvalues"], qqrec)):
        with open(os.path.join(outdir, name), "w", newline="") as f:
            f.write("".join(r + "\r\n" for r in recs))


if __name__ == "__main__":
    main()
