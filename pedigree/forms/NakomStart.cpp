/*
 * Makes and deletes the offspring and pro-forma windows and ties them to the button, menu item and
 * hooks that open them. RegistreerNakomForms hands core::RegistreerForm the functions that do so.
 * The two functions for the offspring list share one window that lives on between showings, and
 * both call LoadInstellingen before ShowModal because closing that window undoes part of its
 * bindings.
 */
#include "pedigree/forms/NakomStart.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/forms/NakomScherm.h"
#include "pedigree/forms/ProFormaScherm.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

namespace pedigree {

void ToonNakomelingenVanDuiven() {
    if (!fmNakomelingen || !core::DM) return;
    ui::Guard([] {
        db::Dataset& lijst = core::DM->tbDuiven2;
        if (!lijst.Active() || lijst.IsEmpty()) {
            ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
            return;
        }
        // A new year or ring empties the list, so the edits are filled before the search.
        // LoadInstellingen also has to precede it: FindNakomelingen reads the restored choices and
        // ends by storing whatever the boxes hold.
        fmNakomelingen->edDuifJaar->setText(lijst.FieldByName(QStringLiteral("DuifJaar")).AsString());
        fmNakomelingen->edDuifOrgan->setText(lijst.FieldByName(QStringLiteral("DuifOrgan")).AsString());
        fmNakomelingen->edDuifRing->setText(lijst.FieldByName(QStringLiteral("DuifRing")).AsString());
        fmNakomelingen->LoadInstellingen();
        fmNakomelingen->FindNakomelingen();
        ui::ShowModal(fmNakomelingen);
    });
}

void ToonNakomelingenlijst() {
    if (!fmNakomelingen) return;
    ui::Guard([] {
        fmNakomelingen->LoadInstellingen();
        ui::ShowModal(fmNakomelingen);
    });
}

void RegistreerNakomForms() {
    core::RegistreerForm(
        QStringLiteral("fmNakomelingen"),
        [] {
            fmNakomelingen = new TfmNakomelingen;
            // The links are made only when the pigeon window and the main window exist by now.
            // With fmNakomelingen as the context object, Qt drops them when it is deleted.
            if (fmDuiven)
                QObject::connect(fmDuiven->bbNakomelingen, &QPushButton::clicked, fmNakomelingen,
                                 [] { ToonNakomelingenVanDuiven(); });
            if (fmHoofdScherm)
                if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("Nakomelingenlijst")))
                    QObject::connect(mn, &QAction::triggered, fmNakomelingen, [] { ToonNakomelingenlijst(); });
        },
        [] {
            delete fmNakomelingen;
            fmNakomelingen = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmProForma"), fmProForma, "Proforma");
    core::RegistreerForm(
        QStringLiteral("fmProformaBladeren"),
        [] {
            fmProformaBladeren = new TfmProformaBladeren;
            TFrmSchermStam::ToonProformaBladeren = [] {
                if (fmProformaBladeren) ui::ShowModal(fmProformaBladeren);
            };
            TFrmSchermStam::BladerKeuzes = [](int geslacht) {
                return fmProformaBladeren ? fmProformaBladeren->Keuzes(geslacht) : QStringList();
            };
            TFrmSchermStam::SluitProformaBladeren = [] {
                if (fmProformaBladeren && fmProformaBladeren->isVisible()) fmProformaBladeren->reject();
            };
        },
        [] {
            // The hooks are static and outlive the window, so they are cleared before it is
            // deleted.
            TFrmSchermStam::ToonProformaBladeren = nullptr;
            TFrmSchermStam::BladerKeuzes = nullptr;
            TFrmSchermStam::SluitProformaBladeren = nullptr;
            delete fmProformaBladeren;
            fmProformaBladeren = nullptr;
        });
}

}  // namespace pedigree
