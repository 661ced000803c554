#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "core/Diensten.h"
#include "core/Schema.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

// A start folder that holds the loft's empty tables, the Dutch edition
// marker and the data marker, and the program started in it through the
// real start-up. The test's messages and modal forms go to its script.
class ProgrammaFixture : public ::testing::Test {
protected:
    testsupport::TempFolder start;
    ui::Script script;

    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        start.Write("NLD.9", "");
        start.Write("Pluvak9.cfg", "");
    }
    void TearDown() override {
        core::StopVuda();
        core::GetDiensten() = {};
    }
    // Starts the program and waits until its first paint has run its checks.
    void Start() {
        ASSERT_TRUE(core::StartVuda());
        QSignalSpy painted(fmHoofdScherm, &TfmHoofdScherm::EerstePaint);
        ASSERT_TRUE(painted.wait(5000));
    }
    // One more paint of the main window and the checks it runs afterwards.
    static void Paint() {
        fmHoofdScherm->repaint();
        QCoreApplication::processEvents();
    }
    QStringList Messages() const {
        QStringList out;
        for (const auto& m : script.Messages()) out << m.text;
        return out;
    }
};
