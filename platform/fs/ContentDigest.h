#pragma once

// The digest of a file's content that the swap's plan keeps (SwapPlan.h)
// and the zip layer makes as it writes a file: the first 16 bytes of the
// SHA-256 of the content, in hexadecimal.

#include <QByteArray>
#include <QString>

namespace fs {

// The digest of bytes as they come: Add each piece, then Result() (once).
class ContentDigest {
public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;
    void Add(const char* bytes, qint64 size);
    QByteArray Result();
    // The digest of the file's content as it reads now (through a link);
    // "" where it cannot be read, or is no regular file, or is larger than
    // any file of a loft (PlainFile.h).
    static QByteArray OfFile(const QString& path);
    // How many bytes of the SHA-256 the digest keeps.
    static constexpr int kBytes = 16;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace fs
