#pragma once

// The results table of a large loft for the backup and restore benchmarks.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "backup/tests/HokVuller.h"
#include "platform/db/TableFile.h"

namespace bench {

// Results rows filled as a season fills them: prizes and points on two
// levels, the clock time and a remark; each bird in turn on each of
// `vluchten` flights (a bird flies a flight once).
inline void VulUitslagen(const QString& map, int duiven, int prestaties, int vluchten = 50) {
    auto tabel = db::TableFile::Open(map, QStringLiteral("PRESTATS.DB"));
    tabel->Begin();
    tabel->DeleteAll();
    QStringList kolommen = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Snelheid", "Opmerking",
                            "KlasseringsPerc", "BesteNiv", "Getekende", "KloktijdUur", "KloktijdMin", "KloktijdSec",
                            "KloktijdDatum"};
    for (int n = 1; n <= 2; ++n) kolommen << QStringLiteral("Prijs(%1)").arg(n) << QStringLiteral("Punten(%1)").arg(n)
                                          << QStringLiteral("PresPunten(%1)").arg(n);
    for (int p = 0; p < prestaties; ++p) {
        const int duif = p % duiven, vlucht = (p / duiven) % vluchten;
        const QDate datum = QDate(2024, 4, 1).addDays(vlucht);
        QVariantList waarden = {qint64(2020 + duif % 5), QStringLiteral("NL"), backuptest::Ring(duif), datum,
                                QStringLiteral("A1"), 1100.0 + (p % 4000) / 10.0, QStringLiteral("Vlucht %1 goed").arg(vlucht),
                                (p % 1000) / 10.0, qint64(1 + p % 4), qint64(p % 2), qint64(10 + p % 8), qint64(p % 60),
                                qint64((p * 7) % 60), datum};
        for (int n = 1; n <= 2; ++n) waarden << qint64(1 + (p * n) % 900) << 50.0 + (p % 500) / 10.0 << qint64(p % 100);
        tabel->Insert(kolommen, waarden);
    }
    tabel->Commit();
}

}  // namespace bench
