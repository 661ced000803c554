// A table file's committed bytes, read beside other processes: a writer
// killed in its commit (its journal is played back first), a writer that
// goes on writing (every copy is one state it committed), a writer that
// holds its lock too long (named as a lock), and files the engine cannot
// read as a table. And the hold of a restore: the same reading through its
// own handle, and a file an ordinary user may only read.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <optional>
#include <thread>

#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Committed.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/TableFile.h"
#include "platform/db/WriteHold.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/testing/LockHolder.h"
#include "platform/db/testing/OrdinaryUser.h"
#include "platform/db/testing/WalTool.h"
#include "testsupport/TempFolder.h"

namespace {

using db::testing::IntegrityCheck;
using db::testing::Rows;
using db::testing::RunSql;

constexpr int kRows = 3000;

// A table of kRows rows with two indexes, spread over many pages.
void MakeTable(const QString& path) {
    sqlite3* conn = nullptr;  // made, then filled as another program fills it
    sqlite3_open_v2(QFile::encodeName(path).constData(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_close(conn);
    RunSql(path,
           "CREATE TABLE data (id INTEGER PRIMARY KEY, name TEXT, colour TEXT);"
           "CREATE INDEX by_name ON data(name); CREATE INDEX by_colour ON data(colour);"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
           "INSERT INTO data SELECT i, printf('bird %05d', i), 'blue' FROM n;");
}

// The bytes, as a file of their own.
QString AsFile(const testsupport::TempFolder& folder, const QString& name, const QByteArray& bytes) {
    folder.Write(name, bytes);
    return folder.File(name);
}

// The committed bytes of the file, read whole; false with why.
bool ReadCommitted(const QString& path, QByteArray* bytes, QString* why) {
    db::CommittedBytes committed(path);
    if (!committed.Begin()) {
        *why = committed.Error();
        return false;
    }
    bytes->resize(committed.Size());
    if (committed.Read(bytes->data(), bytes->size()) == bytes->size() && committed.Read(bytes->data(), 1) == 0) return true;
    *why = committed.Error();
    return false;
}

QByteArray Committed(const QString& path, QString* why) {
    QByteArray bytes;
    return ReadCommitted(path, &bytes, why) ? bytes : QByteArray();
}

// The held file's bytes, read through the hold as a backup reads them.
bool ReadHeld(const db::TableWriteHold& hold, QByteArray& bytes, QString* why) {
    const qint64 size = hold.Size(why);
    if (size < 0) return false;
    bytes.resize(size);
    return hold.ReadAt(0, bytes.data(), size, why);
}

QByteArray ThroughHold(const QString& path, QString* why) {
    const db::TableWriteHold hold(path);
    if (!hold.Error().isEmpty()) {
        *why = hold.Error();
        return {};
    }
    QByteArray bytes;
    if (!ReadHeld(hold, bytes, why)) return {};
    return bytes;
}

// A process of its own runs `sql` as one transaction on the file and is
// killed (SIGKILL) in its commit, right after the file's new pages reached
// the disk and before the journal that undoes them is gone: the journal is
// hot, the file holds what was never committed.
bool KilledInCommit(const QString& path, const char* sql) {
    const pid_t child = ::fork();
    if (child == 0) {
        db::testing::KillAt(db::testing::CrashPoint::TableSynced, 1);
        sqlite3* conn = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &conn, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(conn, sql, nullptr, nullptr, nullptr);
        _exit(3);  // not killed: the test's premise failed
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool HotJournalBeside(const QString& path) {
    const QByteArray journal = testsupport::ReadFile(path + "-journal");
    return !journal.isEmpty() && journal[0] != 0;
}

struct Transaction {
    const char* what;
    const char* sql;
};
// A large one (the file grows by pages the committed header does not
// count) and a small one (one page changed in place).
const Transaction kKilled[] = {
    {"a large transaction",
     "BEGIN; WITH RECURSIVE n(i) AS (SELECT 3001 UNION ALL SELECT i + 1 FROM n WHERE i < 3600) "
     "INSERT INTO data SELECT i, printf('bird %05d', i), 'red' FROM n; UPDATE data SET colour = 'red'; COMMIT;"},
    {"a small transaction", "BEGIN; UPDATE data SET name = 'renamed' WHERE id = 7; COMMIT;"},
};

// What a copy holds: its rows, how many are red or renamed, and whether the
// engine finds it sound.
QString Holds(const QString& copy) {
    return Rows(copy, "SELECT count(*), sum(colour = 'red'), sum(name = 'renamed') FROM data") + " " + IntegrityCheck(copy);
}

}  // namespace

// A writer killed in its commit left a hot journal: the reader of the
// committed bytes, on its own or through a restore's hold, has the engine
// play it back first and reads the rows before the killed transaction,
// never the transaction that did not commit.
TEST(CommittedBytes, AWriterKilledInItsCommitIsPlayedBackBeforeTheBytesAreRead) {
    const struct {
        const char* how;
        QByteArray (*read)(const QString&, QString*);
    } readers[] = {{"read on its own", Committed}, {"read through a hold", ThroughHold}};
    for (const auto& reader : readers) {
        for (const Transaction& t : kKilled) {
            SCOPED_TRACE(std::string(reader.how) + ", " + t.what);
            testsupport::TempFolder folder(false);
            const QString table = folder.File("Duiven.db");
            MakeTable(table);
            ASSERT_TRUE(KilledInCommit(table, t.sql));
            ASSERT_TRUE(HotJournalBeside(table));

            QString why;
            const QByteArray bytes = reader.read(table, &why);
            ASSERT_FALSE(bytes.isEmpty()) << why.toStdString();
            EXPECT_EQ(Holds(AsFile(folder, "copy.db", bytes)), QString("%1|0|0 ok").arg(kRows));
            EXPECT_FALSE(QFile::exists(table + "-journal"));  // settled, as opening it settles it
        }
    }
}

// Another workstation adding a row every millisecond while the committed
// bytes are read again and again: every copy is sound and holds the rows
// of one of its commits, 1 .. n without a gap; every write it was told is
// saved is in the table.
TEST(CommittedBytes, EveryReadBesideAStreamingWriterIsOneStateItCommitted) {
    testsupport::TempFolder folder(false);
    const QString table = folder.File("Duiven.db");
    MakeTable(table);
    db::testing::StreamingWriter writer(table, "INSERT INTO data(name, colour) VALUES (printf('new %06d', ?1), 'green')", 1);
    ASSERT_TRUE(writer.Writes());
    long long seen = 0;
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        QString why;
        const QByteArray bytes = Committed(table, &why);
        ASSERT_FALSE(bytes.isEmpty()) << why.toStdString();
        const QString copy = AsFile(folder, "copy.db", bytes);
        ASSERT_EQ(IntegrityCheck(copy), "ok");
        const QStringList found = Rows(copy, "SELECT count(*), min(name), max(name) FROM data WHERE colour = 'green'").split('|');
        const long long n = found[0].toLongLong();
        EXPECT_GE(n, seen);
        if (n > 0) {
            EXPECT_EQ(found[1], "new 000001");
            EXPECT_EQ(found[2], QString("new %1").arg(n, 6, 10, QChar('0')));
        }
        seen = n;
    }
    const long long written = writer.Stop();
    ASSERT_GT(written, 0);
    EXPECT_GE(written, seen);
    EXPECT_EQ(Rows(table, "SELECT count(*) FROM data WHERE colour = 'green'"), QString::number(written));
}

// A writer in its commit past the busy time-out: the read fails with the
// layer's lock message naming the table, never as damage; one that lets go
// within the wait is waited for.
TEST(CommittedBytes, AWriterPastTheBusyTimeIsNamedAsALockAndOneWithinItIsWaitedFor) {
    testsupport::TempFolder folder(false);
    const QString table = folder.File("Duiven.db");
    MakeTable(table);
    const int busy = db::BusyTimeout();
    const struct {
        const char* what;
        int busyMs, releaseAfterMs;
        bool read;
    } cases[] = {{"past the wait", 200, 0, false}, {"within the wait", 20000, 300, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::SetBusyTimeout(c.busyMs);
        db::testing::LockingProcess writer(table, c.releaseAfterMs);
        ASSERT_TRUE(writer.Holds());
        QString why;
        const QByteArray own = Committed(table, &why);
        const QString ownWhy = why;
        why.clear();
        const db::TableWriteHold hold(table);
        writer.Release();
        db::SetBusyTimeout(busy);
        if (c.read) {
            EXPECT_EQ(Holds(AsFile(folder, "copy.db", own)), QString("%1|0|0 ok").arg(kRows)) << ownWhy.toStdString();
            EXPECT_EQ(hold.Error(), "");
        } else {
            EXPECT_EQ(ownWhy, db::LockMessage(table));
            EXPECT_EQ(hold.Error(), db::LockMessage(table));
        }
    }
}

// Two tables taken together, all or none, beside two writers: the second
// table's keeps it until 0.6 of the busy time; the first table's takes it
// as soon as this program waits, and keeps it. The second is waited for
// alone and taken, the first is then kept out, and the whole is refused
// within the busy time: one wait for all, told once, never a wait of its
// own for each table waited for. Both ways of taking tables together.
TEST(TakenTogether, TwoTablesBesideTwoWritersAreRefusedWithinTheBusyTimeInAll) {
    testsupport::TempFolder folder(false);
    const QString first = folder.File("Eerste.db"), second = folder.File("Tweede.db");
    MakeTable(first);
    MakeTable(second);
    const struct {
        const char* way;
        std::function<QString()> take;  // why the tables were not taken together ("" when they were)
    } ways[] = {
        {"holds",
         [&] {
             QString why;
             return db::HoldTogether({first, second}, &why).empty() ? why : QString();
         }},
        {"committed bytes",
         [&] {
             db::CommittedBytes a(first), b(second);
             QString why;
             return db::BeginTogether({&a, &b}, &why) ? QString() : why;
         }},
    };
    const int busy = db::BusyTimeout(), busyMs = 1000;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        db::SetBusyTimeout(busyMs);
        std::optional<db::testing::LockingProcess> firstWriter;
        db::testing::LockingProcess secondWriter(second, busyMs * 6 / 10);
        ASSERT_TRUE(secondWriter.Holds());
        int waits = 0;
        qint64 startingWriter = 0;  // spent starting the first writer, not by the layer
        db::TableFile::ObserveSteps([&](const char* step) {
            if (std::string(step) != "waiting") return;
            if (++waits != 1) return;
            QElapsedTimer starting;
            starting.start();
            firstWriter.emplace(first);
            startingWriter = starting.elapsed();
        });
        QElapsedTimer took;
        took.start();
        const QString why = way.take();
        const qint64 ms = took.elapsed() - startingWriter;
        db::TableFile::ObserveSteps({});
        db::SetBusyTimeout(busy);
        ASSERT_TRUE(firstWriter && firstWriter->Holds());
        EXPECT_EQ(why.toStdString(), db::LockMessage(first).toStdString());
        EXPECT_EQ(waits, 1);
        // The busy time, and what one try at each table costs past it (far
        // less than the second wait of 0.6 of it that each table's own wait gave).
        EXPECT_LT(ms, busyMs + busyMs / 2);
    }
}

// Files the engine does not read as a table are copied as they are, for
// the backup's judge to name; a table a tool left in WAL mode is first
// brought back to the rollback journal, its last commit in it.
TEST(CommittedBytes, AFileNoTableIsCopiedAsItIsAndAWalTableLeavesItsLog) {
    testsupport::TempFolder folder(false);
    const QByteArray text = "no table at all, just words\n";
    const QByteArray damaged = db::testing::InteriorFirstPage(3 * 4096, 9, 7);  // says 9 pages, has 3
    for (const QByteArray& bytes : {text, damaged, QByteArray()}) {
        const QString file = AsFile(folder, "Vreemd.db", bytes);
        QString why;
        QByteArray copied;
        ASSERT_TRUE(ReadCommitted(file, &copied, &why)) << why.toStdString();
        EXPECT_EQ(copied, bytes);
    }

    const QString wal = folder.File("Wal.db");
    MakeTable(wal);
    sqlite3* keeper = nullptr;  // keeps the log from being checkpointed at its close
    ASSERT_EQ(sqlite3_open(QFile::encodeName(wal).constData(), &keeper), SQLITE_OK);
    sqlite3_db_config(keeper, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(keeper, "PRAGMA journal_mode=WAL; UPDATE data SET colour = 'red' WHERE id <= 10;", nullptr, nullptr, nullptr);
    sqlite3_close(keeper);
    ASSERT_GT(QFileInfo(wal + "-wal").size(), 0);  // the update is in the log, not yet in the file
    ASSERT_EQ(testsupport::ReadFile(wal).mid(18, 2), QByteArray("\2\2", 2));  // the header says WAL
    QString why;
    const QByteArray bytes = Committed(wal, &why);
    ASSERT_GE(bytes.size(), 100) << why.toStdString();
    EXPECT_EQ(bytes[18], 1);
    EXPECT_EQ(bytes[19], 1);
    EXPECT_EQ(Holds(AsFile(folder, "copy.db", bytes)), QString("%1|10|0 ok").arg(kRows));
}

// Another program keeps the table open in WAL mode, so that it cannot go
// back to the rollback journal: the reader waits for it as for any writer.
// Closed while the reader waits, the table is read with the log's last
// commit in it; kept past the busy time-out, it is named as a lock and as
// a table in WAL mode, and nothing is read.
TEST(CommittedBytes, ATableAnotherProgramKeepsInWalModeIsWaitedForAndNamedWhenItStays) {
    testsupport::TempFolder folder(false);
    const QString table = folder.File("Wal.db");
    const int busy = db::BusyTimeout();
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes ? "closed while waited for" : "kept past the busy time-out");
        QFile::remove(table);
        QFile::remove(table + "-wal");
        QFile::remove(table + "-shm");
        MakeTable(table);
        // It updated ten rows: in the log, not yet in the file.
        db::testing::WalTool keeper(table, "UPDATE data SET colour = 'red' WHERE id <= 10");
        ASSERT_TRUE(keeper.Holds());
        db::SetBusyTimeout(closes ? 60000 : 300);
        bool waited = false;
        db::TableFile::ObserveSteps([&](const char* step) {
            if (std::string(step) != "waiting") return;
            waited = true;
            if (closes) keeper.LetGo();
        });
        QString why;
        const QByteArray bytes = Committed(table, &why);
        db::TableFile::ObserveSteps({});
        db::SetBusyTimeout(busy);
        EXPECT_TRUE(waited);
        if (closes) {
            ASSERT_GE(bytes.size(), 100) << why.toStdString();
            EXPECT_EQ(QByteArray(bytes.mid(18, 2)), QByteArray("\1\1", 2));
            EXPECT_EQ(Holds(AsFile(folder, "copy.db", bytes)), QString("%1|10|0 ok").arg(kRows));
        } else {
            EXPECT_TRUE(bytes.isEmpty());
            EXPECT_EQ(why, "Tabel " + table +
                               " is vergrendeld: een ander programma of werkstation heeft haar open als een tabel in "
                               "WAL-modus (met een logboek naast het bestand); sluit dat programma en probeer het opnieuw");
        }
    }
}

// A table file an ordinary user may read but not write, in a folder the
// user may write: the restore's hold takes it (read locks on every byte a
// writer must lock) and reads it; no writer of another process can commit
// while it is held, and once let go the writer can.
TEST(TableWriteHold, AReadOnlyTableIsHeldAgainstEveryWriterForAnOrdinaryUser) {
    testsupport::TempFolder folder(false);
    const QString table = folder.File("Landen.db");
    MakeTable(table);
    QString whyNot;
    if (!db::testing::GiveToOrdinaryUser(folder.Path(), &whyNot)) GTEST_SKIP() << whyNot.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(table).constData(), 0444), 0);

    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    // The hold, as the ordinary user in a process of its own: it says 'h'
    // once it holds, then holds until told to let go; 'x' comes instead
    // when that process could not be had.
    std::optional<QByteArray> said;
    std::thread user([&] {
        said = db::testing::AsOrdinaryUser(
            [&] {
                ::close(toChild[1]);
                const db::TableWriteHold hold(table);
                QByteArray bytes;
                QString why;
                const bool read = hold.Error().isEmpty() && ReadHeld(hold, bytes, &why);
                const QByteArray report = (hold.Error() + "|" + why + "|" + QString::number(read ? bytes.size() : -1)).toUtf8();
                if (::write(fromChild[1], "h", 1) != 1) return QByteArray("no pipe");
                char go = 0;
                (void)!::read(toChild[0], &go, 1);
                return report;
            },
            &whyNot);
        (void)!::write(fromChild[1], "x", 1);
    });
    char held = 0;
    const bool holds = ::read(fromChild[0], &held, 1) == 1 && held == 'h';
    // Root writes a file of any mode; the locks keep it out all the same.
    const bool writtenWhileHeld = holds && db::testing::TryWrite(table, "UPDATE data SET colour = 'red' WHERE id = 1");
    ::close(toChild[1]);
    user.join();
    for (int fd : {toChild[0], fromChild[0], fromChild[1]}) ::close(fd);
    if (!said) GTEST_SKIP() << whyNot.toStdString();

    ASSERT_TRUE(holds);
    const QStringList report = QString::fromUtf8(*said).split('|');
    ASSERT_EQ(report.size(), 3);
    EXPECT_EQ(report[0], "");
    EXPECT_EQ(report[1], "");
    EXPECT_EQ(report[2].toLongLong(), QFileInfo(table).size());
    EXPECT_FALSE(writtenWhileHeld);
    EXPECT_TRUE(db::testing::TryWrite(table, "UPDATE data SET colour = 'red' WHERE id = 1"));
}

namespace {

// A write by SQLite's own shell, another program, that does not wait for
// a lock: "" when it went through, else what the shell said.
QString ShellWritesAtOnce(const QString& path) {
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 0"), path,
                                            QStringLiteral("UPDATE data SET colour = 'green' WHERE id = 2")});
    if (!shell.waitForFinished(30000)) return QStringLiteral("sqlite3 did not finish");
    return (QString::fromUtf8(shell.readAllStandardOutput()) + QString::fromUtf8(shell.readAllStandardError())).trimmed();
}

}  // namespace

// A table a restore holds is judged beside its hold, on another thread
// than the one that reads through the hold: its head, the engine's check
// and the judgment of the whole file are what the same bytes get where no
// hold is (a sound table, and one with a damaged page), and the hold still
// keeps every writer of another program out after them; once let go, the
// writer writes.
TEST(TableWriteHold, AHeldTableIsJudgedBesideItsHoldAndTheHoldStays) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a damaged page" : "a sound table");
        testsupport::TempFolder folder(false);
        const QString table = folder.File("Landen.db");
        MakeTable(table);
        QByteArray bytes = testsupport::ReadFile(table);
        ASSERT_GT(bytes.size(), 8 * 4096);
        if (damaged) {
            bytes.replace(2 * 4096, 600, QByteArray(600, '\xab'));
            folder.Write("Landen.db", bytes);
        }
        const QString copy = AsFile(folder, "Vrij.db", bytes);
        const db::IntegrityResult free = db::IntegrityCheck(copy);
        const db::TableVerdict freeVerdict = db::JudgeTableFile(copy, {}, free);
        EXPECT_EQ(free.ok, !damaged);

        {
            const db::TableWriteHold hold(table);
            ASSERT_EQ(hold.Error(), "");
            db::IntegrityResult held, quick;
            db::TableVerdict verdict;
            QByteArray head;
            qint64 size = -1;
            QString why;
            bool headRead = false;
            std::thread judge([&] {
                held = db::IntegrityCheck(hold);
                quick = db::QuickCheck(hold);
                verdict = db::JudgeTableFile(hold, {}, held);
                headRead = db::ReadHeldHead(hold, 4096, &head, &size, &why);
            });
            judge.join();
            EXPECT_EQ(held.ok, free.ok);
            EXPECT_EQ(held.reason, free.reason);
            EXPECT_EQ(quick.ok, free.ok);
            EXPECT_EQ(verdict.kind, freeVerdict.kind);
            EXPECT_EQ(verdict.reason, freeVerdict.reason);
            EXPECT_TRUE(headRead) << why.toStdString();
            EXPECT_EQ(head, bytes.left(4096));
            EXPECT_EQ(size, bytes.size());
            EXPECT_TRUE(ShellWritesAtOnce(table).contains("locked"));
        }
        EXPECT_EQ(ShellWritesAtOnce(table), "");
    }
}
