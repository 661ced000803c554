/*
 * Turns a table's declaration into the SQL for its data table and indexes, and finds fields and
 * indexes by name without regard to case. Field lookups go through a hash index that a TableDef
 * builds on first use and keeps; NameHash and NameEqual are its two halves and must fold letters
 * alike. CreateIndexSql relies on that lookup to learn a field's type, while CreateDataSql takes
 * each column's type from ColumnSql. Nothing here runs a statement: the SQL functions only return
 * text.
 */
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"

namespace db {

size_t NameHash::operator()(QStringView s) const noexcept {
    // The length and a few letters, folded: field names differ early or at
    // their end ("Duifcode1", "Prijs(10)"), and the comparison decides the rest.
    auto folded = [&s](qsizetype i) -> size_t {
        // Must agree with NameEqual: 'D' (68) becomes 100, the same as 'd'. If two names compared
        // equal but hashed apart, the index would miss one of them.
        const char16_t u = s[i].unicode();
        if (u >= 'A' && u <= 'Z') return size_t(u + 32);
        if (u >= 0x80) return s[i].toCaseFolded().unicode();
        return u;
    };
    const qsizetype n = s.size();
    size_t h = 1469598103934665603ull ^ size_t(n);
    // For "Duifcode1" (n = 9) these are places 0, 1, 2, 4, 6, 7 and 8, so "Duifcode2" differs at
    // the last. Short names give negative or repeated places: the signed type lets the loop skip
    // the former, and a repeat does no harm, as it falls the same way for every name of that
    // length.
    const qsizetype places[] = {0, 1, 2, n / 2, n - 3, n - 2, n - 1};
    for (qsizetype i : places)
        if (i >= 0 && i < n) h = (h ^ folded(i)) * 1099511628211ull;
    return h;
}

bool NameEqual::operator()(QStringView a, QStringView b) const noexcept {
    // Field names are nearly always ASCII: those letters are compared here,
    // anything else by the full case-insensitive comparison.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        // Decides on the whole names, not just this pair, so the result stands whatever the loop
        // had passed already.
        if (x >= 0x80 || y >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
        if (x >= 'A' && x <= 'Z') x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

const FieldDef* TableDef::Field(const QString& name) const {
    // The index stays good while the fields stand where it saw them; a field
    // renamed in place shows as a hit on another name and makes it anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto idx = fieldIndex_;
        // A copied TableDef shares the pointer to the index, but its fields stand at another
        // address, so it makes its own on first use. Growth that moves the vector or changes its
        // count shows here too.
        if (!idx || idx->base != fields.data() || idx->count != fields.size()) {
            auto made = std::make_shared<FieldIndex>();
            made->base = fields.data();
            made->count = fields.size();
            made->byName.reserve(fields.size());
            // Of fields with equal names the first is kept, as emplace does not replace an entry.
            for (size_t i = 0; i < fields.size(); ++i) made->byName.emplace(fields[i].name, int(i));
            fieldIndex_ = made;
            idx = std::move(made);
        }
        const auto it = idx->byName.find(name);
        if (it == idx->byName.end()) return nullptr;
        // The pointer returned points into `fields` and lasts only until that vector is changed.
        const FieldDef& f = fields[size_t(it->second)];
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
        // Dropped so that the second pass builds the index from the names as they are now.
        fieldIndex_.reset();
    }
    return nullptr;
}

const IndexDef* TableDef::Index(const QString& name) const {
    for (const auto& i : indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

// Without a primary key the result has no fields, and CreateIndexSql would make an empty column
// list of it.
IndexDef TableDef::PrimaryIndex() const {
    IndexDef i;
    i.fields = primaryKey;
    i.unique = true;
    return i;
}

FieldDef TextField(const QString& name, int size) { return {name, FieldType::Text, size}; }
FieldDef MemoField(const QString& name, int size) { return {name, FieldType::Memo, size}; }
FieldDef IntField(const QString& name, bool wide) { return {name, wide ? FieldType::Int32 : FieldType::Int16, 0}; }
FieldDef Int32Field(const QString& name) { return {name, FieldType::Int32, 0}; }
FieldDef FloatField(const QString& name) { return {name, FieldType::Float, 0}; }
FieldDef DateField(const QString& name) { return {name, FieldType::Date, 0}; }
FieldDef LogicalField(const QString& name) { return {name, FieldType::Logical, 0}; }

namespace {
struct TypeName { FieldType t; const char* name; };
const TypeName kTypeNames[] = {
    {FieldType::Date, "date"},   {FieldType::Time, "time"},   {FieldType::DateTime, "datetime"},
    {FieldType::Int16, "int16"}, {FieldType::Int32, "int32"}, {FieldType::Float, "float"},
    {FieldType::Text, "text"},   {FieldType::Memo, "memo"},   {FieldType::Logical, "logical"},
};
}  // namespace

const char* FieldTypeName(FieldType t) {
    for (const auto& n : kTypeNames)
        if (n.t == t) return n.name;
    return "text";
}

// The match is exact, case included; for an unknown name `*t` is left as it was.
bool FieldTypeFromName(const QString& name, FieldType* t) {
    for (const auto& n : kTypeNames)
        if (name == QLatin1String(n.name)) {
            *t = n.t;
            return true;
        }
    return false;
}

bool IsTextType(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }

// Neither the size nor `required` reaches the SQL, and Int16 and Int32 give the same column, so a
// field cannot be told back from its column type alone. Text left out of an insert becomes empty
// text; the other types may hold null.
QString ColumnSql(const FieldDef& f) {
    switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo: return QStringLiteral("TEXT NOT NULL DEFAULT ''");
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Logical: return QStringLiteral("INTEGER");
        case FieldType::Float: return QStringLiteral("REAL");
        default: return QStringLiteral("TEXT");
    }
}

QString CreateDataSql(const TableDef& def) {
    QStringList cols;
    for (const auto& f : def.fields) cols << QuoteIdent(f.name) + ' ' + ColumnSql(f);
    return QStringLiteral("CREATE TABLE data (%1)").arg(cols.join(','));
}

QString FieldsTableSql() {
    // minval and maxval have no declared type, so SQLite keeps a number or a text as it is given.
    return QStringLiteral("CREATE TABLE vx_fields (pos INTEGER, name TEXT, type TEXT, size INTEGER, required INTEGER, minval, maxval)");
}

QString IndexesTableSql() {
    return QStringLiteral("CREATE TABLE vx_indexes (name TEXT, fields TEXT, descending INTEGER, nocase INTEGER, uniq INTEGER, isprimary INTEGER)");
}

QString IndexSqlName(const IndexDef& index, bool primary) {
    // The prefix keeps a secondary index from ever taking the name of the primary one. The name
    // returned is not quoted.
    return primary ? QStringLiteral("vx_primary") : QStringLiteral("vx_ix_") + index.name;
}

QString CreateIndexSql(const TableDef& def, const IndexDef& index, bool primary) {
    QStringList cols;
    for (const auto& name : index.fields) {
        QString c = QuoteIdent(name);
        const FieldDef* f = def.Field(name);
        // Only text gets the collation. With both flags set, a text field Naam and an Int16 field
        // Jaar give Naam COLLATE NOCASE DESC, Jaar DESC. NOCASE in SQLite folds ASCII letters
        // only, unlike the comparison of field names.
        if (index.caseInsensitive && f && IsTextType(f->type)) c += QStringLiteral(" COLLATE NOCASE");
        if (index.descending) c += QStringLiteral(" DESC");
        cols << c;
    }
    const QString name = primary ? IndexSqlName(index, true) : QuoteIdent(IndexSqlName(index, false));
    // One arg call with three texts fills the places in a single pass, so a "%3" inside an index
    // name stays as it is; chained calls would replace it.
    return QStringLiteral("CREATE %1INDEX %2 ON data (%3)")
        .arg((index.unique || primary) ? QStringLiteral("UNIQUE ") : QString(), name, cols.join(','));
}

}  // namespace db
