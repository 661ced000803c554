/*
 * Checks the table catalogue of core against expectations written out by hand, first in memory and
 * then as files on disk. The array kTabellen holds the outline of each table and kVelden a sample
 * of single fields; the first test walks through both. Later tests look at limits and index
 * orders, create the tables in two temporary folders and read their definitions back, and compare
 * a definition with an altered copy to see what is reported. The last one asks for the function
 * that puts a row's key into words.
 */
#include <gtest/gtest.h>

#include "core/Schema.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

using db::FieldType;

namespace {

// The tables as the table layouts give them: number of fields, primary key
// and the named indexes.
struct TabelVerwachting {
    // Upper and lower case count here: the lookup is done in lower case, but the declared file
    // name must equal this text letter for letter.
    const char* file;
    int velden;
    // Compared as a list, so the order of the key fields counts too. Empty means that the table
    // has no primary key.
    QStringList sleutel;
    // Only names, in order of declaration. Which fields an index holds is checked for a few of
    // them in the second test.
    QStringList indexen;
};

// Every table of the catalogue needs a row here, since the number of rows is compared with the
// size of the catalogue. The order of the rows is free, as each table is looked up by name.
const TabelVerwachting kTabellen[] = {
    {"Duiven.db", 46, {"DuifJaar", "DuifOrgan", "DuifRing"}, {"OpDad", "OpRingAflopend", "OpZoekSleutel", "OpVader", "OpMoeder"}},
    {"Duifcods.db", 2, {"DuifCode"}, {}},
    {"DfKleur.db", 1, {"DuifKleur"}, {}},
    {"Landen.db", 3, {"Land"}, {}},
    {"Rassen.db", 1, {"Ras"}, {}},
    {"Eigenaar.db", 79, {"Key"}, {}},
    {"Adressen.db", 16, {"Naam"}, {}},
    {"Plaatsen.db", 8, {}, {}},
    {"VLUCHTEN.db", 27, {"Vluchtdatum", "Vluchtcode"}, {}},
    {"Losplts.db", 7, {"Losplaats"}, {"OpYCoord"}},
    {"PRESTATS.DB", 78, {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"}, {"PerVlu", "PerDuif", "OpKloktijd"}},
    {"Koppels.DB", 12, {"Jaar", "Baknr", "Koppelnr"}, {"VaderKey", "MoederKey"}},
    {"Kweek.db", 14, {"Jaar", "Baknr", "Koppelnr", "Rondenr"}, {"Jong1Key", "Jong2Key"}},
    {"Diary.DB", 10, {"DagboekDatum", "DagVolgnummer"}, {}},
    {"DiaryPg.DB", 7, {"DuifJaar", "DuifOrgan", "DuifRing", "DagboekDatum", "DagVolgnummer"}, {"OpDatumVolgnummer", "OpRingnummer"}},
    {"DiaryCt.DB", 2, {"CategorieSleutel"}, {}},
    {"~PrtList.db", 3, {"DuifJaar", "DuifOrgan", "DuifRing"}, {}},
    {"DuifSel.db", 30, {"DuifJaar", "DuifOrgan", "DuifRing"}, {}},
    {"Nakomel.db", 16, {"Generatie", "Volgnr"}, {}},
    {"KwkRnd.db", 16, {"Baknr", "Koppelnr"}, {"OpEi1Datum"}},
    {"KopSel.DB", 17, {}, {}},
    {"BestPres.db", 11, {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"}, {"Klassering"}},
    {"BestDuif.db", 12, {"DuifJaar", "DuifOrgan", "DuifRing"}, {"OpKlassering", "OpPrijsPerc", "OpPunten"}},
    {"PresKlas.DB", 81,
     {"KlasseringsPerc", "KloktijdDatum", "KloktijdUur", "KloktijdMin", "KloktijdSec", "DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum"},
     {}},
    {"~tmpKopPr.DB", 20, {"Prijs", "DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode"}, {}},
    {"Aankomst.db", 3, {}, {"Snelheid_Reverse"}},
    {"Hoklst.db", 11, {}, {}},
    {"VerkSel.db", 9, {}, {}},
    {"Sheet.db", 12, {"DuifJaar", "DuifOrgan", "DuifRing"}, {"OpTeller"}},
    {"RaceStand.db", 4, {}, {}},
    {"~DfSel2.DB", 6, {"DuifJaar", "DuifOrgan", "DuifRing"}, {}},
    {"Leden.db", 11, {}, {"OpNaam", "OpPostcode"}},
};

struct VeldVerwachting {
    const char* file;
    const char* veld;
    FieldType type;
    // Compared only when db::IsTextType accepts the type; for numbers, dates and logicals the 0
    // just fills the place.
    int breedte;
};

const VeldVerwachting kVelden[] = {
    {"Duiven.db", "DuifJaar", FieldType::Int16, 0},      {"Duiven.db", "DuifOrgan", FieldType::Text, 5},
    {"Duiven.db", "DuifRing", FieldType::Text, 7},       {"Duiven.db", "Duifcode10", FieldType::Text, 1},
    {"Duiven.db", "Notities", FieldType::Memo, 200},     {"Duiven.db", "KleurAchtergrond", FieldType::Int32, 0},
    {"Duiven.db", "Aankoopdatum", FieldType::Date, 0},   {"Duiven.db", "Handelswaarde", FieldType::Float, 0},
    {"Eigenaar.db", "Extra2", FieldType::Text, 50},      {"Eigenaar.db", "PrestNiv8Sel", FieldType::Logical, 0},
    {"Eigenaar.db", "RingSerie3B", FieldType::Text, 12}, {"Eigenaar.db", "MinDuifMee", FieldType::Int32, 0},
    {"Adressen.db", "Aantekeningen", FieldType::Memo, 50},
    {"VLUCHTEN.db", "AantalDuiven(12)", FieldType::Int32, 0}, {"VLUCHTEN.db", "Windomschrijving", FieldType::Text, 18},
    {"PRESTATS.DB", "Punten(16)", FieldType::Float, 0},  {"PRESTATS.DB", "PresPunten(9)", FieldType::Int16, 0},
    {"PRESTATS.DB", "KloktijdDatum", FieldType::Date, 0},
    {"Kweek.db", "Rondenr", FieldType::Int16, 0},        {"DiaryPg.DB", "TmpStatus", FieldType::Logical, 0},
    {"~PrtList.db", "DuifJaar", FieldType::Text, 4},     {"KopSel.DB", "MoederNaam", FieldType::Text, 29},
    {"BestPres.db", "BesteNiv", FieldType::Text, 8},     {"Aankomst.db", "Tijd", FieldType::Int32, 0},
    {"Plaatsen.db", "Postcode", FieldType::Text, 5},     {"Leden.db", "MutatieDatum", FieldType::Text, 6},
};

QStringList Names(const std::vector<db::IndexDef>& indexes) {
    QStringList out;
    for (const auto& i : indexes) out << i.name;
    return out;
}

}  // namespace

TEST(Schema, EveryTableHasItsFieldsKeysAndIndexes) {
    // Catches a table that was added to the catalogue without a row above; the loop goes by the
    // rows and would pass it by.
    EXPECT_EQ(core::Catalogus().size(), std::size(kTabellen));
    for (const auto& t : kTabellen) {
        SCOPED_TRACE(t.file);
        // Asking for "prestats.db" must find the table declared as "PRESTATS.DB", so the lookup
        // may not depend on case.
        const db::TableDef* def = core::FindTableDef(QString(t.file).toLower());
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->fileName, t.file);  // a new file takes the spelling of the declaration
        EXPECT_EQ(int(def->fields.size()), t.velden);
        EXPECT_EQ(def->primaryKey, t.sleutel);
        EXPECT_EQ(Names(def->indexes), t.indexen);
    }
    for (const auto& v : kVelden) {
        SCOPED_TRACE(std::string(v.file) + " " + v.veld);
        // The table is used without a null check, so kVelden may name only tables that the loop
        // above has already found.
        const db::FieldDef* f = core::FindTableDef(v.file)->Field(v.veld);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type, v.type);
        if (db::IsTextType(v.type)) {
            EXPECT_EQ(f->size, v.breedte);
        }
    }
    // An unknown name gives null, not an empty definition; the null check in the first loop rests
    // on that.
    EXPECT_EQ(core::FindTableDef("Onbekend.db"), nullptr);
}

TEST(Schema, RulesAndSortOrdersThatTheCursorsRelyOn) {
    const db::TableDef& vlu = *core::FindTableDef("vluchten.db");
    EXPECT_TRUE(vlu.Field("Vluchtdatum")->required);
    for (int n : {1, 8, 9, 16}) {
        const db::FieldDef* f = vlu.Field(core::NivVeld("AantalDuiven", n));
        EXPECT_EQ(f->minValue.toInt(), 0);
        EXPECT_EQ(f->maxValue.toInt(), 99999);
    }
    EXPECT_TRUE(core::FindTableDef("Kweek.db")->Field("Rondenr")->required);
    const db::TableDef& duiven = *core::FindTableDef("Duiven.db");
    EXPECT_TRUE(duiven.Index("OpRingAflopend")->descending);
    // Only the leading fields are compared. An index may get more fields behind them, but another
    // field or another order at the front fails.
    EXPECT_EQ(duiven.Index("OpZoekSleutel")->fields.mid(0, 2), QStringList({"DuifJaar", "DuifRingKort"}));
    // A detail on a flight or a bird takes the leading fields of its index.
    const db::TableDef& pres = *core::FindTableDef("PRESTATS.DB");
    EXPECT_EQ(pres.Index("PerVlu")->fields.mid(0, 2), QStringList({"Vluchtdatum", "Vluchtcode"}));
    EXPECT_EQ(pres.Index("OpKloktijd")->fields.mid(0, 2), QStringList({"Vluchtdatum", "Vluchtcode"}));
    EXPECT_EQ(pres.Index("PerDuif")->fields.mid(0, 3), QStringList({"DuifJaar", "DuifOrgan", "DuifRing"}));
    EXPECT_TRUE(core::FindTableDef("Aankomst.db")->Index("Snelheid_Reverse")->descending);
}

TEST(Schema, CreatesTheTablesOfEachPlaceAsDeclared) {
    testsupport::TempFolder data(false), start(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    // Startmap and Vluchtlijnen share one folder, and the loop below counts on it: whatever is not
    // in DataLocatie is looked for in start.
    core::CreateTables(start.Path(), core::TabelPlaats::Vluchtlijnen);
    EXPECT_EQ(core::TabelNamen(core::TabelPlaats::Vluchtlijnen), QStringList({"Leden.db"}));
    const QStringList inData = core::TabelNamen(core::TabelPlaats::DataLocatie);
    // The list must come in the order of declaration, not sorted by name.
    EXPECT_EQ(inData, QStringList({"Duiven.db", "Duifcods.db", "DfKleur.db", "Landen.db", "Rassen.db", "Eigenaar.db", "Adressen.db",
                                   "VLUCHTEN.db", "Losplts.db", "PRESTATS.DB", "Koppels.DB", "Kweek.db", "Diary.DB", "DiaryPg.DB",
                                   "DiaryCt.DB"}));
    for (const auto& info : core::Catalogus()) {
        const QString folder = info.plaats == core::TabelPlaats::DataLocatie ? data.Path() : start.Path();
        const QString other = info.plaats == core::TabelPlaats::DataLocatie ? start.Path() : data.Path();
        SCOPED_TRACE(info.def.fileName.toStdString());
        // A table made in both folders would pass the comparison below, so its absence from the
        // other folder is checked separately.
        EXPECT_FALSE(db::TableFile::Exists(other, info.def.fileName));
        // The definition is read back from the file on disk; an empty list means that it came
        // through without a difference.
        EXPECT_EQ(core::DefVerschillen(info.def, db::TableFile::ReadDef(folder, info.def.fileName)), QStringList());
    }
    // A duplicate key is refused by the file itself, an empty organisation included.
    db::Dataset ds;
    ds.SetDatabaseName(data.Path());
    // The lower case name has to open the file that was made as "Duiven.db".
    ds.SetTableName("duiven.db");
    ds.Open();
    // Both rounds enter the same bird: 2021, no DuifOrgan, 45678. Round 0 must store it and round
    // 1 must be refused, which shows that an empty part of the key still takes part in the
    // comparison.
    for (int i = 0; i < 2; ++i) {
        ds.Insert();
        ds.FieldByName("DuifJaar").SetAsString("2021");
        ds.FieldByName("DuifRing").SetAsString("45678");
        if (i == 0) {
            ds.Post();
        } else {
            try {
                ds.Post();
                // Reached only if the second Post succeeds. An exception of another type than
                // DbError is not caught here and fails the test as well.
                FAIL() << "second bird with the same key";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.Code(), db::KeyViolation);
            }
        }
    }
}

TEST(Schema, DifferencesNameWhatDeviates) {
    db::TableDef def = *core::FindTableDef("Landen.db");
    db::TableDef changed = def;
    // Three deviations are made: another size for the middle field, the last field gone and no
    // primary key. Landen.db has 3 fields, so removing the last leaves the resized one in place,
    // and each change must give one message: 3 in all.
    changed.fields[1].size = 30;
    changed.fields.pop_back();
    changed.primaryKey.clear();
    const QStringList d = core::DefVerschillen(def, changed);
    EXPECT_EQ(d.size(), 3) << d.join("\n").toStdString();
    EXPECT_TRUE(d.join(' ').contains("Ringformaat"));
    EXPECT_TRUE(d.join(' ').contains("Landnaam"));
}

// The table layer names a bird in its messages by its ring text.
TEST(Schema, ABirdIsNamedByItsRingText) {
    const db::RowNamer* namer = db::RowNamerOf("Duiven.db");
    ASSERT_NE(namer, nullptr);
    const QVariantMap key = {{"DuifJaar", 2024}, {"DuifOrgan", "NL"}, {"DuifRing", "1000499"}};
    // The namer gets a function that returns a value by field name, so it needs no open table. The
    // organisation comes first and the year keeps its last two digits: 2024, NL and 1000499 become
    // "NL-24-1000499".
    EXPECT_EQ((*namer)([&](const QString& field) { return key.value(field); }), "NL-24-1000499");
}
