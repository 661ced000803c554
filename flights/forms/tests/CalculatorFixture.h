#pragma once

// A start folder with the empty tables, a data module, and a script that
// answers and records every message box, for the race calculators.

#include <QComboBox>
#include <QTest>

#include "core/EditionType.h"
#include "core/forms/UiMeldingen.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "platform/ui/Dialogs.h"

struct CalculatorFixture : DataModuleFixture {
    core::UiMeldingen uiMeldingen;
    core::Meldingen* vorige = nullptr;
    std::unique_ptr<ui::Script> script;
    Edition vorigeEditie = core::CurrentEdition();

    void SetUp() override {
        DataModuleFixture::SetUp();
        core::SetCurrentEdition(Edition::NL);
        vorige = core::SetMeldingen(&uiMeldingen);
        script = std::make_unique<ui::Script>();
        Open({&dm->tbEigenaar, &dm->tbLosplts});
    }
    void TearDown() override {
        script.reset();
        core::SetMeldingen(vorige);
        core::SetCurrentEdition(vorigeEditie);
        DataModuleFixture::TearDown();
    }

    void Toon(QWidget& f) {
        f.show();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    // Types into an edit as a user does and leaves it.
    static void Typ(QWidget* w, const QString& tekst, QWidget* daarna) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Home);
        QTest::keyClicks(w, tekst);
        daarna->setFocus();
        QApplication::processEvents();
    }

    static void Kies(QComboBox* lijst, const QString& naam) {
        const int index = lijst->findText(naam);
        ASSERT_GE(index, 0) << naam.toStdString();
        lijst->setCurrentIndex(index);
        emit lijst->activated(index);
    }

    QStringList Meldingen() const {
        QStringList uit;
        for (const ui::Shown& s : script->Messages()) uit << s.text;
        return uit;
    }
};
