/*
 * Fills the tables of a test's data module with rows and hands out reference files to compare
 * report output against. SetUp runs the base fixture first, since everything after it goes through
 * the data module, then opens the tables and puts the one owner row that Eigenaar edits later.
 * Duif, Vlucht and Resultaat each insert and post one row. Nothing checks that these rows belong
 * together: the test must pass the same ring, year, date and flight code to each.
 */
#pragma once

// A small loft for the report tests: birds, flights with their competing
// birds per level, and results with places and points per level.

#include <QDate>
#include <QFile>
#include <map>

#include "core/TekstBestand.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "platform/text/FormatSettings.h"

// Basis must supply SetUp, Open, Put, dm and start. Those names depend on the template parameter,
// so they are reached through this->; without it the compiler would not look them up in the base.
template <class Basis>
struct RapportData : Basis {
    void SetUp() override {
        Basis::SetUp();
        this->Open({&this->dm->tbEigenaar, &this->dm->tbDuiven, &this->dm->tbVluchten, &this->dm->tbPrest, &this->dm->tbPrestatsD, &this->dm->tbDuifCods});
        // The level names and the zero minimums are only a starting point; a test that needs other
        // values changes them with Eigenaar.
        this->Put(this->dm->tbEigenaar, {{"Key", "E1"}, {"PrestNiv1", "Afdeling"}, {"PrestNiv2", "Rayon"}, {"PrestNiv3", "Sector"},
                             {"MinDuifMee", "0"}, {"MinAfstand", "0"}, {"MinPerc", "0"}});
    }

    void Eigenaar(const char* veld, const QString& waarde) {
        // Edits the current record, so it counts on the table still standing on the row that SetUp
        // put.
        db::Dataset& e = this->dm->tbEigenaar;
        e.Edit();
        e.FieldByName(veld).SetAsString(waarde);
        e.Post();
    }

    void Duif(int jaar, const QString& ring, const QString& naam = {}, const QString& geslacht = {},
              std::map<int, QString> codes = {}, const QString& vaderRing = {}, const QString& moederRing = {}) {
        db::Dataset& d = this->dm->tbDuiven;
        d.Insert();
        d.FieldByName("DuifJaar").SetAsInteger(jaar);
        d.FieldByName("DuifOrgan").SetAsString("NL");
        d.FieldByName("DuifRing").SetAsString(ring);
        d.FieldByName("Duifnaam").SetAsString(naam);
        d.FieldByName("Geslacht").SetAsString(geslacht);
        d.FieldByName("Land").SetAsString("NL");
        // The map key becomes part of the field name: {3, "x"} writes "x" to Duifcode3. Codes that
        // are not in the map stay unset.
        for (const auto& [n, c] : codes) d.FieldByName(QStringLiteral("Duifcode%1").arg(n)).SetAsString(c);
        if (!vaderRing.isEmpty()) {
            // A parent is always one year older than the bird: for a bird of 2021 the key is 2020,
            // NL and the given ring. A test that needs the parent's own record must add it with
            // that year. With an empty ring all three parent fields stay unset.
            d.FieldByName("VaderJaar").SetAsInteger(jaar - 1);
            d.FieldByName("VaderOrgan").SetAsString("NL");
            d.FieldByName("VaderRing").SetAsString(vaderRing);
        }
        if (!moederRing.isEmpty()) {
            d.FieldByName("MoederJaar").SetAsInteger(jaar - 1);
            d.FieldByName("MoederOrgan").SetAsString("NL");
            d.FieldByName("MoederRing").SetAsString(moederRing);
        }
        d.Post();
    }

    // aantal: level -> competing birds.
    void Vlucht(const QDate& datum, const QString& code, const QString& losplaats, double afstand,
                std::map<int, int> aantal, const QString& wind = {}, int temperatuur = 0) {
        // Wind and temperature are written even when the caller leaves them out, as an empty text
        // and 0.
        db::Dataset& v = this->dm->tbVluchten;
        v.Insert();
        v.FieldByName("Vluchtdatum").SetAsDate(datum);
        v.FieldByName("Vluchtcode").SetAsString(code);
        v.FieldByName("Losplaats").SetAsString(losplaats);
        v.FieldByName("Afstand").SetAsFloat(afstand);
        v.FieldByName("Windrichting").SetAsString(wind);
        v.FieldByName("Temperatuur").SetAsInteger(temperatuur);
        // {{1, 100}} writes 100 to AantalDuiven(1); levels outside the map stay unset.
        for (const auto& [n, a] : aantal) v.FieldByName(QStringLiteral("AantalDuiven(%1)").arg(n)).SetAsInteger(a);
        v.Post();
    }

    // prijs: level -> place; punten: level -> points.
    void Resultaat(int jaar, const QString& ring, const QDate& datum, const QString& code, std::map<int, int> prijs,
                   std::map<int, double> punten = {}, int getekende = -1, double snelheid = 0) {
        // The year, NL and ring repeat the key that Duif writes, but no bird record is needed: a
        // result can stand without one.
        db::Dataset& p = this->dm->tbPrest;
        p.Insert();
        p.FieldByName("DuifJaar").SetAsInteger(jaar);
        p.FieldByName("DuifOrgan").SetAsString("NL");
        p.FieldByName("DuifRing").SetAsString(ring);
        p.FieldByName("Vluchtdatum").SetAsDate(datum);
        p.FieldByName("Vluchtcode").SetAsString(code);
        for (const auto& [n, pl] : prijs) p.FieldByName(QStringLiteral("Prijs(%1)").arg(n)).SetAsInteger(pl);
        for (const auto& [n, pt] : punten) p.FieldByName(QStringLiteral("Punten(%1)").arg(n)).SetAsFloat(pt);
        // The default of -1 leaves the field unset, so that 0 can still be written as a real
        // value. For the speed below, 0 itself means unset.
        if (getekende >= 0) p.FieldByName("Getekende").SetAsInteger(getekende);
        if (snelheid) p.FieldByName("Snelheid").SetAsFloat(snelheid);
        p.Post();
    }

    // Puts tbDuiven on the bird (its results follow in tbPrestatsD).
    void OpDuif(int jaar, const QString& ring) {
        // The key values go in the order year, organisation, ring. When the bird is missing the
        // assertion leaves this helper before the Refresh, but the calling test runs on.
        ASSERT_TRUE(this->dm->tbDuiven.FindKey({jaar, "NL", ring}));
        this->dm->tbPrestatsD.Refresh();
    }

    // A golden file of the test folder, one line per list entry (CR LF).
    static QStringList Golden(const QString& naam) {
        // The folder hangs on VUDA_SOURCE_DIR. A file that cannot be opened gives a list of one
        // entry with its name, so that a comparison fails and shows which file it was.
        QFile f(qEnvironmentVariable("VUDA_SOURCE_DIR") + QStringLiteral("/reports/tests/golden/") + naam);
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(naam)};
        QString t = QString::fromLatin1(f.readAll());
        // Without this the last line end would add an empty entry: "a", CR LF, "b", CR LF would
        // split into three. Only one line end goes, so a blank last line is kept.
        if (t.endsWith(QStringLiteral("\r\n"))) t.chop(2);
        return t.split(QStringLiteral("\r\n"));
    }

    // The lines saved as the program saves them, read back as bytes.
    QByteArray Opgeslagen(const QStringList& regels) {
        // Each call uses the same file name in the start folder, so the bytes must be taken from
        // the return value and not from the file later.
        const QString pad = this->start.Path() + QStringLiteral("/uit.txt");
        EXPECT_TRUE(core::SaveTextLines(pad, regels));
        QFile f(pad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static QByteArray GoldenBytes(const QString& naam) {
        // The bytes are not decoded or split, so line ends count in a comparison. The marker for a
        // missing file keeps it from matching an empty result.
        QFile f(qEnvironmentVariable("VUDA_SOURCE_DIR") + QStringLiteral("/reports/tests/golden/") + naam);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

using RapportFixture = RapportData<DataModuleFixture>;
