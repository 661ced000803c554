#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "DbFixture.h"
#include "platform/db/BatchMove.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/fs/PathText.h"

using db::testing::OtherProgram;
using db::testing::RowCount;

namespace {

// Birds.db and a second table of the same layout, Nests.db; a short busy
// time-out so a lock is given up on quickly.
struct TwoFiles : DbFixture {
    void SetUp() override {
        DbFixture::SetUp();
        db::TableDef nests = BirdDef();
        nests.fileName = "Nests.db";
        db::TableFile::Create(folder.Path(), nests);
        db::TableFile::SetBusyTimeout(150);
        birds = OpenBirds();
        nests_ = Open("Nests.db");
        for (int i = 1; i <= 3; ++i) Add(*birds, 2021, "NL", QString::number(i));
        Add(*nests_, 2021, "NL", "10");
    }
    void TearDown() override { db::TableFile::SetBusyTimeout(5000); }

    std::unique_ptr<db::Dataset> Open(const QString& file) {
        auto ds = std::make_unique<db::Dataset>(file);
        ds->SetDatabaseName(folder.Path());
        ds->SetTableName(file);
        ds->Open();
        return ds;
    }
    QString BirdsPath() const { return folder.File("Birds.db"); }
    QString NestsPath() const { return folder.File("Nests.db"); }

    // The work of one operation over both files: a bird moves to the nests.
    void MoveBird(const QString& ring) {
        ASSERT_TRUE(birds->FindKey({2021, "NL", ring}));
        birds->Delete();
        Add(*nests_, 2021, "NL", ring);
    }

    std::unique_ptr<db::Dataset> birds, nests_;
};

TEST_F(TwoFiles, BothFilesCommitTogetherAndEveryCursorFollows) {
    auto otherCursor = Open("Birds.db");  // shares the file, not named in the transaction
    ASSERT_EQ(otherCursor->RecordCount(), 3);
    // Another program adds a bird just before; no cursor has looked since.
    db::testing::RunSql(BirdsPath(), "INSERT INTO data (Jaar, Organ, Ring) VALUES (2020, 'BE', '9')");
    {
        db::Transaction tx({birds.get(), nests_.get()});
        EXPECT_NE(birds->File()->SchemaName(), nests_->File()->SchemaName());
        MoveBird("2");
        // Inside: every cursor of those files reads through the shared connection ...
        EXPECT_EQ(otherCursor->RecordCount(), 3);
        EXPECT_FALSE(otherCursor->FindKey({2021, "NL", "2"}));
        // ... and another program still sees the files as they were.
        EXPECT_EQ(RowCount(BirdsPath()), 4);
        EXPECT_EQ(RowCount(NestsPath()), 1);
        tx.Commit();
    }
    EXPECT_EQ(RowCount(BirdsPath()), 3);
    EXPECT_EQ(RowCount(NestsPath()), 2);
    EXPECT_EQ(birds->File()->SchemaName(), "main");
    EXPECT_EQ(Rings(*otherCursor), QStringList({"9", "1", "3"}));
    EXPECT_EQ(Rings(*nests_), QStringList({"10", "2"}));

    // Back on its own connection, a single post is saved at once.
    Add(*birds, 2022, "NL", "7");
    EXPECT_EQ(RowCount(BirdsPath()), 4);
    EXPECT_EQ(otherCursor->RecordCount(), 4);
}

TEST_F(TwoFiles, AFailureOrAMissingCommitLeavesBothFilesAsTheyWere) {
    struct Case { const char* name; bool duplicateKey; } cases[] = {{"no commit", false}, {"key violation half way", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            db::Transaction tx({birds.get(), nests_.get()});
            MoveBird("1");
            if (c.duplicateKey) Add(*nests_, 2021, "NL", "10");
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Code(), db::KeyViolation);
        }
        if (nests_->Editing()) nests_->Cancel();
        EXPECT_EQ(RowCount(BirdsPath()), 3);
        EXPECT_EQ(RowCount(NestsPath()), 1);
        EXPECT_EQ(Rings(*birds), QStringList({"1", "2", "3"}));
        EXPECT_EQ(Rings(*nests_), QStringList({"10"}));
    }
}

TEST_F(TwoFiles, AFileHeldByAnotherProgramFailsTheWholeOperationAndIsNamed) {
    struct Case { const char* name; bool nestsHeld; OtherProgram::Hold hold; } cases[] = {
        {"reader on the first file", false, OtherProgram::Reading},
        {"reader on the second file", true, OtherProgram::Reading},
        {"writer on the first file", false, OtherProgram::Writing},
        {"writer on the second file", true, OtherProgram::Writing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString held = c.nestsHeld ? NestsPath() : BirdsPath();
        {
            OtherProgram other(held, c.hold);
            try {
                db::Transaction tx({birds.get(), nests_.get()});
                // A writer is found when the transaction starts: nothing below runs.
                EXPECT_EQ(c.hold, OtherProgram::Reading);
                MoveBird("3");
                tx.Commit();
                ADD_FAILURE() << "saved while held";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.Code(), db::LockError);
                EXPECT_EQ(e.Message(), "Tabel is vergrendeld door een ander programma of werkstation: " + held);
            }
            EXPECT_EQ(RowCount(BirdsPath()), 3);
            EXPECT_EQ(RowCount(NestsPath()), 1);
        }
        EXPECT_EQ(Rings(*birds), QStringList({"1", "2", "3"}));
        // Both files are free again: the next operation saves.
        {
            db::Transaction tx({birds.get(), nests_.get()});
            MoveBird("3");
            tx.Commit();
        }
        EXPECT_EQ(RowCount(BirdsPath()), 2);
        EXPECT_EQ(RowCount(NestsPath()), 2);
        // Put things back for the next case.
        db::Transaction tx({birds.get(), nests_.get()});
        ASSERT_TRUE(nests_->FindKey({2021, "NL", "3"}));
        nests_->Delete();
        Add(*birds, 2021, "NL", "3");
        tx.Commit();
    }
}

// A failed commit used to leave the file's transaction open: the file stayed
// locked, a later single post was never saved, the next bulk run failed.
TEST_F(DbFixture, AFailedCommitRollsBackAndALaterPostIsSaved) {
    db::TableFile::SetBusyTimeout(150);
    const QString path = folder.File("Birds.db");
    {
        auto ds = OpenBirds();
        Add(*ds, 2021, "NL", "1");
        {
            OtherProgram reader(path, OtherProgram::Reading);
            try {
                db::Transaction tx({ds.get()});
                Add(*ds, 2021, "NL", "2");
                Add(*ds, 2021, "NL", "3");
                tx.Commit();
                ADD_FAILURE() << "committed while read";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.Code(), db::LockError);
                EXPECT_EQ(e.Message(), "Tabel is vergrendeld door een ander programma of werkstation: " + path);
            }
            // While the reader stays, a single post is refused, not kept for later.
            EXPECT_THROW(Add(*ds, 2021, "NL", "4"), db::DbError);
            ds->Cancel();
        }
        Add(*ds, 2021, "NL", "5");
        EXPECT_EQ(RowCount(path), 2);  // saved before the post returned
        // The next bulk operation starts and saves.
        db::Transaction tx({ds.get()});
        Add(*ds, 2021, "NL", "6");
        tx.Commit();
    }
    ASSERT_FALSE(db::TableFile::IsOpen(path));
    auto reopened = OpenBirds();
    EXPECT_EQ(Rings(*reopened), QStringList({"1", "5", "6"}));
    db::TableFile::SetBusyTimeout(5000);
}

TEST_F(TwoFiles, NestedTransactionsJoinTheOuterOne) {
    {
        db::Transaction outer({birds.get(), nests_.get()});
        {
            db::Transaction inner({nests_.get()});
            Add(*nests_, 2021, "NL", "11");
            inner.Commit();
        }
        {
            db::Transaction again({nests_.get(), birds.get()});
            MoveBird("1");
            again.Commit();
        }
        EXPECT_EQ(RowCount(NestsPath()), 1);  // nothing saved before the outer commit
        outer.Commit();
    }
    EXPECT_EQ(RowCount(NestsPath()), 3);
    EXPECT_EQ(RowCount(BirdsPath()), 2);

    // An inner one that ends without commit takes the whole operation back;
    // the outer commit then says so instead of saving half.
    db::Transaction outer({birds.get(), nests_.get()});
    MoveBird("2");
    { db::Transaction inner({birds.get()}); }
    EXPECT_THROW(outer.Commit(), db::DbError);
    EXPECT_EQ(RowCount(BirdsPath()), 2);
    EXPECT_EQ(RowCount(NestsPath()), 3);
}

TEST_F(TwoFiles, ABatchMoveRunsInsideTheSharedTransaction) {
    db::BatchMove move;
    move.source = birds.get();
    move.destination = nests_.get();
    move.mode = db::BatchMode::AppendUpdate;
    {
        db::Transaction tx({birds.get(), nests_.get()});
        EXPECT_EQ(move.Execute(), 3);
        Add(*birds, 2021, "NL", "4");
        tx.Commit();
    }
    EXPECT_EQ(Rings(*nests_), QStringList({"1", "10", "2", "3"}));
    EXPECT_EQ(RowCount(BirdsPath()), 4);
}

TEST_F(DbFixture, AtMostElevenFilesShareOneTransaction) {
    std::vector<std::unique_ptr<db::Dataset>> tables;
    for (int i = 0; i < 12; ++i) {
        db::TableDef d = BirdDef();
        d.fileName = QStringLiteral("T%1.db").arg(i);
        db::TableFile::Create(folder.Path(), d);
        tables.push_back(std::make_unique<db::Dataset>());
        tables.back()->SetDatabaseName(folder.Path());
        tables.back()->SetTableName(d.fileName);
        tables.back()->Open();
    }
    auto all = [&](int n) {
        std::vector<std::shared_ptr<db::TableFile>> files;
        for (int i = 0; i < n; ++i) files.push_back(tables[size_t(i)]->SharedFile());
        return files;
    };
    EXPECT_THROW(db::AttachedFiles::Begin(all(12)), db::DbError);
    {
        auto group = db::AttachedFiles::Begin(all(db::AttachedFiles::kMaxFiles));
        for (int i = 0; i < db::AttachedFiles::kMaxFiles; ++i) Add(*tables[size_t(i)], 2021, "NL", QString::number(i));
        group->Commit();
    }
    for (int i = 0; i < 12; ++i) EXPECT_EQ(RowCount(folder.File(QStringLiteral("T%1.db").arg(i))), i < 11 ? 1 : 0);
}

TEST(QualifyDataTable, OnlyTheBareTableNameGetsTheSchema) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"SELECT rowid FROM data WHERE x=?", R"(SELECT rowid FROM "vx1".data WHERE x=?)"},
        {R"(INSERT INTO data ("Naam") VALUES (?))", R"(INSERT INTO "vx1".data ("Naam") VALUES (?))"},
        {"DELETE FROM Data", R"(DELETE FROM "vx1".data)"},
        {"SELECT data.rowid FROM data", R"(SELECT "vx1".data.rowid FROM "vx1".data)"},
        // Quoted names, texts, comments, other words and qualified names stay.
        {R"(SELECT "data", 'data', 'it''s data' FROM main.data)", R"(SELECT "data", 'data', 'it''s data' FROM main.data)"},
        {"PRAGMA data_version", "PRAGMA data_version"},
        {"SELECT mydata, data2 FROM vx_fields -- data\n", "SELECT mydata, data2 FROM vx_fields -- data\n"},
        {"SELECT 1 /* data */", "SELECT 1 /* data */"},
    };
    for (const auto& c : cases) EXPECT_EQ(db::QualifyDataTable(c.in, "vx1"), c.out) << c.in;
}

TEST_F(DbFixture, ScratchTablesSkipTheDurableSyncAndJoinSharedTransactions) {
    db::TableFile::AddScratchNames({"~Tmp*.db"});
    db::TableDef tmp = BirdDef();
    tmp.fileName = "~TmpKlass.db";
    db::TableFile::Create(folder.Path(), tmp);
    auto work = std::make_unique<db::Dataset>();
    work->SetDatabaseName(folder.Path());
    work->SetTableName("~tmpklass.DB");
    work->Open();
    auto birds = OpenBirds();
    auto synchronous = [](db::TableFile* f) {
        db::Stmt s = f->Prepare("PRAGMA synchronous");
        return s.Step() ? s.Int64(0) : -1;
    };
    EXPECT_TRUE(db::TableFile::IsScratchName("~TMPKLASS.DB"));
    EXPECT_FALSE(db::TableFile::IsScratchName("Birds.db"));
    EXPECT_TRUE(work->File()->Scratch());
    EXPECT_EQ(synchronous(work->File()), 0);  // OFF
    EXPECT_FALSE(birds->File()->Scratch());
    EXPECT_EQ(synchronous(birds->File()), 2);  // FULL

    {
        // The durable file carries the shared transaction, whatever the order.
        db::Transaction tx({work.get(), birds.get()});
        EXPECT_EQ(birds->File()->SchemaName(), "main");
        for (int i = 0; i < 50; ++i) Add(*work, 2021, "NL", QString::number(i));
        Add(*birds, 2021, "NL", "1");
        EXPECT_THROW(work->File()->SetScratch(false), db::DbError);
        tx.Commit();
    }
    EXPECT_EQ(RowCount(folder.File("~TmpKlass.db")), 50);
    EXPECT_EQ(RowCount(folder.File("Birds.db")), 1);
    work->File()->SetScratch(false);
    EXPECT_EQ(synchronous(work->File()), 2);
}

// The program's tables lie in two folders: the start folder (its work
// tables among them) and the data location. A commit over two or more
// durable tables goes through a super-journal beside its main table, which
// the journal of every table of the commit names at its end; the next open
// plays a journal back only where that lies in the journal's own folder.
// Where the folders of a transaction's tables are.
enum class Where { Start, Data, Current };  // Current: the start folder, named as the current folder ("")

struct FolderPair {
    testsupport::TempFolder start;               // made the current folder
    testsupport::TempFolder data{false};          // the data location
    QString Folder(Where w) const { return w == Where::Data ? data.Path() : w == Where::Start ? start.Path() : QString(); }
    QString Path(Where w, const QString& name) const { return (w == Where::Data ? data : start).File(name); }
};

struct TableIn {
    Where where;
    const char* name;  // "~Tmp*.db": a work table
};

// Makes each table with one row, numbered 1.
void MakeTables(const FolderPair& f, const std::vector<TableIn>& tables) {
    db::TableFile::AddScratchNames({"~Tmp*.db"});
    for (const TableIn& t : tables) {
        db::TableDef def = BirdDef();
        def.fileName = t.name;
        db::TableFile::Create(f.Folder(t.where), def);
        db::TableFile::Open(f.Folder(t.where), t.name)->Insert({"Jaar", "Organ", "Ring"}, {2021, "NL", "1"});
    }
    db::TableFile::EndReads();
}

// One transaction over the tables, adding ring 2 to each.
void CommitOver(const FolderPair& f, const std::vector<TableIn>& tables) {
    std::vector<std::shared_ptr<db::TableFile>> files;
    for (const TableIn& t : tables) files.push_back(db::TableFile::Open(f.Folder(t.where), t.name));
    auto group = db::AttachedFiles::Begin(files);
    for (auto& file : files) file->Insert({"Jaar", "Organ", "Ring"}, {2021, "NL", "2"});
    group->Commit();
}

// A transaction joins tables of one folder only where its commit goes
// through a super-journal: a refusal names the table of the other folder
// before anything is written, and the tables are free afterwards. A work
// table (no durable sync) does not count for the super-journal, so one
// durable table commits with a work table of the other folder; tables named
// from the current folder and by its path are of one folder.
TEST(TwoFolders, ACommitThroughASuperJournalJoinsTablesOfOneFolderOnly) {
    struct Case {
        const char* name;
        std::vector<TableIn> tables;
        int refused;  // the table the refusal names (its index), or -1: committed
    } cases[] = {
        {"a table of the data location and one of the start folder", {{Where::Data, "Data.db"}, {Where::Start, "Birds.db"}}, 1},
        {"two tables of the data location and a work table of the start folder",
         {{Where::Start, "~TmpWerk.db"}, {Where::Data, "Data.db"}, {Where::Data, "Data2.db"}},
         0},
        {"a table of the data location and a work table of the start folder",
         {{Where::Start, "~TmpWerk.db"}, {Where::Data, "Data.db"}},
         -1},
        {"two tables of the start folder, by its path and as the current folder",
         {{Where::Start, "Birds.db"}, {Where::Current, "Nests.db"}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderPair f;
        MakeTables(f, c.tables);
        if (c.refused < 0) {
            EXPECT_NO_THROW(CommitOver(f, c.tables));
        } else {
            const TableIn& other = c.tables[size_t(c.refused)];
            try {
                CommitOver(f, c.tables);
                ADD_FAILURE() << "committed";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.File(), f.Path(other.where, other.name));
                EXPECT_TRUE(e.Message().contains(fs::Shown(f.Path(other.where, other.name)))) << e.Message().toStdString();
            }
        }
        for (const TableIn& t : c.tables) {
            const QString path = f.Path(t.where, t.name);
            EXPECT_EQ(RowCount(path), c.refused < 0 ? 2 : 1) << t.name;
            EXPECT_FALSE(QFile::exists(path + "-journal")) << t.name;
            // Free again: each takes a transaction of its own.
            auto file = db::TableFile::Open(f.Folder(t.where), t.name);
            file->Begin();
            file->Insert({"Jaar", "Organ", "Ring"}, {2021, "NL", "3"});
            EXPECT_NO_THROW(file->Commit()) << t.name;
        }
        db::TableFile::EndReads();
    }
}

// The same commits in a child killed (SIGKILL) once its durable tables
// reached the disk, before the commit ended: no super-journal is left in
// either folder, and every table opens as it was before (the refused one
// never began). Before the folders were kept apart, the journal of the
// start folder's table named a super-journal of the data location, and the
// next open refused that table for good.
TEST(TwoFolders, ACommitOverBothFoldersKilledHalfWayLeavesEveryTableOpenAsBefore) {
    struct Case {
        const char* name;
        std::vector<TableIn> tables;
        int synced;  // the durable tables the commit syncs: it is killed after the last
    } cases[] = {
        {"a table of the data location and a work table of the start folder",
         {{Where::Data, "Data.db"}, {Where::Start, "~TmpWerk.db"}},
         1},
        {"a table of the data location and one of the start folder", {{Where::Data, "Data.db"}, {Where::Start, "Birds.db"}}, 2},
    };
    constexpr int kRefused = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderPair f;
        MakeTables(f, c.tables);
        const pid_t child = fork();
        if (child == 0) {
            db::testing::KillAt(db::testing::CrashPoint::TableSynced, c.synced);
            try {
                CommitOver(f, c.tables);
            } catch (const db::DbError&) {
                _exit(kRefused);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == kRefused)) << status;
        EXPECT_EQ(QDir(f.start.Path()).entryList({"*-mj*"}, QDir::Files).join(' ').toStdString(), "");
        EXPECT_EQ(QDir(f.data.Path()).entryList({"*-mj*"}, QDir::Files).join(' ').toStdString(), "");
        for (const TableIn& t : c.tables) {
            const QString path = f.Path(t.where, t.name);
            try {
                auto file = db::TableFile::Open(f.Folder(t.where), t.name);
                db::Stmt rings = file->Prepare("SELECT group_concat(Ring) FROM data");
                ASSERT_TRUE(rings.Step());
                EXPECT_EQ(rings.Column(0).toString().toStdString(), "1") << t.name;
            } catch (const db::DbError& e) {
                ADD_FAILURE() << t.name << ": " << e.Message().toStdString();
            }
            EXPECT_FALSE(QFile::exists(path + "-journal")) << t.name;
        }
        db::TableFile::EndReads();
    }
}

// As root every file is writable, so the check runs in a child that has
// given up root.
TEST_F(DbFixture, AReadOnlyTableFileIsSeenWithoutWriting) {
    auto birds = OpenBirds();
    EXPECT_TRUE(birds->File()->Writable());
    EXPECT_TRUE(db::TableFile::IsWritable(folder.Path(), "birds.db"));
    birds->Close();
    const QString path = folder.File("Birds.db");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder.Path()).constData(), 0755), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        int result = 0;
        try {
            if (db::TableFile::IsWritable(folder.Path(), "Birds.db")) result |= 1;
            auto ds = OpenBirds();
            if (ds->File()->Writable()) result |= 2;
        } catch (...) {
            result |= 4;
        }
        _exit(result);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: IsWritable, 2: Writable, 4: did not open, 3: could not drop root";
    chmod(QFile::encodeName(path).constData(), 0644);
}

}  // namespace

// A change of more rows at once than the engine's usual page cache holds,
// alone and inside a transaction over both files: saved whole each time.
TEST_F(TwoFiles, ALargeSetWiseChangeIsSavedWhole) {
    constexpr int kRijen = 3000;
    auto file = birds->SharedFile();
    file->Begin();
    for (int i = 0; i < kRijen; ++i)
        file->Insert({"Jaar", "Organ", "Ring", "Naam"},
                     {qint64(2000), "NL", QString::number(100000 + i), QStringLiteral("Een wat langere naam %1").arg(i)});
    file->Commit();
    birds->Refresh();
    std::vector<qint64> rows;
    for (birds->First(); !birds->Eof(); birds->Next()) rows.push_back(birds->GetBookmark());
    ASSERT_EQ(int(rows.size()), kRijen + 3);
    auto metDad = [&](const char* dad) {
        auto check = Open("Birds.db");
        check->SetFilter(db::Filter::Eq("Dad", dad));
        check->SetFiltered(true);
        return check->RecordCount();
    };

    db::testing::RowWriter::UpdateRows(*file, rows, {"Dad"}, {"B"});
    EXPECT_EQ(metDad("B"), kRijen + 3);
    {
        db::Transaction tx({birds.get(), nests_.get()});
        db::testing::RowWriter::UpdateRows(*birds->File(), rows, {"Dad"}, {"C"});
        Add(*nests_, 2021, "NL", "11");
        tx.Commit();
    }
    EXPECT_EQ(metDad("C"), kRijen + 3);
    EXPECT_EQ(RowCount(NestsPath()), 2);
    EXPECT_EQ(db::testing::IntegrityCheck(BirdsPath()), "ok");
}

// A transaction that outgrows the engine's cache writes pages to the file
// before its commit (a cache of 10 pages here, for 400 rows of more than
// 200 bytes): its commit is still taken for its own, saved and not said to
// be lost; and the same over two files.
TEST_F(TwoFiles, ATransactionThatOutgrowsTheCacheIsReportedSaved) {
    const QString memo = QString(200, u'x');
    const auto fill = [&](db::TableFile& file, int from) {
        for (int i = from; i < from + 400; ++i)
            file.Insert({"Jaar", "Organ", "Ring", "Notities"}, {qint64(2000), "NL", QString::number(i), memo});
    };
    auto file = birds->SharedFile();
    file->Exec("PRAGMA cache_size=10");
    file->Begin();
    fill(*file, 1000);
    EXPECT_NO_THROW(file->Commit());
    {
        db::Transaction tx({birds.get(), nests_.get()});
        fill(*birds->File(), 2000);
        Add(*nests_, 2021, "NL", "11");
        EXPECT_NO_THROW(tx.Commit());
    }
    EXPECT_EQ(RowCount(BirdsPath()), 3 + 800);
    EXPECT_EQ(RowCount(NestsPath()), 2);
    EXPECT_EQ(db::testing::IntegrityCheck(BirdsPath()), "ok");
}

// Such a change keeps its pages in memory until it is saved, then the file is
// back at SQLite's own cache (-2000: about 2 MB) and frees the rest: after a
// change alone, after the commit or rollback of the file's transaction, and
// after a transaction over both files.
TEST_F(TwoFiles, ALargeChangeHoldsItsPagesOnlyUntilItIsSaved) {
    constexpr int kRijen = 1200;  // more than the 1000 rows from which the cache is raised
    auto file = birds->SharedFile();
    file->Begin();
    for (int i = 0; i < kRijen; ++i) file->Insert({"Jaar", "Organ", "Ring"}, {qint64(2000), "NL", QString::number(100000 + i)});
    file->Commit();
    birds->Refresh();
    std::vector<qint64> rows;
    for (birds->First(); !birds->Eof(); birds->Next()) rows.push_back(birds->GetBookmark());
    const auto cacheSize = [&] {
        db::Stmt s = file->Prepare(QStringLiteral("PRAGMA cache_size"));
        EXPECT_TRUE(s.Step());
        return s.Column(0).toLongLong();
    };
    ASSERT_EQ(cacheSize(), -2000);

    db::testing::RowWriter::UpdateRows(*file, rows, {"Dad"}, {"A"});
    EXPECT_EQ(cacheSize(), -2000);

    for (const bool commit : {true, false}) {
        file->Begin();
        db::testing::RowWriter::UpdateRows(*file, rows, {"Dad"}, {"B"});
        EXPECT_EQ(cacheSize(), -32768) << commit;  // until the transaction ends
        if (commit)
            file->Commit();
        else
            file->Rollback();
        EXPECT_EQ(cacheSize(), -2000) << commit;
    }
    {
        db::Transaction tx({birds.get(), nests_.get()});
        db::testing::RowWriter::UpdateRows(*birds->File(), rows, {"Dad"}, {"C"});
        tx.Commit();
    }
    EXPECT_EQ(cacheSize(), -2000);
    // Only the rows changed in the end.
    auto check = Open("Birds.db");
    check->SetFilter(db::Filter::Eq("Dad", "C"));
    check->SetFiltered(true);
    EXPECT_EQ(check->RecordCount(), kRijen + 3);
}
