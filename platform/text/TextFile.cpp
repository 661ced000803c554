#include "platform/text/TextFile.h"

#include "platform/fs/Cause.h"
#include "platform/fs/PlainFile.h"
#include "platform/fs/Replace.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace text {

ReadResult ReadLines(const QString& path, CodePage codePage, const ReadLimits& limits) {
    ReadResult result;
    // Not there: no file, nor one a dangling link names (a save makes that
    // file, as every replace through a link does). A link that cannot be
    // followed (a loop) is there and cannot be read.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return result;
    result.exists = true;
    // A link is followed (the save writes through it too), but never to
    // anything but a regular file, and never waiting: a FIFO under the name
    // would stop the reader for good.
    const fs::PlainFile file(path, fs::PlainFile::Links::Followed);
    if (!file.IsOpen()) {
        result.error = file.Failure() == EISDIR   ? QStringLiteral("geen bestand")
                       : file.Failure() == ENODEV ? QStringLiteral("geen gewoon bestand")
                                                  : fs::Cause(file.Failure(), fs::Doing::Reading);
        return result;
    }
    // As much as it holds up to the limit, and a byte more to tell a longer
    // file: a read of the whole limit would set it aside for every small file.
    QByteArray data = file.ReadAt(0, std::min(file.Size(), limits.maxBytes) + 1);
    if (data.isEmpty() && file.Size() > 0) {
        result.error = fs::Cause(EIO);
        return result;
    }
    result.truncated = data.size() > limits.maxBytes;
    // A file larger than its reader's bound cannot be read whole: it is
    // said, as a file that cannot be read at all is, and its caller keeps
    // it (a save over it would lose what lies beyond the bound). What was
    // read of it is in `lines` all the same.
    if (result.truncated) {
        data.truncate(limits.maxBytes);
        result.error = QStringLiteral("het bestand is groter dan %1 bytes en kan niet helemaal worden gelezen").arg(limits.maxBytes);
    }
    result.ok = !result.truncated;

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
