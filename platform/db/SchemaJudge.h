#pragma once

// The one judge of what a table file declares: its SQL (the statements
// that made its table and indexes) against the declarations the program
// makes, and the declaration the file carries itself (`vx_fields`,
// `vx_indexes`). Opening a table, the backup and the restore all ask it,
// and each asks it once per table.
//
// What a table file may hold beside its rows: the table `data`, the tables
// of its own declaration and the indexes that declaration gives it (the
// primary index and the named ones), each made by the very SQL the table
// layer makes for it: every column of a declared field with its declared
// type and nothing more (no conflict clause, collation, check, key or
// default of its own), every index with its columns, their order,
// collation and direction, and its uniqueness. A column the declaration
// does not know may be there, of a kind the layer makes, but none named as
// the row number the layer addresses rows by (rowid, oid, _rowid_). The
// engine's own statistics tables may be there, each as ANALYZE makes it
// (sqlite_stat1, sqlite_stat4). No trigger, no
// view, no other table or index: the program makes none. The file is kept
// with a rollback journal, never in WAL mode.

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <span>

#include "platform/db/Schema.h"

struct sqlite3;

namespace db {

struct IntegrityResult;
class TableWriteHold;

struct SchemaVerdict {
    enum Kind {
        Sound,
        Foreign,        // SQL the program never makes; `reason` says what
        Described,      // SQL the program makes, but not what the file's own declaration makes
        MissingColumn,  // a field of the file's own declaration has no column
        Unreadable,     // no declaration, or one the engine cannot read
        Empty,          // no table at all (an empty file); `reason` is EmptyFileReason()
        Locked,         // another program holds the file
    };
    Kind kind = Sound;
    QString reason;  // a few Dutch words
};

// Judges the file on a connection open to it. `accepted` are the
// declarations the program makes for this table (the catalogue's, in any
// edition): its SQL must be what one of them makes. Without any, the file's
// own declaration is the measure. The file's own declaration is read (into
// *declared when given, which also has it judged against the SQL) once.
SchemaVerdict JudgeSchema(sqlite3* db, std::span<const TableDef> accepted, TableDef* declared = nullptr);

// The rules above on a file by its path, opened read-only: "" when it holds
// no more than that (also when it is no SQLite file at all: the other checks
// say so), else what differs ("een trigger (wis)", "kolom DuifRing is
// INTEGER in plaats van TEXT NOT NULL DEFAULT ''").
QString ForeignSchema(const QString& path, std::span<const TableDef> accepted);
inline QString ForeignSchema(const QString& path, const TableDef* expected) {
    return expected ? ForeignSchema(path, std::span<const TableDef>(expected, 1)) : ForeignSchema(path, std::span<const TableDef>());
}

// The rules against `declaration`, on a connection the table layer has open
// to a table file: what the file holds beyond what it makes, or "".
QString SchemaProblems(sqlite3* db, const TableDef& declaration);

// A table file judged by its first bytes, as they are unpacked.
struct TableHead {
    enum Verdict {
        Good,       // SQLite's header and the schema above hold
        More,       // the schema lies further on: show more of the file
        Damaged,    // an SQLite file whose header or schema does not hold
        Foreign,    // a table that holds more than the rules allow
        Journal,    // a table kept in WAL mode
        NoTable,    // no table at all (an empty file)
        // The schema lies further on, and the part of it at hand already
        // holds more statements than the program makes for the table: SQL
        // of another maker (a tool's hundreds of indexes). Show more; where
        // no more can be shown, only the whole file can say what it holds
        // (JudgeTableFile, in the words Open uses).
        Beyond,
    };
    Verdict verdict = More;
    QString reason;  // for the refusals, in a few words
};

// Judges a table file of `fileSize` bytes by its first bytes `head`: SQLite's
// 100-byte header (its magic, page size, journal kind, and a size that holds
// every page the engine counts), then the schema by its SQL, read from the
// pages at hand; the pages of the rows and indexes are never needed, nor
// those of the engine's statistics. More when the schema's own pages lie
// beyond `head`, or Beyond when those at hand already hold more than the
// program makes.
TableHead JudgeTableHead(QByteArrayView head, qint64 fileSize, std::span<const TableDef> accepted);
inline TableHead JudgeTableHead(QByteArrayView head, qint64 fileSize, const TableDef* expected) {
    return expected ? JudgeTableHead(head, fileSize, std::span<const TableDef>(expected, 1)) : JudgeTableHead(head, fileSize, std::span<const TableDef>());
}

// The one reason every judge and the table layer give for a file that
// holds no table at all, such as an empty file.
QString EmptyFileReason();

// A whole table file judged for a backup or a restore: the verdict on its
// schema and declaration against `accepted` (the catalogue's declarations
// of its name; none for a table the catalogue does not know), and `check`,
// the engine's integrity check of the same file.
struct TableVerdict {
    enum Kind {
        Good,
        NoSqlite,     // not an SQLite file at all
        NoTable,      // an SQLite file that is no table of the layer
        Journal,      // kept in WAL mode
        Foreign,      // SQL the program never makes
        Damaged,      // the engine finds it damaged
        Described,    // its own declaration does not fit its SQL
        Missing,      // fields the program needs are missing
        OtherTypes,   // fields of another kind than the program gives them
    };
    Kind kind = Good;
    QString reason;
};
TableVerdict JudgeTableFile(const QString& path, std::span<const TableDef> accepted, const IntegrityResult& check);
// The same of the file a hold of this program holds, read through
// connections of their own that take no lock (Access::Held): the hold
// keeps every writer out, and its locks stay. `check` is
// IntegrityCheck(hold)'s.
TableVerdict JudgeTableFile(const TableWriteHold& hold, std::span<const TableDef> accepted, const IntegrityResult& check);

// JudgeTableFile in two steps, for a check that ends after the file may
// have gone (LaterCheck): what the file's header and schema say, read now
// (of a held file, through its hold as above), and the verdict once the
// engine's check of the same file is known.
struct TableReading {
    std::optional<TableVerdict> settled;  // a verdict no check changes (no SQLite file, WAL, SQL of another maker)
    SchemaVerdict schema;
    TableDef own;  // the file's own declaration
};
TableReading ReadTableFile(const QString& path, std::span<const TableDef> accepted);
TableReading ReadTableFile(const TableWriteHold& hold, std::span<const TableDef> accepted);
TableVerdict JudgeTableReading(const TableReading& reading, std::span<const TableDef> accepted, const IntegrityResult& check);

// Field types that the table layer stores and reads alike: texts of either
// kind, whole numbers of either width.
bool SameKind(FieldType a, FieldType b);

}  // namespace db
