/*
 * Tests the rules for a young bird's ring, without forms. ControleerJong makes a pigeon record for
 * an unknown ring, completes a known bird that has no parents, and returns false for a bird with a
 * different father. MaakJongeDuif is the step that adds the record, and ZoekJongElders looks for
 * the ring in other rounds, returning a message or an empty string. The tests share one pair and
 * one origin from the fixture and read the pigeon table afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "breeding/JongeDuif.h"
#include "breeding/tests/KweekFixture.h"
#include "core/tests/QStringPrint.h"

using namespace breeding;

namespace {
const Ring kVader{"NL", "2019", "1234567"};
const Ring kMoeder{"NL", "2020", "7654321"};
const Ring kAnder{"BE", "2018", "1111111"};
}  // namespace

struct JongeDuifTest : KweekFixture {
    // The pair is handed to the functions as a value. The tests store no row for it, only for the
    // other pairs that they need.
    Koppel koppel{"2024", "0312", "1", kVader, kMoeder, "Janssen"};
    JongeDuifHerkomst herkomst{"NL", "J. de Vries"};
    // Reads from the current record, so a ZoekDuif for the bird meant has to come first.
    QString Veld(const char* veld) { return dm->tbDuiven.FieldByName(QString::fromLatin1(veld)).AsString(); }
};

// Three sources meet in the new record: parents, breed and box from the pair, country and breeder
// from herkomst, and the short ring 891 from the last digits of 4567891. Name and colour stay
// empty because nothing supplies them.
TEST_F(JongeDuifTest, NewRingBecomesAPigeonRecordOfThePair) {
    const Ring jong{"NL", "2024", "4567891"};
    EXPECT_TRUE(ControleerJong(dm->tbDuiven, jong, koppel, herkomst));
    ASSERT_TRUE(ZoekDuif(dm->tbDuiven, jong));
    const std::pair<const char*, QString> verwacht[] = {
        {"VaderOrgan", "NL"},  {"VaderJaar", "2019"},   {"VaderRing", "1234567"}, {"MoederOrgan", "NL"},
        {"MoederJaar", "2020"}, {"MoederRing", "7654321"}, {"Ras", "Janssen"},    {"Baknr", "0312"},
        {"Geslacht", "-"},     {"Land", "NL"},          {"Fokker", "J. de Vries"}, {"DuifRingKort", "891"},
        {"DuifJaar", "2024"},  {"Duifnaam", ""},        {"Kleur", ""}};
    for (const auto& [veld, waarde] : verwacht) EXPECT_EQ(Veld(veld), waarde) << veld;
}

// Only data that the bird lacks are filled in from the pair. Parents that contradict the pair lead
// to a refusal instead of being overwritten.
TEST_F(JongeDuifTest, ExistingBirdKeepsItsOwnDataOrIsRefused) {
    // Without parents: it gets the pair's parents, breed and box, keeps its sex and name.
    Put(dm->tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2024"}, {"DuifRing", "0000001"}, {"Geslacht", "M"},
                       {"Duifnaam", "Kees"}});
    EXPECT_TRUE(ControleerJong(dm->tbDuiven, {"NL", "2024", "0000001"}, koppel, herkomst));
    ASSERT_TRUE(ZoekDuif(dm->tbDuiven, {"NL", "2024", "0000001"}));
    EXPECT_EQ(Veld("VaderRing"), "1234567");
    EXPECT_EQ(Veld("Baknr"), "0312");
    EXPECT_EQ(Veld("Geslacht"), "M");
    EXPECT_EQ(Veld("Duifnaam"), "Kees");

    // Another father: refused, the record untouched.
    Put(dm->tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2024"}, {"DuifRing", "0000002"}, {"VaderOrgan", "BE"},
                       {"VaderJaar", "2018"}, {"VaderRing", "1111111"}, {"Ras", "Eigen"}});
    EXPECT_FALSE(OudersKloppen(dm->tbDuiven, {"NL", "2024", "0000002"}, koppel));
    EXPECT_FALSE(ControleerJong(dm->tbDuiven, {"NL", "2024", "0000002"}, koppel, herkomst));
    ASSERT_TRUE(ZoekDuif(dm->tbDuiven, {"NL", "2024", "0000002"}));
    EXPECT_EQ(Veld("VaderRing"), "1111111");
    EXPECT_EQ(Veld("Ras"), "Eigen");
    // The mother was empty and stays so, which shows that a refused bird is not completed in part
    // either.
    EXPECT_EQ(Veld("MoederRing"), "");
}

// The last argument is the key of the round being worked on. A ring found in that very round is no
// clash, while one found in any other round is reported with its place.
TEST_F(JongeDuifTest, RingOfAnotherRoundIsNamedWithPairBoxAndRound) {
    const Ring jong{"NL", "2024", "4567891"};
    AddKoppel(2024, "0102", 7, kAnder, kMoeder);
    // The first young bird is left empty and the ring stored as the second, so the message has to
    // end in "Jong 2".
    AddRonde(2024, "0102", 7, 3, {}, jong);
    const QString tekst = ZoekJongElders(dm->tbKweekOpSl2, jong, {"2024", "0312", "1", "1"});
    EXPECT_EQ(tekst, QStringLiteral("Jonge duif reeds bij ander koppel of ronde\r\rKoppelnr: 7    Baknr: 01-02     "
                                    "Rondenr: 3     Jong 2"));
    // A box of two characters keeps its dash.
    AddKoppel(2024, "AB", 2, kAnder, kMoeder);
    const Ring tweede{"NL", "2024", "4567892"};
    AddRonde(2024, "AB", 2, 1, tweede);
    EXPECT_EQ(ZoekJongElders(dm->tbKweekOpSl2, tweede, {"2024", "0312", "1", "1"}),
              QStringLiteral("Jonge duif reeds bij ander koppel of ronde\r\rKoppelnr: 2    Baknr: AB-     "
                             "Rondenr: 1     Jong 1"));
    // The round itself may hold it (as its other young bird).
    EXPECT_EQ(ZoekJongElders(dm->tbKweekOpSl2, jong, {"2024", "0102", "7", "3"}), QString());
    EXPECT_EQ(ZoekJongElders(dm->tbKweekOpSl2, {"NL", "2024", "9999990"}, {"2024", "0312", "1", "1"}), QString());
    // A year of letters finds nothing and raises nothing.
    EXPECT_EQ(ZoekJongElders(dm->tbKweekOpSl2, {"NL", "xx", "4567891"}, {"2024", "0312", "1", "1"}), QString());
}

// An empty ring is skipped quietly, whereas a ring that already has a record raises an error.
TEST_F(JongeDuifTest, EmptyRingMakesNothingAndADuplicateKeyIsReported) {
    MaakJongeDuif(dm->tbDuiven, {"NL", "2024", ""}, koppel, herkomst);
    EXPECT_EQ(dm->tbDuiven.RecordCount(), 0);
    MaakJongeDuif(dm->tbDuiven, {"NL", "2024", "4567891"}, koppel, herkomst);
    EXPECT_THROW(MaakJongeDuif(dm->tbDuiven, {"NL", "2024", "4567891"}, koppel, herkomst), std::runtime_error);
    EXPECT_EQ(dm->tbDuiven.RecordCount(), 1);
    // The failed insert must not leave the table in edit mode, or the half-filled record would
    // still be pending for the next user of the table.
    EXPECT_FALSE(dm->tbDuiven.Editing());
}
