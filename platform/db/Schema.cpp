#include "platform/db/Schema.h"

namespace db {

const FieldDef* TableDef::Field(const QString& name) const {
    for (const auto& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const IndexDef* TableDef::Index(const QString& name) const {
    for (const auto& i : indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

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

bool FieldTypeFromName(const QString& name, FieldType* t) {
    for (const auto& n : kTypeNames)
        if (name == QLatin1String(n.name)) {
            *t = n.t;
            return true;
        }
    return false;
}

bool IsTextType(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }

}  // namespace db
