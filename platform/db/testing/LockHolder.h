#pragma once

// Another workstation holding a table file: a process of its own (forked)
// with a raw connection that has begun an exclusive transaction (BEGIN
// EXCLUSIVE), so that nobody else reads or writes the file until it lets go.

#include <QString>
#include <sys/types.h>

namespace db::testing {

class LockingProcess {
public:
    // Returns once the lock is held. With `releaseAfterMs` > 0 the process
    // lets go by itself after that long; else when Release() is called or
    // this object ends.
    explicit LockingProcess(const QString& path, int releaseAfterMs = 0);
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

}  // namespace db::testing
