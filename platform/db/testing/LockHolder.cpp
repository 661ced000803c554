#include "platform/db/testing/LockHolder.h"

#include <QFile>
#include <sqlite3.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace db::testing {

namespace {

// A pipe from the child (up) and one to it (down); false with neither.
bool TwoPipes(int up[2], int down[2]) {
    if (::pipe(up) != 0) return false;
    if (::pipe(down) == 0) return true;
    ::close(up[0]);
    ::close(up[1]);
    return false;
}

}  // namespace

LockingProcess::LockingProcess(const QString& path, int releaseAfterMs) {
    int up[2], down[2];
    if (!TwoPipes(up, down)) return;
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

StreamingWriter::StreamingWriter(const QString& path, const QString& sql, int everyMs) {
    int up[2], down[2];
    if (!TwoPipes(up, down)) return;
    const QByteArray name = QFile::encodeName(path);
    const QByteArray text = sql.toUtf8();
    child_ = ::fork();
    if (child_ == 0) {
        ::close(up[0]);
        ::close(down[1]);
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        long long done = -1;
        bool told = false;
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 60000);
            done = 0;
            for (;;) {
                sqlite3_bind_int64(st, 1, done + 1);
                const int rc = sqlite3_step(st);
                sqlite3_reset(st);
                if (rc == SQLITE_DONE) {
                    if (++done == 1 && ::write(up[1], "1", 1) != 1) _exit(2);
                    told = true;
                } else if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
                    done = -1;
                    break;
                }
                // Until the parent says stop (or ends).
                pollfd stop{down[0], POLLIN, 0};
                if (::poll(&stop, 1, everyMs) != 0) break;
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (!told && ::write(up[1], "0", 1) != 1) _exit(2);
        if (::write(up[1], &done, sizeof done) != sizeof done) _exit(2);
        _exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    toChild_ = down[1];
    fromChild_ = up[0];
    char started = '0';
    if (child_ > 0 && ::read(fromChild_, &started, 1) == 1) writes_ = started == '1';
}

long long StreamingWriter::Stop() {
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    long long done = -1;
    if (fromChild_ >= 0 && ::read(fromChild_, &done, sizeof done) != sizeof done) done = -1;
    if (fromChild_ >= 0) ::close(fromChild_);
    fromChild_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
    return done;
}

StreamingWriter::~StreamingWriter() { Stop(); }

}  // namespace db::testing
