#pragma once

// Another program's writer that commits every 1-2 ms: a process of its own
// whose connection (waiting for locks as SQLite's own does) runs `sql` as
// one transaction (BEGIN IMMEDIATE ... COMMIT), pauses 1-2 ms, and again,
// until the object ends.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace db::testing {

class BusyWriter {
public:
    BusyWriter(const QString& path, const QByteArray& sql);
    ~BusyWriter();
    BusyWriter(const BusyWriter&) = delete;
    BusyWriter& operator=(const BusyWriter&) = delete;
    // True once its first commit went through.
    bool Writes() const { return writes_; }
    // Stops it; the commits it made, or -1 when it failed.
    long Stop();

private:
    pid_t child_ = -1;
    int fromChild_ = -1;
    bool writes_ = false;
};

}  // namespace db::testing
