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
#include "testsupport/TabelInhoud.h"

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
    QStringList Inhoud(const QString& bestand) const { return testsupport::TabelInhoud(QString(), bestand); }
    static void Kies(imports::TImportVorm& f, int k, int m) { f.gbNiveaus->cbNiv[size_t(k)]->setCurrentIndex(m); }
    static void Start(imports::TImportVorm& f) { f.gbNiveaus->bbStartLezen->click(); }
};
