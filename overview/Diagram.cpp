/*
 * Builds the lines of a year chart from the datasets and draws them page by page. MaakDiagram
 * groups the chart rows by ring and by flight and gives a line its own copy, so drawing needs no
 * dataset. TekenDiagramBlad counts a line's rows per class and turns them into squares, a season
 * band or shares of a bar. It takes its page length from RegelsPerBlad, as AantalBladen does, so
 * page count and page content agree. DrukDiagram runs it over the pages in one print job.
 */
#include "overview/Diagram.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <utility>

#include "overview/Klassen.h"
#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printer.h"

namespace overview {

namespace {

// Pads on the right to a column width; a longer text stays whole and pushes the following columns
// along.
QString Vul(const QString& t, int breedte) { return t.size() >= breedte ? t : t + QString(breedte - t.size(), u' '); }

// Klasse must return 0 to 6, as its result indexes the array without a check.
std::array<int, 7> Tel(const std::vector<GrafiekRij>& rijen) {
    std::array<int, 7> tel{};
    for (const GrafiekRij& r : rijen) ++tel[size_t(Klasse(r.percentage))];
    return tel;
}

}  // namespace

int Diagram::RegelsPerBlad() const {
    // The flight chart's lines step 5 units from y 50: 48 fit above the
    // bottom of the page.
    switch (soort) {
    case DiagramSoort::Vierkant: return 50;
    // Season lines take 15 units, so the last band starts at y 38 + 225 = 263 of the 290.
    case DiagramSoort::Seizoen: return 15;
    case DiagramSoort::Vlucht: return 48;
    }
    return 50;
}

// Rounds up: 49 flight lines give (49 + 47) / 48 = 2 pages. A chart without lines still has one
// page, which carries the header.
int Diagram::AantalBladen() const {
    const int n = int(regels.size());
    return std::max(1, (n + RegelsPerBlad() - 1) / RegelsPerBlad());
}

Diagram MaakDiagram(DiagramSoort soort, db::Dataset& tmpLst, db::Dataset& tmpVlu, db::Dataset& grafiek) {
    Diagram d;
    d.soort = soort;
    // The chart rows, read once forward: per ring text and per flight.
    QHash<QString, std::vector<GrafiekRij>> perDuif;
    QHash<std::pair<qint64, QString>, std::vector<GrafiekRij>> perVlucht;
    const auto vluchtSleutel = [](const QDate& datum, const QString& code) {
        // Invalid dates share one fixed number, so a row and a flight without a date still meet on
        // their code.
        return std::make_pair(datum.isValid() ? datum.toJulianDay() : std::numeric_limits<qint64>::min(), code);
    };
    if (grafiek.Active()) {
        // Rows hidden by a filter would be missing from the tallies. The filter stays off
        // afterwards.
        grafiek.SetFiltered(false);
        db::RecordReader rijen(grafiek);
        db::Field& fDatum = grafiek.FieldByName("Vluchtdatum");
        db::Field& fCode = grafiek.FieldByName("Vluchtcode");
        db::Field& fPerc = grafiek.FieldByName("PrestatiePercentage");
        db::Field& fLos = grafiek.FieldByName("Losplaats");
        db::Field& fWind = grafiek.FieldByName("Windrichting");
        db::Field& fRing = grafiek.FieldByName("Ringnummer");
        QString ring;
        std::vector<GrafiekRij>* vanDuif = nullptr;
        while (rijen.Next()) {
            GrafiekRij r{fDatum.AsDate(), fCode.AsString(), float(fPerc.AsFloat()), fLos.AsString()};
            r.wind = fWind.AsString();
            // The rows come bird by bird.
            if (QString dezeRing = fRing.AsString(); !vanDuif || dezeRing != ring) {
                ring = std::move(dezeRing);
                // Inserting a new ring can move the lists held in perDuif, so the pointer is
                // renewed at the one place that inserts. A ring that returns later finds its own
                // list again.
                vanDuif = &perDuif[ring];
            }
            vanDuif->push_back(r);
            // The move comes second because it may empty the texts of r, which perDuif needed
            // first.
            perVlucht[vluchtSleutel(r.datum, r.code)].push_back(std::move(r));
        }
        grafiek.First();
    }
    if (soort == DiagramSoort::Vlucht) {
        if (!tmpVlu.Active()) return d;
        db::ControlsDisabledGuard stil(tmpVlu);
        // The loop below moves the cursor of tmpVlu, so its row is remembered and put back
        // afterwards.
        const auto plek = tmpVlu.GetBookmark();
        for (tmpVlu.First(); !tmpVlu.Eof(); tmpVlu.Next()) {
            if (tmpVlu.FieldByName("Sel").AsString() != QLatin1String(">")) continue;
            const QString code = tmpVlu.FieldByName("Vluchtcode").AsString();
            const QDate datum = tmpVlu.FieldByName("Vluchtdatum").AsDate();
            QString t = Vul(code, 4) + tmpVlu.FieldByName("Losplaats").AsString();
            t = Vul(t, 25) + tmpVlu.FieldByName("VluchtdatumKort").AsString();
            t = Vul(t, 31) + tmpVlu.FieldByName("Windrichting").AsString();
            // A flight without chart rows gets an empty list and keeps its line.
            d.regels.push_back({Vul(t, 34), perVlucht.value(vluchtSleutel(datum, code))});
        }
        if (tmpVlu.BookmarkValid(plek)) tmpVlu.GotoBookmark(plek);
        return d;
    }
    if (!tmpLst.Active()) return d;
    {
        db::RecordReader rijen(tmpLst, {QStringLiteral("Ringnummer")});
        db::Field& fRing = tmpLst.FieldByName("Ringnummer");
        while (rijen.Next()) {
            const QString ring = fRing.AsString();
            // Chart rows without a ring are grouped under the empty text; a bird without a ring
            // must not receive them.
            d.regels.push_back({Vul(ring, 16), ring.isEmpty() ? std::vector<GrafiekRij>{} : perDuif.value(ring)});
        }
    }
    tmpLst.First();
    return d;
}

void TekenDiagramBlad(print::Canvas& c, const Diagram& d, int blad, int breedte, int hoogte) {
    const Schaal s{float(breedte) * (1.0f / 196.0f), float(hoogte) * (1.0f / 290.0f)};
    const auto& kleuren = KlasseKleuren();
    // At 4 pixels per unit, 0.2 unit truncates to 0, so the pen is held at one pixel or more.
    c.SetPen({Qt::black, std::max(1, int(0.2f * s.x))});
    c.SetBrush({Qt::white, true});
    const bool vlucht = d.soort == DiagramSoort::Vlucht;

    // The header of the page.
    KopTekst(c, s, QStringLiteral("Jaaroverzicht ") + d.jaar, QString::number(blad) + u'/' + QString::number(d.AantalBladen()),
             vlucht ? QStringLiteral("Prestaties per vlucht") : QStringLiteral("Prestaties per duif"), d.niveauNaam, d.eigenaar);
    const double legenda = d.soort == DiagramSoort::Vierkant ? 27 : 30;
    Legenda(c, s, legenda);
    if (d.soort == DiagramSoort::Seizoen) {
        // Fits a full page: 15 * 15 + 45 = 270 is the text height of the fifteenth line, with 6
        // units added.
        SeizoenAs(c, s, d.jaar.toInt(), 15 * 15 + 45 + 6);
    } else if (vlucht) {
        c.Line(s.X(121), s.Y(45), s.X(191), s.Y(45));
        for (double x : {121.0, 191.0}) c.Line(s.X(x), s.Y(43), s.X(x), s.Y(47));
        c.TextOut(s.X(120), s.Y(40), QStringLiteral("0%"));
        c.TextOut(s.X(185), s.Y(40), QStringLiteral("100%"));
        for (int q : {25, 50, 75}) {
            // The scale spans 70 units from x 121, so 25% stands at 138.5; the bars below use the
            // same 70.
            const double x = 121 + 70.0 * q / 100;
            c.Line(s.X(x), s.Y(43), s.X(x), s.Y(47));
            c.TextOut(s.X(x - 2), s.Y(40), QString::number(q) + u'%');
        }
        c.TextOut(s.X(5), s.Y(40), QString(43, u' ') + QStringLiteral("1: "));
        c.TextOut(s.X(5), s.Y(44), QString(43, u' ') + QStringLiteral("100  20  10   5   4"));
    }

    // The lines of the page.
    const int per = d.RegelsPerBlad();
    // Zero-based index of the page's first line: 48 on page 2 of the flight chart. The loop's i
    // starts at 1 because the y formulas count from 1.
    const int eerste = (blad - 1) * per;
    for (int i = 1; i <= per && eerste + i - 1 < int(d.regels.size()); ++i) {
        const DiagramRegel& regel = d.regels[size_t(eerste + i - 1)];
        const std::array<int, 7> tel = Tel(regel.rijen);
        switch (d.soort) {
        case DiagramSoort::Vierkant: {
            const double y = 30 + 5.0 * i;
            c.TextOut(s.X(10), s.Y(y), regel.tekst + u' ' + Telling(tel, 2));
            // Best class first; more squares than fit narrow to the page.
            const int n = int(regel.rijen.size());
            // From x 81 to 195 there are 114 units: 28 squares of 4 take 112, while 29 would need
            // 116 and shrink to about 3.9.
            const double stap = n > 28 ? (195.0 - 81) / n : 4.0;
            double x = 81;
            for (int k = 0; k < 7; ++k)
                for (int j = 0; j < tel[size_t(k)]; ++j) {
                    Blok(c, s, x, y, x + stap, y + 4, kleuren[size_t(k)]);
                    x += stap;
                }
            break;
        }
        case DiagramSoort::Seizoen: {
            SeizoenBand(c, s, 38 + 15.0 * i, regel.rijen);
            c.TextOut(s.X(10), s.Y(45 + 15.0 * i), regel.tekst + u' ' + Telling(tel, 2));
            break;
        }
        case DiagramSoort::Vlucht: {
            const double y = 45 + 5.0 * i;
            c.TextOut(s.X(5), s.Y(y), regel.tekst + u' ' + Telling(tel, 3));
            const int n = int(regel.rijen.size());
            // Keeps the text without a bar, and prevents a division by zero below.
            if (n == 0) break;
            double x = 121;
            for (int k = 0; k < 6; ++k) {
                // Integer division cuts to whole percents: 1 of 3 rows becomes 33%, or 23.1 units.
                const double breed = (tel[size_t(k)] * 100 / n) * 0.01 * 70;
                if (breed > 0) Blok(c, s, x, y, x + breed, y + 4, kleuren[size_t(k)]);
                x += breed;
            }
            // The last class takes what is left up to 191, so the percentages cut off above leave
            // no gap.
            if (x < 191) Blok(c, s, x, y, 191, y + 4, kleuren[6]);
            break;
        }
        }
    }
    c.SetBrush({Qt::white, true});
}

void DrukDiagram(const Diagram& d) {
    print::Canvas& p = print::Printer();
    p.SetOrientation(print::Orientation::Portrait);
    p.BeginDoc(QStringLiteral("Veldrinax"));
    try {
        for (int blad = 1; blad <= d.AantalBladen(); ++blad) {
            if (blad > 1) p.NewPage();
            TekenDiagramBlad(p, d, blad, p.PageWidth(), p.PageHeight());
        }
    } catch (...) {
        // Ends the job before the exception goes on to the caller, so EndDoc is not reached with
        // half a chart.
        p.Abort();
        throw;
    }
    p.EndDoc();
}

}  // namespace overview
