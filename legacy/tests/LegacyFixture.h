#pragma once

// A fresh start folder with the empty tables, a folder of old-edition files
// next to it, and ways to write fixed-column lines and look at what an
// import stored.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/tests/QStringPrint.h"
#include "platform/db/Dataset.h"
#include "platform/text/CodePage.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TabelInhoud.h"

// A fixed-column line: text put at a column (1-based); the gaps are blanks.
class Lijn {
public:
    Lijn& Zet(int kolom, const QString& tekst) {
        if (regel_.size() < kolom - 1 + tekst.size()) regel_ = regel_.leftJustified(kolom - 1 + tekst.size(), u' ');
        regel_.replace(kolom - 1, tekst.size(), tekst);
        return *this;
    }
    // A number right-aligned in a field of the width.
    Lijn& Getal(int kolom, int breedte, qint64 waarde) { return Zet(kolom, QString::number(waarde).rightJustified(breedte, u' ')); }
    operator QString() const { return regel_; }
    QString Tekst() const { return regel_; }

private:
    QString regel_;
};

// The full year the program makes of a two-digit year.
inline int Jaar2(int yy) { return core::VolledigJaar(yy); }

struct LegacyFixture : ::testing::Test {
    testsupport::TempFolder start;
    QTemporaryDir oud;

    void SetUp() override { core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie); }

    // Writes lines into the old folder in DOS code page 850 with CR LF.
    void Bestand(const QString& naam, const QStringList& regels) const {
        QFile f(QDir(oud.path()).filePath(naam));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& r : regels) f.write(text::Encode(r, text::CodePage::Cp850) + "\r\n");
    }

    // Every stored row of a table as "field=value|..." texts (blank fields
    // left out), in key order: two snapshots compare whole tables.
    QStringList Inhoud(const QString& bestand) const { return testsupport::TabelInhoud(start.Path(), bestand); }
    int Aantal(const QString& bestand) const { return int(Inhoud(bestand).size()); }

    struct Rij {
        std::shared_ptr<db::Dataset> ds;
        bool gevonden = false;
        QString S(const QString& veld) const { return ds->FieldByName(veld).AsString(); }
        int I(const QString& veld) const { return ds->FieldByName(veld).AsInteger(); }
        double F(const QString& veld) const { return ds->FieldByName(veld).AsFloat(); }
        QDate D(const QString& veld) const { return ds->FieldByName(veld).AsDate(); }
        bool Leeg(const QString& veld) const { return ds->FieldByName(veld).IsNull() || ds->FieldByName(veld).AsString().isEmpty(); }
    };
    // The stored row with that primary key, through a fresh cursor; the
    // test fails when there is none.
    Rij Zoek(const QString& bestand, const QVariantList& sleutel, bool moetBestaan = true) const {
        Rij r;
        r.ds = std::make_shared<db::Dataset>(QStringLiteral("tbKijk"));
        r.ds->SetDatabaseName(start.Path());
        r.ds->SetTableName(bestand);
        r.ds->Open();
        r.gevonden = r.ds->FindKey(sleutel);
        if (moetBestaan) {
            EXPECT_TRUE(r.gevonden) << bestand.toStdString();
        }
        return r;
    }
    Rij Duif(const QVariant& jaar, const QString& organ, const QString& ring, bool moetBestaan = true) const {
        return Zoek("Duiven.db", {jaar, organ, ring}, moetBestaan);
    }
    Rij Eigenaar() const {
        Rij r;
        r.ds = std::make_shared<db::Dataset>(QStringLiteral("tbKijk"));
        r.ds->SetDatabaseName(start.Path());
        r.ds->SetTableName("Eigenaar.db");
        r.ds->Open();
        r.ds->First();
        r.gevonden = !r.ds->IsEmpty();
        EXPECT_TRUE(r.gevonden);
        return r;
    }
};
