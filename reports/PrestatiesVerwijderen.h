#pragma once

// Removing results in bulk: every result of one bird, or every flight and
// result of a period. Each removal is one transaction over the table files
// it touches: all of it is stored, or nothing.

#include <QDate>
#include <QString>
#include <functional>

#include "platform/db/Filter.h"

namespace db {
class Dataset;
}

namespace reports {

// The results of one bird in `prestaties` (a results dataset of the data
// module, tbPrestatsD2) for as long as the object lives: the dataset is
// opened and narrowed to the bird; afterwards its filter is switched off and
// it is closed again, also after an error. The ring is compared by value:
// quotes and other signs in it have no meaning of their own. An empty year
// matches results without a year; a year that is not a number none.
class DuifPrestaties {
public:
    DuifPrestaties(db::Dataset& prestaties, const QString& organ, const QString& jaar, const QString& ring);
    ~DuifPrestaties();
    DuifPrestaties(const DuifPrestaties&) = delete;
    DuifPrestaties& operator=(const DuifPrestaties&) = delete;

    int Aantal();
    // Deletes them, from the last back, in one transaction; gives the count.
    int Verwijder();

private:
    db::Dataset& prestaties_;
};

// A flight date inside the period, both ends included. An empty start means
// "from the first day" (a result without a date counts as dated on it); an
// empty end with an empty start takes only rows without a date.
db::Filter PeriodeFilter(const QDate& van, const QDate& tot);

struct Verwijderd {
    int vluchten = 0;
    int prestaties = 0;
};

// Deletes every result (`prest`, all results) and every flight (`vluchten`)
// dated inside the period, results whose flight is missing and flights
// without results included, in one transaction over both files. Works on
// cursors of its own: neither dataset moves. `voortgang` gets 0 to 100 as
// the results are deleted.
Verwijderd VerwijderPeriode(db::Dataset& prest, db::Dataset& vluchten, const QDate& van, const QDate& tot,
                            const std::function<void(int procent)>& voortgang = {});

}  // namespace reports
