#pragma once

#include "core/EditionType.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextFile.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Keys of the owner's identity, written when the owner form commits them.
// They have no default.
namespace SettingsKey {
inline constexpr const char* EigenaarNaam = "EigenaarNaam";
inline constexpr const char* Lidnummer = "Lidnummer";
inline constexpr const char* Klantnummer = "Klantnummer";
}  // namespace SettingsKey

// The store of user settings: "Settings.cfg", key=value lines in the
// edition's code page. Every key of the defaults table has a value from the
// start; the file's lines override them. Keys are case-sensitive and compared
// exactly (a blank before the "=" belongs to the key). Every write removes the
// key's line and appends a new last line. Saving replaces the file in one step
// (temporary file, then rename).
class TSettingsFile {
public:
    using MessageFunction = std::function<void(const QString&)>;

    static constexpr int DefaultCount = 358;
    static constexpr int MaxLineLength = 4096;      // longer file lines are dropped
    static constexpr qint64 MaxFileSize = 1 << 20;  // the rest of a larger file is dropped

    // Writes the defaults (TaalKoptekst by the edition, the year defaults from
    // currentYear, 0 = this year) and merges the file when it exists. When the
    // file exists but cannot be read, LastError() says why and the defaults
    // stand alone.
    TSettingsFile(const QString& fileName, Edition edition, text::CodePage codePage, int currentYear = 0);

    // Merges a file into the store. False with LastError() when the file
    // exists but cannot be read; a missing file is no error.
    bool Load(const QString& fileName);
    // Writes every default through the typed writes, in the table's order.
    void LoadDefaults();
    // Writes every line to the file name given at construction, resolved
    // against the current folder. False with LastError() when that fails; the
    // old file then stays as it was. A file that existed but could not be read
    // at start is not overwritten.
    bool Save();

    int IndexOfKey(const QString& key) const;
    QString ValueAt(int index) const;
    void SetValue(const QString& key, const QString& value);

    bool ReadBool(const QString& key) const;
    int ReadInteger(const QString& key) const;
    QString ReadString(const QString& key) const;
    void WriteBool(const QString& key, unsigned char value);
    void WriteInteger(const QString& key, int value);
    void WriteString(const QString& key, const QString& value);

    const QString& FileName() const { return fileName_; }
    const QStringList& Lines() const { return lines_; }
    const QString& LastError() const { return lastError_; }
    Edition GetEdition() const { return edition_; }
    text::CodePage GetCodePage() const { return codePage_; }
    void SetCodePage(text::CodePage codePage) { codePage_ = codePage; }

    // Where the store's messages go (a plain message box in the program).
    void SetMessageFunction(MessageFunction function) { message_ = std::move(function); }
    // Runs between writing the temporary file and replacing the old one; a
    // false answer abandons the save. For tests of an interrupted save.
    void SetBeforeReplaceHook(text::BeforeReplaceHook hook) { beforeReplace_ = std::move(hook); }

private:
    void ShowMessage(const QString& textValue) const;

    QString fileName_;
    QStringList lines_;
    // Where each key's line stands, built when first asked and kept while
    // lines are only appended (a defaults run writes hundreds of keys).
    mutable QHash<QString, qsizetype> keyIndex_;
    mutable bool keyIndexValid_ = false;
    Edition edition_;
    text::CodePage codePage_;
    int currentYear_;
    bool readFailed_ = false;
    QString lastError_;
    MessageFunction message_;
    text::BeforeReplaceHook beforeReplace_;
};
