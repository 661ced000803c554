/*
 * Checks copying a bird's descriptive data to a new ring, and which keys the copy accepts. One
 * bird is written through tbDuiven, the target, and then made current in tbDuiven2, the source, so
 * both cursors work on the same table. Tests call KopieerDuif with year, organisation and ring as
 * text, then look at its outcome, the target's current record and the number of rows.
 */
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/CopieDuif.h"
#include "platform/db/Errors.h"

namespace {

class DuifCopieren : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbDuiven2});
        Put(dm->tbDuiven,
            {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"DuifRingKort", "567"},
             {"Duifnaam", "Blauwe"}, {"Geslacht", "M"}, {"Land", "NL"}, {"Fokker", "Jansen"}, {"Kleur", "Blauw"},
             {"Ras", "Janssen"}, {"Opmerkingen", "goed"}, {"Duifcode1", "A"}, {"Duifcode10", "K"},
             {"VaderOrgan", "NL"}, {"VaderJaar", "2018"}, {"VaderRing", "1111111"}, {"MoederOrgan", "BE"},
             {"MoederJaar", "2019"}, {"MoederRing", "2222222"}, {"Baknr", "0102"}, {"Dad", "A1"},
             {"KleurVoorgrond", "255"}, {"Handelswaarde", "1"}, {"Notities", "notitie"}, {"Afbeelding", "foto.jpg"},
             {"Bak", "3"}, {"Selectie", "J"}, {"GekochtVan", "Piet"}, {"Aankoopbedrag", "12.5"},
             {"Verkoopdatum", "01-02-2022"}});
        // The bird was put through the other cursor after this one was opened, so it is read again
        // before the search.
        dm->tbDuiven2.Refresh();
        ASSERT_TRUE(dm->tbDuiven2.Locate("DuifRing", {"1234567"}));
    }
    int Aantal() {
        db::Dataset check;
        check.SetTableName("Duiven.db");
        check.Open();
        return check.RecordCount();
    }
};

TEST_F(DuifCopieren, DescriptiveDataTakenOverTheRestEmpty) {
    db::Dataset& bron = dm->tbDuiven2;
    db::Dataset& doel = dm->tbDuiven;
    ASSERT_EQ(pigeons::KopieerDuif(bron, doel, "2021", "NL", "7654321"), pigeons::CopieUitkomst::Gekopieerd);
    // The new bird is the current record of the target cursor.
    EXPECT_EQ(doel.FieldByName("DuifRing").AsString(), "7654321");
    // The short ring follows from the new ring, 7654321 to 321, and is not the source's 567.
    EXPECT_EQ(doel.FieldByName("DuifRingKort").AsString(), "321");
    EXPECT_EQ(Aantal(), 2);
    for (const QString& veld : pigeons::CopieVelden())
        EXPECT_EQ(doel.FieldByName(veld).AsString(), bron.FieldByName(veld).AsString()) << veld.toStdString();
    EXPECT_TRUE(doel.FieldByName("KleurAchtergrond").IsNull());  // empty in the source, empty in the copy
    // SetUp fills each of these in the source, so an empty value here shows that it was left out
    // of the copy.
    for (const char* veld : {"Notities", "Afbeelding", "Bak", "Selectie", "GekochtVan", "Aankoopbedrag", "Verkoopdatum"})
        EXPECT_EQ(doel.FieldByName(veld).AsString(), "") << veld;
}

TEST_F(DuifCopieren, KeysAndYearsAsTyped) {
    db::Dataset& bron = dm->tbDuiven2;
    db::Dataset& doel = dm->tbDuiven;
    // The source's own ring
    EXPECT_EQ(pigeons::KopieerDuif(bron, doel, "2021", "NL", "1234567"), pigeons::CopieUitkomst::Bestaat);
    // A two-digit year stays two digits
    ASSERT_EQ(pigeons::KopieerDuif(bron, doel, "21", "NL", "1234567"), pigeons::CopieUitkomst::Gekopieerd);
    // Year 21 and year 2021 are different keys, which is why the same organisation and ring were
    // accepted just now.
    EXPECT_EQ(doel.FieldByName("DuifJaar").AsString(), "21");
    // An empty year is refused by the key rule, without a row
    EXPECT_EQ(pigeons::KopieerDuif(bron, doel, "", "NL", "9999999"), pigeons::CopieUitkomst::Geweigerd);
    // The refused insert must not stay pending on the target, or the next copy would start from a
    // half-filled record.
    EXPECT_EQ(doel.State(), db::DsState::Browse);
    // A year that is no number fails on the year field
    EXPECT_THROW(pigeons::KopieerDuif(bron, doel, "2x", "NL", "9999999"), db::DbError);
    EXPECT_EQ(doel.State(), db::DsState::Browse);
    EXPECT_EQ(Aantal(), 2);
    // An empty organisation is a key of its own
    EXPECT_EQ(pigeons::KopieerDuif(bron, doel, "2021", "", "1234567"), pigeons::CopieUitkomst::Gekopieerd);
    EXPECT_EQ(pigeons::KopieerDuif(bron, doel, "2021", "", "1234567"), pigeons::CopieUitkomst::Bestaat);
    EXPECT_EQ(Aantal(), 3);
}

}  // namespace
