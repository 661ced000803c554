/*
 * Draws a month grid and a week of seven boxes on a print canvas. Both drawing functions work in
 * page units and go through a Schaal, which converts to device pixels, sets the pen on
 * construction and wraps the text calls. The font is canvas state: widths and heights are measured
 * with the font set last, so each text needs its Font call before it is measured, cut or placed.
 */
#include "diary/Kalender.h"

#include "diary/Dagboek.h"
#include "platform/print/Canvas.h"

namespace diary {

namespace {

// Page units to device pixels, truncated.
struct Schaal {
    print::Canvas& c;
    double sx, sy;
    explicit Schaal(print::Canvas& canvas)
        : c(canvas), sx(canvas.PageWidth() / 290.0), sy(canvas.PageHeight() / 196.0) {
        print::Pen pen;
        const int breedte = int(sx * 0.2);
        pen.width = breedte < 1 ? 2 : breedte;
        c.SetPen(pen);
    }
    // Equal unit coordinates give equal pixels, so lines and texts placed from the same edge meet
    // exactly. Breedte and Hoogte go the other way, from pixels back to units.
    int X(double u) const { return int(u * sx); }
    int Y(double u) const { return int(u * sy); }
    void Font(const char* naam, int punten, bool vet) {
        print::Font f;
        f.name = QString::fromLatin1(naam);
        f.size = punten;
        f.style = vet ? print::fsBold : print::fsNone;
        c.SetFont(f);
    }
    void Lijn(double x1, double y1, double x2, double y2) { c.Line(X(x1), Y(y1), X(x2), Y(y2)); }
    double Breedte(const QString& t) { return c.TextWidth(t) / sx; }
    double Hoogte(const QString& t) { return c.TextHeight(t) / sy; }
    void Tekst(double x, double y, const QString& t) { c.TextOut(X(x), Y(y), t); }
    // A text wider than the space starts at the left edge and runs over the right one; it is not
    // cut here.
    void Midden(double links, double rechts, double y, const QString& t) {
        const double b = Breedte(t);
        Tekst(b > rechts - links ? links : links + (rechts - links - b) / 2, y, t);
    }
    // Cut from the end until the text and one unit fit the width.
    QString Pas(QString t, double breedte) {
        while (!t.isEmpty() && Breedte(t) + 1 > breedte) t.chop(1);
        return t;
    }
    // Text i starts stap * (i + eerste) below boven; eerste leaves room at the top for a day
    // number. The first text that would reach hoogte ends the loop. With the month's stap 4,
    // eerste 1 and hoogte 25, texts 4 units high start at 4, 8, 12, 16 and 20, and a sixth at 24
    // no longer fits.
    void Teksten(const QStringList& teksten, double links, double boven, double hoogte, double breedte, double stap,
                 int eerste) {
        for (int i = 0; i < teksten.size(); ++i) {
            const double dy = stap * (i + eerste);
            if (dy + Hoogte(teksten[i]) >= hoogte) break;
            Tekst(links + 1, boven + 1 + dy, Pas(teksten[i], breedte));
        }
    }
};

// Needs a valid date: an invalid one has month 0, which would index the names at -1.
QString DagTekst(const QDate& d) {
    return QString::number(d.day()) + QLatin1Char(' ') + MaandNamen()[d.month() - 1] + QLatin1Char(' ') +
           QString::number(d.year());
}

}  // namespace

QString KalenderVoettekst() { return QStringLiteral("Veldrinax - dagboek"); }

void TekenMaandKalender(print::Canvas& c, int jaar, int maand, const std::array<QStringList, 32>& teksten) {
    Schaal s(c);
    s.Font("Times New Roman", 20, true);
    s.Midden(10, 276, 8, MaandNamen()[maand - 1] + QLatin1Char(' ') + QString::number(jaar));
    s.Lijn(10, 20, 276, 20);
    // Seven lines bound six rows of 26 units, enough for any month: 31 days starting on a Sunday
    // end in row 6.
    for (int r = 0; r <= 6; ++r) s.Lijn(10, 30 + 26 * r, 276, 30 + 26 * r);
    for (int k = 0; k <= 7; ++k) s.Lijn(10 + 38 * k, 20, 10 + 38 * k, 186);
    s.Font("Times New Roman", 16, true);
    for (int k = 0; k < 7; ++k) s.Midden(10 + 38 * k, 48 + 38 * k, 22, DagNamen()[k]);
    const int w1 = DagVanWeek(QDate(jaar, maand, 1));
    const int dagen = AantalDagen(jaar, maand);
    for (int n = 1; n <= dagen; ++n) {
        // kolom counts from 0 for Monday, rij from 1. For a month starting on Saturday (w1 = 6),
        // day 1 gives kolom 5, rij 1, and day 3 gives kolom 0, rij 2.
        const int kolom = (w1 + n - 2) % 7, rij = (w1 + n + 5) / 7;
        const double links = 10 + 38 * kolom, boven = 30 + 26 * (rij - 1);
        s.Font("Times New Roman", 12, true);
        const QString dag = QString::number(n);
        // Right-aligned, ending 2 units before the cell's right edge.
        s.Tekst(links + 36 - s.Breedte(dag), boven + 1, dag);
        s.Font("Times New Roman", 10, false);
        s.Teksten(teksten[size_t(n)], links, boven, 25, 37, 4, 1);
    }
    s.Font("Times New Roman", 8, false);
    s.Midden(10, 276, 188, KalenderVoettekst());
}

// maandag must be a Monday, since the day names go by index while the dates are counted from it.
void TekenWeekKalender(print::Canvas& c, const QDate& maandag, const std::array<QStringList, 7>& teksten) {
    Schaal s(c);
    for (double y : {10.0, 30.0, 81.0, 132.0, 183.0}) s.Lijn(10, y, 276, y);
    for (double y : {35.0, 86.0, 137.0}) s.Lijn(10, y, 276, y);
    s.Lijn(143, 157.5, 276, 157.5);
    s.Lijn(143, 162.5, 276, 162.5);
    s.Lijn(10, 10, 10, 183);
    s.Lijn(276, 10, 276, 183);
    s.Lijn(143, 30, 143, 183);
    // labelX is the right end of the day label; the other four bound the area for the texts, below
    // the label strip. Saturday and Sunday share the height that Wednesday has alone.
    struct Vak { double labelX, labelY, links, rechts, boven, onder; };
    const Vak vakken[] = {{142, 31, 10, 143, 35, 81},       {142, 82, 10, 143, 86, 132},
                          {142, 133, 10, 143, 137, 183},    {275, 31, 143, 276, 35, 81},
                          {275, 82, 143, 276, 86, 132},     {275, 133, 143, 276, 137, 157.5},
                          {275, 158.5, 143, 276, 162.5, 183}};
    for (int i = 0; i < 7; ++i) {
        const Vak& v = vakken[i];
        const QDate d = maandag.addDays(i);
        s.Font("Arial", 8, true);
        const QString label = DagNamen()[i] + QLatin1Char(' ') + DagTekst(d);
        s.Tekst(v.labelX - s.Breedte(label), v.labelY, label);
        s.Font("Times New Roman", 11, false);
        // Sunday gets a height of 183 - 162.5 - 1 = 19.5, so texts 4 units high fit four times, at
        // 0, 4.2, 8.4 and 12.6.
        s.Teksten(teksten[size_t(i)], v.links, v.boven, v.onder - v.boven - 1, v.rechts - v.links - 1, 4.2, 0);
    }
    s.Font("Times New Roman", 20, true);
    s.Midden(10, 276, 15, DagTekst(maandag) + QStringLiteral("   -   ") + DagTekst(maandag.addDays(6)));
    s.Font("Times New Roman", 8, false);
    s.Midden(10, 276, 185, KalenderVoettekst());
}

}  // namespace diary
