#include "platform/zip/Layout.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace zipfile::layout {

namespace {

const QByteArray kEnd("PK\5\6", 4), kEnd64("PK\6\6", 4), kLocator("PK\6\7", 4), kCentral("PK\1\2", 4),
    kLocal("PK\3\4", 4);

// A little-endian number of n bytes at i (the caller sees that they are there).
quint64 Le(QByteArrayView b, qsizetype i, int n) {
    quint64 v = 0;
    for (int k = n - 1; k >= 0; --k) v = (v << 8) | uchar(b[i + k]);
    return v;
}

// The open archive, read at its own offsets (never through the descriptor's
// shared position), and only while it is a regular file: its size is the
// one it has when it is looked at.
class Bytes {
public:
    explicit Bytes(int fd) : fd_(fd) {
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
    }
    qint64 size() const { return size_; }
    bool seek(qint64 at) {
        if (size_ < 0 || at < 0 || at > size_) return false;
        at_ = at;
        return true;
    }
    // Up to n bytes from where it stands, moving past them.
    QByteArray read(qint64 n) {
        if (size_ < 0 || n <= 0) return {};
        QByteArray bytes(qsizetype(std::min(n, size_ - at_)), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(fd_, bytes.data() + done, size_t(bytes.size() - done), off_t(at_ + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += got;
        }
        bytes.truncate(done);
        at_ += done;
        return bytes;
    }

private:
    int fd_;
    qint64 size_ = -1;
    qint64 at_ = 0;
};

// The end of the file where the end record lies: the record and the
// longest comment.
QByteArray Tail(Bytes& file) {
    const qint64 tail = std::min<qint64>(file.size(), 22 + 0xFFFF);
    if (tail < 22 || !file.seek(file.size() - tail)) return {};
    return file.read(tail);
}

struct End {
    quint64 count = 0;   // entries in the central directory
    quint64 size = 0;    // its size
    quint64 offset = 0;  // where it begins
};

// The end record at `at` in the tail; with a value too large for it, the
// 64-bit record that the locator right before it points at.
bool ReadEnd(Bytes& file, const QByteArray& tail, qsizetype at, End* end) {
    if (at + 22 > tail.size()) return false;
    *end = {Le(tail, at + 10, 2), Le(tail, at + 12, 4), Le(tail, at + 16, 4)};
    if (end->count != 0xFFFF && end->size != 0xFFFFFFFF && end->offset != 0xFFFFFFFF) return true;
    if (at < 20 || tail.mid(at - 20, 4) != kLocator) return false;
    const quint64 record = Le(tail, at - 20 + 8, 8);
    if (file.size() < 56 || record > quint64(file.size()) - 56 || !file.seek(qint64(record))) return false;
    const QByteArray r64 = file.read(56);
    if (r64.size() < 56 || !r64.startsWith(kEnd64)) return false;
    *end = {Le(r64, 32, 8), Le(r64, 40, 8), Le(r64, 48, 8)};
    return true;
}

// The offset of each entry's local header and its name, reading the
// record's count of entries of the central directory one by one, no further
// than its size; false when they are not all there, whole.
bool Walk(Bytes& file, const End& end, std::vector<quint64>* offsets, std::vector<CentralName>* names) {
    if (!file.seek(qint64(end.offset))) return false;
    quint64 left = end.size;
    for (quint64 i = 0; i < end.count; ++i) {
        const QByteArray entry = file.read(46);
        if (entry.size() < 46 || left < 46 || !entry.startsWith(kCentral)) return false;
        const qsizetype nameLength = qsizetype(Le(entry, 28, 2)), extraLength = qsizetype(Le(entry, 30, 2)),
                        rest = nameLength + extraLength + qsizetype(Le(entry, 32, 2));
        if (quint64(46 + rest) > left) return false;
        left -= quint64(46 + rest);
        const QByteArray more = file.read(rest);
        if (more.size() < rest) return false;
        quint64 offset = Le(entry, 42, 4);
        if (offset == 0xFFFFFFFF) {
            // In the 64-bit extra field the offset follows the sizes that
            // did not fit their own fields.
            const qsizetype skip = (Le(entry, 24, 4) == 0xFFFFFFFF ? 8 : 0) + (Le(entry, 20, 4) == 0xFFFFFFFF ? 8 : 0);
            const QByteArrayView extra = QByteArrayView(more).sliced(nameLength, extraLength);
            bool found = false;
            for (qsizetype q = 0; q + 4 <= extra.size() && !found;) {
                const qsizetype length = qsizetype(Le(extra, q + 2, 2));
                if (q + 4 + length > extra.size()) return false;
                if (Le(extra, q, 2) == 0x0001) {
                    if (skip + 8 > length) return false;
                    offset = Le(extra, q + 4 + skip, 8);
                    found = true;
                }
                q += 4 + length;
            }
            if (!found) return false;
        }
        offsets->push_back(offset);
        // Bit 11 of the general purpose flags: the name is in UTF-8.
        names->push_back({more.left(nameLength), (Le(entry, 8, 2) & 0x0800) != 0});
    }
    return true;
}

}  // namespace

qint64 DeclaredMemberCount(int fd) {
    Bytes file(fd);
    const QByteArray tail = Tail(file);
    End end;
    if (tail.isEmpty() || !ReadEnd(file, tail, tail.lastIndexOf(kEnd), &end)) return -1;
    return qint64(std::min<quint64>(end.count, quint64(INT64_MAX)));
}

bool CommentCutOff(int fd) {
    Bytes file(fd);
    const QByteArray tail = Tail(file);
    const qsizetype at = tail.lastIndexOf(kEnd);
    if (at < 0 || at + 22 > tail.size()) return false;
    return at + 22 + qsizetype(Le(tail, at + 20, 2)) > tail.size();
}

QByteArray CommentOf(int fd) {
    Bytes file(fd);
    const QByteArray tail = Tail(file);
    for (qsizetype at = tail.lastIndexOf(kEnd); at >= 0; at = at > 0 ? tail.lastIndexOf(kEnd, at - 1) : -1)
        if (at + 22 <= tail.size() && at + 22 + qsizetype(Le(tail, at + 20, 2)) == tail.size()) return tail.mid(at + 22);
    return {};
}

bool BeginsAsArchive(int fd) {
    char head[4];
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    return n == 0 || (n == 4 && QByteArrayView(head, 4) == kLocal);
}

LocalNames CompareLocalNames(int fd, quint64 count, qsizetype* member, QByteArray* name,
                             std::vector<CentralName>* all) {
    Bytes file(fd);
    if (file.size() < 0) return LocalNames::Unknown;
    const quint64 fileSize = quint64(file.size());
    const QByteArray tail = Tail(file);
    // The last end record whose central directory holds that many entries,
    // whole (a comment may hold the bytes of another record; an archive
    // whose comment holds many is not walked through for each).
    int tried = 0;
    for (qsizetype at = tail.lastIndexOf(kEnd); at >= 0 && tried < 16;
         at = at > 0 ? tail.lastIndexOf(kEnd, at - 1) : -1) {
        End end;
        if (!ReadEnd(file, tail, at, &end) || end.count != count || end.offset > fileSize ||
            end.size > fileSize - end.offset)
            continue;
        ++tried;
        std::vector<quint64> offsets;
        std::vector<CentralName> names;
        if (!Walk(file, end, &offsets, &names)) continue;
        if (all) *all = names;
        QSet<quint64> seen;
        seen.reserve(qsizetype(offsets.size()));
        for (size_t i = 0; i < offsets.size(); ++i) {
            *member = qsizetype(i);
            const QByteArray& stored = names[i].name;
            if (name) *name = stored;
            if (stored.contains('\0')) return LocalNames::Nul;
            if (seen.contains(offsets[i])) return LocalNames::Shared;
            seen.insert(offsets[i]);
            QByteArray header;
            if (offsets[i] <= fileSize - 30 && file.seek(qint64(offsets[i]))) header = file.read(30);
            const bool same = header.size() == 30 && header.startsWith(kLocal) &&
                              qsizetype(Le(header, 26, 2)) == stored.size() && file.read(stored.size()) == stored;
            if (!same) return LocalNames::Differ;
        }
        return LocalNames::Agree;
    }
    return LocalNames::Unknown;
}

std::vector<CentralName> CentralNames(int fd) {
    Bytes file(fd);
    const QByteArray tail = Tail(file);
    End end;
    std::vector<quint64> offsets;
    std::vector<CentralName> names;
    if (tail.isEmpty() || !ReadEnd(file, tail, tail.lastIndexOf(kEnd), &end) || !Walk(file, end, &offsets, &names)) return {};
    return names;
}

}  // namespace zipfile::layout
