#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "flightlines/Coordconv.h"
#include "flightlines/Kaart.h"
#include "flightlines/Kalibratie.h"
#include "testsupport/TempFolder.h"
#include "tools/WEuropa.h"

// The map of Western Europe that the build drew, read from the build tree as
// the flight-line program reads it: its calibration from W_Europa.coo, the
// picture from W_Europa.bmp.

namespace {

struct Plek {
    const char* naam;
    const char* breedte;  // ddmmsst, north
    const char* lengte;   // ddmmsst
    const char* west;     // "-" west of Greenwich
    bool land;            // a loft or release point on land; otherwise a point at sea or on a lake
};

// The grid position worked out here in double precision from the
// conversion's constants (not through the program's code), then the pixel
// by the map's own layout: 100 grid units a pixel from its top-left corner.
QPointF Projectie(const Plek& p) {
    auto graden = [](const char* t) {
        const QString s = QString::fromLatin1(t);
        return s.mid(0, 2).toInt() + s.mid(2, 2).toInt() / 60.0 + s.mid(4, 2).toInt() / 3600.0 + s.mid(6, 1).toInt() / 36000.0;
    };
    const double lat = graden(p.breedte);
    const double lon = QString::fromLatin1(p.west) == "-" ? -graden(p.lengte) : graden(p.lengte);
    const double y = lat * 11120 - 433461.6666296;
    // Non-English editions: 6.38 degrees east is grid X 122300; 8535.45 units a
    // degree of longitude at 40 degrees north, 115 (east) or 90 (west) less
    // for each degree further north.
    const double f = 8535.45 - (lat - 40) * (lon > 6.38 ? 115 : 90);
    const double x = 122300 + (lon - 6.38) * f;
    return {(x - wkaart::kLinksX) / wkaart::kEenhedenPerPunt, (wkaart::kBovenY - y) / wkaart::kEenhedenPerPunt};
}

class WEuropa : public ::testing::Test {
protected:
    void SetUp() override {
        const QString map = testsupport::BinaryDir() + "/app/vuda/";
        QFile coo(map + "W_Europa.coo");
        ASSERT_TRUE(coo.open(QIODevice::ReadOnly)) << coo.fileName().toStdString();
        const flightlines::CooInhoud inhoud = flightlines::LeesCoo(coo.readAll());
        ASSERT_TRUE(inhoud.fout.isEmpty()) << inhoud.fout.toStdString();
        ASSERT_EQ(inhoud.regels.size(), 8);
        const flightlines::KalibratieUitkomst k = flightlines::Bereken(flightlines::VeldenUitCoo(inhoud.regels, 1.0f, {}));
        ASSERT_TRUE(k.ok);
        kal = k.kalibratie;
        flightlines::GeladenKaart geladen = flightlines::LaadKaart(map + "W_Europa.bmp");
        ASSERT_TRUE(geladen.fout.isEmpty()) << geladen.fout.toStdString();
        kaart = geladen.beeld;
    }

    // Where the program puts the place: the stored texts through its grid
    // conversion, then through the calibration onto the map shown at full size.
    flightlines::Plaatsing Plaats(const Plek& p) const {
        const QString x = flightlines::CoordToGridX(p.lengte, p.west, p.breedte);
        const QString y = flightlines::CoordToGridY(p.breedte, QString());
        return flightlines::Plaats(x, y, kal, kaart.width(), kaart.height());
    }

    flightlines::Kalibratie kal;
    QImage kaart;
};

TEST_F(WEuropa, CoversWesternEuropeAtOneKilometreAPixel) {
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

TEST_F(WEuropa, ReleasePointsAndLoftsLandWhereTheProjectionPutsThem) {
    const Plek plekken[] = {
        {"Orleans", "4754000", "0154000", "", true},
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
        const QPointF verwacht = Projectie(p);
        EXPECT_LE(std::abs(plaats.sx - verwacht.x()), 1.0);
        EXPECT_LE(std::abs(plaats.sy - verwacht.y()), 1.0);
        const QRgb kleur = kaart.pixel(plaats.sx, plaats.sy) & 0xFFFFFF;
        if (p.land)
            EXPECT_NE(kleur, wkaart::kZee) << std::hex << kleur;
        else
            EXPECT_EQ(kleur, wkaart::kZee) << std::hex << kleur;
    }
}

}  // namespace
