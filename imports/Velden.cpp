/*
 * Cuts fixed columns out of a record and turns them into numbers, dates and times. Wrong input
 * comes back as Fout, false or an empty optional, with blank kept apart from wrong where a field
 * may be empty. Waarde does not check its characters, so its callers first make sure that there
 * are only digits.
 */
#include "imports/Velden.h"

#include <limits>

#include "core/Hulpfuncties.h"

namespace imports {

namespace {

// Only ASCII digits: QChar::isDigit also accepts those of other scripts, for which subtracting "0"
// in Waarde gives no digit value.
bool IsCijfer(QChar c) { return c >= u'0' && c <= u'9'; }

bool AlleCijfers(QStringView tekst) {
    if (tekst.isEmpty()) return false;
    for (QChar c : tekst)
        if (!IsCijfer(c)) return false;
    return true;
}

// The value of a run of digits, or nothing beyond 18 digits' worth.
std::optional<qint64> Waarde(QStringView cijfers) {
    qint64 w = 0;
    for (QChar c : cijfers) {
        // Tested before multiplying, so that w * 10 + 9 still fits in a qint64.
        if (w > (std::numeric_limits<qint64>::max() - 9) / 10) return std::nullopt;
        w = w * 10 + (c.unicode() - u'0');
    }
    return w;
}

}  // namespace

QString Kolom(QStringView record, int van, int breedte) {
    QString uit;
    if (breedte <= 0) return uit;
    // Columns count from 1: columns 4 to 6 of "ABCDE" start at index 3 and give "DE" plus one
    // blank.
    const qsizetype begin = qsizetype(van) - 1;
    if (begin >= 0 && begin < record.size()) uit = record.mid(begin, breedte).toString();
    if (uit.size() < breedte) uit += QString(breedte - uit.size(), u' ');
    return uit;
}

bool IsBlanco(QStringView tekst) {
    for (QChar c : tekst)
        if (c != u' ') return false;
    return true;
}

QString ZonderSlotspaties(QStringView tekst) {
    qsizetype n = tekst.size();
    while (n > 0 && tekst[n - 1].unicode() <= u' ') --n;
    return tekst.left(n).toString();
}

Geheel LeesGeheel(QStringView veld) {
    Geheel g;
    qsizetype i = 0;
    while (i < veld.size() && veld[i] == u' ') ++i;
    if (i == veld.size()) return g;
    // Fout is set in advance, so every early return below already carries the right kind.
    g.soort = Geheel::Fout;
    bool negatief = false;
    if (veld[i] == u'+' || veld[i] == u'-') {
        negatief = veld[i] == u'-';
        ++i;
    }
    // All that is left must be digits: "  -12" gives -12, but "12 " and "- 5" are Fout.
    const QStringView cijfers = veld.mid(i);
    if (!AlleCijfers(cijfers)) return g;
    const std::optional<qint64> w = Waarde(cijfers);
    if (!w) return g;
    g.soort = Geheel::Ok;
    g.waarde = negatief ? -*w : *w;
    return g;
}

Decimaal LeesDecimaal(QStringView veld) {
    Decimaal d;
    qsizetype begin = 0, eind = veld.size();
    while (begin < eind && veld[begin] == u' ') ++begin;
    while (eind > begin && veld[eind - 1] == u' ') --eind;
    if (begin == eind) return d;
    d.soort = Decimaal::Fout;
    QStringView t = veld.mid(begin, eind - begin);
    bool negatief = false;
    if (t.front() == u'+' || t.front() == u'-') {
        negatief = t.front() == u'-';
        t = t.mid(1);
    }
    qsizetype scheiding = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'.' || t[i] == u',') {
            // Point and comma count as the same separator, so "1.234,5" is Fout and not a number
            // with thousands.
            if (scheiding >= 0) return d;
            scheiding = i;
        } else if (!IsCijfer(t[i])) {
            return d;
        }
    }
    const QStringView heel = scheiding < 0 ? t : t.left(scheiding);
    const QStringView deel = scheiding < 0 ? QStringView() : t.mid(scheiding + 1);
    // One side may be missing: ",5" is 0.5 and "5," is 5, but a lone sign or separator is Fout.
    if (heel.isEmpty() && deel.isEmpty()) return d;
    // Up to 15 digits a double holds a whole number exactly, and Waarde cannot come back empty.
    if (heel.size() > 15) return d;
    double w = heel.isEmpty() ? 0 : double(*Waarde(heel));
    double schaal = 0.1;
    // Decimals past the fifteenth were checked as digits but add nothing to the value.
    for (QChar c : deel.left(15)) {
        w += (c.unicode() - u'0') * schaal;
        schaal /= 10;
    }
    d.soort = Decimaal::Ok;
    d.waarde = negatief ? -w : w;
    return d;
}

std::optional<int> TweeCijferJaar(QStringView jaar) {
    if (jaar.size() != 2 || !AlleCijfers(jaar)) return std::nullopt;
    return core::VolledigJaar(int(*Waarde(jaar)));
}

// The year is 0 both for a blank field and for a wrong one; only the return value tells them
// apart.
bool LeesRingJaar(QStringView veld, int& jaar) {
    jaar = 0;
    if (IsBlanco(veld)) return true;
    const std::optional<int> j = TweeCijferJaar(veld);
    if (j) jaar = *j;
    return j.has_value();
}

bool GeenRecord(QStringView regel) {
    // The trailing control characters go first because IsBlanco knows only spaces; a line holding
    // just CR or ^Z thus counts as blank.
    return regel.startsWith(u';') || regel.startsWith(u'#') || IsBlanco(ZonderSlotspaties(regel));
}

std::optional<QDate> MaakDatum(QStringView dag, QStringView maand, QStringView jaar) {
    // At most two digits each, so the conversions to int below cannot overflow.
    if (!AlleCijfers(dag) || !AlleCijfers(maand) || dag.size() > 2 || maand.size() > 2) return std::nullopt;
    std::optional<int> j;
    if (jaar.size() == 2) j = TweeCijferJaar(jaar);
    else if (jaar.size() == 4 && AlleCijfers(jaar)) j = int(*Waarde(jaar));
    if (!j) return std::nullopt;
    const int d = int(*Waarde(dag));
    const int m = int(*Waarde(maand));
    // Refuses 30-02 and the like, and also year "0000".
    if (*j < 1 || !QDate::isValid(*j, m, d)) return std::nullopt;
    return QDate(*j, m, d);
}

std::optional<Kloktijd> MaakKloktijd(QStringView uur, QStringView minuut, QStringView seconde) {
    for (QStringView deel : {uur, minuut, seconde})
        if (!AlleCijfers(deel) || deel.size() > 2) return std::nullopt;
    Kloktijd k{int(*Waarde(uur)), int(*Waarde(minuut)), int(*Waarde(seconde))};
    // Midnight is 0:00:00; 24:00:00 is refused, and so is second 60.
    if (k.uur > 23 || k.minuut > 59 || k.seconde > 59) return std::nullopt;
    return k;
}

}  // namespace imports
