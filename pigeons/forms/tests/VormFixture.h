#pragma once

// A start folder with the empty tables, a data module, the long-lived forms
// of the pigeon form, photos and master lists, and a script that answers and
// records every message box and modal form (the logic library's messages
// included).

#include <QComboBox>

#include "core/forms/tests/FormFixture.h"
#include "pigeons/forms/StamOnd2.h"
#include "pigeons/forms/StamOnd2Start.h"

struct VormFixture : FormFixture {
    decltype(TfmStamOnd2::KiesOuder) standaardKiesOuder = TfmStamOnd2::KiesOuder;

    void SetUp() override {
        FormFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbDuifCtr, &dm->tbZoekRing, &dm->tbEigenaar, &dm->tbDuifCods, &dm->tbDfKleur,
              &dm->tbLanden, &dm->tbRassen, &dm->tbAdressen, &dm->tbDiaryPg3});
        MaakStamOnd2Vormen();
    }
    void TearDown() override {
        VernietigStamOnd2Vormen();
        TfmStamOnd2::KiesOuder = standaardKiesOuder;
        TfmStamOnd2::ToonNotities = nullptr;
        TfmStamOnd2::ToonDagboek = nullptr;
        FormFixture::TearDown();
    }

    void Eigenaar(const QString& land, const QString& kweekCode = {}) {
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"Landnaam", land}, {"KweekDfCode", kweekCode}});
    }

    // Shows the pigeon form as its callers do, but without a modal loop.
    TfmStamOnd2& Toon(int mode) {
        TfmStamOnd2& f = *fmStamOnd2;
        if (mode == 1) f.SetModeToevoegen();
        if (mode == 2) f.SetModeBewerken();
        if (mode == 3) f.SetModeJongeDuif();
        return FormFixture::Toon(f);
    }
    using FormFixture::Toon;

    static void Kies(QComboBox* lijst, int index) {
        lijst->setCurrentIndex(index);
        emit lijst->activated(index);
    }


    // Every stored bird with every field, to see that nothing else changed.
    QStringList AlleDuiven() {
        db::Dataset ds;
        ds.SetTableName("Duiven.db");
        ds.Open();
        QStringList uit;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList velden;
            for (int i = 0; i < ds.FieldCount(); ++i) velden << ds.FieldAt(i).AsString();
            uit << velden.join('|');
        }
        return uit;
    }
};
