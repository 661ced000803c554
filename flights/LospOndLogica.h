#pragma once

// The rules of the release-point window, without widgets: reading and
// importing ".LP" release-point files, the check and address of the online
// map, and the distance list "Afstandenkaart" as text lines.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/EditionType.h"

namespace core {
class TPagina;
}

namespace db {
class Dataset;
}

namespace flights {

struct LPLosplaats {
    QString naam;      // columns 6-25
    QString yBreedte;  // columns 47-52 and 54
    QString xLengte;   // columns 57-62 and 64
    QString xPosNeg;   // "-" when column 56 holds "-", else ""
};

struct LPInhoud {
    QString fout;  // the message when the file is refused; empty when read
    std::vector<LPLosplaats> losplaatsen;
};

// The lines of a ".LP" file (CR LF or LF). The header must start with
// "0LP" and hold the format "01" in columns 8-9. A file without lines is
// refused as no release-point file.
LPInhoud LeesLP(const QByteArray& inhoud);

// Adds the release points to the dataset (on "Losplts.db") in one
// transaction. A name that is there already is skipped, or replaced by the
// file's coordinates (its grid coordinates emptied) when overschrijven.
// Leaves the dataset on its first record.
void ImporteerLP(db::Dataset& losplts, const std::vector<LPLosplaats>& lijst, bool overschrijven);

// False when minutes or seconds of either coordinate read above "59", or
// either coordinate is "0000000".
bool KaartCoordinatenGeldig(const QString& yBreedte, const QString& xLengte);

// The map address: basis + "/maps?q=+" + latitude + "," + sign + longitude + "&hl=" + language.
QString KaartAdres(const QString& basis, const QString& yBreedte, const QString& xLengte, const QString& xPosNeg,
                   Edition editie);

// The default base address of the online map.
QString StandaardKaartBasis();

// The distance list "Afstandenkaart" of every release point of losplts in
// its current order, the loft's coordinates from eigenaar. Printed on the
// page printer, or, when alsTekst is given, built as text lines there
// (titles, " ", column header, " ", one line per release point) without
// printing. losplts is left on its first record.
void MaakAfstandenLijst(core::TPagina& pagina, db::Dataset& losplts, db::Dataset& eigenaar, Edition editie,
                        QStringList* alsTekst);

// Whether the edition works with geographic coordinates and a computed distance.
bool IsCoordinatenEditie(Edition editie);

}  // namespace flights
