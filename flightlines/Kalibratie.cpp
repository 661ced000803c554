/*
 * Converts between the eight texts of the calibration dialog, the scales and origin used for
 * placing, and the lines of the calibration file. Bereken works on pixels at the current zoom, so
 * its result holds for that zoom; the file holds pixels at full size, and NaarBestand and
 * VanBestand convert between the two. LeesGeheel is the shared test for what counts as a whole
 * number.
 */
#include "flightlines/Kalibratie.h"

#include <cmath>
#include <limits>

namespace flightlines {

namespace {

constexpr int kMaxCooGrootte = 64 * 1024;

QString Afgerond(double v) {
    const double r = std::floor(v + 0.5);
    // Written as a negated test so that NaN, for which both comparisons are false, is refused
    // along with values outside the range.
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max())) return {};
    return QString::number(int(r));
}

}  // namespace

std::optional<int> LeesGeheel(const QString& tekst) {
    QString t = tekst;
    while (!t.isEmpty() && t.front() == u' ') t.remove(0, 1);
    if (t.isEmpty() || t.size() > 12) return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    // toLongLong itself also accepts other white space around a number; this loop refuses it, so
    // that only the leading spaces removed above are allowed.
    for (QChar c : t)
        if (!(c.isDigit() || c == u'-' || c == u'+')) return std::nullopt;
    return int(v);
}

KalibratieUitkomst Bereken(const KoppelVelden& v) {
    KalibratieUitkomst u;
    const auto sx1 = LeesGeheel(v.schermX1), sx2 = LeesGeheel(v.schermX2), sy1 = LeesGeheel(v.schermY1),
               sy2 = LeesGeheel(v.schermY2), cx1 = LeesGeheel(v.coordX1), cx2 = LeesGeheel(v.coordX2),
               cy1 = LeesGeheel(v.coordY1), cy2 = LeesGeheel(v.coordY2);
    if (!sx1 || !sx2 || !sy1 || !sy2 || !cx1 || !cx2 || !cy1 || !cy2) return u;
    // Equal references on an axis leave no scale (a division by zero).
    if (*cx1 == *cx2) {
        u.melding = QStringLiteral("X1 en X2 hebben dezelfde coördinaat");
        return u;
    }
    if (*cy1 == *cy2) {
        u.melding = QStringLiteral("Y1 en Y2 hebben dezelfde coördinaat");
        return u;
    }
    if (*sx1 == *sx2) {
        u.melding = QStringLiteral("X1 en X2 hebben dezelfde schermpositie");
        return u;
    }
    if (*sy1 == *sy2) {
        u.melding = QStringLiteral("Y1 en Y2 hebben dezelfde schermpositie");
        return u;
    }
    Kalibratie& k = u.kalibratie;
    // Columns 100 and 300 for grid X 1000 and 1400 give 200 / 400 = 0.5 pixel per grid unit, and
    // x0 = 1000 - 100 / 0.5 = 800, the grid X of column 0. The differences are taken in double
    // because those of two ints can overflow.
    k.schaalX = float(std::fabs((double(*sx2) - *sx1) / (double(*cx2) - *cx1)));
    k.x0 = float(*cx1 - *sx1 / double(k.schaalX));
    k.schaalY = float(std::fabs((double(*sy2) - *sy1) / (double(*cy2) - *cy1)));
    // The offset is added because rows count downward: row 300 at grid Y 1000 with a scale of 0.5
    // gives y0 = 1000 + 600 = 1600, the grid Y of row 0.
    k.y0 = float(*cy2 + *sy2 / double(k.schaalY));
    u.ok = true;
    return u;
}

QString NaarBestand(const QString& pixel, float zoom) {
    const auto p = LeesGeheel(pixel);
    if (!p || zoom == 0) return {};
    // Pixel 150 at zoom 0.5 is 300 at full size and is kept as 3000000; VanBestand turns that back
    // into 150 at the same zoom.
    const float waarde = float(*p / double(zoom));
    return Afgerond(double(waarde) * 10000);
}

QString VanBestand(const QString& bestandsWaarde, float zoom) {
    const auto w = LeesGeheel(bestandsWaarde);
    if (!w) return {};
    const float waarde = float(*w * double(zoom) * 0.0001);
    return Afgerond(waarde);
}

CooInhoud LeesCoo(const QByteArray& inhoud) {
    CooInhoud c;
    if (inhoud.size() > kMaxCooGrootte) {
        c.fout = QStringLiteral("Het kalibratiebestand is te groot");
        return c;
    }
    const QList<QByteArray> regels = inhoud.split('\n');
    for (int i = 0; i < regels.size() && c.regels.size() < 8; ++i) {
        QByteArray r = regels[i];
        if (r.endsWith('\r')) r.chop(1);
        // Empty content ends here too, giving no lines and no message. An empty line before the
        // end is no whole number and refuses the file.
        if (i == regels.size() - 1 && r.isEmpty()) break;  // after the last line end
        const QString tekst = QString::fromLatin1(r);
        if (!LeesGeheel(tekst)) {
            c.fout = QStringLiteral("Regel %1 van het kalibratiebestand is geen geheel getal").arg(i + 1);
            c.regels.clear();
            return c;
        }
        c.regels << tekst;
    }
    return c;
}

QStringList CooRegels(const KoppelVelden& v, float zoom) {
    return {v.coordX1,
            v.coordX2,
            v.coordY1,
            v.coordY2,
            NaarBestand(v.schermX1, zoom),
            NaarBestand(v.schermX2, zoom),
            NaarBestand(v.schermY1, zoom),
            NaarBestand(v.schermY2, zoom)};
}

QByteArray SchrijfCoo(const QStringList& regels) {
    QByteArray uit;
    for (const QString& r : regels) uit += r.toLatin1() + "\r\n";
    return uit;
}

KoppelVelden VeldenUitCoo(const QStringList& regels, float zoom, const KoppelVelden& huidig) {
    KoppelVelden v = huidig;
    // This order is the line order of the file and must stay equal to that of CooRegels.
    QString* doel[] = {&v.coordX1, &v.coordX2, &v.coordY1, &v.coordY2, &v.schermX1, &v.schermX2, &v.schermY1, &v.schermY2};
    for (int i = 0; i < regels.size() && i < 8; ++i) *doel[i] = i < 4 ? regels[i] : VanBestand(regels[i], zoom);
    return v;
}

}  // namespace flightlines
