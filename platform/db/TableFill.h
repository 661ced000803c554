#pragma once

// Set-wise filling of a table, meant for the work tables a walk makes anew:
// the rows go in through one insert statement inside one transaction of the
// file, no cursor posts a row of its own, and the cursors open on the table
// follow once, when the fill is committed. A fill that goes without Commit
// (an error half way) leaves the table as it was before it began.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/Field.h"
#include "platform/db/Schema.h"

namespace db {

class Dataset;
class TableFile;

// The value a stored field of `def` holds for a value given in any form,
// checked against the field's type, requirement and range (DbError naming
// the field). Made once per field, used for many values.
class ValueCheck {
public:
    explicit ValueCheck(const FieldDef& def);
    QVariant operator()(const QVariant& in) const;  // typed, as the field holds it

private:
    const FieldDef* def_;
    Field conv_;
};

class TableFill {
public:
    // `fields`: the stored fields of the table each row gives, in this order.
    // The table is the file of `table`, open or closed; an edit pending on it
    // is posted first. Throws DbError for a field the table does not have,
    // or when the file cannot be written (then nothing began).
    TableFill(Dataset& table, const QStringList& fields);
    ~TableFill();
    TableFill(const TableFill&) = delete;
    TableFill& operator=(const TableFill&) = delete;

    // Appends one row: a value per field, in any form the field takes (an
    // empty text or null: no value). Throws DbError for a value that breaks
    // a field's type, requirement or range, or when a required field of the
    // table is not among the fields; the fill is then to be given up.
    void Add(const QVariantList& values);
    int Count() const { return count_; }
    // Saves the rows and brings an open dataset of the table up to date.
    void Commit();

private:
    Dataset& table_;
    std::shared_ptr<TableFile> file_;
    QStringList columns_;
    std::vector<ValueCheck> checks_;
    std::vector<FieldType> types_;
    QString missingRequired_;  // a required field no row gives
    QVariantList row_;
    int count_ = 0;
    bool open_ = false;
};

}  // namespace db
