#pragma once

// A start folder with the empty tables of the data location, the import's
// own cursors over them, and ways to look at what an import stored.

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <memory>

#include "core/Melding.h"
#include "core/Schema.h"
#include "core/tests/QStringPrint.h"
#include "imports/Schrijver.h"
#include "platform/db/Dataset.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TabelInhoud.h"

// A level mapping: file level k onto owner level m for each pair (k, m).
inline imports::Toewijzing Map(std::initializer_list<std::pair<int, int>> paren) {
    imports::Toewijzing t = imports::GeenToewijzing();
    for (auto [k, m] : paren) t[size_t(k)] = m;
    return t;
}

struct ImportFixture : ::testing::Test {
    testsupport::TempFolder start;
    core::MeldingOpname meldingen;
    std::unique_ptr<imports::ImportTabellen> tabellen;

    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        tabellen = std::make_unique<imports::ImportTabellen>(start.Path());
    }

    // Every stored row of a table as "field=value|..." texts (blank fields
    // left out), in key order: two snapshots compare whole tables.
    QStringList Inhoud(const QString& bestand) const { return testsupport::TabelInhoud(start.Path(), bestand); }
    QStringList Alles() const {
        return Inhoud(QStringLiteral("VLUCHTEN.db")) + QStringList{QStringLiteral("--")} +
               Inhoud(QStringLiteral("PRESTATS.DB")) + QStringList{QStringLiteral("--")} + Inhoud(QStringLiteral("Duiven.db"));
    }

    // The stored row of a table with that key, through a fresh cursor; the
    // test fails when there is none.
    struct Rij {
        std::shared_ptr<db::Dataset> ds;
        bool gevonden = false;
        QString S(const QString& veld) const { return ds->FieldByName(veld).AsString(); }
        int I(const QString& veld) const { return ds->FieldByName(veld).AsInteger(); }
        double F(const QString& veld) const { return ds->FieldByName(veld).AsFloat(); }
        QDate D(const QString& veld) const { return ds->FieldByName(veld).AsDate(); }
        bool Leeg(const QString& veld) const { return ds->FieldByName(veld).IsNull(); }
    };
    Rij Zoek(const QString& bestand, const QString& index, const QVariantList& sleutel) const {
        Rij r;
        r.ds = std::make_shared<db::Dataset>(QStringLiteral("tbKijk"));
        r.ds->SetDatabaseName(start.Path());
        r.ds->SetTableName(bestand);
        r.ds->SetIndexFieldNames(index);
        r.ds->Open();
        r.gevonden = r.ds->FindKey(sleutel);
        EXPECT_TRUE(r.gevonden) << bestand.toStdString();
        return r;
    }
    Rij Vlucht(const QDate& datum, const QString& code) const {
        return Zoek(QStringLiteral("VLUCHTEN.db"), QStringLiteral("Vluchtdatum;Vluchtcode"), {datum, code});
    }
    Rij Prestatie(int jaar, const QString& organ, const QString& ring, const QDate& datum, const QString& code) const {
        return Zoek(QStringLiteral("PRESTATS.DB"), QStringLiteral("DuifJaar;DuifOrgan;DuifRing;Vluchtdatum;Vluchtcode"),
                    {jaar, organ, ring, datum, code});
    }
    Rij Duif(int jaar, const QString& organ, const QString& ring) const {
        return Zoek(QStringLiteral("Duiven.db"), QStringLiteral("DuifJaar;DuifOrgan;DuifRing"), {jaar, organ, ring});
    }
    int Aantal(const QString& bestand) const { return int(Inhoud(bestand).size()); }
};
