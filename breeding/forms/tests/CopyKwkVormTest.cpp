#include <QPushButton>

#include "breeding/forms/CopyKwk.h"
#include "breeding/forms/tests/KweekVormFixture.h"

namespace {

const breeding::Ring kVader{"NL", "2019", "1234567"};
const breeding::Ring kMoeder{"NL", "2020", "7654321"};
const breeding::Ring kAnder{"BE", "2018", "5555555"};

struct CopyKwkVormTest : KweekVormFixture {
    void SetUp() override {
        KweekVormFixture::SetUp();
        fmCopyKweekjaar = new TfmCopyKweekjaar;
        AddKoppel(2019, "0312", 1, kVader, kMoeder, "Janssen");
        AddKoppel(2019, "0401", 2, kMoeder, kVader);
        // The target year already holds box 04-01 number 2, with other parents.
        AddKoppel(2024, "0401", 2, kAnder, kAnder, "Eigen");
        ASSERT_TRUE(dm->tbKoppels.FindKey({2024, "0401", 2}));
        dm->tbKoppels.Edit();
        dm->tbKoppels.FieldByName("Koppeldatum").SetAsDate(QDate(2024, 2, 14));
        dm->tbKoppels.Post();
    }
    void TearDown() override {
        delete fmCopyKweekjaar;
        fmCopyKweekjaar = nullptr;
        KweekVormFixture::TearDown();
    }
    QString Koppel(int jaar, const char* bak, int nr, const char* veld) {
        if (!dm->tbKoppels.FindKey({jaar, QString::fromLatin1(bak), nr})) return QStringLiteral("(none)");
        return dm->tbKoppels.FieldByName(QString::fromLatin1(veld)).AsString();
    }
    int InJaar(int jaar) {
        int n = 0;
        for (const QString& j : Column(dm->tbKoppels, "Jaar")) n += j == QString::number(jaar);
        return n;
    }
};

TEST_F(CopyKwkVormTest, ShortYearsAreCompletedAndOnlyMissingPairsAreAdded) {
    TfmCopyKweekjaar& f = Toon(*fmCopyKweekjaar);
    Naar(f.edKweekjaarOud);
    Typ(f.edKweekjaarOud, "19");
    Naar(f.edKweekjaarNieuw);  // leaving completes the year
    EXPECT_EQ(f.edKweekjaarOud->text(), "2019");
    Typ(f.edKweekjaarNieuw, "24");
    QTest::keyClick(f.edKweekjaarNieuw, Qt::Key_Return);  // Enter presses OK without leaving the edit
    EXPECT_EQ(Meldingen(), QStringList{"Gereed"});
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(InJaar(2024), 2);
    // The missing pair is copied: box, number, parents and breed, no pairing date.
    EXPECT_EQ(Koppel(2024, "0312", 1, "VaderRing"), kVader.ring);
    EXPECT_EQ(Koppel(2024, "0312", 1, "MoederRing"), kMoeder.ring);
    EXPECT_EQ(Koppel(2024, "0312", 1, "Ras"), "Janssen");
    EXPECT_EQ(Koppel(2024, "0312", 1, "Koppeldatum"), "");
    // The pair already there keeps its own parents, breed and pairing date.
    EXPECT_EQ(Koppel(2024, "0401", 2, "VaderRing"), kAnder.ring);
    EXPECT_EQ(Koppel(2024, "0401", 2, "Ras"), "Eigen");
    EXPECT_EQ(dm->tbKoppels.FieldByName("Koppeldatum").AsDate(), QDate(2024, 2, 14));
    EXPECT_EQ(InJaar(2019), 2);
    EXPECT_EQ(Aantal(dm->tbKweek), 0);  // no rounds
}

TEST_F(CopyKwkVormTest, EmptyYearOrTheSameYear) {
    struct Geval {
        const char* oud;
        const char* nieuw;
        const char* melding;
    };
    const Geval gevallen[] = {{"2019", "", "Geen jaartal ingegeven"},
                              {"", "2025", "Geen jaartal ingegeven"},
                              {"2019", "2019", "Gereed"}};  // every pair is already there
    for (const Geval& g : gevallen) {
        script.reset();  // one script at a time: the old one is let go first
        script = std::make_unique<ui::Script>();
        TfmCopyKweekjaar& f = Toon(*fmCopyKweekjaar);
        f.edKweekjaarOud->setText(QString::fromLatin1(g.oud));
        f.edKweekjaarNieuw->setText(QString::fromLatin1(g.nieuw));
        f.BitBtn1->click();
        EXPECT_EQ(Meldingen(), QStringList{g.melding}) << g.oud << " " << g.nieuw;
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(Aantal(dm->tbKoppels), 3) << g.oud << " " << g.nieuw;
    }
}

}  // namespace
