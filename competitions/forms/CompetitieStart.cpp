/*
 * Registers the competition forms with the program start. Four go by their global pointer, while
 * fmWHZB_Cat has its own create and delete functions because two menu items open that one form,
 * each in its own mode.
 */
#include "competitions/forms/CompetitieStart.h"

#include <QAction>

#include "competitions/forms/TBOTB.h"
#include "competitions/forms/TBOTB_Opslaan.h"
#include "competitions/forms/WHZB_Cat.h"
#include "competitions/forms/WHZB_Inst.h"
#include "competitions/forms/WHZB_du.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Dialogs.h"

namespace competitions {

namespace {

// Passing fmWHZB_Cat as the context ends the connection when the form is deleted, so the form must
// exist before this runs. A missing main window or menu item is skipped.
void KoppelRanglijst(const char* item, int modus) {
    if (!fmHoofdScherm) return;
    if (QAction* mn = fmHoofdScherm->MenuItem(QLatin1String(item)))
        QObject::connect(mn, &QAction::triggered, fmWHZB_Cat, [modus] {
            ui::Guard([modus] {
                // The mode goes in before showing, because it fills the season list from which
                // showEvent then picks the stored choice.
                fmWHZB_Cat->SetModus(modus);
                ui::ShowModal(fmWHZB_Cat);
            });
        });
}

}  // namespace

void RegistreerCompetitieForms() {
    core::RegistreerForm(QStringLiteral("fmWHZB_Instel"), fmWHZB_Instel);
    core::RegistreerForm(
        QStringLiteral("fmWHZB_Cat"),
        [] {
            fmWHZB_Cat = new TfmWHZB_Cat;
            KoppelRanglijst("mnWHZB", 0);
            KoppelRanglijst("mnWHZB_TBOTB", 1);
        },
        [] {
            delete fmWHZB_Cat;
            fmWHZB_Cat = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmWHZB_Duif"), fmWHZB_Duif);
    core::RegistreerForm(QStringLiteral("fmTBOTB"), fmTBOTB, "mnTBOTB");
    core::RegistreerForm(QStringLiteral("fmTBOTB_Opslaan"), fmTBOTB_Opslaan);
}

}  // namespace competitions
