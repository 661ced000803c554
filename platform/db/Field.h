#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

#include "platform/db/Schema.h"

namespace db {

class Dataset;

enum class FieldKind { Data, Calculated, Lookup };
enum class Alignment { Left, Right, Center };

// A field of a dataset: reads and writes the value of the current record.
class Field {
public:
    Field(Dataset* ds, const QString& name, FieldType type, int size, FieldKind kind);

    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    FieldKind Kind() const { return kind_; }
    bool IsCalculated() const { return kind_ != FieldKind::Data; }
    Dataset& DataSet() const { return *ds_; }

    // Reading. A blank field reads as "" and 0.
    QVariant Value() const;
    bool IsNull() const;  // no value, or an empty text
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QTime AsTime() const;
    bool AsBoolean() const;
    // The value as shown: DisplayFormat applied; blank gives "".
    QString DisplayText() const;
    // The same for a value of this field taken from another record.
    QString TextOf(const QVariant& v) const;
    // The value as a control shows it while it is edited: a number in its
    // edit format; without one, as shown (a clock minute "09" stays "09"),
    // when that text reads back as the same value; else as AsString. Other
    // types as AsString.
    QString EditText() const;

    // Writing (edit or insert state; calculated fields while calculating).
    void SetValue(const QVariant& v);
    void SetAsString(const QString& s);
    void SetAsInteger(int v);
    void SetAsFloat(double v);
    void SetAsDate(const QDate& d);
    void SetAsDateTime(const QDateTime& d);
    void SetAsBoolean(bool b);
    void Clear();

    // Presentation.
    QString displayFormat;    // "###0.000;;#", "dd-mm-yy"; logical fields: "+;-" (true;false)
    QString editFormat;       // numbers while edited: "###0.000"
    QString editMask;         // "aa\-aa;0; "
    Alignment alignment = Alignment::Left;
    QString displayLabel;
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;
    bool required = false;
    QVariant minValue, maxValue;

    std::function<void(Field&)> OnChange;

    // Lookup fields.
    Dataset* lookupDataSet = nullptr;
    QString keyFields, lookupKeyFields, lookupResultField;

    // Converts a value given in any form to this field's typed value; throws
    // DbError for a text that is not a value of the type.
    QVariant Convert(const QVariant& v) const;

    int bufferIndex = -1;  // place in the record buffer (set by the dataset)

private:
    const QVariant& ValueRef() const;  // the buffer's value, not copied

    Dataset* ds_;
    QString name_;
    FieldType type_;
    int size_;
    FieldKind kind_;
};

}  // namespace db
