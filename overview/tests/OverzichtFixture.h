/*
 * Supplies the year-overview tests with real tables holding a small, fully known season. SetUp
 * opens the data module's tables and points three work tables at the same folder as the test data;
 * Duif, Vlucht and Resultaat each post one record, and Seizoen combines them into the standard
 * set. Rijen, GoldenBytes and Opgeslagen turn results into values that can be compared. The work
 * tables stay closed here, as the code under test fills them.
 */
#pragma once

// A small season for the year-overview tests: birds with sex, codes and
// parents, flights with their competing birds per level, results with
// places, points, coefficients and nomination numbers.

#include <QDate>
#include <QFile>
#include <map>

#include "core/TekstBestand.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "overview/Jaaroverzicht.h"
#include "platform/db/Dataset.h"

inline const QDate kF1(2021, 5, 1), kF2(2021, 5, 15), kF3(2021, 6, 1);

// Basis has to bring dm, start, Open and Put. Because it is a template parameter, its members are
// reached through this->; the bare names would not be found.
template <class Basis>
struct OverzichtData : Basis {
    db::Dataset tmpVlu{"tbTmpVluchten"};
    db::Dataset tmpLst{"tbTmpLst"};
    db::Dataset grafiek{"tbGrafiek"};

    void SetUp() override {
        // The base comes first, since dm and the folder in start are its members and are used
        // right below.
        Basis::SetUp();
        this->Open({&this->dm->tbEigenaar, &this->dm->tbDuiven, &this->dm->tbVluchten, &this->dm->tbPrest, &this->dm->tbPrestatsD, &this->dm->tbDuifCods});
        this->Put(this->dm->tbEigenaar, {{"Key", "E1"}, {"PrestNiv1", "Afdeling"}, {"PrestNiv2", "Rayon"}});
        for (db::Dataset* w : {&tmpVlu, &tmpLst, &grafiek}) w->SetDatabaseName(this->start.Path());
        tmpVlu.SetTableName(overview::kTmpVlu);
        tmpLst.SetTableName(overview::kTmpLst);
        grafiek.SetTableName(overview::kGrafiek);
    }
    void TearDown() override {
        // The work tables are closed before the base is taken down, in the reverse order of SetUp.
        for (db::Dataset* w : {&tmpVlu, &tmpLst, &grafiek}) w->Close();
        Basis::TearDown();
    }

    void Duif(int jaar, const QString& organ, const QString& ring, const QString& geslacht, const QString& code = {},
              const QString& vaderRing = {}, const QString& moederRing = {}) {
        db::Dataset& d = this->dm->tbDuiven;
        d.Insert();
        d.FieldByName("DuifJaar").SetAsInteger(jaar);
        d.FieldByName("DuifOrgan").SetAsString(organ);
        d.FieldByName("DuifRing").SetAsString(ring);
        d.FieldByName("Geslacht").SetAsString(geslacht);
        if (!code.isEmpty()) d.FieldByName("Duifcode3").SetAsString(code);
        // The pair holds the prefix of the field names and the ring. A parent gets the bird's
        // organ and the year before it: 0900001 for a bird of 2020 becomes NL-19-0900001. Without
        // a ring all three fields stay empty.
        for (const auto& [ouder, r] : {std::pair{"Vader", vaderRing}, std::pair{"Moeder", moederRing}}) {
            if (r.isEmpty()) continue;
            d.FieldByName(QLatin1String(ouder) + "Jaar").SetAsInteger(jaar - 1);
            d.FieldByName(QLatin1String(ouder) + "Organ").SetAsString(organ);
            d.FieldByName(QLatin1String(ouder) + "Ring").SetAsString(r);
        }
        d.Post();
    }

    void Vlucht(const QDate& datum, const QString& code, const QString& losplaats, double afstand, int aantal1,
                const QString& wind = {}) {
        db::Dataset& v = this->dm->tbVluchten;
        v.Insert();
        v.FieldByName("Vluchtdatum").SetAsDate(datum);
        v.FieldByName("Vluchtcode").SetAsString(code);
        v.FieldByName("Losplaats").SetAsString(losplaats);
        v.FieldByName("Afstand").SetAsFloat(afstand);
        v.FieldByName("Windrichting").SetAsString(wind);
        v.FieldByName("AantalDuiven(1)").SetAsInteger(aantal1);
        // Level 2 gets double the number, so a test notices when the wrong level is read.
        v.FieldByName("AantalDuiven(2)").SetAsInteger(aantal1 * 2);
        v.Post();
    }

    // Level 1: place, points, coefficient; the nomination number.
    void Resultaat(int jaar, const QString& organ, const QString& ring, const QDate& datum, const QString& code, int prijs,
                   double punten = 0, double coef = 0, int getekende = 0) {
        db::Dataset& p = this->dm->tbPrest;
        p.Insert();
        p.FieldByName("DuifJaar").SetAsInteger(jaar);
        p.FieldByName("DuifOrgan").SetAsString(organ);
        p.FieldByName("DuifRing").SetAsString(ring);
        p.FieldByName("Vluchtdatum").SetAsDate(datum);
        p.FieldByName("Vluchtcode").SetAsString(code);
        // The place is always stored: 0 stands for a bird that flew without winning a prize, which
        // differs from having no result record at all.
        p.FieldByName("Prijs(1)").SetAsInteger(prijs);
        // Zero points or a zero coefficient leave the field empty instead of storing 0.
        if (punten) p.FieldByName("Punten(1)").SetAsFloat(punten);
        if (coef) p.FieldByName("PuntenExtra(1)").SetAsFloat(coef);
        p.FieldByName("Getekende").SetAsInteger(getekende);
        p.Post();
    }

    // Three flights of 2021 (F3 without competing birds at level 1), one of
    // 2020 and one on each end of 2021; three birds, the third without a
    // record in the pigeon file.
    void Seizoen() {
        Duif(2020, "NL", "1000001", "M", "A", "0900001", "0900002");
        Duif(2020, "NL", "1000002", "V");
        // Entered before A1 on purpose of order: the later date comes first, so a list in date
        // order cannot be the order of entry.
        Vlucht(kF2, "B2", "Blois", 500.5, 200, "NNO");
        Vlucht(kF1, "A1", "Arras", 250, 100, "ZW");
        Vlucht(kF3, "A3", "Orleans", 400.25, 0);
        // Falls outside 2021, together with the result on it at the end; were that result counted,
        // its 99 points would lift bird 1000001 from 50.5 to 149.5.
        Vlucht(QDate(2020, 6, 1), "X9", "Oud", 100, 50);
        // The first and the last day of the year check that both bounds are included.
        Vlucht(QDate(2021, 1, 1), "c0", "Nieuwjaar", 10, 10);
        Vlucht(QDate(2021, 12, 31), "z9", "Oudjaar", 10, 10);
        Resultaat(2020, "NL", "1000001", kF1, "A1", 5, 40.5);
        // A start without prize and points, the source of "-" and "__x__" in the expected lists.
        Resultaat(2020, "NL", "1000001", kF2, "B2", 0, 0);
        Resultaat(2020, "NL", "1000001", kF3, "A3", 3, 10);
        Resultaat(2020, "NL", "1000002", kF1, "A1", 10, 30);
        Resultaat(2020, "NL", "1000002", kF2, "B2", 20, 25.25, 12.5, 2);
        // Duif is never called for 1000003, so its sex, codes and parents are unknown to the
        // build.
        Resultaat(2020, "NL", "1000003", kF2, "B2", 1, 50, 0, 1);
        Resultaat(2020, "NL", "1000001", QDate(2020, 6, 1), "X9", 1, 99);
    }


    // The rows of a dataset in its order, the named fields joined by "|".
    static QStringList Rijen(db::Dataset& ds, const QStringList& velden) {
        QStringList uit;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList r;
            for (const QString& v : velden) r << ds.FieldByName(v).AsString();
            uit << r.join(u'|');
        }
        // Leaves the cursor on the first row, so a caller must not count on its earlier position.
        ds.First();
        return uit;
    }

    static QByteArray GoldenBytes(const QString& naam) {
        QFile f(qEnvironmentVariable("VUDA_SOURCE_DIR") + QStringLiteral("/overview/tests/golden/") + naam);
        // A file that cannot be opened gives a text of its own, so the comparison fails visibly
        // instead of matching empty output.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray Opgeslagen(const QStringList& regels) {
        const QString pad = this->start.Path() + QStringLiteral("/uit.txt");
        // EXPECT is used because the ASSERT macros return without a value, which this function
        // cannot do.
        EXPECT_TRUE(core::SaveTextLines(pad, regels));
        QFile f(pad);
        // Opened without text mode, so line ends arrive as they were written.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

using OverzichtFixture = OverzichtData<DataModuleFixture>;
