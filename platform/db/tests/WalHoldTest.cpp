// A table a tool keeps open in WAL mode, in a process of its own, while
// this program holds the table against writers (a restore's hold) or
// removes it: the change back to the rollback journal waits for the tool as
// a writer waits for another writer, and the refusal names WAL mode when
// the tool keeps it open. And a hot journal the user may not read, named
// as the journal.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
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
#include "testsupport/TempFolder.h"

namespace {

// A tool in a process of its own that opens the table in WAL mode, reads
// it and keeps it open until told to let go (or until this ends).
class WalTool {
public:
    explicit WalTool(const QString& path) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            sqlite3* conn = nullptr;
            char said = 'x';
            if (sqlite3_open(QFile::encodeName(path).constData(), &conn) == SQLITE_OK &&
                sqlite3_exec(conn, "PRAGMA journal_mode=WAL; SELECT count(*) FROM data;", nullptr, nullptr, nullptr) == SQLITE_OK)
                said = 'o';
            if (write(fromChild[1], &said, 1) != 1) _exit(1);
            char go = 0;
            (void)!read(toChild[0], &go, 1);
            sqlite3_close(conn);
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        to_ = toChild[1];
        char said = 0;
        open_ = read(fromChild[0], &said, 1) == 1 && said == 'o';
        close(fromChild[0]);
    }
    ~WalTool() { LetGo(); }
    // True once the tool has the table open in WAL mode.
    bool Open() const { return open_; }
    // The tool closes the table and ends; it has ended when this returns.
    void LetGo() {
        if (child_ <= 0) return;
        close(to_);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int to_ = -1;
    bool open_ = false;
};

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

// What this program does to the table that needs it to itself; the
// refusal, or nothing.
struct Use {
    const char* name;
    std::function<QString(const QString& folder, const QString& table)> run;
};
const Use kUses[] = {
    {"a restore's hold", [](const QString&, const QString& table) { return db::TableWriteHold(table).Error(); }},
    {"a removal", [](const QString& folder, const QString&) {
         return db::testing::Refusal([&] { db::TableFile::Remove(folder, "Wal.db"); });
     }},
};

// The tool keeps the table open past the busy time: refused, naming WAL
// mode, and the table stays as it was.
TEST_F(WalHold, ATableAToolKeepsOpenInWalModeIsRefusedNamingWalMode) {
    for (const Use& use : kUses) {
        SCOPED_TRACE(use.name);
        WalTool tool(table);
        ASSERT_TRUE(tool.Open());
        db::SetBusyTimeout(200);
        EXPECT_EQ(use.run(folder.Path(), table).toStdString(), db::WalLockMessage(table).toStdString());
        EXPECT_TRUE(QFileInfo::exists(table));
        EXPECT_EQ(JournalVersions(table), QByteArray("\2\2", 2));
    }
}

// The tool closes the table while this program waits for it: the table is
// brought back to the rollback journal and held (removed), as after any
// writer that finished.
TEST_F(WalHold, ATableAToolClosesWhileWaitedForIsTakenBackFromWalMode) {
    for (const Use& use : kUses) {
        SCOPED_TRACE(use.name);
        SetUp();
        WalTool tool(table);
        ASSERT_TRUE(tool.Open());
        bool waited = false;
        db::TableFile::ObserveSteps([&](const char* step) {
            if (std::string(step) != "waiting" || waited) return;
            waited = true;
            tool.LetGo();
        });
        EXPECT_EQ(use.run(folder.Path(), table).toStdString(), "");
        db::TableFile::ObserveSteps({});
        EXPECT_TRUE(waited);
        if (QFileInfo::exists(table)) {
            EXPECT_EQ(JournalVersions(table), QByteArray("\1\1", 2));
            EXPECT_EQ(db::testing::RowCount(table), 1);
        }
    }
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
