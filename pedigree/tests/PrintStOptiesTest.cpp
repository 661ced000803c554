/*
 * Checks the print options of the pedigree card and the page margins and percentages: what is read
 * from and written to the settings, which values are mended on the way, and the rules for formats,
 * header texts, photos, steps and typed input. The settings tests write lines to a Settings.cfg,
 * build a TSettingsFile on it and pass that to Lees or Schrijf. The other tests call the functions
 * directly and need no file.
 */
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "core/tests/QStringPrint.h"
#include "pedigree/PrintStOpties.h"
#include "platform/text/FormatSettings.h"
#include "testsupport/TempFolder.h"

using namespace pedigree;
using testsupport::TempFolder;

namespace {

struct PrintStOptiesTest : ::testing::Test {
    // As a member of the fixture, the folder outlives each store that a test makes.
    TempFolder map;
    // A store with the defaults and the given file lines merged.
    std::unique_ptr<TSettingsFile> Store(const QByteArray& regels, Edition editie = Edition::NL) {
        // The lines must be on disk before the store is built. With no lines nothing is written,
        // and the store gives the defaults of its edition.
        if (!regels.isEmpty()) map.Write("Settings.cfg", regels);
        return std::make_unique<TSettingsFile>("Settings.cfg", editie, text::CodePage::Cp1252, 2026);
    }
};

TEST_F(PrintStOptiesTest, DefaultsAsTheFormShowsThemFirst) {
    // The store lives only to the end of this statement, so Lees has to take all its values out of
    // it.
    const TPrintStOpties o = TPrintStOpties::Lees(*Store({}));
    EXPECT_EQ(o.formaat, int(Formaat::Gen4Extra));
    EXPECT_EQ(o.ringKleur, 255);
    EXPECT_EQ(o.doffersKleur, 16644812);
    EXPECT_EQ(o.duivinnenKleur, 15393271);
    EXPECT_TRUE(o.opmerking && o.prestaties && o.legeVakken && o.datum && o.schaduw);
    EXPECT_FALSE(o.fotoPerDuif || o.notitiesAlleDuiven);
    EXPECT_TRUE(o.duifnaamVet && o.duifnaamCursief);
    EXPECT_FALSE(o.ringCursief);
    EXPECT_EQ(o.koptekst, 8);  // Dutch edition
    EXPECT_EQ(TPrintStOpties::Lees(*Store({}, Edition::DE)).koptekst, 2);
}

TEST_F(PrintStOptiesTest, ReadingMendsWhatAHandEditedFileHolds) {
    // What each case shows: with two formats switched on, StamHalfBlad wins although StamGen5
    // comes first in the file; with none on, the format is -1. The colour 65535 is not accepted
    // and becomes 0, while 16711680 stays. Foto2 keeps 3, but 5 and 9 become 0, and NaamRasFokker
    // 9 becomes 5.
    struct Geval {
        QByteArray regels;
        int formaat, naamEigenaar, foto2, naamRasFokker;
    } gevallen[] = {
        {"StamGen5=1\r\nStamHalfBlad=1\r\nStamGen4Extra=0\r\n", int(Formaat::HalfBlad), 0, 0, 0},
        {"StamGen4Extra=0\r\n", -1, 0, 0, 0},
        {"NaamEigenaarKleur=65535\r\n", int(Formaat::Gen4Extra), 0, 0, 0},
        {"NaamEigenaarKleur=16711680\r\nFoto2=3\r\n", int(Formaat::Gen4Extra), 16711680, 3, 0},
        {"Foto2=5\r\nNaamRasFokker=9\r\n", int(Formaat::Gen4Extra), 0, 0, 5},
        {"Foto2=9\r\n", int(Formaat::Gen4Extra), 0, 0, 0},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.regels.constData());
        const TPrintStOpties o = TPrintStOpties::Lees(*Store(g.regels));
        EXPECT_EQ(o.formaat, g.formaat);
        EXPECT_EQ(o.naamEigenaarKleur, g.naamEigenaar);
        // The array counts from 0 and the keys from 1, so Foto2 is foto[1].
        EXPECT_EQ(o.foto[1], g.foto2);
        EXPECT_EQ(o.naamRasFokker, g.naamRasFokker);
    }
}

TEST_F(PrintStOptiesTest, WritingKeepsOneFormatAndNeverStoresTheSelectChoice) {
    auto s = Store({});
    TPrintStOpties o;
    // The store starts with StamGen4Extra on. Schrijf must switch it off as well as switching Gen6
    // on, or two formats would be set at the next reading.
    o.formaat = int(Formaat::Gen6);
    o.foto = {FotoSelecteren, FotoMoeder, FotoGeen};
    o.naamEigenaarKleur = 32768;
    o.kleurInstellingVakken = 3;
    o.koptekst = 11;
    o.schaduw = false;
    o.Schrijf(*s);
    // FotoSelecteren is stored as 0, whereas FotoMoeder keeps its own number, 3.
    EXPECT_EQ(s->ReadInteger("Foto1"), 0);
    EXPECT_EQ(s->ReadInteger("Foto2"), 3);
    const TPrintStOpties terug = TPrintStOpties::Lees(*s);
    EXPECT_EQ(terug.formaat, int(Formaat::Gen6));
    EXPECT_FALSE(s->ReadBool("StamGen4Extra"));
    EXPECT_EQ(terug.naamEigenaarKleur, 32768);
    EXPECT_EQ(terug.kleurInstellingVakken, 3);
    EXPECT_EQ(terug.koptekst, 11);
    EXPECT_FALSE(terug.schaduw);
}

TEST(PrintStOpties, FormatsSetTheBoxesAndSlots) {
    // The boxes and the slots are independent: Gen7 has the three boxes without slot 2, and
    // HalfBlad3Fotos has slot 3 without the boxes.
    EXPECT_TRUE(RegelVan(Formaat::Gen7).drieVakjes);
    EXPECT_FALSE(RegelVan(Formaat::Gen7).slot2);
    EXPECT_TRUE(RegelVan(Formaat::Gen4).slot2);
    EXPECT_FALSE(RegelVan(Formaat::Gen4).slot3);
    EXPECT_FALSE(RegelVan(Formaat::HalfBladNotities).drieVakjes);
    EXPECT_TRUE(RegelVan(Formaat::HalfBlad3Fotos).slot3);
    EXPECT_FALSE(RegelVan(Formaat::HalfBlad3Fotos).drieVakjes);
}

TEST(PrintStOpties, HeaderListByNameAndEdition) {
    const QStringList a = KoptekstItems("Rapido", false);
    // Stops the test on a shorter list, before the entries are indexed up to 11.
    ASSERT_EQ(a.size(), 12);
    // The bird's name goes into entry 10, and the angle brackets stay when it is empty. The flag
    // decides entry 11: the Polish title when false, the Dutch one when true.
    EXPECT_EQ(a[10], "Duifnaam   <Rapido>");
    EXPECT_EQ(a[7], "IT          <Pedigree Colombi>");
    EXPECT_EQ(a[11], "PL        <Drzewo genealogiczne Golebia Pocztowego>");
    EXPECT_EQ(KoptekstItems("", true)[10], "Duifnaam   <>");
    EXPECT_EQ(KoptekstItems("", true)[11], "PL        <Stamkaart Postduif>");
}

TEST(PrintStOpties, PhotoOfAChoiceAndItsThumbnail) {
    const FotoBronnen b{"duif.jpg", "eigen.bmp", "vader.jpg", "moeder.jpg"};
    EXPECT_EQ(FotoVanKeuze(FotoDuif, b), "duif.jpg");
    EXPECT_EQ(FotoVanKeuze(FotoStandaard, b), "eigen.bmp");
    EXPECT_EQ(FotoVanKeuze(FotoVader, b), "vader.jpg");
    EXPECT_EQ(FotoVanKeuze(FotoMoeder, b), "moeder.jpg");
    EXPECT_EQ(FotoVanKeuze(FotoGeen, b), "");
    EXPECT_EQ(FotoVanKeuze(FotoSelecteren, b), "");
    EXPECT_EQ(BestandsnaamZonderPad("/a/b/Rapido 2020.jpg"), "Rapido 2020");
    EXPECT_EQ(BestandsnaamZonderPad(""), "");
    // The longer side becomes 36 and the other follows in proportion: 300 x 200 gives 36 x 24, as
    // 36 * 200 / 300 = 24. A square fills 36 both ways.
    EXPECT_EQ(FotoPaneel({300, 200}), QSize(36, 24));
    EXPECT_EQ(FotoPaneel({200, 300}), QSize(24, 36));
    EXPECT_EQ(FotoPaneel({50, 50}), QSize(36, 36));
    EXPECT_EQ(FotoPaneel({72, 35}), QSize(36, 18));  // 17.5 rounds up
}

TEST(PagInst, StepsGuardTheirOwnBound) {
    double m = 0;
    // A step is 0.1, so fifteen of them make 1.5; any rounding left in the double must not show in
    // the text.
    for (int i = 0; i < 15; ++i) m = MargeStap(m, 1);
    EXPECT_EQ(MargeTekst(m), "1,5");
    // Without the upper bound, 101 more steps from 1.5 would end at 11.6; the margin stops at
    // exactly 10.
    for (int i = 0; i < 101; ++i) m = MargeStap(m, 1);
    EXPECT_EQ(m, 10);
    EXPECT_EQ(MargeTekst(m), "10");
    EXPECT_EQ(MargeStap(0.05, -1), 0);
    EXPECT_EQ(MargeTekst(0.03), "0");
    // A step checks only the bound it moves towards. Down from 0 gives -1, below 90, and so 90; up
    // from 0 gives 1, which is under 110 and stays, although it is below 90.
    EXPECT_EQ(PercStap(0, -1), 90);
    EXPECT_EQ(PercStap(0, 1), 1);
    EXPECT_EQ(PercStap(110, 1), 110);
    EXPECT_EQ(PercTekst(100.5), "100,5");
    EXPECT_EQ(PercTekst(97), "97");
}

TEST(PagInst, TypedValues) {
    struct Geval {
        const char* tekst;
        bool marge;
        Invoer::Uitkomst uitkomst;
        // The 0.7 passed below is the old value, and it comes back when the text is no number,
        // which includes an empty text and "nan". A number out of range gives a fixed value
        // instead, 0 for a margin and 100 for a percentage, so 12 does not become 10. A margin
        // just under zero, -0,03, is accepted as 0.
        double waarde;
    } gevallen[] = {
        {"12", true, Invoer::BuitenBereik, 0},   {"-0,03", true, Invoer::Goed, 0},
        {"-1", true, Invoer::BuitenBereik, 0},   {"1,25", true, Invoer::Goed, 1.25},
        {"abc", true, Invoer::GeenGetal, 0.7},   {"85", false, Invoer::BuitenBereik, 100},
        {"95,5", false, Invoer::Goed, 95.5},     {"abc", false, Invoer::GeenGetal, 0.7},
        {"", false, Invoer::GeenGetal, 0.7},     {"nan", true, Invoer::GeenGetal, 0.7},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.tekst);
        const Invoer r = g.marge ? ControleerMarge(g.tekst, 0.7) : ControleerPerc(g.tekst, 0.7);
        EXPECT_EQ(r.uitkomst, g.uitkomst);
        EXPECT_DOUBLE_EQ(r.waarde, g.waarde);
    }
}

// Where the point is the decimal separator, the margins and percentages
// show with it, and a value typed with the point or with the decimal comma
// reads alike.
TEST(PagInst, ThePointEditionShowsAndReadsThePoint) {
    text::FormatSettings punt;
    punt.decimalSeparator = u'.';
    punt.thousandSeparator = u',';
    // The point holds as long as this object lives; the other tests here expect the comma.
    text::FormatSettingsScope scope(punt);
    EXPECT_EQ(MargeTekst(1.5), "1.5");
    EXPECT_EQ(PercTekst(100.5), "100.5");
    // The comma is the thousands separator here, yet "1,25" must read as 1.25 and not as 125.
    for (const char* tekst : {"1.25", "1,25"}) {
        SCOPED_TRACE(tekst);
        EXPECT_EQ(ControleerMarge(tekst, 0.7).uitkomst, Invoer::Goed);
        EXPECT_DOUBLE_EQ(ControleerMarge(tekst, 0.7).waarde, 1.25);
    }
}

TEST(PagInst, StoredTruncatedInTenthsAndWholePercents) {
    TempFolder map;
    TSettingsFile s("Settings.cfg", Edition::NL, text::CodePage::Cp1252, 2026);
    // Margins are stored as tenths and percentages as whole numbers, both cut off: 1.25 becomes 12
    // and reads back as 1.2, 95.5 becomes 95 and 104.9 becomes 104. The steps 0.1 + 0.1 - 0.1 must
    // not end just under 0.1, because cutting would then store 0 instead of 1.
    PagInstWaarden w{MargeStap(MargeStap(MargeStap(0, 1), 1), -1), 1.25, 95.5, 104.9};
    w.Schrijf(s);
    EXPECT_EQ(s.ReadInteger("StamkaartBMarge"), 1);
    EXPECT_EQ(s.ReadInteger("StamkaartLMarge"), 12);
    EXPECT_EQ(s.ReadInteger("StamkaartXCorPerc"), 95);
    EXPECT_EQ(s.ReadInteger("StamkaartYCorPerc"), 104);
    const PagInstWaarden t = PagInstWaarden::Lees(s);
    EXPECT_DOUBLE_EQ(t.lMarge, 1.2);
    EXPECT_EQ(t.xCorPerc, 95);
}

}  // namespace
