/*
 * Checks rows value by value and inserts them into one table file inside a single transaction. The
 * constructor resolves the fields and begins the transaction, Add converts and inserts a row, and
 * Commit saves and refreshes an active dataset. Names, checks and storage types run in parallel,
 * so value i of a row belongs to requested field i. While open_ is true, destruction rolls back.
 */
#include "platform/db/TableFill.h"

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"

namespace db {

namespace {

bool IsBlank(const FieldDef& f, const QVariant& v) {
    return v.isNull() || !v.isValid() || (IsTextType(f.type) && v.toString().isEmpty());
}

}  // namespace

// Keeps a pointer to def, not a copy, so the definition must outlive the check.
ValueCheck::ValueCheck(const FieldDef& def) : def_(&def), conv_(nullptr, def.name, def.type, def.size, FieldKind::Data) {}

QVariant ValueCheck::operator()(const QVariant& in) const {
    const FieldDef& f = *def_;
    const QVariant v = conv_.Convert(in);
    const bool blank = IsBlank(f, v);
    if (f.required && blank)
        throw DbError(RequiredError, QStringLiteral("Veld '%1' moet een waarde hebben").arg(f.name));
    // Bounds are inclusive and skip blanks: with a minimum of 1, 0 is refused, while 1 passes and
    // so does a blank in an optional field.
    if (!blank && !f.minValue.isNull() && v.toDouble() < f.minValue.toDouble())
        throw DbError(MinValueError, QStringLiteral("Waarde van veld '%1' is kleiner dan %2").arg(f.name, f.minValue.toString()));
    if (!blank && !f.maxValue.isNull() && v.toDouble() > f.maxValue.toDouble())
        throw DbError(MaxValueError, QStringLiteral("Waarde van veld '%1' is groter dan %2").arg(f.name, f.maxValue.toString()));
    return v;
}

TableFill::TableFill(Dataset& table, const QStringList& fields) : table_(table) {
    if (table_.Active()) {
        table_.CheckBrowseMode();
        file_ = table_.SharedFile();
    } else {
        file_ = TableFile::Open(table_.DatabaseName(), table_.TableName());
    }
    const TableDef& def = file_->Def();
    checks_.reserve(size_t(fields.size()));
    for (const QString& name : fields) {
        const FieldDef* f = def.Field(name);
        if (!f) throw DbError(GeneralError, QStringLiteral("Veld '%1' niet gevonden in %2").arg(name, file_->Path()), file_->Path());
        columns_ << f->name;
        checks_.emplace_back(*f);
        types_.push_back(f->type);
    }
    // Keeps the first such name for Add to report, so a fill without rows can still commit.
    for (const FieldDef& f : def.fields)
        if (f.required && !columns_.contains(f.name, Qt::CaseInsensitive) && missingRequired_.isEmpty()) missingRequired_ = f.name;
    file_->Begin();
    open_ = true;
    // The pages of a large fill stay in memory until the commit writes them.
    file_->HoldPagesUntilCommit();
}

TableFill::~TableFill() {
    if (!open_) return;
    try {
        file_->Rollback();
    } catch (...) {
    }
}

void TableFill::Add(const QVariantList& values) {
    if (!open_) throw DbError(GeneralError, QStringLiteral("%1: vullen is al afgesloten").arg(file_->DisplayName()));
    if (values.size() != qsizetype(checks_.size()))
        throw DbError(GeneralError, QStringLiteral("%1: %2 waarden voor %3 velden")
                                        .arg(file_->DisplayName())
                                        .arg(values.size())
                                        .arg(checks_.size()));
    if (!missingRequired_.isEmpty())
        throw DbError(RequiredError, QStringLiteral("Veld '%1' moet een waarde hebben").arg(missingRequired_));
    row_.resize(values.size());
    // Each value is checked before the insert, so a refused one adds no row and leaves count_
    // unchanged.
    for (qsizetype i = 0; i < values.size(); ++i) row_[i] = ToStorage(types_[size_t(i)], checks_[size_t(i)](values[i]));
    file_->Insert(columns_, row_);
    ++count_;
}

void TableFill::Commit() {
    if (!open_) return;
    file_->Commit();
    // Cleared after the file's commit: if that throws, the destructor still rolls back; if Refresh
    // throws, the rows are already saved.
    open_ = false;
    if (table_.Active()) table_.Refresh();
}

}  // namespace db
