/*
 * Reads pairs, keeps the breeding year and looks records up by key. LeesKweekJaar repairs an
 * unfinished stored year through KweekJaar and writes it back with BewaarKweekJaar, both judging
 * by IsKweekJaar. ZoekDuif goes through ZoekOp, which relies on the caller having set the matching
 * index.
 */
#include "breeding/Kweek.h"

#include <algorithm>

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"

namespace breeding {

namespace {
QString Tekst(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }
}  // namespace

Koppel LeesKoppel(db::Dataset& k) {
    Koppel p;
    p.jaar = Tekst(k, "Jaar");
    p.baknr = Tekst(k, "Baknr");
    p.koppelnr = Tekst(k, "Koppelnr");
    p.vader = {Tekst(k, "VaderOrgan"), Tekst(k, "VaderJaar"), Tekst(k, "VaderRing")};
    p.moeder = {Tekst(k, "MoederOrgan"), Tekst(k, "MoederJaar"), Tekst(k, "MoederRing")};
    p.ras = Tekst(k, "Ras");
    return p;
}

QString KweekJaar(const QString& tekst) {
    if (tekst.trimmed().isEmpty()) return core::GetHuidigJaar();
    return core::NormalizeJaar(tekst.trimmed());
}

bool IsKweekJaar(const QString& jaar) {
    const QString t = jaar.trimmed();
    return t.size() == 4 && t[0] != u'0' && core::IsAllDigits(t);
}

QString LeesKweekJaar(db::Dataset& eigenaar) {
    if (!eigenaar.Active()) eigenaar.Open();
    if (eigenaar.IsEmpty()) return core::GetHuidigJaar();
    const QString opgeslagen = eigenaar.FieldByName(QStringLiteral("KweekJaar")).AsString();
    if (IsKweekJaar(opgeslagen)) return opgeslagen;
    QString jaar = KweekJaar(opgeslagen);
    // A year the rule cannot complete falls back to the current one, so a whole year is stored and
    // returned.
    if (!IsKweekJaar(jaar)) jaar = core::GetHuidigJaar();
    BewaarKweekJaar(eigenaar, jaar);
    return jaar;
}

bool BewaarKweekJaar(db::Dataset& eigenaar, const QString& jaar) {
    if (!IsKweekJaar(jaar)) return false;
    const int n = jaar.trimmed().toInt();
    if (!eigenaar.Active()) eigenaar.Open();
    if (eigenaar.IsEmpty()) return false;
    // An unchanged year counts as success without an edit, so merely reading or confirming it
    // writes nothing.
    if (eigenaar.FieldByName(QStringLiteral("KweekJaar")).AsString() == QString::number(n)) return true;
    eigenaar.Edit();
    eigenaar.FieldByName(QStringLiteral("KweekJaar")).SetAsInteger(n);
    eigenaar.Post();
    return true;
}

QString VulRingAan(const QString& getypt, const QString& laatste) {
    const int n = int(getypt.size());
    if (n < 1 || n > 6 || laatste.size() != 7) return getypt;
    // The typed part replaces the tail: "89" has n = 2, so five characters of "NL12345" are kept,
    // giving "NL12389".
    return laatste.left(7 - n) + getypt;
}

QString BaknrTekst(const QString& baknr) {
    if (baknr.size() > 2) return baknr.left(2) + QLatin1Char('-') + baknr.mid(2, 2);
    return baknr;
}

bool ZoekOp(db::Dataset& ds, std::initializer_list<std::pair<const char*, QString>> velden) {
    ds.SetKey();
    try {
        for (const auto& [veld, waarde] : velden) ds.FieldByName(QString::fromLatin1(veld)).SetAsString(waarde.trimmed());
    } catch (const db::DbError&) {
        // SetKey has put the dataset in key entry; it must be back in browse mode before
        // returning, or the caller's next step would meet a half-filled key. Other exceptions get
        // the same clean-up but are passed on.
        ds.CheckBrowseMode();
        return false;
    } catch (...) {
        ds.CheckBrowseMode();
        throw;
    }
    return ds.GotoKey();
}

bool ZoekDuif(db::Dataset& duiven, const Ring& r) {
    return ZoekOp(duiven, {{"DuifJaar", r.jaar}, {"DuifOrgan", r.organ}, {"DuifRing", r.ring}});
}

}  // namespace breeding
