#pragma once

// The report windows on the small loft of the report tests, with the owner
// settings form, the print dialog and a PDF printer that never reaches a
// real one.

#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <memory>

#include "core/PrintSettings.h"
#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "core/forms/PrintIns.h"
#include "core/forms/tests/FormFixture.h"
#include "core/tests/PrintTestSupport.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "reports/tests/RapportFixture.h"

struct RapportVormFixture : RapportData<FormFixture> {
    std::unique_ptr<TSettingsFile> settings;
    core::MemoryPrintPreferences prefs;

    void SetUp() override {
        RapportData<FormFixture>::SetUp();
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
        RapportData<FormFixture>::TearDown();
    }

    // The print dialog answered with OK, to a text file or to the printer.
    void PrintDialoog(bool naarBestand) {
        script->OnModal("fmPrinterInstellingen", [naarBestand](QDialog*) {
            fmPrinterInstellingen->cbAfdrukkenNaarBestand->setChecked(naarBestand);
            return int(ui::mrOk);
        });
    }
    // Prints through the print dialog to a PDF file and gives its text.
    QString PrintNaarPdf(QPushButton* knop, const QString& naam) {
        const QString pdf = start.File(naam + ".pdf");
        print::SystemPrinter().SetPdfFile(pdf);
        PrintDialoog(false);
        QTest::mouseClick(knop, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(pdf)) << naam.toStdString();
        return printtest::PdfText(pdf);
    }
    // Saves through the print dialog as a text file and gives its bytes.
    QByteArray SlaTekstOp(QPushButton* knop, const QString& naam) {
        PrintDialoog(true);
        script->AnswerFile(start.File(naam));
        QTest::mouseClick(knop, Qt::LeftButton);
        QFile f(start.File(naam + ".txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not saved>");
    }
};
