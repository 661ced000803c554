#pragma once

// The offspring of one bird over a number of generations, into the work
// table "Nakomel.db": each descendant once, under the first generation in
// which it was found, with its sex, name, codes and parents. Children are
// found through the father and mother indexes of a cursor on "Duiven.db".

#include <QString>
#include <QStringList>
#include <functional>
#include <set>

#include "platform/db/Filter.h"

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace pedigree {

// "J" when the bird on the current row of duif passes the code choice:
// codes[0] "*" passes every bird; otherwise one of its non-empty Duifcode1 to
// Duifcode10 equals one of the non-empty chosen codes. Else "N".
QString BepaalDuifcodeOK(const QStringList& codes, db::Dataset& duif);

// The codes of a bird joined in order without separators.
QString DuifcodesTekst(db::Dataset& duif);

class TNakomZoeker {
public:
    // zoek: a cursor on "Duiven.db" (indexes "OpVader"/"OpMoeder");
    // nakomel: the offspring work table, made empty before each search.
    TNakomZoeker(db::Dataset& zoek, db::Dataset& nakomel) : zoek_(zoek), nakomel_(nakomel) {}

    // Searches the descendants of (organ, jaar, ring) over `generaties`
    // generations (below 1 counts as 1). Throws std::runtime_error
    // "Onjuiste waarde voor ringjaar" when jaar is not a number. Returns the
    // number of birds found (all, before the code and sex filter).
    int Zoek(const QString& organ, const QString& jaar, const QString& ring, int generaties,
             const QStringList& codes);

    // Called before each generation (1, 2, ...) and after each bird found.
    std::function<void(int generatie)> OnGeneratie;
    std::function<void(int aantal)> OnGevonden;

private:
    void ZoekKinderen(int jaar, const QString& organ, const QString& ring);
    void ZoekRun(const QString& index, const QString& rol, int jaar, const QString& organ, const QString& ring);
    void VoegNakomelingToe();

    db::Dataset& zoek_;
    db::Dataset& nakomel_;
    QStringList codes_;
    std::set<QString> gevonden_;
    int aantal_ = 0;
    int generatie_ = 1;
};

// Sex choice 0 all, 1 cocks ("M"), 2 hens ("V"); only rows passing the codes.
db::Filter NakomFilter(int geslacht);

// The stored generation count made valid: below 1 and 100 or more give 1.
int GeldigeGeneraties(int n);

// The list of the (filtered) work table on a table page: printed to canvas
// when it is given, and always returned as text lines (title, blank line,
// header, blank line, one line per row). Title: "Nakomelingenlijst van" + ring.
QStringList DrukNakomLijst(db::Dataset& nakomel, const QString& ringTekst, print::Canvas* canvas);

// Writes the lines (CR LF, Windows code page) to naam + ".txt" (always
// appended). False when writing failed.
bool SchrijfNakomTekst(const QStringList& regels, const QString& naam);

}  // namespace pedigree
