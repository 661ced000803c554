/*
 * Checks the archive of empty tables from the outside: the unzip program extracts it, the file
 * names are held against a fixed list, and each definition read back from disk is compared with
 * the catalogue's.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "core/Schema.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

// The archive that the build made, unpacked into a folder of its own: every
// table is there, under its own spelling, as the catalogue declares it.
TEST(EmptFil, HoldsEveryTableWithItsFieldsKeysAndIndexes) {
    const QString archief = testsupport::BinaryDir() + "/app/vuda/EmptFil.Res";
    ASSERT_TRUE(QFileInfo::exists(archief)) << archief.toStdString();
    testsupport::TempFolder map(false);
    QProcess unzip;
    unzip.start("unzip", {"-q", archief, "-d", map.Path()});
    // No time limit; false also when unzip could not be started, so the exit code is read only
    // after a real run.
    ASSERT_TRUE(unzip.waitForFinished(-1));
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();

    // Written out, not taken from the catalogue, so a table added to the archive must be added
    // here too.
    const QStringList verwacht = {"Duiven.db",   "Duifcods.db", "DfKleur.db",  "Landen.db",   "Rassen.db",   "Eigenaar.db",
                                  "Adressen.db", "Plaatsen.db", "VLUCHTEN.db", "Losplts.db",  "PRESTATS.DB", "Koppels.DB",
                                  "Kweek.db",    "Diary.DB",    "DiaryPg.DB",  "DiaryCt.DB",  "~PrtList.db", "DuifSel.db",
                                  "Nakomel.db",  "KwkRnd.db",   "KopSel.DB",   "BestPres.db", "BestDuif.db", "PresKlas.DB", "~tmpKopPr.DB",
                                  "Aankomst.db", "Hoklst.db",   "VerkSel.db",  "Sheet.db",    "RaceStand.db", "~DfSel2.DB"};
    // Hidden files count as well, so a stray one fails the exact, case-sensitive comparison.
    QStringList gevonden = QDir(map.Path()).entryList(QDir::Files | QDir::Hidden);
    gevonden.sort();
    QStringList gesorteerd = verwacht;
    gesorteerd.sort();
    EXPECT_EQ(gevonden, gesorteerd);
    for (const QString& naam : verwacht) {
        SCOPED_TRACE(naam.toStdString());
        const db::TableDef* def = core::FindTableDef(naam);
        // Dereferenced below, so a name unknown to the catalogue ends the whole test.
        ASSERT_NE(def, nullptr);
        const db::TableDef inArchief = db::TableFile::ReadDef(map.Path(), naam);
        EXPECT_EQ(core::DefVerschillen(*def, inArchief).join('\n').toStdString(), "");
        EXPECT_FALSE(inArchief.fields.empty());
    }
    // Literal values catch a change that catalogue and archive share, which the loop would pass.
    EXPECT_EQ(db::TableFile::ReadDef(map.Path(), "Duiven.db").primaryKey, QStringList({"DuifJaar", "DuifOrgan", "DuifRing"}));
    EXPECT_NE(db::TableFile::ReadDef(map.Path(), "Eigenaar.db").Field("Extra2"), nullptr);
}
