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
// it the read fails with the layer's lock message, naming the file.
//
// A file this program holds (TableWriteHold) is read through its hold:
// another connection of this process would be kept out by the hold itself.

#include <QString>
#include <functional>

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
    bool BeginOwn();
    bool Settle(detail::WriterWait& wait);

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

// The committed bytes of the table at `path`, streamed into `sink` in
// pieces in order (a sink that answers false stops it). False with why in
// *why (none when the sink stopped it).
bool ReadCommitted(const QString& path, const std::function<bool(const char*, qint64)>& sink, QString* why);

}  // namespace db
