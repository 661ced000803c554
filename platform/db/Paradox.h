#pragma once

// A reader of the Paradox tables (".db", with ".mb" for memo fields) that
// the older Windows editions kept their data in. It reads what a take-over
// needs: the field list with names and types, every record in the order of
// the table's block chain, blank versus zero, and the table's code page.
// Tables come from outside, so every offset and length is checked: a
// truncated, damaged or hostile file gives a ParadoxError naming the file,
// never a read outside the bytes.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/text/CodePage.h"

namespace db {

// The field types of a Paradox table, by their type byte.
enum class ParadoxType : unsigned char {
    Alpha = 0x01, Date = 0x02, Short = 0x03, Long = 0x04, Currency = 0x05, Number = 0x06,
    Logical = 0x09, Memo = 0x0C, Blob = 0x0D, FmtMemo = 0x0E, Ole = 0x0F, Graphic = 0x10,
    Time = 0x14, Timestamp = 0x15, AutoInc = 0x16, Bcd = 0x17, Bytes = 0x18,
};

struct ParadoxField {
    QString name;
    ParadoxType type;
    int size;  // bytes in the record
};

// A table that cannot be read: the message names the file.
class ParadoxError : public DbError {
public:
    ParadoxError(const QString& file, const QString& what)
        : DbError(TableCorrupt, QStringLiteral("%1: %2").arg(file, what), file) {}
};

struct ParadoxTable {
    std::vector<ParadoxField> fields;
    // Each record's values in field order: a blank field is a null QVariant;
    // Alpha and memos give QString, Date QDate, Short/Long/AutoInc int,
    // Number/Currency double, Logical bool, Time QTime, Timestamp QDateTime.
    // Binary blobs, OLE, graphics and BCD give null.
    std::vector<std::vector<QVariant>> records;
    text::CodePage codePage = text::CodePage::Cp1252;
    bool codePageFromHeader = false;
    // Memo values that could not be found in the ".mb" file (given as their
    // first part, the part the record holds).
    int damagedMemos = 0;

    int FieldIndex(const QString& name) const;  // -1 when absent (case-insensitive)
};

// Reads a table from its bytes; mb holds the memo file (empty when there is
// none). The code page is the header's when it names one this system
// knows, else fallback. `file` names the table in messages.
ParadoxTable ReadParadox(const QByteArray& db, const QByteArray& mb, text::CodePage fallback, const QString& file);

// Reads the table file and, when it has memo fields, the ".mb" file beside
// it (found without regard to case). A missing or unreadable file, or one
// larger than a table of this kind can be, is a ParadoxError.
ParadoxTable ReadParadoxFile(const QString& path, text::CodePage fallback);

}  // namespace db
