#pragma once

#include "platform/text/FormatSettings.h"

#include <QString>
#include <vector>

namespace text {

// An edit mask of the class library, "mask;save-literals;blank":
// "aa\-aa;0; " shows two characters, a dash and two characters and stores
// the four characters without the dash; "99\:99\:99\,9;0;_" shows blank
// positions as "_".
//
// Mask characters: L letter, l optional letter, A letter or digit, a
// optional letter or digit, C any character, c optional any character,
// 0 digit, 9 optional digit, # optional digit or sign; > upper case from here,
// < lower case from here, <> no case change; ! optional characters missing
// from a stored value are taken from the front (they are leading blanks);
// \ makes the next character a literal; ":" and "/" are the time and date
// separators of the format settings; "_" is a literal blank; every other
// character is a literal. The second section "0" leaves the literals out of
// the stored value ("1", or no section, keeps them); the third section is the
// character shown in empty positions ("_" when missing).
//
// The edit text is what the user sees: one character per mask position. The
// value is what is stored: the characters of the editable positions (and of
// the literals when they are kept), an empty position giving a blank.
class EditMask {
public:
    enum class Kind { Literal, Letter, LetterOrDigit, AnyChar, Digit, DigitOrSign };
    enum class Case { Keep, Upper, Lower };
    struct Position {
        Kind kind = Kind::Literal;
        bool required = false;
        Case caseChange = Case::Keep;
        QChar literal;
    };

    EditMask() = default;
    explicit EditMask(const QString& mask);
    EditMask(const QString& mask, const FormatSettings& settings);

    bool IsEmpty() const { return positions_.empty(); }
    const QString& MaskText() const { return maskText_; }
    bool SaveLiterals() const { return saveLiterals_; }
    QChar BlankChar() const { return blank_; }
    bool LeadingBlanks() const { return leadingBlanks_; }
    int Length() const { return static_cast<int>(positions_.size()); }
    const Position& At(int pos) const { return positions_.at(static_cast<size_t>(pos)); }
    bool IsLiteral(int pos) const { return At(pos).kind == Kind::Literal; }
    int EditableCount() const;

    // The edit text of an empty field: literals and blank characters.
    QString EmptyText() const;
    // The edit text that shows a stored value.
    QString Format(const QString& value) const;
    // The stored value of an edit text (typed or shown).
    QString Value(const QString& editText) const;

    // The character stored when c is typed at pos (case change applied), or a
    // null QChar when the position does not take it (or is a literal).
    QChar Accept(int pos, QChar c) const;
    // True when every editable position is empty.
    bool IsBlank(const QString& editText) const;
    // The first position that is wrong (a required position left empty, a
    // character the position does not take, a literal changed, the text of
    // the wrong length), or -1 when the edit text is complete.
    int FirstInvalid(const QString& editText) const;
    bool IsComplete(const QString& editText) const { return FirstInvalid(editText) < 0; }

    // The same mask in the notation of QLineEdit::setInputMask, so that a
    // line edit takes over the typing: show a value with setText(Format(value))
    // and store Value(displayText()). "!" has no counterpart there and is left
    // out (Format already places a short value); Qt takes ASCII letters only.
    QString ToQtInputMask() const;

private:
    bool IsEmptyAt(const QString& editText, int pos) const;

    QString maskText_;
    std::vector<Position> positions_;
    bool saveLiterals_ = true;
    bool leadingBlanks_ = false;
    QChar blank_ = u'_';
};

}  // namespace text
