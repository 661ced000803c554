/*
 * Checks the vaccination declaration from the choice of page to the pixel where a text lands.
 * Edition and mode choose the page; ring texts become numbered cells, and VulEntLijst lays these
 * out in lines of up to four cells, thirty lines to a page. PrintEntingsLijst draws those lines
 * with the owner's details on a recording canvas, where the tests look up texts and rules by page
 * and position. Expected positions are given in page units and converted by the fixture in the
 * same way as the printing does, including the cutting to whole pixels. The last tests read the
 * owner and the birds from the database tables.
 */
#include <gtest/gtest.h>

#include "lists/EntLijst.h"
#include "lists/Hoklijst.h"
#include "lists/tests/LijstFixture.h"
#include "platform/print/RecordingCanvas.h"

using lists::EntPagina;

// Mode 1 changes the page only for the Belgian editions shown, which then get the loft list. In
// mode 0 BE shares the French-language page with BEFR, and EN falls back on the Dutch one.
TEST(EntLijstRegels, PageByEditionAndMode) {
    const struct {
        Edition editie;
        int modus;
        EntPagina pagina;
    } gevallen[] = {
        {Edition::NL, 0, EntPagina::NL},   {Edition::NL, 1, EntPagina::NL},     {Edition::FR, 0, EntPagina::FR},
        {Edition::DE, 0, EntPagina::DE},   {Edition::BENL, 0, EntPagina::BENL}, {Edition::BEFR, 0, EntPagina::BEFR},
        {Edition::BE, 0, EntPagina::BEFR}, {Edition::BENL, 1, EntPagina::BEHoklijst}, {Edition::BE, 1, EntPagina::BEHoklijst},
        {Edition::EN, 0, EntPagina::NL},
    };
    for (const auto& g : gevallen) EXPECT_EQ(lists::KiesEntPagina(g.editie, g.modus), g.pagina) << int(g.editie) << "/" << g.modus;
}

// The country is cut to three characters, the year to its last two digits, and an empty
// organisation takes its hyphen along. The whole is cut to 20: "BE ABCDE-22-1234567 M" would have
// 21, so the sex drops off and the blank before it stays.
TEST(EntLijstRegels, RingColumnAndCells) {
    EXPECT_EQ(lists::EntRingTot("NL", "NL", "2022", "12345", "M"), "NL NL-22-12345 M");
    EXPECT_EQ(lists::EntRingTot("DEUTS", "", "2022", "1", "V"), "DEU 22-1 V");
    EXPECT_EQ(lists::EntRingTot("BE", "ABCDE", "2022", "1234567", "M"), "BE ABCDE-22-1234567 ");  // cut to 20
    // A cell is the number right-aligned in three places, a blank, and the ring text filled up to
    // 20: 24 characters. From 1000 on the number needs a fourth place and the cell grows to 25.
    EXPECT_EQ(lists::EntCel(7, "NL NL-22-12345 M"), "  7 NL NL-22-12345 M    ");
    EXPECT_EQ(lists::EntCel(1000, "x").size(), 25);
    EXPECT_EQ(lists::EntCel(1234, "123456789012345678901"), "1234 123456789012345678901");  // neither is cut
    // Years below 100 get 2000 added; 100 is the first value left as it is.
    EXPECT_EQ(lists::FederatieJaar(24), 2024);
    EXPECT_EQ(lists::FederatieJaar(0), 2000);
    EXPECT_EQ(lists::FederatieJaar(2024), 2024);
    EXPECT_EQ(lists::FederatieJaar(100), 100);
}

TEST(EntLijstRegels, NumberingRunsDownFourColumnsOfThirty) {
    QStringList ringen;
    for (int i = 1; i <= 121; ++i) ringen << QStringLiteral("R%1").arg(i);
    const std::vector<lists::EntRegel> lijst = lists::VulEntLijst(ringen);
    ASSERT_EQ(lijst.size(), 31u);  // page 1: 30 lines, page 2: one
    EXPECT_EQ(lijst[0].size(), 4);
    EXPECT_EQ(lijst[0][0], lists::EntCel(1, "R1"));
    EXPECT_EQ(lijst[0][1], lists::EntCel(31, "R31"));
    EXPECT_EQ(lijst[29][3], lists::EntCel(120, "R120"));
    // Number 121 opens page 2, so it starts a new line after the 30 of page 1 and stands there
    // alone. Lines hold only the cells they have, without empty ones to fill them up to four.
    EXPECT_EQ(lijst[30], lists::EntRegel({lists::EntCel(121, "R121")}));
    // 31 birds: the 31st begins the second column on line 1.
    const auto kort = lists::VulEntLijst(ringen.mid(0, 31));
    ASSERT_EQ(kort.size(), 30u);
    EXPECT_EQ(kort[0].size(), 2);
    EXPECT_EQ(kort[1].size(), 1);
    // Four blanks separate two cells when a line is written as one text.
    EXPECT_EQ(lists::EntRegelTekst(kort[0]), lists::EntCel(1, "R1") + "    " + lists::EntCel(31, "R31"));
}

namespace {

// Prints on a recording canvas and turns page units into pixels. The page is 290 units high and
// 196 wide. The canvas has to stay declared above sy and sx, because members are initialised in
// that order and both ask it for its size.
struct EntLijstPrint : LijstFixture {
    print::RecordingCanvas c;
    float sy = float(c.PageHeight()) * (1.0f / 290.0f);
    float sx = float(c.PageWidth()) * (1.0f / 196.0f);
    lists::EntGegevens g;

    void SetUp() override {
        LijstFixture::SetUp();
        // The blanks at the end are there on purpose: the declarations print them along, while the
        // loft list page drops them.
        g.eigenaarNaam = "J. Jansen   ";
        g.adres = "Duivenstraat 12";
        g.postCode = "1234 AB";
        g.woonplaats = "Hokdorp";
        g.hoklijstJaar = 24;
        g.ringSeries = {"BE-24-100", "BE-24-200", "", "", "BE-24-500", ""};
    }
    // Ring numbers start at 1001, so the bird with number n has ring 1000 + n and a cell can be
    // predicted from its number. The count goes into g separately, since the printed total is
    // taken from there.
    void Print(int aantal, EntPagina pagina) {
        QStringList ringen;
        for (int i = 1; i <= aantal; ++i) ringen << QStringLiteral("NL NL-22-%1 M").arg(1000 + i);
        g.aantal = aantal;
        lists::PrintEntingsLijst(c, lists::VulEntLijst(ringen), pagina, g);
    }
    // Cuts to whole pixels instead of rounding. Four steps of Y(7) can therefore differ from
    // Y(28), and the expected values below must add up in the same steps as the printing does.
    int Y(float u) const { return int(u * sy); }
    int X(float u) const { return int(u * sx); }
    // The rules across the page at the given y in units.
    int Dwars(float y, int blad = 1) const {
        // Counts the lines that are level and run exactly from 6 to 182 units. One pixel off
        // already gives 0, so a shifted grid fails the test.
        int n = 0;
        for (const auto& l : c.Ops(print::Recorded::Line, blad))
            if (l.y1 == Y(y) && l.y2 == Y(y) && l.x1 == X(6) && l.x2 == X(182)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(EntLijstPrint, DutchPagesWithRowsInTheGrid) {
    Print(121, EntPagina::NL);
    EXPECT_EQ(c.Pages(), 2);
    for (int blad : {1, 2}) {
        EXPECT_NE(c.FindText("Verklaring van enting van duiven", blad), nullptr);
        // The count is the total of the list on every page.
        EXPECT_NE(c.FindText("verklaart dat hij eigenaar c.q. houder is van in totaal 121 duiven, verblijvende op:", blad), nullptr);
        // The grid runs from 61 to 196, which is 135 units or thirty rows of 4.5.
        EXPECT_EQ(Dwars(61, blad), 1);
        EXPECT_EQ(Dwars(196, blad), 1);
        // Page 2 holds a single bird and still gets the complete grid of seven lines.
        EXPECT_EQ(c.Ops(print::Recorded::Line, blad).size(), 7u);
    }
    EXPECT_NE(c.FindText("De ondergetekende J. Jansen    wonende te"), nullptr);
    EXPECT_NE(c.FindText("Duivenstraat 12, 1234 AB  Hokdorp"), nullptr);
    // Steps of 7 units, each taken in whole pixels.
    EXPECT_EQ(c.FindText("waarvan hieronder de ringnummers volgen")->y1, Y(27) + 4 * Y(7));
    EXPECT_EQ(c.FindText("met de voor duiven (voorlopig) geregistreerde entstof ____________________________ fabrikaat___________________________")->y1,
              Y(195) + 8 * Y(7));
    // Row 1 at 57.5 + 4.5 units; number 31 beside number 1; 121 alone on page 2.
    const float stap = 4.5f * sy;
    const print::Recorded* een = c.FindText(lists::EntCel(1, "NL NL-22-1001 M"), 1);
    ASSERT_NE(een, nullptr);
    // Rows are added up as fractions and cut once at the end, unlike the text lines above, where
    // each step is cut by itself.
    EXPECT_EQ(een->y1, int(57.5f * sy + stap));
    EXPECT_EQ(een->x1, X(8));
    EXPECT_EQ(een->font.style, print::fsBold);
    EXPECT_EQ(een->font.size, 8);
    EXPECT_EQ(c.FindText(lists::EntCel(31, "NL NL-22-1031 M"), 1)->x1, X(52));
    const print::Recorded* laatste = c.FindText(lists::EntCel(121, "NL NL-22-1121 M"), 2);
    ASSERT_NE(laatste, nullptr);
    // Number 121 is in row 1 again: the row position starts afresh on each page.
    EXPECT_EQ(laatste->y1, een->y1);
}

TEST_F(EntLijstPrint, CellsFromOneThousandOnAreWhole) {
    Print(1001, EntPagina::DE);
    const print::Recorded* cel = c.FindText(lists::EntCel(1000, "NL NL-22-2000 M"));
    ASSERT_NE(cel, nullptr);
    EXPECT_EQ(cel->text.size(), 25);
    EXPECT_EQ(cel->x1, X(52));  // page 9 runs from 961: 1000 is in its second column
}

TEST_F(EntLijstPrint, RulesBetweenRowsWhenAsked) {
    g.tussenlijnen = true;
    Print(3, EntPagina::DE);
    // The 29 rules lie between the thirty rows of the grid, so their number does not depend on the
    // three birds printed.
    EXPECT_EQ(c.Ops(print::Recorded::Line).size(), 7u + 29u);
    const auto lijnen = c.Ops(print::Recorded::Line);
    // The last rule is at 81 + 29 * 4.5 = 211.5 units, just above the thirtieth row.
    EXPECT_EQ(lijnen.back().y1, int((4.5f * 29 + 81) * sy));
    EXPECT_NE(c.FindText("IMPFBESCHEINIGUNG FÜR TAUBEN"), nullptr);
    EXPECT_NE(c.FindText("Nachfolgend aufgeführte 3 Brieftauben"), nullptr);
    EXPECT_NE(c.FindText("des Züchters    J. Jansen   , Duivenstraat 12, 1234 AB  Hokdorp"), nullptr);
    EXPECT_EQ(c.FindText(lists::EntCel(1, "NL NL-22-1001 M"))->y1, int(77 * sy + 4.5f * sy));
}

TEST_F(EntLijstPrint, FrenchPage) {
    // A list without birds still gives one page with its texts and grid.
    Print(0, EntPagina::FR);
    EXPECT_EQ(c.Pages(), 1);
    EXPECT_NE(c.FindText("DECLARATION DE VACCINATION"), nullptr);
    EXPECT_NE(c.FindText("Nom:   J. Jansen   "), nullptr);
    EXPECT_EQ(c.FindText("Date de rappel:  _______________________________________________")->x1, X(93));
    EXPECT_EQ(c.FindText("Signature du proprietaire _____________________________________")->y1, Y(225) + Y(7));
    EXPECT_EQ(Dwars(81), 1);  // the French page has the German page's grid
}

TEST_F(EntLijstPrint, BelgianDeclarationsInBothLanguages) {
    const struct {
        EntPagina pagina;
        const char* titel;
        const char* eigenaar;
        const char* aantal;
        const char* taalrol;
    } gevallen[] = {
        {EntPagina::BENL, "Verklaring van vaccinatie van duiven tegen", "De ondergetekende J. Jansen   ",
         "verklaart dat hij eigenaar/houder is van in totaal 2", "(0 = Nederlands / I = Frans)"},
        {EntPagina::BEFR, "Déclaration de la vaccination de pigeons contre", "Je soussigné J. Jansen   ",
         "déclare être propriétaire/détenteur de 2", "(0 = néerlandophone / I = francophone)"},
    };
    for (const auto& x : gevallen) {
        // The canvas is shared by both rounds. Without clearing it the pages of the first language
        // would still be found in the second.
        c.Clear();
        Print(2, x.pagina);
        const print::Recorded* titel = c.FindText(QString::fromUtf8(x.titel));
        ASSERT_NE(titel, nullptr) << x.titel;
        EXPECT_EQ(titel->font.name, "Times New Roman");
        EXPECT_EQ(titel->y1, Y(4));
        EXPECT_EQ(c.FindText(QString::fromUtf8(x.eigenaar))->y1, Y(31));
        // The text starts at 31 units and goes down in steps of 5; the count stands two steps
        // lower.
        EXPECT_EQ(c.FindText(QString::fromUtf8(x.aantal))->y1, Y(31) + 2 * Y(5));
        // The language line at 206 + 5 steps, after its run of blanks.
        bool taalrol = false;
        // The blanks in front are part of the printed text, so the texts are trimmed before they
        // are compared.
        for (const QString& t : c.Texts()) taalrol = taalrol || (t.trimmed() == QString::fromUtf8(x.taalrol));
        EXPECT_TRUE(taalrol) << x.taalrol;
        const print::Recorded* merk = c.FindText("Veldrinax");
        ASSERT_NE(merk, nullptr);
        EXPECT_EQ(merk->y1, Y(206) + 15 * Y(5));
        // TextWidth measures in the current font, so the font has to be set before the width is
        // asked. The text is right-aligned: it ends at 182 units, the right edge of the grid.
        c.SetFont({"Times New Roman", 7, print::fsNone, Qt::black});
        EXPECT_EQ(merk->x1, int(182 * sx - float(c.TextWidth("Veldrinax"))));
        EXPECT_NE(c.FindText(QString(111, u'_')), nullptr);
        EXPECT_EQ(Dwars(76.5f), 1);
        EXPECT_EQ(Dwars(211.5f), 1);
    }
}

TEST_F(EntLijstPrint, FederationLoftListPage) {
    Print(121, EntPagina::BEHoklijst);
    EXPECT_EQ(c.Pages(), 2);
    for (int blad : {1, 2}) {
        // The year 24 is printed as 2024, and the loft count is dated 31 October of the year
        // before.
        EXPECT_NE(c.FindText("HOKLIJST      2024      LISTE AU COLOMBIER", blad), nullptr);
        EXPECT_NE(c.FindText("Hokbestand op 31/10/2023 aan te vullen met de jonge duiven 2024", blad), nullptr);
        EXPECT_NE(c.FindText(QString::fromUtf8("Situation au colombier en date du 31/10/2023 à compléter avec les pigeonneaux 2024"), blad), nullptr);
        // Here the start is cut to whole pixels first and the row height is added to that, after
        // which the sum is cut again. Y(74.5) could come out one pixel lower.
        EXPECT_EQ(c.FindText(QString::fromUtf8("Numéros de bague"), blad)->y1, int(float(Y(70)) + 4.5f * sy));
        EXPECT_EQ(Dwars(69.5f, blad), 1);
        // The head of the grid is 9 units high, from 69.5 to 78.5, and the thirty rows of 4.5 end
        // at 213.5.
        EXPECT_EQ(Dwars(78.5f, blad), 1);
        EXPECT_EQ(Dwars(213.5f, blad), 1);
        // The owner's name without its trailing blanks.
        EXPECT_NE(c.FindText("J. Jansen, Duivenstraat 12, 1234 AB  Hokdorp", blad), nullptr);
    }
    const print::Recorded* kop = c.FindText("HOKLIJST      2024      LISTE AU COLOMBIER");
    EXPECT_EQ(kop->font.size, 12);
    EXPECT_EQ(kop->font.style, print::fsBold);
    // The ring series twice, the empty ones as empty places.
    int van = 0;
    for (const QString& t : c.Texts(1)) van += t == "BE-24-100";
    EXPECT_EQ(van, 2);
    // The series are stored in pairs, A and B of each row. Index 4 is the A of the third row and
    // so stands two steps of 5 below 220; the empty values before it do not move it up.
    EXPECT_EQ(c.FindText("BE-24-500")->y1, Y(220) + 2 * Y(5));
    EXPECT_EQ(c.FindText("BE-24-500")->x1, X(92));
    EXPECT_EQ(c.FindText(QString::fromUtf8(" à "))->x1, X(135));
    EXPECT_EQ(c.FindText(lists::EntCel(1, "NL NL-22-1001 M"))->y1, int(75 * sy + 4.5f * sy));
    // A list of 0 birds: one page with its head and an empty grid.
    c.Clear();
    // Year 0 counts as 2000, so the date before it falls in 1999, across the turn of the century.
    g.hoklijstJaar = 0;
    Print(0, EntPagina::BEHoklijst);
    EXPECT_EQ(c.Pages(), 1);
    EXPECT_NE(c.FindText("Hokbestand op 31/10/1999 aan te vullen met de jonge duiven 2000"), nullptr);
}

// The year stays 24 as stored; it becomes 2024 only when the page is printed. Series without a
// value come out empty and keep their place, so 3B remains the sixth.
TEST_F(LijstFixture, OwnerValuesOfTheHeads) {
    Eigenaar({{"Adres", "Duivenstraat 12"}, {"PostCode", "1234 AB"}, {"Woonplaats", "Hokdorp"}, {"HoklijstJaar", "24"},
              {"RingSerie1A", "a1"}, {"RingSerie1B", "b1"}, {"RingSerie3B", "b3"}});
    lists::EntGegevens g;
    lists::LeesEigenaar(dm->tbEigenaar, g);
    EXPECT_EQ(lists::AdresRegel(g), "Duivenstraat 12, 1234 AB  Hokdorp");
    EXPECT_EQ(g.hoklijstJaar, 24);
    EXPECT_EQ(g.ringSeries, (std::array<QString, 6>{"a1", "b1", "", "", "", "b3"}));
}

TEST_F(LijstFixture, VaccinationListTakesTheLoftListCodes) {
    Duif({.ring = "1", .geslacht = "M", .codes = "BA"});
    Duif({.ring = "2", .geslacht = "V", .codes = "a"});
    Duif({.ring = "3", .codes = "C"});
    // Bird 1 has A among its codes and bird 3 has C; the lower-case a of bird 2 does not match.
    // The blank in the code list selects nothing extra. Bird 3 has no sex, so its text ends in the
    // blank that precedes it.
    EXPECT_TRUE(lists::EntDuiven(dm->tbDuiven, lists::CodeString({"A", " ", "C"})) ==
                QStringList({"NL NL-23-1 M", "NL NL-23-3 "}));
    // An empty code string gives no birds at all, not all of them.
    EXPECT_TRUE(lists::EntDuiven(dm->tbDuiven, "").isEmpty());
    // The lines made during the walk are the lines of those ring columns.
    const std::vector<lists::EntRegel> lijst = lists::VulEntLijst(dm->tbDuiven, lists::CodeString({"A", " ", "C"}));
    ASSERT_EQ(lijst.size(), 2u);
    EXPECT_EQ(lijst[0], lists::EntRegel({lists::EntCel(1, "NL NL-23-1 M")}));
    // Numbers are given to the birds that pass, so ring 3 gets number 2 and the skipped ring 2
    // leaves no gap.
    EXPECT_EQ(lijst[1], lists::EntRegel({lists::EntCel(2, "NL NL-23-3 ")}));
    EXPECT_TRUE(lists::VulEntLijst(dm->tbDuiven, "").empty());
}
