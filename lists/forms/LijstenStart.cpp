/*
 * Ties the list windows to the program: RegistreerLijstForms hands the form registry a way to make
 * and to destroy each window, and making one also connects its menu item or button. The helpers
 * above it set the mode and show a window modally. The global form pointers are the shared state;
 * they are tested on use and set back to null on destruction, so a click on a window that is gone
 * does nothing.
 */
#include "lists/forms/LijstenStart.h"

#include <QAction>
#include <QPushButton>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "lists/BroersZusters.h"
#include "lists/forms/AanwezigVorm.h"
#include "lists/forms/DfSelDadVorm.h"
#include "lists/forms/DfSelVorm.h"
#include "lists/forms/DsLayout.h"
#include "lists/forms/EntLijstVorm.h"
#include "lists/forms/HoklijstVorm.h"
#include "lists/forms/LijstenScherm.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace lists {

namespace {

// A main-menu item that runs `actie` under the standard error display.
template <class F>
void OpMenu(const char* item, QObject* context, F actie) {
    // Without the main window or an item of that name nothing is connected. The form serves as
    // context, so Qt drops the connection when the form is deleted.
    if (!fmHoofdScherm) return;
    if (QAction* mn = fmHoofdScherm->MenuItem(QLatin1String(item)))
        QObject::connect(mn, &QAction::triggered, context, [actie] { ui::Guard(actie); });
}

// Takes the pointer by reference so the global itself becomes null; the tests on it elsewhere rely
// on that. Deleting a null pointer is harmless.
template <class T>
void Vernietig(T*& vorm) {
    delete vorm;
    vorm = nullptr;
}

void ToonDfSel(int modus) {
    if (!fmDfSel) return;
    // The list of young birds takes over the main window's font; mode 0 leaves the form's font
    // alone.
    if (modus == 1 && fmHoofdScherm) fmDfSel->setFont(fmHoofdScherm->font());
    fmDfSel->SetModus(modus);
    ui::ShowModal(fmDfSel);
}

void ToonEntingsLijst(int modus) {
    if (!fmEntingsLijst) return;
    fmEntingsLijst->SetModus(modus);
    ui::ShowModal(fmEntingsLijst);
}

}  // namespace

// Makes the text on the brothers and sisters of the bird on which dm.tbDuiven2 stands, and shows
// it in the viewer with its print button. The text is complete before the viewer opens.
void ToonBroersZusters() {
    if (!fmLijstenScherm || !core::DM) return;
    core::TDM& dm = *core::DM;
    db::Dataset& huidig = dm.tbDuiven2;
    const bool er = huidig.Active() && !huidig.IsEmpty();
    // Gives an empty string for each field when the table is closed or empty, so no field is read
    // without a current record.
    auto veld = [&huidig, er](const char* n) { return er ? huidig.FieldByName(QLatin1String(n)).AsString() : QString(); };
    const QString titel = core::RingToText(veld("DuifOrgan"), veld("DuifJaar"), veld("DuifRing"));
    QString tekst;
    {
        ui::Zandloper zandloper;
        tekst = BroersZustersTekst(
            huidig,
            [](const QString& organ, int jaar, const QString& ring) {
                // Without the pedigree window the siblings are listed with no results text.
                return FrmSchermStam ? FrmSchermStam->BestePrestatiesTekst(organ, jaar, ring) : QString();
            },
            // The pigeon table stands on each sibling while its results are asked.
            [&dm](const QVariantList& sleutel) { dm.tbDuiven.FindKey(sleutel); });
    }
    fmLijstenScherm->Toon(titel, tekst, true);
}

void RegistreerLijstForms() {
    core::RegistreerForm(QStringLiteral("fmDfSelLayout"), fmDfSelLayout);
    core::RegistreerForm(
        QStringLiteral("fmHoklijst"),
        [] {
            fmHoklijst = new TfmHoklijst;
            // The Belgian edition keeps its loft list on the federation's form.
            OpMenu("Hoklijst", fmHoklijst, [] {
                // The edition is asked at each click, not when the item is connected. The Belgian
                // branch shows the other form, and does nothing when that form does not exist.
                if (fmHoofdScherm && fmHoofdScherm->IsEditieBE())
                    ToonEntingsLijst(1);
                else
                    ui::ShowModal(fmHoklijst);
            });
        },
        [] { Vernietig(fmHoklijst); });
    core::RegistreerForm(
        QStringLiteral("fmDfSel"),
        [] {
            fmDfSel = new TfmDfSel;
            // Two menu items share this one form; the mode passed on tells them apart.
            OpMenu("LstDuifc", fmDfSel, [] { ToonDfSel(0); });
            OpMenu("JongeDuivenLijst", fmDfSel, [] { ToonDfSel(1); });
        },
        [] { Vernietig(fmDfSel); });
    core::RegistreerForm(
        QStringLiteral("fmEntingsLijst"),
        [] {
            fmEntingsLijst = new TfmEntingsLijst;
            OpMenu("mnEntingslijst", fmEntingsLijst, [] { ToonEntingsLijst(0); });
        },
        [] { Vernietig(fmEntingsLijst); });
    core::RegistreerForm(
        QStringLiteral("fmLijstenScherm"),
        [] {
            fmLijstenScherm = new TfmLijstenScherm;
            // The button sits on the pigeon form, which must exist by now; otherwise the viewer is
            // made but the button is not connected.
            if (!fmDuiven) return;
            QPushButton* knop = fmDuiven->bbZoekenPrestatiesBroersZusters;
            QObject::connect(knop, &QPushButton::clicked, fmLijstenScherm, [] { ui::Guard(ToonBroersZusters); });
            knop->setEnabled(true);
        },
        [] {
            // Disables the button before the viewer goes, so the user cannot ask for a window that
            // no longer exists. The connection itself ends with the viewer, its context.
            if (fmDuiven) fmDuiven->bbZoekenPrestatiesBroersZusters->setEnabled(false);
            Vernietig(fmLijstenScherm);
        });
    // These two need no special steps, so the registry gets the pointer and the name of the menu
    // item; fmDfSelLayout above is given without one, as the list windows open it themselves.
    core::RegistreerForm(QStringLiteral("fmDfSelDad"), fmDfSelDad, "mnLijstPerDad");
    core::RegistreerForm(QStringLiteral("fmAanwezigeDuiven"), fmAanwezigeDuiven, "mnLijstAanwezigeDuiven");
}

}  // namespace lists
