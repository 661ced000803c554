#include "platform/fs/PathText.h"

#include <QFile>

namespace fs {

QByteArray PathAsText(const QString& path) { return QFile::encodeName(path).toPercentEncoding("/"); }

bool PathFromText(QByteArrayView text, QString* path) {
    const QByteArray raw = QByteArray::fromPercentEncoding(text.toByteArray());
    *path = QFile::decodeName(raw);
    return !raw.contains('\0');
}

}  // namespace fs
