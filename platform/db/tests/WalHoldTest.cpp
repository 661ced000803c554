// A table a tool keeps open in WAL mode, in a process of its own, while
// this program holds the table against writers (a restore's hold), removes
// it, opens it or saves to it: the change back to the rollback journal
// waits for the tool as a writer waits for another writer, and the refusal
// names WAL mode when the tool keeps it open. And a hot journal the user may not read, named
// as the journal.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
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

}  // namespace
