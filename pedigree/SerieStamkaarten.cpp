/*
 * Collects a range of birds into a print list by walking the pigeon table in key order. The start
 * is found through the index, but the end is found by comparing key texts, so both depend on the
 * same order of year, organisation and ring.
 */
#include "pedigree/SerieStamkaarten.h"

#include "pigeons/ZoekRingTekst.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"

namespace pedigree {

// Padding keeps the ring in a fixed column: "2023", "12", "1234567" gives "202312   1234567". A
// longer organisation is not cut.
QString SerieSleutel(const QString& jaar, const QString& organ, const QString& ring) {
    return jaar + organ.leftJustified(5, QLatin1Char(' ')) + ring;
}

bool HeeftDuifcode(db::Dataset& duiven, const QString& code) {
    if (code.isEmpty()) return false;
    for (int i = 1; i <= 10; ++i) {
        const QString c = duiven.FieldByName(QStringLiteral("Duifcode%1").arg(i)).AsString();
        if (!c.isEmpty() && c == code) return true;
    }
    return false;
}

int SelecteerSerie(db::Dataset& duiven, db::Dataset& printList, const SerieBereik& b,
                   const std::function<void(int)>& teller) {
    const QString eind = SerieSleutel(b.eindJaar, b.eindOrgan, b.eindRing);
    duiven.Close();
    duiven.SetFiltered(false);
    duiven.SetIndexName(QString());
    duiven.Open();
    if (!printList.Active()) printList.Open();

    bool isGetal = false;
    const int startJaar = b.startJaar.toInt(&isGetal);
    // With no start at all the walk begins at the first bird; a year that is no number goes into
    // the search as an empty value.
    if (b.startJaar.isEmpty() && b.startOrgan.isEmpty() && b.startRing.isEmpty())
        duiven.First();
    else
        duiven.FindNearest({isGetal ? QVariant(startJaar) : QVariant(), b.startOrgan, b.startRing});

    int toegevoegd = 0;
    // The additions are committed together after the loop, so an exception on the way skips the
    // commit.
    db::Transaction tx({&printList});
    for (; !duiven.Eof(); duiven.Next()) {
        if (b.opHok && duiven.FieldByName(QStringLiteral("Dad")).AsString() != b.hok) continue;
        if (!b.code.isEmpty() && !HeeftDuifcode(duiven, b.code)) continue;
        const QString sleutel = SerieSleutel(duiven.FieldByName(QStringLiteral("DuifJaar")).AsString(),
                                             duiven.FieldByName(QStringLiteral("DuifOrgan")).AsString(),
                                             duiven.FieldByName(QStringLiteral("DuifRing")).AsString());
        // An empty end range gives five blanks, which sort before any digit, so the first passing
        // bird with a year already stops the walk.
        if (sleutel > eind) break;
        if (!pigeons::VoegToeAanPrintList(duiven, printList)) continue;
        ++toegevoegd;
        if (teller) teller(printList.RecordCount());
    }
    tx.Commit();
    printList.Refresh();
    return toegevoegd;
}

}  // namespace pedigree
