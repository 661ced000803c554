/*
 * Shows the flights of a results file in two grids over one work table, so both follow the same
 * current row. Vul writes the flights to the table and Lees reads them back with the user's
 * changes; VraagVervangen stands apart and asks about flights already stored.
 */
#include "imports/forms/TempRaster.h"

#include <QBoxLayout>

#include "imports/forms/ImportVorm.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace imports {

TTempRaster::TTempRaster(QWidget* parent, QBoxLayout* plek) {
    DBGrid1 = ui::Named<ui::DBGrid>(parent, QStringLiteral("DBGrid1"));
    DBGrid2 = ui::Named<ui::DBGrid>(parent, QStringLiteral("DBGrid2"));
    DBGrid1->SetEditable(true);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setStyleSheet(QStringLiteral("background-color: #d4d0c8;"));
    DBGrid1->AddColumn(QStringLiteral("Flugnummer"));
    DBGrid2->AddColumn(QStringLiteral("Auflassort"), QString(), 130);
    DBGrid2->AddColumn(QStringLiteral("Flugdatum"), QString(), 54);
    DBGrid1->setMinimumWidth(ui::Breedte(90, DBGrid1));
    DBGrid2->setMinimumWidth(ui::Breedte(230, DBGrid2));
    plek->insertWidget(0, DBGrid1);
    plek->insertWidget(1, DBGrid2, 2);
}

// The grids belong to the parent widget and can outlive dsTemp, so they let go of it first. They
// must still exist here.
TTempRaster::~TTempRaster() {
    DBGrid1->SetDataSource(nullptr);
    DBGrid2->SetDataSource(nullptr);
}

void TTempRaster::Vul(TempSoort soort, const std::vector<BestandVlucht>& vluchten) {
    // The table is made anew, so grids and cursor have to release the old one first.
    dsTemp.SetEnabled(false);
    DBGrid1->SetDataSource(nullptr);
    DBGrid2->SetDataSource(nullptr);
    tbTemp.Close();
    MaakTempTabel(QString(), soort, vluchten);
    tbTemp.SetTableName(kTempTabel);
    tbTemp.Open();
    DBGrid1->SetDataSource(&dsTemp);
    DBGrid2->SetDataSource(&dsTemp);
    dsTemp.SetEnabled(true);
    tbTemp.First();
}

std::vector<BestandVlucht> TTempRaster::Lees(TempSoort soort) {
    if (tbTemp.Active() && tbTemp.Editing()) tbTemp.Post();
    return LeesTempTabel(QString(), soort);
}

QStringList VraagVervangen(const std::vector<BestandVlucht>& vluchten) {
    QStringList bestaand;
    {
        // The inner scope ends the use of the tables before the first question waits for the user.
        ImportTabellen tabellen(DataMap());
        bestaand = BestaandeVluchten(tabellen, vluchten);
    }
    QStringList behouden;
    for (const BestandVlucht& v : vluchten) {
        if (!bestaand.contains(v.sleutel)) continue;
        // Any answer but Yes keeps the stored flight.
        if (ui::MessageBox(QStringLiteral("Flug ") + v.flugnummer + QStringLiteral("\r\rVervangen?"),
                           QStringLiteral("Vlucht bestaat al"), ui::Icon::Stop, ui::BtnYes | ui::BtnNo) != ui::mrYes)
            behouden << v.sleutel;
    }
    return behouden;
}

}  // namespace imports
