/*
 * Lets the user pick a printer and print options, and keeps those choices where the printing code
 * reads them. Setup comes first and decides by print kind which options are visible; showEvent
 * then loads the font and line preferences. A click on these, or the choice of a printer, takes
 * effect at once in the shared preferences or the system printer, not only on OK. Every way of
 * closing passes through done, which saves the preferences, and afterwards the caller reads the
 * remaining choices from the getters.
 */
#include "core/forms/PrintIns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/PrintKinds.h"
#include "core/PrintSettings.h"
#include "core/forms/RadioGroup.h"
#include "platform/db/Errors.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmPrinterInstellingen* fmPrinterInstellingen = nullptr;

using namespace core;

TfmPrinterInstellingen::TfmPrinterInstellingen(QWidget* parent) : QDialog(parent) {
    setObjectName("fmPrinterInstellingen");
    setWindowTitle("Afdrukken");

    gbPrinter = ui::Named<QGroupBox>(this, "gbPrinter", "Printer");
    cbPrinters = ui::Named<QComboBox>(gbPrinter, "cbPrinters");
    cbPrinters->setMinimumWidth(260);
    bbPrinterSetup = ui::Named<QPushButton>(gbPrinter, "bbPrinterSetup");
    bbPrinterSetup->setToolTip("Printerinstelling");
    bbPrinterSetup->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    bbPrinterSetup->setAutoDefault(false);
    auto* printerRij = new QHBoxLayout(gbPrinter);
    printerRij->addWidget(cbPrinters, 1);
    printerRij->addWidget(bbPrinterSetup);

    cbAfdrukkenNaarBestand = ui::Named<QCheckBox>(this, "cbAfdrukkenNaarBestand", "Afdrukken naar bestand");

    rgAfdrukstand = new TRadioGroup("rgAfdrukstand", "Afdrukstand", this);
    rgAfdrukstand->SetItems({"Staand", "Liggend"});
    rgAfdrukstand->SetItemIndex(0);

    rgLettertype = new TRadioGroup("rgLettertype", "Standaard lettertype bij afdrukken", this);
    // No choice is set here, as showEvent sets it from the preferences at each show.
    rgLettertype->SetItems({"Normaal", "Groot"});

    lbLetterGrootte = ui::Named<QLabel>(this, "lbLetterGrootte", "Lettergrootte");
    cbLetterGrootte = ui::Named<QComboBox>(this, "cbLetterGrootte");
    cbLetterGrootte->addItems({"6", "7", "8", "9"});
    // Index 3 is size 9, the starting choice.
    cbLetterGrootte->setCurrentIndex(3);
    lbLetterGrootte->setBuddy(cbLetterGrootte);

    cbTussenlijnen = ui::Named<QCheckBox>(this, "cbTussenlijnen", "Tussenlijnen in lijsten");

    bbPrinten = ui::Named<QPushButton>(this, "bbPrinten", "Afdrukken");
    bbPrinten->setDefault(true);

    // Hidden options take no room: each row closes up around what is shown.
    auto* form = new QVBoxLayout(this);
    form->addWidget(gbPrinter);
    auto* groepen = new QHBoxLayout;
    groepen->addWidget(rgAfdrukstand);
    groepen->addWidget(rgLettertype);
    form->addLayout(groepen);
    auto* grootte = new QHBoxLayout;
    grootte->addWidget(lbLetterGrootte);
    grootte->addWidget(cbLetterGrootte);
    grootte->addStretch();
    form->addLayout(grootte);
    form->addWidget(cbTussenlijnen);
    form->addWidget(cbAfdrukkenNaarBestand);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbPrinten);
    form->addLayout(knoppen);
    // Makes the dialog follow its layout's size, so it shrinks and grows as Setup hides and shows
    // options.
    form->setSizeConstraint(QLayout::SetFixedSize);

    VulPrinters();

    connect(rgLettertype, &TRadioGroup::Clicked, this,
            [](int index) { ui::Guard([index] { UserPrintPreferences().SetLettertype(index); }); });
    // The signal clicked comes only from the user; setChecked in showEvent does not raise it, so
    // loading a preference never writes it back.
    connect(cbTussenlijnen, &QCheckBox::clicked, this,
            [](bool on) { ui::Guard([on] { UserPrintPreferences().SetTussenlijnen(on); }); });
    connect(cbPrinters, &QComboBox::activated, this, [this](int index) { PrinterGekozen(index); });
    connect(bbPrinterSetup, &QPushButton::clicked, this, [this] { PrinterSetup(); });
    connect(bbPrinten, &QPushButton::clicked, this, [this] { Printen(); });
}

// Rebuilds the list and selects the printer now in use. The PDF entry must stay last, because
// PrinterGekozen knows it by its position. A printer name that is not in the list gives index -1,
// which leaves the box without a selection.
void TfmPrinterInstellingen::VulPrinters() {
    const print::PrinterCanvas& printer = print::SystemPrinter();
    cbPrinters->clear();
    cbPrinters->addItems(print::PrinterCanvas::SystemPrinters());
    cbPrinters->addItem(print::PdfPrinterText());   // always there: a machine without printer can still print
    cbPrinters->setCurrentIndex(printer.IsPdf() ? cbPrinters->count() - 1 : cbPrinters->findText(printer.PrinterName()));
}

void TfmPrinterInstellingen::PrinterGekozen(int index) {
    ui::Guard([this, index] {
        // With two system printers the box has three entries: 0 and 1 are chosen by name, and 2 is
        // PDF.
        if (index == cbPrinters->count() - 1)
            print::SystemPrinter().SelectPdf();
        else if (index >= 0)
            print::SystemPrinter().SelectPrinter(cbPrinters->itemText(index));
    });
}

void TfmPrinterInstellingen::PrinterSetup() {
    ui::Guard([this] {
        // The page dialog works directly on the shared printer object, so the list is filled again
        // afterwards to show the printer as it then stands.
        QPageSetupDialog dialog(print::SystemPrinter().QtPrinter(), this);
        dialog.setObjectName("PrinterSetupDialog1");
        ui::ShowModal(&dialog);
        VulPrinters();
    });
}

void TfmPrinterInstellingen::Setup(int printKind) {
    // The options are bits in one number, kept because AfdrukkenNaarBestand needs them later.
    // Hiding an option does not reset it, so its value is still there when a later print kind
    // offers it again.
    opties_ = PrintKindOptions(printKind);
    rgLettertype->setVisible(opties_ & poLettertype);
    rgAfdrukstand->setVisible(opties_ & poAfdrukstand);
    cbTussenlijnen->setVisible(opties_ & poTussenlijnen);
    cbAfdrukkenNaarBestand->setVisible(opties_ & poNaarBestand);
    lbLetterGrootte->setVisible(opties_ & poLetterGrootte);
    cbLetterGrootte->setVisible(opties_ & poLetterGrootte);
}

bool TfmPrinterInstellingen::AfdrukkenNaarBestand() const {
    // The tick can remain from an earlier print kind that offered it. Without the test on the
    // option bit, a hidden tick would still send the print to a file.
    return (opties_ & poNaarBestand) && cbAfdrukkenNaarBestand->isChecked();
}

// Reads the group whether or not it is offered, so this answer has a meaning only for print kinds
// with an orientation option.
bool TfmPrinterInstellingen::Liggend() const { return rgAfdrukstand->ItemIndex() == 1; }

// Turns the position into a size: index 0 is 6 and index 3 is 9. This holds only while the list in
// the constructor starts at 6 and goes up by one.
int TfmPrinterInstellingen::LetterGrootte() const { return cbLetterGrootte->currentIndex() + 6; }

void TfmPrinterInstellingen::showEvent(QShowEvent* e) {
    const PrintPreferences& prefs = UserPrintPreferences();
    // Any stored value other than 1 is shown as "Normaal".
    rgLettertype->SetItemIndex(prefs.GetLettertype() == 1 ? 1 : 0);
    cbTussenlijnen->setChecked(prefs.GetTussenlijnen());
    QDialog::showEvent(e);
}

void TfmPrinterInstellingen::Printen() {
    ui::Guard([this] {
        print::PrinterCanvas& printer = print::SystemPrinter();
        // A PDF needs a file name before printing starts. When the output goes to a file by the
        // tick box, the PDF printer is not used and the question is skipped.
        if (printer.IsPdf() && !AfdrukkenNaarBestand()) {
            QString file = ui::GetSaveFileName(this, "Afdrukken naar PDF-bestand", printer.PdfFile(), "PDF (*.pdf)");
            if (file.isEmpty()) return;   // no file chosen: the dialog stays open
            // Adds the extension unless it is there in upper or lower case: "lijst" becomes
            // "lijst.pdf", "lijst.PDF" stays, and "lijst.txt" becomes "lijst.txt.pdf".
            if (QFileInfo(file).suffix().compare("pdf", Qt::CaseInsensitive) != 0) file += ".pdf";
            printer.SetPdfFile(file);
        }
        // Reached only with a file name where one is needed; accept continues in done, which can
        // still keep the dialog open.
        accept();
    });
}

// Both accept and reject arrive here, so a cancelled dialog also saves the font and line choices.
// Errors are caught inside, since this can be called from a Qt event such as closing the window,
// and exceptions must not pass through Qt's event handling.
void TfmPrinterInstellingen::done(int result) {
    // The owner settings are written however the dialog closes; when they
    // cannot be, the error is shown and the dialog stays open.
    try {
        UserPrintPreferences().SaveInstellingen();
    } catch (const db::AbortError&) {
        // An abort keeps the dialog open without a message, so this handler has to stand before
        // the general one.
        return;
    } catch (const std::exception& e) {
        ui::ShowException(e);
        return;
    }
    QDialog::done(result);
}
