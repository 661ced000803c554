#pragma once

// What the results reports per pigeon and per flight share: the choice of
// one, four, eight or all levels, its check, the cells of fixed width, and
// the run of a page, to the printer or as text lines.

#include <QString>
#include <QStringList>
#include <array>

#include "core/EditionType.h"

namespace core {
class TPagina;
}
namespace db {
class Field;
}

namespace reports {

enum class Lijst { Een = 0, Vier = 1, Acht = 2, Alle = 3 };

struct LijstKeuze {
    Lijst soort = Lijst::Een;
    // The level chosen in combo 1 to 8 (1..16), 0 for a combo without choice.
    std::array<int, 8> niveaus{};
    std::array<QString, 17> namen;  // entries 1..16: the owner's level names
    Edition editie = Edition::NL;

    int Aantal() const { return soort == Lijst::Vier ? 4 : soort == Lijst::Acht ? 8 : soort == Lijst::Een ? 1 : 0; }
};

// Refuses a choice with a combo left empty among those the layout uses:
// "Geen geldig niveau geselecteerd!", for four or eight levels followed by a
// blank and the number of the first empty combo (std::runtime_error).
void ControleerNiveaus(const LijstKeuze& keuze);

// Blanks in front up to the width; empty for 0.
QString HeelCel(int waarde, int breedte);
// Fixed with `decimalen` decimals and at most `precisie` digits; empty for 0.
QString VastCel(double waarde, int precisie, int decimalen, int breedte);

// One run of a report page: the titles, the column headers, the rows and an
// optional totals line, printed, or as text lines when `regels` is given
// (titles, a line with one blank, the header lines, another such line, the
// rows, and an empty line before the totals line).
class LijstUitvoer {
public:
    // titels: how many title lines the text starts with; jobTitel empty
    // gives the product name as the print job's title.
    LijstUitvoer(core::TPagina& pagina, QStringList* regels, int titels, int kopRegels, const QString& jobTitel = {});
    void Regel();
    // Ends the run; a totals line that is not null follows the rows.
    void Einde(const QString& totaal = QString());

private:
    core::TPagina& pagina_;
    QStringList* regels_;
};

}  // namespace reports
