#pragma once

// A start folder with the empty tables, a data module, and a script that
// answers and records every message box, for the race calculators.

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "core/EditionType.h"
#include "core/forms/tests/FormFixture.h"

struct CalculatorFixture : FormFixture {
    Edition vorigeEditie = core::CurrentEdition();

    void SetUp() override {
        FormFixture::SetUp();
        core::SetCurrentEdition(Edition::NL);
        Open({&dm->tbEigenaar, &dm->tbLosplts});
    }
    void TearDown() override {
        core::SetCurrentEdition(vorigeEditie);
        FormFixture::TearDown();
    }


    using FormFixture::Typ;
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

};
