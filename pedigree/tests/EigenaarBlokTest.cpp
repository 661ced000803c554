#include <gtest/gtest.h>

#include "core/tests/QStringPrint.h"
#include "pedigree/EigenaarBlok.h"
#include "pedigree/StamkaartLayout.h"
#include "platform/print/RecordingCanvas.h"

using namespace pedigree;

namespace {

// 10 pixels to the millimetre both ways: a place in mm is read off directly.
const StamMaat kMaat{10, 10, 0, 0};

EigenaarGegevens Eigenaar() {
    EigenaarGegevens e;
    e.naam = "J. Jansen   ";
    e.adres = "Duivenstraat 12";
    e.postCode = "1234 AB";
    e.woonplaats = "Hokdorp";
    e.city = "Kent";
    e.telefoonnr1 = "0123-111111";
    e.telefoonnr2 = "06-22222222";
    e.email = "jan@hok.nl";
    e.extra2 = "Lid 0815";
    return e;
}

struct Regel {
    int x, y;
    QString tekst;
};

std::vector<Regel> Teken(StamLayout l, const EigenaarGegevens& e, const StamMaat& m = kMaat) {
    print::RecordingCanvas c;
    TekenEigenaarGegevens(c, m, l, e, "Courier New", Qt::blue, Qt::darkGreen);
    std::vector<Regel> uit;
    for (const print::Recorded& r : c.Ops(print::Recorded::Text)) uit.push_back({r.x1, r.y1, r.text});
    return uit;
}

QStringList Teksten(const std::vector<Regel>& regels) {
    QStringList uit;
    for (const Regel& r : regels) uit << r.tekst;
    return uit;
}

// The bottom block: the name at the layout's line, then 6 mm lower the
// address and every further line 4 mm lower; the telephone prefix without a
// blank outside the English edition.
TEST(EigenaarBlok, OnderblokPerLayout) {
    struct Geval {
        StamLayout layout;
        int naamY;
    } gevallen[] = {{StamLayout::HalfBlad, 115}, {StamLayout::Gen4, 252}, {StamLayout::Gen3, 252},
                    {StamLayout::Gen5, 252},     {StamLayout::Gen6, 252}, {StamLayout::Gen7, 256}};
    for (const Geval& g : gevallen) {
        const auto regels = Teken(g.layout, Eigenaar());
        ASSERT_EQ(regels.size(), 6u);
        EXPECT_EQ(Teksten(regels), QStringList({"J. Jansen", "Duivenstraat 12", "1234 AB  Hokdorp",
                                                "Tel.:0123-111111 / 06-22222222", "jan@hok.nl", "Lid 0815"}));
        for (size_t i = 0; i < regels.size(); ++i) {
            EXPECT_EQ(regels[i].x, 0);
            EXPECT_EQ(regels[i].y, (g.naamY + (i == 0 ? 0 : 2 + 4 * int(i))) * 10) << i;
        }
    }
}

TEST(EigenaarBlok, TelefoonregelsVanDeEdities) {
    EigenaarGegevens e = Eigenaar();
    // 4 generations extra: one line per number.
    EXPECT_EQ(Teksten(Teken(StamLayout::Gen4Extra, e)).mid(3, 2), QStringList({"Tel.:0123-111111", "Tel.:06-22222222"}));
    EXPECT_EQ(Teken(StamLayout::Gen4Extra, e)[0].y, 2560);
    // Only the second number: the prefix, then " / " and the number.
    e.telefoonnr1.clear();
    EXPECT_EQ(Teksten(Teken(StamLayout::Gen4, e))[3], "Tel.: / 06-22222222");
    // No number: an empty line that keeps its place; no e-mail: left out.
    e.telefoonnr2.clear();
    e.email.clear();
    const auto zonder = Teken(StamLayout::Gen4, e);
    EXPECT_EQ(Teksten(zonder), QStringList({"J. Jansen", "Duivenstraat 12", "1234 AB  Hokdorp", "", "Lid 0815"}));
    EXPECT_EQ(zonder.back().y, (252 + 2 + 4 * 4) * 10);
    // English edition: woonplaats and city lines, a blank after the colon, no Extra2.
    e = Eigenaar();
    e.engels = true;
    EXPECT_EQ(Teksten(Teken(StamLayout::Gen4, e)),
              QStringList({"J. Jansen", "Duivenstraat 12", "Hokdorp", "Kent 1234 AB", "Tel.: 0123-111111 / 06-22222222",
                           "jan@hok.nl"}));
}

// The vertical layout: the block at the top left, telephone, e-mail and
// Extra2 in the column at 124 mm (Extra2 in the English edition too).
TEST(EigenaarBlok, VerticaleLayout) {
    EigenaarGegevens e = Eigenaar();
    e.engels = true;
    const auto regels = Teken(StamLayout::Verticaal, e);
    ASSERT_EQ(regels.size(), 7u);
    const Regel verwacht[] = {{80, 170, "J. Jansen"},
                              {80, 230, "Duivenstraat 12"},
                              {80, 270, "Hokdorp"},
                              {80, 310, "Kent 1234 AB"},
                              {1240, 180, "Tel.: 0123-111111 / 06-22222222"},
                              {1240, 220, "jan@hok.nl"},
                              {1240, 260, "Lid 0815"}};
    for (size_t i = 0; i < regels.size(); ++i) {
        EXPECT_EQ(regels[i].x, verwacht[i].x) << i;
        EXPECT_EQ(regels[i].y, verwacht[i].y) << i;
        EXPECT_EQ(regels[i].tekst, verwacht[i].tekst) << i;
    }
    e.engels = false;
    EXPECT_EQ(Teken(StamLayout::Verticaal, e)[0].y, 180);
    EXPECT_EQ(Teken(StamLayout::Verticaal, e)[2].tekst, "1234 AB  Hokdorp");
}

// A long name in the 7-generation layout shrinks from 13 points until it is
// at most 45 mm wide; the lines under it are drawn regular, in the standard
// colour, at 7 points where they fit (a longer one is made smaller). The
// margins move the block.
TEST(EigenaarBlok, LangeNaamKrimptEnMargesVerschuiven) {
    EigenaarGegevens e = Eigenaar();
    e.naam = "Hendrikus van der Duivenmelker";
    print::RecordingCanvas c;
    const StamMaat m{10, 10, 200, 50};
    TekenEigenaarGegevens(c, m, StamLayout::Gen7, e, "Courier New", Qt::blue, Qt::darkGreen);
    const auto teksten = c.Ops(print::Recorded::Text);
    const print::Font naam = teksten.front().font;
    EXPECT_EQ(naam.style, print::fsBold);
    EXPECT_EQ(naam.color, QColor(Qt::blue));
    // The largest size below 13 at which the name fits 450 pixels.
    int past = 13;
    while (past > 1 && c.CharWidth({"Courier New", past}) * e.naam.size() > 450) --past;
    EXPECT_LT(past, 13);
    EXPECT_EQ(naam.size, past);
    EXPECT_EQ(teksten.front().x1, 200);
    EXPECT_EQ(teksten.front().y1, 2560 + 50);
    // The e-mail line (10 characters of 35 pixels at 7 points) fits its 450
    // pixels at 7 points; a longer line is made smaller.
    ASSERT_EQ(teksten[4].text, "jan@hok.nl");
    EXPECT_EQ(teksten[4].font.size, 7);
    EXPECT_EQ(teksten[1].font.style, print::fsNone);
    EXPECT_EQ(teksten[1].font.color, QColor(Qt::darkGreen));
}

// Long lines at printer scale (600 dpi): in every layout, the owner's block
// keeps out of every box of the tree (and, in the vertical layout, out of the
// subject's frame and within the page). A line is made smaller until it fits
// and is printed whole; only a line too long even at 1 point is cut.
TEST(EigenaarBlok, LangeRegelsBlijvenBuitenDeVakken) {
    const double mm = 600 / 25.4;
    const StamMaat maat{mm, mm, 0, 0};
    struct Rechthoek {
        double l, t, r, b;
    };
    const QString langeNaam = "Hendrikus Johannes van der Duivenmelker-Groot";
    for (StamLayout l : {StamLayout::HalfBlad, StamLayout::Verticaal, StamLayout::Gen4, StamLayout::Gen3,
                         StamLayout::Gen4Extra, StamLayout::Gen5, StamLayout::Gen6, StamLayout::Gen7}) {
        std::vector<Rechthoek> vakken;
        for (int p = 1; p < AantalPosities(l); ++p) {
            const VakPlaats v = Plaats(l, p);
            if (v.heeft) vakken.push_back({v.x, v.y, v.x + BreedteMm(l), v.y + v.hoogte});
        }
        if (l == StamLayout::Verticaal) vakken.push_back({76, 20, 123, 87});
        for (bool engels : {false, true}) {
            for (const QString& naam : {QString("J. Jansen"), langeNaam}) {
                EigenaarGegevens e = Eigenaar();
                e.engels = engels;
                e.naam = naam;
                e.woonplaats = "Greater London";
                e.city = "Greater London";
                e.postCode = "SE1 7PB";
                e.email = "hendrikus.van.der.duivenmelker@postduivenvereniging.co.uk";
                print::RecordingCanvas c;
                TekenEigenaarGegevens(c, maat, l, e, "Courier New", Qt::blue, Qt::darkGreen);
                const QStringList teksten = c.Texts();
                EXPECT_TRUE(teksten.contains(engels ? "Greater London SE1 7PB" : "SE1 7PB  Greater London"));
                EXPECT_TRUE(teksten.contains(naam));
                for (const print::Recorded& t : c.Ops(print::Recorded::Text)) {
                    const Rechthoek r{t.x1 / mm, t.y1 / mm, (t.x1 + t.text.size() * c.CharWidth(t.font)) / mm,
                                      (t.y1 + c.LineHeight(t.font)) / mm};
                    EXPECT_LE(r.r, 196) << t.text.toStdString();
                    for (const Rechthoek& v : vakken) {
                        const bool kruist = r.l < v.r && v.l < r.r && r.t < v.b && v.t < r.b;
                        EXPECT_FALSE(kruist) << int(l) << ' ' << t.text.toStdString() << " reaches the box at " << v.l
                                             << ',' << v.t;
                    }
                }
            }
        }
    }
}

// A line that does not fit even at 1 point is cut at its end: at 600 dpi a
// character is 600 * 6 / 720 = 5 pixels wide at 1 point, so the 45 mm of the
// 4-generations-extra block (45 * 600 / 25.4 = 1062.99 pixels) take 212 of them.
TEST(EigenaarBlok, TeLangeRegelWordtAfgekapt) {
    const double mm = 600 / 25.4;
    EigenaarGegevens e = Eigenaar();
    e.adres = QString(300, 'x');
    print::RecordingCanvas c;
    TekenEigenaarGegevens(c, StamMaat{mm, mm, 0, 0}, StamLayout::Gen4Extra, e, "Courier New", Qt::blue, Qt::darkGreen);
    const print::Recorded adres = c.Ops(print::Recorded::Text)[1];
    EXPECT_EQ(adres.text, QString(212, 'x'));
    EXPECT_EQ(adres.font.size, 1);
    // The next line starts again from the block's size.
    EXPECT_EQ(c.Ops(print::Recorded::Text)[2].font.size, c.Ops(print::Recorded::Text)[0].font.size);
}

// 150 entries fill three pages (67 + 68 + 15 lines) numbered 1 to 3; the
// first entry and every entry after a separator are heading lines.
TEST(EigenaarBlok, NotitiesLijstOverPaginas) {
    QStringList lijst;
    for (int i = 0; i < 150; ++i) lijst << (i == 9 ? QString(80, '=') : QStringLiteral("regel %1").arg(i));
    print::RecordingCanvas c;
    c.BeginDoc("notities");
    PrintNotitiesLijst(c, kMaat, lijst, [&c] { c.NewPage(); });
    c.EndDoc();
    EXPECT_EQ(c.Pages(), 3);
    auto regels = [&c](int pagina) {
        int n = 0;
        for (const auto& t : c.Ops(print::Recorded::Text, pagina)) n += t.text.startsWith("regel") || t.text.startsWith("=");
        return n;
    };
    EXPECT_EQ(regels(1), 67);
    EXPECT_EQ(regels(2), 68);
    EXPECT_EQ(regels(3), 15);
    for (int p = 1; p <= 3; ++p) {
        const auto nummer = c.Ops(print::Recorded::Text, p).back();
        EXPECT_EQ(nummer.text, QString(45, ' ') + QStringLiteral("- %1 -").arg(p));
        EXPECT_EQ(nummer.y1, 2800);
    }
    const print::Recorded* eerste = c.FindText("regel 0");
    EXPECT_EQ(eerste->y1, 80);
    EXPECT_EQ(eerste->x1, 100);
    EXPECT_EQ(eerste->font.name, "Arial");
    EXPECT_EQ(eerste->font.size, 11);
    EXPECT_EQ(c.FindText("regel 1")->font.name, "Orator10 BT");
    EXPECT_EQ(c.FindText("regel 10")->font.style, print::fsBold);
    EXPECT_EQ(c.FindText("regel 66")->y1, 2720);  // line 68, the last of page 1, at 272 mm
    EXPECT_EQ(c.FindText("regel 67")->y1, 40);    // line 1 of page 2
}

// Exactly 67 entries fill the first page; the break after the last line
// starts a second page that carries only its number. An empty list prints nothing.
TEST(EigenaarBlok, VolleEerstePaginaEnLegeLijst) {
    QStringList lijst;
    for (int i = 0; i < 67; ++i) lijst << QStringLiteral("r%1").arg(i);
    print::RecordingCanvas c;
    c.BeginDoc("notities");
    PrintNotitiesLijst(c, kMaat, lijst, [&c] { c.NewPage(); });
    EXPECT_EQ(c.Pages(), 2);
    EXPECT_EQ(c.Texts(2), QStringList({QString(45, ' ') + "- 2 -"}));
    c.Clear();
    PrintNotitiesLijst(c, kMaat, {}, [&c] { c.NewPage(); });
    EXPECT_TRUE(c.Ops().empty());
}

}  // namespace
