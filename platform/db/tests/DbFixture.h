/*
 * Gives each database test its own Birds table on disk and short ways to fill and read it. The
 * fixture writes an empty table before the test body runs; the test then opens one or more cursors
 * on it, posts rows through one and compares the rings in view order.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

// A small pigeon-like table in a temporary folder.
inline db::TableDef BirdDef() {
    db::TableDef d;
    d.fileName = "Birds.db";
    d.fields = {db::IntField("Jaar"), db::TextField("Organ", 5), db::TextField("Ring", 7), db::TextField("Naam", 20),
                db::TextField("Dad", 2),  db::FloatField("Bedrag"), db::DateField("Datum"), db::LogicalField("Vlag"),
                db::MemoField("Notities", 200), db::Int32Field("Kleur")};
    // Ring is text, so within one Jaar and Organ "1000" comes before "20".
    d.primaryKey = {"Jaar", "Organ", "Ring"};
    d.indexes = {{"OpRingAflopend", {"Jaar", "Organ", "Ring"}, true, false, false},
                 {"OpNaam", {"Naam"}, false, true, false},
                 {"OpDad", {"Dad"}, false, false, false}};
    return d;
}

struct DbFixture : ::testing::Test {
    // Constructed before SetUp and destroyed after the test body's local datasets.
    testsupport::TempFolder folder;
    void SetUp() override { db::TableFile::Create(folder.Path(), BirdDef()); }

    std::unique_ptr<db::Dataset> OpenBirds(const QString& index = {}) {
        auto ds = std::make_unique<db::Dataset>("tbBirds");
        ds->SetDatabaseName(folder.Path());
        ds->SetTableName("birds.DB");  // resolved case-insensitively
        ds->SetIndexName(index);
        ds->Open();
        return ds;
    }

    // Jaar, Organ and Ring together must be new, or Post throws a DbError.
    static void Add(db::Dataset& ds, int jaar, const QString& organ, const QString& ring, const QString& naam = {},
                    const QString& dad = {}) {
        ds.Insert();
        ds.FieldByName("Jaar").SetAsInteger(jaar);
        ds.FieldByName("Organ").SetAsString(organ);
        ds.FieldByName("Ring").SetAsString(ring);
        ds.FieldByName("Naam").SetAsString(naam);
        ds.FieldByName("Dad").SetAsString(dad);
        ds.Post();
    }

    // Moves the cursor to the end, losing the caller's current record.
    static QStringList Rings(db::Dataset& ds) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("Ring").AsString();
        return out;
    }
};
