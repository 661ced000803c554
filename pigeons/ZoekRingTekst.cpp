#include "pigeons/ZoekRingTekst.h"

#include "platform/db/Dataset.h"

namespace pigeons {

bool BevatZoektekst(db::Dataset& ds, const QString& zoekHoofdletters) {
    if (zoekHoofdletters.isEmpty()) return false;
    const db::Field* mark = ds.FindField(QLatin1String(kSelectieVeld));
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const db::Field& f = ds.FieldAt(i);
        if (&f == mark) continue;
        if (f.AsString().toUpper().contains(zoekHoofdletters)) return true;
    }
    return false;
}

int MarkeerZoektekst(db::Dataset& ds, const QString& zoektekst) {
    const QString zoek = zoektekst.toUpper();
    db::Field& mark = ds.FieldByName(QLatin1String(kSelectieVeld));
    const QString ja = QLatin1String(kGevonden);
    int gevonden = 0;
    db::Transaction tx({&ds});
    try {
        for (ds.First(); !ds.Eof(); ds.Next()) {
        const bool match = BevatZoektekst(ds, zoek);
        if (match) ++gevonden;
        const QString nieuw = match ? ja : QString();
        if (mark.AsString() == nieuw) continue;
        try {
            ds.Edit();
            mark.SetAsString(nieuw);
            ds.Post();
        } catch (const db::AbortError&) {
            // The post rules refused the row (a bird without year or ring).
            if (ds.State() != db::DsState::Browse) ds.Cancel();
        }
        }
    } catch (...) {
        if (ds.State() != db::DsState::Browse) ds.Cancel();
        throw;
    }
    tx.Commit();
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
