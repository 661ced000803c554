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
    WalTool(const QString& path, const QByteArray& sql = "SELECT count(*) FROM data");
    ~WalTool();
    WalTool(const WalTool&) = delete;
    WalTool& operator=(const WalTool&) = delete;
    // True once the tool has the table open in WAL mode and ran its statement.
    bool Holds() const { return holds_; }
    // The tool closes the table (which takes the log into the file) and
    // ends; it has ended when this returns.
    void LetGo();

private:
    pid_t child_ = -1;
    int toChild_ = -1;
    bool holds_ = false;
};

}  // namespace db::testing
