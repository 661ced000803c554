#pragma once

// What the breeding windows share: a bird's ring as three texts, the key
// and the parents of a pair as read from the pairs table, and the breeding
// year rule.

#include <QString>
#include <initializer_list>
#include <utility>

namespace db {
class Dataset;
}

namespace breeding {

// A bird's key as the edits hold it.
struct Ring {
    QString organ, jaar, ring;
    bool Leeg() const { return organ.trimmed().isEmpty() && jaar.trimmed().isEmpty() && ring.trimmed().isEmpty(); }
    bool operator==(const Ring& o) const {
        return organ.trimmed() == o.organ.trimmed() && jaar.trimmed() == o.jaar.trimmed() &&
               ring.trimmed() == o.ring.trimmed();
    }
};

// The fields of a pair that the young-bird rule and the box update use.
struct Koppel {
    QString jaar, baknr, koppelnr;
    Ring vader, moeder;
    QString ras;
};

// The current pair of a dataset on "Koppels.DB".
Koppel LeesKoppel(db::Dataset& koppels);

// The breeding year typed in an edit: an empty text is the current year,
// anything else goes through the program's one year rule (NormalizeJaar).
QString KweekJaar(const QString& tekst);
// A whole breeding year: four digits from 1000 to 9999. What the year rule
// leaves unfinished ("0024", typed with its zeros) is none, nor is a year
// still being typed ("2", "24", "202").
bool IsKweekJaar(const QString& jaar);

// The owner's breeding year; an empty one is first set to the current year
// and stored, an unfinished one (24) is completed by the year rule and
// stored. eigenaar is the owner table (opened when closed).
QString LeesKweekJaar(db::Dataset& eigenaar);
// Stores the text as the owner's breeding year (edit and post) when it is a
// whole breeding year (IsKweekJaar); anything else stores nothing. True when
// the owner's breeding year is now that year.
bool BewaarKweekJaar(db::Dataset& eigenaar, const QString& jaar);

// A ring typed short completed from the last ring stored: 1 to 6 typed
// characters take the front of a last ring of exactly 7 characters
// ("NL12345" and "89" give "NL12389"); anything else stays as typed.
QString VulRingAan(const QString& getypt, const QString& laatste);

// The box as shown: characters 1-2, and when longer "-" and characters 3-4.
QString BaknrTekst(const QString& baknr);

// A key lookup on the dataset's current index: the key fields get the
// texts, found -> the dataset stands on the row. A text that a key field
// cannot take (a year of letters) finds nothing; the dataset stays put.
bool ZoekOp(db::Dataset& ds, std::initializer_list<std::pair<const char*, QString>> velden);

// A bird by its key in a dataset on "Duiven.db" (primary index).
bool ZoekDuif(db::Dataset& duiven, const Ring& r);

}  // namespace breeding
