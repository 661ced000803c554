#pragma once

// Reading and writing the pictures of the birds: JPEG through libjpeg,
// BMP through Qt. The size is always read from the file's header before
// any pixel is decoded, so a damaged or outsized file is refused (or shown
// smaller) before it can take the memory or the time of the program. Big
// JPEG files are decoded at 1/2, 1/4 or 1/8 of their size by libjpeg.

#include <QImage>
#include <QSize>
#include <QString>

namespace pigeons {

enum class BeeldSoort { Onbekend, Jpeg, Bmp };

struct BeeldKop {
    BeeldSoort soort = BeeldSoort::Onbekend;
    QSize grootte;
};

// A picture of more pixels than this is shown smaller (JPEG) or refused
// (BMP, which cannot be decoded at a smaller size). The cap is on the
// pixels, whatever the shape: a wide map of few rows opens whole.
inline constexpr qint64 kGrootBeeldPunten = 40LL * 1000 * 1000;
// A huge picture is shown inside a square of this side.
inline constexpr int kVerkleindeZijde = 2048;
// Beyond this a JPEG is refused too.
inline constexpr qint64 kMaxBeeldPunten = 400LL * 1000 * 1000;

// The kind (by content, not by name) and size from the file's header. False
// with the reason in fout when the file is missing, unreadable or no
// picture of a known kind.
bool LeesBeeldKop(const QString& pad, BeeldKop& kop, QString* fout = nullptr);

struct GeladenBeeld {
    QImage beeld;            // null when refused
    QSize origineel;         // the size the file gives
    bool verkleind = false;  // a full-size request was too big and came back smaller
    QString fout;            // why it was refused
    bool Ok() const { return !beeld.isNull(); }
};

// Loads a picture. With an empty doos the picture comes at full size, a
// huge one inside kVerkleindeZijde (verkleind set); otherwise it is made
// to fit the doos, keeping its proportions (never enlarged). A truncated
// file, a file that is no picture and a picture beyond the limits are
// refused with the reason.
GeladenBeeld LaadBeeld(const QString& pad, QSize doos = {});

// Writes a JPEG or a BMP file in place of the file there (through a link),
// in one step: a failure leaves the old file whole. False with the cause in
// Dutch ("de schijf is vol") when it cannot.
bool SchrijfJpeg(const QImage& beeld, const QString& pad, int kwaliteit = 90, QString* fout = nullptr);
bool SchrijfBmp(const QImage& beeld, const QString& pad, QString* fout = nullptr);

// The size of a picture panel of the given side for a picture: the longer
// side takes the panel's side, the other one follows in proportion, rounded
// to the nearest pixel. An empty picture gives an empty size.
QSize PanelMaat(QSize beeld, int zijde);

}  // namespace pigeons
