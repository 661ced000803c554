#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/TekstBestand.h"
#include "core/Hulpfuncties.h"
#include "lists/Aanwezig.h"
#include "lists/tests/LijstFixture.h"

namespace {

// A bird line laid out column by column as the list defines it: characters
// 1-5 Land, 6 a blank, 7-12 DuifOrgan, 13-16 DuifJaar, 17 "-", 18-24
// DuifRing, 25-26 blanks, 27-46 Locatie; each value cut to its columns, the
// rest blanks, 46 characters in all. A Locatie longer than its 20 columns
// goes on past character 46 whole.
QString Kolommen(const QString& land, const QString& organ, const QString& jaar, const QString& ring, const QString& locatie) {
    QString regel(46, u' ');
    auto zet = [&regel](int van, int tot, const QString& waarde) {
        const QString deel = waarde.left(tot - van + 1);
        regel.replace(van - 1, deel.size(), deel);
    };
    zet(1, 5, land);
    zet(7, 12, organ);
    zet(13, 16, jaar);
    zet(17, 17, QStringLiteral("-"));
    zet(18, 24, ring);
    zet(27, 46, locatie);
    if (locatie.size() > 20) regel = regel.left(26) + locatie;
    return regel;
}

}  // namespace

TEST(AanwezigRegels, BoxAndLine) {
    EXPECT_EQ(core::BakMetStreep("0102"), "01-02");
    EXPECT_EQ(core::BakMetStreep("12"), "12-");
    const struct {
        const char *land, *organ, *jaar, *ring, *locatie;
    } gevallen[] = {
        {"NL", "NL", "2024", "1234567", "01-02;07"},
        {"", "", "2023", "1000006", "12"},                          // empty country and organisation
        {"NLDEUX", "ABCDEFG", "20245", "123456789", "x"},            // each value cut to its columns
        {"BE", "NL", "2022", "1", "01-02;03-04;05-06;07"},           // Locatie fills its 20 columns
        {"NL", "NL", "2022", "1000001", "01-02;03-04;07-08;09-10;07"},  // longer: every box kept
        {"", "", "", "", ""},
    };
    for (const auto& g : gevallen) {
        const QString regel = lists::AanwezigRegel(g.land, g.organ, g.jaar, g.ring, g.locatie);
        EXPECT_EQ(regel, Kolommen(g.land, g.organ, g.jaar, g.ring, g.locatie)) << g.ring;
        EXPECT_EQ(regel.size(), std::max<qsizetype>(46, 26 + qsizetype(strlen(g.locatie)))) << g.ring;
    }
    // The title "Koppel of hok" and every Locatie begin at character 27.
    EXPECT_EQ(lists::AanwezigRegel("NL", "NL", "2024", "1234567", "07").indexOf("07"), 26);
}

namespace {

struct AanwezigTest : LijstFixture {
    db::Dataset dfSel2{"tbTempSel"};
    void SetUp() override {
        LijstFixture::SetUp();
        dfSel2.SetTableName("~DfSel2.DB");
        for (const char* bak : {"0102", "0304", "0708", "0910"})
            Koppel(2024, bak, 1, "1000001", QString(bak) == "0102" ? "1000002" : "");
        Koppel(2024, "0506", 1, "", "9999999");  // the mother is not in the pigeon file
        Koppel(2023, "0102", 1, "1000003", "");  // another year
        Duif({.jaar = 2022, .ring = "1000001", .geslacht = "M", .dad = "07"});
        Duif({.jaar = 2022, .ring = "1000002", .geslacht = "V", .land = "BE"});
        Duif({.jaar = 2022, .ring = "1000003"});
        Duif({.jaar = 2023, .ring = "1000004", .dad = "00", .land = "DE"});
        Duif({.jaar = 2023, .ring = "1000005", .dad = " 1"});  // sorts before "00"
        Duif({.jaar = 2023, .organ = "", .ring = "1000006", .dad = "12", .land = ""});
    }
};

}  // namespace

TEST_F(AanwezigTest, TextOfABreedingYear) {
    const auto regels = lists::MaakAanwezigeDuiven("2024", dm->tbKoppels, dm->tbDuiven, dfSel2);
    ASSERT_TRUE(regels.has_value());
    const QString pad = start.File("aanwezig.txt");
    ASSERT_TRUE(core::SaveTextLines(pad, *regels));
    // Four heading lines, the column title at character 27, then one line per
    // bird in key order (year, organisation, ring); lines end in CR LF.
    QString kop(26, u' ');
    kop.replace(0, 10, QStringLiteral("Ringnummer"));
    const QStringList verwacht = {
        QStringLiteral("Lijst aanwezige duiven"), QString(), kop + QStringLiteral("Koppel of hok"), QString(),
        // Father of the four pairs of 2024 (boxes in key order), then his loft.
        Kolommen("NL", "NL", "2022", "1000001", "01-02;03-04;07-08;09-10;07"),
        // Mother of 0102, from Belgium, without a loft.
        Kolommen("BE", "NL", "2022", "1000002", "01-02"),
        // Mother of 0506, not in the pigeon file: no country.
        Kolommen("", "NL", "2022", "9999999", "05-06"),
        // Birds of 2023 with a loft: the empty organisation sorts first.
        Kolommen("", "", "2023", "1000006", "12"),
        Kolommen("DE", "NL", "2023", "1000004", "00"),
        Kolommen("NL", "NL", "2023", "1000005", " 1"),
    };
    EXPECT_EQ(QString::fromLatin1(Bestand(pad)), verwacht.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The work table holds one row per bird, the joined boxes whole.
    EXPECT_EQ(dfSel2.RecordCount(), 6);
    ASSERT_TRUE(dfSel2.FindKey({2022, "NL", "1000001"}));
    EXPECT_EQ(dfSel2.FieldByName("Locatie").AsString(), "01-02;03-04;07-08;09-10;07");
    EXPECT_EQ(dfSel2.FieldByName("Ras").AsString(), "");
}

TEST_F(AanwezigTest, BreedingYears) {
    const struct {
        const char* jaar;
        bool geldig;
        int regels;
    } gevallen[] = {
        {"2024", true, 4 + 6},
        {"2025", true, 4 + 4},  // no pairs: only the birds with a loft
        {"0999", true, 4 + 4},  // a pair year never has the leading zero
        {"24", false, 0},
        {"20x4", false, 0},
        {"", false, 0},
        {"20245", false, 0},
    };
    for (const auto& g : gevallen) {
        const auto r = lists::MaakAanwezigeDuiven(g.jaar, dm->tbKoppels, dm->tbDuiven, dfSel2);
        EXPECT_EQ(r.has_value(), g.geldig) << g.jaar;
        if (r) {
            EXPECT_EQ(r->size(), g.regels) << g.jaar;
        }
    }
    // The cursors of the data module did not move.
    EXPECT_EQ(dm->tbDuiven.IndexName(), "");
}
