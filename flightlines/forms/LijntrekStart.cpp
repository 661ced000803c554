#include "flightlines/forms/LijntrekStart.h"

#include <QApplication>
#include <QDir>

#include "core/forms/Opstart.h"
#include "core/forms/QtVertalingen.h"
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

int RunLijntrek(const std::function<core::Opruiming()>& afmaken, const std::function<void()>& voorDeLus) {
    core::UiMeldingen meldingen;
    core::Meldingen* vorige = core::SetMeldingen(&meldingen);
    const VlEditie editie = KiesEditie(QString());
    if (editie == VlEditie::Geen) {
        ui::ShowMessage(QStringLiteral("Version file not found"));
        core::SetMeldingen(vorige);
        return 1;
    }
    // Qt's own words (the buttons, the details of a question) in the
    // edition's language, as the main program has them.
    core::LaadQtVertalingenVoor(QDir::currentPath());
    // A restore cut off may have left the loft's tables old and new side by
    // side: asked about as the main program's start asks, before anything
    // is opened.
    if (afmaken && !core::VraagZolangWerkWacht(afmaken, QStringLiteral("het programma stopt; er wordt niets geopend."))) {
        core::SetMeldingen(vorige);
        return 0;
    }
    MaakVensters(editie);
    if (voorDeLus) voorDeLus();
    fmVluchtLijnen->show();
    const int uitkomst = QApplication::exec();
    RuimVenstersOp();
    core::SetMeldingen(vorige);
    return uitkomst;
}

}  // namespace flightlines
