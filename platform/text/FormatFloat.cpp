/*
 * Formats numbers and reads them back, working on decimal digits instead of on the binary value. A
 * number becomes a digit string with an exponent; a format is split into sections of tokens, and a
 * layout counts the places of the chosen section. Rounding needs that layout, and only the rounded
 * digits tell whether the zero section applies, so the order is choose, analyse, round, render.
 * Reading goes the other way: typed text is rewritten with a decimal point and then converted.
 */
#include "platform/text/Format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace text {

namespace {

// A value as decimal digits: 0.d1d2d3... x 10^exponent. No digits means zero.
struct Decimal {
    // Neither the first nor the last digit is a zero, which is why an empty string can mean zero.
    // 1234.5 is "12345" with exponent 4; 0.05 is "5" with exponent -1.
    QByteArray digits;
    int exponent = 0;
    // Stays set when rounding removes all digits, so test IsZero before showing a sign.
    bool negative = false;
    bool IsZero() const { return digits.isEmpty(); }
};

void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.isEmpty() && d.digits.endsWith('0')) d.digits.chop(1);
}

// Expects a finite value; both callers handle NaN and infinity first. Fifteen digits hide binary
// noise: 0.1 + 0.2 becomes the single digit "3" with exponent 0.
Decimal ToDecimal(double value, int precision = 15) {
    Decimal d;
    d.negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0.0) return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    // "d.ddddde+XX"
    const QByteArray text(buf);
    const qsizetype e = text.indexOf('e');
    d.digits = text.left(e);
    // Removed by position, so it does not matter which single-byte separator the C locale prints.
    d.digits.remove(1, 1);  // the point
    // The printed form has one digit before the point and this one has none, hence the extra 1:
    // 1234.5 prints with e+03 and gets exponent 4.
    d.exponent = text.mid(e + 1).toInt() + 1;
    TrimTrailingZeros(d);
    return d;
}

// Rounds half away from zero to the given number of decimals.
void RoundTo(Decimal& d, int decimals) {
    if (d.IsZero()) return;
    // The number of digits that survive. For 1234.5 without decimals it is 4, so the fifth digit,
    // a 5, rounds the result up to 1235.
    const long long keep = static_cast<long long>(d.exponent) + decimals;
    if (keep >= d.digits.size()) return;
    // The value is below a tenth of the last decimal kept, so it is zero: 0.004 to one decimal
    // gives keep -1. With keep 0 the first digit still decides, and 0.05 becomes 0.1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        qsizetype i = d.digits.size() - 1;
        // Carries through nines. 9.99 to one decimal keeps "99", which turns into "00"; the
        // prepended 1 and the higher exponent make it 10.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[i] = static_cast<char>(d.digits[i] + 1);
        } else {
            d.digits.prepend('1');
            ++d.exponent;
        }
    }
    // Restores the rule that no zero ends the digits: 1.04 to one decimal leaves "10", which must
    // become "1".
    TrimTrailingZeros(d);
}

// The digits of the whole part (empty for a value below 1).
QByteArray WholeDigits(const Decimal& d) {
    if (d.IsZero() || d.exponent <= 0) return {};
    // Trimmed zeros come back here: 1200 is held as "12" with exponent 4.
    QByteArray result = d.digits.left(d.exponent);
    while (result.size() < d.exponent) result.append('0');
    return result;
}

// The first n digits after the decimal point.
QByteArray FractionDigits(const Decimal& d, int n) {
    QByteArray result;
    for (int i = 0; i < n; ++i) {
        // Negative for the zeros right after the point: 0.05 has exponent -1, so its first decimal
        // is at -1 and reads as 0, the second is the 5.
        const long long pos = static_cast<long long>(d.exponent) + i;
        result.append(pos >= 0 && pos < d.digits.size() ? d.digits[pos] : '0');
    }
    return result;
}

struct Token {
    enum Kind { Zero, Hash, Point, Comma, Literal } kind;
    QString literal;
};

// A section counts as empty only without a single character. Two quotes with nothing between them
// make it non-empty, so it is used and shows nothing.
struct Section {
    std::vector<Token> tokens;
    bool empty = true;
};

// Splits the format into its sections, keeping quoted texts together.
std::vector<Section> ParseSections(const QString& format) {
    // There is at least one section even for an empty format, so callers may read the first
    // without a check.
    std::vector<Section> sections(1);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // Taken anew for each character, because adding a section may move the others in memory.
        Section& s = sections.back();
        if (c == u';') {
            sections.emplace_back();
            continue;
        }
        s.empty = false;
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            s.tokens.push_back({Token::Literal, format.mid(i + 1, stop - i - 1)});
            // Leaves i on the closing quote, which the loop then steps over; a semicolon inside
            // quotes therefore splits nothing.
            i = stop;
        } else if (c == u'0') {
            s.tokens.push_back({Token::Zero, {}});
        } else if (c == u'#') {
            s.tokens.push_back({Token::Hash, {}});
        } else if (c == u'.') {
            s.tokens.push_back({Token::Point, {}});
        } else if (c == u',') {
            s.tokens.push_back({Token::Comma, {}});
        } else {
            s.tokens.push_back({Token::Literal, QString(c)});
        }
    }
    return sections;
}

struct Layout {
    int wholePlaceholders = 0;
    int minWhole = 0;     // digits always shown before the separator
    int maxDecimals = 0;
    int minDecimals = 0;  // decimals always shown
    bool thousands = false;
    int pointIndex = -1;  // token index of the decimal separator
};

Layout Analyse(const Section& s) {
    Layout l;
    int firstZero = -1;
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        const Token& t = s.tokens[i];
        // A later point matches no branch here and Render writes nothing for it.
        if (t.kind == Token::Point && l.pointIndex < 0) {
            l.pointIndex = static_cast<int>(i);
        } else if (t.kind == Token::Comma) {
            l.thousands = true;
        } else if (t.kind == Token::Zero || t.kind == Token::Hash) {
            if (l.pointIndex < 0) {
                // Every place from the first 0 on must show a digit: "#0##" has four places, the
                // first 0 at index 1, so three digits are forced and 5 shows as "005".
                if (t.kind == Token::Zero && firstZero < 0) firstZero = l.wholePlaceholders;
                ++l.wholePlaceholders;
            } else {
                ++l.maxDecimals;
                // The last 0 after the point decides: "0.0#0" always shows three decimals, "0.00#"
                // at least two.
                if (t.kind == Token::Zero) l.minDecimals = l.maxDecimals;
            }
        }
    }
    l.minWhole = firstZero < 0 ? 0 : l.wholePlaceholders - firstZero;
    return l;
}

// Walks the tokens once and fills in digits that must already be rounded to the layout's decimals.
QString Render(const Section& s, const Layout& l, const Decimal& d, bool minus, const FormatSettings& fs) {
    QByteArray whole = WholeDigits(d);
    while (whole.size() < l.minWhole) whole.prepend('0');
    QByteArray fraction = FractionDigits(d, l.maxDecimals);
    while (fraction.size() > l.minDecimals && fraction.endsWith('0')) fraction.chop(1);

    QString out;
    bool signDone = !minus;
    // The minus is written just before the first digit or separator, so it follows leading text:
    // -5 in "$0" gives "$-5".
    auto sign = [&] {
        if (!signDone) {
            out += u'-';
            signDone = true;
        }
    };
    const qsizetype n = whole.size();
    auto digit = [&](qsizetype index) {
        sign();
        out += QChar(whole[index]);
        // Counts the whole digits still to come; a thousand separator follows when that is a
        // multiple of three, as after the 1 and the 4 of 1234567.
        const qsizetype after = n - 1 - index;
        if (l.thousands && after > 0 && after % 3 == 0) out += fs.thousandSeparator;
    };
    // Positive when there are more digits than places: 12345 in "0-0" gives 3, so the first place
    // also writes "123" and the result is "1234-5". Negative when there are fewer: 5 in "###0"
    // gives -3 and the first three places stay silent.
    const qsizetype offset = n - l.wholePlaceholders;
    bool wholeDone = false;
    auto allWhole = [&] {  // whole digits where the format has no place for them
        if (!wholeDone) {
            for (qsizetype i = 0; i < n; ++i) digit(i);
            wholeDone = true;
        }
    };
    int wholeIndex = 0;
    int fractionIndex = 0;
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        const Token& t = s.tokens[i];
        const bool beforePoint = l.pointIndex < 0 || static_cast<int>(i) < l.pointIndex;
        switch (t.kind) {
            case Token::Zero:
            case Token::Hash:
                if (beforePoint) {
                    if (wholeIndex == 0)
                        for (qsizetype k = 0; k < offset; ++k) digit(k);
                    const qsizetype index = offset + wholeIndex;
                    if (index >= 0) digit(index);
                    ++wholeIndex;
                    wholeDone = true;
                } else {
                    if (fractionIndex < fraction.size()) {
                        sign();
                        out += QChar(fraction[fractionIndex]);
                    }
                    ++fractionIndex;
                }
                break;
            case Token::Point:
                if (static_cast<int>(i) == l.pointIndex) {
                    // With no place before the point the whole part is written here: 12.5 in ".00"
                    // gives "12,50".
                    if (l.wholePlaceholders == 0) allWhole();
                    // When all optional decimals dropped out the separator goes too: 3 in "0.##"
                    // gives "3".
                    if (!fraction.isEmpty()) {
                        sign();
                        out += fs.decimalSeparator;
                    }
                }
                break;
            case Token::Comma:
                break;
            case Token::Literal:
                out += t.literal;
                break;
        }
    }
    return out;
}

}  // namespace

QString FormatFloat(const QString& format, double value) {
    return FormatFloat(format, value, GetFormatSettings());
}

QString FormatFloat(const QString& format, double value, const FormatSettings& fs) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const std::vector<Section> sections = ParseSections(format);
    if (sections[0].empty) return FloatToStr(value, fs);

    auto usable = [&](size_t index) { return index < sections.size() && !sections[index].empty; };
    Decimal d = ToDecimal(value);
    if (!d.IsZero()) {
        // The negative section shows the number without a minus; when it is unusable the first
        // section serves and Render adds the sign.
        const size_t index = d.negative && usable(1) ? 1 : 0;
        const Layout l = Analyse(sections[index]);
        Decimal rounded = d;
        RoundTo(rounded, l.maxDecimals);
        // A value such as -0.004 in "0.00" rounds to zero and falls through to the code below,
        // which shows "0,00" without a minus.
        if (!rounded.IsZero()) return Render(sections[index], l, rounded, d.negative && index == 0, fs);
    }
    const size_t index = usable(2) ? 2 : 0;
    return Render(sections[index], Analyse(sections[index]), Decimal{}, false, fs);
}

QString FloatToStr(double value) { return FloatToStr(value, GetFormatSettings()); }

QString FloatToStr(double value, const FormatSettings& fs) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const Decimal d = ToDecimal(value);
    if (d.IsZero()) return QStringLiteral("0");
    QString out;
    if (d.negative) out += u'-';
    // The stored exponent is one above the printed one: 1E15 has 16 and takes the exponent form,
    // 0.0001 has -3 and is still written out, 0.00001 has -4 and becomes "1E-5".
    if (d.exponent > 15 || d.exponent < -3) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1) {
            out += fs.decimalSeparator;
            out += QString::fromLatin1(d.digits.mid(1));
        }
        out += u'E';
        out += QString::number(d.exponent - 1);
        return out;
    }
    const QByteArray whole = WholeDigits(d);
    out += whole.isEmpty() ? QStringLiteral("0") : QString::fromLatin1(whole);
    // 12.5 has three digits and exponent 2, so one decimal; 0.05 has one digit and exponent -1, so
    // two. Zero or less means a whole number.
    const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
    if (decimals > 0) {
        out += fs.decimalSeparator;
        out += QString::fromLatin1(FractionDigits(d, decimals));
    }
    return out;
}

bool TryStrToFloat(const QString& textValue, double* value) {
    return TryStrToFloat(textValue, value, GetFormatSettings());
}

bool TryStrToFloat(const QString& textValue, double* value, const FormatSettings& fs) {
    QString t = textValue.trimmed();
    if (t.isEmpty()) return false;
    // Only digits, one sign in front, one decimal separator and an exponent.
    QString plain;
    bool seenPoint = false;
    bool seenExponent = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            plain += c;
        } else if ((c == u'-' || c == u'+') && (i == 0 || t[i - 1] == u'e' || t[i - 1] == u'E')) {
            // Point and comma share one flag, so "1.234,5" is refused instead of being read with a
            // thousand separator.
            plain += c;
        } else if ((c == fs.decimalSeparator || c == u',') && !seenPoint && !seenExponent) {
            plain += u'.';
            seenPoint = true;
        } else if ((c == u'e' || c == u'E') && !seenExponent && i > 0) {
            plain += u'e';
            seenExponent = true;
        } else {
            return false;
        }
    }
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    // A null pointer only tests the text; on failure the caller's variable is left as it was.
    if (value) *value = v;
    return true;
}

}  // namespace text
