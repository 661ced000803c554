// What every kind of backup packs of a table another workstation is writing
// (a process of its own beside it): one state that workstation committed,
// which the restore's judge takes; of a table a killed writer left with a
// hot journal: the state before the killed transaction; of a table held
// past the busy time-out: nothing, and the table and the lock are named.
// And a restore by an ordinary user of a loft with a read-only table.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <poll.h>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/forms/BackupStart.h"
#include "backup/tests/ArchiefLeden.h"
#include "backup/tests/HokVuller.h"
#include "core/Diensten.h"
#include "core/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/db/WriteHold.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/testing/LockHolder.h"
#include "platform/db/testing/OrdinaryUser.h"
#include "platform/fs/Cause.h"
#include "testsupport/TempFolder.h"

// Readable failure output for texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using db::testing::IntegrityCheck;
using db::testing::Rows;

constexpr int kDuiven = 3000;

// A loft of that many birds with a few results, in the start folder.
void MaakHok(const QString& map, int duiven, int variant) {
    core::CreateTables(map, core::TabelPlaats::DataLocatie);
    core::CreateTables(map, core::TabelPlaats::Startmap);
    backuptest::VulHok(map, duiven, 60, variant);
    QFile instellingen(QDir(map).filePath("Settings.cfg"));
    if (instellingen.open(QIODevice::WriteOnly)) instellingen.write("EigenaarNaam=Hok\r\n");
}

// An archive a kind of backup made, or why it made none.
struct Gemaakt {
    bool ok = false;
    QString fout;
    QString archief;
};

// Each kind of backup of the start folder (the current folder), as the
// program makes it; whether it judges its tables as the restore does (else
// the test asks the restore's judge).
struct Soort {
    const char* naam;
    std::function<Gemaakt(const QString& start)> maak;
    bool gekeurd = true;
};

Gemaakt Van(const backup::ArchiefResultaat& r, const QString& archief) { return {r.ok, r.fout, archief}; }

// The holds the restore takes on every table it replaces.
backup::Vastgehouden HoudElkeTabel(const QString& start) {
    backup::Vastgehouden vast;
    for (const backup::BackupBestand& b : backup::BackupBestanden(QString(), start, {}, true))
        if (backup::SoortVan(b.naam) == backup::Soort::Tabel) vast.push_back(std::make_shared<db::TableWriteHold>(b.pad));
    return vast;
}

const Soort kSoorten[] = {
    {"the Backup window",
     [](const QString& start) {
         QString fout;
         const bool ok = backup::ZipBestanden("Pluvak9.bck", {}, true, &fout) > 0;
         return Gemaakt{ok, fout, QDir(start).filePath("Pluvak9.bck")};
     }},
    {"the automatic backup at closing",
     [](const QString& start) {
         // The service the closing asks for, as the program installs it.
         backup::InstallDiensten();
         const QString naam = backup::AutoBackupNaam(QDate::currentDate());
         QString fout;
         const bool ok = core::GetDiensten().zipBestanden(naam, {}, &fout);
         return Gemaakt{ok, fout, QDir(start).filePath(naam)};
     }},
    {"the e-mail and cloud backups' own archive",
     [](const QString& start) {
         backup::TijdelijkArchief tijdelijk(start, QDir(start).filePath("Verstuurd.bck"));
         QString fout;
         const bool ok = tijdelijk.Schrijf({}, false, &fout) > 0;
         // Kept beyond the job, which takes its own away.
         const QString kopie = QDir(start).filePath("Verstuurd.bck");
         if (ok) QFile::copy(tijdelijk.Pad(), kopie);
         return Gemaakt{ok, fout, kopie};
     }},
    {"the restore's archive of the present files",
     [](const QString& start) {
         const QString archief = QDir(start).filePath(backup::VoorTerugzettenNaam(QDateTime::currentDateTime()));
         return Van(backup::SchrijfBackupArchief(archief, start, {}, true, false, 1, backup::LosseKoppeling::Overslaan), archief);
     },
     false},
    {"the restore's archive of the present files, from the tables it holds, judged",
     [](const QString& start) {
         const backup::Vastgehouden vast = HoudElkeTabel(start);
         for (const auto& h : vast)
             if (!h->Error().isEmpty()) return Gemaakt{false, h->Error(), {}};
         const QString archief = QDir(start).filePath(backup::VoorTerugzettenNaam(QDateTime::currentDateTime()));
         return Van(backup::SchrijfBackupArchief(archief, start, {}, true, true, 1, backup::LosseKoppeling::Overslaan, &vast),
                    archief);
     }},
};

// A packed table (the birds' unless named), as a file of its own.
QString Uitgepakt(const testsupport::TempFolder& map, const QString& archief, const QString& naam = "Duiven.db") {
    const QString pad = map.File(naam);
    QFile::remove(pad);
    map.Write(naam, backuptest::MemberBytes(archief, naam));
    return pad;
}

// The other workstation's birds, ten at a time: rings of its own numbered
// by the write (5000010 .. 5000019 for the first), spread over the pages of
// every index of the table.
const char* kNieuweDuiven =
    "WITH n(j) AS (VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)) "
    "INSERT INTO data(DuifJaar, DuifOrgan, DuifRing, DuifRingKort, Duifnaam, Geslacht, Kleur, Fokker, VaderJaar, "
    "VaderOrgan, VaderRing, MoederJaar, MoederOrgan, MoederRing, Dad) SELECT 2020 + (?1 * 10 + j) % 7, 'NL', "
    "printf('%07d', 5000000 + ?1 * 10 + j), printf('%03d', (?1 * 10 + j) * 7919 % 1000), 'Nieuw ' || (?1 * 10 + j), 'M', "
    "'Schimmel', 'Schrijver', 2020 + j % 5, 'NL', printf('%07d', (?1 * 10 + j) * 31 % 3000), 2021, 'BE', "
    "printf('%07d', (?1 * 10 + j) * 17 % 3000), char(65 + j) FROM n";

}  // namespace

// A workstation adds ten birds every millisecond to a loft of 3,000 birds
// while each kind of backup runs: the archive is made, the restore's judge
// takes it, and its birds' table is sound and holds the loft and the birds
// of the first k writes of that workstation, without a gap, k no more than
// it committed.
TEST(Vastgelegd, EveryKindOfBackupBesideAStreamingWriterPacksAStateItCommitted) {
    testsupport::TempFolder start;
    testsupport::TempFolder uit(false);
    MaakHok(start.Path(), kDuiven, 1);
    for (const Soort& soort : kSoorten) {
        SCOPED_TRACE(soort.naam);
        db::testing::StreamingWriter schrijver(start.File("Duiven.db"), kNieuweDuiven, 1);
        ASSERT_TRUE(schrijver.Writes());
        const Gemaakt g = soort.maak(start.Path());
        const long long geschreven = schrijver.Stop();
        ASSERT_GT(geschreven, 0);
        EXPECT_TRUE(g.ok) << g.fout.toStdString();
        if (g.ok) {
            if (!soort.gekeurd) {
                EXPECT_EQ(backup::KeurArchief(g.archief), "");
            }
            const QString duiven = Uitgepakt(uit, g.archief);
            EXPECT_EQ(IntegrityCheck(duiven), "ok");
            EXPECT_EQ(Rows(duiven, "SELECT count(*) FROM data WHERE Fokker <> 'Schrijver'"), QString::number(kDuiven));
            const QStringList nieuw =
                Rows(duiven, "SELECT count(*), coalesce(min(CAST(DuifRing AS INTEGER) - 5000000), 1), "
                             "coalesce(max(CAST(DuifRing AS INTEGER) - 5000000), 0) FROM data WHERE Fokker = 'Schrijver'")
                    .split('|');
            ASSERT_EQ(nieuw.size(), 3);
            const long long k = nieuw[0].toLongLong() / 10;
            EXPECT_EQ(nieuw[0].toLongLong(), 10 * k);
            EXPECT_EQ(nieuw[1], k > 0 ? "10" : "1");
            EXPECT_EQ(nieuw[2].toLongLong(), 10 * k + (k > 0 ? 9 : 0));
            EXPECT_LE(k, geschreven);
        }
        // The next kind begins from what the table holds now.
        db::testing::RunSql(start.File("Duiven.db"), "DELETE FROM data WHERE Fokker = 'Schrijver'");
    }
}

// A writer killed in its commit, right after its new pages reached the
// table file and before the journal that undoes them was gone: every kind
// of backup packs the birds before the killed transaction (played back as
// opening the table plays it back), never the transaction that did not
// commit, and is not refused.
TEST(Vastgelegd, EveryKindOfBackupAfterAWriterKilledInItsCommitPacksTheCommittedBirds) {
    testsupport::TempFolder start;
    testsupport::TempFolder sjabloon(false);
    testsupport::TempFolder uit(false);
    MaakHok(sjabloon.Path(), kDuiven, 2);
    const struct {
        const char* wat;
        const char* sql;
    } transacties[] = {
        {"a large transaction: 600 birds more, every bird another colour",
         "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
         "INSERT INTO data(DuifJaar, DuifOrgan, DuifRing, Fokker) SELECT 2026, 'NL', printf('%07d', i), 'Schrijver' FROM n; "
         "UPDATE data SET Kleur = 'Rood'; COMMIT;"},
        {"a small transaction: one bird renamed", "BEGIN; UPDATE data SET Duifnaam = 'Nooit bewaard' WHERE rowid = 7; COMMIT;"},
    };
    // Each way a backup reaches a table: on its own (the window's and the
    // automatic backup; the e-mail and cloud backups and the restore's
    // archive of the present files take the same path) and through a
    // restore's hold.
    for (const Soort& soort : {kSoorten[0], kSoorten[1], kSoorten[4]}) {
        for (const auto& t : transacties) {
            SCOPED_TRACE(std::string(soort.naam) + ", " + t.wat);
            for (const QString& naam : QDir(start.Path()).entryList(QDir::Files | QDir::Hidden)) QFile::remove(start.File(naam));
            for (const QString& naam : QDir(sjabloon.Path()).entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(sjabloon.File(naam), start.File(naam)));
            const QString tabel = start.File("Duiven.db");
            const pid_t kind = ::fork();
            if (kind == 0) {
                db::testing::KillAt(db::testing::CrashPoint::TableSynced, 1);
                sqlite3* conn = nullptr;
                sqlite3_open_v2(QFile::encodeName(tabel).constData(), &conn, SQLITE_OPEN_READWRITE, nullptr);
                sqlite3_exec(conn, t.sql, nullptr, nullptr, nullptr);
                _exit(3);
            }
            int status = 0;
            ::waitpid(kind, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            const QByteArray journaal = testsupport::ReadFile(tabel + "-journal");
            ASSERT_TRUE(!journaal.isEmpty() && journaal[0] != 0);  // hot: the table holds what never committed

            const Gemaakt g = soort.maak(start.Path());
            ASSERT_TRUE(g.ok) << g.fout.toStdString();
            if (!soort.gekeurd) {
                EXPECT_EQ(backup::KeurArchief(g.archief), "");
            }
            const QString duiven = Uitgepakt(uit, g.archief);
            EXPECT_EQ(Rows(duiven, "SELECT count(*), sum(Kleur = 'Rood'), sum(Duifnaam = 'Nooit bewaard') FROM data") + " " +
                          IntegrityCheck(duiven),
                      QString("%1|0|0 ok").arg(kDuiven));
        }
    }
}

// Another workstation holds the birds' table in its commit past the busy
// time-out: every kind of backup refuses, naming the table and the lock,
// never calling it damaged, and leaves no archive.
TEST(Vastgelegd, EveryKindOfBackupNamesATableLockedPastTheBusyTimeAsALock) {
    testsupport::TempFolder start;
    MaakHok(start.Path(), 30, 3);
    const QString tabel = start.File("Duiven.db");
    const int busy = db::BusyTimeout();
    for (const Soort& soort : kSoorten) {
        SCOPED_TRACE(soort.naam);
        db::SetBusyTimeout(300);
        db::testing::LockingProcess schrijver(tabel);
        ASSERT_TRUE(schrijver.Holds());
        const QStringList voor = QDir(start.Path()).entryList(QDir::Files | QDir::Hidden);
        const Gemaakt g = soort.maak(start.Path());
        schrijver.Release();
        db::SetBusyTimeout(busy);
        EXPECT_FALSE(g.ok);
        EXPECT_TRUE(g.fout.contains(db::LockMessage(tabel))) << g.fout.toStdString();
        EXPECT_FALSE(g.fout.contains("beschadigd")) << g.fout.toStdString();
        EXPECT_EQ(QDir(start.Path()).entryList(QDir::Files | QDir::Hidden), voor);
    }
}

// A loft in a start folder and a backup of another: a restore of the one
// into the other by an ordinary user ("ok" or "niet", a line, and what it said).
struct GewoneGebruiker {
    testsupport::TempFolder start{false};
    testsupport::TempFolder bron{false};
    QString archief = bron.File("Pluvak9.bck");
    QString waaromNiet;

    void Maak() {
        MaakHok(bron.Path(), 20, 31);
        ASSERT_TRUE(backup::SchrijfBackupArchief(archief, bron.Path(), {}, true).ok);
        MaakHok(start.Path(), 20, 30);
        ASSERT_EQ(::chmod(QFile::encodeName(bron.Path()).constData(), 0755), 0);
    }
    std::optional<QByteArray> Terugzetten() {
        return db::testing::AsOrdinaryUser(
            [&] {
                const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
                return (QString(r.ok ? "ok\n" : "niet\n") + r.melding).toUtf8();
            },
            &waaromNiet);
    }
};

// An ordinary user restores a loft whose Landen.db it may read but not
// write (its folder it may write): the restore holds it like any table and
// replaces it, as it replaces every other file.
TEST(Vastgelegd, AnOrdinaryUsersRestoreReplacesATableItMayOnlyRead) {
    GewoneGebruiker g;
    g.Maak();
    const testsupport::TempFolder& start = g.start;
    const testsupport::TempFolder& bron = g.bron;
    if (!db::testing::GiveToOrdinaryUser(start.Path(), &g.waaromNiet)) GTEST_SKIP() << g.waaromNiet.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(start.File("Landen.db")).constData(), 0444), 0);

    const std::optional<QByteArray> gezegd = g.Terugzetten();
    if (!gezegd) GTEST_SKIP() << g.waaromNiet.toStdString();
    EXPECT_TRUE(gezegd->startsWith("ok\n")) << gezegd->toStdString();
    EXPECT_TRUE(gezegd->contains("bestanden teruggezet")) << gezegd->toStdString();
    for (const char* naam : {"Landen.db", "Duiven.db"})
        EXPECT_EQ(testsupport::ReadFile(start.File(naam)), testsupport::ReadFile(bron.File(naam))) << naam;
}

namespace {

// The automatic backup at closing in a process of its own, made through
// the service the closing asks for, from the start folder. It says through
// a pipe when it holds the locks of the loft's tables ('h') and when it has
// let them go ('l'), and then packs only once told to ('g'); at the end '1'
// when the archive was made, '0' when not.
class BackupProces {
public:
    BackupProces(const QString& start, const QString& archief) {
        int op[2], neer[2];
        if (::pipe(op) != 0 || ::pipe(neer) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(op[0]);
            ::close(neer[1]);
            QDir::setCurrent(start);
            db::TableFile::ObserveSteps([&](const char* stap) {
                const std::string s = stap;
                if (s == "locked together" && ::write(op[1], "h", 1) != 1) _exit(2);
                if (s != "let go") return;
                char verder = 0;
                if (::write(op[1], "l", 1) != 1 || ::read(neer[0], &verder, 1) != 1) _exit(2);
            });
            backup::InstallDiensten();
            QString fout;
            const bool ok = core::GetDiensten().zipBestanden(archief, {}, &fout);
            (void)!::write(op[1], ok ? "1" : "0", 1);
            _exit(0);
        }
        ::close(op[1]);
        ::close(neer[0]);
        van_ = op[0];
        naar_ = neer[1];
    }
    ~BackupProces() {
        ::close(naar_);
        ::close(van_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    // What it says next; 0 once it ended without a word.
    char Zegt() {
        char c = 0;
        return ::read(van_, &c, 1) == 1 ? c : 0;
    }
    void GaVerder() { (void)!::write(naar_, "g", 1); }
    void Dood() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int van_ = -1, naar_ = -1;
};

}  // namespace

// Another workstation saves to a birds' table of 40 MB while the automatic
// backup at closing takes it: the save waits only for the copy of the
// table, with the program's busy time-out, and is done while the backup has
// not packed anything yet; the archive holds the table as the backup took
// it. The copy is a hidden work file beside the archive that the start's
// clean-up leaves while the backup runs and takes once it was killed.
TEST(Vastgelegd, AWorkstationsSaveBesideABackupOfALargeTableWaitsOnlyForTheCopy) {
    testsupport::TempFolder start;
    testsupport::TempFolder uit(false);
    MaakHok(start.Path(), 30, 5);
    const QString tabel = start.File("Duiven.db");
    // 40 birds of a megabyte each (zeros, which pack small and fast): a
    // table too large to wait in memory. What the save waits for does not
    // grow with the table (bench/backup_bench measures it for 250 MB).
    db::testing::RunSql(tabel,
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                        "INSERT INTO data(DuifJaar, DuifOrgan, DuifRing, Duifnaam, Fokker) "
                        "SELECT 2019, 'NL', printf('%07d', i), zeroblob(1000000), 'Groot' FROM n");
    ASSERT_GT(QFileInfo(tabel).size(), 40'000'000);
    const QString archief = backup::AutoBackupNaam(QDate::currentDate());
    const auto kopieen = [&] {
        QStringList k;
        for (const QString& naam : QDir(start.Path()).entryList(QDir::Files | QDir::Hidden))
            if (backup::TabelKopieNaam().Recognises(naam)) k << naam;
        return k;
    };
    for (const bool gedood : {false, true}) {
        SCOPED_TRACE(gedood ? "the backup killed before it packs" : "the backup goes on");
        BackupProces backup(start.Path(), archief);
        ASSERT_EQ(backup.Zegt(), 'h');
        const QString ring = gedood ? "7777772" : "7777771";
        EXPECT_EQ(db::testing::RunSqlInOtherProcess(
                      tabel, "INSERT INTO data(DuifJaar, DuifOrgan, DuifRing, Fokker) VALUES (2026, 'NL', '" + ring + "', 'Werkstation')"),
                  "");
        // Saved while the backup waits to pack, its locks let go.
        ASSERT_EQ(backup.Zegt(), 'l');
        EXPECT_EQ(db::testing::Rows(tabel, "SELECT count(*) FROM data WHERE Fokker = 'Werkstation'"), gedood ? "2" : "1");
        const QStringList werk = kopieen();
        EXPECT_EQ(werk.size(), 1);  // the large table; the small ones wait in memory
        backup::RuimAchtergelatenWerkOp(start.Path());  // as the start's clean-up does
        EXPECT_EQ(kopieen(), werk);
        if (gedood) {
            backup.Dood();
            backup::RuimAchtergelatenWerkOp(start.Path());
            EXPECT_EQ(kopieen(), QStringList());
            continue;
        }
        backup.GaVerder();
        ASSERT_EQ(backup.Zegt(), '1');
        EXPECT_EQ(kopieen(), QStringList());
        const QString duiven = Uitgepakt(uit, start.File(archief));
        EXPECT_EQ(Rows(duiven, "SELECT count(*), sum(Fokker = 'Groot'), sum(Fokker = 'Werkstation') FROM data") + " " +
                      IntegrityCheck(duiven),
                  "70|40|0 ok");
    }
}

namespace {

// Another workstation saving a bird and its result in one transaction over
// Duiven.db and PRESTATS.DB (the results' table its main database, the
// birds' table attached), one after the other until it is stopped: bird n
// has ring 6000000 + n in both.
struct BeideTabellen : db::testing::StreamingWriter {
    explicit BeideTabellen(const QString& start)
        : StreamingWriter(QDir(start).filePath("PRESTATS.DB"),
                          "INSERT INTO duiven.data(DuifJaar, DuifOrgan, DuifRing, Fokker) "
                          "VALUES (2026, 'NL', printf('%07d', 6000000 + ?1), 'Schrijver'); "
                          "INSERT INTO main.data(DuifJaar, DuifOrgan, DuifRing, Vluchtdatum, Vluchtcode, Opmerking) "
                          "VALUES (2026, 'NL', printf('%07d', 6000000 + ?1), '2026-05-01', 'T1', 'Schrijver')",
                          0, {QDir(start).filePath("Duiven.db"), "duiven"}) {}
};

}  // namespace

// Another workstation saves bird after bird with its result, each pair in
// one transaction over the birds' and the results' tables, while each kind
// of backup runs (the restore's holds are another matter: they hold what
// they replace): every archive holds a bird of that workstation exactly
// when it holds the bird's result.
TEST(Vastgelegd, ABirdAndItsResultSavedInOneTransactionAreInEveryArchiveBothOrNeither) {
    testsupport::TempFolder start;
    testsupport::TempFolder uit(false);
    MaakHok(start.Path(), 300, 6);
    for (const Soort& soort : {kSoorten[0], kSoorten[1], kSoorten[2], kSoorten[3]}) {
        SCOPED_TRACE(soort.naam);
        BeideTabellen schrijver(start.Path());
        ASSERT_TRUE(schrijver.Writes());
        const Gemaakt g = soort.maak(start.Path());
        ASSERT_GT(schrijver.Stop(), 0);
        ASSERT_TRUE(g.ok) << g.fout.toStdString();
        const QString duiven = Uitgepakt(uit, g.archief);
        const QString prestaties = Uitgepakt(uit, g.archief, "PRESTATS.DB");
        const QString vogels = Rows(duiven, "SELECT DuifRing FROM data WHERE Fokker = 'Schrijver' ORDER BY DuifRing");
        const QString uitslagen = Rows(prestaties, "SELECT DuifRing FROM data WHERE Opmerking = 'Schrijver' ORDER BY DuifRing");
        EXPECT_EQ(vogels.toStdString(), uitslagen.toStdString())
            << vogels.count('\n') << " birds against " << uitslagen.count('\n') << " results";
        // The next kind begins from what the tables hold now.
        db::testing::RunSql(start.File("Duiven.db"), "DELETE FROM data WHERE Fokker = 'Schrijver'");
        db::testing::RunSql(start.File("PRESTATS.DB"), "DELETE FROM data WHERE Opmerking = 'Schrijver'");
    }
}

// An ordinary user restores into a start folder it may not write: the
// restore names that folder and why, not the hidden work folder it would
// have made there, and changes nothing.
TEST(Vastgelegd, ARestoreIntoAFolderTheUserMayNotWriteNamesThatFolder) {
    GewoneGebruiker g;
    g.Maak();
    const testsupport::TempFolder& start = g.start;
    ASSERT_EQ(::chmod(QFile::encodeName(start.Path()).constData(), 0755), 0);
    const QStringList voor = QDir(start.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const std::optional<QByteArray> gezegd = g.Terugzetten();
    if (!gezegd) GTEST_SKIP() << g.waaromNiet.toStdString();
    const QString verwacht = "In map " + QDir::toNativeSeparators(start.Path()) + " kan niet worden geschreven: " + fs::Cause(EACCES);
    EXPECT_TRUE(gezegd->startsWith("niet\n")) << gezegd->toStdString();
    EXPECT_TRUE(QString::fromUtf8(*gezegd).contains(verwacht)) << gezegd->toStdString();
    EXPECT_FALSE(gezegd->contains(".vuda-wissel-terugzetten")) << gezegd->toStdString();
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), voor);
}

namespace {

// Every file directly in the folder with its owner and rights, a line each.
std::string EigenaarsEnRechten(const QString& map) {
    QStringList uit;
    for (const QString& naam : QDir(map).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        struct stat st {};
        ::lstat(QFile::encodeName(QDir(map).filePath(naam)).constData(), &st);
        uit << QStringLiteral("%1 %2 %3").arg(naam).arg(st.st_uid).arg(st.st_mode & 07777, 0, 8);
    }
    return uit.join(u'\n').toStdString();
}

}  // namespace

// An ordinary user restores into a start folder it may write whose tables
// are another user's, which it may only read: the restore cannot keep a
// second name of them to put them back after a cut-off, so it refuses
// before its plan, naming a table and why, and every file keeps its owner
// and rights.
TEST(Vastgelegd, ARestoreByAUserWhoMayOnlyReadTheTablesRefusesBeforeItsPlan) {
    GewoneGebruiker g;
    g.Maak();
    const testsupport::TempFolder& start = g.start;
    if (!db::testing::GiveToOrdinaryUser(start.Path(), &g.waaromNiet)) GTEST_SKIP() << g.waaromNiet.toStdString();
    const QStringList tabellen = core::TabelNamen(core::TabelPlaats::DataLocatie) + core::TabelNamen(core::TabelPlaats::Startmap);
    for (const QString& t : tabellen) {
        const QByteArray pad = QFile::encodeName(start.File(t));
        ASSERT_EQ(::chown(pad.constData(), 0, 0), 0) << t.toStdString();
        ASSERT_EQ(::chmod(pad.constData(), 0644), 0) << t.toStdString();
    }
    const std::string voor = EigenaarsEnRechten(start.Path());

    const std::optional<QByteArray> gezegd = g.Terugzetten();
    if (!gezegd) GTEST_SKIP() << g.waaromNiet.toStdString();
    const QString melding = QString::fromUtf8(*gezegd);
    EXPECT_TRUE(melding.startsWith("niet\n")) << melding.toStdString();
    EXPECT_TRUE(melding.contains("er kan geen tweede naam van worden gemaakt")) << melding.toStdString();
    bool tabelGenoemd = false;
    for (const QString& t : tabellen) tabelGenoemd = tabelGenoemd || melding.contains("Bestand " + QDir::toNativeSeparators(start.File(t)));
    EXPECT_TRUE(tabelGenoemd) << melding.toStdString();
    EXPECT_TRUE(melding.endsWith("Er is niets teruggezet.")) << melding.toStdString();
    EXPECT_EQ(EigenaarsEnRechten(start.Path()), voor);
}
