#include "pigeons/ZoekRingTekst.h"

#include <vector>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"

namespace pigeons {

namespace {

bool Ascii(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Whether `tekst` in upper case contains `zoek` (upper case). For plain
// ASCII a case-insensitive search gives the same answer without a copy;
// other texts keep the upper-case copy, since letters like "ß" grow when
// put in upper case.
bool BevatHoofdletters(const QString& tekst, const QString& zoek, bool zoekAscii) {
    if (zoekAscii && Ascii(tekst)) return tekst.contains(zoek, Qt::CaseInsensitive);
    return tekst.toUpper().contains(zoek);
}

}  // namespace

bool BevatZoektekst(db::Dataset& ds, const QString& zoekHoofdletters) {
    if (zoekHoofdletters.isEmpty()) return false;
    const db::Field* mark = ds.FindField(QLatin1String(kSelectieVeld));
    const bool zoekAscii = Ascii(zoekHoofdletters);
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const db::Field& f = ds.FieldAt(i);
        if (&f == mark) continue;
        if (BevatHoofdletters(f.AsString(), zoekHoofdletters, zoekAscii)) return true;
    }
    return false;
}

int MarkeerZoektekst(db::Dataset& ds, const QString& zoektekst) {
    const QString zoek = zoektekst.toUpper();
    ds.CheckBrowseMode();
    const db::Field& mark = ds.FieldByName(QLatin1String(kSelectieVeld));
    const db::Field& jaar = ds.FieldByName(QStringLiteral("DuifJaar"));
    const db::Field& ring = ds.FieldByName(QStringLiteral("DuifRing"));
    const QString ja = QLatin1String(kGevonden);

    // First read every bird, then write the marks that change: the walk
    // reads in blocks that a write in between would break up.
    struct Wijziging {
        db::Dataset::Bookmark bird;
        bool gevonden;
    };
    std::vector<Wijziging> wijzigingen;
    int gevonden = 0;
    {
        db::ControlsDisabledGuard stil(ds);
        db::ReadScope lezen;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const bool match = BevatZoektekst(ds, zoek);
            if (match) ++gevonden;
            if (mark.AsString() == (match ? ja : QString())) continue;
            // The key rule of the pigeon file: a bird without year or ring is never written.
            if (jaar.AsString().isEmpty() || ring.AsString().trimmed().isEmpty()) continue;
            wijzigingen.push_back({ds.GetBookmark(), match});
        }
    }
    if (wijzigingen.empty()) return gevonden;

    // Only the mark is written, so the row is updated in place rather than
    // posted whole through the cursor.
    const QStringList kolom = {QLatin1String(kSelectieVeld)};
    db::Transaction tx({&ds});
    for (const Wijziging& w : wijzigingen) ds.File()->Update(w.bird, kolom, {w.gevonden ? ja : QString()});
    tx.Commit();
    ds.Refresh();
    return gevonden;
}

bool VoegToeAanPrintList(db::Dataset& duiven, db::Dataset& printList) {
    if (!printList.Active()) printList.Open();
    const QString jaar = duiven.FieldByName(QStringLiteral("DuifJaar")).AsString();
    const QString organ = duiven.FieldByName(QStringLiteral("DuifOrgan")).AsString();
    const QString ring = duiven.FieldByName(QStringLiteral("DuifRing")).AsString();
    printList.CheckBrowseMode();
    if (printList.Locate(QStringLiteral("DuifJaar;DuifOrgan;DuifRing"), {jaar, organ, ring})) return false;
    printList.Insert();
    printList.FieldByName(QStringLiteral("DuifJaar")).SetAsString(jaar);
    printList.FieldByName(QStringLiteral("DuifOrgan")).SetAsString(organ);
    printList.FieldByName(QStringLiteral("DuifRing")).SetAsString(ring);
    printList.Post();
    return true;
}

}  // namespace pigeons
