#include <gtest/gtest.h>

#include "core/TekstBestand.h"
#include "lists/EntLijst.h"
#include "lists/Hoklijst.h"
#include "lists/tests/LijstFixture.h"
#include "platform/print/RecordingCanvas.h"

TEST(HoklijstRegels, WhichBirdsAreTaken) {
    const struct {
        std::initializer_list<QString> eigenaar;
        const char* duif;
        bool genomen;
    } gevallen[] = {
        {{"C", "", ""}, "AC", true},
        {{"B", "C", ""}, "AC", true},
        {{"c", "", ""}, "AC", false},
        {{" ", " ", " "}, "A C", false},  // a blank code counts on neither side
        {{"", "", ""}, "A", false},
        {{"A", " ", "B"}, "B", true},
    };
    for (const auto& g : gevallen) {
        const QString codes = lists::CodeString(g.eigenaar);
        EXPECT_EQ(lists::OpHoklijst(codes, lists::CodeString({QString::fromLatin1(g.duif)})), g.genomen) << codes.toStdString() << "/" << g.duif;
    }
    EXPECT_EQ(lists::CodeString({"A", " ", "", "B"}), "AB");
}

TEST(HoklijstRegels, RingFieldOfTheExport) {
    const struct {
        const char* land;
        const char* organ;
        const char* ring;
        const char* veld;
    } gevallen[] = {
        {"D", "1234", "1234567", "1234034567"},  {"d", "12345", "1234567", "2345034567"}, {"DE", "12", "1234567", "0012034567"},
        {"Dx", "1234", "123456", "1234023456"},  {"D", "1234", "123", "1234000123"},      {"D", "", "", "0000000000"},
        {"NL", "1234", "1234567", "0001234567"}, {"NL", "", "", "0000000000"},           {"", "NL", "12345678901", "1234567890"},
    };
    for (const auto& g : gevallen) EXPECT_EQ(lists::RingVeld(g.land, g.organ, g.ring), g.veld) << g.land << " " << g.ring;
}

TEST(HoklijstRegels, ExportName) {
    EXPECT_EQ(lists::ExportNaam("12345678"), "Hoklst_12345678.udp");
    EXPECT_EQ(lists::ExportNaam(""), "Hoklst_.udp");
    EXPECT_EQ(lists::ExportNaam("../a b\\c:7"), "Hoklst_abc7.udp");
}

namespace {

struct HoklijstTest : LijstFixture {
    void SetUp() override {
        LijstFixture::SetUp();
        dm->tbHoklst.Open();
    }
    lists::HoklijstUitkomst Vul(const QString& lid = "12345678") {
        return lists::VulHoklijst(dm->tbDuiven, lists::HokCodes(dm->tbEigenaar), dm->tbHoklst, lid);
    }
    QStringList Kolom(const char* veld) { return Column(dm->tbHoklst, veld); }
};

}  // namespace

TEST_F(HoklijstTest, CocksBesideHensNumberedFromOne) {
    Eigenaar({{"DadDfCo1", "A"}, {"DadDfCo3", "C"}});
    int n = 0;
    for (const char* g : {"M", "V", "V", "M", "V", "V", "M", "V"})
        Duif({.ring = QString::number(1000001 + n++), .geslacht = g, .codes = n % 2 ? "A" : "xC", .kleur = "Blauw"});
    Duif({.ring = "2000000", .geslacht = "M", .codes = "B"});  // not a loft-list code
    const lists::HoklijstUitkomst u = Vul();
    EXPECT_EQ(dm->tbHoklst.RecNo(), 1);
    EXPECT_EQ(u.doffers, 3);
    EXPECT_EQ(u.duivinnen, 5);
    EXPECT_EQ(u.rijen, 5);
    EXPECT_EQ(u.duifRegels.size(), 8);
    EXPECT_EQ(Kolom("RecNr"), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Kolom("DoRing"), QStringList({"1000001", "1000004", "1000007", "", ""}));
    EXPECT_EQ(Kolom("DuRing"), QStringList({"1000002", "1000003", "1000005", "1000006", "1000008"}));
    EXPECT_EQ(Kolom("DoTotaal"), QStringList({"NL-23-1000001", "NL-23-1000004", "NL-23-1000007", "", ""}));
    EXPECT_EQ(Kolom("DuKleur")[0], "Blauw");
    // A new selection starts from an empty table.
    Eigenaar({{"DadDfCo1", ""}, {"DadDfCo3", ""}});
    EXPECT_EQ(Vul().rijen, 0);
    EXPECT_EQ(dm->tbHoklst.RecordCount(), 0);
}

// However the walk meets the cocks and hens (all of one sex first, mixed,
// only one sex), row n holds the n-th cock and the n-th hen.
TEST_F(HoklijstTest, RowsPairTheNthCockWithTheNthHenInAnyOrder) {
    char code = 'A';  // each order its own birds, taken by a code of their own
    for (const char* volgorde : {"MMMVV", "VVVMM", "MVVMMMV", "MMMM", "VV"}) {
        ++code;
        Eigenaar({{"DadDfCo1", QString(QChar(code))}});
        QStringList doffers, duivinnen;
        for (int i = 0; volgorde[i]; ++i) {
            const QString ring = QStringLiteral("%1%2").arg(QChar(code)).arg(i);
            Duif({.ring = ring, .geslacht = QString(QChar(volgorde[i])), .codes = QString(QChar(code))});
            (volgorde[i] == 'M' ? doffers : duivinnen) << ring;
        }
        const qsizetype rijen = std::max(doffers.size(), duivinnen.size());
        QStringList nummers;
        for (int n = 1; n <= rijen; ++n) nummers << QString::number(n);
        while (doffers.size() < rijen) doffers << "";
        while (duivinnen.size() < rijen) duivinnen << "";
        EXPECT_EQ(Vul().rijen, rijen) << volgorde;
        EXPECT_EQ(Kolom("RecNr"), nummers) << volgorde;
        EXPECT_EQ(Kolom("DoRing"), doffers) << volgorde;
        EXPECT_EQ(Kolom("DuRing"), duivinnen) << volgorde;
    }
}

TEST_F(HoklijstTest, BirdsWithoutAKnownSexStandApart) {
    Eigenaar({{"DadDfCo1", "A"}});
    Duif({.ring = "1", .geslacht = "M", .codes = "A"});
    Duif({.ring = "2", .geslacht = "", .codes = "A", .kleur = "Rood"});
    Duif({.ring = "3", .geslacht = "V", .codes = "A"});
    Duif({.ring = "4", .geslacht = "V", .codes = "A"});
    Duif({.ring = "5", .geslacht = "x", .codes = "A", .land = "BE"});
    Duif({.ring = "6", .geslacht = "m", .codes = "A"});  // not "M": the sex is not known as a cock's
    const lists::HoklijstUitkomst u = Vul();
    const std::vector<lists::HokDuif> apart = {{"NL", "NL-23-2", "Rood"}, {"BE", "NL-23-5", ""}, {"NL", "NL-23-6", ""}};
    EXPECT_EQ(u.zonderGeslacht, apart);
    // Every taken bird is in the export, whatever its sex.
    EXPECT_EQ(u.duifRegels.size(), 6);
    // Under the cocks and the hens only cocks and hens.
    EXPECT_EQ(u.doffers, 1);
    EXPECT_EQ(u.duivinnen, 2);
    EXPECT_EQ(u.rijen, 2);
    EXPECT_EQ(Kolom("DoRing"), QStringList({"1", ""}));
    EXPECT_EQ(Kolom("DuRing"), QStringList({"3", "4"}));
}

// The engine's filter and the rule take the same birds: a code in any of
// the ten fields, case counting, a blank code on neither side.
TEST_F(HoklijstTest, TheEngineTakesTheBirdsOfTheRule) {
    const struct {
        const char* ring;
        const char* codes;
    } duiven[] = {{"1", "A"}, {"2", "xxxxxxxxxC"}, {"3", "a"}, {"4", " "}, {"5", ""}, {"6", "B C"}, {"7", "é"}};
    for (const auto& d : duiven) Duif({.ring = d.ring, .geslacht = "M", .codes = QString::fromUtf8(d.codes)});
    const struct {
        std::initializer_list<std::pair<const char*, QString>> eigenaar;
        QStringList ringen;
    } gevallen[] = {
        {{{"DadDfCo1", "A"}, {"DadDfCo2", ""}, {"DadDfCo3", ""}}, {"1"}},
        {{{"DadDfCo1", "C"}, {"DadDfCo2", ""}, {"DadDfCo3", ""}}, {"2", "6"}},
        {{{"DadDfCo1", "a"}, {"DadDfCo2", "C"}, {"DadDfCo3", "A"}}, {"1", "2", "3", "6"}},
        {{{"DadDfCo1", " "}, {"DadDfCo2", " "}, {"DadDfCo3", " "}}, {}},
        {{{"DadDfCo1", ""}, {"DadDfCo2", ""}, {"DadDfCo3", ""}}, {}},
        {{{"DadDfCo1", "é"}, {"DadDfCo2", "%"}, {"DadDfCo3", "_"}}, {"7"}},
    };
    for (const auto& g : gevallen) {
        Eigenaar(g.eigenaar);
        const QString codes = lists::HokCodes(dm->tbEigenaar);
        // The rule, bird by bird.
        QStringList volgensRegel;
        for (const auto& d : duiven)
            if (lists::OpHoklijst(codes, lists::CodeString({QString::fromUtf8(d.codes)}))) volgensRegel << d.ring;
        EXPECT_EQ(volgensRegel, g.ringen) << codes.toStdString();
        Vul();
        EXPECT_EQ(Kolom("DoRing"), g.ringen) << codes.toStdString();
        QStringList ent;
        for (const QString& r : lists::EntDuiven(dm->tbDuiven, codes)) ent << r.section(u'-', 2, 2).section(u' ', 0, 0);
        EXPECT_EQ(ent, g.ringen) << codes.toStdString();
    }
}

TEST_F(HoklijstTest, ExportFileEqualsTheGoldenFile) {
    Eigenaar({{"DadDfCo1", "A"}, {"YBreedte", "5212345"}, {"XLengte", "0512345"}, {"Adres", "Duivenstraat 12"},
              {"PostCode", "1234 AB"}, {"Woonplaats", "Hokdorp"}, {"Telefoonnr1", "0123-456789"}, {"Email", "jan@example.nl"}});
    Duif({.jaar = 2008, .ring = "1234567", .geslacht = "M", .codes = "A"});
    Duif({.jaar = 2019, .organ = "12345", .ring = "123456", .geslacht = "V", .codes = "A", .land = "D"});
    Duif({.jaar = 1999, .organ = "DV", .ring = "123", .codes = " A", .land = "DE"});
    Duif({.jaar = 2020, .ring = "7654321", .geslacht = "M", .codes = "B"});
    const lists::HoklijstUitkomst u = Vul();
    const QStringList regels = QStringList{lists::MaakEigenaarRegel(dm->tbEigenaar, "Jan de Vries", "12345678")} + u.duifRegels;
    const QString pad = start.File(lists::ExportNaam("12345678"));
    ASSERT_TRUE(core::SaveTextLines(pad, regels));
    EXPECT_EQ(QString::fromLatin1(Bestand(pad)), QString::fromLatin1(Golden("hoklijst_export.udp")));
}

TEST_F(HoklijstTest, OverlongValuesKeepTheRecordsFixed) {
    const QString lang = QString(60, u'x');
    Eigenaar({{"PostCode", "12345678"}, {"Email", QString(50, u'e')}, {"Adres", lang}, {"Woonplaats", lang}});
    const QString eigenaar = lists::MaakEigenaarRegel(dm->tbEigenaar, QString(25, u'N'), "123456789012");
    EXPECT_EQ(eigenaar.size(), 210);
    EXPECT_EQ(eigenaar.mid(100, 7), "1234567");
    EXPECT_EQ(eigenaar.mid(50, 20), QString(20, u'N'));
    EXPECT_EQ(eigenaar.mid(162, 48), QString(48, u'e'));
    // An empty latitude: six blanks, ".", a blank and "0" in positions 31 to 39.
    EXPECT_EQ(eigenaar.mid(30, 9), "      . 0");
    Duif({.organ = "12345", .ring = "1234567", .geslacht = "MV", .land = "DEUTS"});
    dm->tbDuiven.First();
    const QString duif = lists::MaakDuifRegel(dm->tbDuiven, "");
    EXPECT_EQ(duif.size(), 62);
    EXPECT_EQ(duif.mid(3, 12), QString(12, u' '));  // an empty member number
    EXPECT_EQ(duif.mid(16, 4), "DEUT");
    // A record without a year: two blanks where the year goes.
    EXPECT_EQ(lists::Aanvullen("", QString(), 2), "  ");
}

namespace {

struct HoklijstPrint : HoklijstTest {
    print::RecordingCanvas c;
    float ey = float(c.PageHeight()) * (1.0f / 290.0f);
    float ex = float(c.PageWidth()) * (1.0f / 196.0f);
    lists::HoklijstDruk druk{"J. Jansen", "12345678"};

    void Rijen(int n) {
        Eigenaar({{"DadDfCo1", "A"}});
        for (int i = 1; i <= n; ++i) Duif({.ring = QString::number(1000000 + i), .geslacht = "M", .codes = "A"});
        Vul();
    }
    void Print() { lists::PrintHoklijst(c, dm->tbHoklst, dm->tbEigenaar, druk); }
    int RegelY(int i, float boven = 78) const { return int(float(i) * 4.25f * ey + boven * ey); }
};

}  // namespace

TEST_F(HoklijstPrint, FortyLinesAPageWithTheWholeFormOnEveryPage) {
    Rijen(41);
    Print();
    EXPECT_EQ(c.Pages(), 2);
    EXPECT_TRUE(c.Ended());
    for (int blad : {1, 2}) {
        EXPECT_NE(c.FindText("Hoklijst voor het jaar ", blad), nullptr) << blad;  // an empty year leaves the blank
        EXPECT_NE(c.FindText("DOFFERS", blad), nullptr);
        EXPECT_NE(c.FindText("DUIVINNEN", blad), nullptr);
        EXPECT_NE(c.FindText("Handtekening:____________________", blad), nullptr);
        EXPECT_NE(c.FindText("leerd en in orde bevonden.       ", blad), nullptr);
    }
    // Row 41 is line 1 of page 2.
    const print::Recorded* r41 = c.FindText("NL-23-1000041", 2);
    ASSERT_NE(r41, nullptr);
    EXPECT_EQ(r41->y1, RegelY(1));
    EXPECT_EQ(r41->x1, int(17 * ex));
    EXPECT_EQ(c.FindText("NL-23-1000040", 1)->y1, RegelY(40));
    // Row numbers below 10 stand 1.86 units further right.
    EXPECT_EQ(c.FindText("9", 1)->x1, int(99.86f * ex));
    EXPECT_EQ(c.FindText("10", 1)->x1, int(98 * ex));
    EXPECT_EQ(c.FindText("NL-23-1000001", 1)->font.name, "Courier New");
    EXPECT_EQ(c.FindText("NL-23-1000001", 1)->font.size, 9);
    // No rules between rows unless asked: the page has its 13 lines alone.
    EXPECT_EQ(c.Ops(print::Recorded::Line, 1).size(), 13u);
}

TEST_F(HoklijstPrint, TheLargeFontMovesTheLinesUpAndRulesStay) {
    Rijen(2);
    druk.printFont = "Orator10 BT";
    druk.tussenlijnen = true;
    Print();
    EXPECT_EQ(c.FindText("NL-23-1000001")->y1, RegelY(1, 77));
    const auto lijnen = c.Ops(print::Recorded::Line, 1);
    ASSERT_EQ(lijnen.size(), 13u + 39u);
    EXPECT_EQ(lijnen[13].y1, int((1 * 4.25f + 81.5f) * ey));
    EXPECT_EQ(lijnen.back().y1, int((39 * 4.25f + 81.5f) * ey));
}

TEST_F(HoklijstPrint, OwnerBlockAndFoot) {
    Eigenaar({{"HoklijstJaar", "2024"}, {"Adres", "Duivenstraat 12"}, {"PostCode", "1234 AB"}, {"Woonplaats", "Hokdorp"},
              {"YPosNeg", "+"}, {"YBreedte", "5212345"}, {"Klokmerk2", "Benzing"}, {"Kloknum2", "B-77"},
              {"RingSerie1A", "NL-24-100"}, {"RingSerie1B", "NL-24-150"}, {"RingSerie2B", "NL-24-999"},
              {"RingSerie3A", "NL-24-500"}});
    Rijen(0);
    Print();
    EXPECT_EQ(c.Pages(), 1);
    const int rij0 = int(15 * ey), stap = int(5 * ey);
    const print::Recorded* titel = c.FindText("Hoklijst voor het jaar 2024");
    ASSERT_NE(titel, nullptr);
    EXPECT_EQ(titel->font.name, "Arial");
    EXPECT_EQ(titel->font.size, 16);
    EXPECT_EQ(c.FindText("J. Jansen")->y1, rij0 + stap);
    EXPECT_EQ(c.FindText("J. Jansen")->x1, int(33 * ex));
    EXPECT_EQ(c.FindText("Hokdorp")->x1, int(float(int(33 * ex)) + 16 * ex));
    EXPECT_EQ(c.FindText("12345678")->y1, rij0 + 4 * stap);
    EXPECT_EQ(c.FindText("Benzing")->x1, int(float(int(129 * ex)) + 4 * ex));
    EXPECT_EQ(c.FindText("B-77")->y1, rij0 + 3 * stap);
    EXPECT_EQ(c.FindText("Lid van P.V.")->font.style, print::fsBold);
    // The latitude ends 45 units after its column.
    const print::Recorded* lat = c.FindText("+52:12:34,5");
    ASSERT_NE(lat, nullptr);
    EXPECT_EQ(lat->x1, int(float(int(81 * ex)) + 45 * ex - float(c.TextWidth("+52:12:34,5"))));
    // Ring series: with an end only; the end alone gives " t/m " and the end.
    const int voet0 = int(250 * ey), voetStap = int(4.25f * ey);
    EXPECT_EQ(c.FindText("NL-24-100 t/m NL-24-150")->y1, voet0 + 3 * voetStap);
    EXPECT_EQ(c.FindText(" t/m NL-24-999")->y1, voet0 + 4 * voetStap);
    EXPECT_EQ(c.FindText("NL-24-500"), nullptr);
    EXPECT_EQ(c.FindText("Ondergetekende verklaart dat de  ")->x1, int(67 * ex));
}

TEST_F(HoklijstPrint, BirdsWithoutAKnownSexOnPagesOfTheirOwn) {
    Rijen(2);
    // 81 birds without a known sex: one to a line, 40 lines a page, so three
    // pages after the page of the list (40 + 40 + 1).
    std::vector<lists::HokDuif> apart;
    for (int i = 1; i <= 81; ++i) apart.push_back({"NL", QStringLiteral("NL-23-%1").arg(2000000 + i), "Blauw"});
    druk.tussenlijnen = true;
    lists::PrintHoklijst(c, dm->tbHoklst, dm->tbEigenaar, druk, apart);
    ASSERT_EQ(c.Pages(), 4);
    const int xHennen = int(107 * ex);
    // The list's own page keeps its headings; the birds are not on it.
    EXPECT_NE(c.FindText("DOFFERS", 1), nullptr);
    EXPECT_EQ(c.FindText("GESLACHT ONBEKEND", 1), nullptr);
    EXPECT_EQ(c.FindText("NL-23-2000001", 1), nullptr);
    for (int blad : {2, 3, 4}) {
        // One heading over the left half, never "DOFFERS" or "DUIVINNEN".
        EXPECT_EQ(c.FindText("DOFFERS", blad), nullptr) << blad;
        EXPECT_EQ(c.FindText("DUIVINNEN", blad), nullptr) << blad;
        int koppen = 0;
        for (const print::Recorded& r : c.Ops(print::Recorded::Text, blad)) {
            if (r.text == "GESLACHT ONBEKEND") {
                ++koppen;
                EXPECT_EQ(r.y1, int(55 * ey));
                EXPECT_EQ(r.x1, int(38 * ex));
                EXPECT_EQ(r.font.style, print::fsBold);
            }
            // Nothing between the head and the foot in the right half.
            if (r.y1 > int(52 * ey) && r.y1 < int(253 * ey)) {
                EXPECT_LT(r.x1, xHennen) << r.text.toStdString();
            }
        }
        EXPECT_EQ(koppen, 1) << blad;
        // The form's head and foot as on every page, the rules too.
        EXPECT_NE(c.FindText("Handtekening:____________________", blad), nullptr);
        EXPECT_EQ(c.Ops(print::Recorded::Line, blad).size(), 13u + 39u);
    }
    // Bird n on line n of its page at the list's columns, its number n in
    // the "Nr." column as the rows of the list have it.
    for (int n : {1, 9, 10, 40, 41, 80, 81}) {
        SCOPED_TRACE(n);
        const int blad = 2 + (n - 1) / 40, regel = (n - 1) % 40 + 1;
        const print::Recorded* duif = c.FindText(QStringLiteral("NL-23-%1").arg(2000000 + n), blad);
        ASSERT_NE(duif, nullptr);
        EXPECT_EQ(duif->y1, RegelY(regel));
        EXPECT_EQ(duif->x1, int(17 * ex));
        QList<int> nrX;
        for (const print::Recorded& r : c.Ops(print::Recorded::Text, blad))
            if (r.text == QString::number(n) && r.y1 == RegelY(regel)) nrX << r.x1;
        EXPECT_EQ(nrX, QList<int>({int((n >= 10 ? 98.0f : 99.86f) * ex)}));
    }
    // Without such birds no page is added.
    print::RecordingCanvas zonder;
    lists::PrintHoklijst(zonder, dm->tbHoklst, dm->tbEigenaar, druk);
    EXPECT_EQ(zonder.Pages(), 1);
}

// The birds without a known sex, entered in any order, print as the screen
// shows them: in ring order, numbered 1 to n down the page.
TEST_F(HoklijstPrint, BirdsWithoutAKnownSexPrintInRingOrderNumbered) {
    Eigenaar({{"DadDfCo1", "A"}});
    Duif({.ring = "1000001", .geslacht = "M", .codes = "A"});
    for (const char* ring : {"3000003", "3000001", "3000004", "3000002"}) Duif({.ring = ring, .geslacht = "", .codes = "A"});
    const lists::HoklijstUitkomst u = Vul();
    lists::PrintHoklijst(c, dm->tbHoklst, dm->tbEigenaar, druk, u.zonderGeslacht);
    ASSERT_EQ(c.Pages(), 2);
    QStringList lijst;   // ring and number of each line, top down
    for (int regel = 1; regel <= 40; ++regel) {
        QString ring, nr;
        for (const print::Recorded& r : c.Ops(print::Recorded::Text, 2)) {
            if (r.y1 != RegelY(regel)) continue;
            if (r.x1 == int(17 * ex)) ring = r.text;
            if (r.x1 == int(99.86f * ex) || r.x1 == int(98 * ex)) nr = r.text;
        }
        if (!ring.isEmpty() || !nr.isEmpty()) lijst << ring + " " + nr;
    }
    EXPECT_EQ(lijst, QStringList({"NL-23-3000001 1", "NL-23-3000002 2", "NL-23-3000003 3", "NL-23-3000004 4"}));
}
