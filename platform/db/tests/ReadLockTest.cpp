// The read lock kept for the reads of one event: shared by the lookups of
// the event, never stale, and never keeping another program's write out
// once the event loop waits, a run of reads goes on, or an error ends a scope.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/db/Integrity.h"
#include "platform/db/WriteHold.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/tests/DbFixture.h"

namespace {

struct ReadLock : DbFixture {
    static inline int argc = 1;
    static inline char name[] = "platform_db_tests";
    static inline char* argv[] = {name, nullptr};
    static inline QCoreApplication* app = nullptr;
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) app = new QCoreApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }

    std::unique_ptr<db::Dataset> ds;
    QString path;
    void SetUp() override {
        DbFixture::SetUp();
        ds = OpenBirds();
        for (int i = 0; i < 100; ++i) Add(*ds, 2021, "NL", QString::number(1000 + i), QString("N%1").arg(i));
        path = ds->FilePath();
    }

    bool Find(const QString& ring) { return ds->FindKey({2021, "NL", ring}); }
    QString Naam() { return ds->FieldByName("Naam").AsString(); }
    bool OtherWrites(const char* sql) { return db::testing::TryWrite(path, sql); }

    // Runs each step as an event of its own in a running event loop, which
    // waits for the next event in between.
    static void AsEvents(const std::vector<std::function<void()>>& steps) {
        QEventLoop loop;
        size_t next = 0;
        std::function<void()> run = [&] {
            steps[next++]();
            if (next < steps.size()) QTimer::singleShot(30, run);
            else loop.quit();
        };
        QTimer::singleShot(0, run);
        loop.exec();
    }
};

TEST_F(ReadLock, TheLookupsOfOneEventShareALockThatEndsWhenTheLoopWaits) {
    AsEvents({
        [&] {
            // A walk in order reads a block of rows ahead.
            ds->First();
            for (int i = 0; i < 10; ++i) ds->Next();
            ASSERT_TRUE(Find("1003"));
            EXPECT_FALSE(OtherWrites("UPDATE data SET Naam='Te vroeg' WHERE Ring='1005'"));
            // The own writes are never held back, and read back at once.
            ds->Edit();
            ds->FieldByName("Naam").SetAsString("Eigen");
            ds->Post();
            ASSERT_TRUE(Find("1004"));
            ASSERT_TRUE(Find("1003"));
            EXPECT_EQ(Naam(), "Eigen");
        },
        [&] {
            // The loop waited: another program writes, and the next lookups see it,
            // also of a row read ahead in the block before.
            EXPECT_TRUE(OtherWrites("UPDATE data SET Naam='Extern' WHERE Ring='1005'"));
            EXPECT_TRUE(OtherWrites("INSERT INTO data (Jaar, Organ, Ring, Naam) VALUES (2021, 'NL', '2000', 'Nieuw')"));
            ASSERT_TRUE(Find("1005"));
            EXPECT_EQ(Naam(), "Extern");
            ASSERT_TRUE(Find("2000"));
            EXPECT_EQ(Naam(), "Nieuw");
            EXPECT_EQ(ds->RecordCount(), 101);
        },
        [&] {
            // A rebuild of the file by this program is not held off by the event's lock.
            ASSERT_TRUE(Find("1001"));
            EXPECT_TRUE(db::Reindex(path).ok);
            ASSERT_TRUE(Find("2000"));
            EXPECT_EQ(Naam(), "Nieuw");
        },
    });
    // The loop has ended: the next read outside it lets go of what the last event held.
    ASSERT_TRUE(Find("1002"));
    EXPECT_TRUE(OtherWrites("UPDATE data SET Naam='Daarna' WHERE Ring='1002'"));
    ds->Refresh();
    EXPECT_EQ(Naam(), "Daarna");
}

// Rows read ahead in one event are taken as the file holds them in the next,
// after another process wrote in between; the edit starts from those.
TEST_F(ReadLock, RowsReadAheadAreReadAnewInTheNextEventAfterAnotherProcessWrote) {
    AsEvents({
        [&] {
            ds->First();
            ds->Next();
        },
        [&] {
            EXPECT_EQ(db::testing::RunSqlInOtherProcess(
                          path, "UPDATE data SET Naam='ANDER' WHERE Ring='1003'; DELETE FROM data WHERE Ring='1004'"),
                      "");
        },
        [&] {
            ds->MoveBy(2);
            ASSERT_EQ(ds->FieldByName("Ring").AsString(), "1003");
            EXPECT_EQ(Naam(), "ANDER");
            ds->Edit();
            EXPECT_EQ(Naam(), "ANDER");
            ds->FieldByName("Notities").SetAsString("memo");
            ds->Post();
            ds->Next();
            EXPECT_EQ(ds->FieldByName("Ring").AsString(), "1005");
        },
    });
    EXPECT_EQ(db::testing::Rows(path, "SELECT Naam, Notities FROM data WHERE Ring='1003'"), "ANDER|memo");
}

TEST_F(ReadLock, ALongRunOfReadsInOneEventLetsAWriterIn) {
    AsEvents({[&] {
        ASSERT_TRUE(Find("1001"));
        std::atomic<bool> written{false};
        std::string failure;
        std::thread writer([&] {
            try {
                db::testing::RunSql(path, "UPDATE data SET Naam='Tussendoor' WHERE Ring='1050'");
                written = true;
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
        QElapsedTimer clock;
        clock.start();
        // Reads on and on, as a report would, until the writer is through.
        while (!written && failure.empty() && clock.elapsed() < 4000) ASSERT_TRUE(Find(QString::number(1000 + clock.elapsed() % 100)));
        writer.join();
        EXPECT_TRUE(written) << failure;
        EXPECT_LT(clock.elapsed(), 4000);
        ASSERT_TRUE(Find("1050"));
        EXPECT_EQ(Naam(), "Tussendoor");
    }});
}

TEST_F(ReadLock, AnErrorLeavingAScopeEndsItsRead) {
    AsEvents({[&] {
        try {
            db::ReadScope scope;
            ASSERT_TRUE(Find("1001"));
            throw std::runtime_error("afgebroken");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(OtherWrites("UPDATE data SET Naam='Na fout' WHERE Ring='1001'"));
        {
            db::ReadScope scope;
            ASSERT_TRUE(Find("1001"));
            EXPECT_EQ(Naam(), "Na fout");
        }
        // Without an error the read is kept for the rest of the event.
        EXPECT_FALSE(OtherWrites("UPDATE data SET Naam='Te vroeg' WHERE Ring='1001'"));
    }});
}

TEST_F(ReadLock, OutsideAnEventLoopAReadEndsWithItsStatementOrScope) {
    ASSERT_TRUE(Find("1001"));
    EXPECT_TRUE(OtherWrites("UPDATE data SET Naam='Buiten' WHERE Ring='1001'"));
    {
        db::ReadScope scope;
        ASSERT_TRUE(Find("1001"));
        EXPECT_EQ(Naam(), "Buiten");
        EXPECT_FALSE(OtherWrites("UPDATE data SET Naam='Te vroeg' WHERE Ring='1001'"));
    }
    EXPECT_TRUE(OtherWrites("UPDATE data SET Naam='Na scope' WHERE Ring='1001'"));
    ASSERT_TRUE(Find("1001"));
    EXPECT_EQ(Naam(), "Na scope");
}

// Another workstation's connection to two tables: python3's sqlite3, in a
// process of its own (not forked from this one, whose engine's memory of
// the locks it holds would come along), `first` its main database and
// `second` attached as "tweede", waiting for the locks as long as it takes,
// running `work` (Python, with the connection `c`).
class TwoTablesInPython {
public:
    TwoTablesInPython(const QString& first, const QString& second, const QString& work) {
        python_.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import random, sqlite3, sys, threading, time\n"
                                      "c = sqlite3.connect(sys.argv[1], timeout=60, isolation_level=None)\n"
                                      "c.execute('ATTACH ? AS tweede', (sys.argv[2],))\n") +
                           work,
                       first, second});
    }

protected:
    // The next line it says, once it says it ("" when it does not).
    QByteArray Said() {
        while (!python_.canReadLine())
            if (!python_.waitForReadyRead(30000)) return {};
        return python_.readLine().trimmed();
    }
    // What it says before it ends.
    QByteArray SaysLast() {
        python_.closeWriteChannel();
        python_.waitForFinished(90000);
        return python_.exitCode() == 0 ? python_.readAllStandardOutput().trimmed() : QByteArray();
    }
    bool Running() const { return python_.state() != QProcess::NotRunning; }
    void Tell(const QByteArray& line) {
        python_.write(line);
        python_.waitForBytesWritten(30000);
    }

private:
    QProcess python_;
};

// A transaction over both tables that writes a bird into each, says so,
// and commits.
class WriterOfTwoTables : TwoTablesInPython {
public:
    WriterOfTwoTables(const QString& first, const QString& second)
        : TwoTablesInPython(first, second,
                            QStringLiteral("c.execute('BEGIN IMMEDIATE')\n"
                                           "for t in ('main', 'tweede'):\n"
                                           "    c.execute(\"INSERT INTO %s.data (Jaar, Organ, Ring, Naam) VALUES (2021, 'NL', '7001', 'Ander')\" % t)\n"
                                           "print('written', flush=True)\n"
                                           "c.execute('COMMIT')\n"
                                           "print('committed', flush=True)\n")) {}
    // True once both its writes are made (its commit comes next).
    bool Written() { return Said() == "written"; }
    // True once its commit went in.
    bool Committed() { return SaysLast() == "committed"; }
};

// One event reads the birds, then uses a second table, while another
// workstation's transaction over both tables has written into each and is
// in its commit: that commit waits for the event's read of the birds; a
// save into the second table waits for the transaction's write lock on it,
// and a restore's hold of both tables for its commit.
// What waits lets go of the event's read first: the other transaction
// commits, and the use goes through after it. Inside a read scope the
// same, and the scope then refuses to read on, naming the lock waited for:
// its next rows would be of another state than those it read.
TEST_F(ReadLock, AUseAfterAReadLetsTheReadGoBeforeItWaitsForAWriterOfBothTables) {
    db::SetBusyTimeout(1000);
    db::TableDef second = BirdDef();
    second.fileName = "Tweede.db";
    db::TableFile::Create(folder.Path(), second);
    const QString tweedePath = folder.File("Tweede.db");
    const struct {
        const char* name;
        std::function<void(db::TableFile&, const QString& ring)> use;
        bool saves;
        bool scoped = false;
    } uses[] = {
        {"a save", [](db::TableFile& f, const QString& ring) { f.Insert({"Jaar", "Organ", "Ring"}, {2021, "NL", ring}); }, true},
        {"a save in a read scope",
         [](db::TableFile& f, const QString& ring) { f.Insert({"Jaar", "Organ", "Ring"}, {2021, "NL", ring}); }, true, true},
        {"a transaction",
         [](db::TableFile& f, const QString& ring) {
             f.Begin();
             f.Insert({"Jaar", "Organ", "Ring"}, {2021, "NL", ring});
             f.Commit();
         },
         true},
        {"a restore's hold of both",
         [&](db::TableFile&, const QString&) {
             QString why;
             if (db::HoldTogether({path, tweedePath}, &why).empty()) throw db::DbError(db::LockError, why);
         },
         false},
    };
    int made = 0;
    for (const auto& use : uses) {
        SCOPED_TRACE(use.name);
        auto birds = db::TableFile::Open(folder.Path(), "Birds.db");
        auto tweede = db::TableFile::Open(folder.Path(), "Tweede.db");
        const QString ring = QString::number(++made);
        std::optional<WriterOfTwoTables> writer;
        AsEvents({[&] {
            std::optional<db::ReadScope> scope;
            if (use.scoped) scope.emplace();
            const auto countBirds = [&] {
                db::Stmt count = birds->Read(QStringLiteral("SELECT count(*) FROM data"));
                ASSERT_TRUE(count.Step());
                EXPECT_EQ(count.Int64(0), 100);
            };
            countBirds();
            writer.emplace(path, tweedePath);
            ASSERT_TRUE(writer->Written());
            // In its commit once it keeps new readers of the birds out.
            QString said;
            QElapsedTimer since;
            since.start();
            while (!(said = db::testing::RunSqlInOtherProcess(path, QStringList{".timeout 0", "SELECT count(*) FROM data;"}))
                        .contains(QStringLiteral("locked")))
                ASSERT_LT(since.elapsed(), 30000) << said.toStdString();
            EXPECT_EQ(db::testing::Refusal([&] { use.use(*tweede, ring); }).toStdString(), "");
            if (use.scoped) {
                EXPECT_EQ(db::testing::Refusal(countBirds), db::LockMessage(tweedePath));
            }
        }});
        // As the loop does before it waits for the next event.
        db::TableFile::EndReads();
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->Committed());
        writer.reset();
        // The other's bird went in, and this program's after it.
        const QByteArray rings = QStringLiteral("SELECT Ring FROM data WHERE Ring IN ('7001', '%1') ORDER BY rowid").arg(ring).toUtf8();
        EXPECT_EQ(db::testing::Rows(tweedePath, rings.constData()), use.saves ? QStringLiteral("7001\n%1").arg(ring) : "7001");
        EXPECT_EQ(db::testing::Rows(path, "SELECT count(*) FROM data WHERE Ring = '7001'"), "1");
        birds.reset();
        tweede.reset();
        db::TableFile::EndReads();
        db::testing::RunSql(path, "DELETE FROM data WHERE Ring = '7001'");
        db::testing::RunSql(tweedePath, "DELETE FROM data WHERE Ring = '7001'");
    }
    db::SetBusyTimeout(5000);
}


// Another workstation reading the first table, each time it is asked to:
// a read transaction open until this program's writer waits for it (the
// layer's "waiting" step: the writer then holds the pending lock, which
// keeps every new read out), then let go.
class ReaderUntilAWriterWaits : TwoTablesInPython {
public:
    ReaderUntilAWriterWaits(const QString& first, const QString& second)
        : TwoTablesInPython(first, second,
                            QStringLiteral("for asked in sys.stdin:\n"
                                           "    c.execute('BEGIN')\n"
                                           "    c.execute('SELECT count(*) FROM main.data').fetchone()\n"
                                           "    print('reading', flush=True)\n"
                                           "    if sys.stdin.readline().strip() == 'wacht':\n"
                                           "        print('a writer waits', flush=True)\n"
                                           "    c.execute('COMMIT')\n"
                                           "    print('let go', flush=True)\n")) {
        // Told the moment a writer of this program begins to wait for
        // another program, in the writer's own thread.
        db::TableFile::ObserveSteps([this](const char* step) {
            if (reading_ && std::string_view(step) == "waiting") {
                reading_ = false;
                Tell("wacht\n");
            }
        });
    }
    ~ReaderUntilAWriterWaits() { db::TableFile::ObserveSteps({}); }
    // True once its read holds the table.
    bool Reads() {
        Tell("lees\n");
        reading_ = Said() == "reading";
        return reading_;
    }
    // What it said once it let go: whether a writer waited for it first.
    QByteArray LetGo() {
        if (std::exchange(reading_, false)) Tell("klaar\n");
        const QByteArray first = Said();
        return first == "let go" ? first : first + '\n' + Said();
    }

private:
    bool reading_ = false;
};

// A change saved inside a read scope while another workstation (python3's
// sqlite3) reads the table it goes into: the save waits for that read, and
// lets go of the scope's read of the other table first (else it could wait
// for a writer that waits for it). The change is in the table and said
// saved, as every answer says what happened to the row; the scope's next
// read is refused, naming the table whose lock was waited for (its rows
// would be of another state than those it read); once the scope has ended
// the cursor stands where the change left it. Counted: the changes said
// saved against those in the table.
TEST_F(ReadLock, AChangeSavedInAScopeThatHadToWaitIsSaidSavedAndTheScopeReadsNoFurther) {
    db::TableDef second = BirdDef();
    second.fileName = "Tweede.db";
    db::TableFile::Create(folder.Path(), second);
    const QString tweedePath = folder.File("Tweede.db");
    db::testing::RunSql(tweedePath, "INSERT INTO data (Jaar, Organ, Ring) VALUES (2021, 'NL', '9001')");
    auto tweede = db::TableFile::Open(folder.Path(), "Tweede.db");
    const auto countTweede = [&] {
        db::Stmt s = tweede->Read(QStringLiteral("SELECT count(*) FROM data"));
        ASSERT_TRUE(s.Step());
        EXPECT_EQ(s.Int64(0), 1);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        const char* inTable;  // what the table holds of ring 5001, 1003 and 1004 after it
        const char* ringAfter;  // where the cursor stands after the scope
    } cases[] = {
        {"an insert", [&] { Add(*ds, 2021, "NL", "5001", "Nieuw"); }, "1003|N3\n1004|N4\n5001|Nieuw", "5001"},
        {"an edit",
         [&] {
             ASSERT_TRUE(Find("1003"));
             ds->Edit();
             ds->FieldByName("Naam").SetAsString("Bewerkt");
             ds->Post();
         },
         "1003|Bewerkt\n1004|N4\n5001|Nieuw", "1003"},
        {"a delete",
         [&] {
             ASSERT_TRUE(Find("1004"));
             ds->Delete();
         },
         "1003|Bewerkt\n5001|Nieuw", "1005"},
    };
    int saidSaved = 0, inTable = 0;
    ReaderUntilAWriterWaits reader(path, tweedePath);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reader.Reads());
        QString said, further;
        {
            db::ReadScope scope;
            ASSERT_TRUE(Find("1001"));
            countTweede();
            said = db::testing::Refusal(c.change);
            further = db::testing::Refusal(countTweede);
        }
        EXPECT_EQ(reader.LetGo(), "a writer waits\nlet go");
        EXPECT_EQ(said.toStdString(), "");
        EXPECT_EQ(further.toStdString(), db::LockMessage(path).toStdString());
        const QString rows = db::testing::Rows(path, "SELECT Ring, Naam FROM data WHERE Ring IN ('1003', '1004', '5001') ORDER BY Ring");
        EXPECT_EQ(rows.toStdString(), c.inTable);
        saidSaved += said.isEmpty();
        inTable += rows == c.inTable;
        EXPECT_FALSE(ds->Eof());
        EXPECT_EQ(ds->FieldByName("Ring").AsString().toStdString(), c.ringAfter);
    }
    EXPECT_EQ(saidSaved, inTable);
    // And the table reads on as it is, in a scope of its own.
    db::ReadScope scope;
    EXPECT_EQ(ds->RecordCount(), 100);
    countTweede();
}

// Birds moved between the two tables, one bird in each transaction, until
// it is told to stop: a move every 1 to 2 ms after each commit, each way by
// chance. Every commit writes both tables, so the birds of both together
// stay as many as they were.
class MoverOfBirds : TwoTablesInPython {
public:
    MoverOfBirds(const QString& first, const QString& second)
        : TwoTablesInPython(first, second,
                            QStringLiteral("stop = threading.Event()\n"
                                           "threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()\n"
                                           "n = 0\n"
                                           "while not stop.is_set():\n"
                                           "    van, naar = random.choice((('main', 'tweede'), ('tweede', 'main')))\n"
                                           "    c.execute('BEGIN IMMEDIATE')\n"
                                           "    r = c.execute('SELECT rowid FROM %s.data LIMIT 1' % van).fetchone()\n"
                                           "    if r is None:\n"
                                           "        van, naar = naar, van\n"
                                           "        r = c.execute('SELECT rowid FROM %s.data LIMIT 1' % van).fetchone()\n"
                                           "    c.execute('INSERT INTO %s.data (Jaar, Organ, Ring, Naam) SELECT Jaar, Organ, Ring, Naam '\n"
                                           "              'FROM %s.data WHERE rowid = ?' % (naar, van), r)\n"
                                           "    c.execute('DELETE FROM %s.data WHERE rowid = ?' % van, r)\n"
                                           "    c.execute('COMMIT')\n"
                                           "    n += 1\n"
                                           "    if n == 1:\n"
                                           "        print('moving', flush=True)\n"
                                           "    time.sleep(0.001 + random.random() * 0.001)\n"
                                           "print(n, flush=True)\n")) {}
    ~MoverOfBirds() { Stop(); }
    // True once its first move is committed.
    bool Moving() { return Said() == "moving"; }
    // Stops it: how many moves it committed (-1: it failed).
    long long Stop() {
        if (!Running()) return moves_;
        bool ok = false;
        const long long n = SaysLast().toLongLong(&ok);
        return moves_ = ok ? n : -1;
    }

private:
    long long moves_ = -1;
};

// Another workstation moves a bird from one table to the other in one
// transaction, move after move, while event after event of this program
// counts the birds of both tables, in a read scope and, without one, under
// the reads the event keeps, each table first. Every event counts one
// state of the two tables: as many birds as there are, never a bird in
// neither or in both; or it is refused naming the lock. A read that waits
// for that writer keeps the reads before it: where the writer waits for one
// of them in turn, the read is refused at once, not after the busy time.
TEST_F(ReadLock, EveryEventReadsOneStateOfTwoTablesBesideAWriterOfBoth) {
    db::SetBusyTimeout(3000);
    const char* names[] = {"DuifSel.db", "Duiven.db"};
    constexpr int kBirds = 40;
    for (const char* name : names) {
        db::TableDef def = BirdDef();
        def.fileName = name;
        db::TableFile::Create(folder.Path(), def);
    }
    for (int i = 0; i < kBirds; ++i)
        db::testing::RunSql(folder.File(names[i % 2]),
                            QStringLiteral("INSERT INTO data (Jaar, Organ, Ring) VALUES (2021, 'NL', '%1')").arg(3000 + i).toUtf8().constData());
    auto sel = db::TableFile::Open(folder.Path(), names[0]);
    auto duiven = db::TableFile::Open(folder.Path(), names[1]);
    MoverOfBirds mover(sel->Path(), duiven->Path());
    ASSERT_TRUE(mover.Moving());
    const auto count = [](db::TableFile& f) {
        db::Stmt s = f.Read(QStringLiteral("SELECT count(*) FROM data"));
        return s.Step() ? s.Int64(0) : -1;
    };
    const int events = qEnvironmentVariableIsSet("VUDA_EVENTS") ? qEnvironmentVariableIntValue("VUDA_EVENTS") : 100;
    const struct {
        const char* name;
        bool scoped;
        bool selFirst;
    } cases[] = {
        {"a scope, DuifSel first", true, true},
        {"a scope, Duiven first", true, false},
        {"the event's reads, DuifSel first", false, true},
        {"the event's reads, Duiven first", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int mixed = 0, refused = 0, done = 0;
        QSet<qint64> seen;
        std::string refusal;
        QElapsedTimer longest;
        qint64 longestMs = 0;
        QEventLoop loop;
        std::function<void()> event = [&] {
            longest.start();
            try {
                std::optional<db::ReadScope> scope;
                if (c.scoped) scope.emplace();
                const qint64 first = count(c.selFirst ? *sel : *duiven);
                const qint64 second = count(c.selFirst ? *duiven : *sel);
                if (first + second != kBirds) ++mixed;
                seen.insert(c.selFirst ? first : second);
            } catch (const db::DbError& e) {
                ++refused;
                if (e.Code() != db::LockError || !e.Message().contains(folder.Path())) refusal = e.Message().toStdString();
            }
            longestMs = std::max(longestMs, longest.elapsed());
            // The next event once the loop has waited, as between two clicks.
            if (++done < events) QTimer::singleShot(1, event);
            else loop.quit();
        };
        QTimer::singleShot(0, event);
        loop.exec();
        db::TableFile::EndReads();
        EXPECT_EQ(mixed, 0) << refused << " refused of " << events;
        EXPECT_LT(refused, events / 4) << refusal;
        EXPECT_EQ(refusal, "");
        EXPECT_LT(longestMs, 2000) << "an event waited until its busy time was nearly up";
        // The writer moved birds while the events read.
        EXPECT_GT(seen.size(), 1);
        RecordProperty(std::string(c.name) + ": refused", refused);
    }
    EXPECT_GT(mover.Stop(), 0);
    db::SetBusyTimeout(5000);
}

}  // namespace
