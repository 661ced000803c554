#pragma once

// Checks of a table file that change nothing: whether the engine finds it
// whole (SQLite's quick_check) and whether the program may write it. The
// automatic backup checks every table before it packs them, so that a
// damaged table never pushes a good backup out; the start says which table
// is damaged or cannot be written.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace db {

struct TableDef;

struct IntegrityResult {
    bool ok = false;
    QString reason;  // when not ok, why in a few Dutch words ("beschadigd (3 fouten gevonden)", ...)
};

// Opens the file read-only (it is never created) and runs PRAGMA
// quick_check. A missing file, a file that is no table and a damaged one
// are not ok.
IntegrityResult QuickCheck(const QString& path);

// The full check (PRAGMA integrity_check): also every index against its
// table. A missing file, a file that is no SQLite file and a damaged one are
// not ok.
IntegrityResult IntegrityCheck(const QString& path);

// True when the file begins with SQLite's header; the tables of older
// editions (Paradox) and other files do not.
bool IsSqliteFile(const QString& path);

// What a table file may hold beside its rows: the table `data`, the
// tables of its own description (`vx_fields`, `vx_indexes`) and the indexes
// its declaration gives it (the primary index and the named ones), each
// made by the very SQL the table layer makes for that declaration: every
// column of a declared field with its declared type and nothing more (no
// conflict clause, collation, check, key or default of its own), every
// index with its columns, their order, collation and direction, and its
// uniqueness. A column the declaration does not know may be there, of a
// kind the layer makes. The declaration is `expected` (the catalogue's),
// or without one the declaration the file carries itself. No trigger, no
// view, no other table or index: the program makes none, and a file that
// carries such SQL of its own is not taken. The file is kept with a
// rollback journal, never in WAL mode. "" when the file holds no more
// than that (also when it is no SQLite file at all: the other checks say
// so), else what differs, in a few words ("een trigger (wis)", "kolom
// DuifRing is INTEGER in plaats van TEXT NOT NULL DEFAULT ''").
QString ForeignSchema(const QString& path, const TableDef* expected);

// The rules of ForeignSchema, against `declaration`, on a connection the
// table layer has open to a table file: what the file holds beyond what
// the declaration makes, or "". Cheap: it reads the schema only.
QString SchemaProblems(sqlite3* db, const TableDef& declaration);

// A table file judged by its first bytes, as they are unpacked.
struct TableHead {
    enum Verdict {
        Good,       // SQLite's header and the schema above hold
        More,       // the schema lies further on: show more of the file
        Damaged,    // an SQLite file whose header or schema does not hold
        Foreign,    // a table that holds more than ForeignSchema allows
    };
    Verdict verdict = More;
    QString reason;  // for Damaged and Foreign, in a few words
};

// Judges a table file of `fileSize` bytes by its first bytes `head`: SQLite's
// 100-byte header (its magic, page size, journal kind and page count, which
// must be kept and match the size), then the schema read from the pages at
// hand, with the rules of ForeignSchema. More when the schema needs pages
// beyond `head`; the tables the layer makes carry their schema on their
// first pages, so a caller that has shown enough refuses a table still
// asking for more.
TableHead JudgeTableHead(QByteArrayView head, qint64 fileSize, const TableDef* expected);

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
