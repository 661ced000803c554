/*
 * Gathers the data of one bird's season sheet and draws it on a landscape page of 290 x 196 units.
 * BladRijen reads the results and DagboekData the diary dates, both through cursors of their own,
 * so the datasets passed in keep their row and filter. TekenBlad touches no dataset: it sets
 * points, text rows and diary marks on one time axis, where x is the day of the year - 74 + 45, so
 * that a date lines up from the chart down to the lanes.
 */
#include "overview/DuifBlad.h"

#include <algorithm>

#include "overview/Klassen.h"
#include "platform/db/Dataset.h"
#include "platform/print/Canvas.h"
#include "reports/RapportHulp.h"

namespace overview {

namespace {

// Starts at April, so month m stands at index m - 4.
const char* const kMaanden[] = {"April", "Mei", "Juni", "Juli", "Augustus", "September"};

// A text with its right edge at x 44 units and its top at `boven` units.
void RechtsUitgelijnd(print::Canvas& c, const Schaal& s, const QString& t, double boven) {
    // TextWidth is in pixels and depends on the current font, so the width is subtracted after
    // scaling and the font must be set beforehand.
    c.TextOut(int(44 * s.x - c.TextWidth(t)), s.Y(boven), t);
}

}  // namespace

std::vector<GrafiekRij> BladRijen(db::Dataset& grafiek, const QString& ring) {
    std::vector<GrafiekRij> rijen;
    if (!grafiek.Active() || ring.isEmpty()) return rijen;
    db::Dataset cursor(QStringLiteral("tbGrafiekBlad"));
    cursor.SetDatabaseName(grafiek.DatabaseName());
    cursor.SetTableName(grafiek.TableName());
    cursor.SetFilter(db::Filter::Eq(QStringLiteral("Ringnummer"), ring));
    cursor.SetFiltered(true);
    cursor.SetReadOnly(true);
    cursor.Open();
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        GrafiekRij r{cursor.FieldByName("Vluchtdatum").AsDate(), cursor.FieldByName("Vluchtcode").AsString(),
                     float(cursor.FieldByName("PrestatiePercentage").AsFloat()), cursor.FieldByName("Losplaats").AsString()};
        r.wind = cursor.FieldByName("Windrichting").AsString();
        rijen.push_back(r);
    }
    // The drawing joins the points in this order. Being stable, the sort keeps results of one day
    // in the order they were read.
    std::stable_sort(rijen.begin(), rijen.end(), [](const GrafiekRij& a, const GrafiekRij& b) { return a.datum < b.datum; });
    return rijen;
}

// Works in two steps: the links give the bird's diary entries within the season, then the category
// of an entry is looked up by its date and serial number. Two matching entries on one day give
// that date twice.
std::vector<QDate> DagboekData(db::Dataset& koppelingen, db::Dataset& dagboek, int jaar, const QString& organ,
                               const QString& ring, int duifJaar, const QString& categorie, const QString& sleutel) {
    std::vector<QDate> data;
    if (categorie.trimmed().isEmpty() || ring.isEmpty()) return data;
    db::Dataset links(QStringLiteral("tbBladKoppelingen"));
    links.SetDatabaseName(koppelingen.DatabaseName());
    links.SetTableName(koppelingen.TableName());
    links.SetFilter(db::Filter::Eq(QStringLiteral("DuifJaar"), duifJaar) && db::Filter::Eq(QStringLiteral("DuifOrgan"), organ) &&
                    db::Filter::Eq(QStringLiteral("DuifRing"), ring) &&
                    db::Filter::Ge(QStringLiteral("DagboekDatum"), QDate(jaar, 3, 15)) &&
                    db::Filter::Le(QStringLiteral("DagboekDatum"), QDate(jaar, 9, 30)));
    links.SetFiltered(true);
    links.SetReadOnly(true);
    links.Open();
    db::Dataset entries(QStringLiteral("tbBladDagboek"));
    entries.SetDatabaseName(dagboek.DatabaseName());
    entries.SetTableName(dagboek.TableName());
    entries.SetReadOnly(true);
    entries.Open();
    const QString gezocht = categorie.trimmed().toUpper();
    const QString eigenSleutel = reports::ZonderSlotspaties(sleutel);
    for (links.First(); !links.Eof(); links.Next()) {
        const QDate d = links.FieldByName("DagboekDatum").AsDate();
        const QVariant cat = entries.Lookup(QStringLiteral("DagboekDatum;DagVolgnummer"),
                                            {d, links.FieldByName("DagVolgnummer").Value()}, QStringLiteral("CategorieSleutel"));
        if (!cat.isValid()) continue;
        const QString k = reports::ZonderSlotspaties(cat.toString());
        // The key must match exactly, the category name regardless of case. An empty key is left
        // out, or it would match entries whose category is empty.
        if ((!eigenSleutel.isEmpty() && k == eigenSleutel) || k.toUpper() == gezocht) data.push_back(d);
    }
    return data;
}

void TekenBlad(print::Canvas& c, const DuifBlad& b, int breedte, int hoogte) {
    const Schaal s{float(breedte) / 290.0f, float(hoogte) / 196.0f};
    const int penBreedte = std::max(1, int(0.2f * s.x));
    const print::Pen zwart{Qt::black, penBreedte};
    c.SetPen(zwart);
    c.SetBrush({Qt::white, true});
    c.SetFont({QStringLiteral("Times New Roman"), 9, print::fsNone, Qt::black});

    // The frame, the month lines and their names.
    const double kader[][2] = {{45, 40}, {45, 125}, {245, 125}, {245, 40}, {45, 40}};
    // The fifth corner repeats the first, so four strokes close the frame.
    for (int i = 0; i < 4; ++i) c.Line(s.X(kader[i][0]), s.Y(kader[i][1]), s.X(kader[i + 1][0]), s.Y(kader[i + 1][1]));
    c.Line(s.X(45), s.Y(120), s.X(245), s.Y(120));
    // Must be a numeric year: other text gives 0, a year QDate does not have, and the month lines
    // would fall on one x.
    const int jaar = b.jaar.toInt();
    std::array<double, 8> maandX{};  // units
    for (int m = 3; m <= 10; ++m) {
        // Half a unit before the month's first day, so the line runs between two days: in an
        // ordinary year 1 April is day 91, its line at 61.5 and its point at 62.
        maandX[size_t(m - 3)] = QDate(jaar, m, 1).dayOfYear() - 74 + 45 - 0.5;
        if (m >= 4 && m <= 9) Stippellijn(c, s, maandX[size_t(m - 3)], 40, maandX[size_t(m - 3)], 125);
    }
    for (int m = 4; m <= 9; ++m) {
        // Slot m - 2 is the start of the next month; September runs on to the frame instead.
        const double tot = m == 9 ? 245.0 : maandX[size_t(m - 2)];
        TekstGecentreerd(c, QString::fromLatin1(kMaanden[m - 4]), 10, s.Y(121), (maandX[size_t(m - 3)] + tot) / 2 * s.x);
    }
    // The percentage scale.
    RechtsUitgelijnd(c, s, QStringLiteral("100%"), 38);
    const std::pair<double, const char*> schaal[] = {{60, "(1:10)    90%"}, {80, "(1:5)    80%"}, {90, "(1:4)    75%"}, {100, "70%"}};
    // Heights follow the formula of the points below, 2 units per percent from y 40, so 90% lies
    // at 60. The 75% mark gets a label without a dotted line.
    for (const auto& [y, t] : schaal) {
        if (y != 90) Stippellijn(c, s, 45, y, 245, y);
        RechtsUitgelijnd(c, s, QString::fromLatin1(t), y - 2);
    }
    RechtsUitgelijnd(c, s, QStringLiteral("0%"), 118);
    const double onderschrift = 122;
    const char* titels[] = {"Datum", "Vluchtcode", "Losplaats", "Wind"};
    for (int r = 1; r <= 4; ++r) RechtsUitgelijnd(c, s, QString::fromLatin1(titels[r - 1]), onderschrift + 4 * r);

    // The points and the line between them.
    auto inSeizoen = [](const QDate& d) { return d.isValid() && d.dayOfYear() >= 75 && d.dayOfYear() <= 273; };
    c.SetPen({b.lijnKleur, penBreedte});
    c.SetBrush({b.lijnKleur, true});
    const double straal = 2 * std::max(1.0f, 0.2f * s.x);
    bool eerste = true;
    double vx = 0, vy = 0;
    for (const GrafiekRij& r : b.rijen) {
        if (!inSeizoen(r.datum)) continue;
        const double x = (r.datum.dayOfYear() - 74 + 45) * s.x;
        // 80% gives y 80. Results under 60% share y 119.5, just above the line at 120, whatever
        // their value.
        const double y = (r.percentage >= 60 ? 40 + 2 * (100 - r.percentage) : 119.5) * s.y;
        c.Ellipse(int(x - straal), int(y - straal), int(x + straal), int(y + straal));
        // Needs the previous point, so the first one in the season gets no line.
        if (!eerste) c.Line(int(vx), int(vy), int(x), int(y));
        eerste = false;
        vx = x;
        vy = y;
    }
    c.SetPen(zwart);
    c.SetBrush({Qt::white, true});

    // The text rows under the chart; a gap of more than 10 days gets a dash every 7 days.
    int p = 0;
    for (const GrafiekRij& r : b.rijen) {
        if (!inSeizoen(r.datum)) continue;
        const int q = r.datum.dayOfYear() - 74;
        // p is the last labelled day, 0 before the first result, so no dashes lead up to it. From
        // day 20 to day 40 they fall on 27 and 34; then 6 days remain and the loop stops.
        if (p > 0)
            while (q - p > 10) {
                p += 7;
                TekstGecentreerd(c, QStringLiteral("-"), 1, s.Y(onderschrift + 4), (p + 45) * s.x);
            }
        p = q;
        const double x = (q + 45) * s.x;
        TekstGecentreerd(c, QString::number(r.datum.day()), 2, s.Y(onderschrift + 4), x);
        TekstGecentreerd(c, r.code, 3, s.Y(onderschrift + 8), x);
        TekstGecentreerd(c, r.losplaats.left(3), 3, s.Y(onderschrift + 12), x);
        TekstGecentreerd(c, r.wind, 2, s.Y(onderschrift + 16), x);
    }

    // The diary lanes.
    bool laan = false;
    for (int k = 0; k < 3; ++k) {
        const DagboekLaan& l = b.lanen[size_t(k)];
        // A lane without a title is skipped but keeps its room: the lanes lie at y 158, 166 and
        // 174.
        if (l.titel.trimmed().isEmpty()) continue;
        laan = true;
        const double y = (9 + 2 * k) * 4 + onderschrift;
        c.Line(s.X(45), s.Y(y), s.X(245), s.Y(y));
        RechtsUitgelijnd(c, s, l.titel, y - 2);
        // Slots 1 to 6 are the starts of April to September, so the ticks continue the month lines
        // of the chart.
        for (double x : {45.0, 245.0, maandX[1], maandX[2], maandX[3], maandX[4], maandX[5], maandX[6]})
            c.Line(s.X(x), s.Y(y - 1), s.X(x), s.Y(y + 1));
        c.SetPen({b.lijnKleur, penBreedte});
        for (const QDate& d : l.data) {
            if (!inSeizoen(d)) continue;
            const double x = d.dayOfYear() - 74 + 45;
            // Three strokes form an arrow whose tip touches the lane at the date.
            c.Line(s.X(x - 0.4), s.Y(y - 1), s.X(x), s.Y(y));
            c.Line(s.X(x), s.Y(y), s.X(x + 0.4), s.Y(y - 1));
            c.Line(s.X(x), s.Y(y), s.X(x), s.Y(y - 3));
        }
        // Back to black, because the next lane draws its line and ticks before its marks.
        c.SetPen(zwart);
    }
    // Stands at y 148, above the first lane, and is left out when no lane was drawn.
    if (laan) RechtsUitgelijnd(c, s, QStringLiteral("Dagboek categorieën"), 7 * 4 + onderschrift - 2);

    // The heading and the owner block.
    c.SetBrush({Qt::white, true});
    c.SetFont({QStringLiteral("Times New Roman"), 15, print::fsBold, Qt::black});
    // Centres between the frame's sides at 45 and 245, measuring with the font set just above.
    auto gecentreerd = [&](const QString& t, double boven) {
        c.TextOut(int(45 * s.x + ((245 - 45) * s.x - c.TextWidth(t)) / 2), s.Y(boven), t);
    };
    gecentreerd(b.ring, 5);
    gecentreerd(QStringLiteral("Jaar: ") + b.jaar + QString(7, u' ') + b.niveauNaam, 15);
    c.SetFont({QStringLiteral("Courier New"), 9, print::fsNone, Qt::black});
    for (int i = 0; i < b.eigenaar.size(); ++i) c.TextOut(s.X(5), s.Y(5 + 4 * i), b.eigenaar.at(i));
}

}  // namespace overview
