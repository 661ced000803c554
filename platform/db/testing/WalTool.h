#pragma once

// Another program that keeps a table open in WAL mode: a process of its own
// whose connection changes the table to WAL mode and runs a statement on it
// (a read, or a write that stays in the log, not yet in the file), then
// keeps the table open until told to let go, or until the object ends.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace db::testing {

class WalTool {
public:
    // The program that keeps the table: a process of this program's own
    // connection, or the sqlite3 shell (its answers kept, a line each).
    enum class Program { Own, Shell };
    WalTool(const QString& path, const QByteArray& sql = "SELECT count(*) FROM data", Program program = Program::Own);
    ~WalTool();
    WalTool(const WalTool&) = delete;
    WalTool& operator=(const WalTool&) = delete;
    // True once the tool has the table open in WAL mode and ran its statement.
    bool Holds() const { return holds_; }
    // The shell's answers to the change of mode and the statement, a space
    // between them ("wal 1"); empty for the own connection.
    const QByteArray& Said() const { return said_; }
    // The tool closes the table (which takes the log into the file) and
    // ends; it has ended when this returns.
    void LetGo();

private:
    pid_t child_ = -1;
    int toChild_ = -1;
    bool holds_ = false;
    QByteArray said_;
};

}  // namespace db::testing
