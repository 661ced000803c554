#include "platform/text/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace text {

ReadResult ReadLines(const QString& path, CodePage codePage, const ReadLimits& limits) {
    ReadResult result;
    QFile file(path);
    if (!file.exists()) return result;
    result.exists = true;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        if (result.error.isEmpty()) result.error = QStringLiteral("geen bestand");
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
        result.error = file.errorString();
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
                    const BeforeReplaceHook& beforeReplace, bool durable) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo target(path);
    if (target.isDir()) return fail(QStringLiteral("is een map"));
    // The temporary file lies beside the target, so the rename stays on one
    // file system and replaces the target in one step.
    QTemporaryFile temp(target.absolutePath() + u'/' + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) return fail(temp.errorString());
    // Written in pieces: a long list never needs all its bytes in memory at once.
    constexpr qsizetype kStuk = 1 << 18;
    QByteArray data;
    data.reserve(kStuk + 4096);
    const auto schrijf = [&] {
        const bool ok = temp.write(data) == data.size();
        data.resize(0);
        return ok;
    };
    for (const QString& line : lines) {
        EncodeAppend(data, line, codePage);
        data += "\r\n";
        if (data.size() >= kStuk && !schrijf()) return fail(temp.errorString());
    }
    if (!schrijf() || !temp.flush()) return fail(temp.errorString());
    if (durable && ::fsync(temp.handle()) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // A temporary file is made private; give the result the old file's rights
    // (or the usual ones for a new file).
    temp.setPermissions(target.exists() ? target.permissions()
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (beforeReplace && !beforeReplace(temp.fileName())) return fail(QStringLiteral("opslaan afgebroken"));
    temp.close();
    const QByteArray from = QFile::encodeName(temp.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (::rename(from.constData(), to.constData()) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    temp.setAutoRemove(false);
    // Make the new directory entry durable as well.
    const int dir = durable ? ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY) : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (error) error->clear();
    return true;
}

}  // namespace

bool WriteLinesAtomic(const QString& path, const QStringList& lines, CodePage codePage, QString* error,
                      const BeforeReplaceHook& beforeReplace) {
    return WriteReplacing(path, lines, codePage, error, beforeReplace, true);
}

bool WriteWorkLines(const QString& path, const QStringList& lines, CodePage codePage, QString* error) {
    return WriteReplacing(path, lines, codePage, error, {}, false);
}

}  // namespace text
