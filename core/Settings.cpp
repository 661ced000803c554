#include "core/Settings.h"

#include <QDate>
#include <QDebug>
#include <QHash>

#include <climits>
#include <utility>
#include <vector>

namespace {

// The position of the "=" that ends a line's key, or -1 when the line is a
// comment or has no key.
qsizetype KeyEnd(const QString& line) {
    if (line.startsWith(u';')) return -1;
    const qsizetype eq = line.indexOf(u'=');
    return eq >= 1 ? eq : -1;
}

// Trailing blanks and control characters removed.
QString TrimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].unicode() <= u' ') --n;
    return s.left(n);
}

// Control characters (a tab aside) mark a damaged line.
bool IsBinary(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F)) return true;
    }
    return false;
}

// The number when the text is not empty and all digits; 0 otherwise, and 0
// for a number beyond the 32-bit range.
int AllDigitsToInt(const QString& s) {
    if (s.isEmpty()) return 0;
    long long n = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return 0;
        n = n * 10 + (c.unicode() - u'0');
        if (n > INT_MAX) return 0;
    }
    return static_cast<int>(n);
}

// A key must make a line that reads back as the same key.
bool IsValidKey(const QString& key) {
    return !key.isEmpty() && !key.startsWith(u';') && !key.contains(u'=') && !IsBinary(key);
}

}  // namespace

TSettingsFile::TSettingsFile(const QString& fileName, Edition edition, text::CodePage codePage, int currentYear)
    : fileName_(fileName),
      edition_(edition),
      codePage_(codePage),
      currentYear_(currentYear > 0 ? currentYear : QDate::currentDate().year()) {
    LoadDefaults();
    Load(fileName);
}

bool TSettingsFile::Load(const QString& fileName) {
    fileName_ = fileName;
    lastError_.clear();
    readFailed_ = false;
    text::ReadLimits limits;
    limits.maxBytes = MaxFileSize;
    limits.maxLineLength = MaxLineLength;
    const text::ReadResult file = text::ReadLines(fileName, codePage_, limits);
    if (!file.exists) return true;
    if (!file.ok) {
        readFailed_ = true;
        lastError_ = QStringLiteral("Fout bij lezen van %1: %2").arg(fileName, file.error);
        return false;
    }

    // Each good line of the file is appended in its order, and replaces an
    // earlier line of the same key: of a key set twice the later line wins
    // and stands where the later line stood.
    struct Item {
        QString line;
        QString key;  // empty for a comment
    };
    std::vector<Item> items;
    QHash<QString, size_t> lastOfKey;
    for (const QString& raw : file.lines) {
        const QString line = TrimRight(raw);
        if (line.isEmpty() || IsBinary(line)) continue;
        if (line.startsWith(u';')) {
            items.push_back({line, {}});
            continue;
        }
        const qsizetype eq = KeyEnd(line);
        if (eq < 0) continue;
        items.push_back({line, line.left(eq)});
        lastOfKey.insert(items.back().key, items.size() - 1);
    }
    QStringList merged;
    merged.reserve(lines_.size() + static_cast<qsizetype>(items.size()));
    for (const QString& line : std::as_const(lines_)) {
        const qsizetype eq = KeyEnd(line);
        if (eq < 0 || !lastOfKey.contains(line.left(eq))) merged.append(line);
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].key.isEmpty() || lastOfKey.value(items[i].key) == i) merged.append(items[i].line);
    lines_ = std::move(merged);
    keyIndexValid_ = false;
    return true;
}

bool TSettingsFile::Save() {
    if (readFailed_) {
        lastError_ = QStringLiteral("Fout bij opslaan: %1 kon bij het starten niet worden gelezen en wordt niet overschreven")
                         .arg(fileName_);
        return false;
    }
    QString error;
    if (!text::WriteLinesAtomic(fileName_, lines_, codePage_, &error, beforeReplace_)) {
        lastError_ = QStringLiteral("Fout bij opslaan van %1: %2").arg(fileName_, error);
        return false;
    }
    lastError_.clear();
    return true;
}

int TSettingsFile::IndexOfKey(const QString& key) const {
    if (!keyIndexValid_) {
        // The first line of each key counts.
        keyIndex_.clear();
        keyIndex_.reserve(lines_.size());
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const qsizetype eq = KeyEnd(lines_[i]);
            if (eq < 0) continue;
            const QString key = lines_[i].left(eq);
            if (!keyIndex_.contains(key)) keyIndex_.insert(key, i);
        }
        keyIndexValid_ = true;
    }
    return static_cast<int>(keyIndex_.value(key, -1));
}

QString TSettingsFile::ValueAt(int index) const {
    if (index < 0 || index >= lines_.size()) return {};
    const QString line = TrimRight(lines_[index]);
    const qsizetype eq = KeyEnd(line);
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void TSettingsFile::SetValue(const QString& key, const QString& value) {
    if (!IsValidKey(key)) {
        qWarning() << "Settings: key refused:" << key;
        return;
    }
    // A line break or other control character would break the file apart
    // (and could plant a second key); it is stored as a blank.
    QString clean = value;
    for (QChar& c : clean)
        if (c.unicode() < u' ' && c != u'\t') c = u' ';
        else if (c.unicode() >= 0x7F && c.unicode() <= 0x9F) c = u' ';
    const int index = IndexOfKey(key);
    if (index >= 0) {
        lines_.removeAt(index);
        keyIndexValid_ = false;  // the lines after it moved up
    }
    lines_.append(key + u'=' + clean);
    if (keyIndexValid_) keyIndex_.insert(key, lines_.size() - 1);
}

bool TSettingsFile::ReadBool(const QString& key) const {
    const int index = IndexOfKey(key);
    return index >= 0 && ValueAt(index) == QStringLiteral("1");
}

int TSettingsFile::ReadInteger(const QString& key) const {
    const int index = IndexOfKey(key);
    return index < 0 ? 0 : AllDigitsToInt(ValueAt(index));
}

QString TSettingsFile::ReadString(const QString& key) const {
    const int index = IndexOfKey(key);
    return index < 0 ? QString() : ValueAt(index);
}

void TSettingsFile::WriteBool(const QString& key, unsigned char value) {
    if (value > 1) {
        ShowMessage(QStringLiteral("Veldrinax error writing settings [101]"));
        return;
    }
    SetValue(key, value == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSettingsFile::WriteInteger(const QString& key, int value) {
    SetValue(key, QString::number(value < 0 ? 0 : value));
}

void TSettingsFile::WriteString(const QString& key, const QString& value) { SetValue(key, value); }

void TSettingsFile::ShowMessage(const QString& textValue) const {
    if (message_)
        message_(textValue);
    else
        qWarning().noquote() << textValue;
}
