#!/usr/bin/env python3
"""Writes the expected text files of the results reports per pigeon and per
flight for the small loft of PrestatieLijstenTest.cpp, worked out from the
column tables of the layouts (titles, widths, cell rules, totals), apart
from the program's own code. Run it from this folder after a change of the
layouts or of the loft: python3 prestatielijsten.py"""

import math

SEP = ","  # the edition's decimal separator: a point in the English edition, set per edition below

NAMEN = {1: "Afdeling", 2: "Rayon", 3: "Sector", 4: "Provinc."}  # others empty


def naam(n):
    return NAMEN.get(n, "")


# ---- the loft -----------------------------------------------------------------------

DUIVEN = {
    ("2020", "NL", "1234567"): dict(naam="Snelle", geslacht="M", land="NL"),
    ("2019", "NL", "7654321"): dict(naam="Blauwe", geslacht="V", land="NL"),
    ("2021", "BE123", "7777777"): dict(naam="Langenaam Duifje", geslacht="V", land="BE"),
    ("2020", "NL", "1111111"): dict(naam="Vierde", geslacht="M", land="NL"),
}

VLUCHTEN = {
    "V01": dict(datum=(2021, 5, 1), losplaats="Quievrain", afstand=150.5, wind="ZW", weer="Zonnig", temp=18,
                aantal={1: 30, 2: 5, 3: 120}),
    "V02": dict(datum=(2021, 5, 15), losplaats="Meaux", afstand=300.25, wind="N", weer="", temp=None,
                aantal={1: 20, 2: 20}),
    "V03": dict(datum=(2022, 6, 4), losplaats="Orleans", afstand=480.0, wind="", weer="Regen", temp=0,
                aantal={1: 40, 5: 400}),
}

# Results: bird, flight, prizes, points, performance points, coefficients,
# nomination, speed, clock (date, h, m, s) and remark.
RESULTATEN = [
    dict(duif=("2020", "NL", "1234567"), vlucht="V01", prijs={1: 3, 2: 1}, punten={1: 45.5}, pres={1: 7},
         extra={1: 10.0, 2: 20.0}, get=2, snelheid=1100.5, klok=((2021, 5, 1), 10, 5, 30), opm="Goed"),
    dict(duif=("2020", "NL", "1234567"), vlucht="V02", prijs={1: 10}, punten={1: 12.25}, pres={1: 3},
         extra={1: 50.0}, get=0, snelheid=1234.567, klok=((2021, 5, 15), 11, 0, 0),
         opm="Een zeer lange opmerking tekst!"),
    dict(duif=("2020", "NL", "1234567"), vlucht="V03", prijs={}, punten={}, pres={}, extra={}, get=5, snelheid=0,
         klok=None, opm=""),
    dict(duif=("2019", "NL", "7654321"), vlucht="V01", prijs={1: 1, 2: 2}, punten={1: 50.0}, pres={1: 9},
         extra={1: 3.33, 2: 40.0}, get=1, snelheid=1150.125, klok=((2021, 5, 1), 9, 58, 1), opm=""),
    dict(duif=("2021", "BE123", "7777777"), vlucht="V01", prijs={}, punten={}, pres={}, extra={}, get=None,
         snelheid=0, klok=((2021, 4, 30), 8, 0, 0), opm="Te vroeg"),
    dict(duif=("2020", "NL", "1111111"), vlucht="V01", prijs={}, punten={}, pres={}, extra={}, get=None,
         snelheid=0, klok=((2021, 5, 1), 12, 0, None), opm=""),
]


# ---- formats --------------------------------------------------------------------------

def rechts(t, w):
    return t if len(t) >= w else " " * (w - len(t)) + t


def vast(v, p, d):
    """Fixed with d decimals after rounding to p significant digits."""
    x = float("%.*g" % (p, v))
    return ("%.*f" % (d, x)).replace(".", SEP)


def formaat(v, d):
    """"##0.00"-like: at least one digit before the separator, d decimals."""
    return ("%.*f" % (d, v)).replace(".", SEP)


def heel(v, w):
    return rechts(str(v) if v else "", w)


def vastcel(v, p, d, w):
    return rechts(vast(v, p, d) if v else "", w)


def datum(d):
    return "%02d-%02d-%04d" % (d[2], d[1], d[0])


def ringtekst(key):
    jaar, organ, ring = key
    return (organ + "-" if organ else "") + jaar[-2:] + "-" + ring


def tijd(u, m, s):
    if u is None or m is None:
        return ""
    twee = lambda x: "%02d" % x
    return twee(u) + ":" + twee(m) + ":" + (twee(s) if s is not None else "00")


def afstand_en(a):
    t = vast(a, 8, 4)
    return t[:-5] + ":" + t[-4:]


def afstand(a, ed, w):
    if a == 0:
        return rechts("", w)
    return rechts(afstand_en(a) if ed == "en" else vast(a, 8, 3), w)


def float_to_str(v):
    t = repr(float(v))
    if t.endswith(".0"):
        t = t[:-2]
    return t.replace(".", SEP)


def f32(x):
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


class Pagina:
    def __init__(self, kolommen):
        self.kop = [{}, {}, {}]
        self.breedte = {}
        self.kolommen = kolommen

    def kolom(self, k, w, kop1="", kop2=""):
        self.breedte[k] = w
        self.kop[0][k] = kop1
        self.kop[1][k] = kop2

    def vast(self, t, w):
        return t[:w].ljust(w) + " "

    def koptekst(self, r):
        return "".join(self.vast(self.kop[r - 1].get(k, ""), self.breedte.get(k, 0))
                       for k in range(1, self.kolommen + 1))

    def regel(self, cellen):
        return "".join(self.vast(cellen.get(k, ""), self.breedte.get(k, 0)) for k in range(1, self.kolommen + 1))


def tekst(titels, p, kopregels, rijen, totaal=None):
    out = list(titels) + [" "] + [p.koptekst(r) for r in range(1, kopregels + 1)] + [" "] + rijen
    if totaal is not None:
        out += ["", totaal]
    return out


# ---- per pigeon -----------------------------------------------------------------------

def per_duif(soort, ed):
    be = ed == "be"
    key = ("2020", "NL", "1234567")
    d = DUIVEN[key]
    rows = [r for r in RESULTATEN if r["duif"] == key]
    rows.sort(key=lambda r: VLUCHTEN[r["vlucht"]]["datum"])
    metTotaal = soort in ("een", "alle")
    sch = " " if metTotaal else "  "
    titels = ["Prestaties per duif", d["land"] + sch + ringtekst(key) + sch + d["naam"]]
    if soort == "een":
        titels.append("Niveau: " + naam(1))
    if soort == "alle":
        titels.append("Niveau: Alle")
    extra = be  # Belgian and French show the coefficient
    coeff = "Co\u00ebff."

    if soort == "een":
        p = Pagina(11 if ed == "nl" else 10)
        for k, (w, h) in enumerate([(3, "Vlu"), (11, "Vluchtdatum"), (20, "Losplaats"), (4, "Get"), (5, "Prijs"),
                                    (6, "Aantal"), (9, "Afstand"), (8, "Snelheid"), (8, "Punten")], 1):
            p.kolom(k, w, h)
        if ed == "nl":
            p.kolom(10, 4, "Wind")
            p.kolom(11, 4, "Temp.")
        else:
            p.kolom(10, 8, coeff if be else "Prest.p.")
        rijen = []
        P = F = 0
        km = f32(0)
        sp = f32(0)
        sx = f32(0)
        mijl = yard = 0
        for r in rows:
            v = VLUCHTEN[r["vlucht"]]
            prijs = r["prijs"].get(1, 0)
            c = {1: r["vlucht"], 2: datum(v["datum"]), 3: v["losplaats"], 4: heel(r["get"] or 0, 4),
                 5: heel(prijs, 5), 6: heel(v["aantal"].get(1, 0), 6), 7: afstand(v["afstand"], ed, 9),
                 8: vastcel(r["snelheid"], 8, 3, 8), 9: vastcel(r["punten"].get(1, 0), 8, 2, 8)}
            if ed == "nl":
                c[10] = v["wind"]
                c[11] = "" if v["temp"] is None else str(v["temp"])
            else:
                c[10] = vastcel(r["extra"].get(1, 0), 8, 2, 8) if extra else heel(r["pres"].get(1, 0), 5)
            rijen.append(p.regel(c))
            F += 1
            if prijs > 0:
                P += 1
                km = f32(km + f32(v["afstand"]))
                mijl += int(v["afstand"])
                yard += round((v["afstand"] - int(v["afstand"])) * 10000)
            sp = f32(sp + f32(r["punten"].get(1, 0)))
            sx = f32(sx + f32(r["extra"].get(1, 0) if extra else r["pres"].get(1, 0)))
        perc = f32(P * 100 / F) if F else 0
        s = ("Prijzen" if be else "Aantal prijzen") + ": " + str(P) + "  " + ("Vluchten" if be else "Aantal vluchten") \
            + ": " + str(F) + "  Prijsperc.: " + formaat(perc, 2) + "%  Punten: " + formaat(sp, 2)
        if be:
            s += "  " + coeff + ": " + formaat(sx, 2)
        elif ed != "nl":
            s += "  Prest.p.: " + formaat(sx, 2)
        mijl += yard // 1760
        s += "   PrKm: " + (str(mijl) + ":" + str(yard % 1760) if ed == "en" else formaat(km, 3))
        return tekst(titels, p, 1, rijen, s)

    if soort == "alle":
        p = Pagina(11)
        for k, (w, h) in enumerate([(3, "Vlu"), (10, "Vluchtdatum"), (20, "Losplaats"), (8, "Niveau"), (3, "Get"),
                                    (5, "Prijs"), (6, "Aantal"), (8, "Afstand"), (8, "Snelheid"), (8, "Punten")], 1):
            p.kolom(k, w, h)
        p.kolom(11, 5 if be else 8, coeff if be else "Prest.p.")
        rijen = []
        P = F = 0
        mijl = yard = 0
        for r in rows:
            v = VLUCHTEN[r["vlucht"]]
            for n in range(1, 17):
                a = v["aantal"].get(n, 0)
                if a <= 0:
                    continue
                prijs = r["prijs"].get(n, 0)
                c = {1: r["vlucht"], 2: datum(v["datum"]), 3: v["losplaats"], 4: naam(n) or str(n),
                     5: heel(r["get"] or 0, 3), 6: heel(prijs, 5), 7: rechts(str(a), 6), 8: afstand(v["afstand"], ed, 8),
                     9: vastcel(r["snelheid"], 8, 3, 8), 10: vastcel(r["punten"].get(n, 0), 8, 2, 8),
                     11: vastcel(r["extra"].get(n, 0), 7, 2, 5) if extra else heel(r["pres"].get(n, 0), 5)}
                rijen.append(p.regel(c))
                F += 1
                if prijs > 0:
                    P += 1
                    mijl += int(v["afstand"])
                    yard += round((v["afstand"] - int(v["afstand"])) * 10000)
        perc = f32(P * 100 / F) if F else 0
        s = ("Prijzen" if be else "Aantal prijzen") + ": " + str(P) + "  " + ("Vluchten" if be else "Aantal vluchten") \
            + ": " + str(F) + "  Prijsperc.: " + formaat(perc, 2) + "%"
        if ed == "en":
            s += "   PrKm: " + str(mijl + yard // 1760) + ":" + str(yard % 1760)
        return tekst(titels, p, 1, rijen, s)

    aantal = 4 if soort == "vier" else 8
    acht = aantal == 8
    if be:
        p = Pagina(2 + 3 * aantal)
        p.kolom(1, 8, "", "Vluchtdatum")
        p.kolom(2, 8 if acht else 11, "", "Losplaats")  # eight levels: the coefficients whole
        for k in range(1, aantal + 1):
            p.kolom(3 * k, 4, naam(k), "Prijs")
            p.kolom(3 * k + 1, 5, "", "Aantal")
            p.kolom(3 * k + 2, 5, "", coeff)
    else:
        p = Pagina(3 + 2 * aantal)
        p.kolom(1, 3 if acht else 6, "", "Vlucht")
        p.kolom(2, 8 if acht else 11, "", "Vluchtdatum")
        p.kolom(3, 15 if acht else 17, "", "Losplaats")
        for k in range(1, aantal + 1):
            p.kolom(2 * k + 2, 5, naam(k), "Prijs")
            p.kolom(2 * k + 3, 6, "", "Aantal")
    rijen = []
    for r in rows:
        v = VLUCHTEN[r["vlucht"]]
        dt = datum(v["datum"])
        kort = dt[:6] + dt[-2:]
        c = {}
        if be:
            c = {1: kort, 2: v["losplaats"]}
            for k in range(1, aantal + 1):
                c[3 * k] = heel(r["prijs"].get(k, 0), 4)
                c[3 * k + 1] = heel(v["aantal"].get(k, 0), 5)
                c[3 * k + 2] = vastcel(r["extra"].get(k, 0), 5, 2, 5)
        else:
            c = {1: r["vlucht"], 2: kort if acht else dt, 3: v["losplaats"]}
            for k in range(1, aantal + 1):
                c[2 * k + 2] = heel(r["prijs"].get(k, 0), 5)
                c[2 * k + 3] = heel(v["aantal"].get(k, 0), 6)
        rijen.append(p.regel(c))
    return tekst(titels, p, 2, rijen)


# ---- per flight -----------------------------------------------------------------------

def plaatsing(r, v):
    best = 0
    for n in range(1, 17):
        N, P = v["aantal"].get(n, 0), r["prijs"].get(n, 0)
        if N and P:
            x = f32(100 - P * 100 / N)
            if x > best:
                best = x
    return f32(100 - best)


def per_vlucht(soort, klas, ed):
    be = ed == "be"
    extra = be
    code = "V01"
    v = VLUCHTEN[code]
    rows = [r for r in RESULTATEN if r["vlucht"] == code]
    if klas:
        def sleutel(r):
            k = r["klok"]
            kd = k[0] if k and k[0] >= v["datum"] else (2040, 12, 30)
            return (plaatsing(r, v), kd, k[1] if k else -1, k[2] if k else -1,
                    (k[3] if k and k[3] is not None else -1), int(r["duif"][0]), r["duif"][1], r["duif"][2])
        rows.sort(key=sleutel)
    else:
        rows.sort(key=lambda r: (int(r["duif"][0]), r["duif"][1], r["duif"][2]))
    een = soort == "een"
    aantal = {"een": 1, "vier": 4, "acht": 8}[soort]
    afst = afstand_en(v["afstand"]) if ed == "en" else float_to_str(v["afstand"])
    kop2 = "Vlucht: " + code + " " + v["losplaats"] + " " + datum(v["datum"]) + " " + afst + " Km "
    temp = "" if v["temp"] is None else str(v["temp"])
    weer = "Wind: " + v["wind"] + ("    " if een else "   ") + "Weer: " + v["weer"] + " Temp.: " + temp + " \u00b0C"
    if een:
        titels = ["Prestaties per vlucht (" + naam(1) + ") ",
                  kop2 + (str(v["aantal"][1]) if 1 in v["aantal"] else "") + " Duiven", weer]
    else:
        titels = ["Prestaties per vlucht", kop2, weer]
    # Columns set up, from the page set-up table of the layouts: the level
    # grids set up one column more than they fill (no width, no header, no
    # cell: one blank more at the end of every text line).
    opgezet = {("een", False): 8, ("een", True): 9, ("vier", False): 7, ("acht", False): 11,
               ("vier", True): 8, ("acht", True): 12}
    p = Pagina(opgezet[(soort, klas)])
    k = 0

    def kolom(w, h1, h2=""):
        nonlocal k
        k += 1
        p.kolom(k, w, h1, h2)

    if klas:
        kolom(3, "Nr.")
    if een:
        kolom(17, "Ringnummer")
        kolom(13, "Duifnaam")
        kolom(8, "Kloktijd")
        kolom(5, "Prijs")
        kolom(8, "Punten")
        kolom(8, "Co\u00ebff." if be and not klas else "Prestatie punten")
        kolom(8, "Snelheid")
        kolom(16 if klas else 18, "Opmerking")
    else:
        kolom(18, "Ringnummer")
        kolom(20, "Duifnaam")
        for n in range(1, aantal + 1):
            kolom(11 if aantal == 8 else 12, naam(n), "Aant: " + str(v["aantal"].get(n, 0)))
    rijen = []
    P = 0
    for i, r in enumerate(rows, 1):
        d = DUIVEN[r["duif"]]
        ring = ringtekst(r["duif"])
        c = {}
        j = 0

        def cel(t):
            nonlocal j
            j += 1
            c[j] = t

        if klas:
            cel(rechts(str(i), 3))
        if een:
            prijs = r["prijs"].get(1, 0)
            cel(ring + ("" if len(ring) > 15 else " ") + d["geslacht"])
            cel(d["naam"])
            kl = r["klok"]
            cel(tijd(kl[1], kl[2], kl[3]) if kl else "")
            cel(heel(prijs, 5))
            cel(vastcel(r["punten"].get(1, 0), 8, 2, 8))
            cel(vastcel(r["extra"].get(1, 0), 8, 2, 8) if extra else heel(r["pres"].get(1, 0), 5))
            cel(vastcel(r["snelheid"], 8, 3, 8))
            cel(r["opm"])
            if prijs > 0:
                P += 1
        else:
            cel(ring + " " + d["geslacht"])
            cel(d["naam"])
            for n in range(1, aantal + 1):
                cel(heel(r["prijs"].get(n, 0), 9))
        rijen.append(p.regel(c))
    if not een:
        return tekst(titels, p, 2, rijen)
    R = len(rows)
    perc = f32(P * 100 / R) if R else 0
    t = "%.4g" % perc
    return tekst(titels, p, 1, rijen,
                 "Aantal prijzen: %d (%d Duiven)   Prijspercentage: %s" % (P, R, t.replace(".", SEP)))


def schrijf(naam_, regels):
    with open(naam_, "wb") as f:
        f.write("".join(r + "\r\n" for r in regels).encode("cp1252"))


if __name__ == "__main__":
    for ed in ("nl", "be", "en"):
        SEP = "." if ed == "en" else ","
        for soort in ("een", "vier", "acht", "alle"):
            schrijf("perduif_%s_%s.txt" % (soort, ed), per_duif(soort, ed))
        for soort in ("een", "vier", "acht"):
            for klas in (False, True):
                schrijf("pervlucht_%s_%s_%s.txt" % (soort, "klas" if klas else "ring", ed), per_vlucht(soort, klas, ed))
