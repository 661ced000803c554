#include "platform/text/TextFile.h"

#include "platform/fs/Cause.h"
#include "platform/fs/Replace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace text {

ReadResult ReadLines(const QString& path, CodePage codePage, const ReadLimits& limits) {
    ReadResult result;
    QFile file(path);
    // Not there: no file, nor one a dangling link names (a save makes that
    // file, as every replace through a link does). A link that cannot be
    // followed (a loop) is there and cannot be read.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return result;
    result.exists = true;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        result.error = QFileInfo(path).isDir() ? QStringLiteral("geen bestand") : fs::Cause(file);
        return result;
    }
    // Read in pieces: a single read of maxBytes would set aside the whole
    // limit for every small file.
    QByteArray data;
    while (data.size() < limits.maxBytes) {
        const QByteArray part = file.read(qMin<qint64>(64 * 1024, limits.maxBytes - data.size()));
        if (part.isEmpty()) break;
        data += part;
    }
    if (file.error() != QFileDevice::NoError) {
        result.error = fs::Cause(file);
        return result;
    }
    result.truncated = !file.atEnd();
    result.ok = true;

    qsizetype start = 0;
    const qsizetype size = data.size();
    auto take = [&](qsizetype end) {
        const qsizetype length = end - start;
        if (length > limits.maxLineLength)
            ++result.droppedLines;
        else
            result.lines.append(Decode(data.mid(start, length), codePage));
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') continue;
        take(i);
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < size) {
        if (result.truncated)
            ++result.droppedLines;  // cut in the middle
        else
            take(size);
    }
    return result;
}

namespace {

bool WriteReplacing(const QString& path, const QStringList& lines, CodePage codePage, QString* error,
                    const BeforeReplaceHook& beforeReplace, fs::Durability durability) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // The new file keeps the old file's rights (a new one gets the usual ones).
    fs::ReplacementFile temp(path);
    if (!temp.IsOpen()) return fail(temp.Error());
    // Written in pieces: a long list never needs all its bytes in memory at once.
    constexpr qsizetype kStuk = 1 << 18;
    QByteArray data;
    data.reserve(kStuk + 4096);
    const auto schrijf = [&] {
        const bool ok = temp.File().write(data) == data.size();
        data.resize(0);
        return ok;
    };
    for (const QString& line : lines) {
        EncodeAppend(data, line, codePage);
        data += "\r\n";
        if (data.size() >= kStuk && !schrijf()) return fail(temp.WriteError());
    }
    if (!schrijf() || !temp.File().flush()) return fail(temp.WriteError());
    if (beforeReplace && !beforeReplace(temp.Path())) return fail(QStringLiteral("opslaan afgebroken"));
    return temp.Commit(durability, error);
}

}  // namespace

bool WriteLinesAtomic(const QString& path, const QStringList& lines, CodePage codePage, QString* error,
                      const BeforeReplaceHook& beforeReplace) {
    return WriteReplacing(path, lines, codePage, error, beforeReplace, fs::Durability::Durable);
}

bool WriteWorkLines(const QString& path, const QStringList& lines, CodePage codePage, QString* error) {
    return WriteReplacing(path, lines, codePage, error, {}, fs::Durability::WorkFile);
}

}  // namespace text
