#include "platform/db/testing/WalTool.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

namespace db::testing {

WalTool::WalTool(const QString& path, const QByteArray& sql) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    const QByteArray name = QFile::encodeName(path);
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
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
}

}  // namespace db::testing
