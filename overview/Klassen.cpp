/*
 * Drawing and classification helpers for a printed season page. A percentage becomes a class 0
 * (best) to 6 (missed), and that number indexes the colours, the labels and the counts alike, so
 * the three tables must keep the same order. Positions mostly go through Schaal to the canvas;
 * pen, brush and font are state of the canvas that the calls leave behind for the next one.
 */
#include "overview/Klassen.h"

#include <QDate>
#include <algorithm>
#include <cstdlib>

#include "platform/print/Canvas.h"

namespace overview {

// The bounds run from high to low and the first one reached wins: 92 fails 99 and 95, reaches 90
// and gives 2. Below 66 gives 6.
int Klasse(double p) {
    static const double grens[] = {99, 95, 90, 80, 75, 66};
    for (int k = 0; k < 6; ++k)
        if (p >= grens[k]) return k;
    return 6;
}

QString KlasseLabel(int klasse) {
    static const char* labels[] = {"=1:100", "=1:20", "=1:10", "=1:5", "=1:4", "=1:3"};
    if (klasse >= 0 && klasse < 6) return QString::fromLatin1(labels[klasse]);
    return QStringLiteral("=") + QStringLiteral("Gemist");
}

const std::array<QColor, 7>& KlasseKleuren() {
    static const std::array<QColor, 7> kleuren = {QColor(0, 125, 0),    QColor(0, 223, 0),     QColor(192, 248, 3),
                                                  QColor(255, 255, 4),  QColor(247, 217, 115), QColor(255, 158, 62),
                                                  QColor(236, 0, 0)};
    return kleuren;
}

// y and xMidden are already canvas units, so callers scale them first. The width is measured in
// the current font, after the cut to maxLengte.
void TekstGecentreerd(print::Canvas& c, const QString& tekst, int maxLengte, double y, double xMidden) {
    const QString t = tekst.left(maxLengte);
    c.TextOut(int(xMidden - (c.TextWidth(t) / 2)), int(y), t);
}

void Stippellijn(print::Canvas& c, const Schaal& s, double x1, double y1, double x2, double y2) {
    const int px1 = s.X(x1), py1 = s.Y(y1), px2 = s.X(x2), py2 = s.Y(y2);
    const int stap = std::max(2, c.GetPen().width * 2);
    const int lengte = std::max(std::abs(px2 - px1), std::abs(py2 - py1));
    // Dash and gap are both stap long: with pen width 3 and length 20 the dashes run 0-6 and
    // 12-18. A line of zero length draws nothing.
    for (int d = 0; d < lengte; d += 2 * stap) {
        const int e = std::min(d + stap, lengte);
        auto punt = [&](int t, int a, int b) { return lengte ? a + (b - a) * t / lengte : a; };
        c.Line(punt(d, px1, px2), punt(d, py1, py2), punt(e, px1, px2), punt(e, py1, py2));
    }
}

void Blok(print::Canvas& c, const Schaal& s, double x1, double y1, double x2, double y2, const QColor& kleur) {
    c.SetBrush({kleur, true});
    c.Rectangle(s.X(x1), s.Y(y1), s.X(x2), s.Y(y2));
    // The brush always ends white, not as it was before the call.
    c.SetBrush({Qt::white, true});
}

void SeizoenAs(print::Canvas& c, const Schaal& s, int jaar, double onder) {
    static const char* const maanden[] = {"April", "Mei", "Juni", "Juli", "Augustus", "September"};
    c.Line(s.X(81), s.Y(45), s.X(181), s.Y(45));
    for (double x : {81.0, 181.0}) c.Line(s.X(x), s.Y(43), s.X(x), s.Y(47));
    std::array<double, 8> maandX{};
    for (int m = 3; m <= 10; ++m) {
        // Half a unit per day, with day 74 of the year near x 81: 1 April in a common year is day
        // 91, giving 89.
        maandX[size_t(m - 3)] = 81 + (QDate(jaar, m, 1).dayOfYear() - 74) / 2.0 - 0.5;
        if (m >= 4 && m <= 9) Stippellijn(c, s, maandX[size_t(m - 3)], 43, maandX[size_t(m - 3)], onder);
    }
    for (int m = 4; m <= 9; ++m) {
        // September is centred up to the end of the axis instead of the next month's start.
        const double tot = m == 9 ? 181.0 : maandX[size_t(m - 2)];
        TekstGecentreerd(c, QString::fromLatin1(maanden[m - 4]).left(3), 10, s.Y(41), (maandX[size_t(m - 3)] + tot) / 2 * s.x);
    }
    c.TextOut(s.X(10), s.Y(51), QString(22, u' ') + QStringLiteral("1: "));
    // The blanks line the heads up with the cumulative counts of Telling only in a fixed-width
    // font.
    c.TextOut(s.X(10), s.Y(55), QString(22, u' ') + QStringLiteral("100 20 10  5  4"));
}

void KopTekst(print::Canvas& c, const Schaal& s, const QString& titel, const QString& blad, const QString& regel2,
              const QString& regel3, const QStringList& eigenaar) {
    c.SetFont(KopLetter());
    TekstGecentreerd(c, titel, 50, s.Y(5), 96 * s.x);
    c.TextOut(s.X(170), s.Y(5), blad);
    TekstGecentreerd(c, regel2, 50, s.Y(12), 96 * s.x);
    TekstGecentreerd(c, regel3, 50, s.Y(19), 96 * s.x);
    // Leaves the text font set for whatever is drawn next.
    c.SetFont(TekstLetter());
    for (int i = 0; i < eigenaar.size() && i < 3; ++i) c.TextOut(s.X(5), s.Y(5 + 5 * i), eigenaar.at(i));
}

void Legenda(print::Canvas& c, const Schaal& s, double boven) {
    for (int k = 0; k < 7; ++k) {
        Blok(c, s, 10 + 25 * k, boven, 14 + 25 * k, boven + 4, KlasseKleuren()[size_t(k)]);
        c.TextOut(s.X(15 + 25 * k), s.Y(boven), KlasseLabel(k));
    }
}

print::Font KopLetter() { return {QStringLiteral("Arial"), 14, print::fsBold, Qt::black}; }
print::Font TekstLetter() { return {QStringLiteral("Courier New"), 9, print::fsNone, Qt::black}; }

QString Telling(const std::array<int, 7>& a, int breedte) {
    auto n = [breedte](int v) { return QString::number(v).rightJustified(breedte, u' '); };
    int totaal = 0;
    for (int v : a) totaal += v;
    QString t = n(totaal) + u'/' + n(totaal - a[6]) + u'(';
    int som = 0;
    // Running sums over classes 0 to 4; class 5 counts only before the bracket. With 1,2,0,3,1,2,4
    // and width 1: "13/9(1-3-3-6-7)".
    for (int k = 0; k < 5; ++k) {
        som += a[size_t(k)];
        t += n(som) + (k < 4 ? QStringLiteral("-") : QStringLiteral(")"));
    }
    return t;
}

}  // namespace overview
