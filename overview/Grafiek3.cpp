/*
 * Gathers one bird's results at one level and draws them as a chart with a band per year.
 * VulGrafiek turns the current bird and its results into a DuifGrafiek, which needs no database
 * after that; the caller can add the level name and owner block that TekenGrafiek also prints.
 * TekenGrafiek scales page units to pixels, draws the fixed parts and calls SeizoenBand for each
 * year, whose counts per class become the text beside the band.
 */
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

QStringList EigenaarBlok(db::Dataset& e, const QString& naam) {
    QStringList blok{naam};
    if (e.Active() && !e.IsEmpty())
        blok << e.FieldByName("Adres").AsString()
             << e.FieldByName("PostCode").AsString() + QStringLiteral("  ") + e.FieldByName("Woonplaats").AsString();
    return blok;
}

DuifGrafiek VulGrafiek(db::Dataset& duiven, db::Dataset& prest, db::Dataset& vluchten, int niveau) {
    // Refused before anything is read, because the level is also the index into the counts of a
    // flight.
    if (niveau < 1 || niveau > 16) throw OverzichtFout(QStringLiteral("Ongeldig niveau: ") + QString::number(niveau));
    DuifGrafiek g;
    if (!duiven.Active() || duiven.IsEmpty()) return g;
    const QString jaar = duiven.FieldByName("DuifJaar").AsString();
    const QString organ = reports::ZonderSlotspaties(duiven.FieldByName("DuifOrgan").AsString());
    const QString ring = reports::ZonderSlotspaties(duiven.FieldByName("DuifRing").AsString());
    const QString ringTekst = core::RingToText(organ, jaar, ring);
    g.duifRegel = duiven.FieldByName("Land").AsString() + u' ' + ringTekst + u' ' + duiven.FieldByName("Duifnaam").AsString();
    // The heading line is already filled, so a bird without a ring still gets its name above an
    // empty chart.
    if (ring.isEmpty()) return g;

    reports::ResultatenWandeling wandeling(prest, db::Filter::Eq(QStringLiteral("DuifJaar"), duiven.FieldByName("DuifJaar").Value()) &&
                                                      db::Filter::Eq(QStringLiteral("DuifOrgan"), organ) &&
                                                      db::Filter::Eq(QStringLiteral("DuifRing"), ring),
                                           {QStringLiteral("Vluchtdatum"), QStringLiteral("Vluchtcode"),
                                            reports::Niv("Prijs", niveau)});
    reports::VluchtenOpslag opslag(vluchten);
    db::Dataset& r = wandeling.Rijen();
    db::Field& fDatum = r.FieldByName("Vluchtdatum");
    db::Field& fCode = r.FieldByName("Vluchtcode");
    db::Field& fPrijs = r.FieldByName(reports::Niv("Prijs", niveau));
    QString vorigJaar;
    QSet<QString> gezien;
    while (wandeling.Volgende()) {
        const QDate d = fDatum.AsDate();
        const QString j = d.isValid() ? QString::number(d.year()) : QString();
        if (j != vorigJaar) {
            // Added before the flight is looked up, so a year whose results all drop out still
            // gets a band.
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
        // Noted only once the flight proves to have birds, as the row is then certain to be added.
        gezien.insert(sleutel);
        const int p = fPrijs.AsInteger();
        // Place 20 of 200 birds gives 100 - 10 = 90; no prize gives 0.
        g.rijen.push_back({d, code, p > 0 ? float(100.0 - p * 100.0 / n) : 0.0f, v->losplaats});
    }
    return g;
}

std::array<int, 7> SeizoenBand(print::Canvas& c, const Schaal& s, double t, const std::vector<GrafiekRij>& rijen) {
    // The 2 units between base line and bottom are the room for the bars of missed results.
    const double basislijn = t + 10, onder = t + 12;
    c.Line(s.X(81), s.Y(t), s.X(81), s.Y(onder));
    c.Line(s.X(181), s.Y(onder), s.X(181), s.Y(t));
    c.Line(s.X(81), s.Y(basislijn), s.X(181), s.Y(basislijn));
    std::array<int, 7> tel{};
    for (const GrafiekRij& rij : rijen) {
        const int k = Klasse(rij.percentage);
        // Counted ahead of the window test, so the counts can exceed the number of bars.
        ++tel[size_t(k)];
        // 2 units at 75 %, 10 at 100 %; 1:3 a low block; a missed result hangs below the base line.
        const double hoogte = k <= 4 ? 2 + (rij.percentage - 75) * 0.32 : k == 5 ? 1.5 : 2;
        const double basis = k == 6 ? onder : basislijn;
        // Day 75 becomes 1 and day 273 becomes 199, the outer values still drawn.
        const int d = rij.datum.dayOfYear() - 74;
        if (d > 0 && d < 200) {
            // A day is half a unit wide and the bar of 2.5 units is centred on it: day 75 has its
            // centre at 81.5 and its left edge at 80.25.
            const double links = 81 + d / 2.0 - 1.25;
            Blok(c, s, links, basis - hoogte, links + 2.5, basis, KlasseKleuren()[size_t(k)]);
        }
    }
    return tel;
}

void TekenGrafiek(print::Canvas& c, const DuifGrafiek& g, int huidigJaar, int breedte, int hoogte) {
    const Schaal s{float(breedte) / 196.0f, float(hoogte) / 290.0f};
    // At least one pixel, since a small scale would round the width down to 0.
    c.SetPen({Qt::black, std::max(1, int(0.2f * s.x))});
    c.SetBrush({Qt::white, true});

    // The fixed parts: headings, owner, legend, axis, months, count header.
    KopTekst(c, s, QStringLiteral("Prestaties per duif"), QStringLiteral("1/1"), g.duifRegel,
             QStringLiteral("Niveau: ") + g.niveauNaam, g.eigenaar);
    Legenda(c, s, 30);
    SeizoenAs(c, s, huidigJaar, 51 + 15.0 * g.jaren.size());

    // One band per year of the list.
    int h = 0;
    for (const QString& jaar : g.jaren) {
        ++h;
        std::vector<GrafiekRij> vanJaar;
        for (const GrafiekRij& rij : g.rijen)
            if (QString::number(rij.datum.year()) == jaar) vanJaar.push_back(rij);
        // h starts at 1, so the first band has its top at 53 units and the next at 68.
        const std::array<int, 7> tel = SeizoenBand(c, s, 38 + 15.0 * h, vanJaar);
        c.TextOut(s.X(10), s.Y(45 + 15.0 * h), jaar + u':' + QString(12, u' ') + Telling(tel, 2));
    }
    c.SetPen({Qt::black, 1});
    c.SetBrush({Qt::white, true});
    c.SetFont(TekstLetter());
}

}  // namespace overview
