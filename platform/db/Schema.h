#pragma once

// Declarations of table files: fields, keys and indexes. A table file
// carries its own declaration, so any dataset can open it by name.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

enum class FieldType { Date, Time, DateTime, Int16, Int32, Float, Text, Memo, Logical };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;          // width of text fields; first part of memos
    bool required = false;
    QVariant minValue;     // range rules checked before the post (null: none)
    QVariant maxValue;
};

struct IndexDef {
    QString name;          // empty for the primary index
    QStringList fields;
    bool descending = false;
    bool caseInsensitive = false;
    bool unique = false;
};

// Names compared as the tables compare them: without regard to case.
struct NameHash {
    using is_transparent = void;  // found by a view of a name, without a text of its own
    size_t operator()(QStringView s) const noexcept;
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept;
};
using NameIndex = std::unordered_map<QString, int, NameHash, NameEqual>;

struct TableDef {
    QString fileName;                // "Duiven.db"
    std::vector<FieldDef> fields;
    QStringList primaryKey;          // empty: no primary index
    std::vector<IndexDef> indexes;   // named secondary indexes

    // A field by name, case-insensitive; found through an index of the
    // names that is made again when the fields change.
    const FieldDef* Field(const QString& name) const;
    const IndexDef* Index(const QString& name) const;  // "" gives the primary index
    IndexDef PrimaryIndex() const;

private:
    struct FieldIndex {
        const FieldDef* base = nullptr;
        size_t count = 0;
        NameIndex byName;
    };
    mutable std::shared_ptr<const FieldIndex> fieldIndex_;
};

// Short builders for the schema catalogue.
FieldDef TextField(const QString& name, int size);
FieldDef MemoField(const QString& name, int size);
FieldDef IntField(const QString& name, bool wide = false);  // int16, or int32 when wide
FieldDef Int32Field(const QString& name);
FieldDef FloatField(const QString& name);
FieldDef DateField(const QString& name);
FieldDef LogicalField(const QString& name);

const char* FieldTypeName(FieldType t);
bool FieldTypeFromName(const QString& name, FieldType* t);
bool IsTextType(FieldType t);

// The SQL the table layer makes for a declaration, and so the SQL a table
// file of it holds: the declared type of a field's column ("TEXT NOT NULL
// DEFAULT ''", "INTEGER", ...), the table `data`, and the SQL name and the
// statement of an index (the primary one when `primary`).
QString ColumnSql(const FieldDef& f);
QString CreateDataSql(const TableDef& def);
QString IndexSqlName(const IndexDef& index, bool primary);
QString CreateIndexSql(const TableDef& def, const IndexDef& index, bool primary);
// The tables of a file's own declaration (`vx_fields`, `vx_indexes`).
QString FieldsTableSql();
QString IndexesTableSql();

}  // namespace db
