#pragma once

// The calibration of a map picture: two reference positions per axis tie
// pixel columns and rows to grid X and Y. It is kept beside the picture in
// a ".COO" file of eight lines (CR LF), each a decimal integer:
//   1-4  grid X of X1, grid X of X2, grid Y of Y1, grid Y of Y2 (as typed)
//   5-8  the pixel of X1, X2 (columns), Y1, Y2 (rows) at full size x 10000

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace flightlines {

// Screen x = (grid X - x0) * schaalX and screen y = (y0 - grid Y) * schaalY,
// single precision. All zero while a map has no calibration.
struct Kalibratie {
    float x0 = 0, y0 = 0, schaalX = 0, schaalY = 0;
    bool Gezet() const { return schaalX != 0 && schaalY != 0; }
};

// The eight texts of the calibration dialog: grid values as typed, pixels
// at the current zoom.
struct KoppelVelden {
    QString coordX1, coordX2, coordY1, coordY2;
    QString schermX1, schermX2, schermY1, schermY2;
};

struct KalibratieUitkomst {
    bool ok = false;
    // Why a complete set is refused (equal grid values or pixels on one axis);
    // empty when a text is no whole number, which is refused without a word.
    QString melding;
    Kalibratie kalibratie;
};

// The calibration from the eight texts.
KalibratieUitkomst Bereken(const KoppelVelden& v);

// A whole number in the range of a 32-bit integer ("  12" and "-3" too).
std::optional<int> LeesGeheel(const QString& tekst);

// A shown pixel (at zoom) as the file keeps it: floor(pixel / zoom * 10000 + 0.5).
// "" for a text that is no whole number or a zoom of 0.
QString NaarBestand(const QString& pixel, float zoom);
// A file value as the pixel shown at zoom: floor(value * zoom * 0.0001 + 0.5).
QString VanBestand(const QString& bestandsWaarde, float zoom);

struct CooInhoud {
    QString fout;  // why the file is refused; empty when read
    // The first eight lines; a file with fewer lines gives fewer texts.
    QStringList regels;
};

// Reads the content of a ".COO" file. Lines after the eighth are ignored.
// A file that is too large, or whose first eight lines are not all whole
// numbers, is refused.
CooInhoud LeesCoo(const QByteArray& inhoud);

// The eight lines of the dialog's texts for the file: grid values as
// typed, pixels through NaarBestand.
QStringList CooRegels(const KoppelVelden& v, float zoom);
// The lines with CR LF.
QByteArray SchrijfCoo(const QStringList& regels);

// The dialog's texts after loading: lines 1-4 as they are, 5-8 through
// VanBestand; texts of missing lines stay as they were in `huidig`.
KoppelVelden VeldenUitCoo(const QStringList& regels, float zoom, const KoppelVelden& huidig);

}  // namespace flightlines
