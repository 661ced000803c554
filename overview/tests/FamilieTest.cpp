#include <gtest/gtest.h>

#include "overview/Familie.h"
#include "overview/tests/OverzichtFixture.h"

namespace {

struct Familie : OverzichtFixture {
    // The subject 2020 NL 1000010 (parents 2019 NL 0900001 and 0900002), a
    // full brother, a half sister (same father), a daughter (father is the
    // subject) and a bird of no relation.
    void SetUp() override {
        OverzichtFixture::SetUp();
        Duif(2020, "NL", "1000010", "M", {}, "0900001", "0900002");
        Duif(2020, "NL", "1000020", "M", {}, "0900001", "0900002");
        Duif(2020, "NL", "1000030", "V", {}, "0900001", "0900009");
        Duif(2021, "NL", "1000040", "V", {}, "1000010", "0900002");  // parents of 2020
        Duif(2020, "NL", "1000050", "M");
        Vlucht(kF1, "A1", "Arras", 250, 100, "ZW");
        Vlucht(kF2, "B2", "Blois", 500.5, 200, "NNO");
        Resultaat(2020, "NL", "1000020", kF1, "A1", 25);  // 4 x 25 = 100: in
        Resultaat(2020, "NL", "1000020", kF2, "B2", 51);  // 4 x 51 = 204 > 200: out
        Resultaat(2020, "NL", "1000030", kF1, "A1", 3);
        Resultaat(2021, "NL", "1000040", kF2, "B2", 3, 0, 0, 2);
        Resultaat(2020, "NL", "1000050", kF1, "A1", 1);  // no relation
        Resultaat(2020, "NL", "1000010", kF1, "A1", 2);  // the subject itself
        keuze.minVerhouding = 4;
        keuze.niveaus[1] = true;
        keuze.namen[1] = "Afdeling";
    }

    QStringList Rapport(int modus) {
        return overview::FamilieRapport(dm->tbDuiven, dm->tbPrest, dm->tbVluchten, {2020, "NL", "1000010"}, modus, keuze);
    }

    // A report line from its columns, as the layout puts them.
    static QString Regel(const QString& datum, const QString& code, const QString& los, int plaats, int mee, const QString& ring,
                         const QString& verwant, const QString& wind, const QString& afstand, int get) {
        return datum.leftJustified(10) + " " + code.leftJustified(3) + " " + los.leftJustified(20) + " " +
               QString::number(plaats).rightJustified(4) + "/" + QString::number(mee).rightJustified(5) + " " +
               ring.leftJustified(18) + verwant.leftJustified(20) + " " + QString("Afdeling") + " " + wind.leftJustified(3) +
               " " + QString(8, ' ') + " " + afstand.rightJustified(8) + " " + QString::number(get).rightJustified(3);
    }

    overview::FamilieKeuze keuze;
};

TEST_F(Familie, RelativesSortedByPlaceThenMostBirds) {
    const QStringList r = Rapport(1);
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0], "*) Prestaties naaste familie NL-20-1000010");
    EXPECT_EQ(r[2].size(), 120);
    // Place 3 of 200 before place 3 of 100, then place 25.
    EXPECT_EQ(r[4], Regel("15-05-2021", "B2", "Blois", 3, 200, "NL   -21-1000040", "Dochter", "NNO", "500,500", 2));
    EXPECT_EQ(r[5], Regel("01-05-2021", "A1", "Arras", 3, 100, "NL   -20-1000030", "1/2-Zuster", "ZW", "250,000", 0));
    EXPECT_EQ(r[6], Regel("01-05-2021", "A1", "Arras", 25, 100, "NL   -20-1000020", "Broer", "ZW", "250,000", 0));
    EXPECT_EQ(r[4].size(), 120);
}

TEST_F(Familie, ThePigeonItselfAloneInModeZero) {
    const QStringList r = Rapport(0);
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0], "*) Prestaties van duif NL-20-1000010");
    EXPECT_EQ(r[4], Regel("01-05-2021", "A1", "Arras", 2, 100, "NL   -20-1000010", "", "ZW", "250,000", 0));
}

TEST_F(Familie, LevelsAndMinimumBirdsDecide) {
    keuze.minMee = 101;  // only B2 (200 birds) can count
    QStringList r = Rapport(1);
    ASSERT_EQ(r.size(), 5);
    EXPECT_TRUE(r[4].contains("Dochter"));
    keuze.minMee = 0;
    keuze.niveaus[1] = false;  // no level ticked: head only
    EXPECT_EQ(Rapport(1).size(), 4);
    EXPECT_EQ(overview::MinVerhouding(75), 4);
    EXPECT_EQ(overview::MinVerhouding(0), 1);
    EXPECT_EQ(overview::MinVerhouding(100), 0);
}

TEST_F(Familie, BothParentsCommonWithoutSexIsBrotherOrSister) {
    Duif(2020, "NL", "1000060", "", {}, "0900001", "0900002");
    Resultaat(2020, "NL", "1000060", kF1, "A1", 1);
    const QStringList r = Rapport(1);
    ASSERT_EQ(r.size(), 8);
    EXPECT_EQ(r[4], Regel("01-05-2021", "A1", "Arras", 1, 100, "NL   -20-1000060", "Broer/Zuster", "ZW", "250,000", 0));
}

TEST_F(Familie, ManyRelativesGiveTheSameLinesAsAFewDo) {
    // 300 more full brothers: sibling k has place k % 50 + 1 of 100 birds,
    // in while 4 x place <= 100, so k % 50 < 25: 6 x 25 = 150 lines, next to
    // the 3 of the family above; the unrelated bird of the same year stays out.
    for (int k = 0; k < 300; ++k) {
        const QString ring = QString::number(2000000 + k);
        Duif(2020, "NL", ring, "M", {}, "0900001", "0900002");
        Resultaat(2020, "NL", ring, kF1, "A1", k % 50 + 1);
    }
    const QStringList r = Rapport(1);
    ASSERT_EQ(r.size(), 4 + 150 + 3);
    // Place 1 first (k = 0, 50, .., 250), the lowest ring leading.
    EXPECT_EQ(r[4], Regel("01-05-2021", "A1", "Arras", 1, 100, "NL   -20-2000000", "Broer", "ZW", "250,000", 0));
    EXPECT_EQ(r[9], Regel("01-05-2021", "A1", "Arras", 1, 100, "NL   -20-2000250", "Broer", "ZW", "250,000", 0));
    EXPECT_TRUE(r.contains(Regel("15-05-2021", "B2", "Blois", 3, 200, "NL   -21-1000040", "Dochter", "NNO", "500,500", 2)));
    EXPECT_TRUE(r.contains(Regel("01-05-2021", "A1", "Arras", 25, 100, "NL   -20-1000020", "Broer", "ZW", "250,000", 0)));
    for (const QString& regel : r) EXPECT_FALSE(regel.contains("1000050")) << regel.toStdString();
}

}  // namespace
