#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/HokVuller.h"
#include "backup/tests/RuweZip.h"
#include "backup/tests/VolgendeStart.h"
#include "core/Schema.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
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

// Archives another tool writes (Python's zipfile, started once for them
// all): each holds the loft's files and its extra names, each of those
// holding `inhoud`. What Python said when it failed; empty when it wrote them.
std::string PythonArchieven(const QString& python, const QStringList& loft,
                            const std::vector<std::pair<QString, QStringList>>& archieven, const QByteArray& inhoud) {
    // The loft's files, "--", the content, then each archive with its extra
    // names (in UTF-8, as hex, joined by ",").
    QStringList argumenten = {"-c", QStringLiteral("import sys, zipfile, os\n"
                                                   "at = sys.argv.index('--')\n"
                                                   "loft, inhoud, rest = sys.argv[1:at], sys.argv[at + 1], sys.argv[at + 2:]\n"
                                                   "for i in range(0, len(rest), 2):\n"
                                                   "    with zipfile.ZipFile(rest[i], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                                   "        for p in loft: z.write(p, os.path.basename(p))\n"
                                                   "        for h in rest[i + 1].split(','):\n"
                                                   "            z.writestr(bytes.fromhex(h).decode('utf-8'), inhoud)\n")};
    argumenten << loft << "--" << QString::fromUtf8(inhoud);
    for (const auto& [archief, extra] : archieven) {
        QStringList namen;
        for (const QString& naam : extra) namen << QString::fromLatin1(naam.toUtf8().toHex());
        argumenten << archief << namen.join(u',');
    }
    QProcess p;
    p.start(python, argumenten);
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    return "python3 failed: " + p.readAllStandardError().toStdString();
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
    EXPECT_FALSE(QDir(start.Path()).exists(".vuda-wissel-terugzetten"));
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
    EXPECT_FALSE(QDir(data.Path()).exists(".vuda-wissel-terugzetten"));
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
        {"damaged table", {{"DUIVEN.DB", beschadigd}}, "beschadigde tabel"},
        // A whole table of birds under the name of the results table: its
        // indexes are not the results table's.
        {"a table under another table's name", {goed, {"PRESTATS.DB", tabel}}, "PRESTATS.DB: een extra index"},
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
        // A method the library unpacks but the program never packs with:
        // its data is read like any other.
        {"BZIP2 whose data is broken", {goed, {"Duif1.jpg", "BZh91AY&SY", 12, 0x1234, 4000}}, "beschadigd"},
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
        if (std::string(g.naam) != "empty") {
            EXPECT_FALSE(r.melding.contains("Geen bestanden gevonden")) << r.melding.toStdString();
        }
        EXPECT_FALSE(r.melding.contains("Compression method not supported")) << r.melding.toStdString();
        EXPECT_EQ(Foto(start.Path()), voor);
        // The cloud judges a received archive with the same words.
        if (std::string(g.naam) != "empty") {
            const QString gekeurd = backup::KeurArchief(archief);
            EXPECT_TRUE(gekeurd.contains(g.melding)) << gekeurd.toStdString();
        }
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
    // The disk limit fails the unpacking with EFBIG: the disk is full, in Dutch.
    EXPECT_TRUE(r.melding.contains("de schijf is vol")) << r.melding.toStdString();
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

namespace {
qint64 vrijeRuimte = 0;
qint64 VrijeRuimte(const QString&) { return vrijeRuimte; }
}  // namespace

// A restore keeps 256 MiB of its disk free after it has written, beside the
// unpacked files, the archive of the files they replace; where that does not
// fit it puts nothing back, and says what it needs, what is free in the start
// folder (not in its hidden work folder) and what must stay free.
TEST_F(Herstel, ARestoreCountsTheArchiveOfThePresentFilesAndKeepsItsWideMarginFree) {
    MaakHok(start, 6);
    start.Write("Groot.jpg", QByteArray(3 << 20, 'f'));  // a large photo of the loft in use
    testsupport::TempFolder bron(false);
    MaakHok(bron, 7);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, true).ok);
    const QString archief = bron.File("Pluvak9.bck");
    qint64 nodig = 0;  // what the restore unpacks: every member
    for (const zipfile::Member& m : zipfile::List(archief).members) nodig += m.size;
    // The archive of the present files: at most their bytes, and 256 bytes
    // of headers for each.
    qint64 huidig = 0;
    for (const backup::BackupBestand& b : backup::BackupBestanden({}, start.Path(), {}, true)) huidig += QFileInfo(b.pad).size() + 256;
    ASSERT_GT(huidig, 3 << 20);
    const qint64 marge = 256LL << 20;
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    const QString waarom = QStringLiteral("en er moeten %1 bytes vrij blijven voor het archief van de huidige bestanden dat het "
                                          "terugzetten eerst maakt (%2 bytes), en om daarna %3 bytes vrij te houden)")
                               .arg(marge + huidig)
                               .arg(huidig)
                               .arg(marge);
    zipfile::SetFreeSpaceProbe(VrijeRuimte);
    // Room for the unpacked files and the margin, but not for the archive too.
    for (const qint64 vrij : {qint64(200) << 20, nodig + marge - 1, nodig + marge + huidig - 1}) {
        SCOPED_TRACE(vrij);
        vrijeRuimte = vrij;
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.startsWith(QStringLiteral("Er is te weinig vrije schijfruimte om het archief %1 terug te zetten (%2 "
                                                        "bytes nodig; %3 bytes vrij in %4, ")
                                             .arg(QDir::toNativeSeparators(archief))
                                             .arg(nodig)
                                             .arg(vrij)
                                             .arg(QDir::toNativeSeparators(start.Path()))))
            << r.melding.toStdString();
        EXPECT_TRUE(r.melding.contains(waarom)) << r.melding.toStdString();
        EXPECT_EQ(Foto(start.Path()), voor);
    }
    // The check before a cloud backup is taken copies the tables only: it
    // refuses where those and the margin do not fit.
    vrijeRuimte = 200LL << 20;
    const QString gekeurd = backup::KeurArchief(archief);
    EXPECT_TRUE(gekeurd.contains("en er moeten 268435456 bytes vrij blijven voor het archief van de huidige bestanden dat het "
                                 "terugzetten maakt)"))
        << gekeurd.toStdString();
    vrijeRuimte = nodig + marge + huidig;
    const backup::TerugzetResultaat past = backup::Terugzetten(archief, start.Path(), {});
    zipfile::SetFreeSpaceProbe(nullptr);
    EXPECT_TRUE(past.ok) << past.melding.toStdString();
    EXPECT_TRUE(Stand(start.Path()) == Stand(bron.Path()));
}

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
        backuptest::VolgendeStart(start.Path());
        const QStringList stand = Stand(start.Path());
        EXPECT_TRUE(stand == oudeStand || stand == nieuweStand) << stand.join(' ').toStdString();
        (stand == oudeStand ? oudGebleven : nieuwGeworden)++;
        for (const QString& tabel : AlleTabellen(core::TabelPlaats::DataLocatie))
            EXPECT_EQ(db::testing::IntegrityCheck(start.File(tabel)), "ok") << tabel.toStdString();
        EXPECT_FALSE(QDir(start.Path()).exists(".vuda-wissel-terugzetten"));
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
    EXPECT_TRUE(QDir(start.Path()).exists(".vuda-wissel-terugzetten/plan"));
    EXPECT_TRUE(backuptest::AfgemaakteStart(start.Path()));  // finished, and said so
    EXPECT_EQ(Stand(start.Path()), Stand(bron.Path()));
    EXPECT_FALSE(QFile::exists(start.File("PRESTATS.DB-journal")));
    EXPECT_TRUE(backuptest::StilleStart(start.Path()));
    EXPECT_EQ(Stand(start.Path()), Stand(bron.Path()));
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

namespace {

// The bytes this process has handed to write() so far, as the kernel counts them.
qint64 Geschreven() {
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& regel : io.readAll().split('\n'))
        if (regel.startsWith("wchar:")) return regel.mid(6).trimmed().toLongLong();
    return -1;
}

}  // namespace

TEST_F(Herstel, ATableThatCarriesSqlOfItsOwnOrIsKeptInWalModeIsRefusedByName) {
    MaakHok(start, 18);
    testsupport::TempFolder bron(false), werk(false);
    MaakHok(bron, 19);
    const db::TableDef* duiven = core::FindTableDef("Duiven.db");
    ASSERT_NE(duiven, nullptr);
    EXPECT_EQ(db::ForeignSchema(bron.File("Duiven.db"), duiven), "");
    const struct {
        const char* naam;
        const char* sql;
        const char* oorzaak;
    } gevallen[] = {
        {"trigger", "CREATE TRIGGER wis AFTER INSERT ON data BEGIN DELETE FROM data WHERE rowid <> new.rowid; END",
         "Duiven.db: een trigger (wis)"},
        {"view", "CREATE VIEW overzicht AS SELECT * FROM data", "Duiven.db: een view (overzicht)"},
        {"extra table", "CREATE TABLE extra (x)", "Duiven.db: een extra tabel (extra)"},
        {"extra index", "CREATE INDEX vreemd ON data (Fokker)", "Duiven.db: een extra index (vreemd)"},
        {"an index of our name on an expression",
         "DROP INDEX vx_ix_OpVader; CREATE INDEX vx_ix_OpVader ON data (lower(Fokker))", "op een uitdrukking (vx_ix_OpVader)"},
        {"an index of our name over some rows",
         "DROP INDEX vx_ix_OpVader; CREATE INDEX vx_ix_OpVader ON data (Fokker) WHERE Fokker <> ''",
         "met een voorwaarde (vx_ix_OpVader)"},
        {"a column worked out by SQL of its own", "ALTER TABLE data ADD COLUMN Som INTEGER AS (length(Fokker) + 1)",
         "Duiven.db: een berekende kolom (Som)"},
        {"WAL", "PRAGMA journal_mode=WAL", "Duiven.db: een tabel in WAL-modus"},
        // A second schema row for the primary index, without SQL: the
        // engine opens the file and finds it whole.
        {"a second row for the primary index",
         "PRAGMA writable_schema=ON; INSERT INTO sqlite_master SELECT 'index', 'VX_PRIMARY', 'data', rootpage, NULL "
         "FROM sqlite_master WHERE name = 'vx_primary'",
         "Duiven.db: een index zonder eigen SQL (VX_PRIMARY)"},
        {"a column named as the row number", "ALTER TABLE data ADD COLUMN oid INTEGER", "Duiven.db: een kolom oid"},
    };
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        const QByteArray tabel = Veranderd(bron.File("Duiven.db"), werk, "Duiven.db", g.sql);
        // The file itself, as the check after unpacking sees it.
        EXPECT_TRUE(db::ForeignSchema(werk.File("Duiven.db"), duiven).contains(QString(g.oorzaak).section(": ", -1)))
            << db::ForeignSchema(werk.File("Duiven.db"), duiven).toStdString();
        // The cloud judges the archive under its download's name, and names
        // it as the user knows it.
        const QString archief = bron.File("~Pluvak9Cloud.BCK.part");
        ASSERT_TRUE(backuptest::SchrijfRuweZip(archief, {{"Duiven.db", tabel}, {"Settings.cfg", "EigenaarNaam=x\r\n"}}));
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains(g.oorzaak)) << r.melding.toStdString();
        EXPECT_TRUE(r.melding.contains("Er is niets teruggezet")) << r.melding.toStdString();
        // A journal kept beside the file is no SQL of its own.
        EXPECT_EQ(r.melding.contains("SQL die Veldrinax zelf nooit maakt"), QString(g.naam) != "WAL") << r.melding.toStdString();
        EXPECT_EQ(Foto(start.Path()), voor);
        const QString gekeurd = backup::KeurArchief(archief, start.File("Pluvak9Cloud.BCK"));
        EXPECT_TRUE(gekeurd.contains(g.oorzaak)) << gekeurd.toStdString();
        EXPECT_TRUE(gekeurd.contains(start.File("Pluvak9Cloud.BCK"))) << gekeurd.toStdString();
        EXPECT_FALSE(gekeurd.contains("~Pluvak9Cloud.BCK.part")) << gekeurd.toStdString();
    }
}

TEST_F(Herstel, ATableDeclaredOtherwiseThanTheProgramMakesItIsRefusedNamingWhatDiffers) {
    // A loft's backup changed by hand: the birds' table made by other SQL
    // than the catalogue gives, its rows whole. The layer declares a text
    // field as TEXT NOT NULL DEFAULT '' and the primary index as UNIQUE on
    // DuifJaar, DuifOrgan, DuifRing without a collation.
    MaakHok(start, 21);
    testsupport::TempFolder bron(false), werk(false);
    MaakHok(bron, 22);
    const QString tabel = werk.File("Duiven.db");
    const auto herschrijf = [&tabel](const char* object, const char* van, const char* naar) {
        return [=] { db::testing::RewriteSchema(tabel, object, van, naar); };
    };
    const struct {
        const char* naam;
        std::function<void()> verander;
        const char* oorzaak;
    } gevallen[] = {
        {"the ring a number", herschrijf("data", "\"DuifRing\" TEXT NOT NULL DEFAULT ''", "\"DuifRing\" INTEGER"),
         "Duiven.db: kolom DuifRing is INTEGER in plaats van TEXT NOT NULL DEFAULT ''"},
        {"the primary index not unique", herschrijf("vx_primary", "CREATE UNIQUE INDEX", "CREATE INDEX"),
         "Duiven.db: index vx_primary zonder UNIQUE"},
        {"the primary index case-insensitive", herschrijf("vx_primary", "\"DuifOrgan\"", "\"DuifOrgan\" COLLATE NOCASE"),
         "Duiven.db: index vx_primary op (\"DuifJaar\", \"DuifOrgan\" COLLATE NOCASE, \"DuifRing\")"},
        {"a conflict clause", herschrijf("data", "\"Fokker\" TEXT NOT NULL DEFAULT ''", "\"Fokker\" TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''"),
         "Duiven.db: kolom Fokker is TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''"},
        // The table's own description says the ring is a number, or a
        // yes/no field a whole number; its SQL is as made. A number the
        // layer declares INTEGER, a text TEXT NOT NULL DEFAULT ''.
        {"the description's type", [&tabel] { db::testing::RunSql(tabel, "UPDATE vx_fields SET type = 'int16' WHERE name = 'DuifRing'"); },
         "Duiven.db: kolom DuifRing is TEXT NOT NULL DEFAULT '' in plaats van INTEGER"},
        {"the description's kind of number", [&tabel] { db::testing::RunSql(tabel, "UPDATE vx_fields SET type = 'logical' WHERE name = 'DuifJaar'"); },
         "Duiven.db: DuifJaar is logical in plaats van int16"},
    };
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        QFile::remove(tabel);
        ASSERT_TRUE(QFile::copy(bron.File("Duiven.db"), tabel));
        g.verander();
        const QString archief = bron.File("Pluvak9.bck");
        QFile::remove(archief);
        ASSERT_TRUE(backuptest::SchrijfRuweZip(archief, {{"Duiven.db", testsupport::ReadFile(tabel)},
                                                         {"Settings.cfg", "EigenaarNaam=x\r\n"}}));
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains(g.oorzaak)) << r.melding.toStdString();
        EXPECT_TRUE(r.melding.contains("Er is niets teruggezet")) << r.melding.toStdString();
        EXPECT_EQ(Foto(start.Path()), voor);
        const QString gekeurd = backup::KeurArchief(archief);
        EXPECT_TRUE(gekeurd.contains(g.oorzaak)) << gekeurd.toStdString();
    }
}

TEST_F(Herstel, ATableMemberIsJudgedByItsFirstBytesBeforeTheRestIsWritten) {
    MaakHok(start, 20);
    testsupport::TempFolder bron(false);
    // 64 MiB under the name of the birds' table: zeros, and a real table's
    // first pages followed by zeros, its header counting a page more than
    // the 64 MiB hold (the page count at 28, kept for the change counter at
    // 24 as the one at 92 says).
    const qsizetype groot = qsizetype(64) << 20;
    const QByteArray echt = testsupport::ReadFile(start.File("Duiven.db"));
    ASSERT_LT(echt.size(), groot);
    ASSERT_EQ(echt.mid(24, 4), echt.mid(92, 4));
    const QByteArray nullen(groot, '\0');
    QByteArray verlengd = echt + QByteArray(groot - echt.size(), '\0');
    const quint32 teVeel = quint32(groot / 4096 + 1);
    for (int i = 0; i < 4; ++i) verlengd[28 + i] = char((teVeel >> (24 - 8 * i)) & 0xff);
    // A header made by hand whose first page is an interior page pointing at
    // page 3000 (12 MB in), with zeros after it to 16 MiB: with a page count
    // of 0 (the engine then counts the pages by the size), and with the
    // count the size gives (4096 pages of 4096 bytes), whose schema the
    // judge cannot reach within the first bytes it is shown.
    const qsizetype gemaakt = qsizetype(16) << 20;
    const QByteArray zonderAantal = db::testing::InteriorFirstPage(gemaakt, 0, 3000);
    const QByteArray buitenBereik = db::testing::InteriorFirstPage(gemaakt, quint32(gemaakt / 4096), 3000);
    const qint64 blok = 1 << 20;  // more than the first block read before a judgement
    const struct {
        const char* naam;
        const QByteArray* inhoud;
        const char* melding;
        qint64 hoogstens;  // written before the refusal
    } gevallen[] = {
        {"zeros", &nullen, "zijn geen tabel van Veldrinax", blok},
        {"a table's header counting more pages than the file holds", &verlengd, "de grootte klopt niet met de kop", blok},
        {"a page count of 0", &zonderAantal, "Duiven.db: de beschrijving van de tabel staat niet vooraan", zipfile::kJudgedHead + blok},
        {"a schema out of reach", &buitenBereik, "Duiven.db: de beschrijving van de tabel staat niet vooraan", zipfile::kJudgedHead + blok},
    };
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        QByteArray ingepakt = qCompress(*g.inhoud, 1).mid(4 + 2);
        ingepakt.chop(4);
        const QString archief = bron.File("Pluvak9.bck");
        ASSERT_TRUE(backuptest::SchrijfRuweZip(
            archief, {{"Duiven.db", ingepakt, 8, backuptest::Crc32(*g.inhoud), uint32_t(g.inhoud->size())}}));
        const qint64 vooraf = Geschreven();
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        const qint64 tussen = Geschreven();
        const QString gekeurd = backup::KeurArchief(archief);
        const qint64 achteraf = Geschreven();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains(g.melding)) << r.melding.toStdString();
        EXPECT_TRUE(gekeurd.contains(g.melding)) << gekeurd.toStdString();
        // Not the whole member: at most what was read before it was judged.
        ASSERT_GE(vooraf, 0);
        EXPECT_LT(tussen - vooraf, g.hoogstens);
        EXPECT_LT(achteraf - tussen, g.hoogstens);
        EXPECT_FALSE(r.melding.contains("malformed")) << r.melding.toStdString();
        EXPECT_EQ(Foto(start.Path()), voor);
    }
}

TEST_F(Herstel, ABackupPackedWithBzip2ByOtherToolsIsPutBackByteForByte) {
    testsupport::TempFolder bron(false), uit(false);
    MaakHok(bron, 21);
    const std::vector<backup::BackupBestand> bestanden = backup::BackupBestanden("Pluvak9.bck", bron.Path(), {}, true);
    QStringList paden;
    for (const backup::BackupBestand& b : bestanden) paden << b.pad;
    const QString zip = QStandardPaths::findExecutable("zip"), python = QStandardPaths::findExecutable("python3");
    if (zip.isEmpty() || python.isEmpty()) GTEST_SKIP() << "zip or python3 is not installed";
    const auto voerUit = [](const QString& programma, const QStringList& argumenten) {
        QProcess p;
        p.start(programma, argumenten);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QString pythonZip = QStringLiteral(
        "import sys, zipfile, os\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_BZIP2) as z:\n"
        "    for p in sys.argv[2:]: z.write(p, os.path.basename(p))\n");
    ASSERT_TRUE(voerUit(zip, QStringList{"-q", "-j", "-Z", "bzip2", uit.File("zip.bck")} + paden));
    ASSERT_TRUE(voerUit(python, QStringList{"-c", pythonZip, uit.File("python.bck")} + paden));
    for (const char* archief : {"zip.bck", "python.bck"}) {
        SCOPED_TRACE(archief);
        testsupport::TempFolder hok(false);
        MaakHok(hok, 22);
        EXPECT_EQ(backup::KeurArchief(uit.File(archief)), "");
        const backup::TerugzetResultaat r = backup::Terugzetten(uit.File(archief), hok.Path(), {});
        ASSERT_TRUE(r.ok) << r.melding.toStdString();
        for (const backup::BackupBestand& b : bestanden)
            EXPECT_EQ(testsupport::ReadFile(hok.File(b.naam)), testsupport::ReadFile(b.pad)) << b.naam.toStdString();
    }

    // A bzip2 member that says it holds fewer bytes than its data makes is
    // refused at the first byte past its word: its sizes in the local header
    // (offset 22) and the central directory (offset 24) set to 1000.
    ASSERT_TRUE(voerUit(python, {"-c", pythonZip, uit.File("liegt.bck"), bron.File("Duiven.db")}));
    QByteArray bytes = testsupport::ReadFile(uit.File("liegt.bck"));
    for (qsizetype at : {bytes.indexOf(QByteArray("PK\3\4")) + 22, bytes.lastIndexOf(QByteArray("PK\1\2")) + 24})
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((1000u >> (8 * i)) & 0xff);
    uit.Write("liegt.bck", bytes);
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    const backup::TerugzetResultaat r = backup::Terugzetten(uit.File("liegt.bck"), start.Path(), {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.melding.contains("zip-bom")) << r.melding.toStdString();
    EXPECT_EQ(Foto(start.Path()), voor);
}

TEST_F(Herstel, AZip64EndWhoseCountsDisagreeIsNamedInTheProgramsOwnWords) {
    MaakHok(start, 23);
    // An archive of one member whose end is the 64-bit kind: the record
    // (56 bytes: signature, its size, versions, disks, entries on this disk,
    // entries in all, directory size and offset), its locator (20 bytes), and
    // the plain end record that points to both. This disk says 1 member, the
    // whole archive 2.
    QByteArray zip = backuptest::RuweZip({{"Settings.cfg", "EigenaarNaam=x\r\n"}});
    const qsizetype eind = zip.lastIndexOf(QByteArray("PK\5\6"));
    const QByteArray centraal = zip.mid(eind - 0, 22);
    const auto le32 = [&](qsizetype at) {
        return quint32(uchar(centraal[at])) | quint32(uchar(centraal[at + 1])) << 8 | quint32(uchar(centraal[at + 2])) << 16 |
               quint32(uchar(centraal[at + 3])) << 24;
    };
    const quint32 mapGrootte = le32(12), mapBegin = le32(16);
    zip.truncate(eind);
    const auto le64 = [](QByteArray& b, quint64 v) {
        for (int i = 0; i < 8; ++i) b.append(char((v >> (8 * i)) & 0xff));
    };
    const quint64 record = quint64(zip.size());
    zip += QByteArray("PK\6\6", 4);
    le64(zip, 44);
    backuptest::Le16(zip, 45);
    backuptest::Le16(zip, 45);
    backuptest::Le32(zip, 0);
    backuptest::Le32(zip, 0);
    le64(zip, 1);  // on this disk
    le64(zip, 2);  // in all
    le64(zip, mapGrootte);
    le64(zip, mapBegin);
    zip += QByteArray("PK\6\7", 4);
    backuptest::Le32(zip, 0);
    le64(zip, record);
    backuptest::Le32(zip, 1);
    zip += QByteArray("PK\5\6", 4);
    for (int i = 0; i < 4; ++i) backuptest::Le16(zip, 0xFFFF);
    backuptest::Le32(zip, 0xFFFFFFFF);
    backuptest::Le32(zip, 0xFFFFFFFF);
    backuptest::Le16(zip, 0);
    testsupport::TempFolder bron(false);
    bron.Write("Pluvak9.bck", zip);
    const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
    EXPECT_FALSE(r.ok);
    for (const QString& melding : {r.melding, backup::KeurArchief(bron.File("Pluvak9.bck"))}) {
        EXPECT_TRUE(melding.contains("is beschadigd: het slot van de inhoudsopgave klopt niet")) << melding.toStdString();
        EXPECT_FALSE(melding.contains("Multi-disk")) << melding.toStdString();
        EXPECT_FALSE(melding.contains("not supported")) << melding.toStdString();
    }
}

TEST_F(Herstel, TheStartClearsTheWorkFilesOfACutOffBackupOrCheckAndOnlyThose) {
    MaakHok(start, 24);
    // What the program makes: a replacement of a file on its way (the
    // archive, the pre-restore archive, the settings) and a check's folder.
    const QStringList achtergelaten = {".Pluvak9.bck.1a2b3c4d.nieuw", ".VoorTerugzetten240101_120000.bck.0badf00d.nieuw",
                                       ".Settings.cfg.00ff00ff.nieuw"};
    for (const QString& naam : achtergelaten) start.Write(naam, "half");
    ASSERT_TRUE(QDir(start.Path()).mkpath(".controle-1a2b3c4d"));
    start.Write(".controle-1a2b3c4d/Duiven.db", testsupport::ReadFile(start.File("Duiven.db")));
    // Names alike that are not ours: another case, too few or too many
    // digits, no leading dot, more after the end. They stay.
    const QStringList eigen = {".Pluvak9.bck.nieuw",        "Pluvak9.bck.1a2b3c4d.nieuw", ".Pluvak9.bck.1a2b3c4d.nieuw.bak",
                               ".mijn.bck.0123ABCD.nieuw",  ".Pluvak9.bck.1a2b3c4.nieuw", ".Pluvak9.bck.1a2b3c4d0.nieuw",
                               ".Pluvak9.bck.1a2b3c4d.NIEUW", ".controle-1a2b3c4d.txt",  "mijn.controle-1a2b3c4d"};
    for (const QString& naam : eigen) start.Write(naam, "van de gebruiker");
    for (const char* map : {".controle-notities", ".controle-Ab12Cd", ".controle-1A2B3C4D"}) {
        ASSERT_TRUE(QDir(start.Path()).mkpath(map));
        start.Write(QString::fromLatin1(map) + "/brief.txt", "van de gebruiker");
    }
    const QMap<QString, QByteArray> voor = Foto(start.Path());

    backuptest::VolgendeStart(start.Path());
    QMap<QString, QByteArray> verwacht = voor;
    for (const QString& naam : achtergelaten) verwacht.remove(naam);
    verwacht.remove(".controle-1a2b3c4d/Duiven.db");
    EXPECT_EQ(Foto(start.Path()), verwacht);
    EXPECT_FALSE(QDir(start.Path()).exists(".controle-1a2b3c4d"));
}

// A sound table of more than 4 MiB that went through the engine's shell
// (.dump read into a new file), a common repair: the dump makes the indexes
// after the rows, so their first pages lie past the first 4 MiB that the
// restore judges while unpacking. The restore's judges take it by its SQL.
TEST_F(Herstel, ATableReloadedThroughTheEnginesDumpIsTakenByTheRestoresJudges) {
    MaakHok(start, 23);
    testsupport::TempFolder werk(false);
    ASSERT_TRUE(QFile::copy(start.File("Duiven.db"), werk.File("Voor.db")));
    db::testing::RunSql(werk.File("Voor.db"),
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
                        "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Opmerkingen) "
                        "SELECT 1990 + i % 30, 'BE', printf('%07d', i), printf('%0150d', i) FROM n");
    QProcess shell;
    shell.start("bash", {"-c", "sqlite3 \"$0\" .dump | sqlite3 \"$1\"", werk.File("Voor.db"), werk.File("Duiven.db")});
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    const QByteArray tabel = testsupport::ReadFile(werk.File("Duiven.db"));
    ASSERT_GT(tabel.size(), zipfile::kJudgedHead);
    const int wortel = db::testing::Rows(werk.File("Duiven.db"), "SELECT max(rootpage) FROM sqlite_master WHERE type = 'index'").toInt();
    ASSERT_GT(qint64(wortel) * 4096, zipfile::kJudgedHead) << "the dump should put an index past the judged head";
    const QString archief = werk.File("Pluvak9.bck");
    ASSERT_TRUE(backuptest::SchrijfRuweZip(archief, {{"Duiven.db", tabel}, {"Settings.cfg", "EigenaarNaam=x\r\n"}}));
    EXPECT_EQ(backup::KeurArchief(archief), "");
}

// A loft with more photos than a restore once took: its backup and the
// restore into a fresh start folder (a new computer), which judges the
// archive as the cloud's check does, take it, every photo put back with its
// bytes.
TEST_F(Herstel, ABackupOfMoreThanTwentyThousandPhotosIsPutBackIntoAFreshStartFolder) {
    testsupport::TempFolder bron(false);
    MaakHok(bron, 1);
    constexpr int kFotos = 20001;
    for (int i = 0; i < kFotos; ++i) bron.Write(QStringLiteral("F%1.jpg").arg(i, 5, 10, QChar(u'0')), "foto " + QByteArray::number(i));
    const backup::ArchiefResultaat gemaakt = backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, true, false, 1);
    ASSERT_TRUE(gemaakt.ok) << gemaakt.fout.toStdString();
    // The photos, the two of the loft, the tables and the settings.
    ASSERT_GT(gemaakt.namen.size(), kFotos + 2);

    const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
    ASSERT_TRUE(r.ok) << r.melding.left(400).toStdString();
    EXPECT_EQ(r.aantal, gemaakt.namen.size());
    for (int i : {0, 1, kFotos / 2, kFotos - 1})
        EXPECT_EQ(testsupport::ReadFile(start.File(QStringLiteral("F%1.jpg").arg(i, 5, 10, QChar(u'0')))), "foto " + QByteArray::number(i));
    EXPECT_EQ(QDir(start.Path()).entryList({"F*.jpg"}, QDir::Files).size(), kFotos);
    EXPECT_EQ(Rijen(start.Path(), "Duiven.db"), Rijen(bron.Path(), "Duiven.db"));
    EXPECT_FALSE(QDir(start.Path()).exists(".vuda-wissel-terugzetten"));
}

// A backup another tool packed (Python's zipfile, which stores an ASCII
// name without the flag that says it is UTF-8) with a name the restore may
// not take is refused, whatever the flag, with the name shown by its codes
// and what the fancier can do about it; the loft stays as it was. The
// cloud's check of a received archive says the same.
TEST_F(Herstel, ARefusedNameInABackupOfAnotherToolSaysWhatToDo) {
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    MaakHok(start, 23);
    testsupport::TempFolder bron(false), uit(false);
    MaakHok(bron, 24);
    QStringList loft;
    for (const backup::BackupBestand& b : backup::BackupBestanden("Pluvak9.bck", bron.Path(), {}, true)) loft << b.pad;
    const QString advies = "Pak de bestanden opnieuw in zonder deze naam, of vraag wie het archief heeft gemaakt om een nieuw archief.";
    const struct {
        const char* wat;
        QStringList extra;  // members beside the loft's files, as Python is given them
        QString melding;    // a part of the message
    } gevallen[] = {
        {"a photo named with an escape", {"Duif\x1b[2J.jpg"},
         "bevat een onveilige naam: Duif<27>[2J.jpg (een stuurteken in de naam). " + advies},
        {"a photo named with U+009B", {"Duif" + QString(QChar(0x9b)) + ".jpg"},
         "bevat een onveilige naam: Duif<155>.jpg (een stuurteken in de naam). " + advies},
        {"a file that is no part of a backup", {"opstart.sh"}, "opstart.sh\r\r" + advies},
        {"two files that are no part of a backup", {"opstart.sh", "Vuda"},
         "opstart.sh\rVuda\r\rPak de bestanden opnieuw in zonder deze namen, of vraag wie het archief heeft gemaakt om een "
         "nieuw archief."},
        {"a table twice", {"DUIVEN.DB"}, "DUIVEN.DB staat er twee keer in. " + advies},
    };
    std::vector<std::pair<QString, QStringList>> archieven;
    for (size_t i = 0; i < std::size(gevallen); ++i) archieven.push_back({uit.File(QStringLiteral("%1.bck").arg(i)), gevallen[i].extra});
    ASSERT_EQ(PythonArchieven(python, loft, archieven, "jpeg"), "");
    const QMap<QString, QByteArray> voor = Foto(start.Path());
    for (size_t i = 0; i < std::size(gevallen); ++i) {
        SCOPED_TRACE(gevallen[i].wat);
        const QString archief = uit.File(QStringLiteral("%1.bck").arg(i));
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains(gevallen[i].melding)) << r.melding.toStdString();
        EXPECT_EQ(Foto(start.Path()), voor);
        const QString gekeurd = backup::KeurArchief(archief);
        EXPECT_TRUE(gekeurd.contains(gevallen[i].melding)) << gekeurd.toStdString();
    }
}

// A photo the user named like the program's work ("Niet teruggezet van
// Piet.jpg", or after a moment as the restore window names its folders) is
// the user's: the program's backup that holds it is checked, and put back
// with it. Before, the backup and its check said it was good, and the
// restore refused it as a name of the program's work files.
TEST_F(Herstel, ABackupWithAPhotoNamedLikeTheProgramsWorkIsPutBack) {
    testsupport::TempFolder bron(false);
    MaakHok(bron, 25);
    const QStringList fotos = {"Niet teruggezet van Piet.jpg", "Niet teruggezet 261218_101010.jpg"};
    for (const QString& foto : fotos) bron.Write(foto, "jpeg van " + foto.toUtf8());
    const backup::ArchiefResultaat gemaakt = backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, true);
    ASSERT_TRUE(gemaakt.ok) << gemaakt.fout.toStdString();
    for (const QString& foto : fotos) EXPECT_TRUE(gemaakt.namen.contains(foto)) << foto.toStdString();
    EXPECT_EQ(backup::KeurArchief(bron.File("Pluvak9.bck")), "");

    MaakHok(start, 26);
    const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    EXPECT_EQ(r.aantal, gemaakt.namen.size());
    for (const QString& foto : fotos + QStringList{"Duif1.jpg", "Settings.cfg"})
        EXPECT_EQ(testsupport::ReadFile(start.File(foto)), testsupport::ReadFile(bron.File(foto))) << foto.toStdString();
    EXPECT_EQ(Rijen(start.Path(), "Duiven.db"), Rijen(bron.Path(), "Duiven.db"));
}

// An archive another tool wrote (Python's zipfile), holding the loft's files
// and one name more, is judged alike by the check that reads it back and by
// the unpacking, and by the restore's check and the restore: what the one
// takes the other takes. A name that only looks like the program's work
// (a text "Reis-journal" beside no table of the loft, a file named as the
// restore window's folders) is the user's and unpacked; SQLite's files
// beside a table of the loft, a Create's work file of one, and a folder the
// restore window would take for its own are refused by every judge, and
// nothing is written. Before, the check took every name and the unpacking
// refused all of them, the user's too.
TEST_F(Herstel, EveryJudgeOfAnArchiveTakesTheUsersNamesAndRefusesTheProgramsWork) {
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    MaakHok(start, 27);
    testsupport::TempFolder bron(false), uit(false);
    MaakHok(bron, 28);
    QStringList loft;
    for (const backup::BackupBestand& b : backup::BackupBestanden("Pluvak9.bck", bron.Path(), {}, true)) loft << b.pad;
    const struct {
        const char* naam;
        bool uitgepakt;    // the check and the unpacking take it
        bool teruggezet;   // the restore's check and the restore take it
    } gevallen[] = {
        {"Niet teruggezet van Piet.jpg", true, true},
        {"Niet teruggezet 261218_101010.jpg", true, true},
        {"Reis-journal", true, false},
        {"Oude-Wal", true, false},
        {"Hok.jpg-shm", true, false},
        {"Niet teruggezet 261218_101010", true, false},
        {"fotos/Niet teruggezet van Piet.jpg", true, false},
        {"Duiven.db-journal", false, false},
        {"DUIVEN.DB-WAL", false, false},
        {"sub/PRESTATS.DB-shm", false, false},
        {"VLUCHTEN.db.tmp-create", false, false},
        {"WHZBDat.db-journal", false, false},  // a table of the program's outside the catalogue
        {"~Grafiek.db-wal", false, false},
        {"Niet teruggezet 261218_101010/Pluvak9.bck", false, false},
        {"Niet teruggezet 261218_101010 (2)/Pluvak9.bck", false, false},
    };
    std::vector<std::pair<QString, QStringList>> archieven;
    for (size_t i = 0; i < std::size(gevallen); ++i)
        archieven.push_back({uit.File(QStringLiteral("%1.zip").arg(i)), {QString::fromUtf8(gevallen[i].naam)}});
    ASSERT_EQ(PythonArchieven(python, loft, archieven, "van de gebruiker"), "");
    for (size_t i = 0; i < std::size(gevallen); ++i) {
        const auto& g = gevallen[i];
        SCOPED_TRACE(g.naam);
        const QString archief = uit.File(QStringLiteral("%1.zip").arg(i));
        testsupport::TempFolder doel(false);
        const zipfile::Result gelezen = zipfile::Verify(archief);
        const zipfile::Result uitgepakt = zipfile::Extract(archief, "*", doel.Path());
        EXPECT_EQ(gelezen.ok, g.uitgepakt) << gelezen.error.toStdString();
        EXPECT_EQ(uitgepakt.ok, g.uitgepakt) << uitgepakt.error.toStdString();
        if (g.uitgepakt) {
            EXPECT_EQ(testsupport::ReadFile(doel.File(g.naam)), "van de gebruiker");
        } else {
            EXPECT_EQ(gelezen.fault, zipfile::Fault::Unsafe);
            EXPECT_EQ(uitgepakt.fault, zipfile::Fault::Unsafe);
            EXPECT_EQ(gelezen.error, uitgepakt.error);
            EXPECT_EQ(testsupport::Entries(doel.Path()), "");
        }

        const QMap<QString, QByteArray> voor = Foto(start.Path());
        const QString gekeurd = backup::KeurArchief(archief);
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        EXPECT_EQ(gekeurd.isEmpty(), g.teruggezet) << gekeurd.toStdString();
        EXPECT_EQ(r.ok, g.teruggezet) << r.melding.toStdString();
        if (g.teruggezet) {
            EXPECT_EQ(testsupport::ReadFile(start.File(g.naam)), "van de gebruiker");
        } else {
            EXPECT_EQ(Foto(start.Path()), voor);
        }
    }
}
