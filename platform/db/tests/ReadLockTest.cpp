// The read lock kept for the reads of one event: shared by the lookups of
// the event, never stale, and never keeping another program's write out
// once the event loop waits, a run of reads goes on, or an error ends a scope.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/db/Integrity.h"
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

}  // namespace
