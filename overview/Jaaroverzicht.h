#pragma once

// The year overview: the flights of one year in the work table "~TmpVlu",
// the results of the marked flights laid side by side per pigeon in
// "~TmpLst" (cells, total, prize kilometres, ranking keys) and the chart data
// per pigeon and flight in "~Grafiek.db"; the list print and text file of
// that table, and the search by short ring.
//
// The flight columns of "~TmpLst" carry fixed internal names ("Vlucht1" ..);
// the flight code with its date is only the title of the column, so no text
// from the tables ever becomes a column name.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/Schema.h"

namespace db {
class Dataset;
}
namespace core {
class TPagina;
}

namespace overview {

inline constexpr int kMaxVluchten = 100;

// The work tables of the overview, in the start folder.
extern const QString kTmpVlu;    // "~TmpVlu.DB"
extern const QString kTmpLst;    // "~TmpLst.DB"
extern const QString kGrafiek;   // "~Grafiek.db"

db::TableDef TmpVluDef();
// "~Grafiek.db": one row per pigeon, flight date and flight code.
db::TableDef GrafiekDef();
// Marks the overview's work tables as scratch tables (no durable sync per row).
void MeldWerktabellen();

// The error a check of the overview raises; the form shows its text.
class OverzichtFout : public std::runtime_error {
public:
    explicit OverzichtFout(const QString& tekst) : std::runtime_error(tekst.toStdString()), tekst_(tekst) {}
    const QString& Tekst() const { return tekst_; }

private:
    QString tekst_;
};

// Makes "~TmpVlu" anew in the folder of `tmpVlu` and fills it with the
// flights of the year from `vluchten` (walked with a cursor of its own, so
// that `vluchten` does not move), unmarked, numbered in the order taken.
// Leaves tmpVlu open on its primary index (date, code). Gives the
// quick-select letters: "*" and the first letter of every code, upper case,
// sorted without regard to case and without duplicates.
QStringList VulVluchten(db::Dataset& vluchten, db::Dataset& tmpVlu, int jaar);

// The number of flights marked ">"; tmpVlu stays on its row.
int TelVluchten(db::Dataset& tmpVlu);
// Toggles the mark of the current flight; nothing on an empty list.
void WisselMarkering(db::Dataset& tmpVlu);
// Marks (aan) or unmarks the flights whose code begins with `letter`
// (upper case), or every flight for "*"; back on the first row.
void SnelSelecteren(db::Dataset& tmpVlu, const QString& letter, bool aan);

// The most flight columns the list print takes for the font-size item
// (0 "6", 1 "7", 2 "8", anything else none chosen).
int MaxVluchten(int letterGrootteItem, bool perKoppel);

struct OverzichtKeuze {
    int niveau = 1;        // 1..16
    int weergave = 0;      // 0 prizes, 1 points, 2 coefficients
    QString code;          // pigeon code letter; empty: all birds
    int getekende = 0;     // 0 all; 1..4 nominated 1 .. 1-2-3-4
    int geslacht = 0;      // 0 all, 1 cocks, 2 hens
    bool perKoppel = false;
    bool engels = false;   // distances in miles with the yards as four decimals
};

struct VluchtKolom {
    QString veld;          // "Vlucht1" ..
    QString titel;         // code ("_" when empty), blank, dd-mm
    QDate datum;
    QString code;
    QString losplaats;
    QString wind;
    QString aantal;        // competing birds at the level, as text
};

struct Overzicht {
    std::vector<VluchtKolom> kolommen;
    bool perKoppel = false;
    int weergave = 0;
    int duiven = 0;        // pigeon rows (the totals row not counted)
    // The grid's columns in order: field name and title.
    std::vector<std::pair<QString, QString>> GridKolommen() const;
};

// Fills "~TmpLst" and "~Grafiek.db" (both made anew in their datasets'
// folders) from every result of `prest` in a marked flight of `tmpVlu`,
// the birds looked up in `duiven` by key (no cursor of the data module
// moves). tmpLst is left open on the index of `rangorde` (ranking) or its
// primary order, on its first row; grafiek open on its primary index.
// Throws OverzichtFout "Geen vluchten geselecteerd!" without a marked flight
// (tmpLst then stays closed) and for a level outside 1..16.
// `voortgang` is told the number of pigeon rows as they grow.
Overzicht MaakOverzicht(db::Dataset& tmpVlu, db::Dataset& prest, db::Dataset& duiven, db::Dataset& tmpLst,
                        db::Dataset& grafiek, const OverzichtKeuze& keuze, bool rangorde,
                        const std::function<void(int)>& voortgang = {});

// Opens tmpLst (closed) on the order the grid uses.
void ZetVolgorde(db::Dataset& tmpLst, bool perKoppel, bool rangorde);

// The message that stops a print with too many flights; empty when it fits.
QString PrintLimietFout(int geselecteerd, int maximum);

// The list of the built table: on the page (regels null) or as the lines
// of the text file. Walks tmpLst in its order and returns to its first row.
void DrukLijst(core::TPagina& pagina, db::Dataset& tmpLst, const Overzicht& overzicht, const QString& jaar,
               QStringList* regels);
// The page the list needs: landscape, one column per grid column (at most
// 30), three header lines, font size 6, 7 or 8 for items 0..2 (else 8).
int LijstLetterGrootte(int letterGrootteItem);

// The search by short ring: from the row after the current one (or the
// first row when `vanafBegin`), the next row whose ring (`ouders` false) or
// sire's or dam's ring text (`ouders` true) ends in `tekst`, exactly.
// False at the end of the table.
bool ZoekVolgende(db::Dataset& cursor, const QString& tekst, bool ouders, bool vanafBegin);

}  // namespace overview
