#pragma once

// Copying a bird: a new bird under a new ring that takes over the
// descriptive data of an existing one (name, sex, codes, colour, breed,
// parents, breeder, country, loft, remarks, marking colours, value). Its
// photo, notes, box, search mark and purchase and sale start empty.

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

namespace pigeons {

// The fields a copy takes over from its source.
const QStringList& CopieVelden();

enum class CopieUitkomst {
    Gekopieerd,  // the new bird is posted and current in `doel`
    Bestaat,     // a bird with the new key exists; nothing stored
    Geweigerd,   // the table's post rules refused the new bird; nothing stored
};

// Makes the copy of the current record of `bron` in `doel` (both cursors of
// the pigeon file) under the typed year, organisation and ring, as typed (a
// two-digit year stays two digits). A year that is not a number gives the
// year field's conversion error, and nothing is stored.
CopieUitkomst KopieerDuif(db::Dataset& bron, db::Dataset& doel, const QString& jaar, const QString& organ,
                          const QString& ring);

}  // namespace pigeons
