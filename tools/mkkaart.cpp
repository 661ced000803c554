// mkkaart draws the map pictures of Western Europe and writes their
// calibration files, from the coastlines, borders and rivers of the GSHHG
// data set as `gmt coast -M` dumps them (lines of "longitude latitude", each
// piece after a "> ... Level n" header). One map for each grid (WEuropa.h):
// every point goes through the program's own grid conversion with that
// grid's constants, so a place lands on the picture where the program of
// that edition puts it.
//
//   mkkaart KUST GRENZEN RIVIEREN MAP   writes MAP/<naam>.bmp and MAP/<naam>.coo of every map

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "flightlines/Coordconv.h"
#include "flightlines/Kalibratie.h"
#include "tools/WEuropa.h"

namespace {

struct Punt {
    double lon, lat;
    bool operator<(const Punt& o) const { return lon != o.lon ? lon < o.lon : lat < o.lat; }
    bool operator==(const Punt& o) const { return lon == o.lon && lat == o.lat; }
};

struct Stuk {
    int niveau = 1;  // 1 land, 2 lake, 3 island in a lake, 4 pond on it
    std::vector<Punt> punten;
};

std::vector<Stuk> LeesDump(const QString& pad) {
    QFile f(pad);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "mkkaart: cannot read %s\n", qPrintable(pad));
        std::exit(1);
    }
    std::vector<Stuk> stukken;
    QTextStream in(&f);
    QString regel;
    while (in.readLineInto(&regel)) {
        if (regel.startsWith(u'>')) {
            Stuk s;
            const qsizetype at = regel.indexOf(QStringLiteral("Level "));
            if (at >= 0) s.niveau = regel.mid(at + 6).trimmed().section(u' ', 0, 0).toInt();
            stukken.push_back(s);
            continue;
        }
        const QStringList delen = regel.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (delen.size() < 2 || stukken.empty()) continue;
        stukken.back().punten.push_back({delen[0].toDouble(), delen[1].toDouble()});
    }
    std::erase_if(stukken, [](const Stuk& s) { return s.punten.size() < 2; });
    return stukken;
}

// The data comes in pieces cut at the edges of its storage cells: join the
// pieces of one level whose end is the next one's start (the land, the
// lakes and the islands in them come from dumps of their own, and one's
// cut may meet another's). Rings close on themselves; chains that meet the
// edge of the dumped area stay open.
struct Verbonden {
    std::vector<Stuk> ringen;
    std::vector<Stuk> ketens;
};

Verbonden Verbind(const std::vector<Stuk>& stukken) {
    std::multimap<std::pair<int, Punt>, size_t> opBegin;
    for (size_t i = 0; i < stukken.size(); ++i) opBegin.insert({{stukken[i].niveau, stukken[i].punten.front()}, i});
    std::vector<bool> heeftVoorganger(stukken.size(), false);
    for (size_t i = 0; i < stukken.size(); ++i) {
        auto [a, b] = opBegin.equal_range({stukken[i].niveau, stukken[i].punten.back()});
        for (auto it = a; it != b; ++it)
            if (it->second != i) heeftVoorganger[it->second] = true;
    }
    std::vector<bool> gebruikt(stukken.size(), false);
    Verbonden uit;
    auto volg = [&](size_t begin) {
        Stuk keten = stukken[begin];
        gebruikt[begin] = true;
        for (;;) {
            if (keten.punten.size() > 2 && keten.punten.back() == keten.punten.front()) return std::pair(keten, true);
            auto [a, b] = opBegin.equal_range({keten.niveau, keten.punten.back()});
            auto it = a;
            while (it != b && gebruikt[it->second]) ++it;
            if (it == b) return std::pair(keten, false);
            gebruikt[it->second] = true;
            const auto& p = stukken[it->second].punten;
            keten.punten.insert(keten.punten.end(), p.begin() + 1, p.end());
        }
    };
    // Open chains first (from a piece nothing leads to), then the rings.
    for (int ronde = 0; ronde < 2; ++ronde)
        for (size_t i = 0; i < stukken.size(); ++i) {
            if (gebruikt[i] || (ronde == 0 && heeftVoorganger[i])) continue;
            auto [keten, dicht] = volg(i);
            (dicht ? uit.ringen : uit.ketens).push_back(std::move(keten));
        }
    return uit;
}

// The position along the edge of the dumped area, counter-clockwise from
// its south-west corner; negative for a point not on the edge.
double Rand(const Punt& p) {
    using namespace wkaart;
    const double w = kOost - kWest, h = kNoord - kZuid, eps = 1e-7;
    if (std::abs(p.lat - kZuid) < eps) return p.lon - kWest;
    if (std::abs(p.lon - kOost) < eps) return w + (p.lat - kZuid);
    if (std::abs(p.lat - kNoord) < eps) return w + h + (kOost - p.lon);
    if (std::abs(p.lon - kWest) < eps) return 2 * w + h + (kNoord - p.lat);
    return -1;
}

Punt OpRand(double t) {
    using namespace wkaart;
    const double w = kOost - kWest, h = kNoord - kZuid;
    if (t < w) return {kWest + t, kZuid};
    if (t < w + h) return {kOost, kZuid + (t - w)};
    if (t < 2 * w + h) return {kOost - (t - w - h), kNoord};
    return {kWest, kNoord - (t - 2 * w - h)};
}

// The land is on the left of every shoreline. A chain that leaves the area
// goes on along its edge, counter-clockwise (the land still on the left),
// to the next chain that comes in, and so on until the land closes. A lake
// cut by the edge (far outside the pictures) only keeps its shore line.
std::vector<Stuk> SluitLangsRand(std::vector<Stuk> ketens) {
    using namespace wkaart;
    const double omtrek = 2 * ((kOost - kWest) + (kNoord - kZuid));
    std::erase_if(ketens, [](const Stuk& k) {
        if (k.niveau != 1) return true;
        const bool opRand = Rand(k.punten.front()) >= 0 && Rand(k.punten.back()) >= 0;
        if (!opRand)
            std::fprintf(stderr, "mkkaart: a shoreline of %zu points ends inside the area (%.5f %.5f); left out\n",
                         k.punten.size(), k.punten.back().lon, k.punten.back().lat);
        return !opRand;
    });
    std::vector<bool> gebruikt(ketens.size(), false);
    std::vector<Stuk> ringen;
    for (size_t eerste = 0; eerste < ketens.size(); ++eerste) {
        if (gebruikt[eerste]) continue;
        Stuk ring{1, {}};
        size_t k = eerste;
        while (!gebruikt[k]) {
            gebruikt[k] = true;
            ring.punten.insert(ring.punten.end(), ketens[k].punten.begin(), ketens[k].punten.end());
            const double uit = Rand(ketens[k].punten.back());
            // The chain whose start comes first going on from here.
            size_t volgende = k;
            double beste = omtrek + 1;
            for (size_t j = 0; j < ketens.size(); ++j) {
                double d = Rand(ketens[j].punten.front()) - uit;
                if (d < 0) d += omtrek;
                if (d < beste) beste = d, volgende = j;
            }
            // The corners passed on the way, in the order met.
            std::vector<std::pair<double, double>> hoeken;  // distance, position
            for (double hoek : {0.0, kOost - kWest, (kOost - kWest) + (kNoord - kZuid), 2 * (kOost - kWest) + (kNoord - kZuid)}) {
                double d = hoek - uit;
                if (d <= 0) d += omtrek;
                if (d < beste) hoeken.push_back({d, hoek});
            }
            std::sort(hoeken.begin(), hoeken.end());
            for (const auto& h : hoeken) ring.punten.push_back(OpRand(h.second));
            k = volgende;
        }
        ringen.push_back(std::move(ring));
    }
    return ringen;
}

// An angle as the tables store it: degrees, minutes, seconds, tenths.
QString HoekTekst(double graden) {
    const long long t = std::llround(std::abs(graden) * 36000);
    return QString::asprintf("%02lld%02lld%02lld%01lld", t / 36000, t / 600 % 60, t / 10 % 60, t % 10);
}

// A point through the program's own conversion to the map's grid X and Y,
// then to the picture: one pixel per kEenhedenPerPunt grid units.
QPointF OpKaart(const wkaart::Indeling& kaart, const Punt& p) {
    const QString lengte = HoekTekst(p.lon), breedte = HoekTekst(p.lat);
    const QString x =
        flightlines::CoordToGridX(lengte, p.lon < 0 ? QStringLiteral("-") : QString(), breedte, kaart.engelsRaster);
    const QString y = flightlines::CoordToGridY(breedte, p.lat < 0 ? QStringLiteral("-") : QString());
    return {double(x.toInt() - kaart.linksX) / wkaart::kEenhedenPerPunt,
            double(kaart.bovenY - y.toInt()) / wkaart::kEenhedenPerPunt};
}

QPolygonF OpKaart(const wkaart::Indeling& kaart, const Stuk& s) {
    QPolygonF uit;
    uit.reserve(qsizetype(s.punten.size()));
    for (const Punt& p : s.punten) uit << OpKaart(kaart, p);
    return uit;
}

struct Lijnen {
    Verbonden kust;
    std::vector<Stuk> land;  // the land closed along the edge of the dumped area
    std::vector<Stuk> grenzen, rivieren;
};

// Draws one map with its calibration into the folder; false when a file
// cannot be written.
bool TekenKaart(const wkaart::Indeling& kaart, const Lijnen& lijnen, const QString& map) {
    // Two quiet colours for sea and land; thin lines that leave room for
    // the flight lines drawn over them.
    const QColor zee = QColor::fromRgb(wkaart::kZee), land = QColor::fromRgb(wkaart::kLand);
    const QColor kustlijn(120, 150, 175), rivier(150, 185, 210), grens(150, 130, 140);

    QImage beeld(kaart.breedte, kaart.hoogte, QImage::Format_RGB32);
    beeld.fill(zee);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Land, then the lakes on it, the islands in them and the ponds on those.
    for (int niveau = 1; niveau <= 4; ++niveau) {
        p.setBrush(niveau % 2 ? land : zee);
        for (const std::vector<Stuk>* vlakken : {&lijnen.land, &lijnen.kust.ringen})
            for (const Stuk& v : *vlakken)
                if (v.niveau == niveau) p.drawPolygon(OpKaart(kaart, v));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kustlijn, 0.8));
    for (const Stuk& r : lijnen.kust.ringen) p.drawPolygon(OpKaart(kaart, r));
    for (const Stuk& k : lijnen.kust.ketens) p.drawPolyline(OpKaart(kaart, k));
    p.setPen(QPen(rivier, 0.9));
    for (const Stuk& r : lijnen.rivieren) p.drawPolyline(OpKaart(kaart, r));
    p.setPen(QPen(grens, 1.0));
    for (const Stuk& g : lijnen.grenzen) p.drawPolyline(OpKaart(kaart, g));
    p.end();

    const QString naam = map + u'/' + QString::fromLatin1(kaart.naam);
    QSaveFile bmp(naam + QStringLiteral(".bmp"));
    if (!bmp.open(QIODevice::WriteOnly) || !beeld.save(&bmp, "BMP") || !bmp.commit()) {
        std::fprintf(stderr, "mkkaart: cannot write %s\n", qPrintable(bmp.fileName()));
        return false;
    }

    // The calibration: two columns and two rows far apart, in grid units
    // and in pixels at full size.
    flightlines::KoppelVelden v;
    const int rechts = kaart.breedte - 20, onder = kaart.hoogte - 40;
    v.coordX1 = QString::number(kaart.linksX);
    v.coordX2 = QString::number(kaart.linksX + rechts * wkaart::kEenhedenPerPunt);
    v.coordY1 = QString::number(kaart.bovenY);
    v.coordY2 = QString::number(kaart.bovenY - onder * wkaart::kEenhedenPerPunt);
    v.schermX1 = QStringLiteral("0");
    v.schermX2 = QString::number(rechts);
    v.schermY1 = QStringLiteral("0");
    v.schermY2 = QString::number(onder);
    const QByteArray inhoud = flightlines::SchrijfCoo(flightlines::CooRegels(v, 1.0f));
    QSaveFile coo(naam + QStringLiteral(".coo"));
    if (!coo.open(QIODevice::WriteOnly) || coo.write(inhoud) != inhoud.size() || !coo.commit()) {
        std::fprintf(stderr, "mkkaart: cannot write %s\n", qPrintable(coo.fileName()));
        return false;
    }
    std::printf("mkkaart: %s.bmp %d x %d\n", kaart.naam, beeld.width(), beeld.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mkkaart KUST GRENZEN RIVIEREN MAP\n");
        return 2;
    }
    Lijnen lijnen;
    lijnen.kust = Verbind(LeesDump(QString::fromLocal8Bit(argv[1])));
    lijnen.grenzen = LeesDump(QString::fromLocal8Bit(argv[2]));
    lijnen.rivieren = LeesDump(QString::fromLocal8Bit(argv[3]));
    const QString map = QString::fromLocal8Bit(argv[4]);
    if (lijnen.kust.ringen.empty() || lijnen.grenzen.empty() || lijnen.rivieren.empty()) {
        std::fprintf(stderr, "mkkaart: the dumped coastlines, borders or rivers are empty\n");
        return 1;
    }
    lijnen.land = SluitLangsRand(lijnen.kust.ketens);
    std::printf("mkkaart: %zu shores, %zu borders, %zu rivers\n", lijnen.kust.ringen.size() + lijnen.kust.ketens.size(),
                lijnen.grenzen.size(), lijnen.rivieren.size());
    for (const wkaart::Indeling& kaart : wkaart::kKaarten)
        if (!TekenKaart(kaart, lijnen, map)) return 1;
    return 0;
}
