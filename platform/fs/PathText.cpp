/*
 * Turns paths into text two ways: a reversible percent-encoding of their disk bytes, and a one-way
 * form for messages.
 */
#include "platform/fs/PathText.h"

#include <QDir>
#include <QFile>

namespace fs {

QByteArray PathAsText(const QString& path) { return QFile::encodeName(path).toPercentEncoding("/"); }

bool PathFromText(QByteArrayView text, QString* path) {
    const QByteArray raw = QByteArray::fromPercentEncoding(text.toByteArray());
    *path = QFile::decodeName(raw);
    // Text such as "%00" gives false, yet *path is already overwritten by then.
    return !raw.contains('\0');
}

QString ShownText(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A newline shows as "<10>", just as a name literally holding "<10>" does.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            shown += QStringLiteral("<%1>").arg(int(u));
        else
            shown += c;
    }
    return shown;
}

QString Shown(const QString& path) { return ShownText(QDir::toNativeSeparators(path)); }

}  // namespace fs
