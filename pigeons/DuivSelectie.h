#pragma once

// The selections of the pigeon file: the conditions that the pigeon window,
// the pigeon search and the bulk code form put on their cursor of
// "Duiven.db". Every condition compares a field's stored value with the value
// chosen or typed, as a value: nothing typed ever becomes filter text.

#include <QString>
#include <QStringList>

#include "platform/db/Filter.h"

namespace db {
class Dataset;
}

namespace pigeons {

// A text condition: the field equals the value exactly (case-sensitive,
// trailing blanks not significant). A value that ends in "*" matches every
// stored value that begins with what stands before the "*".
db::Filter TekstGelijk(const QString& veld, const QString& waarde);

// One of Duifcode1 to Duifcode10 equals one of the codes (each by
// TekstGelijk). No codes: no bird.
db::Filter HeeftDuifcode(const QStringList& codes);

// The three loft codes of the owner record that count: those that are
// neither empty nor a single blank.
QStringList BruikbareHokcodes(const QStringList& dadDfCo);

// What the pigeon window's selection boxes hold.
struct DuivenschermKeuze {
    // cboDuifcode: 0 all codes, 1 the loft birds, 2 and later one code;
    // -1 when no entry is chosen.
    int duifcodeIndex = 0;
    QString duifcode;         // the chosen entry's first character (index 2 and later)
    QStringList hokcodes;     // DadDfCo1 to DadDfCo3 as stored
    // cboGeslacht: 0 all, 1 cocks, 2 hens, 3 unknown; -1 none chosen.
    int geslachtIndex = 0;
    QString dad;              // the loft text
};

struct Selectie {
    bool filtered = false;    // whether the cursor filters at all
    db::Filter filter;        // the conjunction of the conditions present
};

// The pigeon window's selection. Filtering is on when a code or a sex is
// chosen or a loft text is typed, even when no condition follows from it
// (a loft text "*", a code entry that is not chosen).
Selectie DuivenschermSelectie(const DuivenschermKeuze& keuze);

// What the search's and the bulk form's selection boxes hold.
struct ZoekKeuze {
    int vanafJaar = 1900;     // DuifJaar at least this
    QString ringKort;         // DuifRingKort equals it when not empty
    QString duifcode;         // "*" or empty: all codes
    int geslachtIndex = 0;    // 0 all, 1 cocks, 2 hens
};

db::Filter ZoekSelectie(const ZoekKeuze& keuze);

// Puts a selection on a cursor of the pigeon file, reading its records once,
// and goes to the first bird.
void PasSelectieToe(db::Dataset& ds, bool filtered, const db::Filter& filter);

// A key search on the cursor's current index from typed texts: the year
// (blank when empty) and the texts of the next key fields. A year that is no
// whole number searches nothing. Without a match the cursor stays.
bool GaNaarSleutel(db::Dataset& ds, const QString& jaar, const QStringList& overige);

// The year typed in the search's year box as a number: empty counts as
// 1900; false for anything that is not a whole number of at most four
// digits.
bool LeesVanafJaar(const QString& tekst, int* jaar);

}  // namespace pigeons
