#pragma once

// The breeding forms over a start folder with the empty tables: the pair
// form, the round form, the pair search and the calculator as the program
// makes them, an owner record and a few helpers that store pairs.

#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include "breeding/Kweek.h"
#include "breeding/forms/KopCalc.h"
#include "breeding/forms/KopKwk.h"
#include "breeding/forms/KopOnd.h"
#include "breeding/forms/KwkOnd.h"
#include "breeding/forms/ZoekKop.h"
#include "core/forms/tests/FormFixture.h"
#include "breeding/tests/KweekRijen.h"

struct KweekVormFixture : FormFixture {
    void SetUp() override {
        FormFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbKoppels, &dm->tbKweek, &dm->tbZoekKoppel, &dm->tbKweekOpSl1, &dm->tbKweekOpSl2,
              &dm->tbEigenaar, &dm->tbKopSel, &dm->tbRassen, &dm->tbDuifCtr});
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"KweekJaar", "2024"}, {"Landnaam", "NL"}});
        fmBepalingKoppeldatum = new TfmBepalingKoppeldatum;
        fmZoekKop = new TfmZoekKop;
        fmKopOnd = new TfmKopOnd;
        fmKweekOnd = new TfmKweekOnd;
        fmKoppelsKweek = new TfmKoppelsKweek;
    }
    void TearDown() override {
        for (QDialog* d : std::initializer_list<QDialog*>{fmKoppelsKweek, fmKweekOnd, fmKopOnd, fmZoekKop,
                                                          fmBepalingKoppeldatum})
            delete d;
        fmKoppelsKweek = nullptr;
        fmKweekOnd = nullptr;
        fmKopOnd = nullptr;
        fmZoekKop = nullptr;
        fmBepalingKoppeldatum = nullptr;
        FormFixture::TearDown();
    }
    void AddKoppel(int jaar, const QString& baknr, int nr, const breeding::Ring& vader, const breeding::Ring& moeder,
                   const QString& ras = {}) {
        PutKoppel(dm->tbKoppels, jaar, baknr, nr, vader, moeder, ras);
    }
    // Moves the focus as a user does with the mouse.
    static void Naar(QWidget* w) {
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    void AddRonde(int jaar, const QString& baknr, int nr, int ronde, const breeding::Ring& jong1 = {},
                  const breeding::Ring& jong2 = {}, const QDate& jongen = {}) {
        PutRonde(dm->tbKweek, jaar, baknr, nr, ronde, jong1, jong2, jongen);
    }
    int Aantal(db::Dataset& ds) {
        ds.Refresh();
        return ds.RecordCount();
    }
};
