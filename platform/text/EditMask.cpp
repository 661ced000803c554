/*
 * Interprets an edit mask made of a pattern, a flag for saving literals and a blank character,
 * separated by ";". The constructor turns the pattern into a list of positions, and the other
 * methods walk that list in step with the text. Format turns a stored value into the text shown in
 * the field, and Value goes the other way. Accept judges a single character and FirstInvalid uses
 * it on a whole text. ToQtInputMask writes the same positions in Qt's notation.
 */
#include "platform/text/EditMask.h"

namespace text {

EditMask::EditMask(const QString& mask) : EditMask(mask, GetFormatSettings()) {}

// In "!99/99;0;_" the pattern is "!99/99", the "0" leaves literals out of the value, and "_" marks
// an empty position.
EditMask::EditMask(const QString& mask, const FormatSettings& settings) : maskText_(mask) {
    // The mask runs to the first ";" that is not escaped.
    qsizetype end = 0;
    while (end < mask.size() && mask[end] != u';') end += mask[end] == u'\\' ? 2 : 1;
    // A backslash at the very end steps two places and so passes the end of the mask.
    end = std::min(end, mask.size());
    if (end < mask.size()) {
        const qsizetype second = mask.indexOf(u';', end + 1);
        const QString save = mask.mid(end + 1, second < 0 ? -1 : second - end - 1);
        // Anything but "0" keeps the literals, an empty field included.
        saveLiterals_ = save.trimmed() != QStringLiteral("0");
        if (second >= 0 && second + 1 < mask.size()) blank_ = mask[second + 1];
    }

    // A case sign holds for the positions after it until the next one, so each position takes a
    // copy of the state at that moment.
    Case caseChange = Case::Keep;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = mask[i];
        Position p;
        p.caseChange = caseChange;
        switch (c.unicode()) {
            // The signs that end in continue set a state and add no position; they take up no
            // place in the edit text.
            case u'!': leadingBlanks_ = true; continue;
            case u'>': caseChange = Case::Upper; continue;
            case u'<':
                // "<>" ends the case change; the second sign is skipped here, or it would switch
                // to upper case.
                if (i + 1 < end && mask[i + 1] == u'>') {
                    caseChange = Case::Keep;
                    ++i;
                } else {
                    caseChange = Case::Lower;
                }
                continue;
            case u'\\':
                if (i + 1 >= end) continue;
                p.literal = mask[++i];
                break;
            case u'L': p.kind = Kind::Letter; p.required = true; break;
            case u'l': p.kind = Kind::Letter; break;
            case u'A': p.kind = Kind::LetterOrDigit; p.required = true; break;
            case u'a': p.kind = Kind::LetterOrDigit; break;
            case u'C': p.kind = Kind::AnyChar; p.required = true; break;
            case u'c': p.kind = Kind::AnyChar; break;
            case u'0': p.kind = Kind::Digit; p.required = true; break;
            case u'9': p.kind = Kind::Digit; break;
            case u'#': p.kind = Kind::DigitOrSign; break;
            // The separators are fixed when the mask is built. An escaped "\:" or "\/" gives the
            // character itself, whatever the settings say.
            case u':': p.literal = settings.timeSeparator; break;
            case u'/': p.literal = settings.dateSeparator; break;
            case u'_': p.literal = u' '; break;
            default: p.literal = c; break;
        }
        positions_.push_back(p);
    }
}

int EditMask::EditableCount() const {
    int n = 0;
    for (const Position& p : positions_)
        if (p.kind != Kind::Literal) ++n;
    return n;
}

QString EditMask::EmptyText() const { return Format(QString()); }

// With "!99/99;0;_" and "/" as date separator, "123" is padded to " 123" and gives "_1/23".
// Without the "!" it becomes "123 " and gives "12/3_".
QString EditMask::Format(const QString& value) const {
    QString v = value;
    // The value is as long as the whole mask when it holds the literals, otherwise as long as its
    // editable positions.
    const int wanted = saveLiterals_ ? Length() : EditableCount();
    if (v.size() < wanted) {
        const QString pad(wanted - v.size(), u' ');
        v = leadingBlanks_ ? pad + v : v + pad;
    } else if (v.size() > wanted && !saveLiterals_) {
        // The surplus goes on the side where the padding would come, so leading blanks keep the
        // last characters.
        v = leadingBlanks_ ? v.right(wanted) : v.left(wanted);
    }
    QString out;
    out.reserve(Length());
    qsizetype vi = 0;
    for (const Position& p : positions_) {
        if (p.kind == Kind::Literal) {
            // A literal is skipped only where the value really has it, so "1234" also fits a mask
            // that saves literals and gives "12/34".
            if (saveLiterals_ && vi < v.size() && v[vi] == p.literal) ++vi;
            out += p.literal;
            continue;
        }
        const QChar c = vi < v.size() ? v[vi++] : QChar(u' ');
        out += c == u' ' ? blank_ : c;
    }
    return out;
}

QString EditMask::Value(const QString& editText) const {
    QString out;
    for (int pos = 0; pos < Length(); ++pos) {
        const Position& p = positions_[static_cast<size_t>(pos)];
        if (p.kind == Kind::Literal) {
            if (saveLiterals_) out += p.literal;
            continue;
        }
        // An empty or missing position becomes a space, which keeps later characters in place:
        // "_1/23" without literals gives " 123", which Format turns back into the same text.
        if (pos >= editText.size() || IsEmptyAt(editText, pos)) {
            out += u' ';
            continue;
        }
        const QChar c = editText[pos];
        out += p.caseChange == Case::Upper ? c.toUpper() : p.caseChange == Case::Lower ? c.toLower() : c;
    }
    return out;
}

// Gives the character to store, in the case the mask asks for, or a null QChar as refusal.
QChar EditMask::Accept(int pos, QChar c) const {
    if (pos < 0 || pos >= Length()) return {};
    const Position& p = positions_[static_cast<size_t>(pos)];
    if (p.kind == Kind::Literal) return {};
    // A space clears an optional position. It is refused at a required one, even where any
    // character is allowed.
    if (c == u' ') return p.required ? QChar() : c;
    bool ok = false;
    switch (p.kind) {
        case Kind::Letter: ok = c.isLetter(); break;
        // Letters of any script pass, but digits only from 0 to 9.
        case Kind::LetterOrDigit: ok = c.isLetter() || (c >= u'0' && c <= u'9'); break;
        case Kind::AnyChar: ok = c.isPrint(); break;
        case Kind::Digit: ok = c >= u'0' && c <= u'9'; break;
        case Kind::DigitOrSign: ok = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; break;
        case Kind::Literal: break;
    }
    if (!ok) return {};
    return p.caseChange == Case::Upper ? c.toUpper() : p.caseChange == Case::Lower ? c.toLower() : c;
}

// pos must lie inside the text; the callers here check that first. A space counts as empty next to
// the blank character.
bool EditMask::IsEmptyAt(const QString& editText, int pos) const {
    const QChar c = editText[pos];
    return c == blank_ || c == u' ';
}

// Literals do not count and missing positions are empty, so the empty text is blank as well.
bool EditMask::IsBlank(const QString& editText) const {
    for (int pos = 0; pos < Length(); ++pos)
        if (!IsLiteral(pos) && pos < editText.size() && !IsEmptyAt(editText, pos)) return false;
    return true;
}

// Gives the first position that is wrong, or -1. With "_" as blank, "12/3_" passes the mask
// "99/99" but gives 4 for "00/00", where the last digit is required.
int EditMask::FirstInvalid(const QString& editText) const {
    for (int pos = 0; pos < Length(); ++pos) {
        // A text that is too short is invalid even if the missing position is optional.
        if (pos >= editText.size()) return pos;
        const Position& p = positions_[static_cast<size_t>(pos)];
        if (p.kind == Kind::Literal) {
            if (editText[pos] != p.literal) return pos;
        } else if (IsEmptyAt(editText, pos)) {
            if (p.required) return pos;
        } else if (Accept(pos, editText[pos]).isNull()) {
            return pos;
        }
    }
    // A text that is too long is wrong at the first place after the mask.
    return editText.size() > Length() ? Length() : -1;
}

// Writes ">LL-99;0;_" as ">AA-00;_".
QString EditMask::ToQtInputMask() const {
    // These characters have a meaning in a Qt mask, so as literals they need a backslash.
    static const QString special = QStringLiteral("AaNnXx90DdHhBb#><!\\[]{}");
    QString out;
    Case current = Case::Keep;
    for (const Position& p : positions_) {
        // Qt's case signs hold until the next one too, so one is written only where the case
        // changes. In Qt "!" ends the case change, while in our own mask it asks for leading
        // blanks.
        if (p.caseChange != current) {
            out += p.caseChange == Case::Upper ? u'>' : p.caseChange == Case::Lower ? u'<' : u'!';
            current = p.caseChange;
        }
        switch (p.kind) {
            case Kind::Literal:
                if (special.contains(p.literal)) out += u'\\';
                out += p.literal;
                break;
            case Kind::Letter: out += p.required ? u'A' : u'a'; break;
            case Kind::LetterOrDigit: out += p.required ? u'N' : u'n'; break;
            case Kind::AnyChar: out += p.required ? u'X' : u'x'; break;
            // The two notations are opposite here: Qt's 9 is the required digit and its 0 the
            // optional one.
            case Kind::Digit: out += p.required ? u'9' : u'0'; break;
            case Kind::DigitOrSign: out += u'#'; break;
        }
    }
    // Without positions the result is empty, so that no mask is set instead of one with only a
    // blank character.
    if (out.isEmpty()) return {};
    out += u';';
    out += blank_;
    return out;
}

}  // namespace text
