/*
 * Turns the texts that screens and tables hold into numbers, years, ring texts, dates, times and
 * angles, and back. Digit runs become numbers in one place, which stops at a ceiling given by its
 * caller; the signed 32-bit reader and the year, ring and coordinate code build on it. A date
 * panel passes its year through the year rule first, then reads three whole numbers and checks
 * them against the calendar. Bad input ends in one of three ways, depending on the routine: a
 * fallback value, a warning on screen with a marker value, or a thrown ConvertError. Nothing is
 * remembered between calls, but every result that completes a year depends on today's date.
 */
#include "core/Hulpfuncties.h"

#include "core/Klok.h"
#include "core/Melding.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace core {

ConvertError::ConvertError(const QString& tekst)
    : std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(tekst).toStdString()) {}

namespace {

// Accepts the ASCII digits alone, not the digits of other scripts, because CijferWaarde subtracts
// u'0' from the character code to get the value.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The value of a text of digits, or nothing when it exceeds max.
std::optional<qint64> CijferWaarde(QStringView cijfers, qint64 max) {
    // Expects digits only, as its callers have checked; an empty text gives 0.
    qint64 waarde = 0;
    for (QChar c : cijfers) {
        waarde = waarde * 10 + (c.unicode() - u'0');
        // Tested after each digit, so the sum never grows far beyond max and a very long text
        // cannot overflow the 64 bits. With max 99 the text "100" passes 1 and 10 and stops at
        // 100.
        if (waarde > max)
            return std::nullopt;
    }
    return waarde;
}

// A whole number as the class library reads one: leading blanks, an
// optional sign, at least one digit, within the 32-bit range.
std::optional<int> LeesGeheel(const QString& tekst) {
    // Blanks are skipped in front only. In "12 " the last blank reaches the digit test below and
    // the whole text is refused, as is a sign without digits.
    qsizetype i = 0;
    while (i < tekst.size() && tekst[i] == u' ')
        ++i;
    bool negatief = false;
    if (i < tekst.size() && (tekst[i] == u'+' || tekst[i] == u'-')) {
        negatief = tekst[i] == u'-';
        ++i;
    }
    QStringView cijfers = QStringView(tekst).mid(i);
    if (cijfers.isEmpty() || !std::all_of(cijfers.begin(), cijfers.end(), IsDigit))
        return std::nullopt;
    // The negative range reaches one further: "-2147483648" is read, "2147483648" is not. The sign
    // is applied in 64 bits, before the narrowing to int.
    const qint64 max = qint64(std::numeric_limits<int>::max()) + (negatief ? 1 : 0);
    std::optional<qint64> waarde = CijferWaarde(cijfers, max);
    if (!waarde)
        return std::nullopt;
    return int(negatief ? -*waarde : *waarde);
}

QString TweeCijfers(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// "dd-mm-yyyy", the program-wide date format.
QString DatumTekst(const QDate& datum) {
    return TweeCijfers(datum.day()) + u'-' + TweeCijfers(datum.month()) + u'-' +
           QStringLiteral("%1").arg(datum.year(), 4, 10, QLatin1Char('0'));
}

QDate NulDatum() { return QDate(1899, 12, 30); }

// The date of a date panel, or nothing when the three texts make none.
std::optional<QDate> PanelDatum(const QString& dag, const QString& maand, const QString& jaar) {
    const std::optional<int> d = LeesGeheel(dag);
    const std::optional<int> m = LeesGeheel(maand);
    // A blank year becomes "" here and so makes no date, but a year with letters becomes the
    // current year and can still give a valid one. Five digits pass the year rule unchanged and
    // fail on the 9999 limit below.
    const std::optional<int> j = LeesGeheel(NormalizeJaar(jaar));
    if (!d || !m || !j || *j < 1 || *j > 9999 || !QDate::isValid(*j, *m, *d))
        return std::nullopt;
    return QDate(*j, *m, *d);
}

bool PanelLeeg(const QString& dag, const QString& maand, const QString& jaar) {
    // Blanks count as filled in: a day of one blank with the rest empty is not an empty panel and
    // leads to the warning.
    return dag.isEmpty() && maand.isEmpty() && jaar.isEmpty();
}

// A year text as a number: the current year when it is not all digits (or
// too large to be a year at all).
qint64 JaarOfHuidig(const QString& jaar) {
    if (IsAllDigits(jaar)) {
        if (std::optional<qint64> waarde = CijferWaarde(jaar, std::numeric_limits<int>::max()))
            return *waarde;
    }
    return Today().year();
}

}  // namespace

// ---- Year rule and ring texts -------------------------------------------

int VolledigJaar(int n) {
    if (n < 0 || n > 99)
        return n;
    // The pivot moves along with the clock. In a year ending in 25, 25 gives 2025 and 26 gives
    // 1926.
    return n <= Today().year() % 100 ? 2000 + n : 1900 + n;
}

QString NormalizeJaar(const QString& jaar) {
    QString s = jaar;
    // The empty text passes this test too, since all_of holds for no characters. Five or more
    // blanks do not; they count as a text that is not all digits.
    if (s.size() <= 4 && std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' '; }))
        return {};
    qint64 waarde = 0;
    // The current year comes back with at least four characters, so it reaches the default branch
    // of the switch as it is. One or two digits never exceed 99, so CijferWaarde has a value to
    // dereference.
    if (!IsAllDigits(s))
        s = GetHuidigJaar();
    else if (s.size() <= 2)
        waarde = *CijferWaarde(s, 99);
    // The number of digits typed decides, not the value: "5" is 2005 in any year, while "05" goes
    // through the moving pivot of VolledigJaar.
    switch (s.size()) {
    case 1:
        return QString::number(2000 + waarde);
    case 2:
        return QString::number(VolledigJaar(int(waarde)));
    case 3:
        return GetHuidigJaar();
    default:
        return s;
    }
}

QString RingToText(const QString& organ, const QString& jaar, const QString& ring) {
    if (ring.isEmpty())
        return {};
    // A year too long to be a number at all shows as "00", as any year from 2100 on.
    qint64 y = 0;
    // A number above the ceiling is replaced by the ceiling itself, which the first test below
    // turns into 0.
    if (IsAllDigits(jaar))
        y = CijferWaarde(jaar, 1'000'000).value_or(1'000'000);
    // The order of the tests matters, as each relies on the larger years being gone: 2005 gives 5,
    // 1999 gives 99, 1900 and 1850 give 0, and a year already short, such as 45, stays 45.
    if (y >= 2100)
        y = 0;
    else if (y >= 2000)
        y -= 2000;
    else if (y >= 1901)
        y -= 1900;
    else if (y >= 100)
        y = 0;
    // y now lies from 0 to 99.
    QString tekst;
    tekst.reserve(organ.size() + ring.size() + 4);
    if (!organ.isEmpty()) {
        tekst += organ;
        tekst += u'-';
    }
    // Each half is written as a single character, which is right only while y stays below 100.
    tekst += QChar(u'0' + int(y / 10));
    tekst += QChar(u'0' + int(y % 10));
    tekst += u'-';
    tekst += ring;
    return tekst;
}

QString RingToPrintText(const QString& land, const QString& organ, const QString& jaar,
                        const QString& ring, const QString& merk) {
    // Cut and then filled, so the land takes three places whatever its length.
    const QString land3 = land.left(3).leftJustified(3, u' ');
    QString tekst = RingToText(organ, jaar, ring);
    // With organ "NL", year "2005" and ring "1234567" the text "NL-05-1234567" has 13 characters
    // and gets the land in front; an organ of three letters makes 14 and does not.
    if (tekst.size() < 14)
        tekst = land3 + u' ' + tekst;
    tekst += u' ';
    return tekst + (merk == QStringLiteral("-") ? QStringLiteral(" ") : merk);
}

QString MakeDuifRingKort(const QString& ring) {
    if (ring.size() < 3)
        return {};
    const QString kort = ring.right(3);
    return IsAllDigits(kort) ? kort : QStringLiteral("000");
}

// ---- Dates ----------------------------------------------------------------

bool IsNulDatum(const QDate& datum) { return !datum.isValid() || datum == NulDatum(); }

// A valid date, so IsNulDatum is false for it and a caller can tell an impossible date from an
// empty one.
QDate OngeldigeDatum() { return QDate(1899, 12, 29); }

QString DatumPanelToText(const QString& dag, const QString& maand, const QString& jaar) {
    // The empty panel has to be tested first: PanelDatum has no result for it either, and the user
    // would get a warning for leaving a date blank.
    if (PanelLeeg(dag, maand, jaar))
        return {};
    if (std::optional<QDate> datum = PanelDatum(dag, maand, jaar))
        return DatumTekst(*datum);
    ToonWaarschuwing(QStringLiteral("Ongeldige datum"));
    return QStringLiteral("-1");
}

QDate DatumPanelToDate(const QString& dag, const QString& maand, const QString& jaar) {
    if (PanelLeeg(dag, maand, jaar))
        return {};
    if (std::optional<QDate> datum = PanelDatum(dag, maand, jaar))
        return *datum;
    ToonWaarschuwing(QStringLiteral("Ongeldige datum"));
    return OngeldigeDatum();
}

QString DateToJaarText(const QDate& datum) {
    return IsNulDatum(datum) ? QString() : QString::number(datum.year());
}

QString DateToDagMaandText(const QDate& datum) {
    return IsNulDatum(datum) ? QString() : TweeCijfers(datum.day()) + u'-' + TweeCijfers(datum.month());
}

QString DateToDatumText(const QDate& datum) {
    const QDate d = datum.isValid() ? datum : NulDatum();
    QString jaar = QString::number(d.year());
    // The year rule reads "5" and "05" differently; with the zero in front, year 5 goes through
    // the pivot like other two-digit years. A date in year 25 is completed as well, and a
    // three-digit year shows as the current one.
    if (jaar.size() == 1)
        jaar.prepend(u'0');
    return TweeCijfers(d.day()) + u'-' + TweeCijfers(d.month()) + u'-' + NormalizeJaar(jaar);
}

// The year rule is not applied: "99" gives "100". The sum is made in 64 bits, so the largest year
// accepted, 2147483647, can still be raised by one.
QString NextJaarText(const QString& jaar) { return QString::number(JaarOfHuidig(jaar) + 1); }

QString PrevJaarText(const QString& jaar) { return QString::number(JaarOfHuidig(jaar) - 1); }

QString GetHuidigJaar() { return QStringLiteral("%1").arg(Today().year(), 4, 10, QLatin1Char('0')); }

QString GetVandaagText() { return DateToDatumText(Today()); }

QString TijdToText(const QString& uur, const QString& minuut, const QString& seconde) {
    // The parts are not checked as a time: "7", "5" and "" give "07:05:00", but an hour "99" is
    // shown as it stands.
    if (uur.isEmpty() || minuut.isEmpty())
        return {};
    auto deel = [](const QString& t) { return t.size() == 1 ? QStringLiteral("0") + t : t; };
    return deel(uur) + u':' + deel(minuut) + u':' + (seconde.isEmpty() ? QStringLiteral("00") : deel(seconde));
}

// ---- Coordinates ------------------------------------------------------------

double CoordToRadians(const QString& coordinaat) {
    QString s = coordinaat.isEmpty() ? QStringLiteral("0000000") : coordinaat;
    // One wrong character among the first seven drops the whole text, sign included, and the
    // result is 0. A sign directly after fewer than seven digits is such a character.
    if (!IsAllDigits(s.left(7)))
        s = QStringLiteral("0000000");
    // Missing digits are added at the end, so "5130" is read as 51 degrees and 30 minutes.
    while (s.size() < 7)
        s += u'0';
    auto getal = [&s](int vanaf, int aantal) { return double(*CijferWaarde(QStringView(s).mid(vanaf, aantal), 99)); };
    // Degrees, minutes, seconds and tenths of a second: "5130000" is 51 + 30/60 = 51.5 degrees,
    // about 0.8988 radians.
    const double c = getal(0, 2) + getal(2, 2) / 60 + getal(4, 2) / 3600 + getal(6, 1) / 36000;
    // The factor is rounded to a double first; pi to this precision is part of
    // the distances the system has always shown.
    const double factor = 3.1415926535897 * (1.0 / 180.0);
    const double r = factor * c;
    return s.size() > 7 && s[7] == u'-' ? -r : r;
}

QString CoordToText(const QString& prefix, const QString& cijfers) {
    if (cijfers.isEmpty())
        return {};
    // Parts beyond the end are empty, so "51" gives "51::,". A sign character in the eighth place
    // is not printed.
    return prefix + cijfers.mid(0, 2) + u':' + cijfers.mid(2, 2) + u':' + cijfers.mid(4, 2) + u',' + cijfers.mid(6, 1);
}

// ---- Numbers and texts ------------------------------------------------------

bool IsAllDigits(const QString& tekst) {
    return !tekst.isEmpty() && std::all_of(tekst.begin(), tekst.end(), IsDigit);
}

QString BakMetStreep(const QString& baknr) { return baknr.left(2) + QLatin1Char('-') + baknr.mid(2, 2); }

QString PadRight(const QString& prefix, const QString& tekst, int breedte, const QString& vul) {
    // A negative width has to become 0 first, since QString::left returns the entire text for a
    // negative count.
    const QString deel = tekst.left(std::max(breedte, 0));
    // The fill is counted in repeats, not characters: "ab" to width 4 with the fill "--" becomes
    // "ab----".
    return prefix + deel + vul.repeated(std::max<qsizetype>(breedte - deel.size(), 0));
}

QString PadLeft(const QString& prefix, const QString& tekst, int breedte, const QString& vul) {
    const QString deel = tekst.left(std::max(breedte, 0));
    return prefix + vul.repeated(std::max<qsizetype>(breedte - deel.size(), 0)) + deel;
}

int TextToInt(const QString& tekst) {
    // Only the truly empty text counts as 0; a text of blanks has no digit and throws.
    if (tekst.isEmpty())
        return 0;
    if (std::optional<int> waarde = LeesGeheel(tekst))
        return *waarde;
    throw ConvertError(tekst);
}

int DigitsToInt(const QString& tekst) {
    QString cijfers;
    // A minus sign is dropped like any other character, so "-5" gives 5.
    for (QChar c : tekst)
        if (IsDigit(c))
            cijfers += c;
    if (cijfers.isEmpty())
        return 0;
    if (std::optional<qint64> waarde = CijferWaarde(cijfers, std::numeric_limits<int>::max()))
        return int(*waarde);
    throw ConvertError(cijfers);
}

QString StripLeadingZeros(const QString& tekst) {
    qsizetype i = 0;
    while (i < tekst.size() && tekst[i] == u'0')
        ++i;
    return i == tekst.size() ? QStringLiteral("0") : tekst.mid(i);
}

QString ReplaceChar(const QString& tekst, const QString& van, const QString& naar) {
    // A search text of another length leaves the text as it is. The replacement may have any
    // length: with "" the character is removed.
    if (van.size() != 1)
        return tekst;
    QString result;
    result.reserve(tekst.size());
    for (QChar c : tekst) {
        if (c == van[0])
            result += naar;
        else
            result += c;
    }
    return result;
}

bool ClearReadOnly(const QString& bestandsnaam) {
    QFile bestand(bestandsnaam);
    if (!bestand.exists())
        return false;
    // The write bits are added to the permissions the file already has; the other bits stay.
    return bestand.setPermissions(bestand.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

double PrijsPercentage(int deelnemers, int plaats) {
    if (deelnemers <= 0 || plaats <= 0)
        return 0;
    // Adding 2/3 before rounding down rounds a started group of three up: 8 birds give 3.33, so 3
    // prizes.
    const double som = double(deelnemers) / 3 + 2.0 / 3;
    const double prijzen = std::floor(som);
    if (plaats > prijzen)
        return 0;
    // Adding 0.005 before cutting rounds to two decimals. With 3 prizes the places give 100, 66.67
    // and 33.33, and place 4 has already returned 0.
    return std::floor((100 - (plaats - 1) * (100 / prijzen) + 0.005) * 100) * 0.01;
}

QString UnscrambleLetter(int nummer) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (nummer == 0)
        return QStringLiteral(".");
    // Numbers 53 to 99 give "", so such a pair leaves no trace in the text. Number 27 is the "A".
    if (nummer < 1 || nummer > letters.size())
        return {};
    return letters.mid(nummer - 1, 1);
}

QString UnscrambleText(const QString& tekst) {
    QString result;
    // Two characters hold at most 99, so DigitsToInt cannot throw here. A pair without any digit
    // counts as 0 and gives ".", while "a5" gives letter 5, "e".
    for (qsizetype i = 0; i + 1 < tekst.size(); i += 2) {
        if (tekst[i] == u'~')
            result += tekst[i + 1];
        else
            result += UnscrambleLetter(DigitsToInt(tekst.mid(i, 2)));
    }
    return result;
}

}  // namespace core
