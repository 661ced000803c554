/*
 * Finds, loads and scales map pictures and converts between grid positions and pixels of the shown
 * map. A list entry leads by its name to a picture and a calibration file; LaadKaart takes the
 * picture whole or refuses it with a message. Plaats and GridOnder use the same calibration in
 * opposite directions. The drawing layer keeps its items as data, so that they can be painted
 * again whenever the map is.
 */
#include "flightlines/Kaart.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "flightlines/Kalibratie.h"
#include "pigeons/DuifFotoBeeld.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"

namespace flightlines {

QStringList KaartLijst(const QString& folder) {
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QStringList namen;
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden))
        if (n.endsWith(QStringLiteral(".coo"), Qt::CaseInsensitive)) namen << n;
    // Names that differ only in case are equal to the first comparison; the second one, with
    // regard to case, gives them a fixed order.
    std::sort(namen.begin(), namen.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return namen;
}

// The min keeps chopped within the length of a short name: "ab" becomes just "BMP". The dot is not
// among the three characters, so it stays.
QString KaartNaam(const QString& cooBestand) { return cooBestand.chopped(std::min<qsizetype>(3, cooBestand.size())) + "BMP"; }

QString CooBestand(const QString& kaartNaam) { return kaartNaam.chopped(std::min<qsizetype>(3, kaartNaam.size())) + "COO"; }

QString BestaandPad(const QString& pad) {
    const QFileInfo info(pad);
    // QFileInfo gives "." as the path of a bare file name. That is turned into an empty folder, so
    // that a bare name comes back bare, while "./kaart.bmp" keeps its folder.
    const QString map = info.path() == u"." && !pad.startsWith(u'.') ? QString() : info.path();
    const QString naam = fs::FindName(map, info.fileName());
    if (naam.isEmpty()) return {};
    return map.isEmpty() ? naam : QDir(map).filePath(naam);
}

GeladenKaart LaadKaart(const QString& pad) {
    GeladenKaart k;
    const QString gevonden = BestaandPad(pad);
    if (gevonden.isEmpty()) {
        k.fout = QStringLiteral("Kaart %1 niet gevonden").arg(fs::Shown(pad));
        return k;
    }
    pigeons::BeeldKop kop;
    QString fout;
    // The header is read first because a width or height of 0 has its own message. When the header
    // cannot be read this step is passed over, and the full load below decides.
    if (pigeons::LeesBeeldKop(gevonden, kop, &fout) && (kop.grootte.width() == 0 || kop.grootte.height() == 0)) {
        k.fout = QStringLiteral("Picture breedte is 0");
        return k;
    }
    pigeons::GeladenBeeld beeld = pigeons::LaadBeeld(gevonden);
    if (!beeld.Ok() || beeld.verkleind) {
        // A map is only of use at its own size: its calibration counts its pixels.
        const QString reden = beeld.Ok() ? QStringLiteral("de kaart is te groot") : beeld.fout;
        k.fout = QStringLiteral("Kaart %1 kan niet worden geopend: %2").arg(fs::Shown(pad), reden);
        return k;
    }
    if (beeld.beeld.width() == 0 || beeld.beeld.height() == 0) {
        k.fout = QStringLiteral("Picture breedte is 0");
        return k;
    }
    k.beeld = std::move(beeld.beeld);
    return k;
}

std::optional<float> PasZoom(int viewBreedte, int viewHoogte, int beeldBreedte, int beeldHoogte) {
    if (beeldBreedte <= 0 || beeldHoogte <= 0 || viewBreedte <= 0 || viewHoogte <= 0) return std::nullopt;
    // A picture of 2000 x 1000 in a view of 1000 x 800 gives 0.5 and 0.8, so the zoom is 0.5 and
    // the whole picture fits.
    const float fx = std::min(1.0f, float(double(viewBreedte) / beeldBreedte));
    const float fy = std::min(1.0f, float(double(viewHoogte) / beeldHoogte));
    return std::min(fx, fy);
}

int PaneelMaat(int rand, float getoond) { return int(std::floor(rand + double(getoond) + 0.5)); }

namespace {

// floor(v + 0.5) as a whole number, kept inside the range of an int: a
// position that far away is outside every map anyway.
int Pixel(float v) {
    // Halves go upward below zero too: -2.5 gives -2.
    const double r = std::floor(double(v) + 0.5);
    return int(std::clamp(r, -1e9, 1e9));
}

}  // namespace

Plaatsing Plaats(const QString& x, const QString& y, const Kalibratie& k, float getoondBreedte, float getoondHoogte) {
    Plaatsing p;
    const auto gx = LeesGeheel(x), gy = LeesGeheel(y);
    // A coordinate of 0 counts as not given, just like an empty text or one that is no whole
    // number.
    if (x.isEmpty() || y.isEmpty() || !gx || !gy || *gx == 0 || *gy == 0) return p;
    // With x0 = 1000 and schaalX = 0.5, grid X 1200 lands on column 100. For Y the terms are
    // swapped, since grid Y grows upward and screen rows count downward.
    p.sx = Pixel(float((float(*gx) - double(k.x0)) * k.schaalX));
    p.sy = Pixel(float((double(k.y0) - float(*gy)) * k.schaalY));
    // The edges belong to the map: a position exactly at the shown width or height is still
    // placed.
    const bool binnen = p.sx >= 0 && p.sx <= getoondBreedte && p.sy >= 0 && p.sy <= getoondHoogte;
    p.uitkomst = binnen ? Plaatsing::Geplaatst : Plaatsing::BuitenBereik;
    return p;
}

std::optional<QPoint> GridOnder(int px, int py, const Kalibratie& k) {
    if (k.schaalX == 0 || k.schaalY == 0) return std::nullopt;
    // The reverse of Plaats: column 100 with schaalX = 0.5 and x0 = 1000 gives 100 / 0.5 + 1000 =
    // 1200. The zero test above keeps the divisions possible.
    return QPoint(Pixel(float(px / double(k.schaalX) + k.x0)), Pixel(float(k.y0 - py / double(k.schaalY))));
}

QString PlaatsingMelding(Plaatsing::Uitkomst uitkomst) {
    switch (uitkomst) {
        case Plaatsing::NietIngegeven: return QStringLiteral("Coördinaten niet ingegeven");
        case Plaatsing::BuitenBereik: return QStringLiteral("Coördinaten vallen buiten bereik van kaart");
        case Plaatsing::Geplaatst: break;
    }
    return {};
}

void Tekenlaag::Markeer(QPoint p) { items_.push_back({Item::Marker, p, p, Qt::black, 1}); }

void Tekenlaag::Lijn(QPoint van, QPoint naar, const QColor& kleur, int breedte) {
    items_.push_back({Item::Lijn, van, naar, kleur, breedte});
}

void Tekenlaag::Loodlijn(int x, const QColor& kleur) { items_.push_back({Item::Loodlijn, {x, 0}, {x, 0}, kleur, 1}); }

void Tekenlaag::Teken(QPainter& p, int hoogte) const {
    // Items are drawn in the order in which they were added, so a later one covers an earlier one.
    for (const Item& i : items_) {
        switch (i.soort) {
            case Item::Marker:
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::black);
                p.drawEllipse(QRect(i.a.x() - 8, i.a.y() - 8, 16, 16));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRect(i.a.x() - 5, i.a.y() - 5, 10, 10));
                break;
            case Item::Lijn:
                p.setPen(QPen(i.kleur, i.breedte));
                p.drawLine(i.a, i.b);
                break;
            case Item::Loodlijn:
                p.setPen(QPen(i.kleur, 1));
                // The height is taken at drawing time and not stored with the item, so the line
                // also fits after the layer has changed size.
                p.drawLine(QPoint(i.a.x(), hoogte), QPoint(i.a.x(), 0));
                break;
        }
    }
}

}  // namespace flightlines
