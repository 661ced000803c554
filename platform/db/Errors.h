#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Error codes of the table engine that callers test for.
enum EngineCode : int {
    KeyViolation = 9729,     // a second row with an existing unique key
    MinValueError = 9730,    // below the field's minimum
    MaxValueError = 9731,    // above the field's maximum
    RequiredError = 9732,    // a required field is blank
    TableNotFound = 10024,   // the table file is missing
    NotATable = 12034,       // the file is not a table of this system
    TableCorrupt = 8962,     // the file is damaged
    LockError = 10241,       // the file is locked by another program
    FileInTheWay = 10254,    // a file beside the table (its journal, its log) cannot be used
    GeneralError = 1,
};

// An error of the table layer. Its message names the table file where one
// is involved.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString& message, const QString& file = {})
        : std::runtime_error(message.toStdString()), code_(code), message_(message), file_(file) {}
    int Code() const { return code_; }
    const QString& Message() const { return message_; }
    const QString& File() const { return file_; }

private:
    int code_;
    QString message_;
    QString file_;
};

// A value that a field cannot take: a text that is no number or date, a
// number outside the field's range. Code that tries a value on purpose
// catches this and nothing else, so a locked or damaged file still shows.
class ConversionError : public DbError {
public:
    using DbError::DbError;
};

// What a failure of the table engine means, in Dutch: `rc` its extended
// result code, `engineText` its own (English) text, of which only a name
// it gives (the rule a row broke) is taken over.
QString EngineFailureText(int rc, const QString& engineText);
// The same words, the one table of them; empty for a code they do not word
// (a plain SQL error, success), where the caller says more of its own.
QString EngineCause(int rc, const QString& engineText);

// What stands under the name of a file the engine keeps beside a table (its
// journal, its log) that the engine's file layer will not use: no regular
// file (a FIFO, a device, a socket), a link, a folder, a file it may not
// read, or a journal that names a super-journal it will not open (one
// elsewhere, under a name the engine gives none, or too large).
enum class InTheWay { Nothing, NoPlainFile, Link, Folder, Unreadable, ForeignSuperJournal };

// What is wrong with such a file at `file`, naming it, and what to do with
// it; empty for InTheWay::Nothing.
QString InTheWayCause(const QString& file, InTheWay why);

// What every message of the layer says of a table another program or
// workstation holds: the cause in a few words, and the whole message.
QString LockCause();
QString LockMessage(const QString& path);
// The lock message of a table another program keeps open in WAL mode, so
// that it cannot be brought back to the rollback journal.
QString WalLockMessage(const QString& path);

// The one error for a field name that a table or dataset does not have.
[[noreturn]] inline void FieldNotFound(const QString& field, const QString& where, const QString& file = {}) {
    throw DbError(GeneralError, QStringLiteral("Veld '%1' niet gevonden in %2").arg(field, where), file);
}

// The silent exception: ends an operation without any message (a rule that
// refuses a post, a user who cancels). The standard error display ignores it.
class AbortError : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() { throw AbortError(); }

}  // namespace db
