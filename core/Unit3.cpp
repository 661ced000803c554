/*
 * Builds the data module: the TDM constructor gives the datasets their tables, fields, formats,
 * indexes, links and rules, and from then on the installed handlers do the work. Small helpers
 * read the catalogue of table definitions and produce those handlers as closures over Field
 * pointers, so fields must be declared before anything refers to them. Master links make cursors
 * follow each other, for instance from a flight to its results or from a bird to its results and
 * on to the query that ranks them. Several cursors may share one file, each with its own index and
 * rules. The Find methods translate component names back into these objects.
 */
#include "core/Unit3.h"

#include <array>
#include <functional>
#include <optional>

#include "core/Afstand.h"
#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "platform/db/TableFile.h"

namespace core {

// The destructor resets this pointer when it refers to the module being destroyed, so that it does
// not dangle.
TDM* DM = nullptr;

namespace {

using db::Dataset;
using db::Field;
using db::FieldType;

// These lists serve as index fields, master links and lookup keys alike. The order counts: the
// query in SetupVluchten binds its parameters in the order year, organ, ring.
const QString kDuifSleutel = QStringLiteral("DuifJaar;DuifOrgan;DuifRing");
const QString kVluchtSleutel = QStringLiteral("Vluchtdatum;Vluchtcode");
const QString kBakMasker = QStringLiteral("aa\\-aa;0; ");
const QString kCoordMasker = QString::fromLatin1(kCoordinaatMasker);

// Declares the stored fields of a table as persistent fields of the
// dataset: all of them but `zonder`; `aanpassen` may change a field's own
// rules first.
void Declareer(Dataset& ds, const QString& file, const QStringList& zonder = {},
               const std::function<void(db::FieldDef&)>& aanpassen = {}) {
    // The file name must be one that FindTableDef knows, as its result is used without a check.
    ds.SetTableName(file);
    // The definition is taken by value, so what `aanpassen` changes holds for this dataset only
    // and leaves the catalogue as it was.
    for (db::FieldDef f : FindTableDef(file)->fields) {
        if (zonder.contains(f.name)) continue;
        if (aanpassen) aanpassen(f);
        ds.AddField(f);
    }
}

// Turns a list of wanted fields into the list of skipped ones that Declareer expects. The fields
// keep the order of the catalogue, and a wanted name the table lacks is passed over silently.
void DeclareerAlleen(Dataset& ds, const QString& file, const QStringList& alleen) {
    QStringList zonder;
    for (const auto& f : FindTableDef(file)->fields)
        if (!alleen.contains(f.name)) zonder << f.name;
    Declareer(ds, file, zonder);
}

// Needs a field that already exists, so for a calculated or lookup field it comes after the call
// that adds it. Leaving out `bewerk` sets an empty edit format.
void Toon(Dataset& ds, const QString& veld, const QString& formaat, const QString& bewerk = {}) {
    Field& f = ds.FieldByName(veld);
    f.displayFormat = formaat;
    f.editFormat = bewerk;
}

// Both ends are included: 1 to 3 gives three names. An upper end below the lower one gives an
// empty list.
QStringList Niveaus(const QString& naam, int van, int tot) {
    QStringList out;
    for (int n = van; n <= tot; ++n) out << NivVeld(naam, n);
    return out;
}

// A calculated ring text over three key fields that share a prefix
// ("Duif" gives DuifOrgan, DuifJaar, DuifRing).
struct RingTekst {
    Field* organ;
    Field* jaar;
    Field* ring;
    Field* tot;
    // Works on the current record through pointers fetched once, so a calculation needs no search
    // by name.
    void Reken() const { tot->SetAsString(RingToText(organ->AsString(), jaar->AsString(), ring->AsString())); }
};

// The three key fields must be declared before this call. The pointers are kept while more fields
// are added, so the fields of a dataset have to stay at their addresses.
RingTekst MaakRingTekst(Dataset& ds, const QString& veld, const QString& prefix, int breedte = 20) {
    Field& tot = ds.AddCalcField(veld, FieldType::Text, breedte);
    return {&ds.FieldByName(prefix + "Organ"), &ds.FieldByName(prefix + "Jaar"), &ds.FieldByName(prefix + "Ring"), &tot};
}

// Sets OnCalcFields, which takes the place of a handler set earlier. Datasets that calculate more
// than ring texts therefore build one combined handler instead of calling this.
void RingTeksten(Dataset& ds, const std::vector<std::pair<QString, QString>>& veldEnPrefix, int breedte = 20) {
    std::vector<RingTekst> teksten;
    for (const auto& [veld, prefix] : veldEnPrefix) teksten.push_back(MaakRingTekst(ds, veld, prefix, breedte));
    // The list is captured by copy because the local one is gone when the handler runs.
    ds.OnCalcFields = [teksten](Dataset&) {
        for (const auto& t : teksten) t.Reken();
    };
}

// The clock time "uu:mm:ss" of a result.
std::function<void()> KloktijdTekst(Dataset& ds) {
    // Hands back the calculation instead of installing it, so that the caller can run it in the
    // same handler as the ring text.
    Field* tot = &ds.AddCalcField("KloktijdTot", FieldType::Text, 8);
    Field* uur = &ds.FieldByName("KloktijdUur");
    Field* min = &ds.FieldByName("KloktijdMin");
    Field* sec = &ds.FieldByName("KloktijdSec");
    return [=] { tot->SetAsString(TijdToText(uur->AsString(), min->AsString(), sec->AsString())); };
}

void Lookup(Dataset& ds, const QString& veld, FieldType type, int breedte, Dataset& bron, const QString& sleutel,
            const QString& bronVeld = {}) {
    // The key fields carry the same names on both sides. An empty `bronVeld` means the value also
    // comes from a field of the same name.
    ds.AddLookupField(veld, type, breedte, &bron, sleutel, sleutel, bronVeld.isEmpty() ? veld : bronVeld);
}

// The key rule: a record with an empty key field is never written; the
// insert or change is cancelled.
std::function<void(Dataset&)> SleutelVerplicht(QStringList velden) {
    return [velden](Dataset& ds) {
        for (const QString& veld : velden) {
            // Trimmed first, so a key of spaces alone counts as empty.
            if (ds.FieldByName(veld).AsString().trimmed().isEmpty()) {
                ds.Cancel();
                db::Abort();
            }
        }
    };
}

// A bird or result needs its year and ring.
const auto SleutelRegel = SleutelVerplicht({QStringLiteral("DuifJaar"), QStringLiteral("DuifRing")});

// The pair rule: a pair needs its year, box and pair number.
void KoppelRegel(Dataset& ds) {
    // Unlike SleutelVerplicht this tells the user what is wrong before the record is cancelled.
    for (const char* veld : {"Jaar", "Baknr", "Koppelnr"}) {
        if (ds.FieldByName(veld).AsString().isEmpty()) {
            const QString tekst = QStringLiteral("Ongeldig kooi/baknr");
            MessageBox(tekst, tekst, Icoon::Geen, KnopOk);
            ds.Cancel();
            db::Abort();
        }
    }
}

// The post-error rule: the post is abandoned with the typed values kept; a
// duplicate key names the key, any other failure says what failed.
std::function<void(Dataset&, const db::DbError&, db::DataAction&)> DubbeleSleutel(
    const QString& tekst, std::function<QString(Dataset&)> titel) {
    // The title is a function because the key is known only when a post fails; it reads the values
    // typed into the dataset at that moment.
    return [tekst, titel](Dataset& ds, const db::DbError& e, db::DataAction& actie) {
        // Set before either message, so both kinds of failure end the post in the same way.
        actie = db::DataAction::Abort;
        if (e.Code() == db::KeyViolation)
            MessageBox(tekst, titel(ds), Icoon::Geen, KnopOk);
        else
            MessageBox(e.Message(), QStringLiteral("Veldrinax"), Icoon::Stop, KnopOk);
    };
}

QString Aanhalen(const QString& s) { return '"' + s + '"'; }

// Work tables are made from the catalogue when their file is missing.
void MaakWerktabelAlsNodig(Dataset& ds) {
    // Runs before each opening. A file that is already there keeps its contents; only a missing
    // one is created.
    if (!db::TableFile::Exists(ds.DatabaseName(), ds.TableName())) CreateTable(ds.DatabaseName(), ds.TableName());
}

db::Filter JaarFilter(int jaar) {
    // Years outside 1 to 9999, such as the 0 passed during setup, get Any over an empty list
    // instead of a date range.
    if (jaar < 1 || jaar > 9999) return db::Filter::Any({});
    // Both ends count: 2004 runs from 1 January up to and including 31 December.
    db::Filter jaarDatum = db::Filter::Ge("Vluchtdatum", QDate(jaar, 1, 1)) && db::Filter::Le("Vluchtdatum", QDate(jaar, 12, 31));
    // A blank date is the date value 0: 30-12-1899.
    if (jaar == 1899) return jaarDatum || db::Filter::Blank("Vluchtdatum");
    return jaarDatum;
}

}  // namespace

namespace {

// The display formats of the fields of one result: the results of a flight,
// those of a bird and the placing table made from them show them alike.
void ToonUitslag(Dataset& ds) {
    // The first format is for showing, the second for editing.
    Toon(ds, "Snelheid", "###0.000;;#", "###0.000");
    for (const char* veld : {"KloktijdUur", "KloktijdMin", "KloktijdSec"}) Toon(ds, veld, "00");
    // Each dataset passed in must have these four fields for all levels, as they are fetched by
    // name.
    for (int n = 1; n <= core::kNiveaus; ++n) {
        Toon(ds, NivVeld("Prijs", n), "####");
        Toon(ds, NivVeld("Punten", n), "####0.00;;#", "####0.00");
        Toon(ds, NivVeld("PresPunten", n), "##");
        Toon(ds, NivVeld("PuntenExtra", n), "####0.00;;#", "####0.00");
    }
}

}  // namespace

TDM::TDM() {
    // FindDataset and FindField search this list, so a table left out of it cannot be found by
    // name.
    tables_ = {&tbZoekRing,  &tbVluchten,   &tbPrestats,   &tbPrestatsD, &tbZoekVlu,   &tbKoppels,    &tbKweek,     &tbDuifCods,
               &tbDuiven,    &tbPrest,      &tbZoekKoppel, &tbKweekOpSl1, &tbKweekOpSl2, &tbEigenaar,  &tbLosplts,   &tbPrestatsD2,
               &tbHoklst,    &tbDuifSel,    &tbKwkRnd,     &tbNakomel,   &tbGeneratie, &tbDfKleur,    &tbLanden,    &tbBestPres,
               &tbBestDuif,  &tbAankomst,   &tbDuifCtr,    &tbPresKlas,  &tbAdressen,  &tbVerkSel,    &tbPlaatsen,  &tbConversie,
               &tbDuiven2,   &tbKopSel,     &tbRassen,     &tbPrintList, &tbDiary,     &tbDiaryPg,    &tbDiaryPg2,  &tbDiaryPg3,
               &tbDiary3,    &tbDiary4,     &tbDiaryCat,   &tbBestPres2, &tbDiary5,    &tbDuifSel2};
    // Not one to one with the tables: dsPrestDuifKl is here too, while tables such as tbConversie
    // and tbDiary4 have no source in the list.
    sources_ = {&dsZoekRing, &dsVluchten,   &dsPrestats,  &dsPrestatsD,  &dsZoekVlu,   &dsKoppels,   &dsKweek,     &dsDuifCods,
                &dsDuiven,   &dsPrest,      &dsZoekKoppel, &dsKweekOpSl1, &dsKweekOpSl2, &dsEigenaar, &dsLosplts,   &dsPrestatsD2,
                &dsHoklst,   &dsDuifSel,    &dsKwkRnd,    &dsNakomel,    &dsGeneratie, &dsDfKleur,   &dsLanden,    &dsBestPres,
                &dsBestDuif, &dsAankomst,   &dsDuifCtr,   &dsPresKlas,   &dsAdressen,  &dsVerkSel,   &dsPlaatsen,  &dsDuiven2,
                &dsKopSel,   &dsRassen,     &dsPrintList, &dsDiary,      &dsDiaryPg,   &dsDiaryPg3,  &dsDiary3,    &dsDiaryCat,
                &dsDiary5,   &dsPrestDuifKl};
    SetupDuiven();
    // Must run before SetupVluchten, which takes pointers to the coordinate fields of tbEigenaar
    // for the distance calculation.
    SetupStamgegevens();
    SetupVluchten();
    SetupKweek();
    SetupDagboek();
    SetupWerktabellen();
    // tbConversie is the one table in the list that no Setup method declares; it gets no fixed
    // file or fields here.
    BatchMove1.source = &tbConversie;
    BatchMove1.mode = db::BatchMode::AppendUpdate;
}

TDM::~TDM() {
    // Destroying a module that is not the current one leaves the pointer alone.
    if (DM == this) DM = nullptr;
}

void TDM::SetupDuiven() {
    for (Dataset* ds : {&tbDuiven, &tbDuiven2, &tbZoekRing}) Declareer(*ds, "Duiven.db");
    // This cursor goes without the two named fields; the other three on the same file have all of
    // them.
    Declareer(tbDuifCtr, "Duiven.db", {"Selectie", "Bak"});
    tbDuifCtr.SetTableName("DUIVEN.DB");
    for (Dataset* ds : {&tbDuiven, &tbDuiven2, &tbZoekRing, &tbDuifCtr}) ds->FieldByName("Baknr").editMask = kBakMasker;
    for (const char* veld : {"Aankoopbedrag", "Verkoopbedrag"}) Toon(tbDuiven, veld, "###0.00", "###0.00");

    // Ring texts and the codes side by side.
    auto reken = [](Dataset& ds, bool ouders) {
        // Ring texts and codes share one handler. Only with `ouders` set are the parents' rings
        // added, so tbZoekRing shows just the bird's own.
        std::vector<RingTekst> teksten = {MaakRingTekst(ds, "DuifRingTot", "Duif")};
        if (ouders) {
            teksten.push_back(MaakRingTekst(ds, "VaderTot", "Vader"));
            teksten.push_back(MaakRingTekst(ds, "MoederTot", "Moeder"));
        }
        Field* codesTot = &ds.AddCalcField("DuifcodesTot", FieldType::Text, 20);
        std::vector<Field*> codes;
        for (int i = 1; i <= 10; ++i) codes.push_back(&ds.FieldByName(QStringLiteral("Duifcode%1").arg(i)));
        ds.OnCalcFields = [teksten, codesTot, codes](Dataset&) {
            for (const auto& t : teksten) t.Reken();
            QString c;
            // Joined without a separator, so empty codes leave no gap: A, nothing and C become
            // "AC", and a position in the text does not tell which field it came from.
            for (const Field* f : codes) c += f->AsString();
            codesTot->SetAsString(c);
        };
    };
    reken(tbDuiven, true);
    reken(tbDuiven2, true);
    reken(tbZoekRing, false);

    // Rules hang on a cursor and not on the file, so each cursor that needs them is given its own.
    tbDuiven.BeforePost = SleutelRegel;
    tbZoekRing.BeforePost = SleutelRegel;
    tbDuiven.OnPostError = DubbeleSleutel(QStringLiteral("Fout: duif bestaat reeds!"), [](Dataset& ds) {
        // The title reads year, dash, ring.
        return ds.FieldByName("DuifJaar").AsString() + '-' + ds.FieldByName("DuifRing").AsString();
    });
}

void TDM::SetupStamgegevens() {
    Declareer(tbDuifCods, "Duifcods.db");
    Declareer(tbDfKleur, "DfKleur.db");
    Declareer(tbLanden, "Landen.db");
    Declareer(tbRassen, "Rassen.db");
    Declareer(tbEigenaar, "Eigenaar.db");
    Declareer(tbAdressen, "Adressen.db");
    Declareer(tbPlaatsen, "Plaatsen.db", {"XPosNeg", "XLengte", "YPosNeg", "YBreedte"}, [](db::FieldDef& f) {
        // Changes Declareer's copy of the definition; the size in the catalogue stays the same.
        if (f.name == "Postcode") f.size = 4;  // the main program reads the first four characters
    });
    // Release points get the same mask in SetupVluchten, since both sets of coordinates go into
    // one distance formula.
    for (const char* veld : {"XLengte", "YBreedte"}) tbEigenaar.FieldByName(veld).editMask = kCoordMasker;

    // The handlers in this method differ only in the text and in the key they quote in the title.
    tbDuifCods.OnPostError = DubbeleSleutel(QStringLiteral("Fout: duifcode bestaat reeds!"), [](Dataset& ds) {
        return QStringLiteral("Duifcode ") + Aanhalen(ds.FieldByName("DuifCode").AsString());
    });
    tbDfKleur.OnPostError = DubbeleSleutel(QStringLiteral("Fout: duifkleur bestaat reeds!"), [](Dataset& ds) {
        return QStringLiteral("Duifkleur ") + Aanhalen(ds.FieldByName("DuifKleur").AsString());
    });
    tbLanden.OnPostError = DubbeleSleutel(QStringLiteral("Fout: landcode bestaat reeds!"), [](Dataset& ds) {
        return QStringLiteral("Landcode ") + Aanhalen(ds.FieldByName("Land").AsString());
    });
    tbAdressen.OnPostError = DubbeleSleutel(QStringLiteral("Fout: Adres bestaat reeds"),
                                            [](Dataset& ds) { return Aanhalen(ds.FieldByName("Naam").AsString()); });
}

void TDM::SetupVluchten() {
    // Flights.
    Declareer(tbVluchten, "VLUCHTEN.db");
    // Date first, then code, the same pair by which results and lookups refer to a flight.
    tbVluchten.SetIndexFieldNames(kVluchtSleutel);
    Toon(tbVluchten, "Vluchtdatum", "dd/mm/yyyy");
    Toon(tbVluchten, "Afstand", "###0.000;;#", "###0.000");
    Toon(tbVluchten, "Temperatuur", "#");
    for (const auto& veld : Niveaus("AantalDuiven", 1, core::kNiveaus)) Toon(tbVluchten, veld, "#");
    // Seven named fields and the first three levels make ten; the rest of the flight is not
    // declared for this search cursor.
    DeclareerAlleen(tbZoekVlu, "VLUCHTEN.db",
                    QStringList({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "Windrichting", "Weer", "Temperatuur"}) +
                        Niveaus("AantalDuiven", 1, 3));
    Toon(tbZoekVlu, "Vluchtdatum", "dd-mm-yy");
    // Gives the flights a filter from the start, before a year has been chosen.
    SetFilterJaar(0);

    // Release points, with their distance to the loft by the edition's formula.
    Declareer(tbLosplts, "Losplts.db");
    for (const char* veld : {"XLengte", "YBreedte"}) tbLosplts.FieldByName(veld).editMask = kCoordMasker;
    Field* afstand = &tbLosplts.AddCalcField("Afstand", FieldType::Float);
    afstand->displayFormat = "###0.000000;;";
    auto coord = [](Dataset& ds) {
        // The order is latitude, its sign, longitude, its sign. `lees` below fills Coordinaten by
        // position, so the two must change together.
        return std::array<Field*, 4>{&ds.FieldByName("YBreedte"), &ds.FieldByName("YPosNeg"), &ds.FieldByName("XLengte"),
                                     &ds.FieldByName("XPosNeg")};
    };
    // `hok` points into tbEigenaar, so each calculation uses the record on which that dataset
    // stands at the time.
    const auto hok = coord(tbEigenaar), punt = coord(tbLosplts);
    tbLosplts.OnCalcFields = [afstand, hok, punt](Dataset&) {
        auto lees = [](const std::array<Field*, 4>& c) {
            return Coordinaten{c[0]->AsString(), c[1]->AsString(), c[2]->AsString(), c[3]->AsString()};
        };
        // Remains empty when the edition has no formula; the field is then not set at all, rather
        // than set to 0.
        std::optional<double> km;
        switch (CurrentEdition()) {
            case Edition::FR: km = AfstandF(lees(hok), lees(punt)); break;
            case Edition::NL:
            case Edition::BE:
            case Edition::BENL:
            case Edition::BEFR:
            case Edition::EN: km = AfstandW(lees(hok), lees(punt)); break;
            default: break;  // no formula: the distance stays blank
        }
        if (km) afstand->SetAsFloat(*km);
    };
    tbLosplts.BeforePost = SleutelVerplicht({QStringLiteral("Losplaats")});
    tbLosplts.OnPostError = DubbeleSleutel(QStringLiteral("Fout: Losplaats bestaat reeds!"), [](Dataset& ds) {
        return QStringLiteral("Losplaats ") + ds.FieldByName("Losplaats").AsString();
    });

    // Results. The cursor that the results screens edit carries the ranges of the per-level fields.
    Declareer(tbPrestats, "PRESTATS.DB", {}, [](db::FieldDef& f) {
        // Captures the definition by reference; this is Declareer's working copy, changed just
        // before the field is added.
        auto bereik = [&f](const QVariant& min, const QVariant& max) {
            f.minValue = min;
            f.maxValue = max;
        };
        // The bracket in the prefix matters: without it the test for "Punten(" would also catch
        // the PuntenExtra fields, which get no range.
        if (f.name.startsWith("Prijs(")) bereik(0, 9999);
        else if (f.name.startsWith("Punten(")) bereik(0.0, 99999.99);
        else if (f.name.startsWith("PresPunten(")) bereik(0, 10);
    });
    // Four cursors on the results file let the screens stand on different records and orders at
    // once.
    Declareer(tbPrestatsD, "PRESTATS.DB");
    Declareer(tbPrestatsD2, "PRESTATS.DB");
    Declareer(tbPrest, "PRESTATS.DB");
    tbPrest.SetTableName("Prestats.db");

    tbPrestats.SetIndexName("PerVlu");
    // Limits the cursor to the results of the flight on which dsVluchten stands.
    tbPrestats.SetMasterSource(&dsVluchten, kVluchtSleutel);
    ToonUitslag(tbPrestats);
    {
        // Both calculations have to go into one handler, so neither helper may install its own.
        // The handler keeps copies, as these locals end with the block.
        const RingTekst ring = MaakRingTekst(tbPrestats, "DuifRingTot", "Duif");
        const auto klok = KloktijdTekst(tbPrestats);
        tbPrestats.OnCalcFields = [ring, klok](Dataset&) {
            ring.Reken();
            klok();
        };
    }
    Lookup(tbPrestats, "Duifnaam", FieldType::Text, 20, tbDuiven, kDuifSleutel);
    Lookup(tbPrestats, "Geslacht", FieldType::Text, 1, tbDuiven, kDuifSleutel);
    tbPrestats.BeforePost = SleutelRegel;

    tbPrestatsD.SetIndexName("PerDuif");
    // The same results seen from the other side: those of the bird on which dsDuiven stands, with
    // the flight's details looked up per row.
    tbPrestatsD.SetMasterSource(&dsDuiven, kDuifSleutel);
    ToonUitslag(tbPrestatsD);
    Toon(tbPrestatsD, "KlasseringsPerc", "##0.00;;#");
    Toon(tbPrestatsD, "BesteNiv", "#");
    Lookup(tbPrestatsD, "Losplaats", FieldType::Text, 20, tbVluchten, kVluchtSleutel);
    Lookup(tbPrestatsD, "Afstand", FieldType::Float, 0, tbVluchten, kVluchtSleutel);
    // Follows the Lookup that adds the field; before it there would be no such field to format.
    Toon(tbPrestatsD, "Afstand", "###0.000;;#", "###0.000");
    Lookup(tbPrestatsD, "Windrichting", FieldType::Text, 3, tbVluchten, kVluchtSleutel);
    Lookup(tbPrestatsD, "Temperatuur", FieldType::Int16, 0, tbVluchten, kVluchtSleutel);
    Lookup(tbPrestatsD, "Windomschrijving", FieldType::Text, 18, tbVluchten, kVluchtSleutel);
    Lookup(tbPrestatsD, "Weer", FieldType::Text, 20, tbVluchten, kVluchtSleutel);
    for (const auto& veld : Niveaus("AantalDuiven", 1, core::kNiveaus)) {
        Lookup(tbPrestatsD, veld, FieldType::Int32, 0, tbVluchten, kVluchtSleutel);
        Toon(tbPrestatsD, veld, "#");
    }

    // Has the order of tbPrestatsD but is given no master source, so it does not follow the bird
    // on the screen.
    tbPrestatsD2.SetIndexName("PerDuif");
    for (const auto& veld : Niveaus("AantalDuiven", 1, 8)) Lookup(tbPrestatsD2, veld, FieldType::Int32, 0, tbVluchten, kVluchtSleutel);
    Lookup(tbPrestatsD2, "Afstand", FieldType::Float, 0, tbVluchten, kVluchtSleutel);
    Lookup(tbPrestatsD2, "Windrichting", FieldType::Text, 20, tbVluchten, kVluchtSleutel);
    Lookup(tbPrestatsD2, "Temperatuur", FieldType::Int16, 0, tbVluchten, kVluchtSleutel);
    for (int i = 1; i <= 10; ++i)
        Lookup(tbPrestatsD2, QStringLiteral("Duifcode%1").arg(i), FieldType::Text, 1, tbDuiven, kDuifSleutel);

    // Joined, the index reads DuifJaar;DuifOrgan;DuifRing;Vluchtdatum;Vluchtcode: all results of a
    // bird lie together, by date.
    tbPrest.SetIndexFieldNames(kDuifSleutel + ';' + kVluchtSleutel);

    // The results of the bird of tbPrestatsD by placing.
    std::vector<db::FieldDef> kolommen = {db::IntField("DuifJaar"), db::TextField("DuifRing", 7), db::DateField("Vluchtdatum"),
                                          db::TextField("Vluchtcode", 3), db::TextField("Losplaats", 20), db::FloatField("Snelheid"),
                                          db::TextField("Opmerking", 30)};
    // Runs parallel to `kolommen`: the same columns in the same order. Add or move a column in
    // both lists, or values end up under the wrong field.
    QStringList select = {"p.\"DuifJaar\"", "p.\"DuifRing\"", "p.\"Vluchtdatum\"", "p.\"Vluchtcode\"", "v.\"Losplaats\"",
                          "p.\"Snelheid\"", "p.\"Opmerking\""};
    // Each level adds three columns to both lists, so with the seven before and the two after the
    // query returns 7 + 8 * 3 + 2 = 33.
    for (int n = 1; n <= 8; ++n) {
        kolommen.push_back(db::IntField(NivVeld("Prijs", n)));
        kolommen.push_back(db::Int32Field(NivVeld("AantalDuiven", n)));
        kolommen.push_back(db::FloatField(NivVeld("Punten", n)));
        // The alias is put in front after quoting, so that it stays outside the quotes. Prijs and
        // Punten belong to the result, AantalDuiven to the flight.
        select << db::QuoteIdent(NivVeld("Prijs", n)).prepend("p.") << db::QuoteIdent(NivVeld("AantalDuiven", n)).prepend("v.")
               << db::QuoteIdent(NivVeld("Punten", n)).prepend("p.");
    }
    kolommen.push_back(db::FloatField("KlasseringsPerc"));
    kolommen.push_back(db::IntField("BesteNiv"));
    select << "p.\"KlasseringsPerc\"" << "p.\"BesteNiv\"";
    qrPrestDuifKl.SetTables({{"p", "PRESTATS.DB"}, {"v", "VLUCHTEN.db"}});
    qrPrestDuifKl.SetResultFields(kolommen);
    // IS also matches when both sides are NULL, where = would not, so a bird without an
    // organisation still finds its results. The inner join drops results whose flight is absent.
    // The parameters stand for year, organ and ring.
    qrPrestDuifKl.SetSql(QStringLiteral("SELECT %1 FROM {p} p JOIN {v} v ON v.\"Vluchtdatum\" = p.\"Vluchtdatum\" AND "
                                        "v.\"Vluchtcode\" = p.\"Vluchtcode\" WHERE p.\"DuifJaar\" IS ?1 AND p.\"DuifOrgan\" IS ?2 "
                                        "AND p.\"DuifRing\" IS ?3 ORDER BY p.\"KlasseringsPerc\" DESC")
                             .arg(select.join(QStringLiteral(", "))));
    // The names in the key supply ?1, ?2 and ?3 in that order from the current row of tbPrestatsD.
    qrPrestDuifKl.SetMasterSource(&dsPrestatsD, kDuifSleutel);
    for (const auto& f : kolommen) qrPrestDuifKl.AddField(f);
    Toon(qrPrestDuifKl, "Vluchtdatum", "dd-mm-yy");
    Toon(qrPrestDuifKl, "KlasseringsPerc", "##0.00;;#");
    Toon(qrPrestDuifKl, "BesteNiv", "#");
}

void TDM::SetupKweek() {
    for (Dataset* ds : {&tbKoppels, &tbZoekKoppel}) {
        Declareer(*ds, "Koppels.DB");
        // Each handler set by RingTeksten in this loop holds pointers to its own dataset's fields,
        // so the two cursors calculate independently.
        ds->SetIndexFieldNames("Jaar;Baknr;Koppelnr");
        ds->FieldByName("Baknr").editMask = QStringLiteral("cc\\-cc;0; ");
        RingTeksten(*ds, {{"VaderTot", "Vader"}, {"MoederTot", "Moeder"}});
    }
    Toon(tbKoppels, "Koppeldatum", "dd-mm-yyyy");
    tbKoppels.BeforePost = KoppelRegel;

    for (Dataset* ds : {&tbKweek, &tbKweekOpSl1, &tbKweekOpSl2}) Declareer(*ds, "Kweek.db");
    // One field longer than the link below: the first three pick the pair, and Rondenr puts its
    // rounds in order.
    tbKweek.SetIndexFieldNames("Jaar;Baknr;Koppelnr;Rondenr");
    tbKweek.SetMasterSource(&dsKoppels, "Jaar;Baknr;Koppelnr");
    for (const char* veld : {"Ei1Datum", "Ei2Datum", "JongenDatum"}) Toon(tbKweek, veld, "dd-mm-yyyy");
    RingTeksten(tbKweek, {{"Jong1Tot", "Jong1"}, {"Jong2Tot", "Jong2"}});
    tbKweekOpSl1.SetIndexFieldNames("Jaar;Baknr;Koppelnr;Rondenr");
    tbKweekOpSl2.SetIndexName("Jong1Key");
}

void TDM::SetupDagboek() {
    for (Dataset* ds : {&tbDiary, &tbDiary3, &tbDiary4, &tbDiary5}) {
        Declareer(*ds, "Diary.DB");
        Toon(*ds, "DagboekDatum", "dd/mm/yyyy");
    }
    Field* status = &tbDiary.FieldByName("Status");
    Field* statusDisp = &tbDiary.AddCalcField("StatusDisp", FieldType::Text, 1);
    statusDisp->alignment = db::Alignment::Center;
    tbDiary.OnCalcFields = [status, statusDisp](Dataset&) {
        // Status 1 shows as "+", any other value as "-".
        statusDisp->SetAsString(status->AsInteger() == 1 ? QStringLiteral("+") : QStringLiteral("-"));
    };
    tbDiary3.SetIndexFieldNames("DagboekDatum;DagVolgnummer");
    // Completes a chain that starts at a bird: tbDiaryPg3 follows dsDuiven, and this cursor
    // fetches the diary day that belongs to its line. tbDiaryPg goes the other way, from a day to
    // its lines.
    tbDiary3.SetMasterSource(&dsDiaryPg3, "DagboekDatum;DagVolgnummer");

    for (Dataset* ds : {&tbDiaryPg, &tbDiaryPg2}) Declareer(*ds, "DiaryPg.DB", {"TmpHandeling", "TmpStatus"});
    // Declared in full, unlike the two cursors above, because TmpStatus is formatted and centred
    // for this one below.
    Declareer(tbDiaryPg3, "DiaryPg.DB");
    for (Dataset* ds : {&tbDiaryPg, &tbDiaryPg2, &tbDiaryPg3}) Toon(*ds, "DagboekDatum", "dd/mm/yyyy");
    tbDiaryPg.SetIndexName("OpDatumVolgnummer");
    tbDiaryPg.SetMasterSource(&dsDiary, "DagboekDatum;DagVolgnummer");
    RingTeksten(tbDiaryPg, {{"DuifRingTot", "Duif"}}, 16);
    tbDiaryPg3.SetIndexName("OpRingnummer");
    tbDiaryPg3.SetMasterSource(&dsDuiven, kDuifSleutel);
    Toon(tbDiaryPg3, "TmpStatus", "+;-");
    tbDiaryPg3.FieldByName("TmpStatus").alignment = db::Alignment::Center;

    Declareer(tbDiaryCat, "DiaryCt.DB");
}

void TDM::SetupWerktabellen() {
    // The work tables are filled and made anew by the program: no durable sync per row.
    QStringList werk;
    // The flag in the catalogue decides what counts as a work table here. The loop at the end of
    // this method is a separate list, so a new work table needs an entry there as well.
    for (const TabelInfo& t : Catalogus())
        if (t.werktabel) werk << t.def.fileName;
    db::TableFile::AddScratchNames(werk);

    Declareer(tbPrintList, "~PrtList.db");
    RingTeksten(tbPrintList, {{"DuifRingTot", "Duif"}}, 18);

    // Two cursors on one file; only the first gets ring texts and amount formats.
    Declareer(tbDuifSel, "DuifSel.db");
    Declareer(tbDuifSel2, "DuifSel.db");
    RingTeksten(tbDuifSel, {{"DuifRingTot", "Duif"}, {"VaderTot", "Vader"}, {"MoederTot", "Moeder"}});
    for (const char* veld : {"Aankoopbedrag", "Verkoopbedrag"}) Toon(tbDuifSel, veld, "###0.00;;#", "###0.00");

    Declareer(tbNakomel, "Nakomel.db");
    Declareer(tbGeneratie, "Nakomel.db", {"DuifcodeOK"});
    RingTeksten(tbNakomel, {{"DuifRingTot", "Duif"}, {"VaderTot", "Vader"}, {"MoederTot", "Moeder"}});

    Declareer(tbKwkRnd, "KwkRnd.db");
    RingTeksten(tbKwkRnd, {{"Jong1Tot", "Jong1"}, {"Jong2Tot", "Jong2"}});

    Declareer(tbKopSel, "KopSel.DB");
    tbKopSel.FieldByName("Baknr").editMask = kBakMasker;

    Declareer(tbHoklst, "Hoklst.db");
    // The prefixes are completed by MaakRingTekst: "Do" reads DoOrgan, DoJaar and DoRing.
    RingTeksten(tbHoklst, {{"DoTotaal", "Do"}, {"DuTotaal", "Du"}});

    Declareer(tbBestPres, "BestPres.db");
    Declareer(tbBestPres2, "BestPres.db");
    Toon(tbBestPres, "Vluchtdatum", "dd-mm-yy");
    Toon(tbBestPres, "Snelheid", "###0.000");
    Toon(tbBestPres, "KlasseringsPerc", "00.00;;");
    Toon(tbBestPres, "Getekende", "#");
    Lookup(tbBestPres, "Afstand", FieldType::Float, 0, tbVluchten, kVluchtSleutel);
    Toon(tbBestPres, "Afstand", "###0.000");
    Lookup(tbBestPres, "Losplaats", FieldType::Text, 20, tbVluchten, kVluchtSleutel);

    Declareer(tbBestDuif, "BestDuif.db");
    RingTeksten(tbBestDuif, {{"DuifRingTot", "Duif"}});
    // The field here is spelled DuifNaam and the one in tbDuiven Duifnaam, hence the explicit
    // source name.
    Lookup(tbBestDuif, "DuifNaam", FieldType::Text, 20, tbDuiven, kDuifSleutel, "Duifnaam");
    Lookup(tbBestDuif, "Geslacht", FieldType::Text, 1, tbDuiven, kDuifSleutel);
    Toon(tbBestDuif, "KlasseringsPerc", "##0.00");
    tbBestDuif.FieldByName("KlasseringsPerc").displayWidth = 6;
    Toon(tbBestDuif, "Punten", "####0.00");
    Toon(tbBestDuif, "PrijsPerc", "##0.00");

    Declareer(tbPresKlas, "PresKlas.DB");
    // The placing table shows its copied fields as the flight's results do.
    ToonUitslag(tbPresKlas);
    {
        // Combined in one handler as for tbPrestats, so the ring and the clock time are both
        // filled for each row.
        const RingTekst ring = MaakRingTekst(tbPresKlas, "DuifRingTot", "Duif");
        const auto klok = KloktijdTekst(tbPresKlas);
        tbPresKlas.OnCalcFields = [ring, klok](Dataset&) {
            ring.Reken();
            klok();
        };
    }

    Declareer(tbAankomst, "Aankomst.db");
    Toon(tbAankomst, "Tijd", "00:00:00");
    for (const char* veld : {"Snelheid", "Tijd", "Dag"}) tbAankomst.FieldByName(veld).alignment = db::Alignment::Center;

    Declareer(tbVerkSel, "VerkSel.db");
    Toon(tbVerkSel, "Datum", "dd-mm-yy");
    Toon(tbVerkSel, "Bedrag", "###0.00;;#", "###0.00");

    // Covers every cursor on a work table, including the second ones such as tbDuifSel2, because
    // either cursor of a pair may be the first to open the file.
    for (Dataset* ds : {&tbPrintList, &tbDuifSel, &tbDuifSel2, &tbNakomel, &tbGeneratie, &tbKwkRnd, &tbKopSel, &tbHoklst,
                        &tbBestPres, &tbBestPres2, &tbBestDuif, &tbPresKlas, &tbAankomst, &tbVerkSel})
        ds->BeforeOpen = MaakWerktabelAlsNodig;
}

void TDM::SetFilterJaar(int jaar) {
    // Remembers the year next to the filter made from it. Only tbVluchten is filtered; the search
    // cursor tbZoekVlu is not touched.
    filterJaar_ = jaar;
    tbVluchten.SetFilter(JaarFilter(jaar));
}

void TDM::CreatePrintList() {
    // The source is switched off and the table closed before its file is made anew. Neither is
    // undone here: the caller has to open the table and enable the source again.
    dsPrintList.SetEnabled(false);
    tbPrintList.Close();
    CreateTable(tbPrintList.DatabaseName(), tbPrintList.TableName());
}

db::Dataset* TDM::FindDataset(const QString& name) const {
    for (db::Dataset* ds : tables_)
        if (ds->Name() == name) return ds;
    // The query is not in the table list, so it is compared last; an unknown name gives nullptr.
    // The cast is needed because a const method hands out a changeable object.
    return name == qrPrestDuifKl.Name() ? const_cast<db::Query*>(&qrPrestDuifKl) : nullptr;
}

db::DataSource* TDM::FindDataSource(const QString& name) const {
    for (db::DataSource* s : sources_) {
        const db::Dataset* ds = s->DataSet();
        // A source is known by its dataset: the first two letters of that name are replaced by
        // "ds", so tbDuiven answers to dsDuiven. Sources without a dataset are skipped.
        if (ds && QStringLiteral("ds") + ds->Name().mid(2) == name) return s;
    }
    return nullptr;
}

db::Field* TDM::FindField(const QString& componentName) const {
    std::vector<db::Dataset*> all = tables_;
    all.push_back(const_cast<db::Query*>(&qrPrestDuifKl));
    for (db::Dataset* ds : all) {
        // One name may be the start of another, so a match here is not final. For
        // "tbPrestatsDDuifJaar", tbPrestats also fits but has no field "DDuifJaar"; the search
        // goes on until tbPrestatsD yields DuifJaar.
        if (!componentName.startsWith(ds->Name())) continue;
        const QString rest = componentName.mid(ds->Name().size());
        for (int i = 0; i < ds->FieldCount(); ++i) {
            QString naam = ds->FieldAt(i).FieldName();
            // Component names cannot contain brackets, so a field such as "Prijs(1)" is sought as
            // "Prijs1".
            naam.remove('(').remove(')');
            if (naam == rest) return &ds->FieldAt(i);
        }
    }
    return nullptr;
}

}  // namespace core
