/*
 * Joins the lines into one text, encodes it with the shared encoder and hands the bytes to the
 * replacing writer.
 */
#include "core/TekstBestand.h"

#include "platform/fs/Replace.h"

namespace core {

namespace {
TextEncoder& Encoder() {
    static TextEncoder encoder;
    return encoder;
}
}  // namespace

void SetTextEncoder(TextEncoder encoder) { Encoder() = std::move(encoder); }

bool SaveTextLines(const QString& path, const QStringList& lines, QString* error) {
    QString text;
    // The 2 counts each CR LF, so one reservation holds the whole text.
    qsizetype size = 0;
    for (const QString& l : lines) size += l.size() + 2;
    text.reserve(size);
    for (const QString& l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    const QByteArray bytes = Encoder() ? Encoder()(text) : text.toLatin1();
    return fs::WriteReplacing(path, bytes, fs::Durability::Durable, error);
}

}  // namespace core
