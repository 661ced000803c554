// One judge for the backup and the restore: what a backup packs as ok, its
// restore takes; what the restore refuses, the backup refuses when it packs
// it, in the same words for the table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/Keuring.h"
#include "backup/tests/RuweZip.h"
#include "core/Schema.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/zip/Zip.h"
#include "testsupport/TempFolder.h"

namespace {

// A loft of empty tables and its settings.
void MaakHok(const testsupport::TempFolder& map) {
    core::CreateTables(map.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(map.Path(), core::TabelPlaats::Startmap);
    map.Write("Settings.cfg", "EigenaarNaam=Keuring\r\n");
}

// An archive packed byte by byte with the loft's birds' table (as it lies
// in `hok`) and its settings.
QString ArchiefMet(const testsupport::TempFolder& uit, const testsupport::TempFolder& hok, const QString& tabel = "Duiven.db") {
    const QString archief = uit.File("Pluvak9.bck");
    QFile::remove(archief);
    EXPECT_TRUE(backuptest::SchrijfRuweZip(archief, {{tabel.toUtf8(), testsupport::ReadFile(hok.File(tabel))},
                                                     {"Settings.cfg", "EigenaarNaam=Keuring\r\n"}}));
    return archief;
}

QString OpenWeigering(const QString& map, const QString& naam) {
    try {
        db::TableFile::Open(map, naam);
    } catch (const db::DbError& e) {
        return e.Message();
    }
    return {};
}

// Writes `bytes` over the file at `at` (past its end: appends).
void Schrijf(const QString& pad, qint64 at, const QByteArray& bytes) {
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

quint32 Be32(const QByteArray& b, int at) {
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) | uchar(b[at + 3]);
}

QByteArray AlsBe32(quint32 v) {
    QByteArray b;
    for (int shift : {24, 16, 8, 0}) b.append(char((v >> shift) & 0xff));
    return b;
}

// A line "<naam>: <n> kB" of /proc/self/status in bytes; -1 without it.
qint64 StatusBytes(const QByteArray& naam) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& regel : f.readAll().split('\n'))
        if (regel.startsWith(naam + ':')) return regel.mid(naam.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

struct Keuring : ::testing::Test {
    testsupport::TempFolder hok, uit{false}, ander{false};
    void SetUp() override {
        MaakHok(hok);
        MaakHok(ander);
    }
};

}  // namespace

// A tool ran ANALYZE on a full birds' table: its statistics lie at the end
// of a file of more than 4 MiB, past the first bytes the restore judges a
// table by. The backup, the check of the archive and the restore take it.
TEST_F(Keuring, AnAnalysedTableOverFourMegabytesIsPackedCheckedAndPutBack) {
    const QString duiven = hok.File("Duiven.db");
    db::testing::RunSql(duiven,
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                        "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Duifnaam, Fokker, Opmerkingen) "
                        "SELECT 2000 + i % 25, 'NL', printf('%07d', i), printf('Duif %d', i), 'Fokker', "
                        "printf('Een opmerking van wat lengte over duif nummer %d', i) FROM n; ANALYZE");
    ASSERT_GT(QFileInfo(duiven).size(), qint64(4) << 20);
    const qint64 wortel = db::testing::Rows(duiven, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_stat1'").toLongLong();
    ASSERT_GT((wortel - 1) * 4096, qint64(4) << 20);

    const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Pluvak9.bck", hok.Path(), {}, false);
    ASSERT_TRUE(r.ok) << r.fout.toStdString();
    EXPECT_EQ(backup::KeurArchief(hok.File("Pluvak9.bck")), "");
    const backup::TerugzetResultaat t = backup::Terugzetten(hok.File("Pluvak9.bck"), ander.Path(), {});
    EXPECT_TRUE(t.ok) << t.melding.toStdString();
    EXPECT_EQ(testsupport::ReadFile(ander.File("Duiven.db")), testsupport::ReadFile(duiven));
}

// SQLite's header: the change counter at 24, the page count at 28, the
// counter that marks the count as kept at 92; the program's tables have
// pages of 4096 bytes. The engine counts a table's pages by the header
// where the count is kept, else by the file's size (a part page at the end
// as a page, what it lacks read as zeros); it reads nothing past them. A
// table whose header counts pages past the file's last page is refused by
// the restore as damaged, and the backup refuses to pack it in the same
// words; one the engine reads whole is packed, checked and put back byte
// for byte.
TEST_F(Keuring, ATableIsJudgedByThePagesTheEngineReadsTheBackupAsTheRestore) {
    const QString landen = hok.File("Landen.db");
    const QByteArray gaaf = testsupport::ReadFile(landen);
    ASSERT_EQ(gaaf.size() % 4096, 0);
    ASSERT_EQ(qint64(Be32(gaaf, 28)) * 4096, gaaf.size());
    const QByteArray nietBijgehouden = AlsBe32(Be32(gaaf, 24) + 1);  // at 92: the count no longer kept
    // The last page ends in bytes it does not use: zeros, as the engine reads what a part page lacks.
    ASSERT_EQ(gaaf.right(100), QByteArray(100, '\0'));
    // What the header says against the file's size, and what the engine's
    // check finds of a page it counts that no table uses.
    const QString kop = "de grootte klopt niet met de kop van het bestand", ongebruikt = "beschadigd (1 fout gevonden)";
    const struct {
        const char* naam;
        QByteArray inhoud;
        QString beschadigd;  // why the table is damaged; empty where it is sound
    } gevallen[] = {
        // Past the pages the header counts: read by no engine.
        {"a zero page past the page count", gaaf + QByteArray(4096, '\0'), {}},
        {"bytes past the last page", gaaf + "aangeplakt", {}},
        // Counted by the size.
        {"a page count no longer kept", QByteArray(gaaf).replace(92, 4, nietBijgehouden), {}},
        {"a page count of 0", QByteArray(gaaf).replace(28, 4, AlsBe32(0)), {}},
        // A part page at the end: counted as a page.
        {"the unused end of the last page cut off", gaaf.left(gaaf.size() - 100), {}},
        // A page the count names past the file's last page.
        {"the last page cut off", gaaf.left(gaaf.size() - 4096), kop},
        // A part page counted by the size, which no table uses.
        {"bytes past the last page, the count not kept", QByteArray(gaaf).replace(92, 4, nietBijgehouden) + "aangeplakt",
         ongebruikt},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        hok.Write("Landen.db", g.inhoud);
        const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Pluvak9.bck", hok.Path(), {}, false);
        const QString archief = ArchiefMet(uit, hok, "Landen.db");
        const backup::TerugzetResultaat t = backup::Terugzetten(archief, ander.Path(), {});
        if (!g.beschadigd.isEmpty()) {
            const QString regel = "Landen.db: " + g.beschadigd;
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.fout.toStdString(), ("Tabel is beschadigd:\r" + regel).toStdString());
            EXPECT_EQ(backup::KeurArchief(archief), "Het archief bevat een beschadigde tabel:\r" + regel);
            EXPECT_FALSE(t.ok);
            EXPECT_TRUE(t.melding.startsWith("Het archief bevat een beschadigde tabel:\r" + regel)) << t.melding.toStdString();
        } else {
            EXPECT_TRUE(r.ok) << r.fout.toStdString();
            EXPECT_EQ(backup::KeurArchief(hok.File("Pluvak9.bck")), "");
            EXPECT_EQ(backup::KeurArchief(archief), "");
            EXPECT_TRUE(t.ok) << t.melding.toStdString();
            EXPECT_EQ(testsupport::ReadFile(ander.File("Landen.db")), g.inhoud);
        }
        QFile::remove(hok.File("Pluvak9.bck"));
    }
}

// Tables another tool wrote with SQLite's own shell, each longer than its
// header's page count and read whole by the engine: one grown a block of
// 1 MiB at a time (the shell's chunk size) as a bird was added, and one an
// SQLite older than 3.7.0 added birds to (its header still counts the pages
// a newer engine left). The backup packs them, its check and the restore
// take them, byte for byte.
TEST_F(Keuring, ATableAToolGrewByBlocksOrAnOlderEngineWroteIsPackedCheckedAndPutBack) {
    const QString duiven = hok.File("Duiven.db");
    const QByteArray leeg = testsupport::ReadFile(duiven);
    const QString vogels = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Duifnaam) "
                           "SELECT 2024, 'NL', printf('%07d', i), printf('Duif %d', i) FROM n";
    const struct {
        const char* naam;
        std::function<void()> maak;
    } gevallen[] = {
        {"grown by blocks of 1 MiB",
         [&] { ASSERT_EQ(db::testing::RunSqlInOtherProcess(duiven, QStringList{".filectrl chunk_size 1048576", vogels}), ""); }},
        {"last written by an older engine",
         [&] {
             ASSERT_EQ(db::testing::RunSqlInOtherProcess(duiven, vogels), "");
             db::testing::KeepHeaderCountsOf(duiven, leeg.left(100));
         }},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        hok.Write("Duiven.db", leeg);
        g.maak();
        const QByteArray inhoud = testsupport::ReadFile(duiven);
        ASSERT_GT(inhoud.size(), qint64(Be32(inhoud, 28)) * 4096);
        ASSERT_EQ(db::testing::RunSqlInOtherProcess(duiven, "PRAGMA integrity_check"), "ok");
        const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Pluvak9.bck", hok.Path(), {}, false);
        ASSERT_TRUE(r.ok) << r.fout.toStdString();
        EXPECT_EQ(backup::KeurArchief(hok.File("Pluvak9.bck")), "");
        const backup::TerugzetResultaat t = backup::Terugzetten(hok.File("Pluvak9.bck"), ander.Path(), {});
        EXPECT_TRUE(t.ok) << t.melding.toStdString();
        EXPECT_EQ(testsupport::ReadFile(ander.File("Duiven.db")), inhoud);
        const backup::ArchiefResultaat a = backup::SchrijfAutoBackup(uit.File("Auto.bck"), hok.Path(), {});
        EXPECT_TRUE(a.ok) << a.fout.toStdString();
        QFile::remove(hok.File("Pluvak9.bck"));
        QFile::remove(uit.File("Auto.bck"));
    }
}

// What the judge says of each table it refuses: the restore's whole
// message, and the backup's line for the table, in the same words.
TEST_F(Keuring, EachRefusalSaysWhatTheTableHoldsInTheSameWordsForTheBackupAndTheRestore) {
    const QString duiven = hok.File("Duiven.db");
    const QByteArray gaaf = testsupport::ReadFile(duiven);
    // In one transaction: one write of the file, not 1,200.
    QByteArray veelIndexen = "BEGIN;";
    for (int i = 0; i < 1200; ++i) veelIndexen += "CREATE INDEX extra" + QByteArray::number(i) + " ON data (Fokker);";
    veelIndexen += "COMMIT";
    // Their statements fill more than the first 4 MiB the unpacking judges
    // a table by; the first five are named, then how many more.
    QStringList eerste;
    for (int i = 0; i < 5; ++i) eerste << "een extra index (extra" + QString::number(i) + ")";
    const QString veleIndexen = eerste.join(", ") + " en nog " + QString::number(1200 - 5) + " extra indexen";
    const QString a = QDir::toNativeSeparators(uit.File("Pluvak9.bck"));
    const QString anders = "Het archief " + a +
                           " is geweigerd: deze tabellen zijn anders opgebouwd dan Veldrinax ze maakt (met SQL die "
                           "Veldrinax zelf nooit maakt, of zonder een deel dat Veldrinax wel maakt):\r";
    const QString geenTabel =
        "Het archief " + a + " is geweigerd: deze bestanden hebben de naam van een tabel, maar zijn geen tabel van Veldrinax:\r";
    const struct {
        const char* naam;
        QByteArray sql;  // run on the birds' table; empty: the file is emptied
        QString regel;   // the table's line
        QString kop;     // the restore's heading
    } gevallen[] = {
        {"the table data renamed", "ALTER TABLE data RENAME TO duiven",
         "Duiven.db: de tabel data ontbreekt, een extra tabel (duiven), indexen vx_primary, vx_ix_OpDad, "
         "vx_ix_OpRingAflopend, vx_ix_OpZoekSleutel, vx_ix_OpVader en nog 1 horen bij tabel duiven in plaats van data",
         anders},
        {"an index dropped", "DROP INDEX vx_ix_OpVader", "Duiven.db: index vx_ix_OpVader ontbreekt", anders},
        {"UNIQUE taken off", "DROP INDEX vx_primary; CREATE INDEX vx_primary ON data (DuifJaar, DuifOrgan, DuifRing)",
         "Duiven.db: index vx_primary zonder UNIQUE", anders},
        {"1,200 extra indexes", veelIndexen, "Duiven.db: " + veleIndexen, anders},
        {"an empty file", {}, "Duiven.db: het bestand is leeg, er staat geen tabel in", geenTabel},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        hok.Write("Duiven.db", g.sql.isEmpty() ? QByteArray() : gaaf);
        if (!g.sql.isEmpty()) db::testing::RunSql(duiven, g.sql.constData());
        const QString archief = ArchiefMet(uit, hok);
        EXPECT_EQ(backup::KeurArchief(archief), g.kop + g.regel);
        const backup::TerugzetResultaat t = backup::Terugzetten(archief, ander.Path(), {});
        EXPECT_FALSE(t.ok);
        EXPECT_TRUE(t.melding.startsWith(g.kop + g.regel)) << t.melding.toStdString();
        const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Pluvak9.bck", hok.Path(), {}, false);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fout, "Deze tabellen zouden bij het terugzetten geweigerd worden:\r" + g.regel);
    }
    // The layer says what the backup and the restore say: of the table
    // with 1,200 extra indexes, and of an empty file.
    hok.Write("Duiven.db", gaaf);
    db::testing::RunSql(duiven, veelIndexen.constData());
    ASSERT_GT(QFileInfo(duiven).size(), zipfile::kJudgedHead);
    const QString geopend = OpenWeigering(hok.Path(), "Duiven.db");
    EXPECT_TRUE(geopend.contains("(" + veleIndexen + ")")) << geopend.toStdString();
    hok.Write("Duiven.db", {});
    EXPECT_EQ(OpenWeigering(hok.Path(), "Duiven.db"),
              "Geen geldige tabel: " + duiven + " (het bestand is leeg, er staat geen tabel in)");
}

// The loft's folder packed with its files (zip -r a.zip Hok): the files
// must be packed without their folder.
TEST_F(Keuring, AnArchiveOfTheLoftsFolderSaysToPackTheFilesWithoutTheirFolder) {
    const QString archief = uit.File("Hok.zip");
    ASSERT_TRUE(backuptest::SchrijfRuweZip(archief, {{"Hok/", "", 0, 0, 0, 040755},
                                                     {"Hok/Duiven.db", testsupport::ReadFile(hok.File("Duiven.db"))},
                                                     {"Hok/Settings.cfg", "EigenaarNaam=Keuring\r\n"}}));
    const QString verwacht = "Het archief " + QDir::toNativeSeparators(archief) +
                             " is geweigerd: de bestanden staan in het archief in de map Hok. Pak de bestanden zelf in, "
                             "zonder de map waarin ze staan.";
    EXPECT_EQ(backup::KeurArchief(archief), verwacht);
    const backup::TerugzetResultaat t = backup::Terugzetten(archief, ander.Path(), {});
    EXPECT_FALSE(t.ok);
    EXPECT_TRUE(t.melding.startsWith(verwacht)) << t.melding.toStdString();
}

// The engine's check of a table the restore unpacked takes memory that does
// not grow with the table: the process's resident memory at its highest
// while a table of about 50 MB is checked stays below half the table's size (a
// table mapped into memory counts for every page the check reads, so a
// restore took as much memory again as its largest table). The check still
// finds a damaged page among the rows of so large a table.
TEST_F(Keuring, TheCheckOfAnUnpackedTableTakesNoMoreMemoryForALargerTable) {
    const QString prestats = hok.File("PRESTATS.DB");
    // Rows of 2,500 bytes, one to a page, keys in the order of the rows.
    db::testing::RunSql(prestats,
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                        "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Vluchtdatum, Vluchtcode, Opmerking) "
                        "SELECT 2020, 'NL', printf('%07d', i), '2026-05-01', 'V1', printf('%02500d', i) FROM n");
    const qint64 grootte = QFileInfo(prestats).size();
    ASSERT_GT(grootte, qint64(46) << 20);
    // In this order: the damage stays.
    struct Geval {
        const char* wat;
        qint64 beschadigd;  // where a page begins that 64 bytes overwrite, or -1
        backup::TabelKeuring::Oorzaak oordeel;
    } gevallen[] = {
        {"sound", -1, backup::TabelKeuring::Goed},
        {"a page of rows damaged half way", (grootte / 2) & ~qint64(4095), backup::TabelKeuring::Beschadigd},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.wat);
        if (g.beschadigd >= 0) Schrijf(prestats, g.beschadigd, QByteArray(64, '\x5a'));
        {
            // Sets the highest mark of the resident memory back to what is resident now.
            QFile f(QStringLiteral("/proc/self/clear_refs"));
            if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1) GTEST_SKIP() << "the peak of the memory cannot be set back";
        }
        const qint64 voor = StatusBytes("VmRSS");
        backup::TabelKeuring k;
        {
            backup::KeuringBijUitpakken keuring(hok.Path());
            keuring.Uitgepakt("PRESTATS.DB");
            k = keuring.Oordeel({"PRESTATS.DB"});
        }
        const qint64 erbij = StatusBytes("VmHWM") - voor;
        EXPECT_EQ(k.oorzaak, g.oordeel) << k.Regels().join(u'|').toStdString();
        EXPECT_LT(erbij, grootte / 2) << "the check took " << erbij / 1024 << " kB for a table of " << grootte / 1024 << " kB";
    }
}
