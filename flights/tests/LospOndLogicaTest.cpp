/*
 * Tests the logic behind release point maintenance without its form: reading a release point file,
 * importing the result into the table, building the distance list, and checking and writing
 * coordinates for a map. The import takes the same records that LeesLP produces, and the list goes
 * either to a string list or to a page on a recording canvas. The expected values depend on the
 * edition, so the list test sets it and resets it afterwards.
 */
#include <gtest/gtest.h>

#include "platform/text/FormatSettings.h"

#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "flights/LospOndLogica.h"
#include "core/EditionType.h"
#include "core/Pagina.h"
#include "platform/db/Dataset.h"
#include "platform/print/RecordingCanvas.h"

using namespace flights;

namespace {

// A record line: name in columns 6-25, latitude field 46-55, longitude field 56-65.
QByteArray Regel(const QString& naam, const QString& breedte, const QString& lengte) {
    // 5 + 20 + 20 characters come before the latitude, which must itself be 10 wide to put the
    // longitude at column 56. A name longer than 20 is not cut and would shift both.
    return (QString(5, ' ') + naam.leftJustified(20) + QString(20, ' ') + breedte + lengte).toLatin1();
}

TEST(LospOndLP, ReadsHeaderAndRecordColumns) {
    // The format number 01 sits in the eighth and ninth characters of the header; what follows it
    // is ignored. Record lines may end with or without a carriage return.
    const QByteArray bestand = "0LPxxxx01rest\r\n" + Regel("Orleans", "N475412.3N", "-014510.7E") + "\r\n" +
                               Regel("Blois", "a123456.7b", "+004512.1 ") + "\n" + Regel("Kort", "N4754", "") + "\n";
    const LPInhoud lp = LeesLP(bestand);
    ASSERT_TRUE(lp.fout.isEmpty());
    ASSERT_EQ(lp.losplaatsen.size(), 3u);
    EXPECT_EQ(lp.losplaatsen[0].naam, "Orleans");
    EXPECT_EQ(lp.losplaatsen[0].yBreedte, "4754123");
    // Only the digits are kept: -014510.7E becomes 0145107, and the minus goes to xPosNeg. A plus
    // sign leaves xPosNeg empty.
    EXPECT_EQ(lp.losplaatsen[0].xLengte, "0145107");
    EXPECT_EQ(lp.losplaatsen[0].xPosNeg, "-");
    EXPECT_EQ(lp.losplaatsen[1].yBreedte, "1234567");
    EXPECT_EQ(lp.losplaatsen[1].xPosNeg, "");
    // A record line that stops early still counts, with whatever digits it has.
    EXPECT_EQ(lp.losplaatsen[2].yBreedte, "4754");
    EXPECT_EQ(lp.losplaatsen[2].xLengte, "");
}

TEST(LospOndLP, RefusesOtherFiles) {
    struct Geval { QByteArray inhoud; const char* fout; };
    // The first three characters are tested before the format number, so a bare 0LP is an unknown
    // format while an empty file is no release point file at all.
    for (const Geval& g : {Geval{"", "Dit is geen geldig losplaatsenbestand!"},
                           Geval{"XLP    01\r\n", "Dit is geen geldig losplaatsenbestand!"},
                           Geval{"0LP    02\r\n", "Onbekend formaat voor losplaatsenbestand"},
                           Geval{"0LP", "Onbekend formaat voor losplaatsenbestand"}}) {
        const LPInhoud lp = LeesLP(g.inhoud);
        EXPECT_EQ(lp.fout, g.fout) << g.inhoud.constData();
        EXPECT_TRUE(lp.losplaatsen.empty());
    }
}

struct LospImportTest : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbEigenaar, &dm->tbLosplts});
        // Orleans starts with coordinates that differ from the import and with grid coordinates,
        // so that both skipping and overwriting leave a visible trace.
        Put(dm->tbLosplts, {{"Losplaats", "Orleans"}, {"YBreedte", "1111111"}, {"XLengte", "2222222"},
                            {"XCoord", "12"}, {"YCoord", "34"}});
    }
};

TEST_F(LospImportTest, ExistingNamesAreSkippedOrOverwritten) {
    const std::vector<LPLosplaats> lijst{{"Orleans", "4754123", "0145107", "-"}, {"Blois", "4735000", "0120000", ""}};
    // Without overwriting, the new name is added and the existing record keeps every value checked
    // here.
    ImporteerLP(dm->tbLosplts, lijst, false);
    EXPECT_EQ(Column(dm->tbLosplts, "Losplaats"), QStringList({"Blois", "Orleans"}));
    ASSERT_TRUE(dm->tbLosplts.FindKey({"Orleans"}));
    EXPECT_EQ(dm->tbLosplts.FieldByName("YBreedte").AsString(), "1111111");
    EXPECT_EQ(dm->tbLosplts.FieldByName("XCoord").AsString(), "12");

    ImporteerLP(dm->tbLosplts, lijst, true);
    ASSERT_TRUE(dm->tbLosplts.FindKey({"Orleans"}));
    EXPECT_EQ(dm->tbLosplts.FieldByName("YBreedte").AsString(), "4754123");
    EXPECT_EQ(dm->tbLosplts.FieldByName("XPosNeg").AsString(), "-");
    // Overwriting also empties the grid coordinates, which the file does not supply and which
    // belonged to the old position.
    EXPECT_EQ(dm->tbLosplts.FieldByName("XCoord").AsString(), "");
    EXPECT_EQ(dm->tbLosplts.RecordCount(), 2);
}

TEST_F(LospImportTest, DistanceListAsTextAndPrinted) {
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"YBreedte", "5100000"}, {"XLengte", "0500000"}, {"Xcoord", "7"}, {"Ycoord", "9"}});
    Put(dm->tbLosplts, {{"Losplaats", "Blois"}, {"YBreedte", "5000000"}, {"XLengte", "0500000"}});
    core::SetCurrentEdition(Edition::NL);
    print::RecordingCanvas canvas;
    QStringList tekst;
    {
        // With a string list passed in, the lines go there and the canvas gets no page; with
        // nullptr further down they are printed. Each page object ends with its block, before the
        // canvas is inspected.
        core::TPagina pagina(0, 4, 9, 1, &canvas);
        MaakAfstandenLijst(pagina, dm->tbLosplts, dm->tbEigenaar, Edition::NL, &tekst);
    }
    EXPECT_EQ(canvas.Pages(), 0);
    ASSERT_EQ(tekst.size(), 7);
    EXPECT_EQ(tekst[0], "    Afstandenkaart");
    EXPECT_EQ(tekst[1], "Latitude 51:00:00,0   Longitude 05:00:00,0");
    EXPECT_TRUE(tekst[3].startsWith("Losplaats")) << tekst[3].toStdString();
    // One degree of latitude along a meridian is about 111.2 km; the list
    // writes it with six decimals and the Dutch edition's decimal comma.
    ASSERT_EQ(text::GetFormatSettings().decimalSeparator, QChar(','));
    const QString km = QStringLiteral("111") + text::GetFormatSettings().decimalSeparator + QStringLiteral("2");
    EXPECT_TRUE(tekst[5].startsWith("Blois                 50:00:00,0    05:00:00,0       " + km)) << tekst[5].toStdString();
    // One decimal is part of km, so five more digits must follow it.
    EXPECT_EQ(tekst[5].section(km, 1).trimmed().size(), 5) << "six decimals";
    EXPECT_FALSE(tekst[5].contains('.')) << tekst[5].toStdString();
    EXPECT_EQ(dm->tbLosplts.FieldByName("Losplaats").AsString(), "Blois");

    // Other editions: grid coordinates, distance 0.
    core::SetCurrentEdition(Edition::DE);
    {
        core::TPagina pagina(0, 4, 9, 1, &canvas);
        MaakAfstandenLijst(pagina, dm->tbLosplts, dm->tbEigenaar, Edition::DE, nullptr);
    }
    core::SetCurrentEdition(Edition::None);
    EXPECT_EQ(canvas.Pages(), 1);
    // The values come from Xcoord and Ycoord of the owner.
    EXPECT_TRUE(canvas.Texts().join('|').contains(QString::fromUtf8("Hokco\u00f6rdinaten: 7 - 9")));
    // No distance: zero with six decimals behind the edition's separator.
    const QString nul = QStringLiteral("0") + text::GetFormatSettings().decimalSeparator + QStringLiteral("000000");
    EXPECT_TRUE(canvas.Texts().join('|').contains(nul)) << canvas.Texts().join('|').toStdString();
}

TEST(LospOndKaart, RefusesImpossibleCoordinates) {
    struct Geval { const char* y; const char* x; bool ok; };
    // Minutes and seconds must stay below 60: 5161000 has 61 minutes and 5130600 has 60 seconds,
    // while 5159590 is just inside. A coordinate of only zeros counts as not filled in.
    for (const Geval& g : {Geval{"5130000", "0530000", true}, Geval{"5161000", "0530000", false},
                           Geval{"5130600", "0530000", false}, Geval{"5130000", "0560000", false},
                           Geval{"0000000", "0530000", false}, Geval{"5130000", "0000000", false},
                           Geval{"5159590", "0559599", true}})
        EXPECT_EQ(KaartCoordinatenGeldig(g.y, g.x), g.ok) << g.y << ' ' << g.x;
}

TEST(LospOndKaart, AddressHoldsCoordinatesAndLanguage) {
    // The digits split as 2, 2 and 3, the last being seconds with one decimal: 5130123 becomes 51
    // 30 12.3. An empty sign is written as a plus, as the cases below show.
    EXPECT_EQ(KaartAdres("https://m.example", "5130123", "0053045", "-", Edition::NL),
              "https://m.example/maps?q=+51%2030%2012.3,-00%2053%2004.5&hl=nl");
    struct Geval { Edition e; const char* taal; };
    // Editions SP and BE fall back to English; BENL and BEFR each get their own language.
    for (const Geval& g : {Geval{Edition::BEFR, "fr"}, Geval{Edition::BENL, "nl"}, Geval{Edition::SP, "en"},
                           Geval{Edition::DE, "de"}, Geval{Edition::PL, "pl"}, Geval{Edition::BE, "en"}}) {
        const QString adres = KaartAdres("b", "5130123", "0053045", "", g.e);
        EXPECT_TRUE(adres.endsWith(QString("&hl=") + g.taal)) << adres.toStdString();
        EXPECT_TRUE(adres.contains(",+00%20")) << adres.toStdString();
    }
}

}  // namespace
