/*
 * Turns the choices and typed texts of the pigeon forms into db::Filter conditions and puts them
 * on a cursor. TekstGelijk makes the single text condition, HeeftDuifcode spreads it over the ten
 * code fields, and the two selection functions join the parts so that a bird must meet them all.
 * PasSelectieToe then hands the result to the dataset, while GaNaarSleutel searches by key instead
 * of filtering.
 */
#include "pigeons/DuivSelectie.h"

#include <vector>

#include "platform/db/Dataset.h"

namespace pigeons {

namespace {

const QStringList& CodeVelden() {
    static const QStringList velden = [] {
        QStringList v;
        for (int i = 1; i <= 10; ++i) v << QStringLiteral("Duifcode%1").arg(i);
        return v;
    }();
    return velden;
}

}  // namespace

db::Filter TekstGelijk(const QString& veld, const QString& waarde) {
    if (waarde.endsWith(QLatin1Char('*'))) {
        const QString begin = waarde.chopped(1);
        // A lone "*" leaves no beginning to compare, so the result is the filter without a
        // condition, which HeeftDuifcode recognises with IsTrue.
        if (begin.isEmpty()) return {};
        return db::Filter::StartsWith(veld, begin, false);
    }
    return db::Filter::Eq(veld, waarde);
}

db::Filter HeeftDuifcode(const QStringList& codes) {
    std::vector<db::Filter> delen;
    for (const QString& code : codes) {
        for (const QString& veld : CodeVelden()) {
            db::Filter f = TekstGelijk(veld, code);
            // One part that is true makes the whole "one of" true, so the other fields and codes
            // no longer matter.
            if (f.IsTrue()) return f;  // "*": every code
            delen.push_back(std::move(f));
        }
    }
    return db::Filter::Any(std::move(delen));
}

QStringList BruikbareHokcodes(const QStringList& dadDfCo) {
    QStringList out;
    for (const QString& c : dadDfCo)
        if (!c.isEmpty() && c != QLatin1String(" ")) out << c;
    return out;
}

Selectie DuivenschermSelectie(const DuivenschermKeuze& k) {
    Selectie s;
    s.filtered = k.duifcodeIndex != 0 || k.geslachtIndex != 0 || !k.dad.isEmpty();
    std::vector<db::Filter> delen;

    if (k.duifcodeIndex == 1) {
        const QStringList codes = BruikbareHokcodes(k.hokcodes);
        // Without usable loft codes the condition is left out, so all codes pass; HeeftDuifcode
        // with an empty list would match no bird.
        if (!codes.isEmpty()) delen.push_back(HeeftDuifcode(codes));
    } else if (k.duifcodeIndex >= 2) {
        delen.push_back(HeeftDuifcode({k.duifcode.left(1)}));
    }

    switch (k.geslachtIndex) {
        case 1: delen.push_back(db::Filter::Eq(QStringLiteral("Geslacht"), QStringLiteral("M"))); break;
        case 2: delen.push_back(db::Filter::Eq(QStringLiteral("Geslacht"), QStringLiteral("V"))); break;
        case 3:
            // Unknown means neither "M" nor "V", so both conditions join the conjunction.
            delen.push_back(db::Filter::Ne(QStringLiteral("Geslacht"), QStringLiteral("M")));
            delen.push_back(db::Filter::Ne(QStringLiteral("Geslacht"), QStringLiteral("V")));
            break;
        default: break;
    }

    if (!k.dad.isEmpty() && k.dad != QLatin1String("*")) delen.push_back(TekstGelijk(QStringLiteral("Dad"), k.dad));

    if (!delen.empty()) s.filter = db::Filter::All(std::move(delen));
    return s;
}

db::Filter ZoekSelectie(const ZoekKeuze& k) {
    std::vector<db::Filter> delen;
    delen.push_back(db::Filter::Ge(QStringLiteral("DuifJaar"), k.vanafJaar));
    if (!k.ringKort.isEmpty()) delen.push_back(TekstGelijk(QStringLiteral("DuifRingKort"), k.ringKort));
    // Only the first character counts, so "A*" searches for code "A" and not for a beginning.
    const QString code = k.duifcode.left(1);
    if (!code.isEmpty() && code != QLatin1String("*")) delen.push_back(HeeftDuifcode({code}));
    if (k.geslachtIndex == 1) delen.push_back(db::Filter::Eq(QStringLiteral("Geslacht"), QStringLiteral("M")));
    if (k.geslachtIndex == 2) delen.push_back(db::Filter::Eq(QStringLiteral("Geslacht"), QStringLiteral("V")));
    return db::Filter::All(std::move(delen));
}

void PasSelectieToe(db::Dataset& ds, bool filtered, const db::Filter& filter) {
    // The order keeps a half-changed selection from taking effect: filtering goes off before the
    // filter is replaced, and goes on only once the new filter is in place.
    if (!filtered) {
        ds.SetFiltered(false);
        ds.SetFilter(filter);
    } else if (ds.Filtered()) {
        ds.SetFilter(filter);
    } else {
        ds.SetFilter(filter);
        ds.SetFiltered(true);
    }
    if (ds.Active()) ds.First();
}

bool GaNaarSleutel(db::Dataset& ds, const QString& jaar, const QStringList& overige) {
    if (!ds.Active()) return false;
    QVariantList sleutel;
    const QString t = jaar.trimmed();
    if (t.isEmpty()) {
        // An empty year searches for a blank key value, not for year 0.
        sleutel << QVariant();
    } else {
        bool ok = false;
        const int n = t.toInt(&ok);
        // The year must fit a signed 16-bit number; "70000" returns false before any search.
        if (!ok || n < -32768 || n > 32767) return false;
        sleutel << n;
    }
    for (const QString& o : overige) sleutel << o;
    return ds.FindKey(sleutel);
}

bool LeesVanafJaar(const QString& tekst, int* jaar) {
    const QString t = tekst.trimmed();
    if (t.isEmpty()) {
        *jaar = 1900;
        return true;
    }
    // At most four characters, so toInt below cannot overflow. The digit check also refuses "-5"
    // and "+5", which toInt would accept. On false the caller's year is left untouched.
    if (t.size() > 4) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    *jaar = t.toInt();
    return true;
}

}  // namespace pigeons
