/*
 * Turns one bird's results into a paged chart with a row of bars per year. VulGrafiek copies the
 * results into a scratch table and reads that table back into a DiagramGegevens, which
 * DiagramTekening then draws on a canvas. The bars and the counts beside them both classify a
 * percentage through PrijsKlasse, and its class number indexes the colours and legend texts, so
 * the three stay in step. Flight days are matched to a year row by comparing DateToJaarText of
 * their date with the year list, so both sides have to use that function. DiagramTekening keeps
 * references to its head and data, which must outlive it.
 */
#include "reports/PrestatiesDiagram.h"

#include <QSet>
#include <algorithm>

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/print/Canvas.h"
#include "reports/RapportHulp.h"

namespace reports {

namespace {

const QString kGrafiek = QStringLiteral("~Grafiek.db");
// A table of the program's, besides the catalogue's: its journal is its own.
[[maybe_unused]] const db::KnownTables kBekend([] { return QStringList{kGrafiek}; });

// The key admits one row per ring and date, which is why VulGrafiek skips a date it has already
// written.
db::TableDef GrafiekDef() {
    db::TableDef def;
    def.fileName = kGrafiek;
    def.fields = {db::TextField("Ringnummer", 16), db::DateField("Vluchtdatum"), db::TextField("Vluchtcode", 3),
                  db::FloatField("PrestatiePercentage"), db::TextField("Losplaats", 20), db::TextField("Windrichting", 2)};
    def.primaryKey = {"Ringnummer", "Vluchtdatum"};
    return def;
}

// Chart geometry in page units.
constexpr double kLinks = 81, kRechts = 181;

}  // namespace

// The bounds are inclusive and tested from the top down, so their order matters. Place 5 of 100
// gives 95 and is still class 2; place 34 of 100 gives 66 and is just class 6. The 0 stored for a
// result without a prize falls through to 7.
int PrijsKlasse(float v) {
    if (v >= 99) return 1;
    if (v >= 95) return 2;
    if (v >= 90) return 3;
    if (v >= 80) return 4;
    if (v >= 75) return 5;
    if (v >= 66) return 6;
    return 7;
}

// Slot 0 is a filler that lets a class number index directly. KlasseTeksten has to keep the same
// order, since the legend pairs colour and text by index.
const std::array<QColor, 8>& KlasseKleuren() {
    static const std::array<QColor, 8> kleuren = {QColor(),          QColor(0, 125, 0),     QColor(0, 223, 0),
                                                  QColor(192, 248, 3), QColor(255, 255, 4),   QColor(247, 217, 115),
                                                  QColor(255, 158, 62), QColor(236, 0, 0)};
    return kleuren;
}

const std::array<QString, 8>& KlasseTeksten() {
    static const std::array<QString, 8> teksten = {QString(),          QStringLiteral("=1:100"), QStringLiteral("=1:20"),
                                                   QStringLiteral("=1:10"), QStringLiteral("=1:5"),   QStringLiteral("=1:4"),
                                                   QStringLiteral("=1:3"),  QStringLiteral("=Gemist")};
    return teksten;
}

DiagramGegevens VulGrafiek(db::Dataset& duif, db::Dataset& prestaties, int niveau, const QString& map) {
    db::TableFile::AddScratchNames({kGrafiek});
    db::TableFile::Create(map, GrafiekDef());
    db::Dataset grafiek(QStringLiteral("tbGrafiek"));
    grafiek.SetDatabaseName(map);
    grafiek.SetTableName(kGrafiek);
    grafiek.Open();

    DiagramGegevens uit;
    // Without a current bird the ring stays empty, but the results are still copied.
    const QString ring = duif.Active() && !duif.IsEmpty() ? duif.FieldByName("DuifRingTot").AsString() : QString();
    if (prestaties.Active()) {
        db::ControlsDisabledGuard stil(prestaties);
        db::Field& datum = prestaties.FieldByName("Vluchtdatum");
        db::Field& code = prestaties.FieldByName("Vluchtcode");
        db::Field& losplaats = prestaties.FieldByName("Losplaats");
        db::Field& prijsVeld = prestaties.FieldByName(Niv("Prijs", niveau));
        db::Field& aantalVeld = prestaties.FieldByName(Niv("AantalDuiven", niveau));
        QSet<QDate> gezien;
        QString vorigJaar;
        db::Transaction tx({&grafiek});
        for (prestaties.First(); !prestaties.Eof(); prestaties.Next()) {
            const QDate d = datum.AsDate();
            const QString jaar = core::DateToJaarText(d);
            // The year is noted before the test below, so a year whose results all have N = 0
            // still gets a row in the chart. Comparing with the previous year alone is enough as
            // long as the results arrive grouped by year; otherwise a year would be listed twice.
            if (jaar != vorigJaar) uit.jaren << jaar;
            vorigJaar = jaar;
            const int n = aantalVeld.AsInteger();
            // A date is remembered only once a row with N above 0 is found, so an earlier result
            // with N = 0 does not block a later one of the same date.
            if (n <= 0 || gezien.contains(d)) continue;
            gezien.insert(d);
            const int p = prijsVeld.AsInteger();
            grafiek.Append();
            grafiek.FieldByName("Ringnummer").SetAsString(ring);
            grafiek.FieldByName("Vluchtdatum").SetAsDate(d);
            grafiek.FieldByName("Vluchtcode").SetAsString(code.AsString());
            grafiek.FieldByName("Losplaats").SetAsString(losplaats.AsString());
            // Place 5 of 200 gives 100 - 2.5 = 97.5, class 2. The value is narrowed to float here
            // already, the type in which DiagramRij holds it.
            grafiek.FieldByName("PrestatiePercentage").SetAsFloat(p > 0 ? double(float(100.0 - p * 100.0 / n)) : 0.0);
            grafiek.Post();
        }
        tx.Commit();
        prestaties.First();
    }
    grafiek.Refresh();
    for (grafiek.First(); !grafiek.Eof(); grafiek.Next())
        uit.rijen.push_back({grafiek.FieldByName("Vluchtdatum").AsDate(), grafiek.FieldByName("Vluchtcode").AsString(),
                             grafiek.FieldByName("Losplaats").AsString(),
                             float(grafiek.FieldByName("PrestatiePercentage").AsFloat())});
    return uit;
}

// Class 6 counts as prized but has no figure of its own in the brackets, which stop at class 5.
// Percentages 99.5, 96, 85, 70 and 0 fall in classes 1, 2, 4, 6 and 7 and give " 5/ 4( 1- 2- 2- 3-
// 3)".
QString JaarTelling(const std::vector<const DiagramRij*>& rijen) {
    std::array<int, 8> klasse{};
    for (const DiagramRij* r : rijen) ++klasse[size_t(PrijsKlasse(r->perc))];
    int geprijsd = 0;
    for (int k = 1; k <= 6; ++k) geprijsd += klasse[size_t(k)];
    const auto twee = [](int n) { return Rechts(QString::number(n), 2); };
    QString s = twee(int(rijen.size())) + u'/' + twee(geprijsd) + u'(';
    int cumulatief = 0;
    for (int k = 1; k <= 5; ++k) {
        cumulatief += klasse[size_t(k)];
        s += twee(cumulatief) + (k < 5 ? u'-' : u')');
    }
    return s;
}

DiagramTekening::DiagramTekening(print::Canvas& canvas, const DiagramKop& kop, const DiagramGegevens& gegevens)
    : canvas_(canvas),
      kop_(kop),
      gegevens_(gegevens),
      xSchaal_(canvas.PageWidth() / 196.0),
      ySchaal_(canvas.PageHeight() / 290.0) {}

// Rounds up: 15 years fit on one page, 16 need (16 + 14) / 15 = 2. Without years there is still
// one page, holding just the head.
int DiagramTekening::Paginas() const {
    return std::max(1, int((gegevens_.jaren.size() + kJarenPerBlad - 1) / kJarenPerBlad));
}

// Cuts the text to `lengte` characters and centres it on x. The width is measured in the canvas's
// current font, so the font must be set before the call.
void DiagramTekening::TekstGecentreerd(const QString& tekst, int lengte, double y, double x) {
    const QString t = tekst.left(lengte);
    canvas_.TextOut(X(x) - canvas_.TextWidth(t) / 2, Y(y), t);
}

void DiagramTekening::TekenKop(int pagina, int rijen) {
    canvas_.SetFont({QStringLiteral("Arial"), 14, print::fsBold, Qt::black});
    TekstGecentreerd(QStringLiteral("Prestaties per duif"), 50, 5, 96);
    canvas_.TextOut(X(170), Y(5), QString::number(pagina) + u'/' + QString::number(Paginas()));
    TekstGecentreerd(kop_.duif, 50, 12, 96);
    TekstGecentreerd(QStringLiteral("Niveau: ") + kop_.niveau, 50, 19, 96);

    canvas_.SetFont({QStringLiteral("Courier New"), 9, print::fsNone, Qt::black});
    canvas_.TextOut(X(5), Y(5), kop_.eigenaar);
    canvas_.TextOut(X(5), Y(10), kop_.adres);
    canvas_.TextOut(X(5), Y(15), kop_.postcodeWoonplaats);

    for (int k = 1; k <= 7; ++k) {
        const double x = 10 + 25 * (k - 1);
        canvas_.SetBrush({KlasseKleuren()[size_t(k)], true});
        canvas_.Rectangle(X(x), Y(30), X(x + 4), Y(34));
        canvas_.TextOut(X(x + 5), Y(30), KlasseTeksten()[size_t(k)]);
    }
    // Back to white, so that what follows does not inherit the red of the last legend box.
    canvas_.SetBrush({Qt::white, true});

    canvas_.Line(X(kLinks), Y(45), X(kRechts), Y(45));
    for (double x : {kLinks, kRechts}) canvas_.Line(X(x), Y(43), X(x), Y(47));

    // The month marks from April to September, dotted down past the rows of the page.
    static const char* maanden[] = {"Apr", "Mei", "Jun", "Jul", "Aug", "Sep"};
    const int jaar = kop_.jaar > 0 ? kop_.jaar : 2000;
    std::array<double, 7> merk{};
    // A day is half a unit wide. In a common year 1 April is day 91, so its mark stands at 81 + 17
    // * 0.5 - 0.5 = 89, half a unit left of the middle of a bar for that day. In a leap year the
    // marks move half a unit to the right.
    for (int i = 0; i < 6; ++i) merk[size_t(i)] = kLinks + (QDate(jaar, 4 + i, 1).dayOfYear() - 74) * 0.5 - 0.5;
    // The seventh entry is no mark; it closes September so that its label can be centred like the
    // others.
    merk[6] = kRechts;
    // One unit below the last row, whose side lines end at 50 + 15 * rijen. TekenPagina spaces its
    // rows by the same 15 units, so the two change together.
    const double onder = 51 + 15.0 * rijen;
    for (int i = 0; i < 6; ++i) {
        for (double y = 43; y < onder; y += 2) canvas_.Line(X(merk[size_t(i)]), Y(y), X(merk[size_t(i)]), Y(std::min(y + 1, onder)));
        TekstGecentreerd(QLatin1String(maanden[i]), 3, 41, (merk[size_t(i)] + merk[size_t(i) + 1]) / 2);
    }

    canvas_.TextOut(X(10), Y(51), QStringLiteral("                      1: "));
    canvas_.TextOut(X(10), Y(55), QStringLiteral("                      100 20 10  5  4"));
}

// Bars stand on the base line at m + 10. In classes 1 to 5 the height runs from 2 units at 75 to
// 10 units at 100, which just reaches the row's top at m; 95 gives 2 + 20 * 0.32 = 8.4. Class 6 is
// a fixed 1.5 high, and a miss hangs 2 units below the line.
void DiagramTekening::Balk(int klasse, float v, double links, double m) {
    double boven = m + 10, onder = m + 10;
    if (klasse <= 5) boven -= 2 + (double(v) - 75) * 0.04 * 8;
    else if (klasse == 6) boven -= 1.5;
    else onder = m + 12;
    canvas_.SetBrush({KlasseKleuren()[size_t(klasse)], true});
    canvas_.Rectangle(X(links), Y(boven), X(links + 2.5), Y(onder));
    canvas_.SetBrush({Qt::white, true});
}

void DiagramTekening::TekenPagina(int pagina) {
    canvas_.SetPen({Qt::black, int(std::max(1.0, 0.2 * xSchaal_))});
    const int eerste = (pagina - 1) * kJarenPerBlad;
    // With 20 years, page 2 starts at index 15 and has 5 rows. The clamp gives no rows, rather
    // than a negative count, for a page past the end.
    const int rijen = std::clamp(int(gegevens_.jaren.size()) - eerste, 0, kJarenPerBlad);
    TekenKop(pagina, rijen);
    canvas_.SetFont({QStringLiteral("Courier New"), 9, print::fsNone, Qt::black});
    for (int i = 1; i <= rijen; ++i) {
        const QString& jaar = gegevens_.jaren[eerste + i - 1];
        const double m = 38 + 15.0 * i;
        canvas_.Line(X(kLinks), Y(m), X(kLinks), Y(m + 12));
        canvas_.Line(X(kRechts), Y(m + 12), X(kRechts), Y(m));
        canvas_.Line(X(kLinks), Y(m + 10), X(kRechts), Y(m + 10));
        std::vector<const DiagramRij*> vanJaar;
        for (const DiagramRij& r : gegevens_.rijen) {
            if (core::DateToJaarText(r.datum) != jaar) continue;
            // Collected before the check on the day, so flights outside the drawn season still
            // count in the year's figures.
            vanJaar.push_back(&r);
            const int d = r.datum.dayOfYear();
            // Days 75 to 273 keep the middle of the bar between the side lines: 81.5 for the first
            // and 180.5 for the last. A bar is 2.5 units wide, five days, so flights closer
            // together overlap and the later drawn lies on top.
            if (d >= 75 && d <= 273) Balk(PrijsKlasse(r.perc), r.perc, kLinks + (d - 74) * 0.5 - 1.25, m);
        }
        canvas_.TextOut(X(10), Y(45 + 15.0 * i), jaar + QStringLiteral(":            ") + JaarTelling(vanJaar));
    }
}

}  // namespace reports
