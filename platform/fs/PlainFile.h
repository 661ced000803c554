#pragma once

// A file read from a folder that others can write: a start folder, a data
// location, a disk a swap or a backup uses. Whatever anyone put under the
// name, reading it must not stop the program: a FIFO opened for reading
// waits for a writer for ever, a device may never end, a link may lead
// anywhere, a huge file would be read whole. So such a file is opened
// without following a link (a link under the name is passed by) and
// without blocking, and read only where it is a regular file, and never
// more of it than its reader asked for. Every reader of such a file (a
// plan, a mark, a note of work elsewhere, a journal, the settings files)
// opens it here.

#include <QByteArray>
#include <QString>

#include <functional>

namespace fs {

// The most a reader of a whole file of a loft reads (a table, a photo, a
// settings file): far beyond any a loft holds. A file larger (a sparse file
// of many gigabytes put under the name) is refused at once, where reading it
// through would keep the reader busy for minutes.
constexpr qint64 kMostOfALoftFile = qint64(16) << 30;

class PlainFile {
public:
    // Whether a link under the name is followed to the file at the end of
    // its chain. Only for the user's own settings files, which the program
    // also saves through a link (Replace.h); the file found there must still
    // be a regular one, opened without blocking.
    enum class Links { NotFollowed, Followed };

    explicit PlainFile(const QString& path, Links links = Links::NotFollowed);
    // The name in the open folder `dir`, never through a link.
    PlainFile(int dir, const QByteArray& name);
    ~PlainFile();
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    // True when it is open and a regular file.
    bool IsOpen() const { return fd_ >= 0; }
    // Why not, as errno: ENOENT (nothing under the name), ELOOP (a link, not
    // followed, or a loop of links), EISDIR (a folder), ENODEV (a FIFO, a
    // device, a socket), or what the open said.
    int Failure() const { return failure_; }
    // The size when it was opened.
    qint64 Size() const { return size_; }
    // The descriptor it read through (to hold the file by, to read it
    // further), -1 when it is not open.
    int Descriptor() const { return fd_; }

    // Up to `n` bytes from `offset` (fewer at the end of the file); empty
    // when it is not open or the read failed.
    QByteArray ReadAt(qint64 offset, qint64 n) const;
    // The whole file when it holds at most `most` bytes; false when it is not
    // open, holds more (Failure() then says EFBIG) or could not be read.
    bool ReadAll(qint64 most, QByteArray* bytes);
    // The whole file from its start, piece by piece into `sink` (which says
    // false to stop), when it holds at most `most` bytes: a file that holds
    // more is not read at all, or no further than the bound should it grow
    // meanwhile (Failure() then says EFBIG). False when it is not open, holds
    // more, a read failed (Failure() says why) or the sink stopped.
    bool ReadEach(qint64 most, const std::function<bool(const char*, qint64)>& sink);

    // Why it could not be opened or read, in the words of a message: what
    // stands under the name where that is no regular file (a link, a folder,
    // a FIFO or device), else the system's cause of a failed read.
    QString FailureText() const;

    // The descriptor handed over to the caller, who closes it; -1 when it
    // is not open. The file is no longer open here.
    int Release();

private:
    void Judge();

    int fd_ = -1;
    int failure_ = 0;
    bool followed_ = false;  // a link under the name was followed
    qint64 size_ = -1;
};

}  // namespace fs
