/*
 * Draws the results graph of the bird on the current row of the data module's pigeon table and
 * hooks that drawing into the windows that show it. Gegevens collects the data into one
 * DuifGrafiek, which TekenGrafiek then draws on a picture or on the printer. KoppelGrafiek sets
 * the callbacks and the button connection, and OntkoppelGrafiek takes them away again. Callers
 * have to put the pigeon table on the right bird first, because only the level is passed along.
 */
#include "overview/forms/GrafiekTekenen.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

#include "core/Unit3.h"
#include "core/forms/Preview.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/PresDf2.h"
#include "overview/Grafiek3.h"
#include "pedigree/forms/NakomScherm.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/clock/Clock.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/Printer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/RapportHulp.h"
#include "reports/forms/PresLfh.h"

namespace overview {

namespace {

DuifGrafiek Gegevens(int niveau) {
    core::TDM& dm = *core::DM;
    DuifGrafiek g = VulGrafiek(dm.tbDuiven, dm.tbPrest, dm.tbVluchten, niveau);
    // The names are indexed by the level itself, so level 1 is element 1 and not element 0.
    g.niveauNaam = reports::NiveauNamen(dm.tbEigenaar)[size_t(niveau)];
    g.eigenaar = EigenaarBlok(dm.tbEigenaar, fmHoofdScherm ? fmHoofdScherm->GetEigenaarNaam() : QString());
    return g;
}

int HuidigJaar() { return Clock::Today().year(); }

}  // namespace

void TekenDuifGrafiek(QImage& beeld, int niveau) {
    beeld = QImage(816, 1172, QImage::Format_RGB32);
    beeld.fill(Qt::white);
    const DuifGrafiek g = Gegevens(niveau);
    print::ImageCanvas canvas(beeld);
    TekenGrafiek(canvas, g, HuidigJaar());
}

void ToonDuifGrafiek(int niveau) {
    if (!fmPreview || !core::DM || core::DM->tbDuiven.IsEmpty()) return;
    // Collected once, before the preview opens, so that preview and print show the same data even
    // if the table's current row has moved in between.
    const DuifGrafiek g = Gegevens(niveau);
    {
        // The block ends the wait cursor and the canvas before the preview is shown.
        ui::Zandloper zandloper;
        fmPreview->NewPicture(754, 1083);
        print::ImageCanvas canvas(fmPreview->Picture());
        TekenGrafiek(canvas, g, HuidigJaar());
    }
    fmPreview->SetMode(35);
    if (ui::ShowModal(fmPreview) != TfmPreview::mrAfdrukken || !fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(34);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    print::Canvas& p = print::Printer();
    p.SetOrientation(print::Orientation::Portrait);
    p.BeginDoc(QStringLiteral("Veldrinax"));
    try {
        TekenGrafiek(p, g, HuidigJaar(), p.PageWidth(), p.PageHeight());
    } catch (...) {
        // Drops the document that was begun, then passes the error on; EndDoc is reached only
        // after a complete drawing.
        p.Abort();
        throw;
    }
    p.EndDoc();
}

namespace {
// Kept so that OntkoppelGrafiek can cut exactly this connection. If the button was never connected
// it stays empty, and disconnecting it does nothing.
QMetaObject::Connection diagramKnop;
}

void KoppelGrafiek() {
    if (fmDuiven) {
        fmDuiven->tekenGrafiek = [](TfmDuiven& f, int niveau) { TekenDuifGrafiek(f.Picture(), niveau); };
        // "Diagram": the graph of the window's bird at its level in the preview.
        diagramKnop = QObject::connect(fmDuiven->bbGrafiek3, &QPushButton::clicked, fmDuiven, [] {
            ui::Guard([] {
                core::TDM& dm = *core::DM;
                if (!dm.tbDuiven2.Active() || dm.tbDuiven2.IsEmpty()) return;
                // The graph reads tbDuiven while the window's bird is in tbDuiven2, so the main
                // table has to move to that bird first.
                dm.tbDuiven.GotoCurrent(dm.tbDuiven2);
                // List index 0 is level 1, so index 4 gives level 5. No selection (-1) is raised
                // to 0 and also gives level 1.
                ToonDuifGrafiek(std::max(fmDuiven->cbVeldrinaxNiv->currentIndex(), 0) + 1);
            });
        });
    }
    // These hooks belong to the classes and not to a window, so they can be set whether or not the
    // window exists.
    TfmPresLiefhebberOverzicht::TekenGrafiek = [](QImage& beeld, int niveau) { TekenDuifGrafiek(beeld, niveau); };
    TfmNakomelingen::TekenGrafiek = [](QImage& beeld, int niveau) { TekenDuifGrafiek(beeld, niveau); };
    TfmPresDf2::MaakRapport = [] {
        if (fmPresDf2) ToonDuifGrafiek(fmPresDf2->tabNiveau->currentIndex() + 1);
    };
}

void OntkoppelGrafiek() {
    QObject::disconnect(diagramKnop);
    if (fmDuiven) fmDuiven->tekenGrafiek = nullptr;
    TfmPresLiefhebberOverzicht::TekenGrafiek = nullptr;
    TfmNakomelingen::TekenGrafiek = nullptr;
    TfmPresDf2::MaakRapport = nullptr;
}

}  // namespace overview
