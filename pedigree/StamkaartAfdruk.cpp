/*
 * Works out the scales for a printed or saved pedigree page and the name of a saved picture. Both
 * scales divide the page by the same grid of 196 by 290 millimetres; the name functions go from
 * proposal through chosen type to final extension.
 */
#include "pedigree/StamkaartAfdruk.h"

#include <QStringList>

#include <algorithm>

namespace pedigree {

// The correction shrinks the grid that the page is divided by. At 110 the height counts as 290 -
// 29 = 261 mm, so 2900 pixels give about 11.1 pixels per mm where 100 gives 10.
StamMaat PrinterMaat(int paginaBreedte, int paginaHoogte, double corPercX, double corPercY) {
    StamMaat m;
    m.py = paginaHoogte / (290 - (corPercY - 100) * 0.01 * 290);
    m.px = paginaBreedte / (196 - (corPercX - 100) * 0.01 * 196);
    return m;
}

StamMaat AfbeeldingMaat(int breedte, int hoogte) {
    StamMaat m;
    m.py = hoogte / 290.0;
    m.px = breedte / 196.0;
    return m;
}

QString LayoutAchtervoegsel(StamLayout l) {
    switch (l) {
    case StamLayout::Gen4:
    case StamLayout::Gen4Extra:
    case StamLayout::Verticaal: return QStringLiteral("_4gen");
    case StamLayout::Gen3: return QStringLiteral("_3gen");
    case StamLayout::Gen5: return QStringLiteral("_5gen");
    case StamLayout::Gen6: return QStringLiteral("_6gen");
    case StamLayout::Gen7: return QStringLiteral("_7gen");
    default: return {};
    }
}

QString AfbeeldingNaamVoorstel(const QString& ringTekst, StamLayout l) {
    return QStringLiteral("Veldrinax_") + ringTekst + LayoutAchtervoegsel(l);
}

QString AfbeeldingFilter() { return QStringLiteral("JPG (*.jpg);;BMP (*.bmp)"); }

// The chosen filter wins over the typed name: "kaart.bmp" under the JPG filter is a JPEG.
AfbeeldingSoort AfbeeldingSoortVan(const QString& gekozenFilter, const QString& naam) {
    if (gekozenFilter.startsWith(QStringLiteral("BMP"))) return kAfbeeldingBitmap;
    if (gekozenFilter.startsWith(QStringLiteral("JPG"))) return kAfbeeldingJpeg;
    return naam.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? kAfbeeldingBitmap : kAfbeeldingJpeg;
}

// Every type other than kAfbeeldingJpeg is handled as a bitmap.
QString AddAfbeeldingExtensie(const QString& naam, int soort) {
    const QString ext = soort == kAfbeeldingJpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
    if (naam.size() <= 4) return naam + ext;
    const QStringList eigen = soort == kAfbeeldingJpeg ? QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg")}
                                                       : QStringList{QStringLiteral("bmp")};
    static const QStringList beeldExtensies{"bmp", "dib", "jpg", "jpeg", "jpe", "jfif", "png", "gif", "tif", "tiff",
                                            "webp", "ico", "pcx", "tga", "ppm", "pgm", "pbm", "xpm", "heic", "svg"};
    // The extension of the file's own name, not of a folder with a dot.
    const qsizetype scheiding = std::max(naam.lastIndexOf(u'/'), naam.lastIndexOf(u'\\'));
    const qsizetype punt = naam.lastIndexOf(u'.');
    // A dot in a folder name or at the very start of the file name starts no extension, so
    // "map.x/kaart" and "map/.bmp" both give an empty one. Without any dot, punt is -1 and the
    // test fails too.
    const QString eigenExt = punt > scheiding + 1 ? naam.mid(punt + 1).toLower() : QString();
    if (eigen.contains(eigenExt)) return naam;
    // Only known picture extensions are cut off, so the "2024" in "kaart.2024" survives.
    if (beeldExtensies.contains(eigenExt)) return naam.left(punt) + ext;
    return naam + ext;
}

}  // namespace pedigree
