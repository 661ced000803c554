#include "flightlines/forms/LijntrekStart.h"

#include <QApplication>

#include "core/forms/UiMeldingen.h"
#include "flightlines/DatMod.h"
#include "flightlines/forms/Analyse.h"
#include "flightlines/forms/Kiezers.h"
#include "flightlines/forms/Koppelen.h"
#include "flightlines/forms/Onderhoud.h"
#include "flightlines/forms/VluLijn.h"
#include "platform/ui/Dialogs.h"

namespace flightlines {

void MaakVensters(VlEditie editie) {
    fmVluchtLijnen = new TfmVluchtLijnen(editie);
    fmKoppelen = new TfmKoppelen(fmVluchtLijnen);
    DM = new TDM;
    fmLosplaatsen = new TfmLosplaatsen(fmVluchtLijnen);
    fmZoekPlaats = new TfmZoekPlaats(fmVluchtLijnen);
    fmVluchtAnalyse = new TfmVluchtAnalyse(fmVluchtLijnen);
    fmPlaatsenOnderhoudDu = new TfmPlaatsenOnderhoudDu(DM->dsPlaatsen, fmVluchtLijnen);
    fmLosplaatsenOnderhoudDu = new TfmLosplaatsenOnderhoudDu(DM->dsLosplaatsen, fmVluchtLijnen);
    fmPlaatsenOnderhoud = new TfmPlaatsenOnderhoud(DM->dsPlaatsen, fmVluchtLijnen);
    fmLosplaatsenOnderhoud = new TfmLosplaatsenOnderhoud(DM->dsLosplaatsen, fmVluchtLijnen);
}

void RuimVenstersOp() {
    // The windows are children of the main window and go with it; the data
    // module goes after them, so no control outlives its data source.
    delete fmVluchtLijnen;
    fmVluchtLijnen = nullptr;
    fmKoppelen = nullptr;
    fmLosplaatsen = nullptr;
    fmZoekPlaats = nullptr;
    fmVluchtAnalyse = nullptr;
    fmPlaatsenOnderhoudDu = nullptr;
    fmLosplaatsenOnderhoudDu = nullptr;
    fmPlaatsenOnderhoud = nullptr;
    fmLosplaatsenOnderhoud = nullptr;
    delete DM;
    DM = nullptr;
}

int RunLijntrek() {
    core::UiMeldingen meldingen;
    core::Meldingen* vorige = core::SetMeldingen(&meldingen);
    const VlEditie editie = KiesEditie(QString());
    if (editie == VlEditie::Geen) {
        ui::ShowMessage(QStringLiteral("Version file not found"));
        core::SetMeldingen(vorige);
        return 1;
    }
    MaakVensters(editie);
    fmVluchtLijnen->show();
    const int uitkomst = QApplication::exec();
    RuimVenstersOp();
    core::SetMeldingen(vorige);
    return uitkomst;
}

}  // namespace flightlines
