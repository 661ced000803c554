#pragma once

// The best-pigeons search: over the results of a period, per bird the
// counted flights at one level (optionally narrowed by flight type,
// distance, temperature, nomination, wind, sex and pigeon code), the prizes
// among them, the average classification percentage, the prize percentage
// and the average points; one row per bird with enough flights in the work
// table "BestDuif.db"; and its page or text list.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace db {
class Dataset;
}
namespace core {
class TPagina;
}

namespace reports {

// The nine wind directions of the window, in their order.
inline const char* const kWindrichtingen[9] = {"N", "NO", "O", "ZO", "Z", "ZW", "W", "NW", "VAR"};

// The criteria as the window holds them: texts as typed, checked by
// ControleerCriteria before a search.
struct BesteDuivenCriteria {
    QDate start, eind;                 // both included
    int niveau = 1;                    // 1..16
    QString vluchtsoort = QStringLiteral("*");
    QString minVluchten = QStringLiteral("1");
    bool uitgebreid = false;           // the extended criteria are shown and apply
    bool afstand = false;
    QString afstand1 = QStringLiteral("0"), afstand2 = QStringLiteral("1500");
    bool temperatuur = false;
    QString temp1 = QStringLiteral("0"), temp2 = QStringLiteral("35");
    bool getekenden = false;
    QString aantalGetekenden;
    bool wind = false;
    std::array<bool, 9> windrichting{};  // in the order of kWindrichtingen
    int geslacht = 0;                    // 0 all, 1 cocks, 2 hens
    QString code;                        // pigeon code letter; empty: all
};

// The message for criteria that cannot be searched with (letters in a
// count or bound, an empty bound, a count below 0, a start after the
// wrong date, no level); empty when the search may start.
QString ControleerCriteria(const BesteDuivenCriteria& c);

// One result as the search sees it.
struct Resultaat {
    QString vluchtcode;
    int getekende = 0;                 // 0 also for an empty nomination
    std::array<int, 17> prijs{};
    std::array<float, 17> punten{};
};
struct Vlucht {
    std::array<int, 17> aantal{};
    double afstand = 0;
    int temperatuur = 0;
    QString windrichting;
};
struct Duif {
    bool gevonden = false;
    QString geslacht;
    std::array<QString, 10> codes;
};

// The flight type test: the first letters of the code and of the type,
// upper case, are equal (two missing letters count as equal), or the type
// begins with "*".
bool VluchtsoortPast(const QString& vluchtcode, const QString& vluchtsoort);

// The extended criteria and sex and code test for a result whose flight is
// known. `duif` is asked for only when sex or code is chosen. Criteria must
// have passed ControleerCriteria.
bool VoldoetAanCriteria(const BesteDuivenCriteria& c, const Resultaat& r, const Vlucht& v,
                        const std::function<Duif()>& duif);

// The totals of one bird and the row they give.
struct BesteDuifTotaal {
    int aantalVluchten = 0;
    int aantalPrijzen = 0;
    float somKlassering = 0;
    float somPunten = 0;
    // Adds one counted result (place p of n, points), p 0 for no prize.
    void Tel(int p, int n, float punten);
};
struct BesteDuifRij {
    int aantalVlucht = 0, aantalPrijs = 0;
    double klasseringsPerc = 0, klasseringsPercInv = 0;
    double punten = 0, puntenInv = 0;
    double prijsPerc = 0, prijsPercInv = 0;
};
BesteDuifRij MaakRij(const BesteDuifTotaal& t);

// The search: empties "BestDuif.db" through bestDuif and fills it from the
// results of `prest` in key order; flights and birds are looked up by key in
// `vluchten` and `duiven` without moving them. bestDuif is left open on
// `index` ("OpKlassering", "OpPrijsPerc", "OpPunten"; empty keeps the one it
// had) on its first row. `status` hears the ring text of each bird as the
// walk reaches it. Gives the number of rows.
int ZoekBesteDuiven(db::Dataset& prest, db::Dataset& vluchten, db::Dataset& duiven, db::Dataset& bestDuif,
                    const BesteDuivenCriteria& c, const QString& index,
                    const std::function<void(const QString&)>& status = {});

// The third title line: the distance, temperature and wind criteria when
// the extended criteria are shown; empty otherwise.
QString BesteDuivenTitel3(const BesteDuivenCriteria& c);

// The page or text list of the rows of bestDuif in its current order.
// startTekst and eindTekst are the period as the window shows it; the level
// name is the one chosen on the window.
void DrukBesteDuiven(core::TPagina& pagina, db::Dataset& bestDuif, const BesteDuivenCriteria& c,
                     const QString& startTekst, const QString& eindTekst, const QString& niveauNaam,
                     QStringList* regels);

}  // namespace reports
