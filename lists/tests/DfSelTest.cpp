/*
 * Checks how birds are selected by code, sex, year and loft, and how the selection becomes a list
 * in columns. The small rules for matching, titles, amounts and remarks are tested without a
 * database. The selection tests then copy matching birds from the pigeon table into the work table
 * tbDuifSel, which has to be recreated and reopened before each new selection. The list tests load
 * a column layout from settings, select three birds and pass the work table to MaakKolomLijst,
 * which either fills a list of text lines or draws on a recording canvas. Both results are
 * compared with golden files.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/HulpfunctiesDb.h"
#include "core/Klok.h"
#include "core/Pagina.h"
#include "core/Settings.h"
#include "core/TekstBestand.h"
#include "core/tests/PrintTestSupport.h"
#include "lists/DfSel.h"
#include "lists/LijstLayout.h"
#include "lists/tests/LijstFixture.h"
#include "platform/print/RecordingCanvas.h"

using lists::DuifSelKeuze;

// With en every chosen letter must be among the bird's codes, in whatever order; with of one is
// enough. The star asks nothing under en and takes every bird under of. An empty choice therefore
// passes under en, where nothing is missing, and fails under of, where nothing is found. Case
// counts.
TEST(DfSelRegels, CodeMatch) {
    const struct {
        const char* sel;
        bool en;
        const char* duif;
        bool past;
    } gevallen[] = {
        {"*", true, "", true},        {"*", false, "", true},       {"*AB", true, "AB", true},
        {"*AB", true, "A", false},    {"*AB", false, "", true},     {"AB", false, "B", true},
        {"AB", false, "C", false},    {"AB", true, "BA", true},     {"a", false, "A", false},
        {"", true, "A", true},        {"", false, "A", false},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(lists::CodesPassen(g.sel, g.en, g.duif), g.past) << g.sel << (g.en ? " en " : " of ") << g.duif;
}

// The sex is a number here: 0 gives Alle, 1 gives M and 2 gives V. The loft is added only when its
// flag is set.
TEST(DfSelRegels, CodesTitle) {
    EXPECT_EQ(lists::CodesTitel("*", false, 0, false, ""), "Duifcodes: *   Gesl.: Alle");
    EXPECT_EQ(lists::CodesTitel("*AB", true, 1, true, "07"), "Duifcodes: * en A en B   Gesl.: M   Dad: 07");
    EXPECT_EQ(lists::CodesTitel("AC", false, 2, false, ""), "Duifcodes: A of C   Gesl.: V");
}

// An amount is rounded to seven significant digits first and then written with two decimals, so
// 123456.78 becomes 123456.8 and prints as 123456,80. Zero gives an empty cell, not a cell of
// blanks; other amounts are filled up with blanks on the left.
TEST(DfSelRegels, AmountCells) {
    const struct {
        double bedrag;
        int breedte;
        const char* cel;
    } gevallen[] = {
        {0, 10, ""},
        {12.5, 10, "     12,50"},          // five blanks and 12,50
        {123456.78, 10, " 123456,80"},     // seven significant digits
        {10000000, 11, "10000000,00"},     // never in exponent form
        {123456789.0, 4, "123456800,00"},  // longer than the width: not cut here
        {-7.25, 8, "   -7,25"},
    };
    for (const auto& g : gevallen) EXPECT_EQ(lists::BedragCel(g.bedrag, g.breedte), g.cel) << g.bedrag;
}

// A line holds 20 characters. "Goede vlieger, wint" has 19, so "vaak" no longer fits and moves
// down; "vaak de eerste prijs" fills its line exactly.
TEST(DfSelRegels, RemarkLines) {
    EXPECT_EQ(lists::OpmerkingRegels("Goede vlieger, wint vaak de eerste prijs"),
              QStringList({"Goede vlieger, wint", "vaak de eerste prijs"}));
    // A word longer than a line is broken where the line is full.
    EXPECT_EQ(lists::OpmerkingRegels("Paramyxovirusvaccinatie gedaan"), QStringList({"Paramyxovirusvaccina", "tie gedaan"}));
    // Seven lines go in and only the first five are compared, so this test says nothing about what
    // becomes of the rest.
    EXPECT_EQ(lists::OpmerkingRegels("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7").mid(0, 5), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(lists::OpmerkingRegels("").isEmpty());
}

namespace {

// Six birds that differ just enough to tell the conditions apart: lofts 01, 1 and ab, codes in
// both cases, a code behind blanks, a sex in lower case, and one bird without codes, sex or loft.
struct DfSelTest : LijstFixture {
    void SetUp() override {
        LijstFixture::SetUp();
        dm->tbDuifSel.Open();
        Duif({.jaar = 2022, .ring = "1000001", .geslacht = "M", .codes = "A B", .dad = "01"});
        Duif({.jaar = 2022, .ring = "1000002", .geslacht = "V", .codes = "A", .dad = "1"});
        Duif({.jaar = 2023, .ring = "1000003", .geslacht = "M", .codes = "B", .dad = "01"});
        Duif({.jaar = 2023, .ring = "1000004", .geslacht = "V", .codes = "  C", .dad = "01"});
        Duif({.jaar = 2023, .ring = "1000005"});
        Duif({.jaar = 2024, .ring = "1000006", .geslacht = "m", .codes = "a", .dad = "ab"});
    }
    // Runs one selection on a fresh work table and returns the rings in table order. It also
    // checks that the returned count equals the number of rows written.
    QStringList Selectie(const DuifSelKeuze& k) {
        // Without this the rows of the previous selection would still be there and be counted with
        // the new ones.
        core::RecreateDuifSel();
        dm->tbDuifSel.Open();
        const int n = lists::SelecteerOpCodes(dm->tbDuiven, dm->tbDuifSel, k);
        const QStringList ringen = Column(dm->tbDuifSel, "DuifRing");
        EXPECT_EQ(n, ringen.size());
        return ringen;
    }
};

}  // namespace

TEST_F(DfSelTest, SelectionByYearLoftSexAndCodes) {
    const QStringList alle = {"1000001", "1000002", "1000003", "1000004", "1000005", "1000006"};
    // The conditions add up: a bird must meet each one that is switched on. A year that cannot be
    // read, such as 20x3, or that does not fit, such as 99999, selects nothing rather than
    // dropping the condition. Bird 1000006 has sex m and is not among the cocks, since case counts
    // here too.
    const struct {
        const char* naam;
        DuifSelKeuze keuze;
        QStringList ringen;
    } gevallen[] = {
        {"all codes", {}, alle},
        {"all codes with en", {.en = true}, alle},
        {"* en A en B", {.selCodes = "*AB", .en = true}, {"1000001"}},
        {"* of A of B: the star takes all", {.selCodes = "*AB"}, alle},
        {"A of B", {.selCodes = "AB"}, {"1000001", "1000002", "1000003"}},
        {"A en B", {.selCodes = "AB", .en = true}, {"1000001"}},
        {"a lower-case code", {.selCodes = "a"}, {"1000006"}},
        {"C among blanks", {.selCodes = "C"}, {"1000004"}},
        {"cocks", {.geslacht = u'M'}, {"1000001", "1000003"}},
        {"hens with A", {.selCodes = "A", .geslacht = u'V'}, {"1000002"}},
        {"year 2023", {.perJaar = true, .jaar = "2023"}, {"1000003", "1000004", "1000005"}},
        {"year 2023, cocks", {.geslacht = u'M', .perJaar = true, .jaar = "2023"}, {"1000003"}},
        {"a year without birds", {.perJaar = true, .jaar = "1998"}, {}},
        {"a year that is no number", {.perJaar = true, .jaar = "20x3"}, {}},
        {"a year beyond the field", {.perJaar = true, .jaar = "99999"}, {}},
        {"loft 01", {.perDad = true, .dad = "01"}, {"1000001", "1000003", "1000004"}},
        {"loft 1 is not loft 01", {.perDad = true, .dad = "1"}, {"1000002"}},
        {"loft AB is not ab", {.perDad = true, .dad = "AB"}, {}},
        {"no loft", {.perDad = true, .dad = ""}, {"1000005"}},
        {"loft 01, 2023, B", {.selCodes = "B", .perJaar = true, .jaar = "2023", .perDad = true, .dad = "01"}, {"1000003"}},
        {"codes with quotes and percent", {.selCodes = "'%"}, {}},
    };
    for (const auto& g : gevallen) EXPECT_EQ(Selectie(g.keuze), g.ringen) << g.naam;
    // The joined codes leave blank code fields out.
    Selectie({.selCodes = "AC"});
    // The rows are birds 1000001, 1000002 and 1000004. The first has A and B in its code fields
    // and gives AB, although B was not asked for: the column holds all codes of the bird, not the
    // ones that matched.
    EXPECT_EQ(Column(dm->tbDuifSel, "Duifcodes"), QStringList({"AB", "A", "C"}));
}

// An empty loft means the birds without a loft, not all birds. The loft is compared as text, so 1
// and 01 differ, as do AB and ab.
TEST_F(DfSelTest, SelectionPerLoft) {
    const struct {
        const char* dad;
        QStringList ringen;
    } gevallen[] = {{"01", {"1000001", "1000003", "1000004"}}, {"1", {"1000002"}}, {"", {"1000005"}}, {"AB", {}}, {"ab", {"1000006"}}};
    for (const auto& g : gevallen) {
        core::RecreateDuifSel();
        dm->tbDuifSel.Open();
        EXPECT_EQ(lists::SelecteerOpDad(dm->tbDuiven, dm->tbDuifSel, g.dad), g.ringen.size()) << g.dad;
        EXPECT_EQ(Column(dm->tbDuifSel, "DuifRing"), g.ringen) << g.dad;
    }
    // The walk left the pigeon table where it was.
    EXPECT_EQ(dm->tbDuiven.IndexName(), "");
}

namespace {

// The small fixture of the golden lists.
struct KolomLijstTest : LijstFixture {
    printtest::GuiApp app;
    std::unique_ptr<TSettingsFile> settings;
    lists::TLijstLayout layout;

    // The order matters: the settings are written before LaadLayout reads them, and the columns
    // are computed from the loaded layout before a test asks for their number.
    void SetUp() override {
        LijstFixture::SetUp();
        Duif({.jaar = 2021, .ring = "1234567", .geslacht = "M", .dad = "01", .naam = "Kampioen", .kleur = "Blauw",
              .vader = "7654321", .moeder = "7654322",
              .meer = {{"Opmerkingen", "Goede vlieger, wint vaak de eerste prijs"},
                       {"Aankoopdatum", "15-03-2021"},
                       {"Aankoopbedrag", "12,5"}}});
        Duif({.jaar = 2022, .organ = "", .ring = "22", .geslacht = "V", .kleur = "Rood", .meer = {{"Aankoopbedrag", "123456,78"}}});
        Duif({.jaar = 2022, .ring = "1000001", .dad = "02", .naam = "Snelle Jelle", .kleur = "Blauw",
              .meer = {{"Opmerkingen", "Kort"}}});
        settings = std::make_unique<TSettingsFile>("Settings.cfg", Edition::NL, EditionCodePage(Edition::NL));
        for (const char* v : {"Opmerking1", "Opmerking2", "Hoknr", "Aankoopdatum", "Aankoopbedrag"})
            settings->WriteBool(QStringLiteral("LayOut%1Check").arg(v), 1);
        // Ten positions are enough for the largest amount here, 123456,80 with its nine
        // characters.
        settings->WriteString("LayOutAankoopbedragLng", "10");
        settings->WriteString("LayOutKoptekst", "Stamduiven");
        layout.SetModus(0);
        layout.LaadLayout(*settings);
        layout.BerekenKolommen();
        dm->tbDuifSel.Open();
        // The empty choice takes all birds. If this assertion fails, GoogleTest does not run the
        // test body, so no list is compared on a wrong selection.
        ASSERT_EQ(lists::SelecteerOpCodes(dm->tbDuiven, dm->tbDuifSel, {}), 3);
    }
    // The count of birds is passed in as ready text. MaakKolomLijst gets it from here, so a test
    // with another number of rows has to change it itself.
    lists::KolomLijstTitels Titels() const {
        return {"Selectie op duifcode", lists::CodesTitel("*", false, 0, false, ""), layout.GetKoptekst(), "Dad", "3"};
    }
};

}  // namespace

TEST_F(KolomLijstTest, TextLinesEqualTheGoldenFile) {
    print::RecordingCanvas c;
    core::TPagina pagina(0, layout.GetAantalKolommen(), 8, 1, &c);
    QStringList tekst;
    lists::MaakKolomLijst(pagina, layout, dm->tbDuifSel, Titels(), &tekst);
    EXPECT_TRUE(c.Ops().empty());  // text only: nothing printed
    const QString pad = start.File("lijst.txt");
    ASSERT_TRUE(core::SaveTextLines(pad, tekst));
    EXPECT_EQ(Bestand(pad), Golden("lijst_duifcode.txt"));
    // The walk through the work table ends with the cursor back on the first row.
    EXPECT_EQ(dm->tbDuifSel.RecNo(), 1);
}

TEST_F(KolomLijstTest, PrintEqualsTheGoldenFile) {
    printtest::Settings eigenaar;
    // A fixed date keeps the comparison with the golden file from depending on the day the test
    // runs.
    const core::VasteKlok klok(QDate(2024, 6, 1));
    print::RecordingCanvas c;
    core::TPagina pagina(0, layout.GetAantalKolommen(), 8, 1, &c);
    // A null pointer in place of the text list makes the same function draw on the canvas. It also
    // closes the print job, as the Ended check shows.
    lists::MaakKolomLijst(pagina, layout, dm->tbDuifSel, Titels(), nullptr);
    EXPECT_TRUE(c.Ended());
    EXPECT_EQ(c.Pages(), 1);
    const QString pad = start.File("druk.txt");
    ASSERT_TRUE(core::SaveTextLines(pad, c.Texts()));
    EXPECT_EQ(Bestand(pad), Golden("lijst_duifcode_druk.txt"));
}

TEST_F(KolomLijstTest, AnEmptyListHasItsHeadsAndTheCountZero) {
    core::RecreateDuifSel();
    dm->tbDuifSel.Open();
    print::RecordingCanvas c;
    core::TPagina pagina(0, layout.GetAantalKolommen(), 8, 1, &c);
    lists::KolomLijstTitels t = Titels();
    t.aantal = "0";
    lists::MaakKolomLijst(pagina, layout, dm->tbDuifSel, t, nullptr);
    EXPECT_TRUE(c.Texts().last().endsWith("Aantal duiven: 0"));
    core::TPagina tekstPagina(0, layout.GetAantalKolommen(), 8, 1, &c);
    QStringList tekst;
    lists::MaakKolomLijst(tekstPagina, layout, dm->tbDuifSel, t, &tekst);
    // These are the heads at indexes 0 to 4. In a filled list the first bird follows at index 5,
    // as the next test uses.
    EXPECT_EQ(tekst.size(), 5);
}

TEST_F(KolomLijstTest, TheLoftColumnOfThePerLoftList) {
    print::RecordingCanvas c;
    core::TPagina pagina(0, layout.GetAantalKolommen(), 8, 1, &c);
    lists::KolomLijstTitels t = Titels();
    t.dadOpschrift = "Dad/baknummer";
    QStringList tekst;
    lists::MaakKolomLijst(pagina, layout, dm->tbDuifSel, t, &tekst);
    // Width 2 cuts the caption; the cells still hold the loft.
    EXPECT_EQ(tekst[3].mid(17 + 21 + 21 + 2 + 17 + 17 + 21 + 21, 3), "Da ");
    // The columns before the loft add up to 137 characters, the blank after each column included.
    // Three characters are read: the two of the loft and its blank.
    EXPECT_EQ(tekst[5].mid(17 + 21 + 21 + 2 + 17 + 17 + 21 + 21, 3), "01 ");
}
