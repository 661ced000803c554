#pragma once

// The loft list of the year: the birds that carry one of the owner's three
// loft-list codes, cocks on the left half of each line and hens on the
// right, in the work table "Hoklst.db"; its print on the fixed form with the
// owner block, ring series and declarations; and its export file of
// fixed-width records.

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Filter.h"

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace lists {

// Texts joined in order; a text that is exactly one blank adds nothing.
QString CodeString(std::initializer_list<QString> delen);
// The owner's loft-list codes DadDfCo1 to DadDfCo3 as one code string.
QString HokCodes(db::Dataset& eigenaar);
// A bird is taken when one of its codes is one of the loft-list codes (case
// counts); no loft-list code takes no bird.
bool OpHoklijst(const QString& hokCodes, const QString& duifCodes);
// The same rule as a filter of the pigeon file, for the engine to narrow a
// walk with: a bird passes when one of its code fields holds one of the
// codes; no code passes no bird.
db::Filter HokCodesFilter(const QString& hokCodes);

// The heading of the taken birds whose sex is neither "M" nor "V": the list
// never puts them under "DOFFERS" or "DUIVINNEN".
inline constexpr const char* kGeslachtOnbekend = "GESLACHT ONBEKEND";

// One bird of the list as the grid and the print show it.
struct HokDuif {
    QString land;
    QString ring;  // the ring text, as DoTotaal and DuTotaal
    QString kleur;
    bool operator==(const HokDuif&) const = default;
};

struct HoklijstUitkomst {
    int doffers = 0;
    int duivinnen = 0;
    int rijen = 0;
    // The taken birds whose sex is neither "M" nor "V", in the order of the
    // walk: not in the work table, they are listed apart.
    std::vector<HokDuif> zonderGeslacht;
    // One export record per taken bird, in the order of the walk.
    QStringList duifRegels;
};

// Empties the open work table `hoklst` and fills it from the birds of the
// pigeon file of `duiven` (which is not moved), in one transaction: row n
// holds the n-th taken cock and the n-th taken hen and carries RecNr n.
HoklijstUitkomst VulHoklijst(db::Dataset& duiven, const QString& hokCodes, db::Dataset& hoklst, const QString& lidnummer);

// ---- Export records ---------------------------------------------------------

// The prefix, then the value cut to the width and filled with blanks up to it.
QString Aanvullen(const QString& prefix, const QString& waarde, int breedte);
// The owner record of 210 characters.
QString MaakEigenaarRegel(db::Dataset& eigenaar, const QString& eigenaarNaam, const QString& lidnummer);
// The bird record of 62 characters of the bird `duif` stands on.
QString MaakDuifRegel(db::Dataset& duif, const QString& lidnummer);
// The 10-character ring field of a bird record.
QString RingVeld(const QString& land, const QString& organ, const QString& ring);
// "Hoklst_" + the letters and digits of the member number + ".udp".
QString ExportNaam(const QString& lidnummer);

// ---- The print ----------------------------------------------------------------

struct HoklijstDruk {
    QString eigenaarNaam;
    QString lidnummer;
    QString printFont = QStringLiteral("Courier New");  // or "Orator10 BT"
    bool tussenlijnen = false;
};

// Prints the rows of `hoklst` in its order, 40 lines a page, every page with
// the head from the owner record, the column headings and the foot; then
// the birds `zonderGeslacht` on pages of their own as one list in their
// order (the screen's), one to a line in the left half under "GESLACHT
// ONBEKEND", numbered from 1 in the "Nr." column. Leaves the work table on
// its first row.
void PrintHoklijst(print::Canvas& canvas, db::Dataset& hoklst, db::Dataset& eigenaar, const HoklijstDruk& druk,
                   const std::vector<HokDuif>& zonderGeslacht = {});

}  // namespace lists
