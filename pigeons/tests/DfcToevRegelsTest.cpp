#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/DfcToevRegels.h"
#include "platform/clock/Clock.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"

namespace {

TEST(DfcToevJaar, YearBoxRule) {
    const std::pair<const char*, const char*> gevallen[] = {
        {"", "1900"},     {"0000", "0000"}, {"100", "0000"}, {"250", "0000"}, {"999", "0000"},
        {"1000", "1000"}, {"2024", "2024"}, {"abc", "1900"}, {"  ", "1900"},
    };
    for (const auto& [in, uit] : gevallen) EXPECT_EQ(pigeons::DfcToevJaar(in), uit) << in;
}

// One or two digits follow the program's sliding rule: n is 2000 + n up to the
// current year's last two digits, else 1900 + n.
TEST(DfcToevJaar, TwoDigitYearsSlideWithTheClock) {
    for (const int jaar : {2020, 2026, 2049}) {
        const Clock::Fixed klok(QDate(jaar, 6, 1));
        const int grens = jaar % 100;
        for (const int n : {0, 5, 12, 20, 21, 24, 26, 45, 49, 50, 99}) {
            const int verwacht = n <= grens ? 2000 + n : 1900 + n;
            EXPECT_EQ(pigeons::DfcToevJaar(QString::number(n)), QString::number(verwacht)) << jaar << " " << n;
        }
    }
    // In 2026 "24" is 2024, not 1924.
    const Clock::Fixed klok(QDate(2026, 3, 1));
    EXPECT_EQ(pigeons::DfcToevJaar("24"), "2024");
    EXPECT_EQ(pigeons::DfcToevJaar("27"), "1927");
}

TEST(VervangCode, OneBirdsCodes) {
    struct Geval {
        QStringList voor;
        const char* oud;
        const char* nieuw;
        QStringList na;
        bool gewijzigd;
    } gevallen[] = {
        // the new code stays once, in the first field that holds it
        {{"N", "", "O"}, "O", "N", {"N", "", ""}, true},
        {{"O", "", "N"}, "O", "N", {"N", "", ""}, true},
        {{"O", "X", "O"}, "O", "N", {"N", "X", ""}, true},
        // a blank new code empties the fields
        {{"O", "X", "O"}, "O", " ", {"", "X", ""}, true},
        {{"O", "X", "O"}, "O", "", {"", "X", ""}, true},
        // nothing to replace: a bird that holds the new code twice is left alone
        {{"N", "N", "X"}, "O", "N", {"N", "N", "X"}, false},
        // no old code, or old equals new
        {{"O", "", ""}, "", "N", {"O", "", ""}, false},
        {{"O", "", ""}, " ", "N", {"O", "", ""}, false},
        {{"O", "", ""}, "O", "O", {"O", "", ""}, false},
        // codes are compared exactly
        {{"o", "", ""}, "O", "N", {"o", "", ""}, false},
    };
    for (auto& g : gevallen) {
        QStringList codes = g.voor;
        EXPECT_EQ(pigeons::VervangCode(codes, g.oud, g.nieuw), g.gewijzigd) << g.voor.join(',').toStdString();
        EXPECT_EQ(codes, g.na) << g.voor.join(',').toStdString();
    }
}

class CodesVervangen : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbZoekRing});
        Bird("1000101", {{"Duifcode1", "N"}, {"Duifcode3", "O"}});
        Bird("1000202", {{"Duifcode1", "O"}, {"Duifcode3", "N"}});
        Bird("1000303", {{"Duifcode2", "X"}});
        Bird("1000404", {{"Duifcode10", "O"}, {"Duifnaam", "Tien"}});
        dm->tbZoekRing.Refresh();
    }
    void Bird(const char* ring, std::initializer_list<std::pair<const char*, QString>> more) {
        db::Dataset& ds = dm->tbDuiven;
        ds.Insert();
        ds.FieldByName("DuifJaar").SetAsInteger(2021);
        ds.FieldByName("DuifOrgan").SetAsString("NL");
        ds.FieldByName("DuifRing").SetAsString(ring);
        for (const auto& [f, v] : more) ds.FieldByName(f).SetAsString(v);
        ds.Post();
    }
    // Each bird's ten codes, "." for an empty one, read through a cursor of its own.
    QStringList Codes() {
        db::Dataset check;
        check.SetTableName("Duiven.db");
        check.Open();
        QStringList out;
        for (check.First(); !check.Eof(); check.Next()) {
            QString c;
            for (int i = 1; i <= 10; ++i) {
                const QString v = check.FieldByName(QStringLiteral("Duifcode%1").arg(i)).AsString();
                c += v.isEmpty() ? QStringLiteral(".") : v;
            }
            out << c;
        }
        return out;
    }
};

TEST_F(CodesVervangen, EveryBirdOfThePigeonFileOnlyChangedOnesWritten) {
    // A selection on the cursor does not limit the replacement: the caller switches it off.
    const int n = pigeons::VervangDuifcodes(dm->tbZoekRing, "O", "N").aantal;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(Codes(), QStringList({"N.........", "N.........", ".X........", ".........N"}));
    db::Dataset check;
    check.SetTableName("Duiven.db");
    check.Open();
    ASSERT_TRUE(check.Locate("DuifRing", {"1000404"}));
    EXPECT_EQ(check.FieldByName("Duifnaam").AsString(), "Tien");

    // By the blank entry: the code goes everywhere
    EXPECT_EQ(pigeons::VervangDuifcodes(dm->tbZoekRing, "N", " ").aantal, 3);
    EXPECT_EQ(Codes(), QStringList({"..........", "..........", ".X........", ".........."}));
    // Nothing left to replace, nothing written
    EXPECT_EQ(pigeons::VervangDuifcodes(dm->tbZoekRing, "N", "Y").aantal, 0);
    EXPECT_EQ(pigeons::VervangDuifcodes(dm->tbZoekRing, "", "Y").aantal, 0);
    EXPECT_EQ(pigeons::VervangDuifcodes(dm->tbZoekRing, "X", "X").aantal, 0);
    EXPECT_EQ(Codes(), QStringList({"..........", "..........", ".X........", ".........."}));
}

// Another workstation changes a bird's codes between the replacement's read
// and its write: that bird keeps what the other workstation wrote, the
// others are replaced and counted, and the message names the bird.
TEST_F(CodesVervangen, ABirdAnotherWorkstationChangedMeanwhileKeepsItsCodes) {
    const QString pad = db::TableFile::ResolvePath({}, "Duiven.db");
    db::testing::WriteBeforeRowWrites ander(pad, "UPDATE data SET Duifcode1='Q' WHERE DuifRing='1000202'");
    const pigeons::Bijgewerkt vervangen = pigeons::VervangDuifcodes(dm->tbZoekRing, "O", "N");
    EXPECT_EQ(vervangen.aantal, 2);  // of the three with "O", all but 1000202
    const QString& said = vervangen.nietBijgewerkt;
    // Named by its ring text: organisation, the year's last two digits, the ring.
    EXPECT_TRUE(said.contains("NL-21-1000202")) << said.toStdString();
    EXPECT_FALSE(said.contains("1000404")) << said.toStdString();
    ASSERT_TRUE(ander.Ran());
    EXPECT_EQ(ander.Said(), "");
    // 1000202 as the other workstation left it: Q, and its O and N untouched.
    EXPECT_EQ(Codes(), QStringList({"N.........", "Q.N.......", ".X........", ".........N"}));
}

}  // namespace
