#pragma once

// A table file held against every writer while something else takes its
// place: the lock SQLite itself takes on a file it writes to (its exclusive
// lock, the same locks another program's or workstation's SQLite honours).
// The file is first settled as opening it settles it: a journal a killed
// writer left is played back by the engine, and a file a tool left in WAL
// mode goes back to the rollback journal; a file the engine cannot read as a
// table (damaged, or no table at all) is held without being read. A running
// writer is waited for as long as the busy time-out says; one that does not
// finish refuses the hold.
//
// A file this program may read but not write (no write permission, in a
// folder it may write) is held by read locks on every byte SQLite's writers
// lock: no writer of any program can begin or commit while it is held.
//
// While held, the file's bytes are read through the hold's own handle of it
// (Size, ReadAt): never by another descriptor of this process, which would
// lose the hold's locks the moment it closed, nor by another connection,
// which the hold's own lock would keep out.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>
#include <sys/types.h>

struct sqlite3;
struct sqlite3_file;

namespace db {

namespace detail {
class WriterWait;
}

class TableWriteHold {
public:
    // Whether a hold waits for a writer of another program (the busy time).
    enum class Waits { ForWriters, Not };
    // Holds the file at `path`; a path with no file has nothing to hold.
    explicit TableWriteHold(const QString& path, Waits waits = Waits::ForWriters);
    // The same, a writer waited for with `wait` (not at all without one):
    // for the holds of several files that wait within one busy time.
    TableWriteHold(const QString& path, detail::WriterWait* wait);
    ~TableWriteHold();
    TableWriteHold(const TableWriteHold&) = delete;
    TableWriteHold& operator=(const TableWriteHold&) = delete;

    // Empty while the file is held (or there was none); else why not, in
    // Dutch (the layer's lock message when another program writes to it).
    const QString& Error() const { return error_; }
    // The path it was asked to hold.
    const QString& Path() const { return path_; }
    // True while a file is held.
    bool Holds() const { return conn_ != nullptr || fd_ >= 0; }
    // True when the file at `path` is the one held (the same file on its
    // disk, by whatever name).
    bool IsOf(const QString& path) const;
    // True when it was refused because another program writes to the file
    // now (or keeps it in WAL mode): waiting may help.
    bool Busy() const { return busy_; }

    // The held file's bytes, the state its last commit left: its size, or
    // -1 with *why; and `n` of its bytes from `offset` into `into`, false
    // with *why.
    qint64 Size(QString* why) const;
    bool ReadAt(qint64 offset, char* into, qint64 n, QString* why) const;

private:
    void Hold(detail::WriterWait* wachten);
    void HoldReadOnly(detail::WriterWait* wachten);

    QString path_;
    sqlite3* conn_ = nullptr;
    sqlite3_file* file_ = nullptr;
    bool inTransaction_ = false;  // held by the engine's own exclusive transaction
    int fd_ = -1;                 // a read-only file, held by read locks of its own descriptor
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    QString error_;
    bool busy_ = false;
};

// Holds every file at `paths` together, all or none: one a writer keeps out
// is waited for alone, with nothing else held meanwhile (a writer whose
// transaction spans two of them, waiting for the second while it keeps the
// first, would otherwise wait for this program as it waits for that
// writer), then the rest are taken again; one wait, within the busy time in
// all. The holds in the order of `paths`, or none with why in *why (the
// message of the file that failed, or kept them out past the busy time).
std::vector<std::shared_ptr<TableWriteHold>> HoldTogether(const QStringList& paths, QString* why);

// The first `n` bytes of the file a hold holds (all of a shorter one) and
// its size, read by a connection of their own (Access::Held): another
// thread may read through the hold meanwhile, and the hold's locks stay.
// False, with why in *why, when the file cannot be read.
bool ReadHeldHead(const TableWriteHold& hold, qint64 n, QByteArray* head, qint64* size, QString* why);

}  // namespace db
