/*
 * Fits photos into areas of a pedigree page and finds where each photo slot belongs. Fitting
 * compares height to width of photo and area, takes over the side that limits, and rounds the
 * other. The slot's area depends on the layout and grows with the box corrections.
 */
#include "pedigree/StamkaartFoto.h"

#include <QFileInfo>

#include <algorithm>

#include "pigeons/DuifFotoBeeld.h"
#include "platform/print/Canvas.h"

namespace pedigree {

// The suffix is the part after the last dot; "JPEG" is not accepted, even though it is the same
// format.
bool IsStamkaartFoto(const QString& pad) {
    const QString ext = QFileInfo(pad).suffix().toUpper();
    return ext == QStringLiteral("BMP") || ext == QStringLiteral("JPG");
}

// A photo of 300 by 600 in an area of 100 by 100 becomes 50 wide and 100 high, shifted 25 to the
// right. An empty photo or area gives an empty rectangle.
QRect PasFoto(QSize foto, double hoogte, double breedte, double boven, double links) {
    const int a = int(hoogte), b = int(breedte);
    const double w = foto.width(), h = foto.height();
    if (w <= 0 || h <= 0 || a <= 0 || b <= 0) return {};
    if (h / w > double(a) / b) {
        const int dw = int(w * a / h + 0.5);
        return {int(links + (b - dw) / 2.0), int(boven), dw, a};
    }
    const int dh = int(h * b / w + 0.5);
    return {int(links), int(boven + (a - dh) / 2.0), b, dh};
}

bool TekenFoto(print::Canvas& c, const QString& pad, double hoogte, double breedte, double boven, double links) {
    if (pad.isEmpty() || !QFileInfo(pad).isFile() || !IsStamkaartFoto(pad)) return false;
    const pigeons::GeladenBeeld geladen = pigeons::LaadBeeld(pad);
    if (!geladen.Ok()) return false;
    const QRect r = PasFoto(geladen.beeld.size(), hoogte, breedte, boven, links);
    if (r.isEmpty()) return false;
    // The far corner is left plus width, because QRect::right() lies one pixel less.
    c.StretchDraw(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), geladen.beeld);
    return true;
}

FotoVakPlaats PlaatsFotoVak(int slot, StamLayout l, bool drieFotos, QSize beeld, const StamMaat& m,
                            double corPercX, double corPercY) {
    FotoVakPlaats uit;
    const int links = int(2.6 * m.px + m.margeLinksPx), boven = int(4 * m.py + m.margeBovenPx);
    double mm = 40;
    if (l == StamLayout::Gen7) mm = 30;
    if (l == StamLayout::Verticaal) mm = 38;
    if (l == StamLayout::HalfBlad && drieFotos) mm = 60;
    // At 10 pixels per mm and a correction of 110, 40 mm becomes 400 + 40 = 440 pixels.
    const int hoogte = int(mm * m.py + mm * m.py * (corPercY - 100) / 100);
    const int breedte = int(mm * m.px + mm * m.px * (corPercX - 100) / 100);
    const double w = beeld.width(), h = beeld.height();
    if (w <= 0 || h <= 0 || hoogte <= 0 || breedte <= 0) return uit;
    int dw = breedte, dh = hoogte;
    // The same choice as in PasFoto, but here the size is needed apart from the place, since most
    // cases centre on a point.
    if (h / w > double(hoogte) / breedte)
        dw = int(w * hoogte / h + 0.5);
    else
        dh = int(h * breedte / w + 0.5);
    // Takes the centre of the photo in millimetres, so photos of any shape stay in the middle of
    // their slot.
    auto midden = [&](double xMm, double yMm) {
        return QRect(int(xMm * m.px + m.margeLinksPx) - dw / 2, int(yMm * m.py + m.margeBovenPx) - dh / 2, dw, dh);
    };
    if (l == StamLayout::Verticaal) {
        // This centre falls in the middle of the photo frame that TekenVerticaalKader draws.
        uit.foto = midden(99, 113);
        uit.metNaam = false;
    } else if (l == StamLayout::HalfBlad && drieFotos) {
        static const double x[] = {33, 98, 163};
        // Slot numbers outside 1 to 3 take the nearest slot.
        uit.foto = midden(x[std::clamp(slot, 1, 3) - 1], 180);
        uit.naam = {uit.foto.left(), int(210 * m.py + m.margeBovenPx)};
    } else if (l == StamLayout::Gen4 && slot == 2) {
        uit.foto = midden(71, 145);
        uit.naam = {uit.foto.left(), int(145 * m.py + m.margeBovenPx + dh / 2)};
    } else {
        uit.foto = QRect(links, boven, dw, dh);
        // The name goes below the whole area, not below the photo, so its height on the page is
        // the same for every photo shape.
        uit.naam = {links, boven + hoogte};
    }
    return uit;
}

// Measures again after each dropped character; a width too small for one character leaves an empty
// text.
QString PasNaam(print::Canvas& c, const QString& naam, int breedte) {
    QString t = naam;
    while (!t.isEmpty() && c.TextWidth(t) > breedte) t.chop(1);
    return t;
}

}  // namespace pedigree
