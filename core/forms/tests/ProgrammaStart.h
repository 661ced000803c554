#pragma once

// For tests that run the real start-up: a Dutch start folder with the empty
// tables, the program started in it, and its first paint waited for.

#include <QSignalSpy>

#include "core/Schema.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "testsupport/TempFolder.h"

// True when the main window was shown and painted.
inline bool StartInNederlandseMap(const testsupport::TempFolder& folder) {
    folder.Write("NLD.9", "");
    folder.Write("Pluvak9.cfg", "");
    core::CreateTables(folder.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(folder.Path(), core::TabelPlaats::Startmap);
    if (!core::StartVuda()) return false;
    QSignalSpy painted(fmHoofdScherm, &TfmHoofdScherm::EerstePaint);
    return painted.wait(5000);
}
