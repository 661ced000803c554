#pragma once

// The flights of a German results file as the import forms show them: the
// work table "~Temp" with the editable flight numbers on the left and the
// release points and dates on the right, and the question for each flight
// the loft already has.

#include <QStringList>
#include <vector>

#include "imports/BestandVluchten.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"

class QBoxLayout;
class QWidget;

namespace ui {
class DBGrid;
}

namespace imports {

class TTempRaster {
public:
    // The grids go in front of what the layout holds.
    TTempRaster(QWidget* parent, QBoxLayout* plek);
    ~TTempRaster();
    TTempRaster(const TTempRaster&) = delete;
    TTempRaster& operator=(const TTempRaster&) = delete;

    // "~Temp" made anew with the flights and shown, the first one current.
    void Vul(TempSoort soort, const std::vector<BestandVlucht>& vluchten);
    // The flights as "~Temp" holds them, a number being typed included.
    std::vector<BestandVlucht> Lees(TempSoort soort);

    db::Dataset tbTemp{QStringLiteral("tbTemp")};
    db::DataSource dsTemp{&tbTemp};
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
};

// Asks for each flight the loft already has whether to replace it ("Flug "
// + number, "Vervangen?"); the keys of the flights to keep.
QStringList VraagVervangen(const std::vector<BestandVlucht>& vluchten);

}  // namespace imports
