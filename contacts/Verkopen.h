#pragma once

// The overview of purchases and sales: the birds sold to (or bought from)
// one person or anybody within a date range, with their number and total
// amount; the rows go to the work table VerkSel.db.

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace contacts {

enum Modus { Verkocht = 0, Gekocht = 1 };

struct VerkoopSelectie {
    int aantal = 0;
    qint64 centen = 0;  // the total, summed in whole cents
};

// The names of the buyers (sales) or sellers (purchases) of the address
// book as it stands (a selection of the address list applies).
QStringList Personen(db::Dataset& adressen, int modus);

// Fills verkSel from duiven (in table order) with the birds whose person
// field equals persoon exactly (every bird when alle) and whose date lies
// from start to eind, both included; a bird without the date counts as
// dated 30 December 1899. One transaction.
VerkoopSelectie StartSelectie(db::Dataset& duiven, db::Dataset& verkSel, int modus, bool alle, const QString& persoon,
                              const QDate& start, const QDate& eind);

// An amount of cents with two decimals and the program's decimal separator,
// never in exponent form ("12345678,90").
QString BedragTekst(qint64 centen);
qint64 Centen(double bedrag);

// The overview as text lines or to the printer.
QStringList VerkopenTekst(db::Dataset& verkSel, int modus, const QString& start, const QString& eind,
                          const VerkoopSelectie& totaal);
void PrintVerkopen(db::Dataset& verkSel, int modus, const QString& start, const QString& eind,
                   const VerkoopSelectie& totaal, print::Canvas* canvas = nullptr);

}  // namespace contacts
