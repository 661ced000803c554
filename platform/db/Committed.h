#pragma once

// A table file's committed bytes: the file as the engine's last commit
// left it, read as one state while the engine's own lock keeps every
// writer's commit out. Every backup packs a table this way.
//
// The file is opened by the layer's one opener and a read transaction is
// begun, so that the engine takes its shared lock and reads the first page:
// a journal a killed writer left beside it is played back first, exactly as
// opening the table does, and a file a tool left in WAL mode goes back to
// the rollback journal first. The bytes are then copied through the
// engine's own handle of the file while the transaction holds it (another
// descriptor of this process would lose the engine's locks the moment it
// closed). A file the engine cannot read as a table (damaged, or no table
// at all) is copied as it is under the engine's shared lock, for the judge
// of the backup to name.
//
// A writer is waited for as long as the layer's busy time-out says; past
// it the read fails with the layer's lock message, naming the file. A file
// another program keeps open in WAL mode cannot go back to the rollback
// journal until that program closes it: it is waited for like a writer,
// and past the busy time-out the lock message says so.
//
// Several files are read as one state with BeginTogether: every shared
// lock taken before the first byte of any of them is read.
//
// A file this program holds (TableWriteHold) is read through its hold:
// another connection of this process would be kept out by the hold itself.

#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_file;

namespace db {

class TableWriteHold;
namespace detail {
class WriterWait;
}

class CommittedBytes {
public:
    // The file at `path`, read by a connection of its own.
    explicit CommittedBytes(const QString& path);
    // The file a hold of this program holds, read through the hold.
    explicit CommittedBytes(const TableWriteHold& hold);
    ~CommittedBytes();
    CommittedBytes(const CommittedBytes&) = delete;
    CommittedBytes& operator=(const CommittedBytes&) = delete;

    // Takes the file's shared lock, settled (see above), and learns its
    // size. False with why in Error().
    bool Begin();
    // True between a Begin (or BeginTogether) that succeeded and End.
    bool Begun() const { return size_ >= 0; }
    // The size of the file under the lock; -1 before Begin.
    qint64 Size() const { return size_; }
    // The next at most `n` bytes in order from the first into `into`: how
    // many (0 at the end), or -1 with why in Error().
    qint64 Read(char* into, qint64 n);
    // Lets the file go; also when the object goes.
    void End();

    const QString& Path() const { return path_; }
    const QString& Error() const { return error_; }

private:
    friend bool BeginTogether(const std::vector<CommittedBytes*>& files, QString* why);
    // How a try to begin ended: begun, kept out by a writer (only when
    // told not to wait), or failed with why in Error().
    enum class Try { Begun, Busy, Failed };
    // Begins, waiting for a writer with `wait`, or not at all without it.
    Try TryBegin(detail::WriterWait* wait);
    Try BeginOwn(detail::WriterWait* wait);
    Try Settle(detail::WriterWait* wait);
    // Lets the file's lock go and keeps the connection, for the next try.
    void LetGo();

    QString path_;
    const TableWriteHold* hold_ = nullptr;
    sqlite3* conn_ = nullptr;
    sqlite3_file* file_ = nullptr;
    bool inTransaction_ = false;  // the engine's read transaction holds the file
    bool rawShared_ = false;      // the engine's shared lock, taken by hand (a file no table)
    qint64 size_ = -1;
    qint64 at_ = 0;
    QString error_;
};

// Begins every one of the files as one state: the shared locks of all of
// them are held together once it returns true, so that a transaction a
// writer commits over several of them is in all of their bytes or in none.
// Taken all or none: a file a writer keeps out (its commit under way) lets
// every lock taken so far go, that writer is waited for while nothing is
// held, and all are tried again; so a writer that commits over two of the
// files never waits for this on one while this waits for it on the other.
// Past the busy time-out in all it fails with the file's message (the
// layer's lock message) in *why, and so does any file that cannot be read;
// then none of them is begun. A file read through a hold is begun at once.
// The tests' observer of TableFile's steps hears "locked together" once
// every lock is held.
bool BeginTogether(const std::vector<CommittedBytes*>& files, QString* why);
// Ends every one of them, letting their locks go; the observer hears
// "let go".
void EndTogether(const std::vector<CommittedBytes*>& files);

}  // namespace db
