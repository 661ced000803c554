#include "overview/Klassen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/print/Canvas.h"

namespace overview {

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

void TekstGecentreerd(print::Canvas& c, const QString& tekst, int maxLengte, double y, double xMidden) {
    const QString t = tekst.left(maxLengte);
    c.TextOut(int(xMidden - (c.TextWidth(t) / 2)), int(y), t);
}

void Stippellijn(print::Canvas& c, const Schaal& s, double x1, double y1, double x2, double y2) {
    const int px1 = s.X(x1), py1 = s.Y(y1), px2 = s.X(x2), py2 = s.Y(y2);
    const int stap = std::max(2, c.GetPen().width * 2);
    const int lengte = std::max(std::abs(px2 - px1), std::abs(py2 - py1));
    for (int d = 0; d < lengte; d += 2 * stap) {
        const int e = std::min(d + stap, lengte);
        auto punt = [&](int t, int a, int b) { return lengte ? a + (b - a) * t / lengte : a; };
        c.Line(punt(d, px1, px2), punt(d, py1, py2), punt(e, px1, px2), punt(e, py1, py2));
    }
}

void Blok(print::Canvas& c, const Schaal& s, double x1, double y1, double x2, double y2, const QColor& kleur) {
    c.SetBrush({kleur, true});
    c.Rectangle(s.X(x1), s.Y(y1), s.X(x2), s.Y(y2));
    c.SetBrush({Qt::white, true});
}

QString Telling(const std::array<int, 7>& a, int breedte) {
    auto n = [breedte](int v) { return QString::number(v).rightJustified(breedte, u' '); };
    int totaal = 0;
    for (int v : a) totaal += v;
    QString t = n(totaal) + u'/' + n(totaal - a[6]) + u'(';
    int som = 0;
    for (int k = 0; k < 5; ++k) {
        som += a[size_t(k)];
        t += n(som) + (k < 4 ? QStringLiteral("-") : QStringLiteral(")"));
    }
    return t;
}

}  // namespace overview
