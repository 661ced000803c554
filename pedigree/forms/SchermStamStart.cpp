#include "pedigree/forms/SchermStamStart.h"

#include <QPushButton>

#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "pedigree/forms/NakomStart.h"
#include "pedigree/forms/PrintStStart.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

namespace pedigree {

void ToonStamboomVanDuiven(TfmDuiven* venster) {
    if (!FrmSchermStam || !core::DM) return;
    ui::Guard([venster] {
        db::Dataset& lijst = core::DM->tbDuiven2;
        if (!lijst.Active() || lijst.IsEmpty()) {
            ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
            return;
        }
        core::DM->tbDuiven.GotoCurrent(lijst);
        FrmSchermStam->SetMode(TFrmSchermStam::Modus::Duivenlijst);
        ui::ShowModal(FrmSchermStam);
        lijst.Refresh();
        if (venster) {
            venster->ToonAfdrukkleuren();
            venster->ToonExtraDisplay();
        }
    });
}

void RegistreerForms() {
    core::RegistreerForm(
        QStringLiteral("FrmSchermStam"),
        [] {
            FrmSchermStam = new TFrmSchermStam;
            if (fmDuiven)
                QObject::connect(fmDuiven->bbStamboom, &QPushButton::clicked, FrmSchermStam,
                                 [] { ToonStamboomVanDuiven(fmDuiven); });
        },
        [] {
            delete FrmSchermStam;
            FrmSchermStam = nullptr;
        });
    RegistreerPrintStForms();
    RegistreerNakomForms();
}

}  // namespace pedigree
