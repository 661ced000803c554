#pragma once

// An edit of one record that other workstations may race, from the read it
// begins with to its post; and a delete of the record a cursor shows. The
// rule, for every cursor of every table file:
//
// - A record is the same record only while its key is the one shown (in a
//   table without a primary key, while its values are the ones shown). A
//   rowid alone does not name a record: another workstation may delete it
//   and add one that takes its rowid. An edit begins, and a delete acts,
//   only on the record shown; otherwise they are refused and change nothing.
//   Where only this program wrote since the record was shown, and it did not
//   delete the row, the row is that record, with what this program wrote.
// - An edit begins from what the file holds: a read of the row. Its post
//   writes only while the row is still as that read found it, so that
//   another program's change or delete since is neither overwritten nor
//   lost unseen. The check and the write are made under one write lock:
//   no other program commits in between.
// - Only another program's writes count against an edit. What this program
//   writes to the row, through any cursor, is followed: the values held
//   become the ones written, and a rollback puts back what they were before
//   its transaction. While no other program wrote to the file since the
//   read (TableFile::OtherWrites), the row is known as read and is not
//   compared.
// - A refusal says who changed the record: another user, or this program.

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/db/Schema.h"

namespace db {

class Dataset;
class Field;
class RecordReader;
class Stmt;
class TableFile;

// Why an edit or a delete is refused.
enum class Refused {
    No,
    ByOther,      // another program changed or deleted the record
    DeletedHere,  // this program deleted it
    ChangedHere,  // this program changed it, or rolled back what the edit began from
};

// The error a refusal reaches the caller as.
DbError RefusalError(Refused why, const QString& fileName);

// How a row of a table is named in a message, as its owner names it (a
// bird by its ring text): from the values of the row's key fields, asked
// for by name (another field gives nothing). Without one, or where it says
// nothing, a row is named by its key fields joined with blanks.
using RowNamer = std::function<QString(const std::function<QVariant(const QString& field)>& keyValue)>;
// Sets the namer of the rows of the tables with this file name (any case);
// an empty function takes it away.
void SetRowNamer(const QString& fileName, RowNamer namer);
const RowNamer* RowNamerOf(const QString& fileName);

// A row a cursor of this program is editing: the values of its columns as
// the edit read them (storage form), kept up to date with what this
// program writes to the row.
struct HeldRow {
    qint64 rowid = -1;
    QStringList columns;
    QVariantList values;
    uint64_t otherWrites = 0;  // TableFile::OtherWrites() when the row was read
    bool active = false;
    bool gone = false;    // deleted by this program since
    bool undone = false;  // a rollback took away values the edit began from
    // What the row held when this program's open transaction began, put
    // back when it rolls back; `lost` when the transaction had written the
    // row before the edit read it, so that is not known.
    bool saved = false;
    bool lost = false;
    QVariantList savedValues;
    bool savedGone = false;
    QString checkSql;  // made for `columns`
};

// The rows held on one table file, and the rows this program deleted from
// it lately: they follow the file's own writes and its transactions.
class HeldRows {
public:
    void Hold(const std::shared_ptr<HeldRow>& row);
    // True while a cursor edits a row of the file.
    bool AnyActive() const;
    void Wrote(qint64 rowid, const QStringList& columns, const QVariantList& values);
    void Wrote(const std::vector<qint64>& rowids, const QStringList& columns, const QVariantList& values);
    // `gen`: the file's generation of the delete.
    void Deleted(qint64 rowid, uint64_t gen);
    void DeletedAll(uint64_t gen);
    // True when this program deleted the row after generation `since`.
    bool DeletedSince(qint64 rowid, uint64_t since) const;
    // The outermost transaction of the file begins at generation `gen`, and ends.
    void TransactionBegan(uint64_t gen);
    void TransactionEnded(bool committed);
    bool InTransaction() const { return inTx_; }
    uint64_t TransactionGen() const { return txGen_; }

private:
    template <class F> void ForHeld(F f);

    std::vector<std::weak_ptr<HeldRow>> held_;
    std::deque<std::pair<uint64_t, qint64>> deleted_;  // (generation, rowid), oldest first
    uint64_t allDeleted_ = 0;       // the generation of the last delete of every row
    uint64_t allDeletedBefore_ = 0;  // the same before the open transaction
    bool inTx_ = false;
    uint64_t txGen_ = 0;
};

// The edit of a cursor: the record it shows, known again by its key.
class RowEdit {
public:
    // `columns` and `types`: the cursor's stored fields, in the order of its
    // record buffers; `identity`: the places among them of the fields that
    // tell one record from another (its key, or all of them).
    RowEdit(QStringList columns, std::vector<FieldType> types, std::vector<int> identity);
    RowEdit(const RowEdit&) = delete;
    RowEdit& operator=(const RowEdit&) = delete;

    // Judges whether `read`, the row at `rowid` as just read (nullptr: none
    // there), is still the record the cursor shows (`shown`, read when the
    // file was at generation `shownGen`, 0 when not known).
    Refused Judge(const TableFile& file, qint64 rowid, uint64_t shownGen, const std::vector<QVariant>& shown,
                  const std::vector<QVariant>* read) const;
    // Begins the edit of that record from the read: `stored`, the row's
    // values in storage form. Refuses as Judge does, and then holds nothing.
    Refused Begin(TableFile& file, qint64 rowid, uint64_t shownGen, const std::vector<QVariant>& shown,
                  const std::vector<QVariant>* read, QVariantList stored);
    bool Active() const { return held_ && held_->active; }
    qint64 Rowid() const { return held_ ? held_->rowid : -1; }
    // Writes the values of the record being edited (in storage form, of
    // `columns`), when the row is still as the edit read it: the check and
    // the write under one write lock. Refused, nothing is written.
    Refused Post(TableFile& file, const QVariantList& values);
    void End();

    // Deletes the record shown, when the row is still that record: the
    // check and the delete under one write lock.
    Refused Delete(TableFile& file, qint64 rowid, uint64_t shownGen, const std::vector<QVariant>& shown);

private:
    bool SameRecord(const std::vector<QVariant>& shown, const std::vector<QVariant>& read) const;
    bool StillHeld(TableFile& file);
    // The record at rowid as the file holds it, in the fields of the identity.
    bool ReadIdentity(TableFile& file, qint64 rowid, std::vector<QVariant>& into);

    QStringList columns_;
    std::vector<FieldType> types_;
    std::vector<int> identity_;
    QString identitySql_;
    std::shared_ptr<HeldRow> held_;
};

// A value of a column as the engine holds it, without a copy: its bytes
// are valid until the statement it was read from steps on.
struct RawValue {
    enum Type { Null, Integer, Real, Text } type = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView text;  // UTF-8
};

// A fingerprint of the values a row stores, one after the other: two rows
// have the same print only where they store the same values (two different
// ones share a print by a chance of about one in 2^64). A text field's no
// value counts as its empty text, as the layer reads both.
class RowPrint {
public:
    // A value as the engine holds it, of a field of type `t`.
    void Add(const RawValue& v, FieldType t);
    quint64 Value() const { return h_; }

private:
    void Mix(quint64 word);
    void Bytes(char tag, const void* bytes, qsizetype n);
    quint64 h_ = 0x243f6a8885a308d3ull;
};

// A write of many rows that a walk read first and changes after: the same
// rule as the edit of one record. Each row is written only while it still
// holds what the walk read of it; a row another program changed or deleted
// since is left as that program wrote it, and named. The check and the
// writes are made under one write lock, in one transaction (or in the one
// that is open). While no other program wrote to the file since the walk
// began, the rows are known as read and are not compared.
//
// What is kept of a row is small: its rowid, a print of what the walk read
// of it (RowPrint, taken from the file's own bytes where a RecordReader
// reads it), its key as read (to name it) and the values to write, which
// rows given the same values share. Where another program wrote since the
// walk, each row is read anew and its print compared.
class RowWrites {
public:
    // `fields`: the stored fields of `ds` the walk's choices rest on (none:
    // all). With the fields of the file's key they are what the walk reads
    // of each row (Fields) and what is compared. Made before the walk reads.
    RowWrites(Dataset& ds, const QStringList& fields = {});
    RowWrites(const RowWrites&) = delete;
    RowWrites& operator=(const RowWrites&) = delete;

    // The stored fields to read of each row: for a db::RecordReader.
    const QStringList& Fields() const { return fields_; }
    // The record the dataset (or a reader on it) shows now, its bookmark
    // `rowid`, as read; and what to write to it: `values` (in storage form)
    // in `columns`. Every column written must be among the fields compared
    // (Fields): another program's change of any other would be written
    // over unseen. A row that writes one is refused (DbError), and nothing
    // of it is kept.
    void Add(qint64 rowid, const QStringList& columns, QVariantList values);
    bool Empty() const { return rows_.empty(); }
    int Count() const { return int(rows_.size()); }

    // Writes the rows that are still as read. The rows another program
    // changed or deleted since the walk read them, unwritten.
    std::vector<qint64> Write();
    // The message for those rows, named by their key as read.
    DbError ChangedError(const std::vector<qint64>& changed) const;

    // Tests only: called when the writes are about to take the write lock,
    // after the walk; an empty function to stop.
    static void ObserveWrite(std::function<void()> observer);

private:
    // What rows are given to write: the columns and their values.
    struct Values {
        QStringList columns;
        QVariantList values;
    };
    struct Row {
        qint64 rowid;
        quint64 print;   // of the fields compared, as read
        quint32 values;  // its Values, among values_
        quint32 key;     // where its key as read begins in keys_
    };
    // The print of the record shown, and its key put in keys_.
    quint64 TakeRecord();
    // The columns of fields_ in the rows of `reader` (-1: not read there).
    const std::vector<int>& ColumnsIn(const RecordReader& reader);
    // The place among values_ of those values, kept (and checked) when new.
    quint32 ValuesFor(const QStringList& columns, QVariantList&& values);
    // The row at `rowid` still as read (`print`, of the kind `typed`).
    bool StillAsRead(Stmt& now, const Row& row) const;

    Dataset& ds_;
    std::shared_ptr<TableFile> file_;
    QStringList fields_;
    std::vector<const Field*> read_;  // the dataset's fields of fields_
    std::vector<FieldType> types_;
    std::vector<int> key_;  // the places of the key's fields among fields_
    uint64_t otherWrites_ = 0;
    std::vector<Row> rows_;
    std::vector<Values> values_;
    QByteArray keys_;       // the rows' keys as read, value after value
    quint64 columnsOf_ = 0;  // the reader (Serial) columns_ are of
    std::vector<int> columns_;
    // The prints were made from the fields' typed values, not from the
    // file's bytes: a row whose bytes differ is compared as the layer reads it.
    bool typed_ = false;
};

}  // namespace db
