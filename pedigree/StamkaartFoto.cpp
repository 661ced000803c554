#include "pedigree/StamkaartFoto.h"

#include <QFileInfo>

#include "pigeons/DuifFotoBeeld.h"
#include "platform/print/Canvas.h"

namespace pedigree {

bool IsStamkaartFoto(const QString& pad) {
    const QString ext = QFileInfo(pad).suffix().toUpper();
    return ext == QStringLiteral("BMP") || ext == QStringLiteral("JPG");
}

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
    c.StretchDraw(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), geladen.beeld);
    return true;
}

}  // namespace pedigree
