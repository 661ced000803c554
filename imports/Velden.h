#pragma once

// Reading the fields of a results file record: slices by column, strict
// numbers, dates and ring years. A results file is outside input, so every
// reading here says plainly when a field is not what it should be; nothing
// guesses a value.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace imports {

// The characters of columns van .. van + breedte - 1 (1-based). A slice
// past the end of the record reads blanks, so the result always has the
// width asked for.
QString Kolom(QStringView record, int van, int breedte);

// True when the text holds nothing but blanks (or nothing at all).
bool IsBlanco(QStringView tekst);

// The text without its trailing blanks and control characters.
QString ZonderSlotspaties(QStringView tekst);

// A field that should hold a whole number: blanks in front (right-aligned
// fields), an optional sign and digits, nothing after them. An all-blank
// field is Leeg; anything else is Fout.
struct Geheel {
    enum Soort { Leeg, Ok, Fout } soort = Leeg;
    qint64 waarde = 0;
    bool IsOk() const { return soort == Ok; }
    // The value when it is a number above 0, else 0 (empty, 0, negative).
    qint64 Positief() const { return soort == Ok && waarde > 0 ? waarde : 0; }
};
Geheel LeesGeheel(QStringView veld);

// A field that should hold a decimal number: blanks in front and behind, an
// optional sign, digits with at most one decimal separator ("." or ","). No
// exponent, no "inf" or "nan", no hexadecimal.
struct Decimaal {
    enum Soort { Leeg, Ok, Fout } soort = Leeg;
    double waarde = 0;
    bool IsOk() const { return soort == Ok; }
};
Decimaal LeesDecimaal(QStringView veld);

// A two-digit year of a ring or a flight date made whole by the program's
// year rule. Nothing when the text is not exactly two digits.
std::optional<int> TweeCijferJaar(QStringView jaar);

// The ring year of a record: blank gives 0 (no year), two digits the full
// year; false for anything else.
bool LeesRingJaar(QStringView veld, int& jaar);

// A comment (";"), a header ("#") or a blank line: no record.
bool GeenRecord(QStringView regel);

// A date from the texts of day, month and year (the year through the year
// rule: two digits are completed, four stay). Nothing when a part is not
// all digits or the date does not exist.
std::optional<QDate> MaakDatum(QStringView dag, QStringView maand, QStringView jaar);

// A clock time from three texts of digits: hour 0 to 23, minute and second
// 0 to 59. Nothing otherwise.
struct Kloktijd {
    int uur = 0, minuut = 0, seconde = 0;
};
std::optional<Kloktijd> MaakKloktijd(QStringView uur, QStringView minuut, QStringView seconde);

}  // namespace imports
