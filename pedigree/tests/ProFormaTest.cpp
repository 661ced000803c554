/*
 * Checks the placeholder record for a young bird, which PlaatsJongeDuif puts in tbDuiven under one
 * reserved key with the given parents. VerwijderJongeDuif removes it again, and JongeDuifOpruimer
 * does so when it goes out of scope. The key alone does not make a record a placeholder: a real
 * bird that has it must survive all three.
 */
#include "pedigree/ProForma.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "pedigree/tests/StamboomFixture.h"

namespace {

struct ProFormaTest : StamboomFixture {
    // Walks the whole table and so moves the current record; a test has to locate its bird again
    // before reading fields.
    int Aantal(const QString& ring) {
        int n = 0;
        for (dm->tbDuiven.First(); !dm->tbDuiven.Eof(); dm->tbDuiven.Next())
            if (dm->tbDuiven.FieldByName("DuifRing").AsString() == ring) ++n;
        return n;
    }
    bool NaarJong() {
        return dm->tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", {9999, "99999", "9999999"});
    }
};

TEST_F(ProFormaTest, TwoInARowLeaveOnePlaceholderWithTheSecondParents) {
    Duif(2020, "A", {}, {}, "M");
    Duif(2020, "B", {}, {}, "V");
    pedigree::PlaatsJongeDuif(dm->tbDuiven, {"NL", "2020", "A", "NL", "2020", "B"});
    // PlaatsJongeDuif leaves the table on the new record, so no Locate is needed here.
    EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "9999999");
    pedigree::PlaatsJongeDuif(dm->tbDuiven, {"NL", "2020", "Z", "", "", ""});
    EXPECT_EQ(Aantal("9999999"), 1);
    ASSERT_TRUE(NaarJong());
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifnaam").AsString(), "Jonge duif");
    EXPECT_EQ(dm->tbDuiven.FieldByName("VaderRing").AsString(), "Z");
    // The mother of the first call, B, must not linger: empty parent texts give empty fields.
    EXPECT_EQ(dm->tbDuiven.FieldByName("MoederRing").AsString(), "");
    EXPECT_EQ(dm->tbDuiven.FieldByName("MoederJaar").AsString(), "");
    // The pedigree of the placeholder reaches its known father.
    pedigree::PlaatsJongeDuif(dm->tbDuiven, {"NL", "2020", "A", "NL", "2020", "B"});
    pedigree::TStamboom s;
    s.ZetPositie(1, {"99999", "9999999", 9999});
    s.Vul(pedigree::kSchermPosities, pedigree::ZoekerOp(dm->tbDuiven));
    EXPECT_EQ(s.PosGevonden[1], 1);
    EXPECT_EQ(s.PosGevonden[2], 1);
    EXPECT_EQ(s.PosGevonden[3], 1);
    // True means that a placeholder was removed; its parents stay in the table.
    EXPECT_TRUE(pedigree::VerwijderJongeDuif(dm->tbDuiven));
    EXPECT_EQ(Aantal("9999999"), 0);
    EXPECT_EQ(Aantal("A"), 1);
}

TEST_F(ProFormaTest, ARealBirdUnderTheReservedKeyIsNeverDeleted) {
    dm->tbDuiven.Insert();
    dm->tbDuiven.FieldByName("DuifJaar").SetAsInteger(9999);
    dm->tbDuiven.FieldByName("DuifOrgan").SetAsString("99999");
    dm->tbDuiven.FieldByName("DuifRing").SetAsString("9999999");
    dm->tbDuiven.FieldByName("Duifnaam").SetAsString("Echte");
    dm->tbDuiven.FieldByName("Geslacht").SetAsString("M");
    dm->tbDuiven.Post();
    // The reserved key is taken by a real bird, so placing fails with an exception instead of
    // overwriting it.
    EXPECT_THROW(pedigree::PlaatsJongeDuif(dm->tbDuiven, {"NL", "2020", "A", "", "", ""}), std::runtime_error);
    EXPECT_FALSE(pedigree::VerwijderJongeDuif(dm->tbDuiven));
    { pedigree::JongeDuifOpruimer opruimer(dm->tbDuiven); }
    ASSERT_TRUE(NaarJong());
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifnaam").AsString(), "Echte");
}

TEST_F(ProFormaTest, CleanerRemovesThePlaceholderAlsoOnAnError) {
    try {
        // Declared before the placeholder is placed, so that its destructor runs however the block
        // is left.
        pedigree::JongeDuifOpruimer opruimer(dm->tbDuiven);
        pedigree::PlaatsJongeDuif(dm->tbDuiven, {"NL", "98", "A", "NL", "x", "B"});
        ASSERT_TRUE(NaarJong());
        // The year is stored as typed: 98 does not become 1998.
        EXPECT_EQ(dm->tbDuiven.FieldByName("VaderJaar").AsInteger(), 98);
        EXPECT_EQ(dm->tbDuiven.FieldByName("MoederJaar").AsString(), "");  // not a number: empty
        // Leaves an edit open when the exception is thrown, so the cleaner has to delete from a
        // table that is still in edit mode.
        dm->tbDuiven.Edit();
        throw std::runtime_error("boem");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Aantal("9999999"), 0);
}

}  // namespace
