#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/HokVuller.h"
#include "backup/tests/RuweZip.h"
#include "core/Schema.h"
#include "platform/db/Integrity.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/zip/Zip.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

using backuptest::Rijen;
using backuptest::VulHok;

QStringList AlleTabellen(core::TabelPlaats plaats) { return core::TabelNamen(plaats); }

// Every file below the folder, hidden ones too, with a digest of its bytes:
// "nothing changed" is this picture before and after.
QMap<QString, QByteArray> Foto(const QString& map) {
    QMap<QString, QByteArray> uit;
    QDirIterator it(map, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pad = it.next();
        uit.insert(QDir(map).relativeFilePath(pad), QCryptographicHash::hash(testsupport::ReadFile(pad), QCryptographicHash::Sha1));
    }
    return uit;
}

// A loft in a start folder: every table, birds, flights and results, the
// settings, the data marker, the workstation's own file and two photos.
void MaakHok(const testsupport::TempFolder& map, int variant, const QString& dataLocatie = {}) {
    const QString data = dataLocatie.isEmpty() ? map.Path() : dataLocatie;
    core::CreateTables(data, core::TabelPlaats::DataLocatie);
    core::CreateTables(map.Path(), core::TabelPlaats::Startmap);
    VulHok(data, 40 + variant, 300 + variant, variant);
    map.Write("Settings.cfg", "EigenaarNaam=Hok " + QByteArray::number(variant) + "\r\n");
    map.Write("Local.cfg", "DatabaseLocation=" + dataLocatie.toUtf8() + "\r\n");
    QFile marker(QDir(data).filePath("Pluvak9.cfg"));
    EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
    map.Write("Duif1.jpg", "jpeg " + QByteArray::number(variant));
    map.Write("Duif2.bmp", "bmp " + QByteArray::number(variant));
}

struct Herstel : ::testing::Test {
    testsupport::TempFolder start;  // the loft in use, current folder
    void TearDown() override { backup::SetWisselHaak(nullptr); }
};

}  // namespace

TEST_F(Herstel, ABackupPutBackInAFreshLoftGivesTheSameRowsSettingsAndPhotos) {
    // Made in one loft (variant 1), put back into a fresh loft (variant 2).
    testsupport::TempFolder bron(false);
    MaakHok(bron, 1);
    const backup::ArchiefResultaat gemaakt = backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, true);
    ASSERT_TRUE(gemaakt.ok) << gemaakt.fout.toStdString();
    EXPECT_FALSE(gemaakt.namen.contains("Local.cfg"));

    MaakHok(start, 2);
    const QByteArray localCfg = testsupport::ReadFile(start.File("Local.cfg"));
    const backup::TerugzetResultaat r =
        backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {}, QDateTime(QDate(2026, 3, 16), QTime(9, 5, 7)));
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    EXPECT_EQ(r.aantal, gemaakt.namen.size());
    EXPECT_TRUE(r.melding.startsWith(QString::number(r.aantal) + "  bestanden teruggezet")) << r.melding.toStdString();

    for (const QString& tabel : AlleTabellen(core::TabelPlaats::DataLocatie) + AlleTabellen(core::TabelPlaats::Startmap)) {
        EXPECT_EQ(Rijen(start.Path(), tabel), Rijen(bron.Path(), tabel)) << tabel.toStdString();
        EXPECT_EQ(db::testing::IntegrityCheck(start.File(tabel)), "ok") << tabel.toStdString();
    }
    EXPECT_EQ(Rijen(start.Path(), "Duiven.db").size(), 41);  // 40 + variant 1
    for (const char* bestand : {"Settings.cfg", "Duif1.jpg", "Duif2.bmp", "Pluvak9.cfg"})
        EXPECT_EQ(testsupport::ReadFile(start.File(bestand)), testsupport::ReadFile(bron.File(bestand))) << bestand;
    EXPECT_EQ(testsupport::ReadFile(start.File("Local.cfg")), localCfg);  // the workstation's own stays

    // The files that were in use are kept, photos included; no work folder is left.
    EXPECT_EQ(r.voorArchief, start.File("VoorTerugzetten260316_090507.bck"));
    const zipfile::Listing voor = zipfile::List(r.voorArchief);
    ASSERT_TRUE(voor.ok);
    QStringList voorNamen;
    for (const auto& m : voor.members) voorNamen << m.name;
    EXPECT_TRUE(voorNamen.contains("Duiven.db") && voorNamen.contains("Duif1.jpg"));
    EXPECT_FALSE(QDir(start.Path()).exists(".vuda-terugzetten"));
}

TEST_F(Herstel, WithADataLocationItsTablesAreBackedUpAndPutBack) {
    // The loft of the backup keeps its data in a folder of its own; the
    // start folder holds stale copies that must not be taken.
    testsupport::TempFolder bron(false), bronData(false);
    MaakHok(bron, 3, bronData.Path());
    core::CreateTables(bron.Path(), core::TabelPlaats::DataLocatie);  // empty, stale
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), bronData.Path(), false).ok);

    // Put back into a loft that also has its data elsewhere.
    testsupport::TempFolder data(false);
    MaakHok(start, 4, data.Path());
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    const QMap<QString, QByteArray> startKopieen = Foto(start.Path());
    const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), data.Path());
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    for (const QString& tabel : AlleTabellen(core::TabelPlaats::DataLocatie)) {
        EXPECT_EQ(Rijen(data.Path(), tabel), Rijen(bronData.Path(), tabel)) << tabel.toStdString();
        // The start folder's copies of the data tables are left alone.
        EXPECT_EQ(Foto(start.Path()).value(tabel), startKopieen.value(tabel)) << tabel.toStdString();
    }
    EXPECT_EQ(Rijen(data.Path(), "Duiven.db").size(), 43);
    EXPECT_TRUE(QFile::exists(data.File("Pluvak9.cfg")));
    EXPECT_FALSE(QDir(data.Path()).exists(".vuda-terugzetten"));
}

namespace {

// The header of a Paradox table as the older editions wrote it: record size
// (offset 0), header size (2), file type 0 for a table (4), block size in KB
// (5), number of fields (0x21) and the version (0x39, 12 for the last one).
QByteArray ParadoxTabel() {
    QByteArray b(0x800 + 2048, '\0');
    b[0x00] = 0x20;
    b[0x03] = 0x08;  // 0x0800
    b[0x05] = 2;
    b[0x21] = 3;
    b[0x39] = 12;
    return b;
}

// A copy of the table with SQL run on it by another program.
QByteArray Veranderd(const QString& tabel, const testsupport::TempFolder& werk, const QString& naam, const char* sql) {
    const QString kopie = werk.File(naam);
    QFile::remove(kopie);
    EXPECT_TRUE(QFile::copy(tabel, kopie));
    db::testing::RunSql(kopie, sql);
    return testsupport::ReadFile(kopie);
}

// Raw deflate of the bytes (zlib's stream without its header and checksum).
QByteArray Deflate(const QByteArray& bytes) {
    QByteArray d = qCompress(bytes, 9).mid(4 + 2);
    d.chop(4);
    return d;
}

}  // namespace

TEST_F(Herstel, HostileDamagedAndForeignArchivesPutNothingBackAndSayWhy) {
    MaakHok(start, 5);
    testsupport::TempFolder bron(false), werk(false);
    const QByteArray tabel = testsupport::ReadFile(start.File("Duiven.db"));
    // A damaged copy of a real table: its second page overwritten.
    QByteArray beschadigd = tabel;
    ASSERT_GT(beschadigd.size(), 3 * 4096);
    beschadigd.replace(4096, 200, QByteArray(200, '\x5a'));
    // A whole table whose data lacks a column its own description lists, and
    // one that lacks it in both (a table of another layout).
    const QByteArray zonderKolom = Veranderd(start.File("Duiven.db"), werk, "a.db", "ALTER TABLE data DROP COLUMN Fokker");
    const QByteArray andereIndeling = Veranderd(start.File("Duiven.db"), werk, "b.db",
                                                "ALTER TABLE data DROP COLUMN Fokker; DELETE FROM vx_fields WHERE name = 'Fokker'");
    // An SQLite file that is no table of ours.
    const QByteArray vreemdeDatabase = Veranderd(start.File("Duiven.db"), werk, "c.db", "DROP TABLE vx_fields");
    // 1 MB of zeros packed, and what deflate makes of it.
    const QByteArray nullen(1 << 20, '\0');
    const QByteArray ingepakt = Deflate(nullen);
    const uint32_t crcNullen = backuptest::Crc32(nullen);
    // A bomb of members that all point at the same packed data.
    std::vector<backuptest::RuwLid> gedeeld;
    for (int i = 0; i < 30; ++i) {
        backuptest::RuwLid lid{QStringLiteral("Foto%1.jpg").arg(i).toUtf8(), ingepakt, 8, crcNullen, uint32_t(nullen.size())};
        if (i > 0) lid.gegevensVan = 0;
        gedeeld.push_back(lid);
    }
    // A stored member whose checksum does not match its data.
    backuptest::RuwLid crcFout{"Duif1.jpg", "jpeg", 0, 0x12345678};

    const backuptest::RuwLid goed{"Duiven.db", tabel};
    auto methode = [&](uint16_t m) { return backuptest::RuwLid{"Duif1.jpg", "zomaar gegevens", m, 0x1234, 4000}; };
    struct Geval {
        const char* naam;
        std::vector<backuptest::RuwLid> leden;
        const char* melding;  // a part of the message, naming the cause
    };
    const std::vector<Geval> gevallen = {
        {"up the tree", {goed, {"../Duiven.db", tabel}}, "niet bij een beveiliging horen"},
        {"absolute", {goed, {"/tmp/Duiven.db", tabel}}, "niet bij een beveiliging horen"},
        {"in a folder", {goed, {"sub/Duiven.db", tabel}}, "niet bij een beveiliging horen"},
        {"link", {goed, {"Settings.cfg", "/etc/passwd", 0, 0, 0, 0120777}}, "niet bij een beveiliging horen"},
        {"program", {goed, {"Vuda", "\x7f" "ELF"}}, "niet bij een beveiliging horen"},
        {"script", {goed, {"opstart.sh", "#!/bin/sh\n"}}, "niet bij een beveiliging horen"},
        {"workstation file", {goed, {"Local.cfg", "DatabaseLocation=/\r\n"}}, "Local.cfg"},
        {"test server", {goed, {"TestServer.cfg", "http://elders\r\n"}}, "TestServer.cfg"},
        {"developer mode", {goed, {"Testing.cfg", ""}}, "Testing.cfg"},
        {"twice", {goed, {"DUIVEN.DB", tabel}}, "twee keer"},
        {"damaged table", {goed, {"PRESTATS.DB", beschadigd}}, "beschadigde tabel"},
        {"SQLite header over rubbish", {{"Duiven.db", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x11')}}, "beschadigde tabel"},
        {"a text named like a table", {goed, {"VLUCHTEN.db", "Dit is een brief, geen tabel.\r\n"}}, "VLUCHTEN.db"},
        {"an SQLite file that is not ours", {{"Duiven.db", vreemdeDatabase}}, "zijn geen tabel van Veldrinax"},
        {"a column missing from the data", {{"Duiven.db", zonderKolom}}, "ontbreken kolommen"},
        {"a column missing from the table", {{"Duiven.db", andereIndeling}}, "Duiven.db: Fokker"},
        {"older edition table", {{"Duiven.db", ParadoxTabel()}}, "oudere versie"},
        {"older edition files", {{"DUIVEN.PX", ParadoxTabel()}, {"Duiven.db", ParadoxTabel()}}, "oudere versie"},
        {"bomb: members sharing their data", gedeeld, "zip-bom"},
        {"bomb: more than deflate can make", {goed, {"Duif1.jpg", ingepakt.left(100), 8, crcNullen, 3000000000u}}, "zip-bom"},
        {"bomb: unpacks beyond its declared size", {goed, {"Duif1.jpg", ingepakt, 8, crcNullen, 1000}}, "zip-bom"},
        {"encrypted", {goed, {"Duif1.jpg", "xxxxxxxxxxxxjpeg", 0, 0x1234, 4, 0100644, 1}}, "wachtwoord"},
        {"checksum", {goed, crcFout}, "controlegetal klopt niet"},
        {"LZMA", {goed, methode(14)}, "methode LZMA"},
        {"PPMd", {goed, methode(98)}, "methode PPMd"},
        {"Deflate64", {goed, methode(9)}, "methode Deflate64"},
        // A method the library could unpack but the program never packs with,
        // claiming far more than any disk holds.
        {"BZIP2", {goed, {"Duif1.jpg", "BZh91AY&SY", 12, 0x1234, 4000000000u}}, "methode BZIP2"},
        {"empty", {}, "Geen bestanden gevonden om terug te zetten"},
    };
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        const QString archief = bron.File("Pluvak9.bck");
        ASSERT_TRUE(backuptest::SchrijfRuweZip(archief, g.leden));
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains(g.melding)) << r.melding.toStdString();
        // One cause, one message: only an archive with nothing in it says there is nothing.
        if (std::string(g.naam) != "empty") EXPECT_FALSE(r.melding.contains("Geen bestanden gevonden")) << r.melding.toStdString();
        EXPECT_FALSE(r.melding.contains("Compression method not supported")) << r.melding.toStdString();
        EXPECT_EQ(Foto(start.Path()), voor);
        // The cloud judges a received archive with the same words.
        if (std::string(g.naam) != "empty") EXPECT_TRUE(backup::KeurArchief(archief).contains(g.melding)) << backup::KeurArchief(archief).toStdString();
    }

    // A cut-off archive and one that is no archive at all.
    ASSERT_TRUE(backup::SchrijfBackupArchief("heel.bck", start.Path(), {}, false).ok);
    const QByteArray heel = testsupport::ReadFile(start.File("heel.bck"));
    QFile::remove(start.File("heel.bck"));
    const QMap<QString, QByteArray> nogSteeds = Foto(start.Path());
    const struct {
        QByteArray inhoud;
        const char* melding;
    } stukken[] = {
        {heel.left(heel.size() / 2), "onvolledig"},
        {heel.left(heel.size() - 30), "onvolledig"},
        {QByteArray("geen zip"), "geen zip-archief"},
    };
    for (const auto& stuk : stukken) {
        bron.Write("Pluvak9.bck", stuk.inhoud);
        const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains(stuk.melding)) << r.melding.toStdString();
        EXPECT_FALSE(r.melding.contains("Geen bestanden gevonden")) << r.melding.toStdString();
        EXPECT_EQ(Foto(start.Path()), nogSteeds);
    }
    const backup::TerugzetResultaat geen = backup::Terugzetten(bron.File("bestaat-niet.bck"), start.Path(), {});
    EXPECT_FALSE(geen.ok);
    EXPECT_TRUE(geen.melding.startsWith("Geen bestanden gevonden om terug te zetten")) << geen.melding.toStdString();
    EXPECT_EQ(Foto(start.Path()), nogSteeds);
}

TEST_F(Herstel, ATableStillOpenInTheProgramRefusesTheRestore) {
    MaakHok(start, 12);
    testsupport::TempFolder bron(false);
    MaakHok(bron, 13);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, false).ok);
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    {
        auto open = db::TableFile::Open(start.Path(), "duiven.DB");  // found whatever its spelling
        const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains("nog in gebruik")) << r.melding.toStdString();
    }
    EXPECT_EQ(Foto(start.Path()), voor);
    EXPECT_TRUE(backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {}).ok);
}

TEST_F(Herstel, AFullDiskBeforeTheSwapChangesNothing) {
    MaakHok(start, 6);
    testsupport::TempFolder bron(false);
    MaakHok(bron, 7);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, true).ok);
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    backup::TerugzetResultaat r;
    {
        testsupport::DiskFull vol(100000);
        r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.melding.endsWith("Er is niets teruggezet.")) << r.melding.toStdString();
    EXPECT_EQ(Foto(start.Path()), voor);
}

namespace {

// The digests of the loft's tables and settings, in name order.
QStringList Stand(const QString& map) {
    QStringList uit;
    for (const QString& naam : AlleTabellen(core::TabelPlaats::DataLocatie) + AlleTabellen(core::TabelPlaats::Startmap) +
                                   QStringList{"Settings.cfg"})
        uit << naam + u'=' + QCryptographicHash::hash(testsupport::ReadFile(QDir(map).filePath(naam)), QCryptographicHash::Sha1).toHex();
    return uit;
}

// Runs the restore in a child process, killed with SIGKILL after the delay
// (or never, when negative); returns how long the child lived.
qint64 RestoreInKind(const QString& archief, const QString& start, qint64 nsVoorKill) {
    QElapsedTimer klok;
    klok.start();
    const pid_t kind = fork();
    if (kind == 0) {
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start, {});
        _exit(r.ok ? 0 : 1);
    }
    if (nsVoorKill >= 0) {
        const timespec wacht{time_t(nsVoorKill / 1000000000), long(nsVoorKill % 1000000000)};
        nanosleep(&wacht, nullptr);
        kill(kind, SIGKILL);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    return klok.nsecsElapsed();
}

}  // namespace

TEST_F(Herstel, KilledAtAnyMomentTheLoftHoldsAllOldOrAllNewFilesAndEveryTableIsWhole) {
    testsupport::TempFolder bron(false), oud(false);
    MaakHok(bron, 8);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, false).ok);
    MaakHok(oud, 9);
    const QStringList nieuweStand = Stand(bron.Path());
    const QStringList oudeStand = Stand(oud.Path());
    ASSERT_NE(nieuweStand, oudeStand);

    auto zetOudTerug = [&] {
        QDir(start.Path()).removeRecursively();
        QDir().mkpath(start.Path());
        for (const QString& naam : QDir(oud.Path()).entryList(QDir::Files)) QFile::copy(oud.File(naam), start.File(naam));
    };
    // How long a whole restore takes here.
    zetOudTerug();
    const qint64 duur = RestoreInKind(bron.File("Pluvak9.bck"), start.Path(), -1);
    ASSERT_EQ(Stand(start.Path()), nieuweStand);

    int oudGebleven = 0, nieuwGeworden = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        zetOudTerug();
        // Spread over the whole restore and a little past it.
        RestoreInKind(bron.File("Pluvak9.bck"), start.Path(), QRandomGenerator::global()->bounded(duur * 6 / 5));
        // The next start finishes or clears what the killed restore left.
        backup::HerstelOnderbrokenTerugzetten(start.Path());
        const QStringList stand = Stand(start.Path());
        EXPECT_TRUE(stand == oudeStand || stand == nieuweStand) << stand.join(' ').toStdString();
        (stand == oudeStand ? oudGebleven : nieuwGeworden)++;
        for (const QString& tabel : AlleTabellen(core::TabelPlaats::DataLocatie))
            EXPECT_EQ(db::testing::IntegrityCheck(start.File(tabel)), "ok") << tabel.toStdString();
        EXPECT_FALSE(QDir(start.Path()).exists(".vuda-terugzetten"));
    }
    std::printf("killed restores: %d left the old files, %d the new\n", oudGebleven, nieuwGeworden);
}

namespace {
void StopNa(int gewisseld) {
    if (gewisseld == 3) _exit(86);
}
}  // namespace

TEST_F(Herstel, ARestoreCutOffHalfWayThroughTheSwapIsFinishedAtTheNextStart) {
    testsupport::TempFolder bron(false);
    MaakHok(bron, 10);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, false).ok);
    MaakHok(start, 11);
    // A hot journal beside an old table must not end up beside the new one.
    start.Write("PRESTATS.DB-journal", "old journal");
    const pid_t kind = fork();
    if (kind == 0) {
        backup::SetWisselHaak(StopNa);
        backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
        _exit(0);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 86);
    EXPECT_TRUE(QDir(start.Path()).exists(".vuda-terugzetten/plan"));
    EXPECT_TRUE(backup::HerstelOnderbrokenTerugzetten(start.Path()));
    EXPECT_EQ(Stand(start.Path()), Stand(bron.Path()));
    EXPECT_FALSE(QFile::exists(start.File("PRESTATS.DB-journal")));
    EXPECT_FALSE(backup::HerstelOnderbrokenTerugzetten(start.Path()));
}

TEST_F(Herstel, ALoftWhoseResultsTableIsOver256MBIsBackedUpAndPutBack) {
    // Our own backup of any loft the tables can hold must read back and
    // restore: a results table of some 290 MB, in wide rows so that few rows
    // make it (each holds 3000 characters of a pattern of its own).
    if (QStorageInfo(start.Path()).bytesAvailable() < (2LL << 30))
        GTEST_SKIP() << "less than 2 GB free in " << start.Path().toStdString() << ": a table over 256 MB is not made";
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    VulHok(start.Path(), 100, 0, 1);
    db::testing::RunSql(start.File("PRESTATS.DB"),
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90000) "
                        "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Vluchtdatum, Vluchtcode, Opmerking) "
                        "SELECT 2024, 'NL', printf('%07d', i), '2024-05-01', 'A1', "
                        "replace(hex(zeroblob(750)), '00', hex(randomblob(2))) FROM n");
    const qint64 grootte = QFileInfo(start.File("PRESTATS.DB")).size();
    ASSERT_GT(grootte, 256LL << 20);
    const auto digestVan = [](const QString& pad) {
        QFile f(pad);
        QCryptographicHash h(QCryptographicHash::Sha1);
        return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
    };
    const QByteArray digest = digestVan(start.File("PRESTATS.DB"));

    // The automatic backup at close takes it whole, its read-back and integrity checks included.
    const backup::ArchiefResultaat gemaakt = backup::SchrijfAutoBackup("V9260316.bck", start.Path(), {});
    ASSERT_TRUE(gemaakt.ok) << gemaakt.fout.toStdString();

    // Put back into a fresh loft.
    testsupport::TempFolder ander(false);
    core::CreateTables(ander.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(ander.Path(), core::TabelPlaats::Startmap);
    const backup::TerugzetResultaat r = backup::Terugzetten(start.File("V9260316.bck"), ander.Path(), {});
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    EXPECT_EQ(QFileInfo(ander.File("PRESTATS.DB")).size(), grootte);
    EXPECT_EQ(digestVan(ander.File("PRESTATS.DB")), digest);
    EXPECT_EQ(db::testing::RowCount(ander.File("PRESTATS.DB")), 90000);
}

TEST(VoorTerugzetten, TheFiveNewestArchivesMadeBeforeARestoreAreKept) {
    testsupport::TempFolder start;
    // Seven of seven moments; files of other names are left alone.
    const QStringList oud = {"VoorTerugzetten231231_235959.bck", "VoorTerugzetten240115_080000.bck",
                             "VoorTerugzetten240115_090000.bck", "VoorTerugzetten240301_000001.bck",
                             "VoorTerugzetten240302_120000.bck", "VoorTerugzetten240303_120000.bck",
                             "VoorTerugzetten240304_120000.bck"};
    for (const QString& naam : oud) start.Write(naam, "zip");
    for (const char* ander : {"VoorTerugzetten_mijn.bck", "voorterugzetten.txt", "V9240101.bck"}) start.Write(ander, "x");

    backup::DeleteOldBackups(start.Path());
    const QStringList over = QDir(start.Path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(over, (QStringList{"V9240101.bck", "VoorTerugzetten240115_090000.bck", "VoorTerugzetten240301_000001.bck",
                                 "VoorTerugzetten240302_120000.bck", "VoorTerugzetten240303_120000.bck",
                                 "VoorTerugzetten240304_120000.bck", "VoorTerugzetten_mijn.bck", "voorterugzetten.txt"}));

    // A restore makes a sixth and keeps the five newest.
    MaakHok(start, 14);
    testsupport::TempFolder bron(false);
    MaakHok(bron, 15);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, false).ok);
    const backup::TerugzetResultaat r =
        backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {}, QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    EXPECT_EQ(QDir(start.Path()).entryList({"VoorTerugzetten??????_??????.bck"}, QDir::Files, QDir::Name),
              (QStringList{"VoorTerugzetten240301_000001.bck", "VoorTerugzetten240302_120000.bck",
                           "VoorTerugzetten240303_120000.bck", "VoorTerugzetten240304_120000.bck",
                           "VoorTerugzetten240305_080000.bck"}));
}

TEST_F(Herstel, AFileTheSameAsTheOneInPlaceIsLeftWhereItIsAndTheRestAreReplaced) {
    MaakHok(start, 16);
    testsupport::TempFolder bron(false);
    MaakHok(bron, 17);
    // The same photo in both lofts; the other photo and the tables differ.
    bron.Write("Duif1.jpg", testsupport::ReadFile(start.File("Duif1.jpg")));
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, true).ok);
    const auto inode = [](const QString& pad) {
        struct stat st {};
        return ::stat(QFile::encodeName(pad).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t zelfde = inode(start.File("Duif1.jpg")), ander = inode(start.File("Duif2.bmp"));
    const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    EXPECT_EQ(inode(start.File("Duif1.jpg")), zelfde);  // not written again
    EXPECT_NE(inode(start.File("Duif2.bmp")), ander);
    EXPECT_EQ(Stand(start.Path()), Stand(bron.Path()));
    for (const char* foto : {"Duif1.jpg", "Duif2.bmp"})
        EXPECT_EQ(testsupport::ReadFile(start.File(foto)), testsupport::ReadFile(bron.File(foto))) << foto;
    // Every file of the archive counts as put back.
    EXPECT_EQ(r.aantal, int(zipfile::List(bron.File("Pluvak9.bck")).members.size()));
}
