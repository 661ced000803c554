// The swap of a restore: through links onto another disk, a step that fails
// (everything replaced goes back), a work folder that cannot be made or held
// named by its cause, and a table another workstation is writing to.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Keuring.h"
#include "backup/Restore.h"
#include "backup/Terugzetplan.h"
#include "backup/tests/AndereSchijf.h"
#include "backup/tests/ArchiefLeden.h"
#include "backup/tests/HokVuller.h"
#include "backup/tests/NieuweNamen.h"
#include "backup/tests/VolgendeStart.h"
#include "platform/fs/Swap.h"
#include "core/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/testing/LockHolder.h"
#include "platform/fs/PathText.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/Proces.h"
#include "testsupport/TempFolder.h"

namespace {

using backuptest::MapOpAndereSchijf;
using backuptest::Schijf;

void MaakHok(const testsupport::TempFolder& map, int variant, const QString& data = {}) {
    const QString d = data.isEmpty() ? map.Path() : data;
    core::CreateTables(d, core::TabelPlaats::DataLocatie);
    core::CreateTables(map.Path(), core::TabelPlaats::Startmap);
    backuptest::VulHok(d, 20 + variant, 60, variant);
    map.Write("Settings.cfg", "EigenaarNaam=Hok " + QByteArray::number(variant) + "\r\n");
    map.Write("Duif1.bmp", "bmp " + QByteArray::number(variant));
    map.Write("Duif2.jpg", "jpeg " + QByteArray::number(variant));
}

// Every regular file directly in the folder with a digest of its bytes,
// hidden ones too; a link is followed.
QMap<QString, QByteArray> Inhoud(const QString& map) {
    QMap<QString, QByteArray> uit;
    for (const QFileInfo& f : QDir(map).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        uit.insert(f.fileName(), QCryptographicHash::hash(testsupport::ReadFile(f.filePath()), QCryptographicHash::Sha1).toHex());
    return uit;
}

struct Wissel : ::testing::Test {
    testsupport::TempFolder start;
    testsupport::TempFolder bron{false};
    QString archief;
    void SetUp() override {
        MaakHok(bron, 31);
        archief = bron.File("Pluvak9.bck");
        ASSERT_TRUE(backup::SchrijfBackupArchief(archief, bron.Path(), {}, true).ok);
    }
    void TearDown() override {
        backup::SetWisselHaak(nullptr);
        backup::SetHuidigeKeuringHaak(nullptr);
    }
};

}  // namespace

// A photo or a table of the loft is a link to a file on another disk: the
// restore writes the file the link leads to, the link stays, and nothing of
// the restore is left on either disk.
TEST_F(Wissel, ALinkToAFileOnAnotherDiskIsWrittenThrough) {
    const auto andere = MapOpAndereSchijf();
    if (!andere) GTEST_SKIP() << "no second file system to link to (tried /dev/shm, /run/shm, /run/user)";
    for (const char* naam : {"Duif1.bmp", "Duiven.db"}) {
        SCOPED_TRACE(naam);
        MaakHok(start, 30);
        const QString daar = QDir(andere->path()).filePath(naam);
        QFile::remove(daar);
        ASSERT_TRUE(QFile::rename(start.File(naam), daar) || QFile::copy(start.File(naam), daar));
        QFile::remove(start.File(naam));
        ASSERT_TRUE(QFile::link(daar, start.File(naam)));
        ASSERT_NE(Schijf(daar), Schijf(start.Path()));

        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        ASSERT_TRUE(r.ok) << r.melding.toStdString();
        EXPECT_TRUE(QFileInfo(start.File(naam)).isSymLink());
        EXPECT_EQ(testsupport::ReadFile(daar), testsupport::ReadFile(bron.File(naam)));
        EXPECT_EQ(Inhoud(start.Path()).value("Settings.cfg"), Inhoud(bron.Path()).value("Settings.cfg"));
        EXPECT_EQ(QDir(andere->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{naam});
        EXPECT_FALSE(QFileInfo::exists(start.File(".vuda-wissel-terugzetten")));
        QFile::remove(start.File(naam));
        QFile::remove(daar);
    }
}

namespace {

QString teBreken;  // what the step hook breaks

// Settings.cfg, swapped late (the tables come before it), becomes a folder
// with a file in it: its rename fails.
void MaakMapVanDoel(int gewisseld) {
    if (gewisseld != 0) return;
    QFile::remove(teBreken);
    QDir().mkpath(teBreken);
    QFile(teBreken + "/brief.txt").open(QIODevice::WriteOnly);
}

// The new Settings.cfg, waiting in the work folder, is gone (a clean-up of
// another program that took it).
void VerwijderWachtend(int gewisseld) {
    if (gewisseld == 0) QFile::remove(teBreken);
}

}  // namespace

// A step of the swap that fails is never counted as done: the restore
// refuses, and every file it had replaced by then holds its old bytes again.
TEST_F(Wissel, AStepThatFailsPutsBackWhatWasReplacedAndTheRestoreRefuses) {
    const struct {
        const char* wat;
        void (*haak)(int);
        const char* breek;  // relative to the start folder
        const char* reden;
    } gevallen[] = {
        {"the rename fails", MaakMapVanDoel, "Settings.cfg", "Settings.cfg kon niet worden vervangen: is een map."},
        {"the waiting file is gone", VerwijderWachtend, ".vuda-wissel-terugzetten/new/Settings.cfg",
         "Settings.cfg kon niet worden vervangen: het bestand dat klaarstond is verdwenen."},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        QDir(start.Path()).removeRecursively();
        QDir().mkpath(start.Path());
        MaakHok(start, 30);
        // A journal whose header is still zeroed (a writer's cut short before
        // it wrote the file): SQLite never plays it back, so it stays as it
        // is; a hot one would be played back, as opening the table does.
        start.Write("PRESTATS.DB-journal", QByteArray(1, '\0') + "journal of the old table");
        QMap<QString, QByteArray> voor = Inhoud(start.Path());
        voor.remove("Settings.cfg");
        teBreken = start.File(g.breek);
        backup::SetWisselHaak(g.haak);
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        backup::SetWisselHaak(nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains(g.reden)) << r.melding.toStdString();
        EXPECT_TRUE(r.melding.endsWith("Er is niets teruggezet.")) << r.melding.toStdString();
        QMap<QString, QByteArray> na = Inhoud(start.Path());
        na.remove("Settings.cfg");
        EXPECT_EQ(na, voor);  // every table, photo and the old journal as it was; no pre-restore archive
        EXPECT_FALSE(QFileInfo::exists(start.File(".vuda-wissel-terugzetten")));
        // The next start finds nothing to finish or put back.
        EXPECT_TRUE(backuptest::StilleStart(start.Path()));
        na = Inhoud(start.Path());
        na.remove("Settings.cfg");
        EXPECT_EQ(na, voor);
        QDir(teBreken).removeRecursively();
    }
}

// A start folder or data location where the restore cannot make or hold its
// work folder: the restore names the cause, not another restore.
TEST_F(Wissel, AWorkFolderThatCannotBeMadeNamesItsCause) {
    testsupport::TempFolder data(false), elders(false);
    MaakHok(start, 30, data.Path());
    const auto werk = [](const testsupport::TempFolder& m) { return QDir::toNativeSeparators(m.File(".vuda-wissel-terugzetten")); };
    // What stands at the work folder's name is named, and what to do.
    const auto InDeWeg = [](const QString& pad, const QString& wat, const testsupport::TempFolder& m) {
        return "Op de plaats van werkmap " + pad + " staat " + wat +
               ". Het programma gebruikt die naam voor zijn werk en laat staan wat er staat, maar kan in map " +
               QDir::toNativeSeparators(m.Path()) +
               " niet terugzetten of uitpakken zolang het daar staat. Geef het een andere naam of verplaats het; daarna kan het weer.";
    };
    const struct {
        const char* wat;
        const testsupport::TempFolder& map;
        std::function<void()> maak;
        QString melding;
    } gevallen[] = {
        // The folder the user knows is named, not the hidden work folder.
        {"a start folder that cannot be written", start, [] {},
         "In map " + QDir::toNativeSeparators(start.Path()) + " kan niet worden geschreven: geen schrijfrechten"},
        {"a data location that cannot be written", data, [] {},
         "In map " + QDir::toNativeSeparators(data.Path()) + " kan niet worden geschreven: geen schrijfrechten"},
        {"a link of that name in the start folder", elders,
         [&] { QFile::link(elders.Path(), start.File(".vuda-wissel-terugzetten")); },
         InDeWeg(werk(start), "een koppeling", start)},
        {"a file of that name in the data location", elders, [&] { data.Write(".vuda-wissel-terugzetten", "van de gebruiker"); },
         InDeWeg(werk(data), "een bestand", data)},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        g.maak();
        const QMap<QString, QByteArray> voor = Inhoud(start.Path()), voorData = Inhoud(data.Path());
        backup::TerugzetResultaat r;
        {
            testsupport::ReadOnlyFolder alleenLezen(g.map.Path());
            r = backup::Terugzetten(archief, start.Path(), data.Path());
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.melding, g.melding + "\r\rEr is niets teruggezet.");
        EXPECT_EQ(Inhoud(start.Path()), voor);
        EXPECT_EQ(Inhoud(data.Path()), voorData);
        QFile::remove(start.File(".vuda-wissel-terugzetten"));
        QFile::remove(data.File(".vuda-wissel-terugzetten"));
    }
    EXPECT_TRUE(backup::Terugzetten(archief, start.Path(), data.Path()).ok);
}

// Another workstation writing to PRESTATS.DB (a process of its own in a
// write transaction) while the restore comes to replace it: the restore
// waits for it; one that does not finish in time refuses the restore, which
// names the table and replaces nothing. One that finishes while the restore
// waits (it lets go the moment the restore begins to wait) lets it go on.
TEST_F(Wissel, ATableAnotherWorkstationWritesToIsWaitedForOrTheRestoreRefuses) {
    const struct {
        const char* wat;
        int busyMs;
        bool schrijverStopt;
    } gevallen[] = {
        {"the writer goes on", 300, false},
        {"the writer finishes within the wait", 600000, true},
    };
    const int busy = db::BusyTimeout();
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        QDir(start.Path()).removeRecursively();
        QDir().mkpath(start.Path());
        MaakHok(start, 30);
        const QString tabel = start.File("PRESTATS.DB");
        const QMap<QString, QByteArray> voor = Inhoud(start.Path());
        ASSERT_NE(voor.value("PRESTATS.DB"), Inhoud(bron.Path()).value("PRESTATS.DB"));

        db::SetBusyTimeout(g.busyMs);
        db::testing::LockingProcess schrijver(tabel);
        ASSERT_TRUE(schrijver.Holds());
        bool gewacht = false;
        db::TableFile::ObserveSteps([&](const char* stap) {
            if (std::string(stap) != "waiting") return;
            gewacht = true;
            if (g.schrijverStopt) schrijver.Release();
        });
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        db::TableFile::ObserveSteps({});
        db::SetBusyTimeout(busy);
        schrijver.Release();

        EXPECT_TRUE(gewacht);
        EXPECT_FALSE(QFileInfo::exists(start.File(".vuda-wissel-terugzetten")));
        if (g.schrijverStopt) {
            ASSERT_TRUE(r.ok) << r.melding.toStdString();
            EXPECT_EQ(Inhoud(start.Path()).value("PRESTATS.DB"), Inhoud(bron.Path()).value("PRESTATS.DB"));
            continue;
        }
        EXPECT_FALSE(r.ok);
        const QString inGebruik = db::LockMessage(QFileInfo(tabel).canonicalFilePath());
        EXPECT_TRUE(r.melding.contains(inGebruik)) << r.melding.toStdString();
        EXPECT_TRUE(r.melding.endsWith("Er is niets teruggezet.")) << r.melding.toStdString();
        EXPECT_EQ(Inhoud(start.Path()), voor);  // every file as it was; no pre-restore archive
    }
}

namespace {

// The regular files directly in the folder with a digest of each (a link to
// one followed), and what else stands there by its kind: a FIFO is never
// opened to be compared.
QMap<QString, QByteArray> GewoneInhoud(const QString& map) {
    QMap<QString, QByteArray> uit;
    for (const QFileInfo& f : QDir(map).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        if (::stat(QFile::encodeName(f.filePath()).constData(), &st) != 0) st.st_mode = 0;
        const QByteArray soort = f.isSymLink() ? "link:" : "";
        if (S_ISREG(st.st_mode)) {
            uit.insert(f.fileName(), soort + QCryptographicHash::hash(testsupport::ReadFile(f.filePath()), QCryptographicHash::Sha1).toHex());
        } else {
            uit.insert(f.fileName(), soort + (S_ISFIFO(st.st_mode) ? "fifo" : S_ISDIR(st.st_mode) ? "map" : "anders"));
        }
    }
    return uit;
}

}  // namespace

// A FIFO (or a link to one) that stands at a table's journal in the loft:
// the restore of a sound backup answers, refuses naming the journal, and
// changes nothing: every file as it was, no work folder left. Before, the
// hold of the table opened the journal to see whether it could be read,
// and waited for a writer of the FIFO for ever. Run in a process of its
// own, given half a minute.
TEST_F(Wissel, AFifoAtAJournalsNameIsNamedAndTheRestoreChangesNothing) {
    for (const bool koppeling : {false, true}) {
        SCOPED_TRACE(koppeling ? "a link to a FIFO" : "a FIFO");
        QDir(start.Path()).removeRecursively();
        QDir().mkpath(start.Path());
        MaakHok(start, 30);
        const QString journaal = start.File("Duiven.db-journal");
        const QByteArray fifo = QFile::encodeName(koppeling ? start.File("pijp") : journaal);
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
        if (koppeling) {
            ASSERT_TRUE(QFile::link("pijp", journaal));
        }
        const QMap<QString, QByteArray> voor = GewoneInhoud(start.Path());

        const std::optional<QByteArray> gezegd = testsupport::InEigenProces(
            [&] {
                const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
                return QByteArray(r.ok ? "ok\n" : "geweigerd\n") + r.melding.toUtf8();
            },
            std::chrono::seconds(30));
        ASSERT_TRUE(gezegd) << "the restore gave no answer";
        const QString melding = QString::fromUtf8(*gezegd);
        EXPECT_TRUE(melding.startsWith("geweigerd\n")) << melding.toStdString();
        const QString genoemd = fs::Shown(QFileInfo(start.Path()).canonicalFilePath() + "/Duiven.db-journal");
        EXPECT_TRUE(melding.contains(genoemd)) << melding.toStdString();
        EXPECT_TRUE(melding.endsWith("Er is niets teruggezet.")) << melding.toStdString();
        EXPECT_EQ(GewoneInhoud(start.Path()), voor);
        EXPECT_FALSE(QFileInfo::exists(start.File(".vuda-wissel-terugzetten")));
    }
}

namespace {

// A workstation that has PRESTATS.DB open (a process of its own) and, once
// told, empties it: what the table layer said of that write, or "" when it
// was written.
class Werkstation {
public:
    explicit Werkstation(const QString& map) {
        int heen[2], terug[2];
        if (::pipe(heen) != 0 || ::pipe(terug) != 0) return;
        kind_ = ::fork();
        if (kind_ == 0) {
            ::close(heen[1]);
            ::close(terug[0]);
            QByteArray antwoord = "kon niet openen";
            std::shared_ptr<db::TableFile> tabel;
            try {
                tabel = db::TableFile::Open(map, "PRESTATS.DB");
                antwoord = "open";
            } catch (const db::DbError& e) {
                antwoord = e.Message().toUtf8();
            }
            Zeg(terug[1], antwoord);
            char c = 0;
            if (::read(heen[0], &c, 1) != 1 || !tabel) _exit(0);
            try {
                tabel->DeleteAll();
                antwoord.clear();
            } catch (const db::DbError& e) {
                antwoord = e.Message().toUtf8();
            }
            Zeg(terug[1], antwoord);
            _exit(0);
        }
        ::close(heen[0]);
        ::close(terug[1]);
        naar_ = heen[1];
        van_ = terug[0];
    }
    ~Werkstation() {
        if (naar_ >= 0) ::close(naar_);
        if (van_ >= 0) ::close(van_);
        if (kind_ > 0) ::waitpid(kind_, nullptr, 0);
    }
    QString Antwoord() {
        quint32 n = 0;
        QByteArray b;
        if (::read(van_, &n, sizeof n) == sizeof n) {
            b.resize(n);
            qsizetype gelezen = 0;
            while (gelezen < n) {
                const ssize_t r = ::read(van_, b.data() + gelezen, n - gelezen);
                if (r <= 0) break;
                gelezen += r;
            }
        }
        return QString::fromUtf8(b);
    }
    QString Schrijf() {
        const char c = 'w';
        return ::write(naar_, &c, 1) == 1 ? Antwoord() : QStringLiteral("geen werkstation");
    }

private:
    static void Zeg(int fd, const QByteArray& b) {
        const quint32 n = quint32(b.size());
        if (::write(fd, &n, sizeof n) != sizeof n || ::write(fd, b.constData(), n) != ssize_t(n)) _exit(2);
    }
    pid_t kind_ = -1;
    int naar_ = -1, van_ = -1;
};

}  // namespace

// A workstation that had the table open while the restore replaced it, and
// then writes to it: the write is refused as one meant for a replaced table,
// and the restored table keeps every row.
TEST_F(Wissel, AWriteOfAWorkstationThatHadTheTableOpenIsRefusedAfterTheRestore) {
    MaakHok(start, 30);
    Werkstation werkstation(start.Path());
    ASSERT_EQ(werkstation.Antwoord().toStdString(), "open");
    const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    const QString antwoord = werkstation.Schrijf();
    EXPECT_TRUE(antwoord.contains("is vervangen door een ander programma; de wijziging is niet opgeslagen")) << antwoord.toStdString();
    EXPECT_TRUE(antwoord.contains("PRESTATS.DB")) << antwoord.toStdString();
    EXPECT_EQ(Inhoud(start.Path()).value("PRESTATS.DB"), Inhoud(bron.Path()).value("PRESTATS.DB"));
}

namespace {

// Another workstation adding a bird to the loft's table, one after the
// other: a process of its own with a connection of its own, which writes
// the number of each bird to a pipe once its commit has returned. Its
// second bird is saved after the restore began and before the restore
// holds the table: it begins that bird's transaction (holding the table's
// write lock) before it says its first bird, and commits it once the
// restore's work folder is there, which comes before any hold; the hold
// waits for that commit.
class Vogelaar {
public:
    Vogelaar(const QString& tabel, const QString& werkmap) {
        static const char* sql =
            "INSERT INTO data(DuifJaar, DuifOrgan, DuifRing, DuifRingKort, Duifnaam, Geslacht, Kleur, Dad) "
            "VALUES (2026, 'NL', printf('%07d', ?1), printf('%03d', ?1 % 1000), 'Nieuw ' || ?1, 'M', 'Schimmel', 'D')";
        int uit[2];
        if (::pipe(uit) != 0) return;
        const QByteArray pad = QFile::encodeName(tabel);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(uit[0]);
            sqlite3* db = nullptr;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_open_v2(pad.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
                _exit(2);
            sqlite3_busy_timeout(db, 60000);
            const auto bewaar = [&](int i) {
                sqlite3_bind_int(st, 1, i);
                const int rc = sqlite3_step(st);
                sqlite3_reset(st);
                if (rc != SQLITE_DONE) _exit(3);
            };
            const auto zeg = [&](int i) {
                const QByteArray regel = QByteArray::number(i) + '\n';
                if (::write(uit[1], regel.constData(), size_t(regel.size())) != regel.size()) _exit(4);
            };
            bewaar(1);
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(5);
            bewaar(2);
            // The restore's work folder is watched for before the restore
            // can begin (it begins when the first bird is said).
            const QByteArray naam = QFile::encodeName(QFileInfo(werkmap).fileName());
            backuptest::NieuweNamen wacht(QFileInfo(werkmap).absolutePath());
            if (!wacht.Kijkt()) _exit(7);
            zeg(1);
            // Until the work folder is made there.
            if (!wacht.WachtOp([&](const QByteArray& n) { return n == naam; })) _exit(8);
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(6);
            zeg(2);
            for (int i = 3;; ++i) {
                bewaar(i);
                zeg(i);
                ::usleep(2000);
            }
        }
        ::close(uit[1]);
        uit_ = uit[0];
        // Its first bird is saved, the second under way.
        char c;
        while (::read(uit_, &c, 1) == 1 && c != '\n') gelezen_ += c;
        gelezen_ += '\n';
    }
    ~Vogelaar() { Stop(); }
    pid_t Pid() const { return pid_; }
    // Stops it where it is and says which birds it was told were saved.
    QList<int> Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            char blok[4096];
            for (ssize_t n; (n = ::read(uit_, blok, sizeof blok)) > 0;) gelezen_.append(blok, n);
            ::close(uit_);
        }
        QList<int> nummers;
        for (const QByteArray& regel : gelezen_.split('\n'))
            if (!regel.isEmpty()) nummers << regel.toInt();
        return nummers;
    }

private:
    pid_t pid_ = -1;
    int uit_ = -1;
    QByteArray gelezen_;
};

pid_t stilTeZetten = -1;
// The moment the swap begins (its plan stands): the workstation is stopped
// where it is, so that what it says it saved was saved before.
void ZetStilBijWissel(int gewisseld) {
    if (gewisseld == 0 && stilTeZetten > 0) ::kill(stilTeZetten, SIGSTOP);
}

// The birds of the 2026 rings in a table's bytes.
QSet<int> NieuweDuiven(const QByteArray& tabel) {
    testsupport::TempFolder map(false);
    map.Write("Duiven.db", tabel);
    QSet<int> ringen;
    for (const QString& ring :
         db::testing::Rows(map.File("Duiven.db"), "SELECT DuifRing FROM data WHERE DuifJaar = 2026").split(u'\n', Qt::SkipEmptyParts))
        ringen.insert(ring.toInt());
    return ringen;
}

}  // namespace

// Another workstation adds birds while the restore runs, one of them saved
// after the restore began and before it held the table: every bird it was
// told was saved before the swap began is in the restored loft or in the
// archive of the present files the restore keeps, as the restore holds
// each table it replaces before it makes that archive; that bird too.
TEST_F(Wissel, EveryBirdAWorkstationSavedBeforeTheSwapIsInTheRestoredLoftOrTheArchiveOfThePresentFiles) {
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    backuptest::VulHok(start.Path(), 2000, 4000, 30);
    start.Write("Settings.cfg", "EigenaarNaam=Hok 30\r\n");
    Vogelaar vogelaar(start.File("Duiven.db"), start.File(backup::terugzet::kWerkmap));
    ASSERT_GT(vogelaar.Pid(), 0);
    stilTeZetten = vogelaar.Pid();
    backup::SetWisselHaak(ZetStilBijWissel);
    const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
    backup::SetWisselHaak(nullptr);
    stilTeZetten = -1;
    const QList<int> gezegd = vogelaar.Stop();
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    ASSERT_EQ(gezegd.value(0), 1);
    const QSet<int> hok = NieuweDuiven(testsupport::ReadFile(start.File("Duiven.db")));
    const QSet<int> bewaard = NieuweDuiven(backuptest::MemberBytes(r.voorArchief, "Duiven.db"));
    // Saved while the restore ran (said or not: it may have been stopped
    // between its commit and its word).
    EXPECT_TRUE(bewaard.contains(2));
    QList<int> nergens;
    for (int n : gezegd)
        if (!hok.contains(n) && !bewaard.contains(n)) nergens << n;
    EXPECT_TRUE(nergens.isEmpty()) << nergens.size() << " of " << gezegd.size() << " birds saved are in neither, the first "
                                   << nergens.value(0);
}

// Work a restore meets in a folder it writes and its settling leaves: work a
// start will finish is said to be so, naming the start folder that will;
// work no start carries out by itself (a plan the judge refuses, the work of
// a start folder that is not there) is said as the start says it, with what
// the user can do there, never with advice to delete or move files by hand.
TEST_F(Wissel, WorkLeftInAFolderIsSaidAsWhatItIsAndWhoWillFinishIt) {
    testsupport::TempFolder data(false), tweede(false);
    MaakHok(start, 30, data.Path());
    const QString werk = backup::terugzet::kWerkmap;
    const QByteArray taak = "0123456789abcdef0123456789abcdef";
    const auto echt = [](const testsupport::TempFolder& m) { return QFile::encodeName(QDir(m.Path()).canonicalPath()); };
    const struct {
        const char* wat;
        std::function<void()> leg;
        QString map;      // the work folder named
        QStringList zegt;  // what the message says
        bool volgendeStart;
    } gevallen[] = {
        {"a plan the judge refuses, in the start folder",
         [&] { start.Write(werk + "/plan", "vuda-wissel 2\ngeen plan\n"); },
         start.File(werk),
         {"staat werk van een terugzetten of uitpakken dat dit programma niet afmaakt of terugdraait"},
         false},
        {"work of a start folder that is not there, in the data location",
         [&] {
             data.Write(werk + "/hoort-bij", QByteArray(echt(start) + "-weg").toPercentEncoding("/") + "\n" + taak + "\n");
             data.Write(werk + "/old/0", "de enige kopie");
         },
         data.File(werk),
         {"vanuit startmap " + QDir::toNativeSeparators(QDir(start.Path()).canonicalPath()) + "-weg dat niet is afgemaakt",
          "Start het programma opnieuw: het vraagt dan wat ermee gebeurt."},
         false},
        {"another start folder's work, cut off, in the data location",
         [&] {
             tweede.Write(werk + "/plan", "vuda-wissel 2\ntaak " + taak + "\nfase wisselen\nmap " + echt(tweede) + "\nmap " +
                                              echt(data) + "\n");
             data.Write(werk + "/hoort-bij", QByteArray(echt(tweede)).toPercentEncoding("/") + "\n" + taak + "\n");
         },
         data.File(werk),
         {"Het wordt afgemaakt of teruggedraaid bij de volgende start van het programma in startmap " +
          QDir::toNativeSeparators(QDir(tweede.Path()).canonicalPath())},
         true},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        g.leg();
        const QMap<QString, QByteArray> voor = Inhoud(data.Path());
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), data.Path());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.startsWith("In map " + QDir::toNativeSeparators(g.map))) << r.melding.toStdString();
        for (const QString& z : g.zegt) EXPECT_TRUE(r.melding.contains(z)) << r.melding.toStdString();
        EXPECT_EQ(r.melding.contains("volgende start"), g.volgendeStart) << r.melding.toStdString();
        for (const char* nooit : {"verwijder", "zet ze zelf terug", "Bekijk wat erin staat"})
            EXPECT_FALSE(r.melding.contains(nooit)) << r.melding.toStdString();
        EXPECT_TRUE(r.melding.endsWith("Er is niets teruggezet.")) << r.melding.toStdString();
        EXPECT_EQ(Inhoud(data.Path()), voor);
        for (const testsupport::TempFolder* m : {&start, &data, &tweede}) QDir(m->File(werk)).removeRecursively();
    }
}

// A loft whose table is damaged (what a restore is often for): the restore
// puts the backup back, keeps the damaged table as it was in the archive of
// the present files with every other file as it was, and says what that
// archive is: one that cannot be put back, from which the files in order
// can be taken.
TEST_F(Wissel, ARestoreOverADamagedTableKeepsItAsItWasAndSaysSo) {
    MaakHok(start, 30);
    QByteArray duiven = testsupport::ReadFile(start.File("Duiven.db"));
    ASSERT_GT(duiven.size(), 4 * 4096);
    // A page in the middle overwritten, the header and the schema whole.
    duiven.replace(2 * 4096, 600, QByteArray(600, '\xab'));
    {
        QFile f(start.File("Duiven.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(duiven);
    }
    QMap<QString, QByteArray> voor;
    for (const char* naam : {"Settings.cfg", "Duif1.bmp", "PRESTATS.DB"}) voor[naam] = testsupport::ReadFile(start.File(naam));
    const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), testsupport::ReadFile(bron.File("Duiven.db")));
    ASSERT_FALSE(r.voorArchief.isEmpty());
    EXPECT_TRUE(r.melding.contains("De vorige gegevens zijn bewaard in " + QDir::toNativeSeparators(r.voorArchief) +
                                   ", zoals ze waren: een zip-archief dat niet als beveiliging kan worden teruggezet, maar "
                                   "waaruit de bestanden die in orde zijn (foto's, instellingen en de tabellen die hieronder "
                                   "niet staan) met een zip-programma kunnen worden gehaald. Dit is er niet in orde:\r"))
        << r.melding.toStdString();
    EXPECT_TRUE(r.melding.contains("Duiven.db")) << r.melding.toStdString();
    EXPECT_EQ(backuptest::MemberBytes(r.voorArchief, "Duiven.db"), duiven);
    // What the message says can be taken from it is there, as it was.
    for (const char* naam : {"Settings.cfg", "Duif1.bmp", "PRESTATS.DB"}) EXPECT_EQ(backuptest::MemberBytes(r.voorArchief, naam), voor[naam]) << naam;
}

// The names made in the folder (files and folders, made or moved there)
// while `doe` runs, seen by the kernel as they come: hidden ones that go
// again before it returns too.
QStringList GemaaktTijdens(const QString& map, const std::function<void()>& doe) {
    backuptest::NieuweNamen namen(map);
    if (!namen.Kijkt()) {
        ADD_FAILURE() << "no inotify watch on " << map.toStdString();
        return {};
    }
    doe();
    return namen.Gekomen();
}

// The restore judges the tables it replaces where they lie, as it packs
// them into the archive it keeps of them: it unpacks no copy of them beside
// the loft for that (a copy a restore cut off would leave), for a sound
// loft as for one with a damaged table, which it still names.
TEST_F(Wissel, TheTablesARestoreReplacesAreJudgedWithoutACopyOfThem) {
    for (const bool beschadigd : {false, true}) {
        SCOPED_TRACE(beschadigd ? "a damaged table" : "a sound loft");
        testsupport::TempFolder hok;
        MaakHok(hok, 30);
        if (beschadigd) {
            QByteArray duiven = testsupport::ReadFile(hok.File("Duiven.db"));
            ASSERT_GT(duiven.size(), 4 * 4096);
            duiven.replace(2 * 4096, 600, QByteArray(600, '\xab'));
            hok.Write("Duiven.db", duiven);
        }
        backup::TerugzetResultaat r;
        const QStringList gemaakt = GemaaktTijdens(hok.Path(), [&] { r = backup::Terugzetten(archief, hok.Path(), {}); });
        ASSERT_TRUE(r.ok) << r.melding.toStdString();
        EXPECT_TRUE(gemaakt.contains(QFileInfo(r.voorArchief).fileName())) << gemaakt.join(' ').toStdString();
        for (const QString& naam : gemaakt) EXPECT_FALSE(naam.startsWith(".controle-")) << naam.toStdString();
        EXPECT_EQ(r.melding.contains("Dit is er niet in orde:\rHet archief bevat een beschadigde tabel:\rDuiven.db: "), beschadigd)
            << r.melding.toStdString();
    }
}

// The restore warns of a damaged present table exactly when the archive it
// keeps of the present files would be refused by a later restore: a sound
// loft, one with a damaged page, and one whose two indexes each hold the
// other's entries (every page whole, SQLite's quick check satisfied; only
// the full check sees that no index matches its rows). Before, the last
// was restored without a word while its kept archive was refused. So too
// where the loft's tables are the archive's own (a table the same as the
// one put back in its place is not checked again), one of them damaged.
TEST_F(Wissel, TheRestoreWarnsOfADamagedPresentTableExactlyWhenItsKeptArchiveWouldBeRefused) {
    const auto beschadig = [](const testsupport::TempFolder& hok) {
        QByteArray duiven = testsupport::ReadFile(hok.File("Duiven.db"));
        duiven.replace(2 * 4096, 600, QByteArray(600, '\xab'));
        hok.Write("Duiven.db", duiven);
    };
    const auto alsHetArchief = [this](const testsupport::TempFolder& hok) {
        for (const QString& naam : QDir(bron.Path()).entryList({"*.db", "*.DB"}, QDir::Files)) {
            QFile::remove(hok.File(naam));
            ASSERT_TRUE(QFile::copy(bron.File(naam), hok.File(naam))) << naam.toStdString();
        }
    };
    const struct {
        const char* wat;
        bool beschadigd;
        std::function<void(const testsupport::TempFolder&)> maak;
    } gevallen[] = {
        {"a sound loft", false, [](const testsupport::TempFolder&) {}},
        {"a damaged page", true, beschadig},
        {"the archive's own tables", false, alsHetArchief},
        {"the archive's own tables, one with a damaged page", true,
         [&](const testsupport::TempFolder& hok) {
             alsHetArchief(hok);
             beschadig(hok);
         }},
        {"two indexes holding each other's entries", true,
         [](const testsupport::TempFolder& hok) {
             const QStringList ix = db::testing::Rows(hok.File("Duiven.db"),
                                                      "SELECT name || ' ' || rootpage FROM sqlite_master WHERE type = 'index' "
                                                      "AND sql IS NOT NULL ORDER BY name LIMIT 2")
                                        .split(u'\n', Qt::SkipEmptyParts);
             ASSERT_EQ(ix.size(), 2);
             const QString a = ix[0].section(u' ', 0, 0), b = ix[1].section(u' ', 0, 0);
             const QString sql = QString("PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage = CASE name WHEN '%1' "
                                         "THEN %2 ELSE %3 END WHERE name IN ('%1', '%4');")
                                     .arg(a, ix[1].section(u' ', 1), ix[0].section(u' ', 1), b);
             db::testing::RunSql(hok.File("Duiven.db"), sql.toUtf8().constData());
             ASSERT_EQ(db::testing::Rows(hok.File("Duiven.db"), "PRAGMA quick_check").trimmed(), "ok");
             ASSERT_NE(db::testing::IntegrityCheck(hok.File("Duiven.db")), "ok");
         }},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        testsupport::TempFolder hok;
        MaakHok(hok, 30);
        g.maak(hok);
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, hok.Path(), {});
        ASSERT_TRUE(r.ok) << r.melding.toStdString();
        const bool gewaarschuwd = r.melding.contains("Dit is er niet in orde:\rHet archief bevat een beschadigde tabel:\rDuiven.db: ");
        const QString later = backup::KeurArchief(r.voorArchief);
        EXPECT_EQ(gewaarschuwd, !later.isEmpty()) << r.melding.toStdString() << "\n-- a later restore: " << later.toStdString();
        EXPECT_EQ(gewaarschuwd, g.beschadigd) << r.melding.toStdString();
    }
}

namespace {

// Which came first: the swap of a restore or the engine's checks of the
// tables it replaces (the hooks take no captures).
struct Volgorde {
    std::mutex m;
    std::condition_variable cv;
    bool gewisseld = false;     // the swap's plan stands
    bool gekeurd = false;       // the judge of the present tables reached its checks
    bool naDeWissel = false;    // ... and went on once the swap had begun
};
Volgorde* volgorde = nullptr;

}  // namespace

// The swap does not wait for the full check of the tables it replaces (it
// only words what the restore says of the archive it keeps of them): held
// back until the swap's plan stands, the judge still names the damaged
// table. Before, the swap waited for that check, and the tables stayed held
// against every other workstation all the while.
TEST_F(Wissel, TheSwapDoesNotWaitForTheFullCheckOfTheTablesItReplaces) {
    Volgorde v;
    volgorde = &v;
    testsupport::TempFolder hok;
    MaakHok(hok, 30);
    QByteArray duiven = testsupport::ReadFile(hok.File("Duiven.db"));
    duiven.replace(2 * 4096, 600, QByteArray(600, '\xab'));
    hok.Write("Duiven.db", duiven);
    backup::SetWisselHaak([](int) {
        const std::lock_guard l(volgorde->m);
        volgorde->gewisseld = true;
        volgorde->cv.notify_all();
    });
    backup::SetHuidigeKeuringHaak([] {
        std::unique_lock l(volgorde->m);
        volgorde->gekeurd = true;
        // Bounded so that a swap waiting for this judge fails the test in place of hanging it.
        volgorde->naDeWissel = volgorde->cv.wait_for(l, std::chrono::minutes(1), [] { return volgorde->gewisseld; });
    });
    const backup::TerugzetResultaat r = backup::Terugzetten(archief, hok.Path(), {});
    backup::SetHuidigeKeuringHaak(nullptr);
    backup::SetWisselHaak(nullptr);
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    EXPECT_TRUE(v.gekeurd);
    EXPECT_TRUE(v.naDeWissel) << "the swap waited for the check of the present tables";
    EXPECT_TRUE(r.melding.contains("Dit is er niet in orde:\rHet archief bevat een beschadigde tabel:\rDuiven.db: "))
        << r.melding.toStdString();
    EXPECT_EQ(Inhoud(hok.Path()).value("Duiven.db"), Inhoud(bron.Path()).value("Duiven.db"));
}

// A restore cut off in its swap, then its data location gone for good (a
// dead NAS): the start gives the restore up, with what it kept that cannot
// go back packed in an archive the restore takes. A backup restored into the
// start folder, the data location now in it, is taken, and the restore
// given up, still waiting for that data location, leaves it whole at every
// later start.
TEST_F(Wissel, ABackupIsRestoredIntoTheStartFolderAfterARestoreGivenUpForADataLocationGoneForGood) {
    testsupport::TempFolder data(false);
    MaakHok(start, 30, data.Path());
    const pid_t kind = ::fork();
    if (kind == 0) {
        backup::SetWisselHaak([](int punt) {
            if (punt == 3) ::raise(SIGKILL);
        });
        backup::Terugzetten(archief, start.Path(), data.Path());
        _exit(0);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QString weg = data.Path() + ".weg";
    ASSERT_TRUE(QDir().rename(data.Path(), weg));

    const std::vector<const fs::SwapKind*> soorten{&backup::terugzet::Soort()};
    const fs::SwapSettling s = fs::SettleSwaps(start.Path(), soorten, start.Path());
    ASSERT_EQ(s.waiting.size(), 1u);
    ASSERT_TRUE(s.waiting[0].canGiveUp);
    fs::KeptPacker pak;
    pak.folder = [](int n) { return QStringLiteral("Niet teruggezet %1").arg(n); };
    pak.pack = [](const std::vector<fs::KeptFile>& leden, const fs::KeptFolder& map, QString* uit, QStringList*) {
        std::vector<backup::OpenBestand> bestanden;
        for (const fs::KeptFile& k : leden) bestanden.push_back({k.place, k.fd, k.kept});
        const QString naam = QStringLiteral("Pluvak9.bck");
        return map.Write(
            naam,
            [&](int fd) {
                const backup::ArchiefResultaat a = backup::SchrijfArchiefNaar(fd, QDir(map.Shown()).filePath(naam), bestanden);
                return a.ok ? QString() : a.fout;
            },
            uit);
    };
    const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, soorten, start.Path(), pak);
    ASSERT_TRUE(g.ok) << g.why.toStdString();

    const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    QMap<QString, QByteArray> verwacht = Inhoud(bron.Path());
    verwacht.remove("Pluvak9.bck");
    const auto teruggezet = [&] {
        QMap<QString, QByteArray> nu = Inhoud(start.Path());
        for (auto it = nu.begin(); it != nu.end();) it = verwacht.contains(it.key()) ? std::next(it) : nu.erase(it);
        return nu;
    };
    EXPECT_EQ(teruggezet(), verwacht);
    for (int keer = 0; keer < 2; ++keer) {
        const fs::SwapSettling later = fs::SettleSwaps(start.Path(), soorten, start.Path());
        ASSERT_EQ(later.waiting.size(), 1u);
        EXPECT_TRUE(later.waiting[0].givenUp);
        EXPECT_EQ(teruggezet(), verwacht);
    }
    QDir(weg).removeRecursively();
}

// The restore's holds on its tables beside a workstation whose every save
// spans two of them: taken all or none, never one kept while the next is
// waited for (the writer keeping the first table waits for the second), so
// each is taken within the busy time, in either order, and the writer goes
// on saving: no refusal.
TEST(TerugzetVast, TheHoldsBesideAWriterWhoseSavesSpanTwoTablesAreTakenWithoutARefusal) {
    testsupport::TempFolder map;
    constexpr int kDuiven = 20000;
    const auto maak = [](const QString& pad, const char* sql) {
        sqlite3* db = nullptr;
        const bool gemaakt = sqlite3_open(QFile::encodeName(pad).constData(), &db) == SQLITE_OK &&
                             sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return gemaakt;
    };
    ASSERT_TRUE(maak(map.File("Duiven.db"),
                     "CREATE TABLE data(ring INTEGER PRIMARY KEY); WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                     "FROM n WHERE i + 1 < 20000) INSERT INTO data SELECT i FROM n;"));
    ASSERT_TRUE(maak(map.File("DuifSel.db"), "CREATE TABLE data(ring INTEGER PRIMARY KEY);"));
    // Another workstation moving bird after bird from Duiven.db into
    // DuifSel.db, each move one transaction, every 1-2 ms.
    db::testing::StreamingWriter verhuizer(map.File("Duiven.db"), "DELETE FROM main.data WHERE ring = ?1; INSERT INTO sel.data(ring) VALUES (?1)",
                                           1, {map.File("DuifSel.db"), "sel"});
    ASSERT_TRUE(verhuizer.Writes());
    const QStringList volgordes[] = {{"/Duiven.db", "/DuifSel.db"}, {"/DuifSel.db", "/Duiven.db"}};
    int geweigerd = 0, houden = 0, daarnaVerhuisd = 0;
    for (const QStringList& volgorde : volgordes)
        for (int keer = 0; keer < 20; ++keer, ++houden) {
            {
                fs::SwapJob job(backup::terugzet::Soort(), map.Path());
                ASSERT_EQ(job.Error(), QString());
                const QString waarom = job.Hold({{map.Path(), volgorde[0]}, {map.Path(), volgorde[1]}});
                if (!waarom.isEmpty()) ++geweigerd;
                EXPECT_TRUE(waarom.isEmpty()) << volgorde.join(u' ').toStdString() << ", keer " << keer << ": " << waarom.toStdString();
                EXPECT_EQ(job.Holds().size(), waarom.isEmpty() ? 2u : 0u);
            }
            // The holds let go, the writer saves again: none of them kept
            // it out past the job (well within twice the busy time).
            if (verhuizer.NextCommit(10000)) ++daarnaVerhuisd;
        }
    verhuizer.Stop();
    EXPECT_EQ(geweigerd, 0);
    EXPECT_EQ(daarnaVerhuisd, houden);
    EXPECT_EQ(db::testing::Rows(map.File("Duiven.db"), "SELECT count(*) FROM data").toLongLong() +
                  db::testing::Rows(map.File("DuifSel.db"), "SELECT count(*) FROM data").toLongLong(),
              kDuiven);
}
