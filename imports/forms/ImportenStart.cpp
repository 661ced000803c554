/*
 * Ties the import forms to the program: two long-lived forms are registered by name with the
 * start, and menu items are connected to forms that are built for one click and gone afterwards.
 * The menu connections are made in the creation step of fmPrDskBel1, and Koppel skips its work
 * without fmHoofdScherm, so the main window must exist before that step runs.
 */
#include "imports/forms/ImportenStart.h"

#include <QAction>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "imports/forms/PrDskBel1.h"
#include "imports/forms/PrDskDu2.h"
#include "imports/forms/PrDskDu3.h"
#include "imports/forms/PresDisk.h"
#include "imports/forms/PresDiskNL.h"
#include "imports/forms/SelLid.h"
#include "platform/ui/Dialogs.h"

namespace imports {

namespace {

// A form made for one use: shown modally and freed; the tables are opened
// again afterwards, as after every import.
template <class T>
void EenmaligTonen(const std::function<void(T&)>& voorbereiden = {}) {
    // Lives on the stack although it has a parent: its destructor takes it out of fmHoofdScherm's
    // children, so it is not deleted a second time.
    T form(fmHoofdScherm);
    if (voorbereiden) voorbereiden(form);
    ui::ShowModal(&form);
}

// A menu item that MenuItem does not find is passed over silently. The lambda holds its own copy
// of actie, because the click comes long after this call has returned.
void Koppel(const char* menuItem, const std::function<void()>& actie) {
    if (!fmHoofdScherm) return;
    if (QAction* mn = fmHoofdScherm->MenuItem(QString::fromLatin1(menuItem)))
        QObject::connect(mn, &QAction::triggered, fmHoofdScherm, [actie] { ui::Guard(actie); });
}

void SeizoenBestand(int modus) {
    // Only the Dutch and Belgian editions have a season file.
    if (!fmHoofdScherm || !(fmHoofdScherm->IsEditieNL() || fmHoofdScherm->IsEditieBE())) return;
    // Init runs through voorbereiden, so modus is set before the form is shown.
    EenmaligTonen<TfmPresDiskNL>([modus](TfmPresDiskNL& f) { f.Init(modus); });
}

}  // namespace

void RegistreerImportForms() {
    core::RegistreerForm(QStringLiteral("fmSelLid"), fmSelLid);
    core::RegistreerForm(
        QStringLiteral("fmPrDskBel1"),
        [] {
            fmPrDskBel1 = new TfmPrDskBel1;
            core::KoppelMenuItem("mnToevoegenBricon", fmPrDskBel1);
            Koppel("mnPrestDiskNl", [] { SeizoenBestand(TfmPresDiskNL::VanMap); });
            Koppel("mnPrestCloudNl", [] { SeizoenBestand(TfmPresDiskNL::VanOnlineDienst); });
            Koppel("mnTessarionDisk", [] { EenmaligTonen<TfmPresDisk>(); });
            Koppel("mnLeistungPR4_FR", [] { EenmaligTonen<TfmPresDisk>(); });
            Koppel("mnPrFlugDisk", [] { EenmaligTonen<TfmPresDiskDu2>(); });
            Koppel("mnDV_Disk", [] { EenmaligTonen<TfmPresDiskDu3>(); });
        },
        [] {
            delete fmPrDskBel1;
            fmPrDskBel1 = nullptr;
        });
}

}  // namespace imports
