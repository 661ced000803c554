#pragma once

// A start folder as the main program leaves it (its tables, an edition
// marker) with the small test map and its calibration, and the windows of
// the flight-line program made in it. Messages and modal windows go to the
// test's script.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <memory>

#include "core/Schema.h"
#include "core/forms/UiMeldingen.h"
#include "flightlines/DatMod.h"
#include "flightlines/forms/Analyse.h"
#include "flightlines/forms/Kiezers.h"
#include "flightlines/forms/Koppelen.h"
#include "flightlines/forms/LijntrekStart.h"
#include "flightlines/forms/Onderhoud.h"
#include "flightlines/forms/VluLijn.h"
#include "flightlines/Coordconv.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

struct LijntrekFixture : ::testing::Test {
    testsupport::TempFolder start;
    std::unique_ptr<ui::Script> script;
    core::UiMeldingen uiMeldingen;
    core::Meldingen* vorige = nullptr;

    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        const QDir kaarten(testsupport::SourceDir() + "/app/lijntrek/kaarten");
        for (const QString& n : kaarten.entryList(QDir::Files)) QFile::copy(kaarten.filePath(n), start.File(n));
        script = std::make_unique<ui::Script>();
        vorige = core::SetMeldingen(&uiMeldingen);
    }
    void TearDown() override {
        flightlines::RuimVenstersOp();
        core::SetMeldingen(vorige);
        script.reset();
    }

    // Makes the windows and waits for the first paint's work.
    void Start(flightlines::VlEditie editie = flightlines::VlEditie::NL) {
        flightlines::MaakVensters(editie);
        QSignalSpy klaar(flightlines::fmVluchtLijnen, &flightlines::TfmVluchtLijnen::EersteTekeningKlaar);
        flightlines::fmVluchtLijnen->show();
        ASSERT_TRUE(klaar.wait(5000));
    }

    QStringList Meldingen() const {
        QStringList uit;
        for (const ui::Shown& m : script->Messages()) uit << m.text;
        return uit;
    }

    // A row of the release-point or place table, as the main program stores it.
    static void Rij(const QString& tabel, const QString& naam, const QString& breedte, const QString& lengte,
                    const QString& x = {}, const QString& y = {}) {
        db::Dataset ds;
        ds.SetTableName(tabel);
        ds.Open();
        ds.Append();
        ds.FieldByName(tabel.startsWith("Losplts") ? "Losplaats" : "Plaats").SetAsString(naam);
        ds.FieldByName("YBreedte").SetAsString(breedte);
        ds.FieldByName("XLengte").SetAsString(lengte);
        ds.FieldByName("XCoord").SetAsString(x);
        ds.FieldByName("YCoord").SetAsString(y);
        ds.Post();
    }

    // The next showing of a chooser narrows to the text and closes with OK
    // on the first row (or cancels).
    void Kies(const QString& venster, const QString& zoek, int antwoord = ui::mrOk) {
        script->OnModal(venster, [zoek, antwoord](QDialog* d) {
            auto* k = static_cast<flightlines::KiesVenster*>(d);
            k->FormActivate();
            k->edPlaats->setText(zoek);
            return antwoord;
        });
    }
};
