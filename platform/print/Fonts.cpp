/*
 * Turns the font description of a print canvas into a QFont on an installed family; names are
 * compared trimmed and without regard to case.
 */
#include "platform/print/Fonts.h"

#include "platform/print/Canvas.h"

namespace print {

QString FontFamily(const QString& name) {
    const QString n = name.trimmed();
    if (n.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
    if (n.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Mono");
    if (n.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Serif");
    // A name that is already mapped comes back as it is, so mapping twice does no harm.
    if (n.startsWith(QLatin1String("Liberation "), Qt::CaseInsensitive)) return n;
    return QStringLiteral("Liberation Mono");
}

QFont MakeFont(const Font& font) {
    QFont f(FontFamily(font.name));
    // Qt takes only point sizes above zero; 0 or less becomes 1 point.
    f.setPointSizeF(font.size > 0 ? font.size : 1);
    f.setBold(font.style & fsBold);
    f.setItalic(font.style & fsItalic);
    f.setUnderline(font.style & fsUnderline);
    f.setStrikeOut(font.style & fsStrikeOut);
    f.setKerning(false);
    return f;
}

}  // namespace print
