#pragma once

// A start folder with the empty tables, the data module with the tables the
// imports use, an owner with named levels, a folder that stands for the
// stick holding the results file, and the files of the reader tests.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/forms/tests/FormFixture.h"
#include "imports/forms/ImportVorm.h"
#include "imports/tests/Bestanden.h"

struct ImportVormFixture : FormFixture {
    QString stick;

    void SetUp() override {
        FormFixture::SetUp();
        Open({&dm->tbVluchten, &dm->tbZoekVlu, &dm->tbPrest, &dm->tbPrestats, &dm->tbDuiven, &dm->tbEigenaar});
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"PrestNiv1", "Afdeling"}, {"PrestNiv3", "Rayon"}});
        stick = start.File("stick");
        QDir().mkpath(stick);
    }

    // What the data location holds, through cursors of the test's own.
    QStringList Inhoud(const QString& bestand) const {
        db::Dataset ds(QStringLiteral("tbKijk"));
        ds.SetTableName(bestand);
        ds.Open();
        QStringList rijen;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList velden;
            for (int i = 0; i < ds.FieldCount(); ++i)
                if (!ds.FieldAt(i).AsString().isEmpty()) velden << ds.FieldAt(i).FieldName() + u'=' + ds.FieldAt(i).AsString();
            rijen << velden.join(u'|');
        }
        return rijen;
    }
    static void Kies(imports::TImportVorm& f, int k, int m) { f.gbNiveaus->cbNiv[size_t(k)]->setCurrentIndex(m); }
    static void Start(imports::TImportVorm& f) { f.gbNiveaus->bbStartLezen->click(); }
};
