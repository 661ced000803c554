/*
 * Checks the notes page by printing it on a recording canvas and looking up the position and font
 * of the texts drawn. With ten pixels a unit, text lines lie 40 pixels apart, so line n is at y =
 * 40n and the expected coordinates can be worked out by hand. The cases cover the header block,
 * the remark columns, the flow of notes over pages and the smaller block on a pedigree page.
 */
#include <gtest/gtest.h>


#include "core/tests/QStringPrint.h"
#include "pigeons/NotitiesPagina.h"
#include "platform/print/RecordingCanvas.h"

using namespace pigeons;

namespace {

// A page of 1960 by 2900 pixels: ten pixels a unit on both axes.
constexpr int kW = 1960, kH = 2900;

// Builds a bird with numbered notes and remarks, so a test can find any one by its text. The
// mother has no organisation, which makes her ring print as 19-1111111 without a leading dash.
NotitiesPagina Pagina(int notities, int opmerkingen) {
    NotitiesPagina p;
    p.land = "NL";
    p.organ = "NL";
    p.jaar = "2021";
    p.ring = "1234567";
    p.geslacht = "M";
    p.duifnaam = "Blauwe Jan";
    p.ras = "Janssen";
    p.kleur = "Blauw";
    p.fokker = "Pietersen";
    p.vaderOrgan = "BE";
    p.vaderJaar = "2018";
    p.vaderRing = "7654321";
    p.moederJaar = "2019";
    p.moederRing = "1111111";
    for (int i = 1; i <= notities; ++i) p.notities << QStringLiteral("notitie %1").arg(i);
    for (int i = 1; i <= opmerkingen; ++i) p.opmerkingen << QStringLiteral("opm %1").arg(i);
    return p;
}

// Throws when the text was not drawn, so the test fails with the text's name instead of
// dereferencing a null pointer.
const print::Recorded& Tekst(const print::RecordingCanvas& c, const QString& t, int pagina = 0) {
    const print::Recorded* r = c.FindText(t, pagina);
    if (!r) throw std::runtime_error(("niet getekend: " + t).toStdString());
    return *r;
}

TEST(NotitiesPaginaTest, HeaderBlockLayout) {
    print::RecordingCanvas c(kW, kH);
    // The document is opened by the caller; PrintNotities draws on the page that is already there.
    c.BeginDoc("Veldrinax");
    PrintNotities(c, Pagina(1, 0), 4, 20, 0, 0);

    const print::Recorded& titel = Tekst(c, "Notities van: NL NL-21-1234567   M");
    EXPECT_EQ(titel.x1, 400);
    EXPECT_EQ(titel.y1, 160);
    EXPECT_EQ(titel.font.name, "Arial");
    EXPECT_EQ(titel.font.size, 15);
    EXPECT_EQ(titel.font.style, print::fsBold);

    struct Cel {
        const char* tekst;
        int x, y;
    } cellen[] = {
        {"Duifnaam", 100, 240},   {": Blauwe Jan", 290, 240},     {"Opmerkingen :", 710, 240},
        {"Ras", 100, 280},        {": Janssen", 290, 280},        {"Kleur", 100, 320},
        {"Kweker", 100, 360},     {": Pietersen", 290, 360},      {"Vader", 100, 400},
        {": BE-18-7654321", 290, 400}, {"Moeder", 100, 440},      {": 19-1111111", 290, 440},
        {"notitie 1", 100, 600},
    };
    for (const Cel& cel : cellen) {
        SCOPED_TRACE(cel.tekst);
        const print::Recorded& r = Tekst(c, cel.tekst);
        EXPECT_EQ(r.x1, cel.x);
        EXPECT_EQ(r.y1, cel.y);
        EXPECT_EQ(r.font.name, "Orator10 BT");
        EXPECT_EQ(r.font.size, 8);
        EXPECT_EQ(r.font.style, print::fsNone);
    }
}

// Each column takes seven remarks from y = 280 and the next column starts 370 pixels to the right.
// Remark 20 is the sixth of the third column: 280 + 5 x 40 = 480. Later remarks are dropped.
TEST(NotitiesPaginaTest, RemarkColumnsHoldTwentyLinesBelowTheLabel) {
    print::RecordingCanvas c(kW, kH);
    c.BeginDoc("Veldrinax");
    PrintNotities(c, Pagina(0, 25), 4, 20, 0, 0);
    struct Cel {
        const char* tekst;
        int x, y;
    } cellen[] = {{"opm 1", 710, 280}, {"opm 7", 710, 520}, {"opm 8", 1080, 280},
                  {"opm 14", 1080, 520}, {"opm 15", 1450, 280}, {"opm 20", 1450, 480}};
    for (const Cel& cel : cellen) {
        SCOPED_TRACE(cel.tekst);
        EXPECT_EQ(Tekst(c, cel.tekst).x1, cel.x);
        EXPECT_EQ(Tekst(c, cel.tekst).y1, cel.y);
    }
    EXPECT_EQ(c.FindText("opm 21"), nullptr);
    // No notes: the header only, and no further page.
    EXPECT_EQ(c.Pages(), 1);
}

TEST(NotitiesPaginaTest, PrinterGoesOnOverPagesWithoutHeader) {
    print::RecordingCanvas c(kW, kH);
    c.BeginDoc("Veldrinax");
    // 54 lines on the first page (15 to 68), 62 on every further page (7 to 68).
    EXPECT_EQ(PrintNotities(c, Pagina(54 + 62 + 1, 0), 4, 20, 0, 0), 117);
    EXPECT_EQ(c.Pages(), 3);
    EXPECT_EQ(Tekst(c, "notitie 54", 1).y1, 2720);
    EXPECT_EQ(Tekst(c, "notitie 55", 2).y1, 280);
    EXPECT_EQ(Tekst(c, "notitie 116", 2).y1, 2720);
    EXPECT_EQ(Tekst(c, "notitie 117", 3).y1, 280);
    EXPECT_EQ(c.FindText("Duifnaam", 2), nullptr);
}

TEST(NotitiesPaginaTest, FullPageStartsNoEmptyPage) {
    print::RecordingCanvas c(kW, kH);
    c.BeginDoc("Veldrinax");
    PrintNotities(c, Pagina(54, 0), 4, 20, 0, 0);
    EXPECT_EQ(c.Pages(), 1);
}

TEST(NotitiesPaginaTest, PedigreePageDropsWhatDoesNotFitAndAddsOffsets) {
    print::RecordingCanvas c(kW, kH);
    EXPECT_EQ(PrintNotities(c, Pagina(30, 0), 36, 21, 5.5f, 3.7f), 22);
    EXPECT_EQ(Tekst(c, "notitie 1").y1, 1885);   // 5.5 + 1880, truncated
    EXPECT_EQ(Tekst(c, "notitie 1").x1, 103);    // 3.7 + 100, truncated
    EXPECT_EQ(Tekst(c, "notitie 22").y1, 2725);
    EXPECT_EQ(c.FindText("notitie 23"), nullptr);
    EXPECT_EQ(c.Pages(), 0);
}

// An empty organisation takes its dash with it, so the ring starts at the year.
TEST(NotitiesPaginaTest, BirdWithoutOrganisation) {
    print::RecordingCanvas c(kW, kH);
    NotitiesPagina p = Pagina(0, 0);
    p.organ.clear();
    p.geslacht = "V";
    PrintNotities(c, p, 4, 20, 0, 0);
    EXPECT_NE(c.FindText("Notities van: NL 21-1234567   V"), nullptr);
}

}  // namespace
