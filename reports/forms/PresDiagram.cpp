/*
 * Draws the results diagram of the current bird, previews it and prints it on request. MaakDiagram
 * collects the heading and the figures once; the preview loop and the printer run both draw from
 * those same two values through DiagramTekening, so paging does not query the tables again.
 */
#include "reports/forms/PresDiagram.h"

#include <QPushButton>
#include <QTabBar>

#include "core/Hulpfuncties.h"
#include "core/PrintSettings.h"
#include "core/Unit3.h"
#include "core/forms/PrintIns.h"
#include "core/forms/Preview.h"
#include "flights/forms/PresDf2.h"
#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/Printer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/PrestatiesDiagram.h"

namespace reports {

namespace {

// The owner, level and year are filled in any case; the bird's line stays empty when the pigeon
// table is closed or has no record.
DiagramKop Kop(db::Dataset& duif, const QString& niveau) {
    const core::OwnerBlock o = core::CurrentOwnerBlock();
    DiagramKop kop{o.naam, o.adres, o.postCode + QStringLiteral("  ") + o.woonplaats, {}, niveau, Clock::Today().year()};
    if (duif.Active() && !duif.IsEmpty())
        kop.duif = duif.FieldByName("Land").AsString() + u' ' + duif.FieldByName("DuifRingTot").AsString() + u' ' +
                   duif.FieldByName("Duifnaam").AsString();
    return kop;
}

// The preview of one page after another; the print result (20) or what
// else ended it.
int ToonPaginas(const DiagramKop& kop, const DiagramGegevens& gegevens) {
    int pagina = 1, uitkomst = 0;
    for (;;) {
        {
            // The inner block destroys the canvas and the hourglass before the modal preview
            // opens.
            ui::Zandloper zandloper;
            fmPreview->NewPicture(754, 1083);
            print::ImageCanvas canvas(fmPreview->Picture());
            DiagramTekening tekening(canvas, kop, gegevens);
            tekening.TekenPagina(pagina);
            canvas.Finish();
            // On page 2 of 3 both buttons show; on page 1 the first is hidden and on page 3 the
            // second.
            fmPreview->bbVorigeBlad->setVisible(pagina > 1);
            fmPreview->bbVolgendeBlad->setVisible(pagina < tekening.Paginas());
        }
        fmPreview->SetMode(35);
        uitkomst = ui::ShowModal(fmPreview);
        fmPreview->bbVorigeBlad->hide();
        fmPreview->bbVolgendeBlad->hide();
        // Paging loops round to draw the new page; any other result, or going back from page 1,
        // ends the preview.
        if (uitkomst == TfmPreview::mrVolgendeBlad) ++pagina;
        else if (uitkomst == TfmPreview::mrVorigeBlad && pagina > 1) --pagina;
        else return uitkomst;
    }
}

void DrukRapport(const DiagramKop& kop, const DiagramGegevens& gegevens) {
    print::Canvas& printer = print::Printer();
    printer.SetOrientation(print::Orientation::Portrait);
    printer.BeginDoc(QStringLiteral("Veldrinax"));
    DiagramTekening tekening(printer, kop, gegevens);
    for (int p = 1; p <= tekening.Paginas(); ++p) {
        if (p > 1) printer.NewPage();
        tekening.TekenPagina(p);
    }
    printer.EndDoc();
}

}  // namespace

void MaakDiagram(TfmPresDf2& venster) {
    if (!fmPreview) return;
    core::TDM& dm = *core::DM;
    // Tab index 0 stands for level 1, hence the 1 added here and taken off again for the tab's
    // text.
    const int niveau = venster.tabNiveau->currentIndex() + 1;
    const DiagramKop kop = Kop(dm.tbDuiven, venster.tabNiveau->tabText(niveau - 1));
    DiagramGegevens gegevens;
    {
        ui::Zandloper zandloper;
        gegevens = VulGrafiek(dm.tbDuiven, dm.tbPrestatsD, niveau, QString());
    }
    // Closing the preview without asking for a print, or cancelling the printer settings below,
    // ends here with nothing printed.
    if (ToonPaginas(kop, gegevens) != TfmPreview::mrAfdrukken || !fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(34);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    ui::Zandloper zandloper;
    DrukRapport(kop, gegevens);
}

}  // namespace reports
