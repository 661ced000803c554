/*
 * Sets up the general list form for the pigeon code table, with its definition, data source, two
 * columns and add dialog.
 */
#include "pigeons/forms/DfcdOnd.h"

#include "core/Unit3.h"
#include "pigeons/StamLijst.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

TfmDuifcodesOnd::TfmDuifcodesOnd(QWidget* parent)
    : TStamLijstVorm(QStringLiteral("fmDuifcodesOnd"), QStringLiteral("Duifcodes"), pigeons::DuifcodesDef(), core::DM->dsDuifCods,
                     {{"DuifCode", "Duifcode", 65}, {"Omschrijving", "Omschrijving", 170}}, DuifcodeDialoog, parent) {
    // Set on the field of the shared table, not on this form's column.
    core::DM->tbDuifCods.FieldByName("DuifCode").alignment = db::Alignment::Center;
}

void ToonDuifcodesOnd(QWidget* eigenaar) {
    TfmDuifcodesOnd vorm(eigenaar);
    ui::ShowModal(&vorm);
}
