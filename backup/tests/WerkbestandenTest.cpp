// The work files of a backup and a restore: what a killed job leaves goes at
// the next start or the next backup into that folder, and the clean-up of
// another program never takes the files of a job that runs.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <functional>
#include <memory>
#include <thread>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/AndereSchijf.h"
#include "backup/tests/HokVuller.h"
#include "backup/tests/NieuweNamen.h"
#include "backup/tests/VolgendeStart.h"
#include "core/Schema.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"
#include "platform/shell/Shell.h"
#include "platform/zip/Zip.h"
#include "testsupport/TempFolder.h"

namespace {

// A loft whose backup takes a while: its tables and a large photo that
// deflate cannot make smaller.
void MaakHok(const testsupport::TempFolder& map, int variant) {
    core::CreateTables(map.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(map.Path(), core::TabelPlaats::Startmap);
    backuptest::VulHok(map.Path(), 40, 300, variant);
    map.Write("Settings.cfg", "EigenaarNaam=Hok " + QByteArray::number(variant) + "\r\n");
    QByteArray ruis(2 << 20, Qt::Uninitialized);
    QRandomGenerator rng{quint32(variant)};
    for (char& c : ruis) c = char(rng.bounded(256));
    map.Write("Hok.bmp", ruis);
}

// Runs the job in a child process, killed with SIGKILL after ns
// nanoseconds (never when negative). The child's exit code, or -1 when it
// was killed.
template <typename Job>
int InKind(Job job, qint64 ns) {
    const pid_t kind = fork();
    if (kind == 0) _exit(job() ? 0 : 1);
    if (ns >= 0) {
        const timespec wacht{time_t(ns / 1000000000), long(ns % 1000000000)};
        nanosleep(&wacht, nullptr);
        kill(kind, SIGKILL);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A point of a job where a test stops it: a step of the table layer
// (TableFile::ObserveSteps), or the moment a file or folder whose name
// begins with `begin` appears in `map`.
struct Punt {
    const char* wat;
    const char* stap = nullptr;
    QString map, begin;
};

// Calls `daar` in this process when its job reaches the point: at the step
// itself, or from a thread of its own that watches the folder (inotify,
// watching before the job begins).
void Bij(const Punt& punt, void (*daar)()) {
    if (punt.stap) {
        const std::string stap = punt.stap;
        db::TableFile::ObserveSteps([stap, daar](const char* s) {
            if (stap == s) daar();
        });
        return;
    }
    auto namen = std::make_shared<backuptest::NieuweNamen>(punt.map);
    if (!namen->Kijkt()) _exit(9);
    std::thread([namen, begin = QFile::encodeName(punt.begin), daar] {
        if (namen->WachtOp([&](const QByteArray& naam) { return naam.startsWith(begin); })) daar();
    }).detach();
}

void DoodMezelf() { ::kill(::getpid(), SIGKILL); }

// Runs the job in a child process that is killed (SIGKILL) at the point:
// true when it was, at that point.
template <typename Job>
bool GedoodBij(Job job, const Punt& punt) {
    const pid_t kind = fork();
    if (kind == 0) {
        Bij(punt, DoodMezelf);
        _exit(job() ? 0 : 1);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int Runs() {
    const int n = qEnvironmentVariableIntValue("VUDA_KILL_RUNS");
    return n > 0 ? n : 3;
}

}  // namespace

// A backup killed at each point of its work, into the start folder and into
// a folder of the user's choice: nothing it wrote outlives the next start,
// wherever its archive was to go (its table copies wait in the start folder,
// and its note there names the folder of its archive's replacement), nor
// the next backup into that folder. One table is too large to wait in
// memory, so that the backup copies it to the disk.
TEST(Werkbestanden, NothingAKilledBackupWritesOutlivesTheNextStartOrTheNextBackupIntoItsFolder) {
    testsupport::TempFolder start;
    MaakHok(start, 1);
    // 20 birds of a megabyte each (zeros, which pack small and fast).
    db::testing::RunSql(start.File("Duiven.db"),
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                        "INSERT INTO data(DuifJaar, DuifOrgan, DuifRing, Duifnaam, Fokker) "
                        "SELECT 2019, 'NL', printf('%07d', i), zeroblob(1000000), 'Groot' FROM n");
    ASSERT_GT(QFileInfo(start.File("Duiven.db")).size(), 16 << 20);
    const std::string hok = testsupport::Entries(start.Path());
    testsupport::TempFolder elders(false);  // a backup folder of the user's choice

    const struct {
        const char* wat;
        QString archief;
        QString map;
        bool volgendeStart;  // cleared at the next start; else at the next backup into the folder
    } gevallen[] = {
        {"into the start folder", start.File("Pluvak9.bck"), start.Path(), true},
        {"into a folder of its own, then the next start", elders.File("Pluvak9.bck"), elders.Path(), true},
        {"into a folder of its own, then the next backup there", elders.File("Pluvak9.bck"), elders.Path(), false},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        const auto backup = [&] { return backup::SchrijfBackupArchief(g.archief, start.Path(), {}, true).ok; };
        // Killed at each point of its work, in order.
        const Punt punten[] = {
            {"its archive begun", nullptr, g.map, ".Pluvak9.bck."},
            {"the loft's locks held", "locked together", {}, {}},
            {"a table being copied", nullptr, start.Path(), ".vastgelegd-"},
            {"the tables taken, the locks let go", "let go", {}, {}},
            {"its archive being checked", nullptr, g.map, ".controle-"},
        };
        for (const Punt& punt : punten) {
            SCOPED_TRACE(punt.wat);
            QFile::remove(g.archief);
            ASSERT_TRUE(GedoodBij(backup, punt));
            const std::string na = testsupport::Entries(start.Path()) + " | " + testsupport::Entries(elders.Path());
            if (g.volgendeStart) {
                backuptest::VolgendeStart(start.Path());
            } else {
                QFile::remove(g.archief);  // so that the kill's leftovers are counted alone
                ASSERT_EQ(InKind(backup, -1), 0);
            }
            const QString gemaakt = QFile::exists(g.archief) ? QStringLiteral("Pluvak9.bck") : QString();
            if (!gemaakt.isEmpty()) {
                EXPECT_TRUE(backup::IsGoedeBackup(g.archief));
            }
            EXPECT_NE(na, hok + " | ") << "the killed backup left nothing to clear";
            if (g.map == start.Path()) {
                QStringList namen = QString::fromStdString(hok).split(u' ');
                if (!gemaakt.isEmpty()) namen << gemaakt;
                std::sort(namen.begin(), namen.end());
                EXPECT_EQ(testsupport::Entries(start.Path()), namen.join(u' ').toStdString());
            } else {
                EXPECT_EQ(testsupport::Entries(elders.Path()), gemaakt.toStdString());
                if (g.volgendeStart) {
                    EXPECT_EQ(testsupport::Entries(start.Path()), hok);
                }
            }
            // What the next backup there left in the start folder goes at the next start.
            backuptest::VolgendeStart(start.Path());
            QFile::remove(g.archief);
        }
    }
    EXPECT_EQ(testsupport::Entries(start.Path()), hok);
    EXPECT_EQ(testsupport::Entries(elders.Path()), "");
}

namespace {

int pauzeerOp = -1, pauzeerNeer = -1;

// Says 'p' and waits for a word back, once.
void Pauzeer() {
    static bool gedaan = false;
    if (gedaan) return;
    gedaan = true;
    char c = 0;
    if (::write(pauzeerOp, "p", 1) != 1 || ::read(pauzeerNeer, &c, 1) != 1) _exit(8);
}

}  // namespace

TEST(Werkbestanden, TheCleanUpOfAnotherProgramLeavesTheFilesOfABackupOrARestoreThatRuns) {
    testsupport::TempFolder start, bron(false);
    MaakHok(start, 2);
    MaakHok(bron, 3);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Bron.bck", bron.Path(), {}, true).ok);

    const struct {
        const char* wat;
        std::function<bool()> job;
        std::function<void()> zetPauze;  // in the job's own thread
    } gevallen[] = {
        {"backup", [&] { return backup::SchrijfBackupArchief("Pluvak9.bck", start.Path(), {}, true).ok; },
         [] {
             // The tables taken, its archive begun.
             db::TableFile::ObserveSteps([](const char* stap) {
                 if (std::string(stap) == "let go") Pauzeer();
             });
         }},
        {"restore", [&] { return backup::Terugzetten(bron.File("Bron.bck"), start.Path(), {}).ok; },
         [] {
             // Its plan written, the swap about to begin.
             backup::SetWisselHaak([](int gewisseld) {
                 if (gewisseld == 0) Pauzeer();
             });
         }},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        // The job stops once at a point where its work files are there,
        // says so, and goes on when told.
        int op[2], neer[2];
        ASSERT_EQ(pipe(op), 0);
        ASSERT_EQ(pipe(neer), 0);
        const pid_t kind = fork();
        if (kind == 0) {
            pauzeerOp = op[1];
            pauzeerNeer = neer[0];
            g.zetPauze();
            _exit(g.job() ? 0 : 1);
        }
        close(op[1]);
        close(neer[0]);
        // Another program in the same start folder starts, and a backup
        // begins, again and again while the job runs; and once while it
        // stands still at that point.
        const auto ruimOp = [&] {
            int werk = 0;
            for (const QString& naam : QDir(start.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if (backup::IsAchtergelatenWerk(naam, false) || backup::IsAchtergelatenWerk(naam, true) ||
                    naam == ".vuda-wissel-terugzetten")
                    ++werk;
            backuptest::VolgendeStart(start.Path());
            return werk;
        };
        int status = 0, gezien = 0;
        bool gepauzeerd = false;
        while (waitpid(kind, &status, WNOHANG) == 0) {
            pollfd pauze{op[0], POLLIN, 0};
            if (!gepauzeerd && poll(&pauze, 1, 0) == 1) {
                char c = 0;
                gepauzeerd = read(op[0], &c, 1) == 1;
                const std::string voor = testsupport::Entries(start.Path());
                gezien = ruimOp();
                EXPECT_EQ(testsupport::Entries(start.Path()), voor);  // the job's files stay
                (void)!write(neer[1], "g", 1);
                continue;
            }
            ruimOp();
        }
        close(op[0]);
        close(neer[1]);
        EXPECT_TRUE(gepauzeerd);
        EXPECT_GT(gezien, 0);  // the clean-ups met the job's files
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_TRUE(backup::IsGoedeBackup(start.File("Pluvak9.bck")));
}

TEST(Werkbestanden, KilledWritesOfTheSettingsLeaveNothingTheNextStartKeeps) {
    testsupport::TempFolder start;
    start.Write("Settings.cfg", "0");
    start.Write("Duif.txt.0a1b2c", "van de gebruiker");  // a name alike of the user's own
    int gelaten = 0;
    // Runs on until at least one kill fell inside a replace: on a busy
    // machine the first few may all fall between two.
    for (int run = 0; run < 4 * Runs() || (gelaten == 0 && run < 400); ++run) {
        SCOPED_TRACE(run);
        // The child says when it writes, and is killed a moment later.
        int buis[2];
        ASSERT_EQ(pipe(buis), 0);
        const pid_t kind = fork();
        if (kind == 0) {
            for (int i = 1;; ++i) {
                fs::WriteReplacing(start.File("Settings.cfg"), QByteArray(4096, char('0' + i % 10)), fs::Durability::WorkFile);
                if (i == 1 && write(buis[1], "x", 1) != 1) _exit(1);
            }
        }
        char x;
        ASSERT_EQ(read(buis[0], &x, 1), 1);
        const timespec wacht{0, 200000L * (run % 7)};
        nanosleep(&wacht, nullptr);
        kill(kind, SIGKILL);
        waitpid(kind, nullptr, 0);
        close(buis[0]);
        close(buis[1]);
        if (testsupport::Entries(start.Path()) != "Duif.txt.0a1b2c Settings.cfg") ++gelaten;
        backuptest::VolgendeStart(start.Path());
        EXPECT_EQ(testsupport::Entries(start.Path()), "Duif.txt.0a1b2c Settings.cfg");
        // Whole: one of the versions written, never a part of one.
        const QByteArray inhoud = testsupport::ReadFile(start.File("Settings.cfg"));
        EXPECT_TRUE(inhoud == "0" || (inhoud.size() == 4096 && inhoud.count(inhoud[0]) == 4096));
    }
    EXPECT_GT(gelaten, 0);  // the kills fell inside a replace
}

namespace {

int wachtBuis = -1;

// The restore of the first program stops once its plan stands, says so,
// and waits there until it is killed.
void WachtBijWissel(int gewisseld) {
    if (gewisseld != 0) return;
    if (write(wachtBuis, "x", 1) != 1) _exit(2);
    pause();
}

}  // namespace

// A restore runs in another program (in the same start folder, or on another
// workstation that shares the data location): a restore started now is
// refused and leaves that restore's work whole, so that the next start of
// the first program finishes it.
TEST(Werkbestanden, ARestoreWhileAnotherRunsIsRefusedAndLeavesItsWork) {
    testsupport::TempFolder start, tweede(false), data(false), bron(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    core::CreateTables(tweede.Path(), core::TabelPlaats::Startmap);
    backuptest::VulHok(data.Path(), 20, 50, 4);
    MaakHok(bron, 5);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Bron.bck", bron.Path(), {}, false).ok);
    const struct {
        const char* wat;
        QString startmap;  // of the restore started second
    } gevallen[] = {
        {"in the same start folder", start.Path()},
        {"on another workstation with the same data location", tweede.Path()},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        int buis[2];
        ASSERT_EQ(pipe(buis), 0);
        const pid_t eerste = fork();
        if (eerste == 0) {
            wachtBuis = buis[1];
            backup::SetWisselHaak(WachtBijWissel);
            backup::Terugzetten(bron.File("Bron.bck"), start.Path(), data.Path());
            _exit(0);
        }
        char x;
        ASSERT_EQ(read(buis[0], &x, 1), 1);
        const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Bron.bck"), g.startmap, data.Path());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.melding, "Er wordt al een beveiliging teruggezet.\r\rEr is niets teruggezet.");
        kill(eerste, SIGKILL);
        waitpid(eerste, nullptr, 0);
        close(buis[0]);
        close(buis[1]);
        // The next start of the first program finishes its restore.
        backuptest::VolgendeStart(start.Path());
        EXPECT_EQ(testsupport::ReadFile(data.File("Duiven.db")), testsupport::ReadFile(bron.File("Duiven.db")));
        EXPECT_EQ(testsupport::Entries(data.Path()).find(".vuda-wissel-terugzetten"), std::string::npos);
        EXPECT_EQ(testsupport::Entries(g.startmap).find(".vuda-wissel-terugzetten"), std::string::npos);
    }
}

namespace {

// The digests of the data location's tables.
QStringList Tabellen(const QString& map) {
    QStringList uit;
    for (const QString& naam : core::TabelNamen(core::TabelPlaats::DataLocatie))
        uit << naam + u'=' + QString::number(qHash(testsupport::ReadFile(QDir(map).filePath(naam))));
    return uit;
}

// Stops the restore once the data location holds new and old tables.
QString gemengdeMap;
QStringList oudeTabellen, nieuweTabellen;
void StopAlsGemengd(int gewisseld) {
    const QStringList nu = Tabellen(gemengdeMap);
    if (gewisseld > 0 && nu != oudeTabellen && nu != nieuweTabellen) _exit(86);
}

}  // namespace

// A restore from one start folder into the shared data location is cut off
// half way through its swap: the data location is mixed, and its work folder
// there holds the only copies of the tables already replaced. Another start
// folder's start, its restore of a file that is no archive, and its restore
// of a good archive each leave that work whole (the last is refused, naming
// it); the first start folder's next start then finishes its restore.
TEST(Werkbestanden, AnotherStartFoldersStartOrRestoreLeavesTheUnfinishedWorkInTheSharedDataLocation) {
    testsupport::TempFolder start, tweede(false), data(false), bron1(false), bron2(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    core::CreateTables(tweede.Path(), core::TabelPlaats::Startmap);
    backuptest::VulHok(data.Path(), 20, 50, 4);
    MaakHok(bron1, 5);
    MaakHok(bron2, 6);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Bron.bck", bron1.Path(), {}, false).ok);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Bron.bck", bron2.Path(), {}, false).ok);
    tweede.Write("Geen.bck", "geen archief");
    const QStringList oud = Tabellen(data.Path());

    // Killed once the data location's first tables are new, the rest old.
    gemengdeMap = data.Path();
    oudeTabellen = oud;
    nieuweTabellen = Tabellen(bron1.Path());
    const pid_t eerste = fork();
    if (eerste == 0) {
        backup::SetWisselHaak(StopAlsGemengd);
        backup::Terugzetten(bron1.File("Bron.bck"), start.Path(), data.Path());
        _exit(0);
    }
    int status = 0;
    waitpid(eerste, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 86);
    const QStringList gemengd = Tabellen(data.Path());
    ASSERT_NE(gemengd, oud);
    ASSERT_NE(gemengd, Tabellen(bron1.Path()));
    const std::string werk = testsupport::Entries(data.File(".vuda-wissel-terugzetten"));

    backuptest::VolgendeStart(tweede.Path());
    const backup::TerugzetResultaat geen = backup::Terugzetten(tweede.File("Geen.bck"), tweede.Path(), data.Path());
    EXPECT_FALSE(geen.ok);
    EXPECT_TRUE(geen.melding.endsWith("Er is niets teruggezet.")) << geen.melding.toStdString();
    const backup::TerugzetResultaat goed = backup::Terugzetten(bron2.File("Bron.bck"), tweede.Path(), data.Path());
    EXPECT_FALSE(goed.ok);
    EXPECT_TRUE(goed.melding.startsWith("In map " + QDir::toNativeSeparators(data.File(".vuda-wissel-terugzetten")) +
                                        " staat werk van een terugzetten of uitpakken vanuit startmap " +
                                        QDir::toNativeSeparators(QDir(start.Path()).canonicalPath()) + " dat niet is afgemaakt"))
        << goed.melding.toStdString();
    EXPECT_EQ(Tabellen(data.Path()), gemengd);
    EXPECT_EQ(testsupport::Entries(data.File(".vuda-wissel-terugzetten")), werk);

    // The first start folder's start finishes its restore.
    backuptest::VolgendeStart(start.Path());
    EXPECT_EQ(Tabellen(data.Path()), Tabellen(bron1.Path()));
    for (const QString& map : {start.Path(), tweede.Path(), data.Path()})
        EXPECT_EQ(testsupport::Entries(map).find(".vuda-wissel-terugzetten"), std::string::npos) << map.toStdString();
    // Now the second start folder's restore is taken.
    EXPECT_TRUE(backup::Terugzetten(bron2.File("Bron.bck"), tweede.Path(), data.Path()).ok);
    EXPECT_EQ(Tabellen(data.Path()), Tabellen(bron2.Path()));
}

namespace {

// A restore into the data location `data`, killed at any moment: the next
// start leaves no work folder there or in the start folder, and the data
// location holds all old or all new tables.
void KilledRestoresInto(const QString& data) {
    testsupport::TempFolder start, oud(false), bron(false);
    MaakHok(bron, 7);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Bron.bck", bron.Path(), {}, false).ok);
    core::CreateTables(oud.Path(), core::TabelPlaats::DataLocatie);
    backuptest::VulHok(oud.Path(), 20, 50, 8);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    const auto zetOudTerug = [&] {
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        for (const QString& naam : QDir(oud.Path()).entryList(QDir::Files))
            QFile::copy(oud.File(naam), QDir(data).filePath(naam));
    };
    const auto restore = [&] { return backup::Terugzetten(bron.File("Bron.bck"), start.Path(), data).ok; };
    zetOudTerug();
    QElapsedTimer klok;
    klok.start();
    ASSERT_EQ(InKind(restore, -1), 0);
    const qint64 duur = klok.nsecsElapsed();
    for (int run = 0; run < Runs(); ++run) {
        SCOPED_TRACE(run);
        zetOudTerug();
        // Spread over the whole restore.
        InKind(restore, duur * (2 * run + 1) / (2 * Runs()));
        backuptest::VolgendeStart(start.Path());
        const QStringList stand = Tabellen(data);
        EXPECT_TRUE(stand == Tabellen(oud.Path()) || stand == Tabellen(bron.Path()));
        EXPECT_EQ(testsupport::Entries(data).find(".vuda-wissel-terugzetten"), std::string::npos);
        EXPECT_EQ(testsupport::Entries(start.Path()).find(".vuda-wissel-terugzetten"), std::string::npos);
    }
}

}  // namespace

// A restore with the data location elsewhere on the same disk, killed at
// any moment.
TEST(Werkbestanden, AKilledRestoreIntoADataLocationLeavesNoWorkFolderThereAfterTheNextStart) {
    testsupport::TempFolder hier(false);
    KilledRestoresInto(hier.Path());
}

// The same with the data location on another disk.
TEST(Werkbestanden, AKilledRestoreIntoADataLocationOnAnotherDiskLeavesNoWorkFolderThereAfterTheNextStart) {
    const auto andere = backuptest::MapOpAndereSchijf();
    if (!andere) GTEST_SKIP() << "no second file system here (tried /dev/shm, /run/shm, /run/user): the data location "
                                 "on another disk is not tried";
    KilledRestoresInto(andere->path());
}

namespace {

QStringList TijdelijkeArchieven(const QString& map) {
    QStringList uit;
    for (const QString& naam : QDir(map).entryList(QDir::Files | QDir::Hidden))
        if (backup::TijdelijkArchiefNaam().Recognises(naam)) uit << naam;
    return uit;
}

QStringList Leden(const QString& archief) {
    QStringList uit;
    for (const zipfile::Member& m : zipfile::List(archief).members) uit << m.name;
    return uit;
}

}  // namespace

// Two programs in one start folder back up at once, one with photos and one
// without: each packs into an archive of its own, held while it runs, and
// each target gets its own; nothing is left in the start folder.
TEST(Werkbestanden, TwoProgramsBackingUpInOneStartFolderAtOncePackEachIntoAnArchiveOfItsOwn) {
    testsupport::TempFolder start, doel1(false), doel2(false);
    MaakHok(start, 9);
    const std::string hok = testsupport::Entries(start.Path());
    int gepakt[2], verder[2];
    ASSERT_EQ(pipe(gepakt), 0);
    ASSERT_EQ(pipe(verder), 0);
    const auto programma = [&](const QString& doel, bool fotos) {
        const pid_t kind = fork();
        if (kind != 0) return kind;
        bool gekopieerd = false;
        {
            backup::TijdelijkArchief archief(start.Path(), doel);
            char x;
            gekopieerd = archief.Schrijf({}, fotos) != 0 && write(gepakt[1], "x", 1) == 1 && read(verder[0], &x, 1) == 1 &&
                         shell::CopyFile(archief.Pad(), doel);
        }
        _exit(gekopieerd ? 0 : 1);
    };
    const pid_t met = programma(doel1.File("Pluvak9.bck"), true);
    const pid_t zonder = programma(doel2.File("Pluvak9.bck"), false);
    char x;
    ASSERT_EQ(read(gepakt[0], &x, 1), 1);
    ASSERT_EQ(read(gepakt[0], &x, 1), 1);
    // Both packed, both waiting: two archives, each held by its program, so
    // that a start of a third program in the folder leaves them.
    const QStringList tijdelijk = TijdelijkeArchieven(start.Path());
    EXPECT_EQ(tijdelijk.size(), 2) << tijdelijk.join(' ').toStdString();
    for (const QString& naam : tijdelijk) EXPECT_TRUE(fs::IsHeld(start.File(naam))) << naam.toStdString();
    backuptest::VolgendeStart(start.Path());
    EXPECT_EQ(TijdelijkeArchieven(start.Path()), tijdelijk);
    ASSERT_EQ(write(verder[1], "xx", 2), 2);
    for (const pid_t kind : {met, zonder}) {
        int status = 0;
        waitpid(kind, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int fd : {gepakt[0], gepakt[1], verder[0], verder[1]}) close(fd);
    EXPECT_TRUE(backup::IsGoedeBackup(doel1.File("Pluvak9.bck")));
    EXPECT_TRUE(backup::IsGoedeBackup(doel2.File("Pluvak9.bck")));
    EXPECT_TRUE(Leden(doel1.File("Pluvak9.bck")).contains("Hok.bmp"));
    EXPECT_FALSE(Leden(doel2.File("Pluvak9.bck")).contains("Hok.bmp"));
    EXPECT_EQ(testsupport::Entries(start.Path()), hok);
}

// A program killed after it packed its backup leaves the archive; the next
// start removes it, and only it.
TEST(Werkbestanden, TheArchiveOfABackupKilledAfterPackingGoesAtTheNextStart) {
    testsupport::TempFolder start;
    MaakHok(start, 10);
    // Names alike that the program never makes: another case, too few
    // digits. They stay. (The one name an earlier build packed into,
    // "~Pluvak9.bck", the start removes as well: RuimOudTijdelijkArchiefOp.)
    for (const char* naam : {"~Pluvak9.1A2B3C4D.bck", "~Pluvak9.1a2b3c4.bck"}) start.Write(naam, "van de gebruiker");
    const std::string hok = testsupport::Entries(start.Path());
    const pid_t kind = fork();
    if (kind == 0) {
        backup::TijdelijkArchief archief(start.Path(), start.File("Pluvak9.bck"));
        if (archief.Schrijf({}, true) == 0) _exit(1);
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList gelaten = TijdelijkeArchieven(start.Path());
    ASSERT_EQ(gelaten.size(), 1);
    EXPECT_TRUE(backup::IsGoedeBackup(start.File(gelaten[0])));
    backuptest::VolgendeStart(start.Path());
    EXPECT_EQ(testsupport::Entries(start.Path()), hok);
}

namespace {

void Leg(const QString& pad, const QByteArray& inhoud) {
    QDir().mkpath(QFileInfo(pad).path());
    QFile f(pad);
    if (f.open(QIODevice::WriteOnly)) f.write(inhoud);
}

// A rename over what is there, as the swap makes it.
bool Hernoem(const QString& van, const QString& naar) {
    return ::rename(QFile::encodeName(van).constData(), QFile::encodeName(naar).constData()) == 0;
}

bool Koppel(const QString& van, const QString& naar) {
    QDir().mkpath(QFileInfo(naar).path());
    return ::link(QFile::encodeName(van).constData(), QFile::encodeName(naar).constData()) == 0;
}

QByteArray Id(const QString& pad) {
    struct stat st {};
    ::lstat(QFile::encodeName(pad).constData(), &st);
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

}  // namespace

// A restore cut off under a build before this one, after two of its three
// swaps (Settings.cfg and a photo new in the start folder, the data
// location's table still old), as each of those builds left it in its work
// folders ".vuda-terugzetten": this build's next start finishes it under its
// own rules, with the evidence that build kept, and leaves no work folder.
TEST(Werkbestanden, ARestoreCutOffByABuildBeforeIsFinishedByThisBuildsStart) {
    testsupport::TempFolder start, data(false);
    const QString s = QDir(start.Path()).canonicalPath(), d = QDir(data.Path()).canonicalPath();
    const QString werk = QStringLiteral("/.vuda-terugzetten");
    const QByteArray taak = "0123456789abcdef0123456789abcdef";
    // What the loft held before, and what the archive brings.
    const auto legOud = [&] {
        for (const QString& m : {s, d}) {
            QDir(m).removeRecursively();
            QDir().mkpath(m);
        }
        Leg(s + "/Settings.cfg", "oude instellingen");
        Leg(s + "/Duif1.bmp", "oude foto");
        Leg(d + "/Duiven.db", "oude tabel");
    };
    struct Bestand {
        QString map, naam;
        QByteArray nieuw;
    };
    const std::vector<Bestand> bestanden = {{s, "Settings.cfg", "nieuwe instellingen"}, {s, "Duif1.bmp", "nieuwe foto"},
                                            {d, "Duiven.db", "nieuwe tabel"}};
    // The builds of columns: new files waited in the start folder's "nieuw"
    // or directly in the work folder elsewhere, and (four columns) the old
    // ones' second names in "oud", with a record of the folders elsewhere.
    const auto kolommen = [&](bool vier) {
        QByteArray plan;
        for (const Bestand& b : bestanden) {
            const QString w = b.map + werk, wacht = b.map == s ? w + "/nieuw/" + b.naam : w + "/" + b.naam;
            const QString doel = b.map + "/" + b.naam;
            Leg(wacht, b.nieuw);
            QStringList kolom{wacht, doel};
            if (vier) {
                Koppel(doel, w + "/oud/" + b.naam);
                kolom << w + "/oud/" + b.naam << QString::fromLatin1(Id(wacht));
            }
            plan += kolom.join(u'\t').toUtf8() + "\n";
            if (b.map == s) Hernoem(wacht, doel);
        }
        if (vier) Leg(s + werk + "/mappen", QFile::encodeName(d) + "\n");
        Leg(s + werk + "/plan", plan);
    };
    const struct {
        const char* bouw;
        std::function<void()> snijAf;
    } bouwen[] = {
        {"the build that recorded identities",
         [&] {
             // Each new file waited in "new" with its proof in "in", each old
             // one's second name in "old"; the plan names the data location.
             QByteArray plan = "vuda-wissel 1\ntaak " + taak + "\nfase wisselen\nmap " + QFile::encodeName(s) + "\nmap " +
                               QFile::encodeName(d) + "\n";
             Leg(d + werk + "/hoort-bij", QFile::encodeName(s).toPercentEncoding("/") + "\n" + taak + "\n");
             for (size_t n = 0; n < bestanden.size(); ++n) {
                 const Bestand& b = bestanden[n];
                 const QString w = b.map + werk, nr = QString::number(n);
                 Leg(w + "/new/" + b.naam, b.nieuw);
                 Koppel(w + "/new/" + b.naam, w + "/in/" + nr);
                 Koppel(b.map + "/" + b.naam, w + "/old/" + nr);
                 plan += "stap " + QByteArray(b.map == s ? "0" : "1") + " 1 /" + b.naam.toUtf8() + " " + Id(w + "/new/" + b.naam) + "\n";
                 // The first two swapped in.
                 if (n < 2) Hernoem(w + "/new/" + b.naam, b.map + "/" + b.naam);
             }
             Leg(s + werk + "/plan", plan);
         }},
        {"the build of four columns", [&] { kolommen(true); }},
        // A plan that promised to go forward, whatever happened.
        {"the build of two columns", [&] { kolommen(false); }},
    };
    for (const auto& b : bouwen) {
        SCOPED_TRACE(b.bouw);
        legOud();
        b.snijAf();
        ASSERT_EQ(testsupport::ReadFile(s + "/Settings.cfg"), "nieuwe instellingen");
        ASSERT_EQ(testsupport::ReadFile(d + "/Duiven.db"), "oude tabel");
        EXPECT_TRUE(backuptest::AfgemaakteStart(start.Path()));
        EXPECT_EQ(testsupport::ReadFile(s + "/Settings.cfg"), "nieuwe instellingen");
        EXPECT_EQ(testsupport::ReadFile(s + "/Duif1.bmp"), "nieuwe foto");
        EXPECT_EQ(testsupport::ReadFile(d + "/Duiven.db"), "nieuwe tabel");
        EXPECT_EQ(testsupport::Entries(s), "Duif1.bmp Settings.cfg");
        EXPECT_EQ(testsupport::Entries(d), "Duiven.db");
    }
}

// The start of another program in the same start folder at the moment a
// backup has made the folder of its archive's check and not yet taken it as
// its own (the backup, a process of its own, stopped right after the folder
// is made): the start may take that folder for a leftover, and the backup
// then checks its archive in another, whole. Before, the backup failed with
// "kon niet worden gecontroleerd: de map bestaat niet".
TEST(Werkbestanden, AStartThatTakesABackupsNewCheckFolderLeavesTheBackupWhole) {
    testsupport::TempFolder start;
    MaakHok(start, 12);
    const QString map = QDir(start.Path()).canonicalPath();
    const QString archief = QDir(map).filePath(QStringLiteral("Pluvak9.bck"));
    int stil[2], verder[2], uit[2];
    ASSERT_EQ(::pipe2(stil, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(verder, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(uit, O_CLOEXEC), 0);
    const QByteArray programma = BACKUP_LOS, a = QFile::encodeName(archief), m = QFile::encodeName(map);
    const QByteArray fds = QByteArray::number(stil[1]) + ',' + QByteArray::number(verder[0]);
    const pid_t kind = ::fork();
    if (kind == 0) {
        // The two ends the preloaded counter talks through, and the output.
        for (const int fd : {stil[1], verder[0]}) ::fcntl(fd, F_SETFD, 0);
        ::dup2(uit[1], STDOUT_FILENO);
        ::setenv("LD_PRELOAD", NAAM_TELLER, 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0", 1);
        ::setenv("VUDA_TELLER_MAP", m.constData(), 1);
        ::setenv("VUDA_TELLER_WACHT_NA", ".controle-*", 1);
        ::setenv("VUDA_TELLER_WACHT_FD", fds.constData(), 1);
        ::execl(programma.constData(), programma.constData(), a.constData(), m.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (const int fd : {stil[1], verder[0], uit[1]}) ::close(fd);
    int stops = 0;
    bool genomen = false;
    for (char c = 0; ::read(stil[0], &c, 1) == 1; ++stops) {
        if (stops == 0) {
            // Only the new check folder is there of its kind, not yet held.
            QStringList controle = QDir(map).entryList({".controle-*"}, QDir::Dirs | QDir::Hidden);
            EXPECT_EQ(controle.size(), 1);
            backuptest::VolgendeStart(map);
            genomen = !controle.isEmpty() && !QFileInfo::exists(QDir(map).filePath(controle[0]));
        }
        if (::write(verder[1], "g", 1) != 1) break;
    }
    ::close(stil[0]);
    ::close(verder[1]);
    QByteArray gezegd;
    char blok[4096];
    for (ssize_t n; (n = ::read(uit[0], blok, sizeof blok)) > 0;) gezegd.append(blok, n);
    ::close(uit[0]);
    int status = 0;
    ::waitpid(kind, &status, 0);
    EXPECT_TRUE(genomen) << "the start left the folder: the moment was not met";
    EXPECT_GE(stops, 1);
    EXPECT_EQ(gezegd.trimmed().toStdString(), "ok");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(backup::IsGoedeBackup(archief));
    EXPECT_TRUE(QDir(map).entryList({".controle-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
}

namespace {

// A folder of the user's beside a start folder, holding what backups into
// it cut off left (unheld): the replacement of its archive Pluvak9.bck, the
// replacement of another file, a check folder; and in the folder around it
// a replacement of a file named as the folder and a check folder.
struct Elders {
    testsupport::TempFolder wortel{false};
    QString map = wortel.File("elders");
    const QStringList binnen = {".Andere.bck.89abcdef.nieuw", ".Pluvak9.bck.0123abcd.nieuw", ".controle-0123abcd"};
    const QStringList buiten = {".controle-89abcdef", ".elders.0123abcd.nieuw", "elders"};
    Elders() {
        QDir().mkpath(map + "/.controle-0123abcd");
        QDir().mkpath(wortel.File(".controle-89abcdef"));
        // What a backup cut off as it packed left: an archive begun.
        for (const QString& naam : {binnen[0], binnen[1]}) wortel.Write("elders/" + naam, "PK\3\4half");
        wortel.Write(".elders.0123abcd.nieuw", "PK\3\4half");
    }
    // The names in a folder, in the order of their characters, with a space between.
    static std::string In(const QString& m) {
        QStringList namen = QDir(m).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        namen.sort();
        return namen.join(u' ').toStdString();
    }
    static std::string Namen(const QStringList& namen) { return namen.join(u' ').toStdString(); }
};

}  // namespace

// A note of work elsewhere in a start folder names one archive, and the
// start clears only that archive's leftovers in its folder; a note that
// names none (empty, a folder, a name ending in a separator, a relative
// name) is removed without a look at any folder. Before, a note ending in
// a separator had the start remove every file's replacement in that folder,
// and one naming a folder the leftovers in the folder around it.
//
// And the archive is one the program writes: one it wrote whole (its
// comment notes the moment it was written), or none yet (the first into
// that place, cut off as it was packed). A note naming anything else (a
// table, a text, another program's archive) is removed and the folder left
// as it is, the table's replacement and the check folder beside it too.
// Before, such a note counted like any other.
TEST(Werkbestanden, ANoteOfWorkElsewhereNamesOneArchiveOfTheProgramsOrIsIgnored) {
    // An archive of the program's, and one of another program: the same
    // bytes but its comment.
    testsupport::TempFolder bron(false);
    bron.Write("Settings.cfg", "EigenaarNaam=Jansen\r\n");
    zipfile::Packer pakket(bron.File("Eigen.bck"));
    pakket.AddFile(bron.File("Settings.cfg"), "Settings.cfg");
    ASSERT_TRUE(pakket.Write().ok);
    const QByteArray eigen = testsupport::ReadFile(bron.File("Eigen.bck"));
    ASSERT_TRUE(eigen.contains("Gemaakt door Veldrinax op "));
    const QByteArray ander = QByteArray(eigen).replace("Gemaakt door Veldrinax op ", "Gemaakt door Anderprog op ");
    const auto leg = [](const QString& pad, const QByteArray& bytes) {
        QFile f(pad);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const struct {
        const char* wat;
        const char* naam;  // what the note names in the folder ("" the folder, "/" ending in a separator)
        bool absoluut;
        std::function<bool(const QString& map)> daar;  // what is laid there; its names in the folder
        QStringList erbij;
        bool geldig;
    } gevallen[] = {
        {"the first archive into that folder", "Pluvak9.bck", true, {}, {}, true},
        {"an archive of the program's", "Pluvak9.bck", true,
         [&](const QString& map) { return leg(map + "/Pluvak9.bck", eigen); }, {"Pluvak9.bck"}, true},
        {"a table, with a replacement of its own", "Duiven.db", true,
         [&](const QString& map) {
             core::CreateTable(map, "Duiven.db");
             return leg(map + "/.Duiven.db.0123abcd.nieuw", testsupport::ReadFile(map + "/Duiven.db"));
         },
         {".Duiven.db.0123abcd.nieuw", "Duiven.db"}, false},
        {"a text", "Pluvak9.bck", true, [&](const QString& map) { return leg(map + "/Pluvak9.bck", "tekst"); }, {"Pluvak9.bck"}, false},
        {"another program's archive", "Pluvak9.bck", true,
         [&](const QString& map) { return leg(map + "/Pluvak9.bck", ander); }, {"Pluvak9.bck"}, false},
        {"a name ending in a separator", "/", true, {}, {}, false},
        {"a folder", "", true, {}, {}, false},
        {"a relative name", "Pluvak9.bck", false, {}, {}, false},
        {"nothing", nullptr, false, {}, {}, false},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        testsupport::TempFolder start(false);
        const Elders e;
        if (g.daar) {
            ASSERT_TRUE(g.daar(e.map));
        }
        const QString naam = QString::fromLatin1(g.naam);
        const QByteArray tekst = !g.naam       ? QByteArray()
                                 : !g.absoluut ? naam.toUtf8()
                                 : naam == u"/" ? QFile::encodeName(e.map + "/")
                                 : naam.isEmpty() ? QFile::encodeName(e.map)
                                                  : QFile::encodeName(e.map + "/" + naam);
        start.Write(".elders-0123abcd", tekst);
        backuptest::VolgendeStart(start.Path());
        EXPECT_EQ(e.In(start.Path()), "");  // the note goes
        // One archive: its own replacement and the check folder beside it go.
        QStringList blijft = (g.geldig ? QStringList({e.binnen[0]}) : e.binnen) + g.erbij;
        blijft.sort();
        EXPECT_EQ(e.In(e.map), e.Namen(blijft));
        EXPECT_EQ(e.In(e.wortel.Path()), e.Namen(e.buiten));
    }
}

// A stick E holding an archive of the program's and, beside it, files of
// the user's named as the program names its work: a folder of two tables, an
// empty one, and a file that begins as an archive does. A backup into E cut
// off there leaves its work in E and its note in the start folder; the next
// start, or the next backup into E, takes that work and nothing of the
// user's. A note of a build whose work bore no mark takes nothing in E.
// Before, the note's clean-up took every name in E the program could have
// made, and the user's three went with the job's work.
TEST(Werkbestanden, ANoteOfWorkElsewhereTakesOnlyItsOwnJobsWorkNotTheUsersLookAlikes) {
    testsupport::TempFolder start;
    MaakHok(start, 1);
    const std::string hok = testsupport::Entries(start.Path());
    testsupport::TempFolder stick(false);
    const QString archief = stick.File("Kopie.bck");
    ASSERT_TRUE(backup::SchrijfBackupArchief(archief, start.Path(), {}, true).ok);
    QDir().mkpath(stick.File(".controle-20261217"));
    QDir().mkpath(stick.File(".controle-20261219"));
    for (const char* tabel : {"Duiven.db", "Vluchten.db"}) core::CreateTable(stick.File(".controle-20261217"), tabel);
    stick.Write(".Kopie.bck.20261217.nieuw", "PK\3\4 van de gebruiker");
    const std::string gebruiker = testsupport::Entries(stick.Path());
    const std::string tabellen = testsupport::Entries(stick.File(".controle-20261217"));
    ASSERT_EQ(QDir(stick.File(".controle-20261217")).entryList(QDir::Files).size(), 2);
    const auto backup = [&] { return backup::SchrijfBackupArchief(archief, start.Path(), {}, true).ok; };

    const struct {
        const char* wat;
        const char* begin;  // the kill, where a name beginning so appears in E; none: a note of a build before
        bool volgendeStart;  // cleared at the next start; else at the next backup into E
    } gevallen[] = {
        {"killed with its archive begun, then the next start", ".Kopie.bck.", true},
        {"killed with its archive being checked, then the next start", ".controle-", true},
        {"killed with its archive begun, then the next backup there", ".Kopie.bck.", false},
        {"killed with its archive being checked, then the next backup there", ".controle-", false},
        {"a note of a build before, then the next start", nullptr, true},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        if (g.begin) {
            ASSERT_TRUE(GedoodBij(backup, {g.wat, nullptr, stick.Path(), QString::fromLatin1(g.begin)}));
            EXPECT_NE(testsupport::Entries(stick.Path()), gebruiker) << "the killed backup left nothing in E";
        } else {
            start.Write(".elders-0123abcd", QFile::encodeName(archief));
        }
        if (g.volgendeStart) {
            backuptest::VolgendeStart(start.Path());
        } else {
            ASSERT_EQ(InKind(backup, -1), 0);
        }
        EXPECT_EQ(testsupport::Entries(stick.Path()), gebruiker);
        EXPECT_EQ(testsupport::Entries(stick.File(".controle-20261217")), tabellen);
        EXPECT_EQ(testsupport::ReadFile(stick.File(".Kopie.bck.20261217.nieuw")), QByteArray("PK\3\4 van de gebruiker"));
        // What the next backup left in the start folder goes at the next start.
        backuptest::VolgendeStart(start.Path());
        EXPECT_EQ(testsupport::Entries(start.Path()), hok);
        EXPECT_TRUE(backup::IsGoedeBackup(archief));
    }
}

namespace {

// A stick on a folder of its own, its mount point: its files lie in a
// folder beside it, mounted on the mount point (a bind mount). Away, the
// mount point stands there empty, on the file system it lies on: another
// folder than the stick's. Back, it is mounted at its place again, from
// the folder it was (its numbers as before) or from a copy of it (other
// numbers, as a stick gets that is put back into another port, or a file
// system that numbers its files anew at each mount).
struct Stick {
    testsupport::TempFolder wortel{false};
    const QString punt = wortel.File("stick"), inhoud = wortel.File("inhoud");
    bool gekoppeld = false;

    Stick() {
        QDir().mkpath(punt);
        QDir().mkpath(inhoud);
        Terug(inhoud);
    }
    ~Stick() {
        if (gekoppeld) ::umount2(QFile::encodeName(punt).constData(), MNT_DETACH);
    }
    bool Weg() {
        gekoppeld = ::umount(QFile::encodeName(punt).constData()) != 0;
        return !gekoppeld;
    }
    bool Terug(const QString& van) {
        gekoppeld = ::mount(QFile::encodeName(van).constData(), QFile::encodeName(punt).constData(), nullptr, MS_BIND,
                            nullptr) == 0;
        return gekoppeld;
    }
    // A copy of what the stick holds now, in a folder beside it.
    QString Kopie(const QString& naam) {
        const QString kopie = wortel.File(naam);
        return QDir().mkpath(kopie) && QProcess::execute("cp", {"-a", punt + "/.", kopie}) == 0 ? kopie : QString();
    }
};

// The notes of work elsewhere in the folder.
int Notities(const QString& map) {
    const QStringList namen = QDir(map).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return int(std::count_if(namen.begin(), namen.end(), [](const QString& n) { return backup::WerkEldersNaam().Recognises(n); }));
}

}  // namespace

// A backup into a stick, killed as it writes there, leaves its work on the
// stick and its note in the start folder. A start while the stick is away
// (its mount point there, empty) keeps the note: nothing of the job's is
// there to say that its work is gone. The start with the stick back clears
// the job's work on it, and the note with it; an archive of before on the
// stick stays as it was. The stick is known back by its path and the place
// its file system is mounted at, not by its numbers: back under other
// numbers, holding nothing of the job's (its work taken off elsewhere), the
// note goes too. Before, the start with the stick away removed the note
// (the folder was there, holding neither the archive nor any work), and the
// job's archive begun and check folder stayed on the stick for ever; and
// after that, a note that named the stick by its numbers waited for ever
// for a stick back under other numbers.
TEST(Werkbestanden, TheNoteOfABackupIntoAStickThatIsAwayWaitsForTheStick) {
    testsupport::TempFolder start;
    MaakHok(start, 2);
    const std::string hok = testsupport::Entries(start.Path());
    enum class Terug {
        Zelf,             // the folder it was
        KopieMetWerk,     // a copy of it as the job left it: other numbers
        KopieZonderWerk,  // a copy of it from before the job: other numbers, none of the job's work
    };
    const struct {
        const char* wat;
        const char* begin;  // the kill, where a name beginning so appears on the stick
        bool eerder;        // an archive of an earlier backup on the stick
        Terug terug;
    } gevallen[] = {
        {"killed with its archive begun, the stick's first", ".Kopie.bck.", false, Terug::Zelf},
        {"killed with its archive being checked, the stick's first", ".controle-", false, Terug::Zelf},
        {"killed with its archive begun, beside the archive of before", ".Kopie.bck.", true, Terug::Zelf},
        {"killed with its archive being checked, back under other numbers", ".controle-", true, Terug::KopieMetWerk},
        {"killed with its archive begun, the stick's first, back under other numbers without its work", ".Kopie.bck.", false,
         Terug::KopieZonderWerk},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        Stick stick;
        if (!stick.gekoppeld) GTEST_SKIP() << "no folder can be mounted here: a stick away cannot be shown";
        const QString archief = stick.punt + "/Kopie.bck";
        if (g.eerder) {
            ASSERT_TRUE(backup::SchrijfBackupArchief(archief, start.Path(), {}, true).ok);
        }
        const QByteArray vanTevoren = testsupport::ReadFile(archief);
        const std::string voor = testsupport::Entries(stick.punt);
        const QString vanVoor = g.terug == Terug::KopieZonderWerk ? stick.Kopie("van-voor") : QString();
        const auto backup = [&] { return backup::SchrijfBackupArchief(archief, start.Path(), {}, true).ok; };
        ASSERT_TRUE(GedoodBij(backup, {g.wat, nullptr, stick.punt, QString::fromLatin1(g.begin)}));
        const std::string achtergelaten = testsupport::Entries(stick.punt);
        ASSERT_NE(achtergelaten, voor) << "the killed backup left nothing on the stick";
        ASSERT_EQ(Notities(start.Path()), 1);
        const QString alsGelaten = g.terug == Terug::KopieMetWerk ? stick.Kopie("als-gelaten") : QString();

        ASSERT_TRUE(stick.Weg());
        ASSERT_EQ(testsupport::Entries(stick.punt), "");
        backuptest::VolgendeStart(start.Path());
        EXPECT_EQ(Notities(start.Path()), 1) << "the note went while the stick was away";

        struct stat was {}, is {};
        ASSERT_EQ(::stat(QFile::encodeName(stick.inhoud).constData(), &was), 0);
        switch (g.terug) {
            case Terug::Zelf:
                ASSERT_TRUE(stick.Terug(stick.inhoud));
                ASSERT_EQ(testsupport::Entries(stick.punt), achtergelaten);
                break;
            case Terug::KopieMetWerk:
                ASSERT_FALSE(alsGelaten.isEmpty());
                ASSERT_TRUE(stick.Terug(alsGelaten));
                ASSERT_EQ(testsupport::Entries(stick.punt), achtergelaten);
                break;
            case Terug::KopieZonderWerk:
                ASSERT_FALSE(vanVoor.isEmpty());
                ASSERT_TRUE(stick.Terug(vanVoor));
                ASSERT_EQ(testsupport::Entries(stick.punt), voor);
                break;
        }
        ASSERT_EQ(::stat(QFile::encodeName(stick.punt).constData(), &is), 0);
        EXPECT_EQ(std::pair(is.st_dev, is.st_ino) == std::pair(was.st_dev, was.st_ino), g.terug == Terug::Zelf)
            << "the stick is back under the numbers it had, or under others";
        backuptest::VolgendeStart(start.Path());
        EXPECT_EQ(testsupport::Entries(stick.punt), voor);
        EXPECT_EQ(testsupport::ReadFile(archief), vanTevoren);
        EXPECT_EQ(testsupport::Entries(start.Path()), hok);
    }
}

// An archive that carries such a note (or any name of the program's work
// files) is refused by the unpacking, before anything is written: no start
// acts on a note the program did not make. Before, it was unpacked into the
// start folder, and the next start cleared the folder it named.
TEST(Werkbestanden, AnArchiveCarryingANoteOfWorkElsewhereIsNotUnpacked) {
    testsupport::TempFolder start(false), bron(false);
    const Elders e;
    bron.Write(".elders-0123abcd", QFile::encodeName(e.map + "/Pluvak9.bck"));
    bron.Write("Uitslag.txt", "uitslag");
    zipfile::Packer pakket(bron.File("Pakket.zip"));
    for (const char* naam : {".elders-0123abcd", "Uitslag.txt"}) pakket.AddFile(bron.File(naam), naam);
    ASSERT_TRUE(pakket.Write().ok);
    ASSERT_EQ(Leden(bron.File("Pakket.zip")), QStringList({".elders-0123abcd", "Uitslag.txt"}));
    const zipfile::Result r = zipfile::Extract(bron.File("Pakket.zip"), "*", start.Path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, zipfile::Fault::Unsafe);
    EXPECT_EQ(r.error.toStdString(), ("Archief " + bron.File("Pakket.zip") +
                                      " bevat een naam van een werkbestand van het programma: .elders-0123abcd. Pak de "
                                      "bestanden opnieuw in zonder deze naam, of vraag wie het archief heeft gemaakt om een "
                                      "nieuw archief.")
                                         .toStdString());
    EXPECT_EQ(e.In(start.Path()), "");
    backuptest::VolgendeStart(start.Path());
    EXPECT_EQ(e.In(e.map), e.Namen(e.binnen));
}
