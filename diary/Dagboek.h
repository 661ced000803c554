#pragma once

// The diary's data rules: numbering of the entries of a day, the filters of
// the diary window and of the main window's open items, the marks of a
// month, the entry texts of a day, the birds of an entry, moving and copying
// an entry, and the categories. Everything works on the datasets it is given
// (the data module's diary views), so it is tested without a form.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

#include "platform/db/Filter.h"

namespace db {
class Dataset;
}  // namespace db

namespace diary {

// ---- Calendar ---------------------------------------------------------------

// Monday 1 through Sunday 7.
int DagVanWeek(const QDate& d);
int AantalDagen(int jaar, int maand);
// The month names of the month choices, "Januari" first.
const QStringList& MaandNamen();
// "maandag" .. "zondag".
const QStringList& DagNamen();

// ---- Entries ------------------------------------------------------------------

// An entry's key: its day and its number within the day.
struct Sleutel {
    QDate datum;
    int nr = 0;
    bool Geldig() const { return datum.isValid() && nr != 0; }
    bool operator==(const Sleutel&) const = default;
};

// The lowest number not used on day d, neither by an entry nor by bird rows
// (diary4: Diary.db, pg2: DiaryPg.db; both lose any filter).
int VolgendVolgnummer(db::Dataset& diary4, db::Dataset& pg2, const QDate& d);

// ---- Filters --------------------------------------------------------------------

enum class Periode { Dag = 0, Week = 1, Maand = 2 };

// The choices of the diary window that make its filter.
struct Keuze {
    int status = 2;      // 0 open, 1 done, 2 all
    QString categorieSleutel;   // the chosen category's stored key; empty = every category
    Periode periode = Periode::Dag;
    QDate dag;           // the selected day
    int jaar = 0;        // the month shown
    int maand = 0;
};

struct DagboekFilter {
    db::Filter filter;  // status, category and period: the entry list
    db::Filter basis;   // status and category only: marks and day lists
    QDate weekBegin, weekEinde;
};

DagboekFilter BouwFilter(const Keuze& keuze);

// The filter written out, as a reader of the diary sees it
// ("Status = 0 AND DagboekDatum = '05/03/2008'"; dates "dd/mm/yyyy").
QString FilterTekst(const db::Filter& f);

// The open entries (status 0) dated up to the given day, however old.
db::Filter OpenstaandFilter(const QDate& tot);

// Filters the view (the main window's tbDiary5) to the open entries dated
// up to today plus the days ahead, and switches the filter on.
void SetFilterOpenstaand(db::Dataset& view, int dagenVooruit);

// The days of the month that have entries passing basis (index 0 unused).
// One read of the month's date range.
std::array<bool, 32> MarkeerDagen(db::Dataset& diary4, const db::Filter& basis, int jaar, int maand);

// The texts (Handeling) of the day's entries passing basis, by number.
QStringList DagHandelingen(db::Dataset& diary4, const db::Filter& basis, const QDate& dag);

// The texts of every day of a month passing basis, index = day (0 unused).
std::array<QStringList, 32> MaandHandelingen(db::Dataset& diary4, const db::Filter& basis, int jaar, int maand);

// ---- Birds of an entry --------------------------------------------------------------

struct Duif {
    int jaar = 0;
    QString organ, ring;
};

// Adds the bird to the entry; false when it was there already.
bool VoegDuifToe(db::Dataset& pg2, const Sleutel& entry, const Duif& duif);
int AantalDuiven(db::Dataset& pg2, const Sleutel& entry);
// Every bird row of the entry, in one transaction.
void VerwijderAlleDuiven(db::Dataset& pg2, const Sleutel& entry);

// The criteria of the selection dialog.
struct DuifCriteria {
    QChar code = QLatin1Char('*');      // '*' every code, else one of Duifcode1..10
    QChar geslacht = QLatin1Char('A');  // 'A' all, 'M' cocks, 'V' hens
    bool alleJaren = true;
    QString jaar;
    bool alleDads = true;
    QString dad;
};

bool VoldoetAan(db::Dataset& duiven, const DuifCriteria& c);
// Adds every bird of duiven (Duiven.db) that meets the criteria and is not
// on the entry yet, in one transaction; the number added.
int SelectieToevoegen(db::Dataset& duiven, db::Dataset& pg2, const Sleutel& entry, const DuifCriteria& c);

// ---- Moving and copying ----------------------------------------------------------------

// Gives the entry and its bird rows the next free number of day naar, in one
// transaction; the new key (the old one when naar is the entry's own day).
Sleutel Verplaats(db::Dataset& diary4, db::Dataset& pg2, const Sleutel& van, const QDate& naar);
// A copy of the entry (text, description, status, category) with its birds
// on day naar, in one transaction; the copy's key (none for the own day).
Sleutel Copieer(db::Dataset& diary4, db::Dataset& pg2, const Sleutel& van, const QDate& naar);

// ---- Categories ------------------------------------------------------------------------

enum class CategorieUitkomst { Gedaan, Bestaat, Leeg, Ongewijzigd };

// The width of a category's name and of its key.
constexpr int kCategorieBreedte = 15;
// A category's name as stored: without surrounding blanks, at most 15
// characters (a character of two UTF-16 units is never split).
QString CategorieNaam(const QString& naam);
// The key of a category name: its stored name with every letter made its
// one capital letter, so never longer than the name. The one rule for
// storing, finding and renaming; keys stored under an older rule stay
// valid (a category is also found by its name).
QString CategorieSleutel(const QString& naam);
// Adds a category (key = the name in capitals); Bestaat when a category
// with that key exists.
CategorieUitkomst CategorieToevoegen(db::Dataset& cat, const QString& naam);
// Renames the category with key oud; a new key moves every entry to it.
CategorieUitkomst CategorieHernoemen(db::Dataset& cat, db::Dataset& diary4, const QString& oud, const QString& naam);
// Deletes the category; its entries stay without a category.
void CategorieVerwijderen(db::Dataset& cat, db::Dataset& diary4, const QString& sleutel);

}  // namespace diary
