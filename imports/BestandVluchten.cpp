/*
 * Carries flights from a results file to the flight table by way of a work table that can be
 * edited in between. MaakTempTabel fills that table and LeesTempTabel reads it back.
 * BestaandeVluchten then gives the keys of flights already stored, and ImporteerMetVluchten leaves
 * out those named in its list of kept keys. The TempSoort must be the same in all steps, since it
 * decides the table's key, its columns and the number of levels.
 */
#include "imports/BestandVluchten.h"

#include "core/Schema.h"
#include "imports/Velden.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"

namespace imports {

namespace {

// A table of the program's, besides the catalogue's: its journal is its own.
[[maybe_unused]] const db::KnownTables kBekend([] { return QStringList{kTempTabel}; });

// The date is the key for PrFlug, so that layout holds one flight per date; Dv is keyed by
// FlugIndex and can hold several on one date.
db::TableDef TempDef(TempSoort soort) {
    db::TableDef t;
    t.fileName = kTempTabel;
    const bool dv = soort == TempSoort::Dv;
    if (dv) t.fields.push_back(db::TextField(QStringLiteral("FlugIndex"), 2));
    t.fields.push_back(db::TextField(QStringLiteral("Flugdatum"), 6));
    t.fields.push_back(db::TextField(QStringLiteral("Flugnummer"), 3));
    t.fields.push_back(db::TextField(QStringLiteral("Auflassort"), 15));
    t.fields.push_back(dv ? db::FloatField(QStringLiteral("Entfernung")) : db::IntField(QStringLiteral("Entfernung")));
    for (int k = 1; k <= TempNiveaus(soort); ++k) t.fields.push_back(db::Int32Field(QStringLiteral("AnzahlTauben%1").arg(k)));
    t.primaryKey = {dv ? QStringLiteral("FlugIndex") : QStringLiteral("Flugdatum")};
    return t;
}

QString SleutelVeld(TempSoort soort) { return soort == TempSoort::Dv ? QStringLiteral("FlugIndex") : QStringLiteral("Flugdatum"); }

void OpenTemp(db::Dataset& ds, const QString& map) {
    ds.SetDatabaseName(map);
    ds.SetTableName(kTempTabel);
    ds.Open();
}

}  // namespace

// Sets the number of AnzahlTauben columns and bounds each loop over the levels. It may not exceed
// 5: `anzahl` has six slots and slot 0 stays unused, as levels count from 1.
int TempNiveaus(TempSoort soort) { return soort == TempSoort::Dv ? 5 : 4; }

void MaakTempTabel(const QString& map, TempSoort soort, const std::vector<BestandVlucht>& vluchten) {
    db::TableFile::AddScratchNames({kTempTabel});
    db::TableFile::Create(map, TempDef(soort));
    db::Dataset ds(QStringLiteral("tbTempVullen"));
    OpenTemp(ds, map);
    // One transaction spans all rows and is committed only after the last Post.
    db::Transaction tx({&ds});
    for (const BestandVlucht& v : vluchten) {
        ds.Append();
        if (soort == TempSoort::Dv) ds.FieldByName(QStringLiteral("FlugIndex")).SetAsString(v.sleutel);
        ds.FieldByName(QStringLiteral("Flugdatum")).SetAsString(v.flugdatum);
        ds.FieldByName(QStringLiteral("Flugnummer")).SetAsString(v.flugnummer);
        ds.FieldByName(QStringLiteral("Auflassort")).SetAsString(v.auflassort);
        if (soort == TempSoort::Dv) {
            // An unknown distance (0) leaves the Dv field unset, while PrFlug stores the 0 itself.
            if (v.entfernung > 0) ds.FieldByName(QStringLiteral("Entfernung")).SetAsFloat(v.entfernung);
        } else {
            // The column is an integer, so a fraction is dropped: 312.8 becomes 312.
            ds.FieldByName(QStringLiteral("Entfernung")).SetAsInteger(int(v.entfernung));
        }
        for (int k = 1; k <= TempNiveaus(soort); ++k)
            ds.FieldByName(QStringLiteral("AnzahlTauben%1").arg(k)).SetAsInteger(int(v.anzahl[size_t(k)]));
        ds.Post();
    }
    tx.Commit();
}

std::vector<BestandVlucht> LeesTempTabel(const QString& map, TempSoort soort) {
    std::vector<BestandVlucht> uit;
    if (!db::TableFile::Exists(map, kTempTabel)) return uit;
    db::Dataset ds(QStringLiteral("tbTempLezen"));
    OpenTemp(ds, map);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        BestandVlucht v;
        // For PrFlug the key is the date text itself, so `sleutel` and `flugdatum` come back
        // equal.
        v.sleutel = ds.FieldByName(SleutelVeld(soort)).AsString();
        v.flugdatum = ds.FieldByName(QStringLiteral("Flugdatum")).AsString();
        // Kolom counts from 1 and the parts go in as day, month, year: "130524" gives "24", "05",
        // "13".
        const std::optional<QDate> datum = MaakDatum(Kolom(v.flugdatum, 5, 2), Kolom(v.flugdatum, 3, 2), Kolom(v.flugdatum, 1, 2));
        if (!datum) continue;
        v.datum = *datum;
        v.flugnummer = ds.FieldByName(QStringLiteral("Flugnummer")).AsString();
        v.auflassort = ds.FieldByName(QStringLiteral("Auflassort")).AsString();
        v.entfernung = ds.FieldByName(QStringLiteral("Entfernung")).AsFloat();
        for (int k = 1; k <= TempNiveaus(soort); ++k)
            v.anzahl[size_t(k)] = ds.FieldByName(QStringLiteral("AnzahlTauben%1").arg(k)).AsInteger();
        uit.push_back(std::move(v));
    }
    return uit;
}

QStringList BestaandeVluchten(ImportTabellen& tabellen, const std::vector<BestandVlucht>& vluchten) {
    ImportSchrijver s(tabellen);
    QStringList uit;
    for (const BestandVlucht& v : vluchten)
        if (s.VluchtBestaat(v.datum, v.flugnummer)) uit << v.sleutel;
    return uit;
}

ImportVerslag ImporteerMetVluchten(const std::vector<BestandVlucht>& vluchten, TempSoort soort,
                                   const QStringList& behouden, const Toewijzing& toewijzing, const QStringList& regels,
                                   const RecordLezer& lees, ImportTabellen& tabellen, const Voortgang& voortgang) {
    // The flights go through the run's own writer, inside the callback given to ImporteerRecords.
    return ImporteerRecords(regels, lees, tabellen, voortgang, [&](ImportRun& run) {
        for (const BestandVlucht& b : vluchten) {
            if (behouden.contains(b.sleutel)) continue;
            VluchtVelden v;
            v.datum = b.datum;
            v.code = b.flugnummer;
            v.losplaats = b.auflassort;
            // Without a distance in the file, `afstand` keeps its default instead of receiving a
            // 0.
            if (b.entfernung > 0) v.afstand = b.entfernung;
            v.aantallen = MapNiveaus(toewijzing, TempNiveaus(soort), [&b](int k) { return b.anzahl[size_t(k)]; });
            run.Schrijver().SchrijfVlucht(v);
        }
    });
}

// Numbers up to 999 fit the three characters of Flugnummer: 7 gives "F07", 42 gives "F42", and 100
// drops the letter because "F100" would be too long.
QString PrFlugNummer(int teller) {
    if (teller < 10) return QStringLiteral("F0%1").arg(teller);
    if (teller < 100) return QStringLiteral("F%1").arg(teller);
    return QString::number(teller);
}

}  // namespace imports
