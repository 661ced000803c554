#!/usr/bin/env python3
"""Reference distances for the release-point tests, worked out apart from
the program: formula W (reduced latitudes, WGS 84) and formula F (series
formula, Bessel) written out again here from their definitions.

Run: python3 afstand_ref.py
Prints one C++ table row per pair of places; the test table in
core/tests/AfstandTest.cpp holds these printed values."""

import math

# Angles are taken as the tables store them: degrees, minutes, seconds and
# tenths, turned into radians with pi = 3.1415926535897 (as the program does).
PI_TABEL = 3.1415926535897


def radialen(graden, minuten, seconden, tienden, negatief):
    waarde = graden + minuten / 60 + seconden / 3600 + tienden / 36000
    r = (PI_TABEL * (1 / 180)) * waarde
    return -r if negatief else r


def formule_w(lat_o, lon_o, lat_r, lon_r):
    a = 6378137.0
    k = 0.99664718933525
    e2 = 0.0067394967422767
    fm = (lat_o + lat_r) * 0.5
    v = math.sqrt(1 + e2 * math.cos(fm) * math.cos(fm))
    lam = v * (lon_r - lon_o)
    bo = math.atan(k * math.tan(lat_o))
    br = math.atan(k * math.tan(lat_r))
    c = math.sin(bo) * math.sin(br) + math.cos(bo) * math.cos(br) * math.cos(lam)
    if c >= 1:
        meters = 0.0
    else:
        sigma = 2 * math.atan(1) + math.atan(-c / math.sqrt(1 - c * c))
        meters = sigma * a / v
    return math.floor(meters * 1000000 + 0.5) * 0.000001 * 0.001, meters


def formule_f(lat_o, lon_o, lat_r, lon_r):
    e2 = 0.0067192188
    k = 0.99665723
    m = 0.0323431
    pi = 4 * math.atan(1)
    rho = 648000 / pi
    fm = (lat_o + lat_r) * 0.5
    dphi = lat_o - lat_r
    dlam = lon_r - lon_o
    c2 = math.cos(fm) * math.cos(fm)
    s2 = math.sin(fm) * math.sin(fm)
    eta2 = e2 * c2
    v = math.sqrt(1 + eta2)
    v4 = v ** 4
    kk = m * v
    t = math.tan(fm)
    a_ = -(eta2 / (24 * v4)) * (1 + 3 * t * t + eta2 + 6 * eta2 * t * t)
    b_ = -eta2 * (1 / 12)
    bo = math.atan(math.tan(lat_o) * k)
    br = math.atan(math.tan(lat_r) * k)
    lam = (a_ * dphi * dphi + 1 + b_ * dlam * dlam * s2) * (v * dlam)
    h = math.sqrt(math.cos(bo) * math.cos(br) * math.sin(lam * 0.5) ** 2 + math.sin((br - bo) * 0.5) ** 2)
    sigma = 2 * math.atan(h / math.sqrt(1 - h * h))
    c_ = (eta2 / (24 * v4)) * (t * t - (1 + eta2 + 6 * eta2 * t * t))
    d_ = -eta2 * (1 / 12)
    mm = (1 + c_ * dphi * dphi + d_ * dlam * dlam * s2) * kk
    d = rho * sigma / mm + 0.5
    return math.floor(d * 1000) * 0.000001


def haversine_km(lat_o, lon_o, lat_r, lon_r):
    # A plain sphere, only to see that the ellipsoid values are plausible.
    dlat = lat_r - lat_o
    dlon = lon_r - lon_o
    x = math.sin(dlat / 2) ** 2 + math.cos(lat_o) * math.cos(lat_r) * math.sin(dlon / 2) ** 2
    return 2 * 6371.0088 * math.asin(math.sqrt(x))


# (name, loft (lat, lat sign, lon, lon sign), release point (same))
# Each coordinate: (degrees, minutes, seconds, tenths); sign "-" is south or west.
PAREN = [
    ("Utrecht - Quievrain", ((52, 5, 26, 3), "", (5, 7, 18, 4), ""), ((50, 24, 12, 0), "", (3, 41, 2, 0), "")),
    ("Antwerpen - Bourges", ((51, 13, 8, 5), "", (4, 24, 1, 2), "+"), ((47, 5, 4, 0), "", (2, 23, 46, 0), "+")),
    ("Lille - Barcelona", ((50, 37, 47, 0), " ", (3, 3, 27, 0), " "), ((41, 23, 9, 0), " ", (2, 10, 37, 0), " ")),
    ("Brussel - Pau", ((50, 50, 48, 0), "", (4, 21, 7, 0), ""), ((43, 17, 43, 0), "", (0, 22, 12, 0), "-")),
    ("Manchester - Tarbes", ((53, 28, 46, 0), "", (2, 14, 43, 0), "-"), ((43, 13, 59, 0), "", (0, 4, 42, 0), "")),
    ("Hamburg - Bordeaux", ((53, 33, 3, 0), "", (9, 59, 37, 0), ""), ((44, 50, 16, 0), "", (0, 34, 46, 0), "-")),
    ("Paris - Porto", ((48, 51, 24, 0), "", (2, 21, 8, 0), "E"), ((41, 8, 58, 0), "", (8, 36, 40, 0), "-")),
    ("Groningen - Orleans", ((53, 13, 10, 7), "", (6, 33, 58, 9), ""), ((47, 54, 9, 5), "", (1, 54, 32, 1), "")),
]


def cijfers(dmst):
    g, m, s, t = dmst
    return "%02d%02d%02d%d" % (g, m, s, t)


def main():
    for naam, hok, losp in PAREN:
        def rad(pos):
            lat, lat_sign, lon, lon_sign = pos
            return (radialen(*lat, lat_sign == "-"), radialen(*lon, lon_sign == "-"))

        lat_o, lon_o = rad(hok)
        lat_r, lon_r = rad(losp)
        w, _ = formule_w(lat_o, lon_o, lat_r, lon_r)
        f = formule_f(lat_o, lon_o, lat_r, lon_r)
        bol = haversine_km(lat_o, lon_o, lat_r, lon_r)
        print('    {"%s", {"%s", "%s", "%s", "%s"}, {"%s", "%s", "%s", "%s"}, %.9f, %.6f},  // sphere %.1f km'
              % (naam, cijfers(hok[0]), hok[1], cijfers(hok[2]), hok[3],
                 cijfers(losp[0]), losp[1], cijfers(losp[2]), losp[3], w, f, bol))
    # The worked examples: an exact distance of 123456.7891 m.
    meters = 123456.7891
    print("    // W: %.9f  F: %.6f" % (math.floor(meters * 1000000 + 0.5) * 0.000001 * 0.001,
                                     math.floor((meters + 0.5) * 1000) * 0.000001))


if __name__ == "__main__":
    main()
