#include <gtest/gtest.h>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <functional>
#include <optional>
#include <poll.h>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Schema.h"
#include "backup/Backup.h"
#include "backup/tests/AndereSchijf.h"
#include "backup/tests/ArchiefLeden.h"
#include "backup/tests/HokVuller.h"
#include "backup/Restore.h"
#include "platform/fs/FileCount.h"
#include "platform/clock/Clock.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/testing/OrdinaryUser.h"
#include "platform/fs/Replace.h"
#include "platform/zip/Zip.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/Proces.h"
#include "testsupport/TempFolder.h"

namespace {

using backuptest::MemberBytes;
using backuptest::Members;

QByteArray Random(int size) {
    QByteArray bytes(size, '\0');
    for (char& c : bytes) c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// The start folder of a loft: every table, the settings, the marker, a
// photo, and files that are not the loft's.
struct Loft : ::testing::Test {
    testsupport::TempFolder start;
    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        start.Write("Settings.cfg", "Underline=1\r\n");
        start.Write("Pluvak9.cfg", "");
        start.Write("Local.cfg", "DatabaseLocation=\r\n");
        start.Write("Duif.jpg", "jpeg");
        start.Write("Brief.txt", "not ours");
        start.Write(".Duiven.db.1234.tmp", "half");
    }
    static QStringList AllTables() {
        QStringList names = core::TabelNamen(core::TabelPlaats::DataLocatie) + core::TabelNamen(core::TabelPlaats::Startmap);
        names.sort(Qt::CaseInsensitive);
        return names;
    }
};

}  // namespace

TEST_F(Loft, TheArchiveHoldsEveryTableAndTheCfgFilesAndOpensInUnzip) {
    QString fout;
    const int n = backup::ZipBestanden("V9260316.bck", QString(), false, &fout);
    EXPECT_TRUE(fout.isEmpty()) << fout.toStdString();
    QStringList expected = AllTables() << "Pluvak9.cfg" << "Settings.cfg";
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(Members(start.File("V9260316.bck")), expected);
    EXPECT_EQ(n, expected.size());

    QProcess unzip;
    unzip.start("unzip", {"-t", start.File("V9260316.bck")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    ASSERT_GT(backup::ZipBestanden("Fotos.bck", QString(), true), 0);
    EXPECT_TRUE(Members(start.File("Fotos.bck")).contains("Duif.jpg"));
    EXPECT_FALSE(Members(start.File("Fotos.bck")).contains("V9260316.bck"));
}

TEST_F(Loft, TheDataOfALocationElsewhereReplacesTheStartFoldersCopies) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "data");
    data.Write("Eigen.cfg", "not taken");
    // A stale copy of the birds in the start folder, spelled otherwise.
    QFile::remove(start.File("Duiven.db"));
    start.Write("DUIVEN.DB", "stale");

    ASSERT_GT(backup::ZipBestanden("V9260316.bck", data.Path(), false), 0);
    const QString archive = start.File("V9260316.bck");
    QStringList expected = AllTables() << "Pluvak9.cfg" << "Settings.cfg";
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(Members(archive), expected);
    QFile duiven(data.File("Duiven.db"));
    ASSERT_TRUE(duiven.open(QIODevice::ReadOnly));
    EXPECT_EQ(MemberBytes(archive, "Duiven.db"), duiven.readAll());
    EXPECT_EQ(MemberBytes(archive, "Pluvak9.cfg"), "data");
}

TEST_F(Loft, AFailedBackupLeavesNoArchiveUnderItsName) {
    start.Write("WHZB2004.CFG", Random(400000));  // a season file larger than the disk takes
    QString fout;
    {
        testsupport::DiskFull disk(200000);
        EXPECT_EQ(backup::ZipBestanden("V9260316.bck", QString(), false, &fout), 0);
    }
    // The disk limit fails the write with EFBIG: the disk is full.
    EXPECT_TRUE(fout.contains("de schijf is vol")) << fout.toStdString();
    EXPECT_FALSE(QFile::exists(start.File("V9260316.bck")));
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::Hidden | QDir::Files, QDir::Name).filter(".tmp").size(), 1);  // only ours

    // An earlier archive of the same name stays as it was.
    start.Write("Pluvak9.bck", "earlier");
    {
        testsupport::ReadOnlyFolder readOnly(start.Path());
        EXPECT_EQ(backup::ZipBestanden("Pluvak9.bck", QString(), false, &fout), 0);
    }
    EXPECT_TRUE(fout.contains("Pluvak9.bck")) << fout.toStdString();
    QFile earlier(start.File("Pluvak9.bck"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
}

TEST_F(Loft, TheArchiveIsOnTheDiskUnderItsNameWhenTheBackupIsDone) {
    // Each folder sync, with whether the archive had its name by then.
    QList<std::pair<QString, bool>> synced;
    const QString archive = start.File("Pluvak9.bck");
    fs::ObserveSyncs([&](const QString& path) { synced.push_back({path, QFile::exists(archive)}); });
    const bool ok = backup::SchrijfBackupArchief("Pluvak9.bck", start.Path(), QString(), false).ok;
    fs::ObserveSyncs({});
    ASSERT_TRUE(ok);
    ASSERT_FALSE(synced.isEmpty());
    EXPECT_EQ(synced.last().first, start.Path());
    EXPECT_TRUE(synced.last().second);
}

TEST(AutoBackups, TheFiveNewestAreKeptAndOnlyAutomaticBackupsCount) {
    testsupport::TempFolder start;
    const QStringList days = {"V9231231.bck", "v9240115.bck", "V9240116.bck", "V9240201.bck",
                              "V9240301.bck", "V9240302.bck", "V9240303.bck"};
    for (const QString& name : days) start.Write(name, "zip");
    for (const char* other : {"v9abcdef.bck", "V9NL2403.bck", "Pluvak9.bck"}) start.Write(other, "zip");

    const std::vector<backup::AutoBackup> list = backup::AutoBackups(start.Path());
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list.front().naam, "V9240303.bck");
    EXPECT_EQ(list.back().naam, "V9231231.bck");
    EXPECT_EQ(list.back().sleutel, "768768");
    EXPECT_EQ(list[5].Regel(), "v9240115.bck   (15-01-2024)");

    backup::DeleteOldBackups(start.Path());
    QStringList left = QDir(start.Path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{"Pluvak9.bck", "V9240116.bck", "V9240201.bck", "V9240301.bck", "V9240302.bck",
                                 "V9240303.bck", "V9NL2403.bck", "v9abcdef.bck"}));
    backup::DeleteOldBackups(start.Path());
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::Files).size(), 8);
    EXPECT_EQ(backup::AutoBackupNaam(QDate(2026, 12, 13)), "V9261213.bck");
}

TEST_F(Loft, ADamagedTableStopsTheAutomaticBackupAndTheKeptBackupsStay) {
    // Five good automatic backups of earlier days.
    const QStringList kept = {"V9240301.bck", "V9240302.bck", "V9240303.bck", "V9240304.bck", "V9240305.bck"};
    for (const QString& name : kept) ASSERT_TRUE(backup::SchrijfAutoBackup(name, start.Path(), QString()).ok);
    {
        // Fill the birds' table so that it spans pages, then damage its second page
        // (SQLite's pages are 4096 bytes; the first holds the file header).
        QFile f(start.File("Duiven.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (f.size() < 3 * 4096) f.resize(3 * 4096);
        f.seek(4096);
        f.write(QByteArray(64, '\x5a'));
    }

    const backup::ArchiefResultaat r = backup::SchrijfAutoBackup("V9240306.bck", start.Path(), QString());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.fout.contains(QDir::toNativeSeparators(start.File("Duiven.db")) + ": ")) << r.fout.toStdString();
    EXPECT_FALSE(QFile::exists(start.File("V9240306.bck")));

    // The close's clean-up keeps the five good copies.
    backup::DeleteOldBackups(start.Path());
    QStringList left = QDir(start.Path()).entryList({"V9*.bck"}, QDir::Files, QDir::Name);
    EXPECT_EQ(left, kept);
    for (const QString& name : kept) EXPECT_TRUE(Members(start.File(name)).contains("Duiven.db")) << name.toStdString();

    // Every other table is checked too, and only the damaged one is named.
    EXPECT_TRUE(r.fout.startsWith("Tabel is beschadigd:")) << r.fout.toStdString();
    EXPECT_EQ(r.fout.count(QDir::toNativeSeparators(start.Path())), 1) << r.fout.toStdString();
}

TEST_F(Loft, AnArchiveIsGoodOnlyWhenEveryMemberReadsBackThroughItsChecksum) {
    ASSERT_TRUE(backup::SchrijfBackupArchief("Goed.bck", start.Path(), QString(), true).ok);
    EXPECT_TRUE(backup::IsGoedeBackup(start.File("Goed.bck")));
    // The photo is stored as it is: one byte of its data changed in place
    // fails its checksum on reading.
    QByteArray bytes;
    {
        QFile f(start.File("Goed.bck"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    const qsizetype at = bytes.indexOf("jpeg");
    ASSERT_GT(at, 0);
    bytes[at] = 'J';
    start.Write("Stuk.bck", bytes);
    EXPECT_TRUE(zipfile::List(start.File("Stuk.bck")).ok);
    EXPECT_FALSE(backup::IsGoedeBackup(start.File("Stuk.bck")));
    const backup::ArchiefResultaat r = backup::ControleerArchief(start.File("Stuk.bck"), false);
    EXPECT_TRUE(r.fout.contains("Duif.jpg")) << r.fout.toStdString();
    // An archive without a table is no backup.
    ASSERT_TRUE(zipfile::PackFolder(start.File("Alleen.bck"), start.Path(), "Settings.cfg").ok);
    EXPECT_FALSE(backup::IsGoedeBackup(start.File("Alleen.bck")));
}

TEST_F(Loft, ABackupWithPhotosLeavesOutTheMapsTheProgramShips) {
    // The shipped map of western Europe and its calibration lie in the start
    // folder beside the birds' photos; the start script puts them back.
    start.Write("W_Europa.bmp", "BM the shipped map");
    start.Write("W_Europa.coo", "calibration");
    start.Write("W_Europa_EN.bmp", "BM the English edition's map");
    start.Write("W_Europa_Duif.bmp", "BM a photo named like the map");
    ASSERT_GT(backup::ZipBestanden("Fotos.bck", QString(), true), 0);
    const QStringList members = Members(start.File("Fotos.bck"));
    EXPECT_FALSE(members.contains("W_Europa.bmp", Qt::CaseInsensitive));
    EXPECT_FALSE(members.contains("W_Europa.coo", Qt::CaseInsensitive));
    EXPECT_FALSE(members.contains("W_Europa_EN.bmp", Qt::CaseInsensitive));
    EXPECT_TRUE(members.contains("Duif.jpg"));
    EXPECT_TRUE(members.contains("W_Europa_Duif.bmp"));
    for (const char* name : {"W_Europa.bmp", "w_europa.BMP", "W_Europa.coo", "W_Europa_EN.bmp", "W_Europa_EN.coo"}) EXPECT_TRUE(backup::IsMeegeleverdeKaart(name)) << name;
    for (const char* name : {"W_Europa_Duif.bmp", "Duif.bmp", "W_Europa.jpg"}) EXPECT_FALSE(backup::IsMeegeleverdeKaart(name)) << name;
}

// Photos whose names no archive can carry safely (a control character, a
// backslash, a leading dot, a drive before them) are left out of a backup
// that is made, and named, so that the fancier can rename them.
TEST_F(Loft, ABackupLeavesOutThePhotosWhoseNamesAnArchiveCannotCarryAndNamesThem) {
    const QStringList onveilig = {".Verborgen.jpg", "Links\\Rechts.jpg", "x:Kaart.bmp", QString("Duif\x01.jpg")};
    for (const QString& naam : onveilig) start.Write(naam, "foto");
    testsupport::TempFolder elders(false);
    const backup::ArchiefResultaat r = backup::SchrijfBackupArchief(elders.File("Pluvak9.bck"), start.Path(), {}, true);
    ASSERT_TRUE(r.ok) << r.fout.toStdString();
    QStringList weggelaten = r.weggelaten;
    QStringList verwacht = onveilig;
    weggelaten.sort();
    verwacht.sort();
    EXPECT_EQ(weggelaten, verwacht);
    const QStringList leden = Members(elders.File("Pluvak9.bck"));
    EXPECT_TRUE(leden.contains("Duif.jpg"));
    for (const QString& naam : onveilig) EXPECT_FALSE(leden.contains(naam)) << naam.toStdString();
    // What the fancier reads: every name, the control character by its code.
    const QString melding = backup::WeggelatenFotos(r.weggelaten);
    for (const char* naam : {".Verborgen.jpg", "Links\\Rechts.jpg", "x:Kaart.bmp", "Duif<1>.jpg"})
        EXPECT_TRUE(melding.contains(naam)) << naam << "\n" << melding.toStdString();
    // Without photos nothing is left out.
    EXPECT_TRUE(backup::SchrijfBackupArchief(elders.File("Zonder.bck"), start.Path(), {}, false).weggelaten.isEmpty());
}

// `aantal` empty photos in the folder, named `voor` and a number of six digits.
static bool LegeFotos(const testsupport::TempFolder& map, const char* voor, int aantal) {
    for (int i = 0; i < aantal; ++i) {
        const int fd = ::open(QFile::encodeName(map.File(QString("%1%2.jpg").arg(voor).arg(i, 6, 10, QChar('0')))).constData(),
                              O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return false;
        ::close(fd);
    }
    return true;
}

// A start folder of more files than an archive takes (fs::kMaxFiles, a
// hundred thousand: empty photos beside the loft, one too many). The backup
// counts before it packs and says how many of which kind there are and what
// to do; a restore of a small backup into that loft is refused before its
// archive of the present files is packed, naming the loft's own files as
// the cause. Nothing is written.
TEST_F(Loft, AStartFolderOfMoreFilesThanABackupTakesIsRefusedBeforeAnythingIsPacked) {
    testsupport::TempFolder elders(false);
    ASSERT_TRUE(backup::SchrijfBackupArchief(elders.File("Klein.bck"), start.Path(), {}, false).ok);
    const int eigen = int(backup::BackupBestanden(QString(), start.Path(), {}, true).size());  // tables, settings, Duif.jpg
    const int erbij = fs::kMaxFiles + 1 - eigen;
    ASSERT_TRUE(LegeFotos(start, "F", erbij));
    const QString fotos = QString::number(1 + erbij), overig = QString::number(eigen - 1);
    const QString telling = "de startmap " + start.Path() + " bevat 100001 bestanden die in een beveiliging horen (" + fotos +
                            " foto's en " + overig + " tabellen en instellingen), en een beveiliging kan er ten hoogste 100000 bevatten";
    const std::string voor = testsupport::Entries(elders.Path());

    const backup::ArchiefResultaat r = backup::SchrijfBackupArchief(elders.File("Pluvak9.bck"), start.Path(), {}, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fout.toStdString(), ("Archief " + elders.File("Pluvak9.bck") + " is niet gemaakt: " + telling +
                                      ".\r\rVerplaats de foto's die niet meer nodig zijn naar een andere map, of maak de "
                                      "beveiliging zonder foto's.")
                                         .toStdString());
    EXPECT_EQ(testsupport::Entries(elders.Path()), voor);

    const QByteArray duiven = testsupport::ReadFile(start.File("Duiven.db"));
    const backup::TerugzetResultaat t = backup::Terugzetten(elders.File("Klein.bck"), start.Path(), {});
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.melding.toStdString(), ("De huidige gegevens kunnen niet worden bewaard voordat " + elders.File("Klein.bck") +
                                         " wordt teruggezet: " + telling +
                                         ". Dat zijn de bestanden van dit hok zelf, niet die van het archief. Verplaats de "
                                         "foto's die niet meer nodig zijn naar een andere map en zet daarna terug.\r\rEr is "
                                         "niets teruggezet.")
                                            .toStdString());
    EXPECT_TRUE(QDir(start.Path()).entryList({"VoorTerugzetten*"}).isEmpty());
    EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), duiven);
}

// A restore after which the loft would hold more files than a backup takes
// (the archive's photos that are not there yet come beside those that stay)
// is refused before it replaces anything: after it no backup with photos
// nor restore could be made.
TEST_F(Loft, ARestoreAfterWhichTheLoftWouldHoldMoreFilesThanABackupTakesIsRefusedBeforeAnythingIsReplaced) {
    testsupport::TempFolder elders(false);
    const QStringList nieuw = {"Nieuw1.jpg", "Nieuw2.jpg"};
    for (const QString& naam : nieuw) start.Write(naam, "jpeg");
    ASSERT_TRUE(backup::SchrijfBackupArchief(elders.File("Meer.bck"), start.Path(), {}, true).ok);
    for (const QString& naam : nieuw) QFile::remove(start.File(naam));
    // The loft at the most a backup takes: its own files and empty photos.
    const int eigen = int(backup::BackupBestanden(QString(), start.Path(), {}, true).size());  // tables, settings, Duif.jpg
    const int erbij = fs::kMaxFiles - eigen;
    ASSERT_TRUE(LegeFotos(start, "F", erbij));
    const QString fotos = QString::number(1 + erbij + int(nieuw.size())), overig = QString::number(eigen - 1);
    const QString telling = "de startmap " + start.Path() + " zou daarna " + QString::number(fs::kMaxFiles + nieuw.size()) +
                            " bestanden bevatten die in een beveiliging horen (" + fotos + " foto's en " + overig +
                            " tabellen en instellingen), en een beveiliging kan er ten hoogste 100000 bevatten";
    const QByteArray duiven = testsupport::ReadFile(start.File("Duiven.db"));
    const backup::TerugzetResultaat t = backup::Terugzetten(elders.File("Meer.bck"), start.Path(), {});
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.melding.toStdString(), (elders.File("Meer.bck") + " wordt niet teruggezet: " + telling +
                                        ". Verplaats de foto's die niet meer nodig zijn naar een andere map en zet daarna "
                                        "terug.\r\rEr is niets teruggezet.")
                                           .toStdString());
    for (const QString& naam : nieuw) EXPECT_FALSE(QFile::exists(start.File(naam))) << naam.toStdString();
    EXPECT_TRUE(QDir(start.Path()).entryList({"VoorTerugzetten*"}).isEmpty());
    EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), duiven);
}

// A restore of very many new files into a folder of very many: each
// member's place is found in one listing of the folder, not in one for each
// member, and the count is made before it. An archive of 50,001 new photos
// into a loft of 50,000 (together more than a backup takes) is refused,
// naming the count, long before a listing of the folder for each member
// would have ended (hours; the bound is far above what one listing costs,
// with the sanitizers on a busy machine).
TEST_F(Loft, ARestoreOfVeryManyNewFilesIntoAFolderOfVeryManyIsRefusedWithinSeconds) {
    constexpr int kNieuw = 50001, kErbij = 50000;
    testsupport::TempFolder elders(false);
    ASSERT_TRUE(LegeFotos(start, "N", kNieuw));
    ASSERT_TRUE(backup::SchrijfBackupArchief(elders.File("Veel.bck"), start.Path(), {}, true).ok);
    for (int i = 0; i < kNieuw; ++i) ASSERT_TRUE(QFile::remove(start.File(QString("N%1.jpg").arg(i, 6, 10, QChar('0')))));
    const int eigen = int(backup::BackupBestanden(QString(), start.Path(), {}, true).size());  // tables, settings, Duif.jpg
    ASSERT_TRUE(LegeFotos(start, "F", kErbij));
    const QString telling = "de startmap " + start.Path() + " zou daarna " + QString::number(eigen + kErbij + kNieuw) +
                            " bestanden bevatten die in een beveiliging horen (" + QString::number(1 + kErbij + kNieuw) +
                            " foto's en " + QString::number(eigen - 1) +
                            " tabellen en instellingen), en een beveiliging kan er ten hoogste 100000 bevatten";

    int uit[2];
    ASSERT_EQ(::pipe2(uit, O_CLOEXEC), 0);
    const pid_t kind = ::fork();
    if (kind == 0) {
        const QByteArray melding = backup::Terugzetten(elders.File("Veel.bck"), start.Path(), {}).melding.toUtf8();
        _exit(::write(uit[1], melding.constData(), size_t(melding.size())) == melding.size() ? 0 : 2);
    }
    ::close(uit[1]);
    pollfd klaar{uit[0], POLLIN, 0};
    const bool opTijd = ::poll(&klaar, 1, 5 * 60 * 1000) == 1;
    if (!opTijd) ::kill(kind, SIGKILL);
    QByteArray melding;
    char blok[4096];
    for (ssize_t n; (n = ::read(uit[0], blok, sizeof blok)) > 0;) melding.append(blok, n);
    ::close(uit[0]);
    ::waitpid(kind, nullptr, 0);
    ASSERT_TRUE(opTijd) << "the restore had not ended after 5 minutes";
    EXPECT_EQ(melding.toStdString(), (elders.File("Veel.bck") + " wordt niet teruggezet: " + telling +
                                      ". Verplaats de foto's die niet meer nodig zijn naar een andere map en zet daarna "
                                      "terug.\r\rEr is niets teruggezet.")
                                         .toStdString());
    EXPECT_FALSE(QFile::exists(start.File("N000000.jpg")));
}

// The words of a loft of too many files name its folder as it is called,
// whatever it holds that looks like a place of a number in the text.
TEST(TeVeelBestanden, NameTheStartFolderAsItIsCalled) {
    std::vector<backup::BackupBestand> bestanden(size_t(fs::kMaxFiles) + 1, backup::BackupBestand{"/x/Duiven.db", "Duiven.db"});
    bestanden[0] = {"/x/Duif.jpg", "Duif.jpg"};
    const QString aantallen = "100001 bestanden ", soorten = "(1 foto's en 100000 tabellen en instellingen), en een beveiliging "
                                                            "kan er ten hoogste 100000 bevatten";
    for (const QString& map : {QString("/tmp/Hok %2"), QString("/tmp/%1%2%3%4%5"), QString("/tmp/100%")}) {
        SCOPED_TRACE(map.toStdString());
        EXPECT_EQ(backup::TeVeelBestanden(bestanden, map).toStdString(),
                  ("de startmap " + map + " bevat " + aantallen + "die in een beveiliging horen " + soorten).toStdString());
        EXPECT_EQ(backup::TeVeelBestanden(bestanden, map, backup::Telmoment::NaTerugzetten).toStdString(),
                  ("de startmap " + map + " zou daarna " + aantallen + "bevatten die in een beveiliging horen " + soorten)
                      .toStdString());
    }
}

using backuptest::OpKleineSchijf;

// A backup onto a small disk: the read-back copies the tables beside the
// archive for their check and needs room for those copies and no more; where
// even that is short it says so as room, naming the folder chosen, and the
// earlier archive stays.
TEST_F(Loft, TheReadBackNeedsRoomForItsCopiesAndNoMoreAndSaysWhenThatIsShort) {
    backuptest::VulHok(start.Path(), 600, 30000, 1);
    testsupport::TempFolder proef(false), doel(false);
    ASSERT_TRUE(backup::SchrijfBackupArchief(proef.File("Pluvak9.bck"), start.Path(), {}, false).ok);
    const qint64 archief = QFileInfo(proef.File("Pluvak9.bck")).size();
    qint64 tabellen = 0;  // the copies the read-back makes
    for (const QString& naam : AllTables()) tabellen += QFileInfo(start.File(naam)).size();
    std::printf("archive %lld bytes, tables %lld bytes\n", archief, tabellen);
    ASSERT_LT(tabellen, 16LL << 20);  // so that a margin of 16 MiB on top would not fit

    const auto backupNaarDoel = [&] {
        const backup::ArchiefResultaat r = backup::SchrijfBackupArchief(doel.File("Pluvak9.bck"), start.Path(), {}, false);
        return r.ok ? QStringLiteral("ok") : r.fout;
    };
    // Room for the archive and the copies, with a few MiB to spare.
    const auto past = OpKleineSchijf(doel.Path(), archief + tabellen + (4 << 20), backupNaarDoel);
    if (!past) GTEST_SKIP() << "no small file system can be mounted here (mount namespaces not allowed)";
    EXPECT_EQ(*past, "ok");

    // Room for the archive and half the copies.
    const auto kort = OpKleineSchijf(doel.Path(), archief + tabellen / 2, [&] {
        QFile vorige(doel.File("Pluvak9.bck"));
        if (!vorige.open(QIODevice::WriteOnly) || vorige.write("vorige") != 6) return QStringLiteral("vorige niet geschreven");
        vorige.close();
        const QString fout = backupNaarDoel();
        return fout + QStringLiteral("|") + QString::fromLatin1(testsupport::ReadFile(doel.File("Pluvak9.bck"))) +
               QStringLiteral("|") + QDir(doel.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ');
    });
    ASSERT_TRUE(kort);
    const QStringList delen = kort->split(u'|');
    ASSERT_EQ(delen.size(), 3) << kort->toStdString();
    EXPECT_TRUE(delen[0].startsWith(QStringLiteral("Te weinig vrije ruimte in %1 om het archief %2 na het schrijven te controleren")
                                        .arg(QDir::toNativeSeparators(doel.Path()),
                                             QDir::toNativeSeparators(doel.File("Pluvak9.bck")))))
        << delen[0].toStdString();
    EXPECT_FALSE(delen[0].contains(".controle-")) << delen[0].toStdString();
    EXPECT_FALSE(delen[0].contains("niet goed terug te lezen")) << delen[0].toStdString();
    EXPECT_EQ(delen[1], "vorige");
    EXPECT_EQ(delen[2], "Pluvak9.bck");
}

// The backup judges each table as the restore will: a table carrying SQL
// the program never makes is refused before an archive takes the name,
// naming the table and what it carries; a table a tool left in WAL mode
// is brought back to the rollback journal and packed, and the restore's
// judge takes the archive.
TEST_F(Loft, TheBackupRefusesWhatTheRestoreRefusesAndPacksAWalTableAsTheRestoreTakesIt) {
    db::testing::RunSql(start.File("Duiven.db"),
                        "CREATE TRIGGER wis AFTER INSERT ON data BEGIN DELETE FROM data WHERE rowid <> new.rowid; END");
    const backup::ArchiefResultaat refused = backup::SchrijfBackupArchief("Vreemd.bck", start.Path(), QString(), false);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.fout.contains("Duiven.db: een trigger (wis)")) << refused.fout.toStdString();
    EXPECT_FALSE(QFile::exists(start.File("Vreemd.bck")));

    db::testing::RunSql(start.File("Duiven.db"), "DROP TRIGGER wis");
    db::testing::RunSql(start.File("VLUCHTEN.db"), "PRAGMA journal_mode=WAL");
    ASSERT_EQ(db::testing::Rows(start.File("VLUCHTEN.db"), "PRAGMA journal_mode"), "wal");
    const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Goed.bck", start.Path(), QString(), false);
    ASSERT_TRUE(r.ok) << r.fout.toStdString();
    // Bytes 18 and 19 of SQLite's header: 1 for the rollback journal, 2 for WAL.
    const QByteArray packed = MemberBytes(start.File("Goed.bck"), "VLUCHTEN.db");
    ASSERT_GE(packed.size(), 100);
    EXPECT_EQ(packed[18], 1);
    EXPECT_EQ(packed[19], 1);
    EXPECT_EQ(backup::KeurArchief(start.File("Goed.bck")), "");
}

// The check of an archive that finds too little room says so of the
// archive's own folder, never of the hidden folder its tables are read
// back into.
TEST_F(Loft, TheArchiveCheckNamesTheArchivesFolderWhenRoomIsShort) {
    testsupport::TempFolder elders(false);
    const QString archief = elders.File("Pluvak9.bck");
    ASSERT_TRUE(backup::SchrijfBackupArchief(archief, start.Path(), {}, false).ok);
    zipfile::SetFreeSpaceProbe([](const QString&) -> qint64 { return 4096; });
    const QString oordeel = backup::KeurArchief(archief);
    zipfile::SetFreeSpaceProbe(nullptr);
    EXPECT_TRUE(oordeel.contains("te weinig vrije schijfruimte")) << oordeel.toStdString();
    EXPECT_TRUE(oordeel.contains(QDir::toNativeSeparators(elders.Path()))) << oordeel.toStdString();
    EXPECT_FALSE(oordeel.contains(".controle-")) << oordeel.toStdString();
}

// When an archive was made: the moment the backup notes in it, whatever
// the times of its members (the loft's files, last changed a week before).
// An archive without that note (another program's, an earlier build's, or
// one whose comment only looks like it, with a moment the program cannot
// have written) is known by its file's last change and says so; never by
// its newest member.
TEST_F(Loft, AnArchiveIsMadeWhenItsBackupWroteItNotWhenItsNewestFileChanged) {
    const QDateTime weekEerder = QDateTime::currentDateTime().addDays(-7);
    for (const QString& naam : QDir(start.Path()).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(start.File(naam));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(weekEerder, QFileDevice::FileModificationTime));
    }
    const QDateTime gemaakt(QDate(2026, 12, 16), QTime(14, 47, 46));
    {
        Clock::Fixed klok(gemaakt);
        ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", start.Path(), QString(), false).ok);
    }
    const backup::ArchiefMoment m = backup::ArchiefDatum(start.File("Pluvak9.bck"));
    EXPECT_EQ(m.bron, backup::ArchiefMoment::Gemaakt);
    EXPECT_EQ(m.moment, gemaakt);
    // A copy keeps it, whatever time the copy's file gets.
    ASSERT_TRUE(QFile::copy(start.File("Pluvak9.bck"), start.File("Kopie.bck")));
    EXPECT_EQ(backup::ArchiefDatum(start.File("Kopie.bck")).moment, gemaakt);

    const QDateTime bestandsTijd(QDate(2025, 3, 1), QTime(9, 5, 0));
    const struct {
        const char* wat;
        QByteArray commentaar;
    } zonder[] = {
        {"no comment", ""},
        {"another program's", "Made by some tool"},
        {"the note's words without a moment", "Gemaakt door Veldrinax op gisteren"},
        {"a moment without its offset", "Gemaakt door Veldrinax op 2026-12-16T14:47:46"},
        {"more after the moment", "Gemaakt door Veldrinax op 2026-12-16T14:47:46+01:00 en later"},
        {"a moment after now", "Gemaakt door Veldrinax op 2999-12-31T23:59:00Z"},
        {"a moment before the program noted any", "Gemaakt door Veldrinax op 1900-01-01T00:00:00Z"},
    };
    for (const auto& z : zonder) {
        SCOPED_TRACE(z.wat);
        const QString ander = start.File("Ander.bck");
        QFile::remove(ander);
        QProcess zip;
        zip.setWorkingDirectory(start.Path());
        zip.start("zip", {"-q", "-z", ander, "Settings.cfg", "Duiven.db"});
        ASSERT_TRUE(zip.waitForStarted());
        zip.write(z.commentaar + "\n");
        zip.closeWriteChannel();
        ASSERT_TRUE(zip.waitForFinished(30000));
        ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
        {
            QFile f(ander);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(bestandsTijd, QFileDevice::FileModificationTime));
        }
        const backup::ArchiefMoment a = backup::ArchiefDatum(ander);
        EXPECT_EQ(a.bron, backup::ArchiefMoment::Bestand);
        EXPECT_EQ(a.moment, bestandsTijd);
    }
    start.Write("Stuk.bck", "geen archief");
    EXPECT_EQ(backup::ArchiefDatum(start.File("Stuk.bck")).bron, backup::ArchiefMoment::Geen);

    // Now is the program's clock: a minute before the note, the note is
    // one of the future and no fact.
    {
        Clock::Fixed klok(gemaakt.addSecs(-60));
        EXPECT_EQ(backup::ArchiefDatum(start.File("Pluvak9.bck")).bron, backup::ArchiefMoment::Bestand);
    }
    {
        Clock::Fixed klok(gemaakt.addSecs(60));
        EXPECT_EQ(backup::ArchiefDatum(start.File("Pluvak9.bck")).moment, gemaakt);
    }
}

// A file of the loft the user may not read (mode 000, the backup run as an
// ordinary user, in a process of its own): the backup leaves it out, and its
// words name that file and say it may not be read. Before, the archive was
// blamed, as one that could not be written for want of write rights.
TEST_F(Loft, AFileTheUserMayNotReadIsNamedAsUnreadableNotTheArchiveAsUnwritable) {
    QString waarom;
    const std::optional<db::testing::OrdinaryUserId> ander = db::testing::FindOrdinaryUser(&waarom);
    if (!ander) GTEST_SKIP() << waarom.toStdString();
    for (const char* naam : {"Pluvak9.cfg", "Settings.cfg"}) {
        SCOPED_TRACE(naam);
        start.Write(naam, "inhoud\r\n");
        ASSERT_TRUE(db::testing::GiveToOrdinaryUser(start.Path(), &waarom)) << waarom.toStdString();
        ASSERT_TRUE(QFile(start.File(naam)).setPermissions({}));
        const std::optional<QByteArray> gezegd = testsupport::InEigenProces(
            [&] {
                if (!db::testing::BecomeOrdinaryUser(*ander)) return QByteArray("\x01");
                const backup::ArchiefResultaat r = backup::SchrijfBackupArchief(start.File("V9261218.bck"), start.Path(), {}, false);
                return (r.ok ? backup::OvergeslagenBestanden(r.overgeslagen) : r.fout).toUtf8();
            },
            std::chrono::seconds(60));
        ASSERT_TRUE(gezegd);
        ASSERT_NE(*gezegd, QByteArray("\x01")) << "the process could not become another user";
        const QString fout = QString::fromUtf8(*gezegd);
        EXPECT_TRUE(fout.contains(QDir::toNativeSeparators(start.File(naam)))) << fout.toStdString();
        EXPECT_TRUE(fout.contains("geen leesrechten")) << fout.toStdString();
        EXPECT_FALSE(fout.contains("geen schrijfrechten")) << fout.toStdString();
        ASSERT_TRUE(QFile(start.File(naam)).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        QFile::remove(start.File("V9261218.bck"));
    }
}
