#!/usr/bin/env python3
# Writes the exchange files the import tests read, straight from the record
# layout (positions counted from 1) and the scramble rule, independently of
# the program's own writer:
#   Stamboom12345678.W60  scrambled, member number 12345678
#   STAMBOOM.W20          plain, LF line ends, a blank line and a short line
# Run it in this folder: python3 maak_uitwissel.py

LAYOUT = [  # (field, position, length)
    ("organ", 1, 5), ("jaar", 6, 4), ("ring", 10, 7), ("kort", 17, 3), ("naam", 20, 20),
    ("codes", 40, 10), ("fokker", 50, 20), ("land", 70, 5), ("kleur", 75, 20),
    ("vorgan", 95, 5), ("vjaar", 100, 4), ("vring", 104, 7),
    ("morgan", 111, 5), ("mjaar", 116, 4), ("mring", 120, 7),
    ("geslacht", 127, 1), ("opm", 128, 400), ("ras", 528, 20),
]


def record(**velden):
    r = bytearray(b" " * 547)
    for naam, pos, lengte in LAYOUT:
        if naam == "opm":
            waarde = b"".join(regel.encode("cp1252").ljust(20) for regel in velden.get("opm", []))
        else:
            waarde = velden.get(naam, "").encode("cp1252")
        assert len(waarde) <= lengte, naam
        r[pos - 1:pos - 1 + len(waarde)] = waarde
    return bytes(r)


def sleutel(tekst):
    t = tekst.encode("latin-1").ljust(8)[:8]
    return [(t[j - 1] * 31 + t[8 - k] * 17 + 7 * j + 3 * k) & 0xFF for j in range(1, 9) for k in range(1, 9)]


def versleutel(data, tekst):
    s = sleutel(tekst)
    return bytes((b + s[n % 64] + n + 0x5B) & 0xFF for n, b in enumerate(data))


VADER = record(organ="NL", jaar="2019", ring="7654321", kort="321", naam="Vader", fokker="Eigen kweek",
               land="NL", kleur="Blauw", geslacht="M", ras="Janssen")
MOEDER = record(organ="NL", jaar="2018", ring="1111111", kort="111", naam="Moeder", land="NL", kleur="Rood",
                geslacht="V")
DUIF = record(organ="NL", jaar="2021", ring="1234567", kort="567", naam="Rapido \u00e9", codes="AB",
              fokker="J. de Vries", land="NL", kleur="Blauw gekrast", vorgan="NL", vjaar="2019", vring="7654321",
              morgan="NL", mjaar="2018", mring="1111111", geslacht="M",
              opm=["Goede vlieger", "", "1e Prijs Quievrain"], ras="Janssen")
JAAR98 = record(organ="B", jaar="98", ring="0000098", kort="098", naam="Oude jaar", vorgan="B", vjaar="x1",
                vring="0000001")

regels = [b"12345678".ljust(547)] + sorted([VADER, MOEDER, DUIF, JAAR98], key=lambda r: r.lower())
with open("Stamboom12345678.W60", "wb") as f:
    f.write(versleutel(b"".join(r + b"\r\n" for r in regels), "12345678"))

with open("STAMBOOM.W20", "wb") as f:
    f.write(DUIF + b"\n" + b"\n" + VADER.rstrip() + b"\n" + MOEDER + b"\n")
