#!/usr/bin/env python3
"""Reference values of distributions_test.cpp, "LastDigit": a separate
implementation of NORMTAIL (AS 66), GAMINC (AS 239), LGAMSTIR (ACM 291),
CHISQQ (AS 91) with the normal quantile of AS 241, LGAMLANC, BETARATIO
(AS 63), BETAQUANT (AS 109 with remark AS R83) and FQUANT, in IEEE double
with the published constants (those the library takes in single precision
rounded through struct.pack('f')) and the published order of operations.
Prints each value beside the test's constant; exit status 1 when one
differs (the comparison is exact)."""
import math
import struct

import refmath


def sp(x):
    """The single-precision value of x."""
    return struct.unpack("f", struct.pack("f", x))[0]


# ---------------------------------------------------------------- AS 66
def normtail(x, upper):
    ltone, utzero, con = sp(7.0), sp(18.66), sp(1.28)
    p, q, r = sp(0.398942280444), sp(0.399903438504), sp(0.398942280385)
    a1, a2, a3 = sp(5.75885480458), sp(2.62433121679), sp(5.92885724438)
    b1, b2 = sp(-29.8213557808), sp(48.6959930692)
    c1, c2, c3 = sp(-3.8052e-8), sp(3.98064794e-4), sp(-0.151679116635)
    c4, c5, c6 = sp(4.8385912808), sp(0.742380924027), sp(3.99019417011)
    d1, d2, d3 = sp(1.00000615302), sp(1.98615381364), sp(5.29330324926)
    d4, d5 = sp(-15.1508972451), sp(30.789933034)
    up, z = upper, x
    if z < 0:
        up, z = not up, -z
    if z > ltone and not (up and z <= utzero):
        t = 0.0
    else:
        y = 0.5 * z * z
        if z > con:
            t = r * math.exp(-y) / (z + c1 + d1 / (z + c2 + d2 / (z + c3 + d3 / (z + c4 + d4 / (z + c5 + d5 / (z + c6))))))
        else:
            t = 0.5 - z * (p - q * y / (y + a1 + b1 / (y + a2 + b2 / (y + a3))))
    return t if up else 1.0 - t


# ---------------------------------------------------------------- ACM 291
def lgamstir(x):
    y, f = x, 0.0
    if y < 7.0:
        f = y
        while True:
            y = y + 1.0
            if y >= 7.0:
                break
            f = f * y
        f = -math.log(f)
    z = 1.0 / (y * y)
    return (f + (y - 0.5) * math.log(y) - y + sp(0.918938533204673)
            + (((sp(-0.000595238095238) * z + sp(0.000793650793651)) * z - sp(0.002777777777778)) * z
               + sp(0.083333333333333)) / y)


# ---------------------------------------------------------------- AS 239
def gaminc(x, p):
    tol, oflo, xbig, plimit, elimit = sp(1.0e-7), sp(1.0e30), sp(1.0e6), sp(1000.0), sp(-88.0)
    if x == 0.0:
        return 0.0
    if p > plimit:
        pn1 = 3.0 * math.sqrt(p) * ((x / p) ** (1.0 / 3.0) + 1.0 / (9.0 * p) - 1.0)
        return normtail(pn1, False)
    if x > xbig:
        return 1.0
    if x <= 1.0 or x < p:
        arg = p * math.log(x) - x - lgamstir(p + 1.0)
        c, g, a = 1.0, 1.0, p
        while True:
            a = a + 1.0
            c = c * x / a
            g = g + c
            if c <= tol:
                break
        arg = arg + math.log(g)
        return math.exp(arg) if arg >= elimit else 0.0
    arg = p * math.log(x) - x - lgamstir(p)
    a = 1.0 - p
    b = a + x + 1.0
    c = 0.0
    pn1, pn2, pn3, pn4 = 1.0, x, x + 1.0, x * b
    g = pn3 / pn4
    while True:
        a, b, c = a + 1.0, b + 2.0, c + 1.0
        an = a * c
        pn5 = b * pn3 - an * pn1
        pn6 = b * pn4 - an * pn2
        if abs(pn6) > 0.0:
            rn = pn5 / pn6
            if abs(g - rn) <= min(tol, tol * rn):
                break
            g = rn
        pn1, pn2, pn3, pn4 = pn3, pn4, pn5, pn6
        if abs(pn5) >= oflo:
            pn1, pn2, pn3, pn4 = pn1 / oflo, pn2 / oflo, pn3 / oflo, pn4 / oflo
    arg = arg + math.log(g)
    return 1.0 - math.exp(arg) if arg >= elimit else 1.0


# ---------------------------------------------------------------- AS 241
A = [3.3871328727963666080e0, 1.3314166789178437745e+2, 1.9715909503065514427e+3, 1.3731693765509461125e+4,
     4.5921953931549871457e+4, 6.7265770927008700853e+4, 3.3430575583588128105e+4, 2.5090809287301226727e+3]
B = [1.0, 4.2313330701600911252e+1, 6.8718700749205790830e+2, 5.3941960214247511077e+3, 2.1213794301586595867e+4,
     3.9307895800092710610e+4, 2.8729085735721942674e+4, 5.2264952788528545610e+3]
C = [1.42343711074968357734e0, 4.63033784615654529590e0, 5.76949722146069140550e0, 3.64784832476320460504e0,
     1.27045825245236838258e0, 2.41780725177450611770e-1, 2.27238449892691845833e-2, 7.74545014278341407640e-4]
Dc = [1.0, 2.05319162663775882187e0, 1.67638483018380384940e0, 6.89767334985100004550e-1,
      1.48103976427480074590e-1, 1.51986665636164571966e-2, 5.47593808499534494600e-4, 1.05075007164441684324e-9]
E = [6.65790464350110377720e0, 5.46378491116411436990e0, 1.78482653991729133580e0, 2.96560571828504891230e-1,
     2.65321895265761230930e-2, 1.24266094738807843860e-3, 2.71155556874348757815e-5, 2.01033439929228813265e-7]
Fc = [1.0, 5.99832206555887937690e-1, 1.36929880922735805310e-1, 1.48753612908506148525e-2,
      7.86869131145613259100e-4, 1.84631831751005468180e-5, 1.42151175831644588870e-7, 2.04426310338993978564e-15]


def horner(c, r):
    s = c[7]
    for k in range(6, -1, -1):
        s = s * r + c[k]
    return s


def normquant(p):
    q = p - 0.5
    if abs(q) <= 0.425:
        r = 0.180625 - q * q
        return q * horner(A, r) / horner(B, r)
    r = math.sqrt(-math.log(p if q < 0 else 1.0 - p))
    if r <= 5.0:
        r = r - 1.6
        v = horner(C, r) / horner(Dc, r)
    else:
        r = r - 5.0
        v = horner(E, r) / horner(Fc, r)
    return -v if q < 0 else v


# ---------------------------------------------------------------- AS 91
def chisqq(p, v, g):
    e, aa = sp(1.5e-5), sp(0.6931471806)
    xx = 0.5 * v
    c = xx - 1.0
    if v < -sp(1.24) * math.log(p):
        ch = (p * xx * math.exp(g + xx * aa)) ** (1.0 / xx)
        if ch < e:
            return ch
    elif v <= sp(0.32):
        ch, a = sp(0.4), math.log(1.0 - p)
        while True:
            q = ch
            p1 = 1.0 + ch * (sp(4.67) + ch)
            p2 = ch * (sp(6.73) + ch * (sp(6.66) + ch))
            t = -0.5 + (sp(4.67) + 2.0 * ch) / p1 - (sp(6.73) + ch * (sp(13.32) + 3.0 * ch)) / p2
            ch = ch - (1.0 - math.exp(a + g + 0.5 * ch + c * aa) * p2 / p1) / t
            if abs(q / ch - 1.0) <= sp(0.01):
                break
    else:
        x = normquant(p)
        p1 = sp(0.222222) / v
        ch = v * (x * math.sqrt(p1) + 1.0 - p1) ** 3
        if ch > sp(2.2) * v + 6.0:
            ch = -2.0 * (math.log(1.0 - p) - c * math.log(0.5 * ch) + g)
    while True:
        q = ch
        p1 = 0.5 * ch
        p2 = p - gaminc(p1, xx)
        t = p2 * math.exp(xx * aa + g + p1 - c * math.log(ch))
        b = t / ch
        a = 0.5 * t - b * c
        s1 = (210.0 + a * (140.0 + a * (105.0 + a * (84.0 + a * (70.0 + 60.0 * a))))) / 420.0
        s2 = (420.0 + a * (735.0 + a * (966.0 + a * (1141.0 + 1278.0 * a)))) / 2520.0
        s3 = (210.0 + a * (462.0 + a * (707.0 + 932.0 * a))) / 2520.0
        s4 = (252.0 + a * (672.0 + 1182.0 * a) + c * (294.0 + a * (889.0 + 1740.0 * a))) / 5040.0
        s5 = (84.0 + 264.0 * a + c * (175.0 + 606.0 * a)) / 2520.0
        s6 = (120.0 + c * (346.0 + 127.0 * c)) / 5040.0
        ch = ch + t * (1.0 + 0.5 * t * s1 - b * c * (s1 - b * (s2 - b * (s3 - b * (s4 - b * (s5 - b * s6))))))
        if abs(q / ch - 1.0) <= e:
            return ch


# ------------------------------------------------- Lanczos, AS 63, AS 109
def lgamlanc(x):
    cof = [76.18009172947146, -86.50532032941678, 24.01409824083091, -1.231739572450155,
           0.001208650973866179, -5.395239384953e-6]
    tmp = x + 5.5
    tmp = (x + 0.5) * math.log(tmp) - tmp
    ser = 1.000000000190015
    for j, cj in enumerate(cof, start=1):
        ser = ser + cj / (x + j)
    return tmp + math.log(2.5066282746310005 * ser / x)


def betafn(p, q):
    return math.exp(lgamlanc(p) + lgamlanc(q) - lgamlanc(p + q))


def betaratio(x, p, q, beta):
    acu = 1.0e-15
    if x == 0.0 or x == 1.0:
        return x
    psq = p + q
    cx = 1.0 - x
    if p < psq * x:
        xx, cx, pp, qq, swap = cx, x, q, p, True
    else:
        xx, pp, qq, swap = x, p, q, False
    term = ai = s = 1.0
    ns = int(qq + cx * psq)
    rx = xx / cx
    temp = qq - ai
    if ns == 0:
        rx = xx
    while True:
        term = term * temp * rx / (pp + ai)
        s = s + term
        temp = abs(term)
        if temp <= acu and temp <= acu * s:
            break
        ai = ai + 1.0
        ns = ns - 1
        if ns >= 0:
            temp = qq - ai
            if ns == 0:
                rx = xx
        else:
            temp = psq
            psq = psq + 1.0
    s = s * math.exp(pp * math.log(xx) + (qq - 1.0) * math.log(cx) - beta) / pp
    return 1.0 - s if swap else s


def betaquant(p, q, beta, alpha):
    fpu = 1.0e-37
    if alpha == 0.0 or alpha == 1.0:
        return alpha
    if alpha > 0.5:
        a, pp, qq, swap = 1.0 - alpha, q, p, True
    else:
        a, pp, qq, swap = alpha, p, q, False
    r = math.sqrt(-math.log(a * a))
    y = r - (2.30753 + 0.27061 * r) / (1.0 + (0.99229 + 0.04481 * r) * r)
    if pp > 1.0 and qq > 1.0:
        r = (y * y - 3.0) / 6.0
        s = 1.0 / (pp + pp - 1.0)
        t = 1.0 / (qq + qq - 1.0)
        h = 2.0 / (s + t)
        w = y * math.sqrt(h + r) / h - (t - s) * (r + 5.0 / 6.0 - 2.0 / (3.0 * h))
        x = pp / (pp + qq * math.exp(w + w))
    else:
        r = qq + qq
        t = 1.0 / (9.0 * qq)
        t = r * (1.0 - t + y * math.sqrt(t)) ** 3
        if t <= 0.0:
            x = 1.0 - math.exp((math.log((1.0 - a) * qq) + beta) / qq)
        else:
            t = (4.0 * pp + r - 2.0) / t
            x = math.exp((math.log(a * pp) + beta) / pp) if t <= 1.0 else 1.0 - 2.0 / (t + 1.0)
    r, t = 1.0 - pp, 1.0 - qq
    yprev, adj, prev = 0.0, 1.0, 0.0
    x = min(max(x, 0.0001), 0.9999)
    iex = int(max(-5.0 / pp ** 2 - 1.0 / a ** sp(0.2) - 13.0, -37.0))
    acu = 10.0 ** iex
    while True:
        y = betaratio(x, pp, qq, beta)
        y = (y - a) * math.exp(beta + r * math.log(x) + t * math.log(1.0 - x))
        if y * yprev <= 0.0:
            prev = max(abs(adj), fpu)
        g = 1.0
        while True:
            adj = g * y
            sq = adj * adj
            if sq < prev:
                tx = x - adj
                if 0.0 <= tx <= 1.0:
                    if prev <= acu or y * y <= acu:
                        return 1.0 - x if swap else x
                    if tx != 0.0 and tx != 1.0:
                        break
            g = g / 3.0
        if tx == x:
            return 1.0 - x if swap else x
        x, yprev = tx, y


def fquant(nu1, nu2, p):
    a, b = nu1 / 2, nu2 / 2
    x = betaquant(a, b, math.log(betafn(a, b)), p)
    return x / (1.0 - x) * nu2 / nu1


values = [
    ("NORMTAIL(1.28, upper)", normtail(1.28, True), 0.10027256971964328),
    ("NORMTAIL(0.7, upper)", normtail(0.7, True), 0.24196364492710631),
    ("NORMTAIL(2.5, lower)", normtail(2.5, False), 0.9937903345280313),
    ("NORMTAIL(9, upper)", normtail(9.0, True), 1.1285884374628905e-19),
    ("GAMINC(0.9, 2.5) series", gaminc(0.9, 2.5), 0.12393160150501664),
    ("GAMINC(7.5, 2.5) continued fraction", gaminc(7.5, 2.5), 0.9896376616342161),
    ("GAMINC(1700, 1500) normal approximation", gaminc(1700.0, 1500.0), 0.9999996451636899),
    ("LGAMSTIR(2.3)", lgamstir(2.3), 0.15418943965176865),
    ("LGAMSTIR(11.25)", lgamstir(11.25), 15.69530136164671),
    ("CHISQQ(0.95, 10)", chisqq(0.95, 10.0, lgamstir(5.0)), 18.30703810269026),
    ("CHISQQ(0.9, 0.3)", chisqq(0.9, 0.3, lgamstir(0.15)), 0.8895969360486191),
    ("CHISQQ(0.01, 5)", chisqq(0.01, 5.0, lgamstir(2.5)), 0.5542980731304495),
    ("CHISQQ(0.999, 1)", chisqq(0.999, 1.0, lgamstir(0.5)), 10.82756625189518),
    ("BETAQUANT(2.5, 7, 0.05)", betaquant(2.5, 7.0, math.log(betafn(2.5, 7.0)), 0.05), 0.07152999530353928),
    ("FQUANT(1, 20, 0.95)", fquant(1, 20, 0.95), 4.351242195214748),
]
if __name__ == "__main__":
    refmath.report(values)
