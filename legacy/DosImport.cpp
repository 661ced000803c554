/*
 * Reads the export files of one edition and writes their rows into the tables. ImporteerDos takes
 * the files in the order of DosBestanden, splits each into lines and hands them to LeesBestand,
 * which has LeesDosRegel turn a line into a row or a reason not to write it. After the breeding
 * rounds, CopyBaknrToKweek takes their cage numbers from the pairs, so the pairs must be imported
 * first. Once stop is set in the shared DosVerslag, no further file is read.
 */
#include "legacy/DosImport.h"

#include <QDir>
#include <QFile>
#include <memory>

#include "legacy/DosVelden.h"
#include "legacy/Tabelschrijver.h"
#include "platform/db/Dataset.h"
#include "platform/fs/Cause.h"
#include "platform/fs/FindName.h"

namespace legacy {

namespace {

// An export file of a DOS edition stays far below this; a larger file is no export.
constexpr qint64 kMaxBestand = 256LL * 1024 * 1024;

QString Foutmelding(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->Message();
    return QString::fromLocal8Bit(e.what());
}

// One file into its table, in one transaction. On an error the rows before
// the line stay; the line itself leaves nothing.
void LeesBestand(DosEditie editie, const DosBestand& b, const QStringList& regels, const QString& dataMap,
                 DosVerslag& verslag, const DosVoortgang& v) {
    const QStringList sleutel = DosSleutel(b.inhoud);
    Tabelschrijver tabel(dataMap, b.tabel, sleutel);
    std::unique_ptr<Tabelschrijver> koppels;
    if (b.inhoud == DosSoort::Kweek) koppels = std::make_unique<Tabelschrijver>(dataMap, QStringLiteral("Koppels.DB"), DosSleutel(DosSoort::Koppels));
    // Declared after both table writers, so it is destroyed before the datasets it was given.
    std::optional<db::Transaction> tx;
    if (koppels)
        tx.emplace(std::initializer_list<db::Dataset*>{&tabel.ds, &koppels->ds});
    else
        tx.emplace(std::initializer_list<db::Dataset*>{&tabel.ds});
    // The rounds of the file take the place of the stored ones.
    if (b.inhoud == DosSoort::Kweek) tabel.Leeg();

    int nummer = 0;
    try {
        for (const QString& regel : regels) {
            ++nummer;
            if (v.regel) v.regel(nummer);
            const DosRij rij = LeesDosRegel(editie, b.inhoud, regel);
            switch (rij.actie) {
                case DosRij::Actie::Overslaan: continue;
                case DosRij::Actie::LegeRegel:
                    verslag.opmerkingen << QStringLiteral("%1, regel %2: lege regel overgeslagen").arg(b.naam).arg(nummer);
                    continue;
                case DosRij::Actie::Fout: throw db::DbError(db::GeneralError, rij.fout);
                case DosRij::Actie::Schrijven: break;
            }
            bool geschreven = true;
            if (b.inhoud == DosSoort::Eigenaar)
                tabel.SchrijfEigenaar(rij.velden);
            else if (b.inhoud == DosSoort::Notities)
                geschreven = tabel.SchrijfBestaand(rij.sleutel, rij.velden);  // notes never make a bird
            else
                tabel.Schrijf(rij.sleutel, rij.velden);
            if (geschreven) ++verslag.rijenGeschreven;
        }
        // 0 marks that the lines are done, so an error in the copy is reported under "baknummers"
        // and not under the last line.
        nummer = 0;
        if (koppels) CopyBaknrToKweek(tabel.ds, koppels->ds, v.kweekRondes);
        tx->Commit();
    } catch (const std::exception& e) {
        // The half-made row must go before the commit below, which is there to keep the rows
        // already written.
        tabel.Annuleer();
        const QString waar = nummer > 0 ? QStringLiteral("regel %1").arg(nummer) : QStringLiteral("baknummers");
        verslag.stop = QStringLiteral("%1 (%2), %3: %4").arg(b.soort, b.naam, waar, Foutmelding(e));
        try {
            tx->Commit();
        } catch (const std::exception& c) {
            *verslag.stop += QStringLiteral("\nNiets van %1 is opgeslagen: %2").arg(b.naam, Foutmelding(c));
        }
    }
}

}  // namespace

void CopyBaknrToKweek(db::Dataset& kweek, db::Dataset& koppels, const std::function<void(int)>& rondes) {
    db::Field& jaar = koppels.FieldByName("Jaar");
    db::Field& baknr = koppels.FieldByName("Baknr");
    db::Field& koppelnr = koppels.FieldByName("Koppelnr");
    for (koppels.First(); !koppels.Eof(); koppels.Next()) {
        for (int r = 1; r <= 9; ++r) {
            if (rondes) rondes(kweek.RecordCount());
            // The values follow the key order Jaar, Baknr, Koppelnr, Rondenr; the empty Baknr is
            // how the layout stores a round.
            if (!kweek.FindKey({jaar.Value(), QString(), koppelnr.Value(), r})) continue;
            kweek.Edit();
            // This changes the key of the round, so a later pair no longer finds it under an empty
            // cage number. With pairs (1998, "12", 5) and (1998, "14", 5), round (1998, "", 5, 1)
            // gets "12" and the second pair finds nothing.
            kweek.FieldByName("Baknr").SetAsString(baknr.AsString());
            kweek.Post();
        }
    }
}

DosVerslag ImporteerDos(DosEditie editie, const QString& importMap, const QString& dataMap, const DosVoortgang& v) {
    DosVerslag verslag;
    for (const DosBestand& b : DosBestanden(editie)) {
        if (v.bestand) v.bestand(b.soort);
        const QString naam = fs::FindName(importMap, b.naam);
        if (naam.isEmpty()) {
            verslag.nietGevonden << b.naam;
            if (v.nietGevonden) v.nietGevonden(b.naam);
            continue;
        }
        QFile f(QDir(importMap).filePath(naam));
        if (!f.open(QIODevice::ReadOnly)) {
            verslag.stop = QStringLiteral("%1 kan niet gelezen worden: %2").arg(f.fileName(), fs::Cause(f, fs::Doing::Reading));
            break;
        }
        // Checked before readAll, which takes the whole file into memory.
        if (f.size() > kMaxBestand) {
            verslag.stop = QStringLiteral("%1 is te groot voor een exportbestand").arg(f.fileName());
            break;
        }
        const QStringList regels = DosRegels(f.readAll());
        ++verslag.bestandenGelezen;
        if (v.regels) v.regels(int(regels.size()));
        try {
            LeesBestand(editie, b, regels, dataMap, verslag, v);
        } catch (const std::exception& e) {  // a table that cannot be opened or locked: nothing of this file
            // Errors on a line are caught in LeesBestand, which sets stop itself; what arrives
            // here was thrown outside that try, such as while opening the tables.
            verslag.stop = QStringLiteral("%1 (%2): %3").arg(b.soort, b.naam, Foutmelding(e));
        }
        if (verslag.stop) break;
    }
    return verslag;
}

}  // namespace legacy
