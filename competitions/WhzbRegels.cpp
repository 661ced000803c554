/*
 * Turns one race result of a bird into points and twelve category values under the rules of a
 * season, and picks the level at which a flight is judged. KiesNiveau belongs before BerekenRegel,
 * which expects the place and bird count of the chosen level. BerekenRegel takes the dates from
 * KalenderVan, works out the points and returns at once when they are 0. Otherwise every category
 * tests age, dates, code or placing for itself, and a value left at 0 means the result does not
 * count there. Nothing is remembered between calls.
 */
#include "competitions/WhzbRegels.h"

#include <cmath>

#include "competitions/WhzbInstel.h"

namespace competitions {

namespace {

QDate D(int d, int m, int j) { return QDate(j, m, d); }

bool In(const QDate& d, const QDate& a, const QDate& b) { return d.isValid() && a <= d && d <= b; }

// A null QChar, passed for an empty code, never matches: the loop ends at the closing zero before
// comparing it.
bool Een(QChar c, const char* letters) {
    for (const char* p = letters; *p; ++p)
        if (c == QLatin1Char(*p)) return true;
    return false;
}

// prize < birds x fraction, the product held in single precision.
bool OnderFractie(int prijs, int aantal, double fractie) { return double(prijs) < double(float(aantal * fractie)); }
// Includes the boundary, unlike OnderFractie: 250 birds x 0.02 is 5, so place 5 passes here and
// fails there.
bool TotFractie(int prijs, int aantal, double fractie) { return double(prijs) <= double(float(aantal * fractie)); }

}  // namespace

// Blank or non-numeric text gives 0, a season for which WhzbMaxTellen returns 0 in every category.
int SeizoenGetal(const QString& seizoen) {
    bool ok = false;
    const int j = seizoen.trimmed().toInt(&ok);
    return ok ? j : 0;
}

// The default branch holds the dates of 2000, so any season outside 2001 .. 2014 gets them too.
// The blank natourStart there and in 2001 is never read: category 11 opens in 2002 and consults
// that date only up to 2006.
WhzbKalender KalenderVan(int s) {
    switch (s) {
    case 2001: return {D(21, 4, 2001), D(6, 8, 2001), D(7, 7, 2001), D(9, 9, 2001), {}, D(9, 9, 2001)};
    case 2002: return {D(6, 4, 2002), D(4, 8, 2002), D(29, 6, 2002), D(15, 9, 2002), D(17, 8, 2002), D(15, 9, 2002)};
    case 2003: return {D(24, 5, 2003), D(17, 8, 2003), D(24, 5, 2003), D(14, 9, 2003), D(16, 8, 2003), D(25, 9, 2003)};
    case 2004: return {D(3, 4, 2004), D(30, 7, 2004), D(3, 4, 2004), D(12, 9, 2004), D(3, 4, 2004), D(12, 9, 2004)};
    case 2005: return {D(9, 4, 2005), D(1, 8, 2005), D(3, 4, 2005), D(12, 9, 2005), D(3, 4, 2005), D(1, 9, 2005)};
    case 2006: return {D(6, 5, 2006), D(8, 8, 2006), D(3, 4, 2006), D(27, 8, 2006), D(3, 4, 2006), D(1, 9, 2006)};
    case 2007: return {D(14, 4, 2007), D(30, 7, 2007), D(3, 4, 2007), D(8, 9, 2007), D(3, 4, 2007), D(1, 9, 2007)};
    case 2008: return {D(12, 4, 2008), D(28, 7, 2008), D(3, 4, 2008), D(8, 9, 2008), D(3, 4, 2008), D(1, 9, 2008)};
    case 2009: return {D(11, 4, 2009), D(28, 7, 2009), D(3, 4, 2009), D(8, 9, 2009), D(3, 4, 2009), D(1, 9, 2009)};
    case 2010: return {D(10, 4, 2010), D(26, 7, 2010), D(3, 4, 2010), D(8, 9, 2010), D(3, 4, 2010), D(25, 9, 2010)};
    case 2011: return {D(9, 4, 2011), D(25, 7, 2011), D(3, 4, 2011), D(14, 9, 2011), D(3, 4, 2011), D(25, 9, 2011)};
    case 2012: return {D(31, 3, 2012), D(4, 8, 2012), D(3, 4, 2012), D(25, 9, 2012), D(3, 4, 2012), D(25, 9, 2012)};
    case 2013: return {D(31, 3, 2013), D(4, 8, 2013), D(3, 4, 2013), D(25, 9, 2013), D(3, 4, 2013), D(25, 9, 2013)};
    case 2014: return {D(31, 3, 2014), D(4, 8, 2014), D(3, 4, 2014), D(25, 9, 2014), D(3, 4, 2014), D(25, 9, 2014)};
    default: return {D(1, 4, 2000), D(31, 7, 2000), D(24, 6, 2000), D(11, 9, 2000), {}, D(11, 9, 2000)};
    }
}

WhzbWaarde BerekenRegel(int s, const WhzbCodeTabel& tabel, const WhzbResultaat& r, const QString& geslacht) {
    WhzbWaarde w;
    const WhzbKalender kal = KalenderVan(s);
    const QString code = r.code.toUpper();
    const QChar letter = code.isEmpty() ? QChar() : code.front();
    const QDate& d = r.datum;
    const auto in = [&tabel, &code](const char* sleutel) { return tabel.CodeInCategorie(QLatin1String(sleutel), code); };

    // Does the flight count for the general categories?
    bool algemeen = Een(letter, "VMEOATN");
    // A08 in 2008 and A10 in 2009 can count in category 3 beside the J flights, so they are kept
    // out of the general categories.
    if (s == 2008 && code == QLatin1String("A08")) algemeen = false;
    if (s == 2009 && code == QLatin1String("A10")) algemeen = false;
    if (s == 2010) {
        if (letter == u'T') algemeen = false;
        if (letter == u'X') algemeen = true;
    }
    if (s == 2011) {
        if (letter == u'T') algemeen = false;
        if (letter == u'X' || letter == u'G') algemeen = true;
    }
    // Replaces the earlier outcome; compared with the usual letters only T drops out. From 2013
    // the code lists decide and the letter plays no part.
    if (s == 2012) algemeen = Een(letter, "VMEANO");
    if (s == 2013) algemeen = in("VIT") || in("MID") || in("EDF") || in("ONF") || in("NAT");
    if (s == 2014) algemeen = in("VIT") || in("MID") || in("EDF");
    const bool natour = s == 2013 && in("NAT");

    // Set ahead of the early return, so a result without points still marks category 12 as worked
    // out.
    if (s >= 2009) w.cat12Gezet = true;

    // Which categories the bird may enter.
    const bool ouder = r.duifJaar < s;
    // A bird ringed after the season is neither older nor young: it enters no category, though its
    // points are still calculated.
    const bool jong = r.duifJaar == s;
    std::array<bool, kWhzbCategorieen + 1> mag{};
    mag[1] = mag[2] = ouder && s >= 2000 && s <= 2013;
    mag[3] = jong;
    mag[4] = mag[5] = mag[7] = mag[8] = mag[9] = ouder;
    mag[6] = jong && s <= 2002;
    mag[10] = ouder && s >= 2002;
    mag[11] = (ouder || jong) && s >= 2002;
    mag[12] = ouder && s >= 2009;

    // Points.
    const float afstand = float(r.afstand);
    // Before 2005, flights of 500 km and more lose points more slowly. Place 10 of 500 birds gives
    // 1000.5 - 4000 x 10 / 500 = 920.5 with factor 4, and 900.5 with factor 5.
    const int k = (s < 2005 && afstand >= 500.0f) ? 4 : 5;
    float punten = 0;
    if (r.aantal > 0) punten = float(1000.5 - (double(k) * 1000.0 * r.prijs) / r.aantal);
    if (s <= 2013 && r.aantal < 200) punten = 0;
    const bool topTiende = TotFractie(r.prijs, r.aantal, 0.1);
    // A missing flight has distance 0, so it loses its points here in these seasons.
    if (s >= 2002 && s <= 2013 && afstand < 60.0f) punten = 0;
    if (d == D(9, 8, 2003) || d == D(10, 8, 2003)) punten = 0;
    // With factor 5 the formula turns negative just past a fifth of the field: place 100 of 500
    // keeps 0.5, place 101 would get -9.5.
    if (punten < 0) punten = 0;
    w.punten = punten;
    if (!(punten > 0)) return w;

    const double p = punten;
    // Points plus kilometres, for example 900.5 + 312.25 = 1212.75. TelCategorie subtracts the
    // distance again, so its choice of categories and seasons must match the places where pk is
    // stored below.
    const double pk = double(punten) + double(afstand);

    // Categories 1 and 2.
    {
        bool ok = false;
        if (s <= 2005 && In(d, kal.oudStart, kal.laatEind)) ok = true;
        if (s == 2006 && letter != u'N') ok = true;
        if (s >= 2007 && s <= 2013 && In(d, kal.oudStart, kal.oudEind)) ok = true;
        if (s >= 2005 && s <= 2012 && in("NAT")) ok = true;
        if (s == 2013 && natour) ok = true;
        // Comes last as a veto: from 2002 a flight outside the general categories fails even when
        // its date or the NAT list admitted it.
        if (s >= 2002 && !algemeen) ok = false;
        const int c = geslacht == QLatin1String("V") ? 2 : 1;
        if (ok && mag[size_t(c)]) w.cat[size_t(c)] = pk;
    }

    // Category 3.
    if (mag[3] && In(d, kal.jongStart, kal.jongEind)) {
        const bool j = letter == u'J';
        bool ok = false;
        // Kilometres count up to 2010; from 2011 the branches replace v with the bare points. The
        // comma keeps both assignments in one branch, so splitting them needs braces.
        double v = pk;
        if (s <= 2001) ok = true;
        else if (s <= 2003) ok = j;
        else if (s <= 2007) ok = j && in("JNG");
        else if (s == 2008) ok = (j || code == QLatin1String("A08")) && in("JNG");
        else if (s == 2009) ok = (j || code == QLatin1String("A10")) && in("JNG");
        else if (s == 2010) ok = j && in("JNG");
        else if (s <= 2012) ok = j && in("JNG"), v = p;
        else if (s == 2013) ok = j && (in("JNG") || in("JN2") || in("JN3")), v = p;
        else ok = j && topTiende && tabel.CodeInEersteN(QStringLiteral("JNG"), code, 7), v = p;
        if (ok) w.cat[3] = v;
    }

    // Category 4.
    if (mag[4] && In(d, kal.oudStart, kal.oudEind)) {
        bool ok = s <= 2001 || algemeen;
        // In 2013 algemeen includes the NAT flights for the sake of categories 1 and 2; categories
        // 4 and 5 take them out again.
        if (s == 2013) ok = algemeen && !natour;
        if (ok) w.cat[4] = s == 2014 ? p : pk;
    }

    // Category 5.
    if (mag[5]) {
        // Up to 2012 the date window stands in for the algemeen test. In every season the place
        // must also be in the first tenth, such as 50th or better of 500.
        bool ok = false;
        if (s <= 2012) ok = In(d, kal.oudStart, kal.oudEind);
        else if (s == 2013) ok = algemeen && !natour;
        else ok = algemeen;
        if (ok && topTiende) w.cat[5] = p;
    }

    // Category 6.
    if (mag[6] && In(d, kal.jongStart, kal.laatEind) && TotFractie(r.prijs, r.aantal, 0.04)) w.cat[6] = p;

    // Categories 7, 8 and 9.
    struct Familie {
        int cat;
        QChar letter;
        const char* lijst;
        double fractie;
        // Because the bounds are excluded, 499.9999 admits a flight of exactly 500 km. The ranges
        // of categories 7 and 8 overlap, so a flight of 280 km can count in both.
        double van, tot;  // distance range of 2000 and 2001 (bounds excluded; tot 0: none)
        int n;
    };
    const Familie familie[] = {{7, u'V', "VIT", 0.02, 60, 300, 6}, {8, u'M', "MID", 0.02, 250, 500, 5},
                               {9, u'E', "EDF", 0.04, 499.9999, 0, 4}};
    for (const Familie& f : familie) {
        if (!mag[size_t(f.cat)]) continue;
        bool ok = false;
        if (s <= 2006) {
            if (!In(d, kal.oudStart, kal.oudEind)) continue;
            // Strictly below the fraction: 400 birds x 0.02 is 8, so place 7 is the last that
            // counts. The fraction plays no part after 2002.
            if (s <= 2002 && !OnderFractie(r.prijs, r.aantal, f.fractie)) continue;
            if (s <= 2001) ok = double(afstand) > f.van && (f.tot == 0 || double(afstand) < f.tot);
            else if (s <= 2003) ok = letter == f.letter;
            else ok = letter == f.letter && in(f.lijst);
        } else if (s <= 2013) {
            ok = in(f.lijst);
        } else {
            ok = topTiende && tabel.CodeInEersteN(QLatin1String(f.lijst), code, f.n);
        }
        if (ok) w.cat[size_t(f.cat)] = p;
    }

    // Category 10.
    if (mag[10]) {
        bool ok = false;
        // The letter alone is not enough from 2004, when the ONF list is required as well. O and T
        // drop out in 2010, and from 2013 neither letter nor date is tested.
        if (s <= 2008)
            ok = In(d, kal.oudStart, kal.oudEind) && (s != 2002 || OnderFractie(r.prijs, r.aantal, 0.1)) &&
                 Een(letter, "OTA") && (s < 2004 || in("ONF"));
        else if (s == 2009) ok = In(d, kal.oudStart, kal.laatEind) && Een(letter, "OTA") && in("ONF");
        else if (s <= 2012) ok = In(d, kal.oudStart, kal.laatEind) && letter == u'A' && in("ONF");
        else if (s == 2013) ok = in("ONF");
        else ok = topTiende && in("ONF");
        if (ok) w.cat[10] = p;
    }

    // Category 11.
    if (mag[11]) {
        bool ok = false;
        // In 2005 and 2006 the NAT list overrides the window and is required anyway, so the dates
        // decide only in 2002 .. 2004.
        if (s <= 2006)
            ok = (In(d, kal.natourStart, kal.laatEind) || (s >= 2005 && in("NAT"))) &&
                 (s != 2002 || OnderFractie(r.prijs, r.aantal, 0.04)) && letter == u'N' && (s < 2004 || in("NAT"));
        else if (s <= 2013) ok = in("NAT");
        else ok = topTiende && tabel.CodeInEersteN(QStringLiteral("NAT"), code, 4);
        if (ok) w.cat[11] = p;
    }

    // Category 12.
    if (mag[12] && letter == u'Z') w.cat[12] = p;
    return w;
}

int KiesNiveau(int s, const QString& ruweCode, const WhzbNiveaus& niv, const std::array<int, 17>& aantal,
               const WhzbCodeTabel& tabel) {
    const QString code = ruweCode.toUpper();
    const QChar letter = code.isEmpty() ? QChar() : code.front();
    const auto is = [&code](std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            if (code == QLatin1String(c)) return true;
        return false;
    };
    // The season branches overwrite this start value and the last match wins: in 2013 a code on
    // both the MID and ONF lists gets the sector level.
    int n = niv.whzb;
    if (s == 2006) {
        if (Een(letter, "EOT")) n = niv.afdeling;
    } else if (s == 2007) {
        if (letter == u'E') n = niv.afdeling;
        if (Een(letter, "OT")) n = niv.sector;
    } else if (s == 2008) {
        if (letter == u'E') n = niv.afdeling;
        if (Een(letter, "OT")) n = niv.sector;
        if (is({"A01", "A02", "A04", "A06", "A07"})) n = niv.sector;
        if (is({"A03", "A05"})) n = niv.afdeling;
    } else if (s == 2009) {
        if (letter == u'E') n = niv.afdeling;
        if (Een(letter, "OT")) n = niv.sector;
        if (is({"A01", "A02", "A11", "A03", "A04", "A05"})) n = niv.sector;
        if (is({"A06", "A07", "A08", "A09"})) n = niv.afdeling;
        if (letter == u'Z') n = niv.zlu;
    } else if (s >= 2010 && s <= 2012) {
        if (letter == u'E') n = niv.afdeling;
        if (letter == u'A') n = niv.sector;
        if (letter == u'Z') n = niv.zlu;
    } else if (s == 2013 || s == 2014) {
        if (letter == u'Z') n = niv.zlu;
        if (tabel.CodeInCategorie(QStringLiteral("MID"), code) || tabel.CodeInCategorie(QStringLiteral("JN2"), code))
            n = niv.midfond;
        if (tabel.CodeInCategorie(QStringLiteral("EDF"), code) || tabel.CodeInCategorie(QStringLiteral("JN3"), code))
            n = niv.afdeling;
        if (tabel.CodeInCategorie(QStringLiteral("ONF"), code)) n = niv.sector;
    }
    // A level outside 1 .. 16 reads as having no birds, which keeps the index inside the array.
    const auto telt = [&aantal](int niveau) { return niveau >= 1 && niveau <= 16 ? aantal[size_t(niveau)] : 0; };
    // This order allows two steps down: with sector 4, afdeling 3 and whzb 1, an empty level 4
    // gives 3, and an empty 3 as well gives 1. Level numbers are compared, so a zlu or midfond
    // level equal to the sector's falls back too.
    if (n == niv.sector && telt(n) == 0) n = niv.afdeling;
    if (n == niv.afdeling && telt(n) == 0) n = niv.whzb;
    return n;
}

}  // namespace competitions
