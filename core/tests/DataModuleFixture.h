#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <memory>

#include "core/Melding.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "testsupport/TempFolder.h"

// A start folder holding the empty tables of the data location and of the
// start folder, a data module as DM, and a recorder for the messages shown.
struct DataModuleFixture : ::testing::Test {
    testsupport::TempFolder start;
    core::MeldingOpname meldingen;
    std::unique_ptr<core::TDM> dm;

    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        dm = std::make_unique<core::TDM>();
        core::DM = dm.get();
    }
    void TearDown() override { dm.reset(); }

    void Open(std::initializer_list<db::Dataset*> datasets) {
        for (db::Dataset* ds : datasets) ds->Open();
    }

    // Posts a row through the dataset; the values are texts by field name.
    static void Put(db::Dataset& ds, std::initializer_list<std::pair<const char*, QString>> values) {
        ds.Insert();
        for (const auto& [field, value] : values) ds.FieldByName(field).SetAsString(value);
        ds.Post();
    }

    static void AddBird(db::Dataset& ds, int jaar, const QString& organ, const QString& ring, const QString& naam = {}) {
        Put(ds, {{"DuifJaar", QString::number(jaar)}, {"DuifOrgan", organ}, {"DuifRing", ring}, {"Duifnaam", naam}});
    }

    static QStringList Column(db::Dataset& ds, const char* field) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(field).AsString();
        return out;
    }
};
