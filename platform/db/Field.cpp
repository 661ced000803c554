/*
 * Reads, formats and converts the value of one field in a dataset's current record. The value
 * itself stays in the dataset's buffer: the readers fetch it by bufferIndex, through ValueRef or
 * Value, and turn it into the asked type according to the field's own type. The setters go the
 * other way, through SetValue, which runs Convert first and hands the typed result to the dataset.
 * TextOf makes the display text, and EditText without an edit format uses TextOf and Convert
 * together to find a text that reads back unchanged. Day numbers count from 30 December 1899.
 */
#include "platform/db/Field.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/text/Format.h"
#include "platform/text/FormatSettings.h"

namespace db {

namespace {

// Does not return, so a case in Convert may end with this call without falling into the next one.
[[noreturn]] void InvalidValue(const QString& text, const QString& field) {
    throw ConversionError(GeneralError, QStringLiteral("'%1' is geen geldige waarde voor veld '%2'").arg(text, field));
}

// Tries the patterns with a four-digit year first, then those with two digits. Without a match it
// clears *ok and returns an invalid date; blanks around the text do not matter.
QDate ParseDate(const QString& s, bool* ok) {
    const QString t = s.trimmed();
    *ok = true;
    for (const char* fmt : {"d-M-yyyy", "d/M/yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid()) return d;
    }
    for (const char* fmt : {"d-M-yy", "d/M/yy", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid()) {
            // Two-digit years slide with the current year.
            const int yy = d.year() % 100;
            // In a year ending in 30, "30" becomes 2030 and "31" becomes 1931, so a two-digit year
            // never lands after the current one.
            const int cur = QDate::currentDate().year() % 100;
            return QDate(yy <= cur ? 2000 + yy : 1900 + yy, d.month(), d.day());
        }
    }
    *ok = false;
    return {};
}

QString FloatText(double v) { return text::FloatToStr(v); }

// A text cut to `width` UTF-16 places at a whole character: a character
// beyond U+FFFF (a surrogate pair) that would only half fit is left out.
void CutToWidth(QString& s, int width) {
    // A width of 0 or less means no limit. With width 3, a pair starting at the third place is
    // dropped whole, which leaves 2 places.
    if (width <= 0 || s.size() <= width) return;
    s.truncate(s.at(width - 1).isHighSurrogate() ? width - 1 : width);
}

}  // namespace

Field::Field(Dataset* ds, const QString& name, FieldType type, int size, FieldKind kind)
    : ds_(ds), name_(name), type_(type), size_(size), kind_(kind) {}

QVariant Field::Value() const {
    if (bufferIndex < 0) return {};
    return ds_->BufferValue(bufferIndex);
}

namespace {

// ValueRef returns a reference, so the blank value has to outlive the call; a local variable would
// leave it dangling.
const QVariant& NoValue() {
    static const QVariant v;
    return v;
}

}  // namespace

const QVariant& Field::ValueRef() const { return bufferIndex < 0 ? NoValue() : ds_->BufferValue(bufferIndex); }

bool Field::IsNull() const {
    const QVariant& v = ValueRef();
    if (v.isNull() || !v.isValid()) return true;
    // An empty text counts as blank, since Convert stores a cleared text field as an empty text. A
    // QString is looked at in place, without a copy.
    if (IsTextType(type_)) return v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData())->isEmpty() : v.toString().isEmpty();
    return false;
}

QString Field::AsString() const {
    const QVariant& v = ValueRef();
    if (v.isNull() || !v.isValid()) return {};
    switch (type_) {
        case FieldType::Text: {
            // A field declared narrower than the file's column shows its own width.
            QString s = v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : v.toString();
            // Only the returned copy is cut; the buffer keeps the full text.
            CutToWidth(s, size_);
            return s;
        }
        case FieldType::Memo: return v.toString();
        case FieldType::Int16:
        case FieldType::Int32: return QString::number(v.toInt());
        case FieldType::Float: return FloatText(v.toDouble());
        case FieldType::Logical: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Date: return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
        case FieldType::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    }
    return v.toString();
}

int Field::AsInteger() const {
    const QVariant& v = ValueRef();
    if (v.isNull() || !v.isValid()) return 0;
    switch (type_) {
        // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
        // -3.
        case FieldType::Float: return int(std::lround(v.toDouble()));
        case FieldType::Text:
        case FieldType::Memo: {
            bool ok = false;
            const int i = v.toString().trimmed().toInt(&ok);
            // toInt also fails on an empty text, and that case must read as 0, so only a text with
            // something in it throws: "12a" throws, a text of blanks gives 0.
            if (!ok && !v.toString().trimmed().isEmpty()) InvalidValue(v.toString(), name_);
            return i;
        }
        case FieldType::Logical: return v.toBool() ? 1 : 0;
        default: return v.toInt();
    }
}

double Field::AsFloat() const {
    const QVariant& v = ValueRef();
    if (v.isNull() || !v.isValid()) return 0.0;
    switch (type_) {
        case FieldType::Date: return double(QDate(1899, 12, 30).daysTo(v.toDate()));
        case FieldType::DateTime: {
            const QDateTime dt = v.toDateTime();
            // Whole days plus the part of the day gone by, a day being 86400000 milliseconds: 1
            // January 1900 12:00 gives 2.5.
            return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        }
        case FieldType::Time: return v.toTime().msecsSinceStartOfDay() / 86400000.0;
        case FieldType::Text:
        case FieldType::Memo: {
            QString t = v.toString().trimmed();
            // Comma and point both serve as the decimal sign, and neither as a thousands sign:
            // "1,5" gives 1.5, while "1.234,5" becomes "1.234.5" and throws.
            t.replace(',', '.');
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok && !t.isEmpty()) InvalidValue(v.toString(), name_);
            return d;
        }
        default: return v.toDouble();
    }
}

QDate Field::AsDate() const {
    const QVariant& v = ValueRef();
    if (v.isNull() || !v.isValid()) return {};
    if (type_ == FieldType::DateTime) return v.toDateTime().date();
    if (IsTextType(type_)) {
        bool ok;
        // ok is not looked at: a text that is no date gives an invalid QDate here, where AsInteger
        // and AsFloat throw on a text they cannot read.
        return ParseDate(v.toString(), &ok);
    }
    return v.toDate();
}

QDateTime Field::AsDateTime() const {
    const QVariant& v = ValueRef();
    if (v.isNull() || !v.isValid()) return {};
    if (type_ == FieldType::Date) return QDateTime(v.toDate(), QTime(0, 0));
    if (type_ == FieldType::Time) return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

QTime Field::AsTime() const {
    const QVariant& v = ValueRef();
    if (v.isNull() || !v.isValid()) return {};
    if (type_ == FieldType::DateTime) return v.toDateTime().time();
    return v.toTime();
}

bool Field::AsBoolean() const {
    const QVariant& v = ValueRef();
    if (v.isNull() || !v.isValid()) return false;
    if (IsTextType(type_)) {
        const QString t = v.toString().trimmed().toUpper();
        // Other texts read as false without an error; Convert is stricter and refuses a text it
        // does not know.
        return t == "TRUE" || t == "T" || t == "J" || t == "Y" || t == "1";
    }
    return v.toBool();
}

QString Field::DisplayText() const { return TextOf(Value()); }

QString Field::EditText() const {
    const QVariant v = Value();
    const bool getal = type_ == FieldType::Int16 || type_ == FieldType::Int32 || type_ == FieldType::Float;
    if (!getal || v.isNull() || !v.isValid()) return AsString();
    if (!editFormat.isEmpty()) return text::FormatFloat(editFormat, v.toDouble());
    if (displayFormat.isEmpty()) return AsString();
    // A display format that only pads ("00") is kept while the value is
    // edited; one that leaves the value out (an empty zero), rounds it or
    // adds other characters would write another value back, or none.
    const QString getoond = TextOf(v);
    // Format "00" shows 9 as "09", which converts back to 9, so "09" is kept. A 2.345 shown with
    // two decimals comes back as another number, so AsString is used. A shown text such as "5 kg"
    // makes Convert throw, and the empty catch leads to the same fallback.
    try {
        if (Convert(getoond) == Convert(v)) return getoond;
    } catch (const DbError&) {
    }
    return AsString();
}

QString Field::TextOf(const QVariant& v) const {
    if (v.isNull() || !v.isValid() || (IsTextType(type_) && v.toString().isEmpty())) return {};
    switch (type_) {
        case FieldType::Text:
        case FieldType::Memo: return v.toString();
        case FieldType::Int16:
        case FieldType::Int32:
            return displayFormat.isEmpty() ? QString::number(v.toInt()) : text::FormatFloat(displayFormat, v.toInt());
        case FieldType::Float:
            return displayFormat.isEmpty() ? FloatText(v.toDouble()) : text::FormatFloat(displayFormat, v.toDouble());
        case FieldType::Logical: {
            // A display format "Ja;Nee" names the two values.
            if (displayFormat.isEmpty()) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            const QStringList parts = displayFormat.split(';');
            // value() gives an empty text for a missing part, so with "Ja" alone false shows as
            // blank.
            return v.toBool() ? parts.value(0) : parts.value(1);
        }
        case FieldType::Date:
            return text::FormatDate(displayFormat.isEmpty() ? text::GetFormatSettings().shortDateFormat : displayFormat,
                                    v.toDate());
        case FieldType::DateTime:
            return text::FormatDateTime(displayFormat.isEmpty() ? QStringLiteral("c") : displayFormat, v.toDateTime());
        case FieldType::Time:
            return text::FormatDateTime(displayFormat.isEmpty() ? text::GetFormatSettings().longTimeFormat : displayFormat,
                                        QDateTime(QDate(1899, 12, 30), v.toTime()));
    }
    return v.toString();
}

QVariant Field::Convert(const QVariant& in) const {
    // A blank text field holds an empty QString, the other types an invalid QVariant; IsNull
    // recognises both.
    if (in.isNull() || !in.isValid()) return IsTextType(type_) ? QVariant(QString()) : QVariant();
    switch (type_) {
        case FieldType::Text:
        case FieldType::Memo: {
            if (in.typeId() == QMetaType::QString) {
                // A text that fits and has no blanks at its end is kept as it is, shared.
                const QString& t = *static_cast<const QString*>(in.constData());
                // Only the last character needs a look, as the loop below strips spaces from the
                // end alone.
                if ((type_ != FieldType::Text || size_ <= 0 || t.size() <= size_) && (t.isEmpty() || t.back() != u' '))
                    return in;
            }
            QString s = in.typeId() == QMetaType::QDate ? in.toDate().toString(QStringLiteral("dd-MM-yyyy")) : in.toString();
            // Cut first, strip after: with size 4, "abc def" is cut to "abc " and ends as "abc".
            // The other way round, the space at the cut would stay.
            if (type_ == FieldType::Text) CutToWidth(s, size_);
            while (!s.isEmpty() && s.back() == ' ') s.chop(1);
            return s;
        }
        case FieldType::Int16:
        case FieldType::Int32: {
            qint64 i = 0;
            if (in.typeId() == QMetaType::QString) {
                const QString t = in.toString().trimmed();
                if (t.isEmpty()) return {};
                bool ok = false;
                // Text must be a whole number as written: "3.7" throws here, while the double 3.7
                // is rounded to 4 below.
                i = t.toLongLong(&ok);
                if (!ok) InvalidValue(in.toString(), name_);
            } else if (in.typeId() == QMetaType::Double) {
                const double d = in.toDouble();
                if (!std::isfinite(d)) InvalidValue(in.toString(), name_);
                i = std::llround(d);
            } else {
                i = in.toLongLong();
            }
            // i is 64 bits wide so that a number too large for int is still seen here: 3000000000
            // throws instead of changing value in the cast to int. Int16 values are stored as int
            // too, so this test alone stops 40000.
            const qint64 lo = type_ == FieldType::Int16 ? -32768 : std::numeric_limits<int>::min();
            const qint64 hi = type_ == FieldType::Int16 ? 32767 : std::numeric_limits<int>::max();
            if (i < lo || i > hi)
                throw ConversionError(GeneralError, QStringLiteral("%1 valt buiten het bereik van veld '%2' (%3 tot %4)")
                                                .arg(i).arg(name_).arg(lo).arg(hi));
            return QVariant(int(i));
        }
        case FieldType::Float: {
            if (in.typeId() == QMetaType::QString) {
                QString t = in.toString().trimmed();
                if (t.isEmpty()) return {};
                t.replace(',', '.');
                bool ok = false;
                const double d = t.toDouble(&ok);
                if (!ok || !std::isfinite(d)) InvalidValue(in.toString(), name_);
                return d;
            }
            const double d = in.toDouble();
            if (!std::isfinite(d)) InvalidValue(in.toString(), name_);
            return d;
        }
        case FieldType::Logical: {
            if (in.typeId() == QMetaType::QString) {
                const QString t = in.toString().trimmed().toUpper();
                if (t.isEmpty()) return {};
                if (t == "TRUE" || t == "T" || t == "J" || t == "Y" || t == "1") return true;
                // Text outside the two lists throws rather than counting as false: "j" is true,
                // but "ja" in full is refused.
                if (t == "FALSE" || t == "F" || t == "N" || t == "0") return false;
                InvalidValue(in.toString(), name_);
            }
            return in.toBool();
        }
        case FieldType::Date: {
            if (in.typeId() == QMetaType::QDate) return in.toDate().isValid() ? in : QVariant();
            if (in.typeId() == QMetaType::QDateTime) return in.toDateTime().date();
            if (in.typeId() == QMetaType::QString) {
                if (in.toString().trimmed().isEmpty()) return {};
                bool ok;
                const QDate d = ParseDate(in.toString(), &ok);
                if (!ok) InvalidValue(in.toString(), name_);
                return d;
            }
            // A day number: floor drops the time of day, so 45000.75 gives day 45000, which is 15
            // March 2023.
            if (in.typeId() == QMetaType::Double || in.typeId() == QMetaType::Int || in.typeId() == QMetaType::LongLong)
                return QDate(1899, 12, 30).addDays(qint64(std::floor(in.toDouble())));
            InvalidValue(in.toString(), name_);
        }
        case FieldType::Time: {
            if (in.typeId() == QMetaType::QTime) return in;
            if (in.typeId() == QMetaType::QDateTime) return in.toDateTime().time();
            if (in.typeId() == QMetaType::QString) {
                const QString t = in.toString().trimmed();
                if (t.isEmpty()) return {};
                for (const char* fmt : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
                    const QTime tm = QTime::fromString(t, QLatin1String(fmt));
                    if (tm.isValid()) return tm;
                }
                InvalidValue(t, name_);
            }
            InvalidValue(in.toString(), name_);
        }
        case FieldType::DateTime: {
            if (in.typeId() == QMetaType::QDateTime) return in;
            if (in.typeId() == QMetaType::QDate) return QDateTime(in.toDate(), QTime(0, 0));
            if (in.typeId() == QMetaType::QString) {
                const QString t = in.toString().trimmed();
                if (t.isEmpty()) return {};
                // A date without a time is accepted and gets midnight, as for a QDate above. Years
                // need four digits in these patterns; the two-digit rule of ParseDate does not
                // apply.
                for (const char* fmt : {"d-M-yyyy H:mm:ss", "d-M-yyyy H:mm", "d-M-yyyy", "yyyy-MM-ddTHH:mm:ss"}) {
                    const QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
                    if (dt.isValid()) return dt;
                }
                InvalidValue(t, name_);
            }
            InvalidValue(in.toString(), name_);
        }
    }
    return in;
}

// Convert runs before the dataset is called, so a value it refuses never reaches the record.
void Field::SetValue(const QVariant& v) { ds_->SetFieldValue(*this, Convert(v)); }
void Field::SetAsString(const QString& s) { SetValue(QVariant(s)); }
void Field::SetAsInteger(int v) { SetValue(QVariant(v)); }
void Field::SetAsFloat(double v) { SetValue(QVariant(v)); }
// An invalid date clears the field instead of reaching Convert as a date.
void Field::SetAsDate(const QDate& d) { SetValue(d.isValid() ? QVariant(d) : QVariant()); }
void Field::SetAsDateTime(const QDateTime& d) { SetValue(d.isValid() ? QVariant(d) : QVariant()); }
void Field::SetAsBoolean(bool b) { SetValue(QVariant(b)); }
void Field::Clear() { SetValue(QVariant()); }

}  // namespace db
