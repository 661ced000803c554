#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>

// The shared helper routines: the year rule, ring texts, date panels and
// date texts, clock times, coordinates, padding and digit handling, the
// placing percentage of a prize and the text unscrambler. All are free
// functions without state; "today" comes from core::Today() (core/Klok.h).

namespace core {

// A text that should be a whole number and is not one (or lies beyond the
// 32-bit range). The standard error display shows its message.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& tekst);
};

// ---- Year rule and ring texts -------------------------------------------

// The full year of a two-digit year n (0 to 99): 2000 + n when n is at most
// the last two digits of the current year, else 1900 + n. Every completion
// of a two-digit year goes through here. Other values come back unchanged.
int VolledigJaar(int n);

// A typed year made whole: one to four blanks or nothing give "", one digit
// d gives 2000 + d, two digits go through VolledigJaar, three digits or
// anything that is not all digits give the current year, four or more
// digits stay as they are.
QString NormalizeJaar(const QString& jaar);

// The display form of a ring: organ "-" yy "-" ring, without organ and dash
// when organ is empty; "" for an empty ring. A year that is not a number,
// lies from 100 to 1900 or from 2100 on shows as "00".
QString RingToText(const QString& organ, const QString& jaar, const QString& ring);

// The ring as a pedigree box prints it: the land (three characters) and a
// blank in front when the ring text is shorter than 14 characters, then a
// blank and the mark ("-" prints as a blank).
QString RingToPrintText(const QString& land, const QString& organ, const QString& jaar,
                        const QString& ring, const QString& merk);

// The short ring: its last three characters when they are digits, "000"
// when they are not, "" for a ring of fewer than three characters.
QString MakeDuifRingKort(const QString& ring);

// ---- Dates ----------------------------------------------------------------

// The tables' date value 0 (30-12-1899) is an empty date; a null QDate
// counts as the same.
bool IsNulDatum(const QDate& datum);

// What DatumPanelToDate gives for an impossible date: the date value -1
// (29-12-1899). DatumPanelToText gives "-1" in that case.
QDate OngeldigeDatum();

// A date typed as three texts. All three empty: "" (DatumPanelToDate: a
// null date). A valid date: its text "dd-mm-yyyy" (the date). Anything else
// (an impossible date, a part that is empty or not a number while another
// is filled) shows the warning "Ongeldige datum" and gives "-1"
// (OngeldigeDatum()). The year goes through NormalizeJaar first.
QString DatumPanelToText(const QString& dag, const QString& maand, const QString& jaar);
QDate DatumPanelToDate(const QString& dag, const QString& maand, const QString& jaar);

// The year of a date as a number text; "" for the empty date.
QString DateToJaarText(const QDate& datum);
// "dd-mm"; "" for the empty date.
QString DateToDagMaandText(const QDate& datum);
// "dd-mm-yyyy" with the year through the year rule; the empty date gives
// "30-12-1899".
QString DateToDatumText(const QDate& datum);

// The year after and before; a text that is not all digits counts as the
// current year.
QString NextJaarText(const QString& jaar);
QString PrevJaarText(const QString& jaar);

// The current year, four digits, and today as "dd-mm-yyyy".
QString GetHuidigJaar();
QString GetVandaagText();

// "uu:mm:ss" from three texts: "" when hour or minute is empty, an empty
// second counts as "00", a one-character part gets a leading "0".
QString TijdToText(const QString& uur, const QString& minuut, const QString& seconde);

// ---- Coordinates ------------------------------------------------------------

// A stored coordinate (seven digits ddmmsst followed by its sign character,
// "-" for west or south) in radians. Empty or malformed digits count as 0.
double CoordToRadians(const QString& coordinaat);

// The printed coordinate: prefix, then "dd:mm:ss,t"; "" for empty digits.
QString CoordToText(const QString& prefix, const QString& cijfers);

// ---- Numbers and texts ------------------------------------------------------

// True when the text is not empty and holds only the characters "0" to "9".
bool IsAllDigits(const QString& tekst);

// A pair box as shown: characters 1-2, "-", 3-4 ("0102" gives "01-02", a
// short "12" gives "12-").
QString BakMetStreep(const QString& baknr);

// prefix + text cut to width + fill repeated for each missing character.
QString PadRight(const QString& prefix, const QString& tekst, int breedte, const QString& vul);
// prefix + fill repeated for each missing character + text cut to width.
QString PadLeft(const QString& prefix, const QString& tekst, int breedte, const QString& vul);

// "" gives 0, otherwise the whole number; anything else throws ConvertError.
int TextToInt(const QString& tekst);
// The digits of the text joined and read as a number, 0 when there are
// none: "A-12b3" gives 123. Beyond the 32-bit range: ConvertError.
int DigitsToInt(const QString& tekst);
// The text without its leading "0" characters; "0" when nothing remains.
QString StripLeadingZeros(const QString& tekst);
// Every character equal to the one-character text van becomes naar.
QString ReplaceChar(const QString& tekst, const QString& van, const QString& naar);
// Clears the read-only state of a file (gives its owner write permission);
// false when the file cannot be changed.
bool ClearReadOnly(const QString& bestandsnaam);

// The placing percentage of a prize: the first prize 100, falling in equal
// steps to the last prize (one prize per three competing birds), two
// decimals; 0 outside the prizes.
double PrijsPercentage(int deelnemers, int plaats);

// The program's own text unscrambler: pairs of characters; "~x" stands for
// x, a pair of digits nn for letter nn of the alphabet "a".."z", "A".."Z"
// (1 to 52), 00 for ".". A last odd character is ignored.
QString UnscrambleText(const QString& tekst);
QString UnscrambleLetter(int nummer);

}  // namespace core

// The routines that work on the tables of the data module.
#include "core/HulpfunctiesDb.h"
