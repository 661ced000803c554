#pragma once

// The drawn report "Prestaties per duif": for the bird the pigeon table
// stands on and one level, one row per year of its results with a small bar
// for every flight day from mid-March to the end of September, coloured by
// prize class, and the counts per class; fifteen years a page.

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace reports {

// One flight day of the bird in the work table "~Grafiek.db".
struct DiagramRij {
    QDate datum;
    QString code;
    QString losplaats;
    float perc = 0;  // 100 - P x 100 / N, or 0 without a prize
};

// The prize class of a percentage: 1 (1:100) to 6 (1:3), 7 missed.
int PrijsKlasse(float perc);
// Entries 1..7: the colours of the classes and their legend texts.
const std::array<QColor, 8>& KlasseKleuren();
const std::array<QString, 8>& KlasseTeksten();

struct DiagramGegevens {
    QStringList jaren;               // every year with a result, in order
    std::vector<DiagramRij> rijen;   // the flight days, in date order
};

// Makes "~Grafiek.db" anew in `map` and fills it from the results that
// `prestaties` yields (the results view of the bird `duif` stands on, its
// filter holding; data controls still, left on its first row): one row per
// flight date on which N = AantalDuiven(niveau) is above 0, the first such
// result of a date. Every result's year enters the year list.
DiagramGegevens VulGrafiek(db::Dataset& duif, db::Dataset& prestaties, int niveau, const QString& map);

// The counts of one year line: "12/ 8( 1- 2- 4- 6- 7)" for 12 rows, 8 of
// them prized, cumulative class counts 1, 2, 4, 6 and 7.
QString JaarTelling(const std::vector<const DiagramRij*>& rijen);

struct DiagramKop {
    QString eigenaar, adres, postcodeWoonplaats;
    QString duif;    // country, ring text and name
    QString niveau;  // the level's name
    int jaar = 0;    // the year whose calendar places the month marks
};

// Draws the pages of the report on a canvas, in page units of 196 by 290.
class DiagramTekening {
public:
    static constexpr int kJarenPerBlad = 15;

    DiagramTekening(print::Canvas& canvas, const DiagramKop& kop, const DiagramGegevens& gegevens);
    int Paginas() const;
    // The page (1 to Paginas) with its head, on the canvas as it stands.
    void TekenPagina(int pagina);

private:
    int X(double u) const { return int(u * xSchaal_); }
    int Y(double u) const { return int(u * ySchaal_); }
    void TekenKop(int pagina, int rijen);
    void TekstGecentreerd(const QString& tekst, int lengte, double y, double x);
    void Balk(int klasse, float perc, double links, double m);

    print::Canvas& canvas_;
    const DiagramKop& kop_;
    const DiagramGegevens& gegevens_;
    double xSchaal_, ySchaal_;
};

}  // namespace reports
