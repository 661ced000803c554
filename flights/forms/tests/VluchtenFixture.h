#pragma once

// A start folder with the empty tables, a data module, the flights' forms
// and a script that answers and records every message box and modal form.

#include <QApplication>
#include <QTest>
#include <memory>

#include "core/EditionType.h"
#include "core/forms/UiMeldingen.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "platform/ui/Dialogs.h"

struct VluchtenFixture : DataModuleFixture {
    core::UiMeldingen uiMeldingen;
    core::Meldingen* vorige = nullptr;
    std::unique_ptr<ui::Script> script;

    void SetUp() override {
        DataModuleFixture::SetUp();
        vorige = core::SetMeldingen(&uiMeldingen);
        script = std::make_unique<ui::Script>();
        Open({&dm->tbVluchten, &dm->tbZoekVlu, &dm->tbPrestats, &dm->tbPrest, &dm->tbEigenaar, &dm->tbLosplts});
    }
    void TearDown() override {
        core::SetCurrentEdition(Edition::None);
        script.reset();
        core::SetMeldingen(vorige);
        DataModuleFixture::TearDown();
    }

    template <class T>
    static T& Toon(T& f) {
        f.show();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }

    static void Typ(QWidget* w, const QString& tekst) {
        w->setFocus();
        QTest::keyClicks(w, tekst);
    }

    QStringList Meldingen() const {
        QStringList uit;
        for (const ui::Shown& s : script->Messages()) uit << s.text;
        return uit;
    }

    // Saves a picture of the form when VUDA_SCHERMAFDRUK names a folder.
    static void Schermafdruk(QWidget& w, const char* naam) {
        const QByteArray map = qgetenv("VUDA_SCHERMAFDRUK");
        if (!map.isEmpty()) w.grab().save(QString::fromLocal8Bit(map) + '/' + naam + ".png");
    }
};
