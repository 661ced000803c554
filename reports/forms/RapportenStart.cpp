/*
 * Registers how the results report forms are made and destroyed, and links each to what opens it.
 * The links are made in the creating step, since they need the form to exist, and
 * RegistreerResultaatForms adds the remaining forms at the end.
 */
#include "reports/forms/RapportenStart.h"

#include <QAction>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/PresDf2.h"
#include "platform/ui/Dialogs.h"
#include "reports/forms/PrBstDf.h"
#include "reports/forms/PresBest.h"
#include "reports/forms/PresLfh.h"
#include "reports/forms/ResultatenStart.h"

namespace reports {

void RegistreerRapportForms() {
    core::RegistreerForm(
        QStringLiteral("fmPresBeste"),
        [] {
            fmPresBeste = new TfmPresBeste;
            TfmPresDf2::ToonBestePrestaties = [] {
                if (fmPresBeste) ui::ShowModal(fmPresBeste);
            };
        },
        [] {
            // The hook is cleared before the form is deleted, so the results-per-pigeon window can
            // no longer call it.
            TfmPresDf2::ToonBestePrestaties = nullptr;
            delete fmPresBeste;
            fmPresBeste = nullptr;
        });
    core::RegistreerForm(
        QStringLiteral("fmPrBstDf"),
        [] {
            // The form is the context object of the menu connection, so Qt drops the connection
            // when the form is deleted. Without the main window or the menu item the form is still
            // made, just not linked.
            fmPrBstDf = new TfmPrBstDf;
            if (fmHoofdScherm)
                if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("PresBesteDuiven")))
                    QObject::connect(mn, &QAction::triggered, fmPrBstDf, [] {
                        ui::Guard([] {
                            // The window writes in the character set of the main window's font.
                            fmPrBstDf->setFont(fmHoofdScherm->font());
                            ui::ShowModal(fmPrBstDf);
                        });
                    });
        },
        [] {
            delete fmPrBstDf;
            fmPrBstDf = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmPresLiefhebberOverzicht"), fmPresLiefhebberOverzicht, "mnKopPrijzen");
    RegistreerResultaatForms();
}

}  // namespace reports
