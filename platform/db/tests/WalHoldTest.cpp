// A table a tool keeps open in WAL mode, in a process of its own, while
// this program holds the table against writers (a restore's hold), removes
// it, opens it or saves to it: the change back to the rollback journal
// waits for the tool as a writer waits for another writer, and the refusal
// names WAL mode when the tool keeps it open. And a hot journal the user may not read, named
// as the journal.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/db/Transaction.h"
#include "platform/db/WriteHold.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/testing/OrdinaryUser.h"
#include "platform/db/testing/WalTool.h"
#include "testsupport/TempFolder.h"

namespace {

db::TableDef Def() {
    db::TableDef d;
    d.fileName = "Wal.db";
    d.fields = {db::Int32Field("Nr"), db::TextField("Naam", 20)};
    d.primaryKey = {"Nr"};
    return d;
}

// The versions of the header that say how the file is journalled: 1 for the
// rollback journal, 2 for WAL.
QByteArray JournalVersions(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18, 2) : QByteArray();
}

struct WalHold : ::testing::Test {
    testsupport::TempFolder folder;
    QString table = folder.File("Wal.db");
    void SetUp() override {
        db::TableFile::Create(folder.Path(), Def());
        auto f = db::TableFile::Open(folder.Path(), "Wal.db");
        f->Insert({"Nr", "Naam"}, {qint64(1), QStringLiteral("een")});
    }
    void TearDown() override {
        db::TableFile::ObserveSteps({});
        db::SetBusyTimeout(5000);
    }
};

// What this program does to the table that needs it to itself: made
// ready before the tool takes the table (a save needs the table open), it
// gives what is then done, which says the refusal, or nothing; and the rows
// the table then holds.
struct Use {
    const char* name;
    std::function<std::function<QString()>(const QString& folder, const QString& table)> ready;
    int rowsAfter;
};
const Use kUses[] = {
    {"a restore's hold",
     [](const QString&, const QString& table) { return [table] { return db::TableWriteHold(table).Error(); }; }, 1},
    {"a removal",
     [](const QString& folder, const QString&) {
         return [folder] { return db::testing::Refusal([&] { db::TableFile::Remove(folder, "Wal.db"); }); };
     },
     0},
    {"an open",
     [](const QString& folder, const QString&) {
         return [folder] { return db::testing::Refusal([&] { db::TableFile::Open(folder, "Wal.db"); }); };
     },
     1},
    {"a save of the table open before",
     [](const QString& folder, const QString&) {
         std::shared_ptr<db::TableFile> open = db::TableFile::Open(folder, "Wal.db");
         db::TableFile::EndReads();
         return [open] { return db::testing::Refusal([&] { open->Insert({"Nr", "Naam"}, {qint64(2), QStringLiteral("twee")}); }); };
     },
     2},
};

// The tool keeps the table open past the busy time: refused, naming WAL
// mode, and the table stays as it was.
TEST_F(WalHold, ATableAToolKeepsOpenInWalModeIsRefusedNamingWalMode) {
    for (const Use& use : kUses) {
        SCOPED_TRACE(use.name);
        db::SetBusyTimeout(200);
        const std::function<QString()> run = use.ready(folder.Path(), table);
        db::testing::WalTool tool(table);
        ASSERT_TRUE(tool.Holds());
        EXPECT_EQ(run().toStdString(), db::WalLockMessage(table).toStdString());
        EXPECT_TRUE(QFileInfo::exists(table));
        EXPECT_EQ(JournalVersions(table), QByteArray("\2\2", 2));
        EXPECT_EQ(db::testing::RowCount(table), 1);
    }
}

// The tool closes the table while this program waits for it: the table is
// brought back to the rollback journal and held (removed, opened, saved
// to), as after any writer that finished.
TEST_F(WalHold, ATableAToolClosesWhileWaitedForIsTakenBackFromWalMode) {
    for (const Use& use : kUses) {
        SCOPED_TRACE(use.name);
        SetUp();
        const std::function<QString()> run = use.ready(folder.Path(), table);
        db::testing::WalTool tool(table);
        ASSERT_TRUE(tool.Holds());
        bool waited = false;
        db::TableFile::ObserveSteps([&](const char* step) {
            if (std::string(step) != "waiting" || waited) return;
            waited = true;
            tool.LetGo();
        });
        EXPECT_EQ(run().toStdString(), "");
        db::TableFile::ObserveSteps({});
        EXPECT_TRUE(waited);
        EXPECT_EQ(QFileInfo::exists(table), use.rowsAfter > 0);
        if (QFileInfo::exists(table)) {
            EXPECT_EQ(JournalVersions(table), QByteArray("\1\1", 2));
            EXPECT_EQ(db::testing::RowCount(table), use.rowsAfter);
        }
    }
}

// A tool turns the table, open here, to WAL mode, writes to it and closes
// it: the next use of the table takes it back to the rollback journal at
// once (nobody keeps it in WAL mode any more: nothing to wait for) and goes
// on with what the tool wrote, and so does every use after it.
TEST_F(WalHold, ATableAToolTurnedToWalAndClosedIsTakenBackAtTheNextUse) {
    struct Next {
        const char* name;
        std::function<void(db::TableFile&)> use;
        int rowsAfter;  // the row made here, the tool's, and the one this use adds
    };
    const auto count = [](db::TableFile& f) {
        db::ReadScope scope;
        db::Stmt s = f.Read(QStringLiteral("SELECT count(*) FROM data"));
        return s.Step() ? s.Int64(0) : -1;
    };
    const Next kNext[] = {
        {"a read", [&](db::TableFile& f) { EXPECT_EQ(count(f), 1 + 1); }, 2},
        {"an insert", [](db::TableFile& f) { f.Insert({"Nr", "Naam"}, {qint64(3), QStringLiteral("drie")}); }, 3},
        {"a transaction",
         [](db::TableFile& f) {
             f.Begin();
             f.Insert({"Nr", "Naam"}, {qint64(3), QStringLiteral("drie")});
             f.Commit();
         },
         3},
    };
    for (const Next& next : kNext) {
        SCOPED_TRACE(next.name);
        // A wait for the tool would be refused after this long.
        db::SetBusyTimeout(300);
        std::shared_ptr<db::TableFile> open = db::TableFile::Open(folder.Path(), "Wal.db");
        db::TableFile::EndReads();
        ASSERT_EQ(db::testing::RunSqlInOtherProcess(table, QStringList{QStringLiteral("PRAGMA journal_mode=WAL;"),
                                                                       QStringLiteral("INSERT INTO data VALUES (2, 'twee');")})
                      .toStdString(),
                  "wal");
        ASSERT_EQ(JournalVersions(table), QByteArray("\2\2", 2));
        bool waited = false;
        db::TableFile::ObserveSteps([&](const char* step) { waited = waited || std::string(step) == "waiting"; });
        EXPECT_EQ(db::testing::Refusal([&] { next.use(*open); }).toStdString(), "");
        EXPECT_FALSE(waited);
        EXPECT_EQ(JournalVersions(table), QByteArray("\1\1", 2));
        // Every later use goes on as well.
        EXPECT_EQ(db::testing::Refusal([&] { EXPECT_EQ(count(*open), next.rowsAfter); }).toStdString(), "");
        EXPECT_EQ(db::testing::Refusal([&] { open->Insert({"Nr", "Naam"}, {qint64(4), QStringLiteral("vier")}); }).toStdString(), "");
        db::TableFile::ObserveSteps({});
        open.reset();
        db::TableFile::EndReads();
        EXPECT_EQ(db::testing::RowCount(table), next.rowsAfter + 1);
        EXPECT_EQ(db::testing::IntegrityCheck(table).toStdString(), "ok");
        SetUp();
    }
}

// The shell turns the table to WAL mode in the moment this program opens
// the file, after its first page was looked at and before its first lock:
// where the table is opened, and where a use of the table open here opens
// the file anew (a tool turned it to WAL mode before). That is the same
// table, kept another way: taken back to the rollback journal, never said
// to be one of another layout, and the use goes on.
TEST_F(WalHold, ATableTheShellTurnsToWalAsItIsOpenedIsTheSameTable) {
    const struct {
        const char* name;
        // Made ready before the shell turns the table; what is then done.
        std::function<std::function<void()>()> ready;
        const char* naamAfter;
    } cases[] = {
        {"an open", [&] { return std::function<void()>([&] { db::TableFile::Open(folder.Path(), "Wal.db"); }); }, "een"},
        {"an edit of the table open before",
         [&] {
             auto rows = std::make_shared<db::Dataset>("tbWal");
             rows->SetDatabaseName(folder.Path());
             rows->SetTableName("Wal.db");
             rows->Open();
             db::TableFile::EndReads();
             EXPECT_EQ(db::testing::RunSqlInOtherProcess(table, QStringLiteral("PRAGMA journal_mode=WAL;")).toStdString(), "wal");
             return std::function<void()>([rows] {
                 rows->Refresh();
                 ASSERT_TRUE(rows->FindKey({qint64(1)}));
                 rows->Edit();
                 rows->FieldByName("Naam").SetAsString(QStringLiteral("bewerkt"));
                 rows->Post();
             });
         },
         "bewerkt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void()> use = c.ready();
        QString shellSaid = "not run";
        db::TableFile::ObserveSteps([&](const char* step) {
            if (std::string(step) != "opened" || shellSaid != "not run") return;
            shellSaid = db::testing::RunSqlInOtherProcess(table, QStringLiteral("PRAGMA journal_mode=WAL;"));
        });
        EXPECT_EQ(db::testing::Refusal(use).toStdString(), "");
        db::TableFile::ObserveSteps({});
        db::TableFile::EndReads();
        EXPECT_EQ(shellSaid.toStdString(), "wal");
        EXPECT_EQ(JournalVersions(table), QByteArray("\1\1", 2));
        EXPECT_EQ(db::testing::Rows(table, "SELECT Naam FROM data WHERE Nr = 1").toStdString(), c.naamAfter);
    }
}

// The sqlite3 shell turns the table to WAL mode, and keeps it open so, in
// the moment between a post's look at the table and its lock: the row goes
// into the log, where every program reads it as the table's. The post says
// it saved; taking the table back from WAL mode is no part of that answer
// (nor a wait for the shell): it is done at the next use once the shell
// has let go, and the cursor then stands on the row. Counted, round after
// round: the rows said saved against those in the table.
TEST_F(WalHold, ARowAPostPutIntoTheLogOfATableTheShellKeepsInWalModeIsSaidSaved) {
    db::SetBusyTimeout(300);
    db::Dataset rows("tbWal");
    rows.SetDatabaseName(folder.Path());
    rows.SetTableName("Wal.db");
    rows.Open();
    db::TableFile::EndReads();
    int saidSaved = 0, inTable = 0;
    for (qint64 nr = 2; nr <= 4; ++nr) {
        SCOPED_TRACE(nr);
        std::optional<db::testing::WalTool> shell;
        bool armed = false;
        db::TableFile::ObserveLooks([&] {
            if (!std::exchange(armed, false)) return;
            shell.emplace(table, "SELECT count(*) > 0 FROM data", db::testing::WalTool::Program::Shell);
        });
        rows.Insert();
        rows.FieldByName("Nr").SetAsInteger(int(nr));
        rows.FieldByName("Naam").SetAsString(QStringLiteral("eigen"));
        armed = true;
        const QString said = db::testing::Refusal([&] { rows.Post(); });
        db::TableFile::ObserveLooks({});
        ASSERT_TRUE(shell);
        EXPECT_EQ(shell->Said().toStdString(), "wal 1");
        EXPECT_EQ(said.toStdString(), "");
        // The shell keeps the table in WAL mode; the row is in its log.
        EXPECT_EQ(JournalVersions(table), QByteArray("\2\2", 2));
        const bool there = db::testing::Rows(table, QStringLiteral("SELECT count(*) FROM data WHERE Nr = %1").arg(nr).toUtf8().constData()) == "1";
        EXPECT_TRUE(there);
        saidSaved += said.isEmpty();
        inTable += there;
        shell->LetGo();
        // The next use takes the table back, and the cursor is on the row.
        EXPECT_FALSE(rows.Eof());
        EXPECT_EQ(rows.FieldByName("Nr").AsInteger(), nr);
        EXPECT_EQ(rows.RecordCount(), nr);
        EXPECT_EQ(JournalVersions(table), QByteArray("\1\1", 2));
    }
    EXPECT_EQ(saidSaved, inTable);
    rows.Close();
    db::TableFile::EndReads();
    EXPECT_EQ(db::testing::IntegrityCheck(table).toStdString(), "ok");
}

// A transaction over two tables has committed, and in the moment before
// the tables go back to their own connections the sqlite3 shell turns one
// of them to WAL mode and keeps it open so: the transaction is said saved,
// as both tables hold its rows; the look at the table after the commit,
// which would wait for the shell to take the table back, is no part of
// that answer, and the next use of the table takes it back once the shell
// has let go.
TEST_F(WalHold, ATransactionOverTwoTablesIsSaidSavedWhenTheShellTurnsOneToWalAfterItsCommit) {
    db::SetBusyTimeout(300);
    db::TableDef tweedeDef = Def();
    tweedeDef.fileName = "Tweede.db";
    db::TableFile::Create(folder.Path(), tweedeDef);
    auto wal = db::TableFile::Open(folder.Path(), "Wal.db");
    auto tweede = db::TableFile::Open(folder.Path(), "Tweede.db");
    db::TableFile::EndReads();
    std::optional<db::testing::WalTool> shell;
    db::AttachedFiles::ObserveCommit([&] { shell.emplace(table, "SELECT count(*) FROM data", db::testing::WalTool::Program::Shell); });
    const QString said = db::testing::Refusal([&] {
        auto both = db::AttachedFiles::Begin({wal, tweede});
        wal->Insert({"Nr", "Naam"}, {qint64(2), QStringLiteral("samen")});
        tweede->Insert({"Nr", "Naam"}, {qint64(2), QStringLiteral("samen")});
        both->Commit();
    });
    db::AttachedFiles::ObserveCommit({});
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->Said().toStdString(), "wal 2");
    EXPECT_EQ(said.toStdString(), "");
    EXPECT_EQ(JournalVersions(table), QByteArray("\2\2", 2));
    for (const QString& t : {table, folder.File("Tweede.db")})
        EXPECT_EQ(db::testing::Rows(t, "SELECT Naam FROM data WHERE Nr = 2").toStdString(), "samen") << t.toStdString();
    shell->LetGo();
    EXPECT_EQ(db::testing::Refusal([&] {
                  db::ReadScope scope;
                  db::Stmt s = wal->Read(QStringLiteral("SELECT count(*) FROM data"));
                  ASSERT_TRUE(s.Step());
                  EXPECT_EQ(s.Int64(0), 2);
              }).toStdString(),
              "");
    EXPECT_EQ(JournalVersions(table), QByteArray("\1\1", 2));
}

// A hold of this program keeps every writer out (a restore's, a backup's);
// an open of the held table meanwhile is refused, and looks at the file
// only through its own connection: the hold keeps its locks, and another
// program's write is still kept out.
TEST_F(WalHold, AnOpenRefusedBesideAHoldOfThisProcessLeavesTheHoldItsLocks) {
    db::SetBusyTimeout(200);
    {
        db::TableWriteHold hold(table);
        ASSERT_TRUE(hold.Holds()) << hold.Error().toStdString();
        EXPECT_EQ(db::testing::Refusal([&] { db::TableFile::Open(folder.Path(), "Wal.db"); }).toStdString(),
                  db::LockMessage(table).toStdString());
        const QString said = db::testing::RunSqlInOtherProcess(
            table, QStringList{QStringLiteral(".timeout 0"), QStringLiteral("INSERT INTO data VALUES (2, 'twee');")});
        EXPECT_TRUE(said.contains(QStringLiteral("database is locked"))) << said.toStdString();
    }
    EXPECT_EQ(db::testing::RowCount(table), 1);
}

// A journal beside the table, left by a writer of another user, that this
// user may not read: the hold cannot settle the table and says so, naming
// the journal rather than the table it may write.
TEST(TableWriteHold, AHotJournalTheUserMayNotReadIsNamed) {
    testsupport::TempFolder folder(false);
    db::TableFile::Create(folder.Path(), Def());
    const QString table = folder.File("Wal.db");
    QString whyNot;
    if (!db::testing::GiveToOrdinaryUser(folder.Path(), &whyNot)) GTEST_SKIP() << whyNot.toStdString();
    // Root's journal, readable by root alone, with a header filled in.
    const QString journal = table + "-journal";
    QFile j(journal);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly) && j.write(QByteArray(512, '\x7f')) == 512);
    j.close();
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0600), 0);
    const std::optional<QByteArray> said =
        db::testing::AsOrdinaryUser([&] { return db::TableWriteHold(table).Error().toUtf8(); }, &whyNot);
    if (!said) GTEST_SKIP() << whyNot.toStdString();
    const QString expected =
        QStringLiteral("Tabel %1 kan niet worden vastgehouden: een onafgemaakte wijziging ernaast (%2) kan niet worden gelezen: geen leesrechten")
            .arg(table, journal);
    EXPECT_EQ(QString::fromUtf8(*said).toStdString(), expected.toStdString());
}

// The sqlite3 shell turns the table to WAL mode and inserts a row while
// this program changes the table open here: turning the table to WAL mode
// is no other table under its name. No change is refused as the table
// replaced (one may be refused in the words of WAL mode, while the shell
// keeps the table open), every change said saved is in the table, and the
// table is back in the rollback journal once the shell has let go.
//
// First in the moment between a save's look at the table and its lock: the
// save goes in, by way of the log, and the table is taken back at once.
// Then again and again, every 10 to 50 ms, the shell a process of its own
// each time, beside inserts and edits back to back; in one run the shell
// also turns the table back to the rollback journal every other time.
TEST_F(WalHold, ATableTheShellTurnsToWalBesideInsertsAndEditsIsNeverTakenForAnother) {
    {
        std::shared_ptr<db::TableFile> open = db::TableFile::Open(folder.Path(), "Wal.db");
        db::TableFile::EndReads();
        QString shellSaid = "not run";
        bool once = false;
        db::TableFile::ObserveLooks([&] {
            if (std::exchange(once, true)) return;
            shellSaid = db::testing::RunSqlInOtherProcess(
                table, QStringList{QStringLiteral("PRAGMA journal_mode=WAL;"), QStringLiteral("INSERT INTO data VALUES (2, 'schelp');")});
        });
        EXPECT_EQ(db::testing::Refusal([&] { open->Insert({"Nr", "Naam"}, {qint64(3), QStringLiteral("eigen")}); }).toStdString(), "");
        db::TableFile::ObserveLooks({});
        EXPECT_EQ(shellSaid.toStdString(), "wal");
        EXPECT_EQ(JournalVersions(table), QByteArray("\1\1", 2));
        EXPECT_FALSE(QFileInfo::exists(table + "-wal"));
        open.reset();
        EXPECT_EQ(db::testing::Rows(table, "SELECT group_concat(Nr, ' ') FROM (SELECT Nr FROM data ORDER BY Nr)").toStdString(), "1 2 3");
        db::testing::RunSql(table, "DELETE FROM data WHERE Nr <> 1");
    }
    const int changes = qEnvironmentVariableIsSet("VUDA_CHANGES") ? qEnvironmentVariableIntValue("VUDA_CHANGES") : 60;
    for (const char* modes : {"WAL WAL", "WAL DELETE"}) {
        SCOPED_TRACE(modes);
        const QString going = folder.File("schelp.gaat");
        QFile(going).open(QIODevice::WriteOnly);
        QProcess shell;
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"),
                     QStringLiteral("table=$0; going=$1; set -- $2; i=0\n"
                                    "while [ -e \"$going\" ]; do\n"
                                    "  i=$((i + 1)); if [ $((i % 2)) = 1 ]; then m=$1; else m=$2; fi\n"
                                    "  sqlite3 -cmd '.timeout 5000' \"$table\" \"PRAGMA journal_mode=$m;\" "
                                    "\"INSERT INTO data VALUES ($((100000 + i)), 'schelp');\" > /dev/null\n"
                                    "  sleep 0.0$((RANDOM % 5 + 1))\n"
                                    "done\n"),
                     table, going, QString::fromLatin1(modes)});
        ASSERT_TRUE(shell.waitForStarted());
        std::shared_ptr<db::TableFile> open = db::TableFile::Open(folder.Path(), "Wal.db");
        db::Dataset rows("tbWal");
        rows.SetDatabaseName(folder.Path());
        rows.SetTableName("Wal.db");
        rows.Open();
        int replaced = 0, saved = 0, inWal = 0;
        QStringList otherwise;
        const auto change = [&](const std::function<void()>& f) {
            const QString said = db::testing::Refusal(f);
            if (said.isEmpty()) ++saved;
            else if (said.contains(QStringLiteral("vervangen"))) ++replaced;
            else if (said == db::WalLockMessage(table)) ++inWal;
            else otherwise << said;
        };
        QStringList inserted;
        for (int i = 0; i < changes; ++i) {
            const qint64 nr = 1000 + i;
            change([&] {
                open->Insert({"Nr", "Naam"}, {nr, QStringLiteral("eigen")});
                inserted << QString::number(nr);
            });
            change([&] {
                rows.Refresh();
                ASSERT_TRUE(rows.FindKey({qint64(1)}));
                rows.Edit();
                rows.FieldByName("Naam").SetAsString(QStringLiteral("bewerkt %1").arg(i));
                rows.Post();
            });
            if (rows.State() != db::DsState::Browse) rows.Cancel();
        }
        QFile::remove(going);
        ASSERT_TRUE(shell.waitForFinished(60000));
        rows.Close();
        open.reset();
        db::TableFile::EndReads();
        EXPECT_EQ(replaced, 0) << saved << " of " << 2 * changes << " saved";
        EXPECT_EQ(otherwise.join('\n').toStdString(), "");
        EXPECT_GT(saved, changes);
        RecordProperty(std::string(modes) + ": saved", saved);
        RecordProperty(std::string(modes) + ": refused in the words of WAL mode", inWal);
        // Every insert said saved is there.
        EXPECT_EQ(db::testing::Rows(table, "SELECT group_concat(Nr, ' ') FROM (SELECT Nr FROM data WHERE Nr BETWEEN 1000 AND 99999 ORDER BY Nr)")
                      .toStdString(),
                  inserted.join(' ').toStdString());
        EXPECT_EQ(db::testing::IntegrityCheck(table).toStdString(), "ok");
        db::testing::RunSql(table, "PRAGMA journal_mode=DELETE");
        db::testing::RunSql(table, "DELETE FROM data WHERE Nr <> 1");
    }
}

}  // namespace
