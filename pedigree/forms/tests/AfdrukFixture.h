#pragma once

// The pedigree screen with its print options, the print dialog, the preview
// and its notes window, the owner settings and a PDF printer that never
// reaches a real one: what the print run, the series and the cards need.

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "core/PrintSettings.h"
#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "core/forms/Preview.h"
#include "core/forms/PrintIns.h"
#include "core/tests/PrintTestSupport.h"
#include "pedigree/forms/PrevNot.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/PrintStStart.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/tests/StamboomDuif.h"
#include "pigeons/forms/tests/VormFixture.h"
#include "platform/print/Printer/PrinterCanvas.h"

struct AfdrukFixture : VormFixture {
    std::unique_ptr<TSettingsFile> settings;

    void SetUp() override {
        VormFixture::SetUp();
        Open({&dm->tbDuiven2, &dm->tbVluchten, &dm->tbPrestatsD});
        Eigenaar("NL");
        core::SetCurrentEdition(Edition::NL);
        settings = std::make_unique<TSettingsFile>("Settings.cfg", Edition::NL, text::CodePage::Cp1252, 2026);
        fmGebruiker = new TfmGebruiker(*settings);
        core::SetOwnerBlockSource([] {
            core::OwnerBlock o;
            o.naam = "Jan Hokker";
            o.adres = "Duivenstraat 12";
            o.postCode = "1234 AB";
            o.woonplaats = "Hokdorp";
            o.telefoonnr1 = "0123-456789";
            return o;
        });
        fmPrinterInstellingen = new TfmPrinterInstellingen;
        fmPreview = new TfmPreview;
        FrmSchermStam = new TFrmSchermStam;
        FmPrintStOptions = new TFmPrintStOptions(settings.get());
        fmPreviewNotities = new TfmPreviewNotities;
        fmPreview->SetNotitiesForm(fmPreviewNotities);
        pedigree::InstalleerPrintStHaken();
        print::SystemPrinter().SelectPdf();
    }
    void TearDown() override {
        pedigree::VerwijderPrintStHaken();
        for (QDialog* f : std::initializer_list<QDialog*>{fmPreviewNotities, FmPrintStOptions, FrmSchermStam, fmPreview,
                                                         fmPrinterInstellingen, fmGebruiker})
            delete f;
        fmPreviewNotities = nullptr;
        FmPrintStOptions = nullptr;
        FrmSchermStam = nullptr;
        fmPreview = nullptr;
        fmPrinterInstellingen = nullptr;
        fmGebruiker = nullptr;
        core::SetOwnerBlockSource(nullptr);
        core::SetCurrentEdition(Edition::None);
        VormFixture::TearDown();
    }

    // A bird "NL", year, ring, with parents as "year/ring".
    void Duif(int jaar, const QString& ring, const QString& vader = {}, const QString& moeder = {},
              const QString& geslacht = {}, const QString& codes = {}) {
        VoegStamboomDuifToe(dm->tbDuiven, jaar, "NL", ring, "Naam " + ring, vader, moeder, geslacht, codes);
    }
    void Op(int jaar, const QString& ring) { ASSERT_TRUE(dm->tbDuiven.FindKey({jaar, "NL", ring})); }
    // A bird with its parents and grandparents: 7 birds, the subject 2020 "1000001".
    void Familie() {
        Duif(2020, "1000001", "2018/1000002", "2018/1000003", "M");
        Duif(2018, "1000002", "2016/1000004", "2016/1000005", "M");
        Duif(2018, "1000003", "2016/1000006", "2016/1000007", "V");
        Duif(2016, "1000004", "", "", "M");
        Duif(2016, "1000005", "", "", "V");
        Duif(2016, "1000006", "", "", "M");
        Duif(2016, "1000007", "", "", "V");
    }

    // The options as the print menu answered with a button of the form.
    void KiesInAfdrukmenu(QPushButton* TFmPrintStOptions::*knop) {
        script->OnModal("FmPrintStOptions", [knop](QDialog*) {
            (FmPrintStOptions->*knop)->click();
            return FmPrintStOptions->result();
        });
    }
    // The print dialog answered with OK (to the printer or "to a file").
    void PrintDialoog(bool naarBestand = false) {
        script->OnModal("fmPrinterInstellingen", [naarBestand](QDialog*) {
            fmPrinterInstellingen->cbAfdrukkenNaarBestand->setChecked(naarBestand);
            return int(ui::mrOk);
        });
    }
    QString PdfBestand(const QString& naam) {
        const QString pdf = start.File(naam + ".pdf");
        QFile::remove(pdf);
        print::SystemPrinter().SetPdfFile(pdf);
        return pdf;
    }
};
