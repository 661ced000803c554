#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>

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

// The grid X of column 0 that the map's layout gives.
int LinksX(const char* naam) {
    for (const wkaart::Indeling& k : wkaart::kKaarten)
        if (QLatin1String(k.naam) == QLatin1String(naam)) return k.linksX;
    ADD_FAILURE() << naam << " has no layout";
    return 0;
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
    return {(x - LinksX(kaart.naam)) / wkaart::kEenhedenPerPunt, (wkaart::kBovenY - y) / wkaart::kEenhedenPerPunt};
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
        flightlines::GeladenKaart geladen = flightlines::LaadKaart(map + ".bmp");
        ASSERT_TRUE(geladen.fout.isEmpty()) << geladen.fout.toStdString();
        kaart = geladen.beeld;
    }

    // Where the program of the map's editions puts the place: the stored
    // texts through its grid conversion, then through the calibration onto
    // the map shown at full size.
    flightlines::Plaatsing Plaats(const Plek& p) const {
        const QString x = flightlines::CoordToGridX(p.lengte, p.west, p.breedte, GetParam().engels);
        const QString y = flightlines::CoordToGridY(p.breedte, QString());
        return flightlines::Plaats(x, y, kal, kaart.width(), kaart.height());
    }

    flightlines::Kalibratie kal;
    QImage kaart;
};

TEST_P(WEuropa, CoversWesternEuropeAtOneKilometreAPixel) {
    EXPECT_EQ(kaart.size(), QSize(wkaart::kBreedte, wkaart::kHoogte));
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
    for (const Plek& p : plekken) {
        SCOPED_TRACE(p.naam);
        const flightlines::Plaatsing plaats = Plaats(p);
        ASSERT_TRUE(plaats.Gelukt());
        const QPointF verwacht = Projectie(p, GetParam());
        EXPECT_LE(std::abs(plaats.sx - verwacht.x()), 1.0);
        EXPECT_LE(std::abs(plaats.sy - verwacht.y()), 1.0);
        const QRgb kleur = kaart.pixel(plaats.sx, plaats.sy) & 0xFFFFFF;
        if (p.land)
            EXPECT_NE(kleur, wkaart::kZee) << std::hex << kleur;
        else
            EXPECT_EQ(kleur, wkaart::kZee) << std::hex << kleur;
    }
}

INSTANTIATE_TEST_SUITE_P(ElkRaster, WEuropa, ::testing::ValuesIn(kKaarten),
                         [](const auto& info) { return std::string(info.param.naam); });

}  // namespace
