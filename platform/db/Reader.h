#pragma once

// Forward-only reads for walks over many rows: one prepared statement,
// its values bound, stepped once from the first row to the last. Nothing is
// placed in a view, no block of rows is kept or read again, and no cursor
// moves. While a read is under way its file stays read-locked, so a walk
// reads first and writes after; a locked or damaged file raises DbError and
// never reads as an empty table.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/TableFile.h"

namespace db {

class Dataset;
class Field;

// SQL of the program's own on one table file ("data" names its rows), with
// its values bound in order.
class Reader {
public:
    Reader(std::shared_ptr<TableFile> file, const QString& sql, const QVariantList& params = {});
    // A statement prepared and bound elsewhere (a query's, on its own connection).
    explicit Reader(Stmt stmt) : stmt_(std::move(stmt)) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // To the first row, then each next one; false after the last.
    bool Next();
    int ColumnCount() const { return stmt_.ColumnCount(); }
    QVariant Value(int column) const { return stmt_.Column(column); }  // storage form
    qint64 Int64(int column) const { return stmt_.Int64(column); }
    double Double(int column) const { return stmt_.Double(column); }
    bool IsNull(int column) const { return stmt_.IsNull(column); }
    Stmt::Kind KindOf(int column) const { return stmt_.KindOf(column); }
    QByteArrayView Text(int column) const { return stmt_.Text(column); }
    Stmt::Kind Look(int column, QByteArrayView* text) const { return stmt_.Look(column, text); }
    QVariant FieldValue(int column, FieldType t) const { return stmt_.FieldValue(column, t); }
    RawValue Raw(int column) const { return stmt_.Raw(column); }
    void ReadFieldValue(int column, FieldType t, QVariant& into) const { stmt_.ReadFieldValue(column, t, into); }

private:
    std::shared_ptr<TableFile> file_;
    Stmt stmt_;
    bool done_ = false;
};

// The records of a dataset as its index, range, filter and master give them
// now, read forward into the dataset's own fields: while the reader is on a
// record, the fields show that record (each field's value is taken from the
// file's row when it is first read, calculated and lookup fields are worked
// out when one of them is read); when the reader goes they show the
// cursor's record again. The cursor does not move and its controls hear
// nothing. A dataset that is closed is read without being opened (no view
// is made); it must not be opened or closed while the reader lives. A query
// (db::Query) is read the same way, its rows as its statement gives them
// now, in its order; a record's bookmark is its place in that order.
class RecordReader {
public:
    // In the dataset's order, or in the order the file keeps its rows (the
    // cheapest, for a walk whose outcome does not depend on the order).
    enum class Order { View, Stored };
    // `fields`: the stored fields to read; the others read as blank. Empty: all.
    explicit RecordReader(Dataset& ds, const QStringList& fields = {}, Order order = Order::View);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // To the first record, then each next one; false after the last.
    bool Next();
    // The record's bookmark, as the dataset gives it for the same record.
    qint64 Bookmark() const { return rowid_; }

    // A look at a stored field of the record as the file holds it, before
    // (or instead of) reading it through the field: Blank when the field
    // reads as no value or an empty text; Text when the file holds a text
    // for it, with its UTF-8 bytes (valid until the next record, not cut to
    // the field's width); Other for anything else (a number, a date, a
    // value set while calculating): read it through the field.
    enum class Stored { Blank, Text, Other };
    Stored Look(const Field& f, QByteArrayView* utf8) const;
    // The column of the reader's rows that holds a stored field (-1: the
    // reader does not read it), and a column of the record as the file
    // holds it, valid until the next record.
    int ColumnOf(const Field& f) const;
    // Tells this reader from every other one of the process, also one made
    // later in its place.
    quint64 Serial() const { return serial_; }
    RawValue Raw(int column) const { return rows_->Raw(column); }

private:
    friend class Dataset;
    void Restore() noexcept;
    // Takes the value of the stored field at `index` from the row, once per record.
    void Fill(int index) {
        if (!filled_[size_t(index)]) FillNow(index);
    }
    void FillNow(int index);
    QString OrderIndexHint() const;

    Dataset& ds_;
    bool opened_ = false;           // the source was opened for this read
    std::vector<QVariant>* saved_ = nullptr;
    std::vector<QVariant> buf_;
    std::vector<int> columns_;      // per stored field: its column in the row, -1 when not read
    std::vector<char> filled_;      // per stored field: taken from the row of this record
    std::optional<Reader> rows_;
    qint64 rowid_ = -1;
    bool numbered_ = false;  // the rows carry no rowid: they are counted
    qint64 counted_ = 0;
    quint64 serial_;
};

}  // namespace db
