/*
 * Forks child processes that lock a table file or write to it through connections of their own, so
 * that the calling program meets the locks of a real other process. Parent and child talk over
 * pipes: one byte coming up says whether the child got going, and the parent closing its end of
 * the other pipe is the sign to stop. The streaming writer sends its final count up the same pipe
 * after that first byte, and has a third, non-blocking pipe for news of its commits. Release and
 * Stop close first and wait afterwards, and the destructors run them.
 */
#include "platform/db/testing/LockHolder.h"

#include <QFile>
#include <random>
#include <vector>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <ctime>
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

LockingProcess::LockingProcess(const QString& path, int releaseAfterMs, const char* statements) {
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
            sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK)
            held = '1';
        // This byte ends the parent's wait in the constructor, so it is sent whether or not the
        // statements went through.
        if (::write(up[1], &held, 1) != 1) _exit(2);
        // Until the parent lets go (or ends), or the time is up.
        pollfd wait{down[0], POLLIN, 0};
        ::poll(&wait, 1, releaseAfterMs > 0 ? releaseAfterMs : -1);
        // The poll above also returns when the parent's end is closed, because a hang-up is
        // reported whatever events were asked for. When the statements left no transaction open,
        // this fails and the result is ignored.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    toChild_ = down[1];
    char held = '0';
    // The parent closed its own copy of up[1] before this, so a child that dies without a word
    // gives end of file and holds_ stays false.
    if (child_ > 0 && ::read(up[0], &held, 1) == 1) holds_ = held == '1';
    ::close(up[0]);
}

void LockingProcess::Release() {
    // The pipe must be closed before the wait: a child started without a time limit polls until
    // the hang-up. The fields go back to -1, so the destructor finds nothing left to do after an
    // explicit call.
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
    holds_ = false;
}

LockingProcess::~LockingProcess() { Release(); }

namespace {

// The writer's statements, prepared on `db`; false when one is not.
bool PrepareAll(sqlite3* db, const QByteArray& text, std::vector<sqlite3_stmt*>* all) {
    // Each prepare compiles one statement and sets `rest` behind it. On failure the statements
    // prepared so far stay in *all, and the caller finalizes them.
    const char* at = text.constData();
    const char* end = at + text.size();
    while (at < end) {
        sqlite3_stmt* st = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(db, at, int(end - at), &st, &rest) != SQLITE_OK) return false;
        // Blanks or a comment after the last ';' compile to no statement at all, which is no
        // error.
        if (st) all->push_back(st);
        at = rest;
    }
    return !all->empty();
}

// The low byte holds the primary code, so extended codes count as well: SQLITE_BUSY_SNAPSHOT is
// 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool IsLockCode(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// One run of the statements, the number `n` bound to each that takes one:
// SQLITE_OK once committed, else the engine's code (rolled back).
int RunOnce(sqlite3* db, const std::vector<sqlite3_stmt*>& all, long long n) {
    // A lone statement is committed by SQLite's autocommit. Several need an explicit transaction,
    // begun IMMEDIATE so that a lock is met before the first of them has run.
    const bool together = all.size() > 1;
    int rc = together ? sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    for (size_t i = 0; i < all.size() && rc == SQLITE_OK; ++i) {
        if (sqlite3_bind_parameter_count(all[i]) > 0) sqlite3_bind_int64(all[i], 1, n);
        rc = sqlite3_step(all[i]);
        // Without the reset the next run could not bind a new number to the statement.
        sqlite3_reset(all[i]);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    if (together && rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // A COMMIT that meets a lock leaves the transaction open, and the next BEGIN would then fail.
    // Some errors roll back by themselves, hence the question about autocommit first.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// Attaches `path` to the connection as `as`; false when it cannot.
bool Attach(sqlite3* db, const QByteArray& path, const QByteArray& as) {
    sqlite3_stmt* st = nullptr;
    // The path is bound, so quotes in it do no harm, but `as` goes into the text as it stands and
    // must be a valid SQL name.
    const QByteArray sql = "ATTACH ?1 AS " + as;
    const bool done = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
                      sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_STATIC) == SQLITE_OK &&
                      sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return done;
}

}  // namespace

StreamingWriter::StreamingWriter(const QString& path, const QString& sql, int everyMs, const Attached& attached) {
    int up[2], down[2], ticks[2];
    if (!TwoPipes(up, down)) return;
    // Non-blocking at both ends: the child never stalls on a full pipe, and NextCommit can empty
    // it without waiting.
    if (::pipe2(ticks, O_NONBLOCK) != 0) {
        for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    const QByteArray text = sql.toUtf8();
    const QByteArray second = QFile::encodeName(attached.path), as = attached.as.toUtf8();
    child_ = ::fork();
    if (child_ == 0) {
        ::close(up[0]);
        ::close(down[1]);
        ::close(ticks[0]);
        std::mt19937 random(std::random_device{}());
        sqlite3* db = nullptr;
        std::vector<sqlite3_stmt*> all;
        // The count of commits, or -1 for failure; it becomes 0 only once the file is open and
        // every statement is prepared.
        long long done = -1;
        bool told = false;
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            (second.isEmpty() || Attach(db, second, as)) && PrepareAll(db, text, &all)) {
            sqlite3_busy_timeout(db, 60000);
            done = 0;
            for (;;) {
                // A run kept out by a lock leaves `done` alone and is repeated with the same
                // number, so the committed numbers have no gaps.
                const int rc = RunOnce(db, all, done + 1);
                if (rc == SQLITE_OK) {
                    if (++done == 1 && ::write(up[1], "1", 1) != 1) _exit(2);
                    told = true;
                    // Told as far as the pipe takes it: a full one has news unread.
                    (void)!::write(ticks[1], "c", 1);
                } else if (!IsLockCode(rc)) {
                    done = -1;
                    break;
                }
                // Until the parent says stop (or ends); a pause of a length
                // of chance, so that it never keeps step with a reader that
                // tries again at fixed times.
                const long pauseUs = everyMs > 0 ? everyMs * 1000L + long(random() % (everyMs * 1000L + 1)) : 0;
                const timespec pause{pauseUs / 1000000, (pauseUs % 1000000) * 1000};
                pollfd stop{down[0], POLLIN, 0};
                // Zero means the pause ran out; anything else is the parent's hang-up or an error,
                // and both end the loop.
                if (::ppoll(&stop, 1, &pause, nullptr) != 0) break;
            }
        }
        for (sqlite3_stmt* st : all) sqlite3_finalize(st);
        sqlite3_close(db);
        // The parent reads one start byte before the count, so a writer that never committed must
        // still send one to keep the two apart.
        if (!told && ::write(up[1], "0", 1) != 1) _exit(2);
        if (::write(up[1], &done, sizeof done) != sizeof done) _exit(2);
        _exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    ::close(ticks[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    commits_ = ticks[0];
    char started = '0';
    if (child_ > 0 && ::read(fromChild_, &started, 1) == 1) writes_ = started == '1';
}

bool StreamingWriter::NextCommit(int withinMs) {
    if (commits_ < 0) return false;
    // What it told before this call began.
    char told[256];
    while (::read(commits_, told, sizeof told) > 0) {
    }
    pollfd next{commits_, POLLIN, 0};
    int n;
    while ((n = ::poll(&next, 1, withinMs)) < 0 && errno == EINTR) {
    }
    // poll also reports the hang-up of a child that ended; the read then gives 0 bytes and the
    // answer is false.
    return n == 1 && ::read(commits_, told, 1) == 1;
}

long long StreamingWriter::Stop() {
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    long long done = -1;
    // Blocks until the child has finished its current run and reported. A killed child leaves end
    // of file here, which gives -1, as does a second call.
    if (fromChild_ >= 0 && ::read(fromChild_, &done, sizeof done) != sizeof done) done = -1;
    if (fromChild_ >= 0) ::close(fromChild_);
    fromChild_ = -1;
    if (commits_ >= 0) ::close(commits_);
    commits_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
    return done;
}

void StreamingWriter::Kill() {
    if (child_ > 0) ::kill(child_, SIGKILL);
    Stop();
}

StreamingWriter::~StreamingWriter() { Stop(); }

}  // namespace db::testing
