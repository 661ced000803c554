#pragma once

// Reading a table file through the engine's own handle of it (the
// sqlite3_file of a connection), for the readers of a file's committed
// bytes (Committed.h, WriteHold.h). Inside the table layer only.

#include <QElapsedTimer>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_file;

namespace db::detail {

// The connection's handle of its main file; nullptr when it has none.
sqlite3_file* MainFile(sqlite3* conn);

// The file's size, or -1 with why in *why (naming `path`).
qint64 EngineSize(sqlite3_file* file, const QString& path, QString* why);
// `n` bytes from `offset` into `into`; false with why in *why.
bool EngineRead(sqlite3_file* file, const QString& path, qint64 offset, char* into, qint64 n, QString* why);

// True when the first bytes of the file (at least 20 of them) say it is
// kept in WAL mode.
bool SaysWal(const char* head, qint64 n);

// The bytes of a file of `size` bytes, read piece by piece with `readAt`,
// into `sink` in order; false when a read fails (with its *why) or the
// sink answers false.
bool Stream(qint64 size, const std::function<bool(qint64 offset, char* into, qint64 n, QString* why)>& readAt,
            const std::function<bool(const char*, qint64)>& sink, QString* why);

// The "what happened" of a failed read of a table file, naming it.
QString ReadFailure(const QString& path, const QString& cause);

// Lets go of the reads this program keeps on its tables in the thread of
// the application (an event's and a read scope's, see ReadScope), for a
// wait that is not a read of them; elsewhere nothing.
void LetReadsGo();

// Who holds SQLite's locks of a file (its pending byte, its shared bytes),
// asked of the file's POSIX locks through a descriptor this process has
// open on the file (the engine's own; none is opened for it, as closing one
// would end every lock this process holds on the file), the file known by
// its device and inode. A process id; 0 where no other process is seen,
// or where this cannot be told (no descriptor, a file system that does not
// say). This process's own locks are never seen.
//
// The process whose lock keeps a new reader out: a writer in its commit,
// or one waiting to begin it.
qint64 WriterKeepingReadersOut(quint64 device, quint64 inode);
// The process waiting to write the file while others read it (it holds
// the pending byte; while this process reads the file, no one can hold
// more than that).
qint64 WriterWaitingForReaders(quint64 device, quint64 inode);

// Tells the tests' observer of TableFile's steps (TableFile::ObserveSteps).
void TableStep(const char* name);

// The wait for another program's writer: as long as the busy time-out says,
// from the moment the object is made; the tests' observer of the steps
// hears "waiting" when it first waits. A wait of what is not a read of the
// event (a hold, a change back from WAL mode, a backup's read of committed
// bytes) first lets go of the reads this program keeps on its tables in the
// thread of the application (LetReadsGo): that writer may be waiting for
// one of them. A read's wait keeps them (see ReadScope).
class WriterWait {
public:
    enum Waiter { NotARead, ARead };
    explicit WriterWait(Waiter waiter = NotARead);
    // False once the time is up; else waits a moment and says true.
    bool Again();
    // The same as the engine's busy handler of a connection (`wait` this).
    static int Handler(void* wait, int tries);

private:
    QElapsedTimer since_;
    Waiter waiter_;
    bool told_ = false;
};

// How a try to take one file of several ended: taken, kept out by a writer
// (only for a try that does not wait), or failed.
enum class Taken { Yes, Busy, Failed };

// Takes the files 0..n-1 all or none, for the readers and holds of several
// files together. `take(i, wait)` takes file i, waiting for a writer with
// `wait` (not at all when it is null); `letGo()` lets go of every file taken.
// A file a writer keeps out lets every one taken so far go; that writer is
// then waited for alone, with nothing else held (a writer whose transaction
// spans two of them, waiting for the second while it keeps the first, would
// otherwise wait for this program as it waits for that writer), and all are
// taken again. One wait, within the busy time in all. -1 once all are taken;
// else the file that failed or kept the files out past the busy time, with
// every file let go.
qsizetype TakeTogether(qsizetype n, const std::function<Taken(qsizetype i, WriterWait* wait)>& take,
                       const std::function<void()>& letGo);

// Brings a file a tool left in WAL mode back to the rollback journal on
// `conn` (nothing for a file that is not in WAL mode): its main file, or
// the one attached as `schema`. The change needs the file to itself, and
// the engine refuses it at once while another connection has the file
// open: it is tried again, as a writer waits, for as long as `wait` allows
// (once without one). SQLITE_OK, or the engine's code (a busy one where
// another connection kept the file open all that time).
int LeaveWal(sqlite3* conn, WriterWait* wait, const QString& schema = QStringLiteral("main"));

}  // namespace db::detail
