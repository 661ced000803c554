#pragma once

// The map window's arithmetic and state without widgets: the map list of a
// folder, the names of a map's picture and calibration file, loading the
// picture, the zoom, placing a grid position on the shown map, and the
// transparent drawing layer with its markers and lines.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "flightlines/Kalibratie.h"

class QPainter;
class QRect;

namespace flightlines {

// The "*.coo" files of the folder (any letter case), sorted by name
// without regard to case.
QStringList KaartLijst(const QString& folder);

// The map picture of a list entry or chosen file: the name without its
// last three characters, followed by "BMP" ("W_Europa.coo" gives
// "W_Europa.BMP"). The calibration file of a map: likewise with "COO".
QString KaartNaam(const QString& cooBestand);
QString CooBestand(const QString& kaartNaam);

// The path of an existing file as its folder spells the name (found
// without regard to case); empty when there is none.
QString BestaandPad(const QString& pad);

struct GeladenKaart {
    QImage beeld;  // null when refused
    QString fout;  // the message when refused
};

// Loads a map picture (BMP or JPEG, known by its content), found in its
// folder without regard to case. A missing or unreadable file, a picture
// of width or height 0 ("Picture breedte is 0") and a picture beyond the
// picture reader's limits are refused with a message.
GeladenKaart LaadKaart(const QString& pad);

// The fit factor of a picture in the view area: the smaller of
// view/picture per axis, each at most 1. Nothing for a picture of width or
// height 0 (or a view of nothing).
std::optional<float> PasZoom(int viewBreedte, int viewHoogte, int beeldBreedte, int beeldHoogte);

// The size of the map panel: floor(rand + getoond + 0.5).
int PaneelMaat(int rand, float getoond);

// Placing a grid position (two decimal texts) on the shown map.
struct Plaatsing {
    enum Uitkomst { Geplaatst, NietIngegeven, BuitenBereik } uitkomst = NietIngegeven;
    // The screen position (also when outside the map); 0, 0 when not given.
    int sx = 0, sy = 0;
    bool Gelukt() const { return uitkomst == Geplaatst; }
};
Plaatsing Plaats(const QString& x, const QString& y, const Kalibratie& k, float getoondBreedte, float getoondHoogte);

// The grid position under a pointer position; nothing while not calibrated.
std::optional<QPoint> GridOnder(int px, int py, const Kalibratie& k);

// The messages of a placement that failed.
QString PlaatsingMelding(Plaatsing::Uitkomst uitkomst);
inline const QString kOngeldigeCoordinaten = QStringLiteral("Ongeldige coördinaten");

// The drawing layer over the map: a list of markers and lines drawn over
// the picture, so that clearing it shows the plain map again. Positions
// are pixels of the shown map.
class Tekenlaag {
public:
    struct Item {
        enum Soort { Marker, Lijn, Loodlijn } soort;
        QPoint a, b;
        QColor kleur;
        int breedte = 1;
    };

    void Wis() { items_.clear(); }
    // A position marker: a black disc of radius 8 with a black ring of radius 5.
    void Markeer(QPoint p);
    void Lijn(QPoint van, QPoint naar, const QColor& kleur, int breedte);
    // A vertical line over the whole height of the layer.
    void Loodlijn(int x, const QColor& kleur);
    const std::vector<Item>& Items() const { return items_; }
    bool Leeg() const { return items_.empty(); }

    // Draws the items; hoogte is the layer's height (for vertical lines).
    void Teken(QPainter& p, int hoogte) const;

private:
    std::vector<Item> items_;
};

}  // namespace flightlines
