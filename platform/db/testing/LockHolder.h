#pragma once

// Another workstation holding a table file: a process of its own (forked)
// with a raw connection that has begun an exclusive transaction (BEGIN
// EXCLUSIVE), so that nobody else reads or writes the file until it lets go;
// or that runs other statements and holds what they took (a write begun, a
// row written and not committed, its journal beside the table).

#include <QString>
#include <sys/types.h>

namespace db::testing {

class LockingProcess {
public:
    // Returns once the lock is held. With `releaseAfterMs` > 0 the process
    // lets go by itself after that long; else when Release() is called or
    // this object ends.
    explicit LockingProcess(const QString& path, int releaseAfterMs = 0, const char* statements = "BEGIN EXCLUSIVE");
    ~LockingProcess();
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;
    bool Holds() const { return holds_; }
    void Release();

private:
    pid_t child_ = -1;
    int toChild_ = -1;
    bool holds_ = false;
};

// Another workstation writing to the file all the while: a process of its
// own that runs `sql` with ?1 bound to 1, 2, 3, ..., each run a transaction
// of its own, pausing `everyMs` to twice that many milliseconds (by chance)
// after each (0: none), until it is stopped. `sql` may be several
// statements (separated by ';'): they then run together in one transaction
// (BEGIN IMMEDIATE ... COMMIT), ?1 bound in each that takes it. With a
// second table attached (`attached`, under the name `as`) that transaction
// spans both files, as the layer's transaction over several tables does:
// the one connection, `path` its main database, each commit both or
// neither. A write that meets a lock waits for it (up to a minute) and is
// made again.
class StreamingWriter {
public:
    struct Attached {
        QString path;
        QString as;
    };
    StreamingWriter(const QString& path, const QString& sql, int everyMs, const Attached& attached = {});
    ~StreamingWriter();
    StreamingWriter(const StreamingWriter&) = delete;
    StreamingWriter& operator=(const StreamingWriter&) = delete;
    // True once its first write was committed (the constructor waits for it).
    bool Writes() const { return writes_; }
    // Returns once the writer committed again after this call began: true,
    // or false when it stopped writing, or none came within `withinMs`
    // (-1: as long as it takes).
    bool NextCommit(int withinMs = -1);
    // Stops it and waits for it: how many writes it committed (?1 = 1 .. n,
    // each reported done by the engine), or -1 when one failed otherwise
    // than by a lock.
    long long Stop();
    // Kills it where it is (SIGKILL), as a user or the system kills a
    // program, and waits for it to be gone.
    void Kill();

private:
    pid_t child_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    int commits_ = -1;  // a byte for each commit, as far as the pipe takes them
    bool writes_ = false;
};

}  // namespace db::testing
