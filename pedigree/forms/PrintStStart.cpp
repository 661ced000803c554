#include "pedigree/forms/PrintStStart.h"

#include <QPushButton>

#include "core/forms/Opstart.h"
#include "core/forms/RadioGroup.h"
#include "pedigree/forms/PagInst.h"
#include "pedigree/forms/Unit6.h"
#include "pedigree/forms/Unit7.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/ui/Dialogs.h"

namespace pedigree {

namespace {
PagInstWaarden* SchermPagInst() { return FrmSchermStam ? &FrmSchermStam->PagInst : nullptr; }
}  // namespace

void ToonPrintOptiesAlsInstellingen() {
    if (!FmPrintStOptions) return;
    FmPrintStOptions->ToonAlsAfdrukmenu(false);
    ui::ShowModal(FmPrintStOptions);
}

void VerwijderPrintStHaken() {
    TFrmSchermStam::ToonAfdrukmenu = nullptr;
    TFrmSchermStam::NaamRasFokker = nullptr;
    TFrmSchermStam::Koptekst = nullptr;
    TFrmSchermStam::PrintOpties = nullptr;
    TfmDuiven::ToonPrintOpties = nullptr;
    TFmPrintStOptions::PagInstBron = nullptr;
    TfmPagInst::Bron = nullptr;
}

void RegistreerPrintStForms() {
    core::RegistreerForm(
        QStringLiteral("FmPrintStOptions"),
        [] {
            FmPrintStOptions = new TFmPrintStOptions;
            TFmPrintStOptions::PagInstBron = SchermPagInst;
            TfmPagInst::Bron = SchermPagInst;
            TFrmSchermStam::NaamRasFokker = [] { return std::max(0, FmPrintStOptions->rgNaamRasFokker->ItemIndex()); };
            TFrmSchermStam::Koptekst = [] {
                const int i = FmPrintStOptions->rgKoptekst->ItemIndex();
                return i >= 0 ? i : FmPrintStOptions->KoptekstIndex;
            };
            TFrmSchermStam::PrintOpties = [] { return FmPrintStOptions->VakOpties(); };
            // The print run that acts on the menu's choice comes later; until
            // then the screen shows the options without print buttons.
            TFrmSchermStam::ToonAfdrukmenu = [](TFrmSchermStam&) { ToonPrintOptiesAlsInstellingen(); };
            TfmDuiven::ToonPrintOpties = ToonPrintOptiesAlsInstellingen;
            if (FrmSchermStam) FrmSchermStam->BBPrint->setEnabled(true);
        },
        [] {
            VerwijderPrintStHaken();
            delete FmPrintStOptions;
            FmPrintStOptions = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmPagInst"), fmPagInst);
    core::RegistreerForm(QStringLiteral("fmKleurDialoog2"), fmKleurDialoog2);
}

}  // namespace pedigree
