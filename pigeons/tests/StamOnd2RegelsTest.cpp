/*
 * Checks the rules behind the form in which a bird and its parents are entered: which countries
 * fix the organisation, what is said about a parent, how code lists, address lines and date parts
 * are built. The parent tests look up birds that the fixture stores first, and the code list is
 * filled from its own table; the remaining tests work on plain values.
 */
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/StamOnd2Regels.h"

using namespace pigeons;

// Case is ignored but the whole text must match, so "NL " with a space and BE do not lock it.
TEST(OrganSlot, OnlyTheDutchAndBelgianCodesLockTheOrganisation) {
    for (const char* land : {"NL", "nl", "NLD", "B", "bel", "BLG"}) EXPECT_TRUE(IsOrganSlotLand(land)) << land;
    for (const char* land : {"", "D", "DV", "BE", "NL ", "F", "GB"}) EXPECT_FALSE(IsOrganSlotLand(land)) << land;
}

// Stores a hen, a cock and a bird of unknown sex. Only the hen has a breed.
class Ouders : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbDuifCtr});
        Put(dm->tbDuiven, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "1111111"}, {"Geslacht", "V"},
                           {"Duifnaam", "Hen"}, {"Land", "NL"}, {"Ras", "Janssen"}});
        Put(dm->tbDuiven, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "2222222"}, {"Geslacht", "M"},
                           {"Duifnaam", "Doffer"}, {"Land", "B"}});
        Put(dm->tbDuiven, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "3333333"}, {"Geslacht", "-"}});
    }
};

// A warning needs a bird that is found and has the opposite sex. An unknown sex or an unknown ring
// gives an empty text.
TEST_F(Ouders, AParentOfTheWrongSexIsNamedWithItsRing) {
    struct Geval {
        bool vader;
        const char* ring;
        const char* verwacht;
    } gevallen[] = {
        {true, "1111111", "NL-20-1111111\n\nDeze duif is een duivin!"},
        {false, "2222222", "NL-20-2222222\n\nDeze duif is een doffer!"},
        {true, "2222222", ""},
        {false, "1111111", ""},
        {true, "3333333", ""},
        {false, "3333333", ""},
        {true, "9999999", ""},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(OuderGeslachtWaarschuwing(g.vader, "NL", "2020", g.ring), g.verwacht) << g.ring << (g.vader ? " vader" : " moeder");
    // A year that is not typed in full finds no bird.
    EXPECT_EQ(OuderGeslachtWaarschuwing(true, "NL", "20", "1111111"), "");
}

// The last argument selects the breed instead of the name for the label.
TEST_F(Ouders, TheLabelShowsNameOrBreedAndAnUnknownParentReadsOnbekend) {
    const OuderGegevens hen = ZoekOuder("NL", "2020", "1111111", false);
    EXPECT_EQ(hen.land, "NL");
    EXPECT_EQ(hen.label, "Hen");
    EXPECT_EQ(ZoekOuder("NL", "2020", "1111111", true).label, "Janssen");
    const OuderGegevens onbekend = ZoekOuder("NL", "2020", "7654321", false);
    EXPECT_EQ(onbekend.land, "");
    EXPECT_EQ(onbekend.label, "Onbekend");
}

TEST_F(DataModuleFixture, CodeListsOfferBlankNewAndEveryCodeInOrder) {
    // The codes are stored as V, K, while the list must show them sorted.
    Open({&dm->tbDuifCods});
    Put(dm->tbDuifCods, {{"DuifCode", "V"}, {"Omschrijving", "Vlieger"}});
    Put(dm->tbDuifCods, {{"DuifCode", "K"}, {"Omschrijving", "Kweker"}});
    DuifcodeLijst lijst;
    lijst.Vul(dm->tbDuifCods);
    EXPECT_EQ(lijst.Items(), QStringList({" ", "<Nieuw>", "K - Kweker", "V - Vlieger"}));
    // Two fixed entries come first, so the first code has index 2. An unknown or empty code falls
    // back to the blank entry 0.
    EXPECT_EQ(lijst.Index("V"), 3);
    EXPECT_EQ(lijst.Index("K"), 2);
    EXPECT_EQ(lijst.Index("X"), 0);
    EXPECT_EQ(lijst.Index(""), 0);
    EXPECT_EQ(lijst.Waarde(0), "");
    // The entry for a new code returns "+" as its marker, and an index past the end returns an
    // empty text.
    EXPECT_EQ(lijst.Waarde(1), "+");
    EXPECT_EQ(lijst.Waarde(3), "V");
    EXPECT_EQ(lijst.Waarde(9), "");
    // Filling the list must leave the table on its current record, here K, the one stored last.
    EXPECT_EQ(dm->tbDuifCods.FieldByName("DuifCode").AsString(), "K");
}

// The flag changes the order: false puts the postcode before the place, true puts it after the
// town. With false a blank line follows the place even when all fields are empty, hence the single
// line break.
TEST(AdresBlok, LinesFollowTheEditionAndSkipEmptyFields) {
    AdresVelden a{"Dorpsstraat 1", "1234 AB", "Ons Dorp", "Town", "NL", "0123", "", "06", "a@b.nl"};
    EXPECT_EQ(AdresTekst(a, false), "Dorpsstraat 1\n1234 AB  Ons Dorp\n\nNL\nTel.: 0123\nMobiel: 06\nEmail: a@b.nl\n");
    EXPECT_EQ(AdresTekst(a, true), "Dorpsstraat 1\nOns Dorp\nTown 1234 AB\nNL\nTel.: 0123\nMobiel: 06\nEmail: a@b.nl\n");
    AdresVelden leeg;
    EXPECT_EQ(AdresTekst(leeg, false), "\n");
    EXPECT_EQ(AdresTekst(leeg, true), "");
}

// Both an invalid QDate and 30 December 1899 count as the empty date.
TEST(DatumDelenTest, DayAndMonthTakeTwoDigitsAndTheEmptyDateNone) {
    const DatumDelen d = DelenVanDatum(QDate(2021, 3, 7));
    EXPECT_EQ(d.dag, "07");
    EXPECT_EQ(d.maand, "03");
    EXPECT_EQ(d.jaar, "2021");
    EXPECT_EQ(DelenVanDatum(QDate()).jaar, "");
    EXPECT_EQ(DelenVanDatum(QDate(1899, 12, 30)).dag, "");
}
