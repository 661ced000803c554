#include "reports/PrestatiesVerwijderen.h"

#include <memory>

#include "platform/db/Dataset.h"

namespace reports {

namespace {

db::Filter DuifFilter(const QString& organ, const QString& jaar, const QString& ring) {
    db::Filter jaarFilter = db::Filter::Blank(QStringLiteral("DuifJaar"));
    const QString j = jaar.trimmed();
    if (!j.isEmpty()) {
        bool getal = false;
        const int waarde = j.toInt(&getal);
        // A year that is no number matches no result.
        jaarFilter = getal ? db::Filter::Eq(QStringLiteral("DuifJaar"), waarde) : db::Filter::Any({});
    }
    return db::Filter::Eq(QStringLiteral("DuifOrgan"), organ) && jaarFilter && db::Filter::Eq(QStringLiteral("DuifRing"), ring);
}

// A cursor of its own on the file of `van`, narrowed by `filter`.
std::unique_ptr<db::Dataset> EigenCursor(db::Dataset& van, const db::Filter& filter) {
    auto c = std::make_unique<db::Dataset>(van.Name() + QStringLiteral("Verwijderen"));
    c->SetDatabaseName(van.DatabaseName());
    c->SetTableName(van.TableName());
    c->SetFilter(filter);
    c->SetFiltered(true);
    c->Open();
    return c;
}

// Deletes the rows of the cursor from the last back; gives their count.
int VerwijderAlle(db::Dataset& ds, const std::function<void(int)>& voortgang = {}) {
    const int totaal = ds.RecordCount();
    // The gauge moves one step per hundredth of the rows (every row when
    // there are fewer than a hundred).
    const int stap = totaal / 100;
    int teller = 0, procent = 0, aantal = 0;
    if (voortgang) voortgang(0);
    for (ds.Last(); !ds.IsEmpty(); ds.Last()) {
        ds.Delete();
        ++aantal;
        if (voortgang && ++teller > stap) {
            teller = 0;
            if (procent < 100) voortgang(++procent);
        }
    }
    return aantal;
}

}  // namespace

DuifPrestaties::DuifPrestaties(db::Dataset& prestaties, const QString& organ, const QString& jaar, const QString& ring)
    : prestaties_(prestaties) {
    prestaties_.SetFilter(DuifFilter(organ, jaar, ring));
    prestaties_.SetFiltered(true);
    if (!prestaties_.Active()) prestaties_.Open();
    prestaties_.Refresh();
}

DuifPrestaties::~DuifPrestaties() {
    try {
        prestaties_.SetFiltered(false);
        prestaties_.Close();
    } catch (...) {
        // Closing a cursor that failed half way: nothing more to put back.
    }
}

int DuifPrestaties::Aantal() { return prestaties_.RecordCount(); }

int DuifPrestaties::Verwijder() {
    db::ControlsDisabledGuard stil(prestaties_);
    db::Transaction tx({&prestaties_});
    const int aantal = VerwijderAlle(prestaties_);
    tx.Commit();
    return aantal;
}

db::Filter PeriodeFilter(const QDate& van, const QDate& tot) {
    const QString veld = QStringLiteral("Vluchtdatum");
    if (!tot.isValid()) return db::Filter::Blank(veld);
    const db::Filter totEnMet = db::Filter::Le(veld, tot);
    if (!van.isValid()) return db::Filter::Blank(veld) || totEnMet;
    return db::Filter::Ge(veld, van) && totEnMet;
}

Verwijderd VerwijderPeriode(db::Dataset& prest, db::Dataset& vluchten, const QDate& van, const QDate& tot,
                            const std::function<void(int)>& voortgang) {
    const db::Filter periode = PeriodeFilter(van, tot);
    auto resultaten = EigenCursor(prest, periode);
    auto vluchtenCursor = EigenCursor(vluchten, periode);
    Verwijderd uit;
    db::Transaction tx({resultaten.get(), vluchtenCursor.get()});
    uit.prestaties = VerwijderAlle(*resultaten, voortgang);
    uit.vluchten = VerwijderAlle(*vluchtenCursor);
    tx.Commit();
    return uit;
}

}  // namespace reports
