#pragma once

// A start folder of the Dutch edition with every table empty, and the data
// module opened over it once a benchmark has filled the tables it needs.

#include <functional>
#include <memory>

#include "core/HulpfunctiesDb.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "testsupport/TempFolder.h"

struct BenchHok {
    testsupport::TempFolder start;
    core::MeldingOpname meldingen;
    std::unique_ptr<core::TDM> dm;

    BenchHok() {
        start.Write("NLD.9", "");
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    }
    // The data module with every table closed; a benchmark opens what it needs.
    void MaakDataModule() {
        dm = std::make_unique<core::TDM>();
        core::DM = dm.get();
    }
    // `voorHetOpenen` runs once the data module exists, before its tables open
    // (a benchmark of forms makes its main window there).
    void OpenDataModule(const std::function<void()>& voorHetOpenen = {}) {
        MaakDataModule();
        if (voorHetOpenen) voorHetOpenen();
        core::OpenAllTables(QString());
    }
    ~BenchHok() {
        if (!dm) return;
        core::CloseAllTables();
        core::DM = nullptr;
    }
};
