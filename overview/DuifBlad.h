#pragma once

// The pigeon sheet of the year overview: one landscape page (290 x 196
// units) of one bird's season, its placing percentages as points on a line
// from April to September, the day, flight code, release point and wind of
// each result under it, and up to three lanes with the dates of the bird's
// diary entries of chosen categories.

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "overview/Grafiek3.h"

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace overview {

struct DagboekLaan {
    QString titel;             // the category as shown; empty: no lane
    std::vector<QDate> data;   // the dates of the bird's entries of that category
};

struct DuifBlad {
    QString ring;              // the row's ring text
    QString jaar;
    QString niveauNaam;
    QStringList eigenaar;      // the owner block, line by line
    std::vector<GrafiekRij> rijen;  // by date
    std::array<DagboekLaan, 3> lanen;
    QColor lijnKleur = Qt::black;
};

// The bird's rows of grafiek (by its ring text), by date.
std::vector<GrafiekRij> BladRijen(db::Dataset& grafiek, const QString& ring);

// The dates of the bird's diary entries from 15 March to 30 September of
// the year whose category equals `categorie` (without regard to case), or
// whose key is `sleutel`, the category's own stored key (a key stored under
// an older rule can differ from the name in capitals): links from
// `koppelingen` (DiaryPg), entries from `dagboek` (Diary), both read with
// cursors of their own.
std::vector<QDate> DagboekData(db::Dataset& koppelingen, db::Dataset& dagboek, int jaar, const QString& organ,
                               const QString& ring, int duifJaar, const QString& categorie, const QString& sleutel = {});

// Draws the sheet on a page of breedte x hoogte pixels.
void TekenBlad(print::Canvas& c, const DuifBlad& b, int breedte, int hoogte);

}  // namespace overview
