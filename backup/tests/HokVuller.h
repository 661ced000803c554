#pragma once

// Fills the tables of a loft folder with birds, flights and results, the
// owner and a few lookups, straight through the table files: for the tests
// and benchmarks of backup and restore. The variant goes into names and
// numbers, so that two lofts filled with other variants differ in every
// table filled.

#include <QDate>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/TableFile.h"

namespace backuptest {

inline QString Ring(int i) { return QStringLiteral("%1").arg(i, 7, 10, QChar(u'0')); }

inline void VulHok(const QString& map, int duiven, int prestaties, int variant) {
    auto duivenTabel = db::TableFile::Open(map, QStringLiteral("Duiven.db"));
    duivenTabel->Begin();
    const QStringList kolommen = {"DuifJaar", "DuifOrgan", "DuifRing", "DuifRingKort", "Duifnaam", "Geslacht", "Kleur", "Fokker"};
    for (int i = 0; i < duiven; ++i)
        duivenTabel->Insert(kolommen, {qint64(2020 + i % 5), QStringLiteral("NL"), Ring(i), Ring(i).right(3),
                                       QStringLiteral("Duif %1 van hok %2").arg(i).arg(variant),
                                       i % 2 ? QStringLiteral("V") : QStringLiteral("M"), QStringLiteral("Blauw"),
                                       QStringLiteral("Kweker %1").arg(variant)});
    duivenTabel->Commit();

    const int vluchtenAantal = 50;
    auto vluchten = db::TableFile::Open(map, QStringLiteral("VLUCHTEN.db"));
    vluchten->Begin();
    for (int v = 0; v < vluchtenAantal; ++v)
        vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "AantalDuiven(1)"},
                         {QDate(2024, 4, 1).addDays(v), QStringLiteral("A%1").arg(variant % 10), QStringLiteral("Lospl %1").arg(v),
                          100.0 + v + variant, qint64(1000 + variant)});
    vluchten->Commit();

    auto prestats = db::TableFile::Open(map, QStringLiteral("PRESTATS.DB"));
    prestats->Begin();
    for (int p = 0; p < prestaties && duiven > 0; ++p) {
        const int duif = p % duiven, vlucht = (p / duiven) % vluchtenAantal;
        prestats->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Prijs(1)", "Snelheid"},
                         {qint64(2020 + duif % 5), QStringLiteral("NL"), Ring(duif), QDate(2024, 4, 1).addDays(vlucht),
                          QStringLiteral("A%1").arg(variant % 10), qint64(1 + p % 900), 1200.5 + variant});
    }
    prestats->Commit();

    auto eigenaar = db::TableFile::Open(map, QStringLiteral("Eigenaar.db"));
    eigenaar->Begin();
    eigenaar->DeleteAll();
    eigenaar->Insert({"Adres", "Woonplaats", "PrestNiv1"},
                     {QStringLiteral("Dorpsstraat %1").arg(variant), QStringLiteral("Plaats %1").arg(variant), QStringLiteral("Afd")});
    eigenaar->Commit();

    auto kleuren = db::TableFile::Open(map, QStringLiteral("DfKleur.db"));
    kleuren->Begin();
    for (int k = 0; k < 5; ++k) kleuren->Insert({"DuifKleur"}, {QStringLiteral("Kleur %1-%2").arg(variant).arg(k)});
    kleuren->Commit();
}

// Every row of the table file, each as one line of its stored values.
inline QStringList Rijen(const QString& map, const QString& naam) {
    QStringList rijen;
    auto tabel = db::TableFile::Open(map, naam);
    db::Stmt st = tabel->Read(QStringLiteral("SELECT * FROM data ORDER BY rowid"));
    while (st.Step()) {
        QStringList waarden;
        for (int i = 0; i < st.ColumnCount(); ++i) waarden << (st.IsNull(i) ? QStringLiteral("<null>") : st.Column(i).toString());
        rijen << waarden.join(u'|');
    }
    return rijen;
}

}  // namespace backuptest
