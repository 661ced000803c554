/*
 * Fills the loft database for a list test. SetUp opens the owner, bird, bird-code and pair tables
 * and posts one owner record; Eigenaar then edits that record, while Duif and Koppel each insert
 * and post a new one. The code under test reads the same tables through dm. Another table, such as
 * the loft-list table, is opened by the test's own SetUp after this one.
 */
#pragma once

// A small loft for the list tests: birds with their codes, lofts, parents and
// purchase data, the owner record with the loft-list data, and pairs; golden
// files of lists/tests/golden read back as bytes.

#include <QDate>
#include <QFile>
#include <map>

#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"

// Tests fill this with designated initialisers, which C++ accepts only in declaration order, so
// moving a field can break callers.
struct LijstDuif {
    int jaar = 2023;
    QString organ = QStringLiteral("NL");
    QString ring;
    QString geslacht;
    QString codes;                 // one letter per code field, "" skipped, " " a blank code
    QString dad;
    QString land = QStringLiteral("NL");
    QString naam;
    QString kleur;
    QString vader, moeder;         // rings of the parents (year - 1, organisation NL)
    std::map<QString, QString> meer;  // further fields as text
};

// The base is a template parameter and has to supply dm, Open and Put; they are reached through
// this-> because their names depend on it.
template <class Basis>
struct LijstData : Basis {
    void SetUp() override {
        Basis::SetUp();
        this->Open({&this->dm->tbEigenaar, &this->dm->tbDuiven, &this->dm->tbDuifCods, &this->dm->tbKoppels});
        // Eigenaar edits and does not insert, so a record has to exist before its first call.
        this->Put(this->dm->tbEigenaar, {{"Key", "E1"}});
    }

    // Fields not named keep what an earlier call gave them; a test that drops a code has to write
    // "" to its field.
    void Eigenaar(std::initializer_list<std::pair<const char*, QString>> velden) {
        db::Dataset& e = this->dm->tbEigenaar;
        e.Edit();
        for (const auto& [veld, waarde] : velden) e.FieldByName(veld).SetAsString(waarde);
        e.Post();
    }

    void Duif(const LijstDuif& x) {
        db::Dataset& d = this->dm->tbDuiven;
        d.Insert();
        d.FieldByName("DuifJaar").SetAsInteger(x.jaar);
        d.FieldByName("DuifOrgan").SetAsString(x.organ);
        d.FieldByName("DuifRing").SetAsString(x.ring);
        d.FieldByName("Geslacht").SetAsString(x.geslacht);
        d.FieldByName("Dad").SetAsString(x.dad);
        d.FieldByName("Land").SetAsString(x.land);
        d.FieldByName("Duifnaam").SetAsString(x.naam);
        d.FieldByName("Kleur").SetAsString(x.kleur);
        // Character i goes to field i + 1, ten at most: "xC" puts x in Duifcode1 and C in
        // Duifcode2.
        for (int i = 0; i < x.codes.size() && i < 10; ++i)
            d.FieldByName(QStringLiteral("Duifcode%1").arg(i + 1)).SetAsString(x.codes.mid(i, 1));
        if (!x.vader.isEmpty()) {
            // The default year 2023 gives 2022, which is also Koppel's default parent year, so a
            // bird and a pair can name the same parent.
            d.FieldByName("VaderJaar").SetAsInteger(x.jaar - 1);
            d.FieldByName("VaderOrgan").SetAsString("NL");
            d.FieldByName("VaderRing").SetAsString(x.vader);
        }
        if (!x.moeder.isEmpty()) {
            d.FieldByName("MoederJaar").SetAsInteger(x.jaar - 1);
            d.FieldByName("MoederOrgan").SetAsString("NL");
            d.FieldByName("MoederRing").SetAsString(x.moeder);
        }
        // Written last, so an entry here replaces a value set above.
        for (const auto& [veld, waarde] : x.meer) d.FieldByName(veld).SetAsString(waarde);
        d.Post();
    }

    void Koppel(int jaar, const QString& bak, int nr, const QString& vader, const QString& moeder, int ouderJaar = 2022) {
        db::Dataset& k = this->dm->tbKoppels;
        k.Insert();
        k.FieldByName("Jaar").SetAsInteger(jaar);
        k.FieldByName("Baknr").SetAsString(bak);
        k.FieldByName("Koppelnr").SetAsInteger(nr);
        if (!vader.isEmpty()) {
            k.FieldByName("VaderJaar").SetAsInteger(ouderJaar);
            k.FieldByName("VaderOrgan").SetAsString("NL");
            k.FieldByName("VaderRing").SetAsString(vader);
        }
        if (!moeder.isEmpty()) {
            k.FieldByName("MoederJaar").SetAsInteger(ouderJaar);
            k.FieldByName("MoederOrgan").SetAsString("NL");
            k.FieldByName("MoederRing").SetAsString(moeder);
        }
        k.Post();
    }

    static QByteArray Golden(const QString& naam) {
        QFile f(qEnvironmentVariable("VUDA_SOURCE_DIR") + QStringLiteral("/lists/tests/golden/") + naam);
        // A file that can't be opened gives a marker with its name, so the comparison fails and
        // tells which file it was.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing golden ") + naam.toLatin1() + ">";
    }
    static QByteArray Bestand(const QString& pad) {
        QFile f(pad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not written>");
    }
};

using LijstFixture = LijstData<DataModuleFixture>;
