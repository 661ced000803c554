#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "testsupport/TempFolder.h"

// tools/kaart-in-startmap, as scripts/run calls it: a start folder gets the
// shipped map of its edition's grid. The shipped maps are small stand-ins
// here, each file its own content, so that every copy can be told apart.

namespace {

struct Geval {
    const char* naam;
    QStringList markers;
    QStringList eerder;    // shipped files an earlier start put into the folder, as shipped
    QStringList verwacht;  // the map files of the folder afterwards
};
void PrintTo(const Geval& g, std::ostream* os) { *os << g.naam; }

class Startmap : public ::testing::Test {
protected:
    testsupport::TempFolder start;
    testsupport::TempFolder kaarten{false};

    void SetUp() override {
        for (const char* n : {"W_Europa.bmp", "W_Europa.coo", "W_Europa_EN.bmp", "W_Europa_EN.coo"})
            kaarten.Write(n, QByteArray("meegeleverd ") + n);
    }

    void Zet() const {
        QProcess p;
        p.start(QStringLiteral("bash"),
                {testsupport::SourceDir() + "/tools/kaart-in-startmap", kaarten.Path(), start.Path()});
        ASSERT_TRUE(p.waitForFinished());
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    QStringList Kaartbestanden() const {
        return QDir(start.Path()).entryList({"*.bmp", "*.coo", "*.BMP", "*.COO"}, QDir::Files, QDir::Name);
    }
};

class KaartInStartmap : public Startmap, public ::testing::WithParamInterface<Geval> {};

TEST_P(KaartInStartmap, TheFolderGetsTheMapOfItsEditionsGrid) {
    const Geval& g = GetParam();
    for (const QString& m : g.markers) start.Write(m, {});
    for (const QString& n : g.eerder) QFile::copy(kaarten.File(n), start.File(n));
    Zet();
    EXPECT_EQ(Kaartbestanden(), g.verwacht);
    // Whatever lies there is the shipped file of that name, whole.
    for (const QString& n : Kaartbestanden())
        EXPECT_EQ(testsupport::ReadFile(start.File(n)), testsupport::ReadFile(kaarten.File(n))) << n.toStdString();
    // A second start changes nothing.
    Zet();
    EXPECT_EQ(Kaartbestanden(), g.verwacht);
}

const QStringList kGewoon{"W_Europa.bmp", "W_Europa.coo"};
const QStringList kEngels{"W_Europa_EN.bmp", "W_Europa_EN.coo"};

INSTANTIATE_TEST_SUITE_P(
    Edities, KaartInStartmap,
    ::testing::Values(Geval{"Nederlands", {"NLD.9"}, {}, kGewoon}, Geval{"Engels", {"ENG.9"}, {}, kEngels},
                      Geval{"EngelsKleineLetters", {"eng.9"}, {}, kEngels}, Geval{"Belgisch", {"BLG.9", "Blg_nld.9"}, {}, kGewoon},
                      Geval{"Frans", {"FR.9"}, {}, kGewoon}, Geval{"Duits", {"DEU.9"}, {}, kGewoon},
                      Geval{"Hongaars", {"HNG.9"}, {}, kGewoon}, Geval{"Pools", {"POL.9"}, {}, kGewoon},
                      // The grid editions store grid values that neither map describes.
                      Geval{"Spaans", {"SP.9"}, {}, {}}, Geval{"Slowaaks", {"SK.9"}, {}, {}},
                      Geval{"GeenMarker", {}, {}, {}},
                      // The first marker in the flight-line program's order decides.
                      Geval{"NederlandsVoorSlowaaks", {"NLD.9", "SK.9"}, {}, kGewoon},
                      Geval{"EngelsVoorBelgisch", {"BLG.9", "ENG.9"}, {}, kEngels},
                      Geval{"DuitsVoorSpaans", {"SP.9", "DEU.9"}, {}, kGewoon},
                      // The map of the other grid that an earlier start put in goes; so does a
                      // shipped map in a grid edition's folder.
                      Geval{"EngelsMetGewoneKaart", {"ENG.9"}, kGewoon, kEngels},
                      Geval{"NederlandsMetEngelseKaart", {"NLD.9"}, kEngels, kGewoon},
                      Geval{"SpaansMetGewoneKaart", {"SP.9"}, kGewoon, {}},
                      Geval{"NederlandsHoudtZijnKaart", {"NLD.9"}, kGewoon, kGewoon}),
    [](const auto& info) { return std::string(info.param.naam); });

TEST_F(Startmap, AMapOfTheFancierStaysAndKeepsTheShippedOneOut) {
    start.Write("ENG.9", {});
    start.Write("Benelux.coo", "eigen kalibratie");
    start.Write("Benelux.bmp", "eigen kaart");
    // The shipped common map, calibrated anew by the fancier: no longer as shipped, so it stays.
    QFile::copy(kaarten.File("W_Europa.bmp"), start.File("W_Europa.bmp"));
    start.Write("W_Europa.coo", "eigen kalibratie van W_Europa");
    Zet();
    EXPECT_EQ(Kaartbestanden(), QStringList({"Benelux.bmp", "Benelux.coo", "W_Europa.bmp", "W_Europa.coo"}));
    EXPECT_EQ(testsupport::ReadFile(start.File("Benelux.coo")), "eigen kalibratie");
    EXPECT_EQ(testsupport::ReadFile(start.File("W_Europa.coo")), "eigen kalibratie van W_Europa");
}

}  // namespace
