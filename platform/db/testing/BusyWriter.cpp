/*
 * Forks a child process that commits the same transaction over and over, and talks to it through a
 * pipe. The constructor blocks until the child sends one byte after its first commit, or until the
 * pipe closes without it. Stop sends SIGTERM; the child ends its current round, sends its commit
 * count and exits, and the parent reads the count before reaping it.
 */
#include "platform/db/testing/BusyWriter.h"

#include <sqlite3.h>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

namespace db::testing {

namespace {

volatile sig_atomic_t stopAsked = 0;

void AskStop(int) { stopAsked = 1; }

}  // namespace

BusyWriter::BusyWriter(const QString& path, const QByteArray& sql) {
    int up[2];
    if (::pipe(up) != 0) return;
    const QByteArray name = QFile::encodeName(path);
    const QByteArray transaction = "BEGIN IMMEDIATE; " + sql + "; COMMIT";
    child_ = ::fork();
    if (child_ == 0) {
        ::close(up[0]);
        // Without a handler SIGTERM would end the child at once, before it could report its
        // commits.
        std::signal(SIGTERM, AskStop);
        sqlite3* conn = nullptr;
        if (sqlite3_open(name.constData(), &conn) != SQLITE_OK) _exit(1);
        sqlite3_busy_timeout(conn, 60000);
        std::mt19937 random(std::random_device{}());
        long commits = 0;
        while (!stopAsked) {
            if (sqlite3_exec(conn, transaction.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                commits = -1;
                break;
            }
            if (++commits == 1 && ::write(up[1], "w", 1) != 1) _exit(1);
            ::usleep(1000 + random() % 1000);
        }
        sqlite3_close(conn);
        (void)!::write(up[1], &commits, sizeof commits);
        _exit(0);
    }
    ::close(up[1]);
    fromChild_ = up[0];
    char said = 0;
    writes_ = child_ > 0 && ::read(fromChild_, &said, 1) == 1 && said == 'w';
}

BusyWriter::~BusyWriter() { Stop(); }

long BusyWriter::Stop() {
    long commits = -1;
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        // A child that exited early has closed the pipe, so this read comes up short and the
        // result is -1.
        if (::read(fromChild_, &commits, sizeof commits) != sizeof commits) commits = -1;
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }
    if (fromChild_ >= 0) ::close(fromChild_);
    fromChild_ = -1;
    return commits;
}

}  // namespace db::testing
