#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include <cmath>

#include "flightlines/Kaart.h"
#include "flightlines/forms/tests/LijntrekFixture.h"
#include "platform/ui/DataControls.h"

using namespace flightlines;

namespace {

struct VluchtlijnenTest : LijntrekFixture {
    void Plaatsen() {
        // Grid X and Y as the grid editions store them; the same points as
        // the angles give in the other editions (see the conversion cases).
        Rij("Losplts.db", "Roosendaal", "5132000", "0428000", "107954", "139589");
        Rij("Plaatsen.db", "Utrecht", "5205000", "0507000", "112890", "145704");
        Rij("Plaatsen.db", "Nijmegen", "5150000", "0552000", "118465", "142924");
        Rij("Plaatsen.db", "Arnhem", "5159000", "0555000", "118844", "144593");
        Rij("Plaatsen.db", "Brest", "4824000", "0430000", "", "");  // far outside the map
    }
    static QPoint Scherm(int x, int y) {
        // The test map: X0 = 100000, Y0 = 150000, 0.02 pixels per grid unit.
        return {int(std::floor((x - 100000) * 0.02f + 0.5)), int(std::floor((150000 - y) * 0.02f + 0.5))};
    }
};

TEST_F(VluchtlijnenTest, NoEditionMarkerSaysSoAndEnds) {
    EXPECT_EQ(RunLijntrek(), 1);
    EXPECT_EQ(Meldingen(), QStringList({"Version file not found"}));
    EXPECT_EQ(fmVluchtLijnen, nullptr);
}

TEST_F(VluchtlijnenTest, FirstPaintListsTheMapsAndLoadsTheFirstAtFullSize) {
    QFile::copy(start.File("Testkaart.bmp"), start.File("anders.BMP"));
    QFile::copy(start.File("Testkaart.coo"), start.File("anders.coo"));
    Start();
    TfmVluchtLijnen& w = *fmVluchtLijnen;
    EXPECT_EQ(w.windowTitle(), "Vluchtlijnen analyse (v1.27)");
    ASSERT_EQ(w.cbKaart->count(), 2);
    EXPECT_EQ(w.cbKaart->currentText(), "anders.coo");
    EXPECT_EQ(w.KaartNaam(), "anders.BMP");
    EXPECT_EQ(w.CooBestand(), "anders.COO");  // found whatever its case
    EXPECT_EQ(w.Zoomfactor(), 1.0f);
    EXPECT_EQ(w.GetoondeMaat(), QSizeF(480, 360));
    EXPECT_FALSE(w.bbZoomIn->isEnabled());
    EXPECT_TRUE(w.bbZoomUit->isEnabled());
    EXPECT_FLOAT_EQ(w.GetKalibratie().schaalX, 0.02f);
    EXPECT_FLOAT_EQ(w.GetKalibratie().y0, 150000);
    EXPECT_TRUE(fmVluchtAnalyse->isVisible());
    EXPECT_FALSE(w.menuBar()->isVisible());
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
    // No help pages ship: F1 names the page it looked for.
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_EQ(Meldingen(), QStringList({"Bestand niet gevonden\r\rhtml\\hs2035.htm"}));
}

// The analysis window lies whole on the screen, its title bar inside the
// main window's client area (below the main window's own title bar), at the
// right of the map: as it opens at start and when the button shows it again
// after the fancier closed it.
TEST_F(VluchtlijnenTest, TheAnalysisWindowOpensOnTheScreenInsideTheMainWindow) {
    Start();
    auto opScherm = [](const char* wanneer) {
        SCOPED_TRACE(wanneer);
        QTest::qWait(50);
        const TfmVluchtLijnen& w = *fmVluchtLijnen;
        const QRect scherm = w.screen()->availableGeometry();
        const QRect analyse = fmVluchtAnalyse->frameGeometry();
        const QRect client(w.centralWidget()->mapToGlobal(QPoint(0, 0)), w.centralWidget()->size());
        EXPECT_TRUE(fmVluchtAnalyse->isVisible());
        EXPECT_TRUE(scherm.contains(analyse));
        EXPECT_TRUE(client.contains(analyse.topLeft()));
        EXPECT_TRUE(client.contains(analyse.topRight()));
        // At the right of the map, clear of the top bar with the map list and buttons.
        const QWidget& kaart = *w.ScrollBox1->viewport();
        EXPECT_GT(analyse.left(), client.center().x());
        EXPECT_TRUE(QRect(kaart.mapToGlobal(QPoint(0, 0)), kaart.size()).contains(analyse));
    };
    opScherm("at start");
    // Closed and shown again: where the fancier left it, unless it lies off the screen.
    const QPoint elders = fmVluchtLijnen->ScrollBox1->mapToGlobal(QPoint(40, 30));
    fmVluchtAnalyse->move(elders);
    fmVluchtAnalyse->close();
    fmVluchtLijnen->bbVluchtanalyse->click();
    QTest::qWait(50);
    EXPECT_EQ(fmVluchtAnalyse->frameGeometry().topLeft(), elders);
    fmVluchtAnalyse->close();
    fmVluchtAnalyse->move(-3000, -3000);
    fmVluchtLijnen->bbVluchtanalyse->click();
    opScherm("shown again");
}

TEST_F(VluchtlijnenTest, WithoutMapsAMessageAndAnEmptyMap) {
    QFile::remove(start.File("Testkaart.coo"));
    Start();
    EXPECT_EQ(fmVluchtLijnen->cbKaart->count(), 0);
    ASSERT_EQ(Meldingen().size(), 1);
    EXPECT_TRUE(Meldingen()[0].startsWith("Geen kaarten (*.coo) gevonden"));
}

TEST_F(VluchtlijnenTest, BadMapPicturesAndCalibrationFilesAreRefusedWithAMessage) {
    start.Write("Kapot.coo", "100000\r\nabc\r\n");
    start.Write("Kapot.bmp", "BM no picture at all");
    start.Write("Zonder.COO", "100000\r\n124000\r\n150000\r\n132000\r\n0\r\n4800000\r\n0\r\n3600000\r\n");
    Start();  // the first map of the list is "Kapot"
    ASSERT_EQ(Meldingen().size(), 1);
    EXPECT_TRUE(Meldingen()[0].startsWith("Kaart Kapot.BMP kan niet worden geopend")) << Meldingen()[0].toStdString();
    EXPECT_FALSE(fmVluchtLijnen->GetKalibratie().Gezet());

    // A picture that loads with a damaged calibration file: uncalibrated.
    QFile::copy(start.File("Testkaart.bmp"), start.File("Kapot2.bmp"));
    start.Write("Kapot2.coo", "1\r\n2\r\nxyz\r\n");
    script->Clear();
    fmVluchtLijnen->cbKaart->addItem("Kapot2.coo");
    fmVluchtLijnen->cbKaart->setCurrentText("Kapot2.coo");
    fmVluchtLijnen->cbKaartChange();
    ASSERT_EQ(Meldingen().size(), 1);
    EXPECT_TRUE(Meldingen()[0].startsWith("Regel 3 van het kalibratiebestand")) << Meldingen()[0].toStdString();
    EXPECT_FALSE(fmVluchtLijnen->GetKalibratie().Gezet());

    // A picture without its calibration file: the dialog opens empty.
    script->Clear();
    fmVluchtLijnen->cbKaart->setCurrentText("Testkaart.coo");
    QFile::remove(start.File("Testkaart.coo"));
    fmVluchtLijnen->cbKaartChange();
    ASSERT_EQ(script->Log().size(), 1u);
    EXPECT_EQ(script->Log()[0].text, "fmKoppelen");
    EXPECT_TRUE(fmKoppelen->edCoordX1->text().isEmpty());
}

TEST_F(VluchtlijnenTest, ZoomFitsTheMapAndKeepsTheLines) {
    // A map larger than the view.
    QImage groot(3000, 2000, QImage::Format_RGB32);
    groot.fill(Qt::darkCyan);
    ASSERT_TRUE(groot.save(start.File("Groot.bmp"), "BMP"));
    start.Write("Groot.coo", "100000\r\n124000\r\n150000\r\n132000\r\n0\r\n30000000\r\n0\r\n20000000\r\n");
    Plaatsen();
    Start();
    TfmVluchtLijnen& w = *fmVluchtLijnen;
    ASSERT_EQ(w.cbKaart->currentText(), "Groot.coo");
    Kies("fmLosplaatsen", "roos");
    fmVluchtAnalyse->KiesLosplaats();
    Kies("fmZoekPlaats", "utr");
    fmVluchtAnalyse->edWoonplaats[0]->setText(fmVluchtAnalyse->KiesAankomstplaats(1));
    ASSERT_EQ(w.Laag().Items().size(), 3u);  // the line with its two markers

    // The window grows after its first paint (a window manager maximises it
    // then): the map is fitted to the view as it is when fitting.
    const QSize eerst = w.ViewMaat();
    w.resize(w.width() + 300, w.height() + 200);
    QCoreApplication::processEvents();
    w.ZoomUit();
    const QSize view = w.ViewMaat();
    EXPECT_EQ(view, w.ScrollBox1->maximumViewportSize());
    EXPECT_GT(view.width(), eerst.width());
    EXPECT_GT(view.height(), eerst.height());
    const float verwacht = std::min({1.0f, float(view.width() / 3000.0), float(view.height() / 2000.0)});
    EXPECT_FLOAT_EQ(w.Zoomfactor(), verwacht);
    EXPECT_TRUE(w.bbZoomIn->isEnabled());
    EXPECT_FALSE(w.bbZoomUit->isEnabled());
    EXPECT_EQ(w.pnImage->size(), QSize(PaneelMaat(0, 3000 * verwacht), PaneelMaat(0, 2000 * verwacht)));
    // The calibration follows the zoom: pixels are read at the shown size.
    EXPECT_NEAR(fmKoppelen->edSchermXCo2->text().toFloat(), 3000 * verwacht, 1);
    EXPECT_EQ(w.Laag().Items().size(), 3u);  // redrawn: the line with its two markers
    testsupport::Schermafdruk(w, "lijntrek-passend");
    w.ZoomIn();
    EXPECT_EQ(w.Zoomfactor(), 1.0f);
    EXPECT_EQ(w.Laag().Items().size(), 3u);  // a release point is shown: redrawn
}

// The distance of a line by each edition's formula, worked out apart (the
// formulas step by step in double precision): Roosendaal to Utrecht,
// Nijmegen and Arnhem.
struct AfstandGeval {
    VlEditie editie;
    int utrecht, nijmegen, arnhem;
};
const AfstandGeval kAfstanden[] = {
    {VlEditie::NL, 76, 102, 112},  // WGS84, km rounded (75 858.8 m, 102 415.9 m, 111 937.1 m)
    {VlEditie::EN, 47, 64, 70},    // the same in miles
    {VlEditie::FR, 75, 102, 111},  // Bessel, km cut
    {VlEditie::SK, 78, 110, 119},  // grid: sqrt(dx^2 + dy^2) x 10 m
};

TEST_F(VluchtlijnenTest, ChosenPlacesGetALineInTheirSlotsColourAndTheirDistance) {
    for (const AfstandGeval& g : kAfstanden) {
        SCOPED_TRACE(int(g.editie));
        TearDown();
        SetUp();
        Plaatsen();
        Start(g.editie);
        TfmVluchtAnalyse& a = *fmVluchtAnalyse;
        Kies("fmLosplaatsen", "roos");
        a.KiesLosplaats();
        EXPECT_EQ(a.edLosplaats->text(), "Roosendaal");
        const char* namen[] = {"utr", "nijm", "arn"};
        for (int k = 0; k < 3; ++k) {
            Kies("fmZoekPlaats", namen[k]);
            a.edWoonplaats[size_t(k)]->setText(a.KiesAankomstplaats(k + 1));
        }
        EXPECT_EQ(a.edWoonplaats[1]->text(), "Nijmegen");
        EXPECT_EQ(a.lbAfstand[0]->text(), QString::number(g.utrecht));
        EXPECT_EQ(a.lbAfstand[1]->text(), QString::number(g.nijmegen));
        EXPECT_EQ(a.lbAfstand[2]->text(), QString::number(g.arnhem));
        EXPECT_EQ(a.lbAfstand[3]->text(), "0");

        // Each line from the release point in its slot's colour, width 2 ("vet").
        const QPoint los = g.editie == VlEditie::EN ? Scherm(103843, 139589) : Scherm(107954, 139589);
        const QPoint utrecht = g.editie == VlEditie::EN ? Scherm(108010, 145704) : Scherm(112890, 145704);
        std::vector<Tekenlaag::Item> lijnen;
        for (const auto& i : fmVluchtLijnen->Laag().Items())
            if (i.soort == Tekenlaag::Item::Lijn) lijnen.push_back(i);
        ASSERT_EQ(lijnen.size(), 3u);
        EXPECT_EQ(lijnen[0].a, los);
        EXPECT_EQ(lijnen[0].b, utrecht);
        EXPECT_EQ(lijnen[0].kleur, QColor(255, 0, 0));
        EXPECT_EQ(lijnen[1].kleur, QColor(0, 0, 255));
        EXPECT_EQ(lijnen[2].kleur, QColor(0, 128, 64));
        EXPECT_EQ(lijnen[0].breedte, 2);
        if (g.editie == VlEditie::NL) {
            testsupport::Schermafdruk(*fmVluchtLijnen, "lijntrek-lijnen");
            testsupport::Schermafdruk(a, "lijntrek-analyse");
        }
    }
}

TEST_F(VluchtlijnenTest, SlotsEmptyByButtonByCancelAndByAnotherMap) {
    Plaatsen();
    QFile::copy(start.File("Testkaart.bmp"), start.File("Zweede.bmp"));
    QFile::copy(start.File("Testkaart.coo"), start.File("Zweede.coo"));
    Start();
    TfmVluchtAnalyse& a = *fmVluchtAnalyse;
    Kies("fmLosplaatsen", "roos");
    a.KiesLosplaats();
    for (int k = 0; k < 2; ++k) {
        Kies("fmZoekPlaats", k == 0 ? "utr" : "arn");
        a.edWoonplaats[size_t(k)]->setText(a.KiesAankomstplaats(k + 1));
    }
    ASSERT_EQ(a.lbAfstand[1]->text(), "112");

    // A new colour shows in the place's edit at once, on the line at the next redraw.
    const auto vorigeKleur = TfmVluchtAnalyse::KiesKleur;
    TfmVluchtAnalyse::KiesKleur = [](const QColor&, QWidget*) { return std::optional<QColor>(QColor(255, 255, 0)); };
    a.Panel[0]->click();
    TfmVluchtAnalyse::KiesKleur = vorigeKleur;
    EXPECT_EQ(a.edWoonplaats[0]->palette().color(QPalette::Text), QColor(255, 255, 0));
    auto eersteLijn = [] {
        for (const auto& i : fmVluchtLijnen->Laag().Items())
            if (i.soort == Tekenlaag::Item::Lijn) return i.kleur;
        return QColor();
    };
    EXPECT_EQ(eersteLijn(), QColor(255, 0, 0));
    a.bbTekenLijnen->click();
    EXPECT_EQ(eersteLijn(), QColor(255, 255, 0));

    // The thin line: width 1.
    a.rbDun->click();
    for (const auto& i : fmVluchtLijnen->Laag().Items()) {
        if (i.soort == Tekenlaag::Item::Lijn) {
            EXPECT_EQ(i.breedte, 1);
        }
    }

    // Its button empties a slot: no line, distance 0.
    a.bbVerwijder[0]->click();
    EXPECT_EQ(a.edWoonplaats[0]->text(), "");
    EXPECT_EQ(a.lbAfstand[0]->text(), "0");
    EXPECT_EQ(a.lbAfstand[1]->text(), "112");

    // A cancelled chooser empties the slot together with its line and distance.
    Kies("fmZoekPlaats", "nijm", ui::mrCancel);
    a.edWoonplaats[1]->setText(a.KiesAankomstplaats(2));
    EXPECT_EQ(a.edWoonplaats[1]->text(), "");
    EXPECT_EQ(a.lbAfstand[1]->text(), "0");
    EXPECT_FALSE(a.Toestand().plaatsen[1].Gezet());

    // A place outside the map is reported and not taken.
    script->Clear();
    Kies("fmZoekPlaats", "brest");
    a.edWoonplaats[2]->setText(a.KiesAankomstplaats(3));
    EXPECT_EQ(Meldingen(), QStringList({"Coördinaten vallen buiten bereik van kaart"}));
    EXPECT_EQ(a.edWoonplaats[2]->text(), "");

    // Another map empties everything.
    Kies("fmZoekPlaats", "utr");
    a.edWoonplaats[0]->setText(a.KiesAankomstplaats(1));
    fmVluchtLijnen->cbKaart->setCurrentText("Zweede.coo");
    fmVluchtLijnen->cbKaartChange();
    EXPECT_EQ(a.edLosplaats->text(), "");
    EXPECT_EQ(a.edWoonplaats[0]->text(), "");
    EXPECT_EQ(a.lbAfstand[0]->text(), "0");
    EXPECT_TRUE(fmVluchtLijnen->Laag().Leeg());
}

TEST_F(VluchtlijnenTest, PlacingReportsMissingAndOutsidePositions) {
    Start();
    TfmVluchtLijnen& w = *fmVluchtLijnen;
    EXPECT_FALSE(w.GaNaar("0", "140000"));
    EXPECT_FALSE(w.GaNaar("", ""));
    ASSERT_EQ(script->Messages().size(), 2u);
    EXPECT_EQ(script->Messages()[0].text, "Coördinaten niet ingegeven");
    EXPECT_EQ(script->Messages()[0].caption, "Ongeldige coördinaten");
    EXPECT_TRUE(w.GaNaar("124000", "132000"));  // the bottom-right corner: 480, 360
    EXPECT_EQ(w.Geplaatst(), QPoint(480, 360));
    EXPECT_FALSE(w.GaNaar("99950", "150000"));  // column -1
    EXPECT_EQ(Meldingen().last(), "Coördinaten vallen buiten bereik van kaart");
    EXPECT_EQ(w.Geplaatst(), QPoint(-1, 0));
    // The hidden vertical line at the placed column, red.
    w.GaNaar("110000", "140000");
    w.mnLoodlijnClick();
    EXPECT_EQ(w.Laag().Items().back().soort, Tekenlaag::Item::Loodlijn);
    EXPECT_EQ(w.Laag().Items().back().a.x(), 200);
    w.bbWisLijnen->click();
    EXPECT_TRUE(w.Laag().Leeg());
}

TEST_F(VluchtlijnenTest, CalibrationByMapPicksIsSaved) {
    Start();
    TfmVluchtLijnen& w = *fmVluchtLijnen;
    // "van Kaart" of X2 arms a pick; a click on the map writes its column.
    script->OnModal("fmKoppelen", [](QDialog*) {
        fmKoppelen->Button4->click();
        return ui::mrOk;
    });
    w.StartKoppelen();
    w.Image3MouseMove({300, 120});
    script->OnModal("fmKoppelen", [](QDialog*) { return ui::mrCancel; });
    w.Image3Click();
    EXPECT_EQ(fmKoppelen->edSchermXCo2->text(), "300");
    testsupport::Schermafdruk(*fmKoppelen, "lijntrek-koppelen");
    EXPECT_EQ(Meldingen(), QStringList({"Positie gezet"}));
    // Grid 118000 at column 300: 300 / 18000 pixels per unit.
    fmKoppelen->edCoordX2->setText("118000");
    script->Clear();
    fmKoppelen->bbKoppelen->click();
    EXPECT_EQ(Meldingen(), QStringList({"Koppelen voltooid"}));
    QFile f(start.File("Testkaart.coo"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("100000\r\n118000\r\n150000\r\n132000\r\n0\r\n3000000\r\n0\r\n3600000\r\n"));
    EXPECT_FLOAT_EQ(w.GetKalibratie().schaalX, float(300.0 / 18000));

    // Two references with the same grid value are refused with a message; the file stays.
    fmKoppelen->edCoordX2->setText("100000");
    script->Clear();
    fmKoppelen->bbKoppelen->click();
    EXPECT_EQ(Meldingen(), QStringList({"X1 en X2 hebben dezelfde coördinaat"}));
    EXPECT_FLOAT_EQ(w.GetKalibratie().schaalX, float(300.0 / 18000));
}

}  // namespace
