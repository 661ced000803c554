/*
 * Sets up the three tables of the program and the rules for posting to them. The constructor
 * declares fields, sort order and event handlers but opens nothing; OpenTabel opens a table when
 * it is needed. The two place tables share ControleerHoeken as the check before a post and
 * PostFoutRegel for a post that fails, while the Leden table has neither.
 */
#include "flightlines/DatMod.h"

#include "core/Afstand.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "flightlines/Coordconv.h"
#include "platform/db/TableFile.h"

namespace flightlines {

// The constructor does not set this pointer; the code that creates the module must do so. The
// destructor clears it.
TDM* DM = nullptr;

namespace {

// The persistent fields of a table as the catalogue declares them (all of
// them when velden is empty); the angle fields show as degrees, minutes,
// seconds and tenths.
void Declareer(db::Dataset& ds, const QString& bestand, const QStringList& velden) {
    ds.SetDatabaseName(QString());  // the current folder
    ds.SetTableName(bestand);
    // The table must be in the catalogue and each name in velden must be one of its fields,
    // because both lookup results are dereferenced directly.
    const db::TableDef* def = core::FindTableDef(bestand);
    for (const QString& naam : velden) {
        db::Field& f = ds.AddField(*def->Field(naam));
        if (naam == u"XLengte" || naam == u"YBreedte") f.editMask = QString::fromLatin1(core::kCoordinaatMasker);
    }
    if (velden.isEmpty())
        for (const db::FieldDef& f : def->fields) ds.AddField(f);
}

}  // namespace

TDM::TDM() {
    const QStringList hoeken = {"XPosNeg", "XLengte", "YPosNeg", "YBreedte"};
    Declareer(tbLosplaatsen, QStringLiteral("Losplts.db"), QStringList({"Losplaats", "XCoord", "YCoord"}) + hoeken);
    Declareer(tbPlaatsen, QStringLiteral("Plaatsen.db"), QStringList({"Plaats", "Postcode", "XCoord", "YCoord"}) + hoeken);
    Declareer(tbLeden, QStringLiteral("Leden.db"), {});
    // The places have no key of their own: they list by name.
    tbPlaatsen.SetIndexFieldNames(QStringLiteral("Plaats"));

    // Both handlers are attached here, before any table is opened, so they cover the first post as
    // well.
    for (db::Dataset* ds : {&tbLosplaatsen, &tbPlaatsen}) ds->BeforePost = ControleerHoeken;
    tbLosplaatsen.OnPostError = [](db::Dataset& ds, const db::DbError& e, db::DataAction& a) {
        PostFoutRegel(ds, e, a, QStringLiteral("Losplaats"));
    };
    tbPlaatsen.OnPostError = [](db::Dataset& ds, const db::DbError& e, db::DataAction& a) {
        PostFoutRegel(ds, e, a, QStringLiteral("Plaats"));
    };
}

TDM::~TDM() {
    for (db::Dataset* ds : {&tbLosplaatsen, &tbPlaatsen, &tbLeden}) ds->Close();
    // Clears the pointer only if it refers to this module, so destroying a second instance leaves
    // the current one reachable.
    if (DM == this) DM = nullptr;
}

void TDM::OpenTabel(db::Dataset& ds) {
    if (ds.Active()) return;
    // Leden.db alone is created when it does not exist yet; the other tables go straight to Open.
    // The name is compared without regard to case.
    if (ds.TableName().compare(QStringLiteral("Leden.db"), Qt::CaseInsensitive) == 0 &&
        !db::TableFile::Exists(ds.DatabaseName(), ds.TableName()))
        core::CreateTable(ds.DatabaseName(), ds.TableName());
    ds.Open();
}

void PostFoutRegel(db::Dataset& ds, const db::DbError& fout, db::DataAction& actie, const QString& naamVeld) {
    // Set before the code is tested, so every post error ends in Abort, while only a duplicate key
    // shows a message, with the offending name in quotes.
    actie = db::DataAction::Abort;
    if (fout.Code() == db::KeyViolation)
        core::MessageBox(QStringLiteral("Bestaat reeds"), u'"' + ds.FieldByName(naamVeld).AsString() + u'"', core::Icoon::Geen,
                         core::KnopOk);
}

void ControleerHoeken(db::Dataset& ds) {
    // Latitude is checked first, so when both angles are incomplete the error names the latitude.
    for (const char* veld : {"YBreedte", "XLengte"}) {
        db::Field* f = ds.FindField(QString::fromLatin1(veld));
        if (!f) continue;
        // Trimming makes a field of only spaces count as not given, which is allowed; "52123" has
        // five digits and throws.
        const QString waarde = f->AsString().trimmed();
        if (!HoekTekstGeldig(waarde)) {
            const QString naam = QString::fromLatin1(veld) == u"YBreedte" ? QStringLiteral("Latitude") : QStringLiteral("Longitude");
            throw db::DbError(db::GeneralError,
                              QStringLiteral("%1 \"%2\" is onvolledig: geef graden, minuten, seconden en tienden (7 cijfers)")
                                  .arg(naam, waarde));
        }
    }
}

}  // namespace flightlines
