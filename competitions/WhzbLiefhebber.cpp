/*
 * Works out the two figures for the best fancier of a season. LeesInkorvingen supplies the flights
 * with their result counts in the date order that BepaalHoogsteInkorving needs to find the largest
 * counting one. BerekenBesteLiefhebber then takes a number of birds and averages the points of the
 * best fifth.
 */
#include "competitions/WhzbLiefhebber.h"

#include <QHash>
#include <cmath>

#include "platform/db/TableFile.h"

namespace competitions {

std::pair<QDate, QDate> InkorfVenster(int s) {
    switch (s) {
    case 2005: return {QDate(2005, 4, 9), QDate(2005, 7, 31)};
    case 2006: return {QDate(2006, 5, 6), QDate(2006, 8, 8)};
    case 2007: return {QDate(2007, 4, 14), QDate(2007, 7, 31)};
    case 2008: return {QDate(2008, 4, 12), QDate(2008, 7, 28)};
    case 2009: return {QDate(2009, 4, 11), QDate(2009, 7, 28)};
    case 2010: return {QDate(2010, 4, 10), QDate(2010, 7, 26)};
    case 2011: return {QDate(2011, 4, 9), QDate(2011, 7, 25)};
    case 2012: return {QDate(2012, 3, 31), QDate(2012, 8, 6)};
    case 2013: return {QDate(2013, 3, 31), QDate(2013, 8, 6)};
    case 2014: return {QDate(2014, 3, 31), QDate(2014, 8, 6)};
    default: return {};
    }
}

bool TeltVoorInkorving(int s, const QString& code) {
    if (code.isEmpty()) return false;
    // The letters differ per season: 2012 lacks T, 2013 lacks both T and G. The comparison is
    // case-sensitive.
    const char* letters = s == 2012 ? "VMAEONG" : s == 2013 ? "VMAEON" : "VMAEOTNG";
    for (const char* p = letters; *p; ++p)
        if (code.front() == QLatin1Char(*p)) return true;
    return false;
}

HoogsteInkorving BepaalHoogsteInkorving(int s, const std::vector<InkorfVlucht>& vluchten) {
    HoogsteInkorving h;
    const auto [van, tot] = InkorfVenster(s);
    if (!van.isValid()) return h;
    for (const InkorfVlucht& v : vluchten) {
        if (v.datum < van) continue;
        // Stops at the first flight after the window, which is right only for flights in date
        // order. Both end dates count.
        if (v.datum > tot) break;
        if (TeltVoorInkorving(s, v.code) && v.aantal > h.aantal) {
            h.aantal = v.aantal;
            h.code = v.code;
        }
    }
    return h;
}

std::vector<InkorfVlucht> LeesInkorvingen(const QString& map) {
    std::vector<InkorfVlucht> uit;
    auto vl = db::TableFile::Open(map, QStringLiteral("VLUCHTEN.db"));
    auto pr = db::TableFile::Open(map, QStringLiteral("PRESTATS.DB"));
    QHash<QString, int> tellingen;
    {
        db::Stmt st = pr->Read(QStringLiteral("SELECT \"Vluchtdatum\", rtrim(\"Vluchtcode\"), count(*) FROM data GROUP BY 1, 2"));
        while (st.Step()) tellingen.insert(st.Column(0).toString() + u'|' + st.Column(1).toString(), int(st.Int64(2)));
        pr->EndRead();
    }
    db::Stmt st = vl->Read(QStringLiteral("SELECT \"Vluchtdatum\", \"Vluchtcode\" FROM data ORDER BY \"Vluchtdatum\", \"Vluchtcode\""));
    while (st.Step()) {
        InkorfVlucht v;
        const QString d = st.Column(0).toString();
        v.datum = QDate::fromString(d, Qt::ISODate);
        v.code = st.IsNull(1) ? QString() : st.Column(1).toString();
        // The counts are stored under codes without trailing blanks, so the flight's code is
        // trimmed for the lookup; v.code keeps its blanks. A flight without results gets 0.
        QString c = v.code;
        while (c.endsWith(u' ')) c.chop(1);
        v.aantal = tellingen.value(d + u'|' + c);
        uit.push_back(v);
    }
    vl->EndRead();
    return uit;
}

BesteLiefhebber BerekenBesteLiefhebber(int n, const std::vector<std::pair<int, bool>>& rijen) {
    BesteLiefhebber b;
    // With n = 13, x is 2.6: two birds count fully and the third for 0.6. Qualifying birds of 500,
    // 300 and 200 points give 920, and a mean of 920 / 2.6, about 353.8. Birds that do not qualify
    // take no place, and the divisor stays x when too few qualify.
    const double x = n * 0.2;
    const double heel = std::floor(x);
    const double f = x - heel;
    int plaats = 1;
    double totaal = 0;
    for (const auto& [punten, voldoet] : rijen) {
        if (plaats > heel + 1) break;
        if (!voldoet) continue;
        totaal += punten * (plaats <= heel ? 1.0 : f);
        ++plaats;
    }
    b.aantalTellen = x;
    b.totaal = totaal;
    b.gemiddelde = x > 0 ? totaal / x : 0;
    return b;
}

}  // namespace competitions
