#pragma once

// Checks of a table file that change nothing: whether the engine finds it
// whole (SQLite's quick_check) and whether the program may write it. The
// automatic backup checks every table before it packs them, so that a
// damaged table never pushes a good backup out; the start says which table
// is damaged or cannot be written.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

struct sqlite3;

namespace db {

class TableWriteHold;

struct IntegrityResult {
    bool ok = false;
    QString reason;  // when not ok, why in a few Dutch words ("beschadigd (3 fouten gevonden)", ...)
    bool locked = false;  // not ok because another program or workstation holds the file
};

// The reason a check gives for the engine's result code `rc` and the
// findings of the check: for a failure of the engine, the words every
// message of the table layer has for it (EngineFailureText).
QString CheckReason(int rc, const QStringList& findings);

// Opens the file read-only (it is never created) and runs PRAGMA
// quick_check. A missing file, a file that is no table and a damaged one
// are not ok.
IntegrityResult QuickCheck(const QString& path);

// The full check (PRAGMA integrity_check): also every index against its
// table. A missing file, a file that is no SQLite file and a damaged one are
// not ok.
IntegrityResult IntegrityCheck(const QString& path);

// The checks of the file a hold of this program holds (TableWriteHold),
// through a connection of its own that takes no lock (Access::Held): the
// hold keeps every writer out, and its locks stay. Another thread may read
// through the hold meanwhile.
IntegrityResult QuickCheck(const TableWriteHold& hold);
IntegrityResult IntegrityCheck(const TableWriteHold& hold);

// The full check of the file a hold holds, run later: the file is opened
// here, while the hold holds it, and Run checks that very file whenever it
// is called, by whatever name or none it has by then (a restore checks the
// tables it replaced as they were held, once other files have taken their
// names). The hold may go before Run; the check takes no lock. Digest
// reads the same file's bytes whole: fs::ContentDigest's digest of them,
// empty when they cannot be read. Run and Digest from one thread at a
// time; Stop from any other: a Run or Digest under way or to come ends at
// once, not ok (empty).
class LaterCheck {
public:
    explicit LaterCheck(const TableWriteHold& hold);
    ~LaterCheck();
    LaterCheck(const LaterCheck&) = delete;
    LaterCheck& operator=(const LaterCheck&) = delete;
    IntegrityResult Run();
    QByteArray Digest();
    void Stop() { stopped_ = true; }
    qint64 Size() const { return size_; }  // of the file when it was opened

private:
    QString path_;
    qint64 size_ = -1;
    IntegrityResult failed_;  // when the file could not be opened
    sqlite3* conn_ = nullptr;
    std::atomic<bool> stopped_{false};
};

// True when the file begins with SQLite's header; the tables of older
// editions (Paradox) and other files do not.
bool IsSqliteFile(const QString& path);

// Rebuilds the indexes of a closed table file (REINDEX) and writes it anew
// without free pages (VACUUM), after a full check. Not ok, with the reason,
// when the file is damaged or cannot be written; the file is then as it
// was. The checks and the rebuild run on a connection set up as every
// connection of the table layer: nothing stored in the file runs.
IntegrityResult Reindex(const QString& path);

// True when the table file, or the folder it lies in (the engine writes its
// journal there), cannot be written; *reason then says why.
bool IsReadOnly(const QString& path, QString* reason = nullptr);

}  // namespace db
