#pragma once

// The list windows on a small loft: the main window of an edition (with
// the owner's name and member number in its settings), the owner settings
// form, the print dialog, the layout dialog, the list viewer and a PDF
// printer that never reaches a real one.

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/PrintSettings.h"
#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/FormFixture.h"
#include "core/tests/PrintTestSupport.h"
#include "lists/forms/DsLayout.h"
#include "lists/forms/LijstenScherm.h"
#include "lists/tests/LijstFixture.h"
#include "platform/print/Printer/PrinterCanvas.h"

struct LijstVormFixture : LijstData<FormFixture> {
    std::unique_ptr<TfmHoofdScherm> hoofdscherm;
    core::MemoryPrintPreferences prefs;

    // The marker files of the edition.
    virtual QStringList Markers() const { return {"NLD.9"}; }

    void SetUp() override {
        LijstData<FormFixture>::SetUp();
        for (const QString& m : Markers()) start.Write(m, "");
        start.Write("Settings.cfg", "EigenaarNaam=Jan de Vries\r\nLidnummer=12345678\r\n");
        hoofdscherm = std::make_unique<TfmHoofdScherm>();
        fmHoofdScherm = hoofdscherm.get();
        core::SetUserPrintPreferences(&prefs);
        print::SystemPrinter().SelectPdf();
        fmGebruiker = new TfmGebruiker(*fmHoofdScherm->SettingsFile());
        fmPrinterInstellingen = new TfmPrinterInstellingen;
        fmDfSelLayout = new TfmDfSelLayout;
        fmLijstenScherm = new TfmLijstenScherm;
    }
    void TearDown() override {
        delete fmLijstenScherm;
        fmLijstenScherm = nullptr;
        delete fmDfSelLayout;
        fmDfSelLayout = nullptr;
        delete fmPrinterInstellingen;
        fmPrinterInstellingen = nullptr;
        delete fmGebruiker;
        fmGebruiker = nullptr;
        core::SetUserPrintPreferences(nullptr);
        fmHoofdScherm = nullptr;
        hoofdscherm.reset();
        core::SetCurrentEdition(Edition::None);
        LijstData<FormFixture>::TearDown();
    }

    TSettingsFile& Instellingen() { return *fmHoofdScherm->SettingsFile(); }

    // The print dialog answered with OK, to a text file or to the printer.
    void PrintDialoog(bool naarBestand) {
        script->OnModal("fmPrinterInstellingen", [naarBestand](QDialog*) {
            fmPrinterInstellingen->cbAfdrukkenNaarBestand->setChecked(naarBestand);
            return int(ui::mrOk);
        });
    }
    // Prints through the print dialog to a PDF file and gives its text.
    QString PrintNaarPdf(QPushButton* knop, const QString& naam, int* bladen = nullptr) {
        const QString pdf = start.File(naam + ".pdf");
        print::SystemPrinter().SetPdfFile(pdf);
        PrintDialoog(false);
        QTest::mouseClick(knop, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(pdf)) << naam.toStdString();
        if (bladen) *bladen = printtest::PdfPages(pdf);
        return printtest::PdfText(pdf);
    }
    // What the list viewer shows at its next showing: caption, text and
    // whether its print button shows.
    struct Getoond {
        QString caption, tekst;
        bool afdrukken = false;
        bool gezien = false;
    };
    std::shared_ptr<Getoond> VangViewer() {
        auto g = std::make_shared<Getoond>();
        script->OnModal("fmLijstenScherm", [g](QDialog* d) {
            auto* v = static_cast<TfmLijstenScherm*>(d);
            g->caption = v->windowTitle();
            g->tekst = v->RichEdit1->toPlainText();
            g->afdrukken = !v->bbAfdrukken->isHidden();
            g->gezien = true;
            return int(ui::mrOk);
        });
        return g;
    }
};
