/*
 * Starts a second process that puts a table in WAL mode, runs a statement and then keeps its
 * connection open. That process is either a fork using SQLite directly, which reports one byte, or
 * the sqlite3 shell, whose printed answers are read from a pipe. Both stay until the parent closes
 * its end of their input pipe; LetGo does that and then waits for the process to end.
 */
#include "platform/db/testing/WalTool.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

namespace db::testing {

namespace {

// The sqlite3 shell on the table, its input and output over pipes: its
// answers to the statements, until it said as many lines as it was given
// statements (or gave up within ten seconds).
pid_t Shell(const QByteArray& name, const QByteArray& sql, int* toShell, QByteArray* said) {
    // Without O_CLOEXEC the shell would keep its own copy of in[1], and its input would never end.
    // The copies dup2 makes on 0 and 1 do not carry the flag, so they survive the exec.
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return -1;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execlp("sqlite3", "sqlite3", "-cmd", ".timeout 5000", name.constData(), static_cast<char*>(nullptr));
        // Reached only when the shell could not be started; the parent then reads end of file and
        // gets no lines.
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    const QByteArray statements = "PRAGMA journal_mode=WAL;\n" + sql + ";\n";
    bool told = child > 0 && ::write(in[1], statements.constData(), size_t(statements.size())) == statements.size();
    QByteArray lines;
    // Two lines are expected, the new journal mode and the statement's answer. Each wait for
    // output lasts at most ten seconds.
    for (pollfd p{out[0], POLLIN, 0}; told && lines.count('\n') < 2 && ::poll(&p, 1, 10000) == 1;) {
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        lines.append(buffer, n);
    }
    ::close(out[0]);
    *said = lines.trimmed().replace('\n', ' ');
    *toShell = in[1];
    return child;
}

}  // namespace

WalTool::WalTool(const QString& path, const QByteArray& sql, Program program) {
    const QByteArray name = QFile::encodeName(path);
    if (program == Program::Shell) {
        child_ = Shell(name, sql, &toChild_, &said_);
        // "wal\n1\n" was turned into "wal 1". The blank after "wal" requires a second answer, so
        // with the shell the statement must print something: an INSERT without RETURNING would not
        // count as holding.
        holds_ = child_ > 0 && said_.startsWith("wal ");
        return;
    }
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    const QByteArray statements = "PRAGMA journal_mode=WAL; " + sql;
    child_ = ::fork();
    if (child_ == 0) {
        ::close(up[0]);
        ::close(down[1]);
        sqlite3* conn = nullptr;
        const char said = sqlite3_open(name.constData(), &conn) == SQLITE_OK &&
                                  sqlite3_exec(conn, statements.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
                              ? 'h'
                              : 'x';
        if (::write(up[1], &said, 1) != 1) _exit(1);
        // No byte is ever sent; the read returns when the parent closes its end.
        char go = 0;
        (void)!::read(down[0], &go, 1);
        sqlite3_close(conn);
        _exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    toChild_ = down[1];
    char said = 0;
    holds_ = child_ > 0 && ::read(up[0], &said, 1) == 1 && said == 'h';
    ::close(up[0]);
}

WalTool::~WalTool() { LetGo(); }

void WalTool::LetGo() {
    // Closing comes before waiting, since the process ends only after its input does. A second
    // call finds both fields at -1 and does nothing.
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
}

}  // namespace db::testing
