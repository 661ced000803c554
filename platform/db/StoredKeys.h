#pragma once

// Stored key values of the table files: how they order, and the lists of
// key field names ("A;B") the datasets take.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

// 0 for blank, 1 for numbers, 2 for text: the order of the kinds in a table.
inline int StoredRank(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    const int t = v.typeId();
    if (t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int) return 1;
    return 2;
}

inline QString FoldAscii(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
    return r;
}

inline int CompareStored(const QVariant& a, const QVariant& b, bool nocase) {
    const int ra = StoredRank(a), rb = StoredRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) {
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Text compares as the table file orders it: by code point, or with
    // ASCII letters folded for case-insensitive indexes.
    const QString x = nocase ? FoldAscii(a.toString()) : a.toString();
    const QString y = nocase ? FoldAscii(b.toString()) : b.toString();
    const int c = QString::compare(x, y, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

inline QStringList SplitNames(const QString& s) {
    QStringList out;
    for (const auto& p : s.split(';', Qt::SkipEmptyParts)) out << p.trimmed();
    return out;
}

}  // namespace db
