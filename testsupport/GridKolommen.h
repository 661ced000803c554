#pragma once

// For form tests: the titles and shown values of a grid that do not fit their
// column in the grid's font, as "title" or "title: value" (empty when all fit).

#include <QFontMetrics>
#include <QStringList>

#include "platform/ui/DBGrid.h"

namespace testsupport {

inline QStringList AfgekapteKolommen(ui::DBGrid& grid) {
    QStringList uit;
    const QFontMetrics fm(grid.font());
    auto& model = grid.Model();
    for (int c = 0; c < model.columnCount(); ++c) {
        if (grid.isColumnHidden(c)) continue;
        const QString titel = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (fm.horizontalAdvance(titel) > grid.columnWidth(c)) uit << titel;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString waarde = model.index(r, c).data().toString();
            if (fm.horizontalAdvance(waarde) > grid.columnWidth(c)) uit << titel + ": " + waarde;
        }
    }
    return uit;
}

}  // namespace testsupport
