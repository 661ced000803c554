#pragma once

// What every form test starts from: a start folder with the empty tables and
// a data module, the program's messages going through the dialog service,
// a script that answers and records every message box and modal form, and
// showing and typing as a user does. Each subsystem's fixture adds the
// tables and forms it needs.

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <memory>

#include "core/forms/UiMeldingen.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/Vormen.h"

struct FormFixture : DataModuleFixture {
    core::UiMeldingen uiMeldingen;
    core::Meldingen* vorige = nullptr;
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        DataModuleFixture::SetUp();
        vorige = core::SetMeldingen(&uiMeldingen);
        script = std::make_unique<ui::Script>();
    }
    void TearDown() override {
        script.reset();
        core::SetMeldingen(vorige);
        DataModuleFixture::TearDown();
    }

    // Shows the form and waits until it is active (see testsupport::Toon).
    template <class T>
    static T& Toon(T& form) {
        EXPECT_TRUE(testsupport::Toon(form));
        return form;
    }
    static void Typ(QWidget* w, const QString& tekst) { testsupport::Typ(w, tekst); }
    static void Schermafdruk(QWidget& w, const QString& naam) { testsupport::Schermafdruk(w, naam); }

    // The texts of the message boxes shown so far.
    QStringList Meldingen() const { return Teksten(*script); }
    static QStringList Teksten(const ui::Script& s) {
        QStringList uit;
        for (const ui::Shown& m : s.Messages()) uit << m.text;
        return uit;
    }
};
