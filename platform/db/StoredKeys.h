#pragma once

// Stored key values of the table files: how they order, and the lists of
// key field names ("A;B") the datasets take.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>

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

// Texts in code point order, as SQLite compares their UTF-8 bytes. UTF-16
// code units sort otherwise where a character beyond U+FFFF (a surrogate
// pair, D800..DFFF) meets one of E000..FFFF: at the first unit that
// differs, surrogates are moved above that range.
inline int CompareCodePoints(QStringView x, QStringView y) {
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = x[i].unicode(), v = y[i].unicode();
        if (u == v) continue;
        auto fix = [](char16_t c) -> int {
            if (c >= 0xD800 && c <= 0xDFFF) return c + 0x2000;
            if (c >= 0xE000) return c - 0x800;
            return c;
        };
        return fix(u) < fix(v) ? -1 : 1;
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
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
    return CompareCodePoints(x, y);
}

inline QStringList SplitNames(const QString& s) {
    QStringList out;
    for (const auto& p : s.split(';', Qt::SkipEmptyParts)) out << p.trimmed();
    return out;
}

}  // namespace db
