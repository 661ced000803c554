#include "platform/db/testing/LockHolder.h"

#include <QFile>
#include <sqlite3.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace db::testing {

LockingProcess::LockingProcess(const QString& path, int releaseAfterMs) {
    int up[2], down[2];
    if (::pipe(up) != 0) return;
    if (::pipe(down) != 0) {
        ::close(up[0]);
        ::close(up[1]);
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    child_ = ::fork();
    if (child_ == 0) {
        ::close(up[0]);
        ::close(down[1]);
        sqlite3* db = nullptr;
        char held = '0';
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
            held = '1';
        if (::write(up[1], &held, 1) != 1) _exit(2);
        // Until the parent lets go (or ends), or the time is up.
        pollfd wait{down[0], POLLIN, 0};
        ::poll(&wait, 1, releaseAfterMs > 0 ? releaseAfterMs : -1);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    toChild_ = down[1];
    char held = '0';
    if (child_ > 0 && ::read(up[0], &held, 1) == 1) holds_ = held == '1';
    ::close(up[0]);
}

void LockingProcess::Release() {
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
    holds_ = false;
}

LockingProcess::~LockingProcess() { Release(); }

}  // namespace db::testing
