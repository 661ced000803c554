// The print run of the pedigree screen: the print menu's choice, the job on
// the printer, the preview and the hand-off file of the outside
// pedigree-print program.

#include <QFileInfo>

#include <stdexcept>

#include "core/Hulpfuncties.h"
#include "core/HulpfunctiesDb.h"
#include "core/TekstBestand.h"
#include "core/Unit3.h"
#include "core/forms/Preview.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/EigenaarBlok.h"
#include "pedigree/Stafdruk.h"
#include "pedigree/StamkaartAfdruk.h"
#include "pedigree/forms/AfdrukBronnen.h"
#include "pedigree/forms/SchermStam.h"
#include "platform/db/Dataset.h"
#include "platform/print/Printer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

using namespace pedigree;

namespace {

// Pedigrees are printed by the program itself on every platform it runs on.
bool NTPlatform() { return !fmHoofdScherm || fmHoofdScherm->IsNTPlatform(); }

}  // namespace

// The menu answers 20 for printing, 21 for the preview and 22 for saving the picture. With any
// other answer, or without a menu or data module, nothing changes.
void TFrmSchermStam::btPrintClick() {
    if (!ToonAfdrukmenu || !core::DM) return;
    const int keuze = ToonAfdrukmenu();
    if (keuze != 20 && keuze != 21 && keuze != 22) return;
    const StamLayout layout = Keuzes().layout;
    // The member hides the function of the same name, so the pedigree:: qualification is needed.
    // The count is set from the chosen layout before anything is drawn.
    AantalPosities = pedigree::AantalPosities(layout);
    if (keuze == 20) {
        DrukAf(false);
        return;
    }
    // Preview and file both start from a freshly drawn picture. The inner block ends the hourglass
    // before the modal preview opens.
    QImage* beeld = nullptr;
    {
        ui::Zandloper zandloper;
        beeld = &DrawStamkaartVoorbeeld();
    }
    if (keuze == 21)
        RunStamkaartPreview();
    else
        SaveStamkaartAfbeelding(*beeld, layout);
}

// Without the NT platform the hand-off file replaces the job and no dialog is shown. With
// metPrintDialoog, a missing settings form or any result but Accepted prints nothing.
void TFrmSchermStam::DrukAf(bool metPrintDialoog) {
    // Stays in scope until the method returns, so it spans the dialog as well as the whole job.
    AfdrukBronnen bronnen(true);
    if (!NTPlatform()) {
        PrintViaStafdruk();
        return;
    }
    if (metPrintDialoog) {
        if (!fmPrinterInstellingen) return;
        fmPrinterInstellingen->Setup(33);
        if (ui::ShowModal(fmPrinterInstellingen) != QDialog::Accepted) return;
    }
    ui::Zandloper zandloper;
    PrintStamkaart();
}

// If werk throws, the job is aborted and the exception goes on to the caller. EndPrintJob stands
// outside the try, so a failure while closing does not lead to a second close.
void TFrmSchermStam::InEenPrintJob(const std::function<void()>& werk) {
    BeginPrintJob();
    try {
        werk();
    } catch (...) {
        AbortPrintJob();
        throw;
    }
    EndPrintJob();
}

void TFrmSchermStam::PrintStamkaart() {
    InEenPrintJob([this] { PrintStamkaartPagina(); });
}

// The orientation is set before the page size is read, so the pixels per millimetre are those of
// the portrait page, adjusted by the correction percentages of PagInst.
void TFrmSchermStam::BeginPrintJob() {
    print::Canvas& printer = print::Printer();
    printer.SetOrientation(print::Orientation::Portrait);
    const DuifSleutel s = Stamboom.Sleutel(1);
    printer.BeginDoc(QStringLiteral("Veldrinax") + core::RingToText(s.organ, QString::number(s.jaar), s.ring));
    PrintCanvas = &printer;
    printJob_ = true;
    bestePerJob_.clear();
    const StamMaat m = PrinterMaat(printer.PageWidth(), printer.PageHeight(), PagInst.xCorPerc, PagInst.yCorPerc);
    PixelsPerMmX = m.px;
    PixelsPerMmY = m.py;
    ZetMarges();
}

// Prints one bird's card in a job that is already open. The notes list is emptied first, so a
// series never carries notes from one bird to the next, and notitiesDoel_ is 20 only while the
// card is drawn, also when drawing throws.
void TFrmSchermStam::PrintStamkaartPagina() {
    if (!printJob_) return;
    NotitiesLijst.clear();
    notitiesDoel_ = 20;
    try {
        DrawStamkaart();
    } catch (...) {
        notitiesDoel_ = 0;
        throw;
    }
    notitiesDoel_ = 0;
    // Notes get a page of their own, started only when there is something to put on it.
    if (Keuzes().notitiesAlleDuiven && !NotitiesLijst.isEmpty()) {
        PrintVolgendePagina();
        PrintNotitiesLijst();
    }
}

void TFrmSchermStam::PrintVolgendePagina() {
    if (printJob_ && PrintCanvas) PrintCanvas->NewPage();
}

// The job state is cleared before EndDoc or Abort is called, hence the local copy of the pointer.
// If either throws, no job is left marked as open, and a second call returns at once.
void TFrmSchermStam::SluitPrintJob(bool afbreken) {
    if (!printJob_) return;
    print::Canvas* printer = PrintCanvas;
    printJob_ = false;
    PrintCanvas = nullptr;
    bestePerJob_.clear();
    if (!printer) return;
    if (afbreken)
        printer->Abort();
    else
        printer->EndDoc();
}

void TFrmSchermStam::EndPrintJob() { SluitPrintJob(false); }

void TFrmSchermStam::AbortPrintJob() { SluitPrintJob(true); }

void TFrmSchermStam::PrintNotitiesLijst() {
    if (!printJob_ || !PrintCanvas) return;
    // The callback lets the list ask for further pages within the same job.
    pedigree::PrintNotitiesLijst(*PrintCanvas, Maat(), NotitiesLijst, [this] { PrintVolgendePagina(); });
}

// Prints the notes as a separate job. The empty list is turned away before a job begins, so no
// blank page comes out.
void TFrmSchermStam::PrintNotities() {
    if (NotitiesLijst.isEmpty()) return;
    ui::Zandloper zandloper;
    InEenPrintJob([this] { PrintNotitiesLijst(); });
}

void TFrmSchermStam::RunStamkaartPreview() {
    if (!fmPreview) return;
    fmPreview->SetMode(7);
    const int keuze = ui::ShowModal(fmPreview);
    if (keuze == TfmPreview::mrAfdrukken)
        DrukAf(true);
    else if (keuze == TfmPreview::mrNaarBestand)
        SaveStamkaartAfbeelding(fmPreview->Picture(), Keuzes().layout);
}

// Takes the ring from the record tbDuiven stands on, so the caller must have placed it on the
// right bird.
void TFrmSchermStam::PrintViaStafdruk() {
    if (!core::DM) return;
    db::Dataset& duiven = core::DM->tbDuiven;
    const StamkaartKeuzes k = Keuzes();
    StafdrukGegevens g;
    g.organ = duiven.FieldByName(QStringLiteral("DuifOrgan")).AsString();
    g.jaar = duiven.FieldByName(QStringLiteral("DuifJaar")).AsString();
    g.ring = duiven.FieldByName(QStringLiteral("DuifRing")).AsString();
    for (int i = 0; i < 3; ++i) {
        g.foto[size_t(i)] = k.fotoBestand[i];
        g.fotoNaam[size_t(i)] = k.fotoNaam[i];
    }
    g.niveaus = Niveaus();
    QString fout;
    // With fout "disk full" the text ends in "niet schrijven (disk full)."; with an empty fout the
    // brackets are left out.
    if (!core::SaveTextLines(QString::fromLatin1(kStafdrukPar), StafdrukRegels(g), &fout))
        throw std::runtime_error(
            (QStringLiteral("Kan het bestand Stafdruk.par niet schrijven") +
             (fout.isEmpty() ? QString() : QStringLiteral(" (") + fout + u')') + u'.')
                .toStdString());
    // The outside program is never started from here: it either is not
    // there, or it is a program this platform cannot run.
    if (QFileInfo(QString::fromLatin1(kStafdrukProgramma)).isFile())
        ui::ShowMessage(QStringLiteral("Error loading Stafdruk.exe"));
    else
        ui::ShowMessage(QStringLiteral("File Stafdruk.exe not found"));
}
