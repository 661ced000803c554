#include "overview/Grafiek3.h"

#include <QSet>
#include <array>

#include "core/Hulpfuncties.h"
#include "overview/Jaaroverzicht.h"
#include "overview/Klassen.h"
#include "platform/db/Dataset.h"
#include "platform/print/Canvas.h"
#include "reports/RapportHulp.h"
#include "reports/ResultatenWandeling.h"

namespace overview {

namespace {

const char* const kMaanden[] = {"April", "Mei", "Juni", "Juli", "Augustus", "September"};

print::Font Koppen() { return {QStringLiteral("Arial"), 14, print::fsBold, Qt::black}; }
print::Font Tekst() { return {QStringLiteral("Courier New"), 9, print::fsNone, Qt::black}; }

}  // namespace

DuifGrafiek VulGrafiek(db::Dataset& duiven, db::Dataset& prest, db::Dataset& vluchten, int niveau) {
    if (niveau < 1 || niveau > 16) throw OverzichtFout(QStringLiteral("Ongeldig niveau: ") + QString::number(niveau));
    DuifGrafiek g;
    if (!duiven.Active() || duiven.IsEmpty()) return g;
    const QString jaar = duiven.FieldByName("DuifJaar").AsString();
    const QString organ = reports::ZonderSlotspaties(duiven.FieldByName("DuifOrgan").AsString());
    const QString ring = reports::ZonderSlotspaties(duiven.FieldByName("DuifRing").AsString());
    const QString ringTekst = core::RingToText(organ, jaar, ring);
    g.duifRegel = duiven.FieldByName("Land").AsString() + u' ' + ringTekst + u' ' + duiven.FieldByName("Duifnaam").AsString();
    if (ring.isEmpty()) return g;

    reports::ResultatenWandeling wandeling(prest, db::Filter::Eq(QStringLiteral("DuifJaar"), duiven.FieldByName("DuifJaar").Value()) &&
                                                      db::Filter::Eq(QStringLiteral("DuifOrgan"), organ) &&
                                                      db::Filter::Eq(QStringLiteral("DuifRing"), ring));
    reports::VluchtenOpslag opslag(vluchten);
    db::Dataset& r = wandeling.Cursor();
    db::Field& fDatum = r.FieldByName("Vluchtdatum");
    db::Field& fCode = r.FieldByName("Vluchtcode");
    db::Field& fPrijs = r.FieldByName(reports::Niv("Prijs", niveau));
    QString vorigJaar;
    QSet<QString> gezien;
    for (r.First(); !r.Eof(); r.Next()) {
        const QDate d = fDatum.AsDate();
        const QString j = d.isValid() ? QString::number(d.year()) : QString();
        if (j != vorigJaar) {
            g.jaren << j;
            vorigJaar = j;
        }
        const QString code = fCode.AsString();
        // One bar per flight: a second flight on the same date has its own.
        const QString sleutel = d.toString(Qt::ISODate) + u'|' + code;
        if (gezien.contains(sleutel)) continue;
        const reports::VluchtGegevens* v = opslag.Zoek(d, code);
        const int n = v ? v->aantal[size_t(niveau)] : 0;
        if (n <= 0) continue;
        gezien.insert(sleutel);
        const int p = fPrijs.AsInteger();
        g.rijen.push_back({d, code, p > 0 ? float(100.0 - p * 100.0 / n) : 0.0f, v->losplaats});
    }
    return g;
}

void TekenGrafiek(print::Canvas& c, const DuifGrafiek& g, int huidigJaar, int breedte, int hoogte) {
    const Schaal s{float(breedte) / 196.0f, float(hoogte) / 290.0f};
    const auto& kleuren = KlasseKleuren();
    c.SetPen({Qt::black, std::max(1, int(0.2f * s.x))});
    c.SetBrush({Qt::white, true});

    // The fixed parts: headings, owner, legend, axis, months, count header.
    c.SetFont(Koppen());
    TekstGecentreerd(c, QStringLiteral("Prestaties per duif"), 50, s.Y(5), 96 * s.x);
    c.TextOut(s.X(170), s.Y(5), QStringLiteral("1/1"));
    TekstGecentreerd(c, g.duifRegel, 50, s.Y(12), 96 * s.x);
    TekstGecentreerd(c, QStringLiteral("Niveau: ") + g.niveauNaam, 50, s.Y(19), 96 * s.x);
    c.SetFont(Tekst());
    for (int i = 0; i < g.eigenaar.size() && i < 3; ++i) c.TextOut(s.X(5), s.Y(5 + 5 * i), g.eigenaar.at(i));
    for (int k = 0; k < 7; ++k) {
        Blok(c, s, 10 + 25 * k, 30, 14 + 25 * k, 34, kleuren[size_t(k)]);
        c.TextOut(s.X(15 + 25 * k), s.Y(30), KlasseLabel(k));
    }
    c.Line(s.X(81), s.Y(45), s.X(181), s.Y(45));
    for (double x : {81.0, 181.0}) c.Line(s.X(x), s.Y(43), s.X(x), s.Y(47));
    std::array<double, 8> maandX{};
    for (int m = 3; m <= 10; ++m) {
        const QDate eerste(huidigJaar, m, 1);
        maandX[size_t(m - 3)] = 81 + (eerste.dayOfYear() - 74) / 2.0 - 0.5;
        if (m >= 4 && m <= 9) Stippellijn(c, s, maandX[size_t(m - 3)], 43, maandX[size_t(m - 3)], 51 + 15.0 * g.jaren.size());
    }
    for (int m = 4; m <= 9; ++m) {
        const double tot = m == 9 ? 181.0 : maandX[size_t(m - 2)];
        TekstGecentreerd(c, QString::fromLatin1(kMaanden[m - 4]).left(3), 10, s.Y(41), (maandX[size_t(m - 3)] + tot) / 2 * s.x);
    }
    c.TextOut(s.X(10), s.Y(51), QString(22, u' ') + QStringLiteral("1: "));
    c.TextOut(s.X(10), s.Y(55), QString(22, u' ') + QStringLiteral("100 20 10  5  4"));

    // One band per year of the list.
    int h = 0;
    for (const QString& jaar : g.jaren) {
        ++h;
        const double t = 38 + 15.0 * h, b = t + 10, u = t + 12;
        c.Line(s.X(81), s.Y(t), s.X(81), s.Y(u));
        c.Line(s.X(181), s.Y(u), s.X(181), s.Y(t));
        c.Line(s.X(81), s.Y(b), s.X(181), s.Y(b));
        std::array<int, 7> tel{};
        for (const GrafiekRij& rij : g.rijen) {
            if (QString::number(rij.datum.year()) != jaar) continue;
            const int k = Klasse(rij.percentage);
            ++tel[size_t(k)];
            const double hoogte = k <= 4 ? 2 + (rij.percentage - 75) * 0.32 : k == 5 ? 1.5 : 2;
            const double basis = k == 6 ? u : b;
            const int d = rij.datum.dayOfYear() - 74;
            if (d > 0 && d < 200) {
                const double links = 81 + d / 2.0 - 1.25;
                Blok(c, s, links, basis - hoogte, links + 2.5, basis, kleuren[size_t(k)]);
            }
        }
        c.TextOut(s.X(10), s.Y(45 + 15.0 * h), jaar + u':' + QString(12, u' ') + Telling(tel, 2));
    }
    c.SetPen({Qt::black, 1});
    c.SetBrush({Qt::white, true});
    c.SetFont(Tekst());
}

}  // namespace overview
