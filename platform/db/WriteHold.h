#pragma once

// A table file held against every writer while something else takes its
// place: the lock SQLite itself takes on a file it writes to (its exclusive
// lock, the same locks another program's or workstation's SQLite honours),
// taken without reading the file, so that nothing beside it (a journal) is
// played back or removed. A running writer is waited for as long as the
// busy time-out says; one that does not finish refuses the hold.

#include <QString>

struct sqlite3;
struct sqlite3_file;

namespace db {

class TableWriteHold {
public:
    // Holds the file at `path`; a path with no file has nothing to hold.
    explicit TableWriteHold(const QString& path);
    ~TableWriteHold();
    TableWriteHold(const TableWriteHold&) = delete;
    TableWriteHold& operator=(const TableWriteHold&) = delete;

    // Empty while the file is held (or there was none); else why not, in
    // Dutch (the layer's lock message when another program writes to it).
    const QString& Error() const { return error_; }

private:
    sqlite3* conn_ = nullptr;
    sqlite3_file* file_ = nullptr;
    QString error_;
};

}  // namespace db
