#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <map>

#include "flightlines/Coordconv.h"
#include "flightlines/Kaart.h"
#include "flightlines/Kalibratie.h"
#include "testsupport/TempFolder.h"
#include "tools/WEuropa.h"

// The maps of Western Europe that the build drew, read from the build tree
// as the flight-line program reads them: the calibration from <naam>.coo,
// the picture from <naam>.bmp. Each map is held to the grid of the editions
// it serves: W_Europa to the common one, W_Europa_EN to the English
// edition's.

namespace {

struct Plek {
    const char* naam;
    const char* breedte;  // ddmmsst, north
    const char* lengte;   // ddmmsst
    const char* west;     // "-" west of Greenwich
    bool land;            // a loft or release point on land; otherwise a point at sea or on a lake
};

// The grid X constants of an edition: X at the reference longitude, and
// units a degree of longitude at 40 degrees north, less for each degree
// further north by one amount east of the reference and another west of it.
struct Raster {
    double ref, base, f0, kOost, kWest;
};
constexpr Raster kGewoonRaster{6.38, 122300, 8535.45, 115, 90};
constexpr Raster kEngelsRaster{-0.58, 68335, 8535.45, 130, 140};

// A shipped map and the grid of the editions it serves.
struct Kaart {
    const char* naam;
    bool engels;  // the English edition's grid
};
void PrintTo(const Kaart& k, std::ostream* os) { *os << k.naam; }
constexpr Kaart kKaarten[] = {{"W_Europa", false}, {"W_Europa_EN", true}};

// The map's layout: where its corner lies on the grid, and its size.
wkaart::Indeling Indeling(const char* naam) {
    for (const wkaart::Indeling& k : wkaart::kKaarten)
        if (QLatin1String(k.naam) == QLatin1String(naam)) return k;
    ADD_FAILURE() << naam << " has no layout";
    return {};
}

// The grid position worked out here in double precision from the
// conversion's constants (not through the program's code), then the pixel
// by the map's own layout: 100 grid units a pixel from its top-left corner.
QPointF Projectie(const Plek& p, const Kaart& kaart) {
    auto graden = [](const char* t) {
        const QString s = QString::fromLatin1(t);
        return s.mid(0, 2).toInt() + s.mid(2, 2).toInt() / 60.0 + s.mid(4, 2).toInt() / 3600.0 + s.mid(6, 1).toInt() / 36000.0;
    };
    const Raster r = kaart.engels ? kEngelsRaster : kGewoonRaster;
    const double lat = graden(p.breedte);
    const double lon = QString::fromLatin1(p.west) == "-" ? -graden(p.lengte) : graden(p.lengte);
    const double y = lat * 11120 - 433461.6666296;
    const double f = r.f0 - (lat - 40) * (lon > r.ref ? r.kOost : r.kWest);
    const double x = r.base + (lon - r.ref) * f;
    const wkaart::Indeling indeling = Indeling(kaart.naam);
    return {(x - indeling.linksX) / wkaart::kEenhedenPerPunt, (indeling.bovenY - y) / wkaart::kEenhedenPerPunt};
}

class WEuropa : public ::testing::TestWithParam<Kaart> {
protected:
    void SetUp() override {
        const QString map = testsupport::BinaryDir() + "/app/vuda/" + QString::fromLatin1(GetParam().naam);
        QFile coo(map + ".coo");
        ASSERT_TRUE(coo.open(QIODevice::ReadOnly)) << coo.fileName().toStdString();
        const flightlines::CooInhoud inhoud = flightlines::LeesCoo(coo.readAll());
        ASSERT_TRUE(inhoud.fout.isEmpty()) << inhoud.fout.toStdString();
        ASSERT_EQ(inhoud.regels.size(), 8);
        const flightlines::KalibratieUitkomst k = flightlines::Bereken(flightlines::VeldenUitCoo(inhoud.regels, 1.0f, {}));
        ASSERT_TRUE(k.ok);
        kal = k.kalibratie;
        // Each picture is read once for all the tests of its map.
        static std::map<QString, QImage> gelezen;
        if (!gelezen.contains(map)) {
            flightlines::GeladenKaart geladen = flightlines::LaadKaart(map + ".bmp");
            ASSERT_TRUE(geladen.fout.isEmpty()) << geladen.fout.toStdString();
            gelezen[map] = geladen.beeld;
        }
        kaart = gelezen[map];
    }

    // Where the program of the map's editions puts the place: the stored
    // texts through its grid conversion, then through the calibration onto
    // the map shown at full size.
    flightlines::Plaatsing Plaats(const Plek& p) const {
        const QString x = flightlines::CoordToGridX(p.lengte, p.west, p.breedte, GetParam().engels);
        const QString y = flightlines::CoordToGridY(p.breedte, QString());
        return flightlines::Plaats(x, y, kal, kaart.width(), kaart.height());
    }

    // The place lands where the projection puts it, and on land or at sea as
    // it should.
    void LigtGoed(const Plek& p) const {
        SCOPED_TRACE(p.naam);
        const flightlines::Plaatsing plaats = Plaats(p);
        ASSERT_TRUE(plaats.Gelukt());
        const QPointF verwacht = Projectie(p, GetParam());
        EXPECT_LE(std::abs(plaats.sx - verwacht.x()), 1.0);
        EXPECT_LE(std::abs(plaats.sy - verwacht.y()), 1.0);
        const QRgb kleur = kaart.pixel(plaats.sx, plaats.sy) & 0xFFFFFF;
        if (p.land) {
            EXPECT_NE(kleur, wkaart::kZee) << std::hex << kleur;
        } else {
            EXPECT_EQ(kleur, wkaart::kZee) << std::hex << kleur;
        }
    }

    flightlines::Kalibratie kal;
    QImage kaart;
};

TEST_P(WEuropa, CoversWesternEuropeAtOneKilometreAPixel) {
    const wkaart::Indeling indeling = Indeling(GetParam().naam);
    EXPECT_EQ(kaart.size(), QSize(indeling.breedte, indeling.hoogte));
    // 100 km is 10000 grid units: at least 60 pixels.
    EXPECT_GE(10000 * kal.schaalX, 60);
    EXPECT_GE(10000 * kal.schaalY, 60);
    // The corners of 5 W to 17 E and 41 N to 56 N lie on it.
    for (const Plek& hoek : {Plek{"ZW", "4100000", "0500000", "-", true}, Plek{"NW", "5600000", "0500000", "-", true},
                             Plek{"ZO", "4100000", "1700000", "", true}, Plek{"NO", "5600000", "1700000", "", true}}) {
        SCOPED_TRACE(hoek.naam);
        EXPECT_TRUE(Plaats(hoek).Gelukt());
    }
}

TEST_P(WEuropa, ReleasePointsAndLoftsLandWhereTheProjectionPutsThem) {
    const Plek plekken[] = {
        {"Orleans", "4754000", "0154000", "", true},
        {"Amsterdam", "5222220", "0453370", "", true},
        {"Kopenhagen", "5540420", "1231480", "", true},
        {"Barcelona", "4123240", "0210120", "", true},
        {"Hamburg", "5333030", "0959370", "", true},
        {"Brussel", "5050480", "0421090", "", true},
        {"Nantes", "4713060", "0133130", "-", true},
        // Sea and lakes around them: the land is filled on the right side of the coast.
        {"Noordzee", "5500000", "0400000", "", false},
        {"Golf van Biskaje", "4530000", "0300000", "-", false},
        {"Middellandse Zee", "4200000", "0500000", "", false},
        {"Meer van Genève", "4627000", "0632000", "", false},
        {"Praag", "5005000", "1425000", "", true},
    };
    for (const Plek& p : plekken) LigtGoed(p);
}

// The country of every edition that a map serves: its capital, its largest
// cities and towns near its borders and coasts (lofts), and release points a
// day's flight beyond it.
struct Landplek {
    const char* kaart;
    const char* land;
    Plek plek;
};
const Landplek kLanden[] = {
    {"W_Europa", "NL", {"Amsterdam", "5222000", "0454000", "", true}},
    {"W_Europa", "NL", {"Rotterdam", "5155000", "0429000", "", true}},
    {"W_Europa", "NL", {"Utrecht", "5205000", "0507000", "", true}},
    {"W_Europa", "NL", {"Eindhoven", "5126000", "0529000", "", true}},
    {"W_Europa", "NL", {"Groningen", "5313000", "0634000", "", true}},
    {"W_Europa", "NL", {"Maastricht", "5051000", "0541000", "", true}},
    {"W_Europa", "BE", {"Brussel", "5051000", "0421000", "", true}},
    {"W_Europa", "BE", {"Antwerpen", "5113000", "0424000", "", true}},
    {"W_Europa", "BE", {"Gent", "5103000", "0343000", "", true}},
    {"W_Europa", "BE", {"Charleroi", "5025000", "0426000", "", true}},
    {"W_Europa", "BE", {"Luik", "5038000", "0534000", "", true}},
    {"W_Europa", "BE", {"Aarlen", "4941000", "0549000", "", true}},
    {"W_Europa", "DE", {"Berlijn", "5231000", "1324000", "", true}},
    {"W_Europa", "DE", {"Munchen", "4808000", "1134000", "", true}},
    {"W_Europa", "DE", {"Keulen", "5056000", "0657000", "", true}},
    {"W_Europa", "DE", {"Frankfurt", "5007000", "0841000", "", true}},
    {"W_Europa", "DE", {"Stuttgart", "4847000", "0911000", "", true}},
    {"W_Europa", "DE", {"Dresden", "5103000", "1344000", "", true}},
    {"W_Europa", "DE", {"Gorlitz", "5109000", "1459000", "", true}},
    {"W_Europa", "DE", {"Garmisch-Partenkirchen", "4730000", "1106000", "", true}},
    {"W_Europa", "FR", {"Parijs", "4851000", "0221000", "", true}},
    {"W_Europa", "FR", {"Lyon", "4545000", "0450000", "", true}},
    {"W_Europa", "FR", {"Toulouse", "4336000", "0127000", "", true}},
    {"W_Europa", "FR", {"Straatsburg", "4835000", "0745000", "", true}},
    {"W_Europa", "FR", {"Rijsel", "5038000", "0304000", "", true}},
    {"W_Europa", "FR", {"Bordeaux", "4450000", "0035000", "-", true}},
    {"W_Europa", "FR", {"Montpellier", "4337000", "0353000", "", true}},
    {"W_Europa", "FR", {"Perpignan", "4241000", "0254000", "", true}},
    {"W_Europa", "FR", {"Corte", "4218000", "0909000", "", true}},
    {"W_Europa", "PL", {"Warschau", "5214000", "2101000", "", true}},
    {"W_Europa", "PL", {"Krakau", "5004000", "1956000", "", true}},
    {"W_Europa", "PL", {"Lodz", "5146000", "1927000", "", true}},
    {"W_Europa", "PL", {"Wroclaw", "5106000", "1702000", "", true}},
    {"W_Europa", "PL", {"Poznan", "5224000", "1655000", "", true}},
    {"W_Europa", "PL", {"Gdansk", "5421000", "1839000", "", true}},
    {"W_Europa", "PL", {"Szczecin", "5326000", "1433000", "", true}},
    {"W_Europa", "PL", {"Bydgoszcz", "5307000", "1800000", "", true}},
    {"W_Europa", "PL", {"Lublin", "5115000", "2234000", "", true}},
    {"W_Europa", "PL", {"Bialystok", "5308000", "2310000", "", true}},
    {"W_Europa", "PL", {"Rzeszow", "5002000", "2200000", "", true}},
    {"W_Europa", "PL", {"Przemysl", "4947000", "2247000", "", true}},
    {"W_Europa", "PL", {"Hrubieszow", "5048000", "2353000", "", true}},
    {"W_Europa", "PL", {"Suwalki", "5406000", "2256000", "", true}},
    {"W_Europa", "PL", {"Brest (Wit-Rusland)", "5206000", "2342000", "", true}},
    {"W_Europa", "PL", {"Lviv", "4950000", "2402000", "", true}},
    {"W_Europa", "HU", {"Boedapest", "4730000", "1903000", "", true}},
    {"W_Europa", "HU", {"Debrecen", "4732000", "2138000", "", true}},
    {"W_Europa", "HU", {"Szeged", "4615000", "2009000", "", true}},
    {"W_Europa", "HU", {"Miskolc", "4806000", "2047000", "", true}},
    {"W_Europa", "HU", {"Pecs", "4604000", "1814000", "", true}},
    {"W_Europa", "HU", {"Gyor", "4741000", "1738000", "", true}},
    {"W_Europa", "HU", {"Nyiregyhaza", "4757000", "2143000", "", true}},
    {"W_Europa", "HU", {"Fehergyarmat", "4759000", "2231000", "", true}},
    {"W_Europa", "HU", {"Cluj-Napoca", "4646000", "2336000", "", true}},
    {"W_Europa_EN", "UK", {"Londen", "5130000", "0007000", "-", true}},
    {"W_Europa_EN", "UK", {"Birmingham", "5229000", "0154000", "-", true}},
    {"W_Europa_EN", "UK", {"Manchester", "5329000", "0215000", "-", true}},
    {"W_Europa_EN", "UK", {"Leeds", "5348000", "0133000", "-", true}},
    {"W_Europa_EN", "UK", {"Sheffield", "5323000", "0128000", "-", true}},
    {"W_Europa_EN", "UK", {"Bristol", "5127000", "0235000", "-", true}},
    {"W_Europa_EN", "UK", {"Glasgow", "5552000", "0415000", "-", true}},
    {"W_Europa_EN", "UK", {"Edinburgh", "5557000", "0311000", "-", true}},
    {"W_Europa_EN", "UK", {"Cardiff", "5129000", "0311000", "-", true}},
    {"W_Europa_EN", "UK", {"Belfast", "5436000", "0556000", "-", true}},
    {"W_Europa_EN", "UK", {"Perth", "5624000", "0326000", "-", true}},
    {"W_Europa_EN", "UK", {"Inverness", "5729000", "0414000", "-", true}},
    {"W_Europa_EN", "UK", {"Elgin", "5739000", "0319000", "-", true}},
    {"W_Europa_EN", "UK", {"Dounby (Orkney)", "5904000", "0314000", "-", true}},
    {"W_Europa_EN", "UK", {"Tingwall (Shetland)", "6011000", "0114000", "-", true}},
    {"W_Europa_EN", "UK", {"Omagh", "5436000", "0718000", "-", true}},
    {"W_Europa_EN", "UK", {"Camborne", "5013000", "0518000", "-", true}},
};

TEST_P(WEuropa, TheCountriesOfItsEditionsLieOnItOnLand) {
    for (const Landplek& l : kLanden)
        if (QLatin1String(l.kaart) == QLatin1String(GetParam().naam)) {
            SCOPED_TRACE(l.land);
            LigtGoed(l.plek);
        }
}

// Small inhabited islands off the coasts, each with lofts.
TEST_P(WEuropa, SmallIslandsAreLand) {
    const Plek eilanden[] = {
        {"Juist", "5340400", "0659500", "", true},      {"Norderney", "5342300", "0709000", "", true},
        {"Baltrum", "5343500", "0722000", "", true},    {"Langeoog", "5344300", "0728500", "", true},
        {"Spiekeroog", "5346100", "0741400", "", true}, {"Wangerooge", "5347200", "0754000", "", true},
        {"Helgoland", "5410900", "0753000", "", true},  {"Ouessant", "4827400", "0505400", "-", true},
    };
    for (const Plek& p : eilanden) LigtGoed(p);
}

INSTANTIATE_TEST_SUITE_P(ElkRaster, WEuropa, ::testing::ValuesIn(kKaarten),
                         [](const auto& info) { return std::string(info.param.naam); });

}  // namespace
