#pragma once

// A form test that prints: the owner settings form, the print dialog
// answered by the script, and a PDF printer that never reaches a real one.
// Base is a FormFixture (or a fixture built on one).

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/PrintSettings.h"
#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "core/forms/PrintIns.h"
#include "core/tests/PrintTestSupport.h"
#include "platform/print/Printer/PrinterCanvas.h"

template <class Base>
struct PrintVormen : Base {
    std::unique_ptr<TSettingsFile> settings;
    core::MemoryPrintPreferences prefs;

    void SetUp() override {
        Base::SetUp();
        core::SetCurrentEdition(Edition::NL);
        core::SetUserPrintPreferences(&prefs);
        print::SystemPrinter().SelectPdf();
        settings = std::make_unique<TSettingsFile>("Settings.cfg", Edition::NL, EditionCodePage(Edition::NL));
        fmGebruiker = new TfmGebruiker(*settings);
        fmPrinterInstellingen = new TfmPrinterInstellingen;
    }
    void TearDown() override {
        delete fmPrinterInstellingen;
        fmPrinterInstellingen = nullptr;
        delete fmGebruiker;
        fmGebruiker = nullptr;
        core::SetUserPrintPreferences(nullptr);
        core::SetCurrentEdition(Edition::None);
        Base::TearDown();
    }

    // The print dialog answered with OK, to a text file or to the printer.
    void PrintDialoog(bool naarBestand) {
        this->script->OnModal("fmPrinterInstellingen", [naarBestand](QDialog*) {
            fmPrinterInstellingen->cbAfdrukkenNaarBestand->setChecked(naarBestand);
            return int(ui::mrOk);
        });
    }
    // The PDF file a print through knop writes ("" when none is written).
    QString PrintPdf(QPushButton* knop, const QString& naam) {
        const QString pdf = this->start.File(naam + ".pdf");
        print::SystemPrinter().SetPdfFile(pdf);
        PrintDialoog(false);
        QTest::mouseClick(knop, Qt::LeftButton);
        return QFile::exists(pdf) ? pdf : QString();
    }
    // Prints through the print dialog to a PDF file and gives its text.
    QString PrintNaarPdf(QPushButton* knop, const QString& naam) {
        const QString pdf = PrintPdf(knop, naam);
        EXPECT_FALSE(pdf.isEmpty()) << naam.toStdString();
        return pdf.isEmpty() ? QString() : printtest::PdfText(pdf);
    }
    // Saves through the print dialog as a text file and gives its bytes.
    QByteArray SlaTekstOp(QPushButton* knop, const QString& naam) {
        PrintDialoog(true);
        this->script->AnswerFile(this->start.File(naam));
        QTest::mouseClick(knop, Qt::LeftButton);
        QFile f(this->start.File(naam + ".txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not saved>");
    }
};
