#include <gtest/gtest.h>
#include <sqlite3.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/db/TableFile.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/testing/LockHolder.h"
#include "testsupport/TempFolder.h"

using db::testing::IntegrityCheck;
using db::testing::RowCount;

namespace {

// The rows of a work table, each with a note long enough that the table
// fills many pages.
constexpr int kRows = 300;

db::TableDef WorkDef(const QString& name) {
    db::TableDef d;
    d.fileName = name;
    d.fields = {db::Int32Field("Nr"), db::TextField("Naam", 20), db::MemoField("Notities", 2000)};
    d.primaryKey = {"Nr"};
    d.indexes = {{"OpNaam", {"Naam"}, false, true, false}};
    return d;
}

// A table of `rows` rows numbered from 1, each named "oud".
void MakeTable(const QString& folder, const QString& name, int rows) {
    db::TableFile::Create(folder, WorkDef(name));
    auto file = db::TableFile::Open(folder, name);
    file->Begin();
    for (int i = 1; i <= rows; ++i)
        file->Insert({"Nr", "Naam", "Notities"}, {qint64(i), "oud", QString(600, QChar('a' + i % 26))});
    file->Commit();
}

long long Number(const QString& path, const char* sql) {
    sqlite3* conn = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &conn, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(conn, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(conn);
    return n;
}

// A rollback journal SQLite would play back: it starts with the journal's magic.
bool IsHotJournal(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray::fromHex("d9d505f920a163d7");
}

// Waits for the child; its signal (kill) or, when it ended, -(exit code).
int Reap(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1000;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

// Another program rewrites every row of the table and is killed (kill -9)
// before it commits. Its small cache spills the changed pages into the file
// half way, so the file holds a mix that only its journal, hot, puts right.
void KillWriterHalfWay(const QString& path) {
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* conn = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &conn, SQLITE_OPEN_READWRITE, nullptr);
        if (sqlite3_exec(conn, "PRAGMA cache_size=10; BEGIN; UPDATE data SET Naam = 'nieuw', Notities = upper(Notities);",
                         nullptr, nullptr, nullptr) == SQLITE_OK)
            raise(SIGKILL);
        _exit(1);
    }
    ASSERT_EQ(Reap(child), SIGKILL);
    ASSERT_TRUE(IsHotJournal(path + "-journal"));
}

std::string Names(const QStringList& names) { return names.join(' ').toStdString(); }

bool HasCompanion(const QString& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (QFile::exists(path + suffix)) return true;
    return false;
}

// What a folder of the tables W.db, S.db and V.db holds, each table as the
// number of its rows: -1 for no table (and nothing of SQLite's beside it),
// -2 for a table SQLite finds damaged or that holds a row of the killed
// writer's (not named "oud"), -3 for files of SQLite's beside a missing
// table. Looked at as the next program would: a journal beside a table is
// played back onto it first.
using State = std::map<std::string, long long>;

State Look(const QString& folder) {
    State state;
    for (const char* name : {"W.db", "S.db", "V.db"}) {
        const QString path = QDir(folder).filePath(name);
        if (!QFile::exists(path)) {
            state[name] = HasCompanion(path) ? -3 : -1;
            continue;
        }
        const long long rows = RowCount(path);
        const bool sound = IntegrityCheck(path) == "ok" && Number(path, "SELECT count(*) FROM data WHERE Naam = 'oud'") == rows;
        state[name] = sound ? rows : -2;
    }
    return state;
}

std::string Show(const State& s) {
    std::string out;
    for (const auto& [name, rows] : s) out += name + "=" + std::to_string(rows) + " ";
    return out;
}

// The operations on a table beside which a killed writer left its journal,
// the tables before (a killed writer's work rolled back) and after.
struct Operation {
    const char* name;
    std::function<void(const QString& folder)> run;
    State after;
};

const State kBefore = {{"W.db", kRows}, {"S.db", 5}, {"V.db", -1}};

const std::vector<Operation>& Operations() {
    static const std::vector<Operation> ops = {
        {"Create makes it anew", [](const QString& f) { db::TableFile::Create(f, WorkDef("W.db")); },
         {{"W.db", 0}, {"S.db", 5}, {"V.db", -1}}},
        {"Rename moves it", [](const QString& f) { db::TableFile::Rename(f, "W.db", "V.db"); },
         {{"W.db", -1}, {"S.db", 5}, {"V.db", kRows}}},
        {"Rename puts another in its place", [](const QString& f) { db::TableFile::Rename(f, "S.db", "W.db"); },
         {{"W.db", 5}, {"S.db", -1}, {"V.db", -1}}},
        {"Remove takes it away", [](const QString& f) { db::TableFile::Remove(f, "W.db"); },
         {{"W.db", -1}, {"S.db", 5}, {"V.db", -1}}},
    };
    return ops;
}

// A folder of its own with W.db (kRows rows, a killed writer's hot journal
// beside it) and S.db (5 rows): made once in "made", copied from there after.
QString Prepare(const testsupport::TempFolder& root, const QString& name) {
    const QDir made(root.File("made"));
    if (!made.exists()) {
        QDir(root.Path()).mkdir("made");
        MakeTable(made.path(), "W.db", kRows);
        MakeTable(made.path(), "S.db", 5);
        KillWriterHalfWay(made.filePath("W.db"));
    }
    QDir(root.Path()).mkdir(name);
    const QString folder = root.File(name);
    for (const QString& file : made.entryList(QDir::Files)) QFile::copy(made.filePath(file), QDir(folder).filePath(file));
    return folder;
}

// Made anew, moved, put in its place or removed: the table a killed writer
// left its journal beside is rolled back into itself and never has that
// journal played onto another table. The result takes a new row.
TEST(TableFileJournal, AKilledWritersJournalIsPlayedOnlyOntoItsOwnTable) {
    testsupport::TempFolder root;
    int n = 0;
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        const QString folder = Prepare(root, QString::number(++n));
        op.run(folder);
        const State seen = Look(folder);
        EXPECT_EQ(seen, op.after) << Show(seen);
        for (const auto& [name, rows] : op.after) {
            if (rows < 0) continue;
            auto file = db::TableFile::Open(folder, QString::fromStdString(name));
            // Row 1 in a table made anew: refused when the old rows came back.
            EXPECT_NO_THROW(file->Insert({"Nr", "Naam"}, {qint64(rows == 0 ? 1 : 1000), "oud"})) << name;
        }
    }
}

// While another program is writing to W.db, its live journal beside it,
// no operation touches it: each is refused with the lock message and the
// tables stay as they were, with no unfinished table left.
TEST(TableFileJournal, ATableAnotherProgramIsWritingToIsLeftAlone) {
    testsupport::TempFolder root;
    db::TableFile::SetBusyTimeout(100);
    int n = 0;
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        const QString folder = Prepare(root, QString::number(++n));
        const QString w = QDir(folder).filePath("W.db");
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open_v2(w.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "BEGIN; UPDATE data SET Naam = 'nieuw' WHERE Nr = 1;", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(QFile::exists(w + "-journal"));
        try {
            op.run(folder);
            ADD_FAILURE() << "done while another program writes";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Code(), db::LockError);
            EXPECT_EQ(e.Message(), "Tabel is vergrendeld door een ander programma of werkstation: " + w);
        }
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
        EXPECT_EQ(Look(folder), kBefore) << Show(Look(folder));
        EXPECT_EQ(Names(QDir(folder).entryList({"*.tmp-create*"}, QDir::Files)), "");
    }
    db::TableFile::SetBusyTimeout(5000);
}

// A table another program switched to a write-ahead log, with rows that
// program saved in the log and had not yet taken into the table when it was
// killed: moved, the table keeps them; made anew or removed, the log never
// reaches the table that takes its name.
TEST(TableFileJournal, ALogBesideATableIsTakenIntoItAndNeverIntoAnother) {
    testsupport::TempFolder root;
    struct Case { const char* name; std::function<void(const QString& folder)> run; const char* result; long long rows; } cases[] = {
        {"Rename", [](const QString& f) { db::TableFile::Rename(f, "W.db", "V.db"); }, "V.db", kRows + 10},
        {"Create", [](const QString& f) { db::TableFile::Create(f, WorkDef("W.db")); }, "W.db", 0},
        {"Remove, then Rename", [](const QString& f) {
             db::TableFile::Remove(f, "W.db");
             db::TableFile::Rename(f, "S.db", "W.db");
         }, "W.db", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root.Path()).mkdir(c.name);
        const QDir folder(root.File(c.name));
        MakeTable(folder.path(), "W.db", kRows);
        MakeTable(folder.path(), "S.db", 5);
        const QString w = folder.filePath("W.db");
        const pid_t child = fork();
        if (child == 0) {
            sqlite3* conn = nullptr;
            sqlite3_open_v2(w.toUtf8().constData(), &conn, SQLITE_OPEN_READWRITE, nullptr);
            if (sqlite3_exec(conn, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                             "INSERT INTO data (Nr, Naam) SELECT Nr + 1000, 'oud' FROM data WHERE Nr <= 10;",
                             nullptr, nullptr, nullptr) == SQLITE_OK)
                raise(SIGKILL);
            _exit(1);
        }
        ASSERT_EQ(Reap(child), SIGKILL);
        ASSERT_GT(QFileInfo(w + "-wal").size(), 0);
        c.run(folder.path());
        const QString result = folder.filePath(c.result);
        EXPECT_EQ(IntegrityCheck(result).toStdString(), "ok");
        EXPECT_EQ(RowCount(result), c.rows);
        for (const QString& name : folder.entryList(QDir::Files)) EXPECT_FALSE(name.endsWith("-wal") || name.endsWith("-shm")) << name.toStdString();
    }
}

// Killed (kill -9) at every step of each operation, after a killed writer
// left its journal: the next program finds the tables as they were or as
// the operation leaves them, whole, and the start's clean-up leaves no
// unfinished table behind.
TEST(TableFileJournal, AKillAtAnyStepLeavesTheOldTablesOrTheNewOnesWhole) {
    testsupport::TempFolder root;
    int n = 0;
    for (const Operation& op : Operations()) {
        bool finished = false;
        for (int step = 1; !finished && step <= 8; ++step) {
            SCOPED_TRACE(std::string(op.name) + ", killed at step " + std::to_string(step));
            const QString folder = Prepare(root, QString::number(++n));
            const pid_t child = fork();
            if (child == 0) {
                int seen = 0;
                db::TableFile::ObserveSteps([&](const char*) {
                    if (++seen == step) raise(SIGKILL);
                });
                try {
                    op.run(folder);
                } catch (...) {
                    _exit(2);
                }
                _exit(0);
            }
            const int result = Reap(child);
            ASSERT_TRUE(result == SIGKILL || result == 0) << result;
            finished = result == 0;
            const State seen = Look(folder);
            EXPECT_TRUE(seen == kBefore || seen == op.after) << Show(seen);
            db::TableFile::RemoveLeftovers(folder);
            EXPECT_EQ(Names(QDir(folder).entryList({"*.tmp-create*"}, QDir::Files)), "");
            EXPECT_EQ(Look(folder), seen);
        }
        EXPECT_TRUE(finished) << op.name;
    }
}

// Commits over three tables, of one row each, numbered from `first`, in a
// child process: one that is stopped at `point`, or (without a point) one
// after another until the child is killed; `ready` hears when the first is
// saved.
void CommitThree(const QString& folder, std::optional<db::testing::CrashPoint> point, int n, qint64 first = 1000,
                 int ready = -1) {
    if (point) db::testing::ExitAt(*point, n);
    std::vector<std::shared_ptr<db::TableFile>> files;
    for (const char* name : {"A.db", "B.db", "C.db"}) files.push_back(db::TableFile::Open(folder, name));
    for (qint64 nr = first;; ++nr) {
        auto group = db::AttachedFiles::Begin(files);
        for (auto& f : files) f->Insert({"Nr", "Naam"}, {nr, "oud"});
        group->Commit();
        if (point) break;
        if (nr == first && ready >= 0 && write(ready, "k", 1) != 1) _exit(3);
    }
}

std::string SuperJournals(const QString& folder) { return Names(QDir(folder).entryList({"*-mj*"}, QDir::Files)); }

// Whether a super-journal in `folder` is empty: a kill between its creation
// and its first write leaves it so. It names no journal, and the clean-up
// leaves an empty file under such a name as any file it cannot tell is one
// (ASuperJournalGoesOnlyWhereItIsOneAndNoJournalCanNeedIt).
bool Empty(const QString& folder, const QString& name) { return QFileInfo(QDir(folder).filePath(name)).size() == 0; }

// The super-journals in `folder` that are not empty.
std::string NamingSuperJournals(const QString& folder) {
    QStringList names = QDir(folder).entryList({"*-mj*"}, QDir::Files);
    names.removeIf([&](const QString& name) { return Empty(folder, name); });
    return Names(names);
}

// The start removes what killed runs left and nothing else: an unfinished
// new table with its journal, and a super-journal no journal names and
// whose tables no one is writing to. A table's own hot journal, the
// unfinished table of a Create at work and the super-journal of a commit
// under way stay.
TEST(TableFileJournal, TheStartRemovesOnlyWhatKilledRunsLeft) {
    testsupport::TempFolder root;
    const QString folder = root.Path();
    MakeTable(folder, "W.db", kRows);
    KillWriterHalfWay(root.File("W.db"));
    root.Write("W.db.tmp-create", "half a table");
    root.Write("W.db.tmp-create-journal", "its journal");
    root.Write("X.db.tmp-create-journal", "a journal whose table went");
    root.Write("Settings.cfg.a1b2c3", "not a table's");
    root.Write("Notes.tmp-created", "not a table's");
    // The new table of a Create another program is making.
    MakeTable(folder, "Y.db", 1);
    ASSERT_TRUE(QFile::rename(root.File("Y.db"), root.File("Y.db.tmp-create")));
    db::testing::OtherProgram creating(root.File("Y.db.tmp-create"), db::testing::OtherProgram::Writing);
    // A super-journal of a commit under way: its journal does not name it yet.
    MakeTable(folder, "Q.db", 1);
    root.Write("Q.db-mj0A1B2C93D", (root.File("Q.db") + "-journal").toUtf8() + '\0');
    db::testing::OtherProgram committing(root.File("Q.db"), db::testing::OtherProgram::Writing);

    // Commits over A.db, B.db and C.db stopped with the super-journal written
    // (no journal names it yet) and with the first table's pages written (its
    // journal names it). Each time the three are saved all or none.
    for (const char* name : {"A.db", "B.db", "C.db"}) MakeTable(folder, name, 5);
    struct Stop { db::testing::CrashPoint point; int n; } stops[] = {
        {db::testing::CrashPoint::SuperJournalSynced, 1},
        {db::testing::CrashPoint::TableSynced, 1},
    };
    for (const Stop& stop : stops) {
        const pid_t child = fork();
        if (child == 0) {
            CommitThree(folder, stop.point, stop.n);
            _exit(0);
        }
        ASSERT_EQ(Reap(child), -db::testing::kCrashExitCode);
    }
    ASSERT_EQ(QDir(folder).entryList({"*-mj*"}, QDir::Files).size(), 3) << SuperJournals(folder);

    // The tables whose unfinished "<table>.tmp-create" of earlier builds may go.
    const QStringList tables = {"W.db", "X.db", "Y.db"};
    db::TableFile::RemoveLeftovers(folder, tables);
    EXPECT_EQ(SuperJournals(folder), "Q.db-mj0A1B2C93D");
    for (const char* name : {"A.db", "B.db", "C.db"}) {
        EXPECT_EQ(IntegrityCheck(root.File(name)).toStdString(), "ok") << name;
        EXPECT_EQ(RowCount(root.File(name)), 5) << name;
    }
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.removeIf([](const QString& f) { return f.startsWith('A') || f.startsWith('B') || f.startsWith('C'); });
    EXPECT_EQ(Names(left), "Notes.tmp-created Q.db Q.db-mj0A1B2C93D Settings.cfg.a1b2c3 W.db W.db-journal Y.db.tmp-create");
    // The table's own journal still puts it right.
    EXPECT_EQ(Number(root.File("W.db"), "SELECT count(*) FROM data WHERE Naam = 'oud'"), kRows);

    // Done, they go.
    creating.Release();
    committing.Release();
    db::TableFile::RemoveLeftovers(folder, tables);
    EXPECT_FALSE(QFile::exists(root.File("Y.db.tmp-create")));
    EXPECT_EQ(SuperJournals(folder), "");
}

// Commits over three tables killed (kill -9) at random moments, as often as
// VUDA_KILLS says (a few in a usual run): the start's clean-up leaves no
// super-journal but one a hot journal still names (or an empty one), and
// none once the tables were opened, so the three tables hold the same rows,
// whole.
TEST(TableFileJournal, SuperJournalsOfKilledCommitsGoAndTheTablesStayAllOrNone) {
    testsupport::TempFolder root;
    const QString folder = root.Path();
    for (const char* name : {"A.db", "B.db", "C.db"}) MakeTable(folder, name, 0);
    const int kills = qEnvironmentVariableIsSet("VUDA_KILLS") ? qEnvironmentVariableIntValue("VUDA_KILLS") : 8;
    int superJournals = 0;
    for (int i = 0; i < kills; ++i) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            CommitThree(folder, std::nullopt, 0, 1000000LL * (i + 1), ready[1]);
            _exit(0);
        }
        close(ready[1]);
        char k = 0;
        EXPECT_EQ(read(ready[0], &k, 1), 1);
        close(ready[0]);
        // Killed at a moment of the commits that follow.
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(20000)));
        kill(child, SIGKILL);
        ASSERT_EQ(Reap(child), SIGKILL);
        superJournals += int(QDir(folder).entryList({"*-mj*"}, QDir::Files).size());
        db::TableFile::RemoveLeftovers(folder);
        // One a hot journal still names stays: that table rolls back as one
        // with the others when it is opened, and the engine removes it then.
        for (const QString& kept : QDir(folder).entryList({"*-mj*"}, QDir::Files)) {
            if (Empty(folder, kept)) continue;
            bool named = false;
            for (const QString& journal : QDir(folder).entryList({"*-journal"}, QDir::Files)) {
                QFile f(QDir(folder).filePath(journal));
                named = named || (f.open(QIODevice::ReadOnly) && f.readAll().contains(kept.toUtf8()));
            }
            ASSERT_TRUE(named) << kept.toStdString() << " after kill " << i;
        }
        const long long a = RowCount(root.File("A.db"));
        for (const char* name : {"A.db", "B.db", "C.db"}) {
            ASSERT_EQ(IntegrityCheck(root.File(name)).toStdString(), "ok") << name;
            ASSERT_EQ(RowCount(root.File(name)), a) << name << " after kill " << i;
        }
        db::TableFile::RemoveLeftovers(folder);
        ASSERT_EQ(NamingSuperJournals(folder), "") << "after kill " << i;
    }
    RecordProperty("super-journals left by the kills", superJournals);
}

// Another workstation's saves over two tables, W.db its main database and
// X.db attached, one transaction each (a row numbered from `first` into
// each), a process of its own: killed (kill -9) again and again at a moment
// of chance, mostly in a commit. What the kills left: the start's
// clean-up, beside another workstation saving into both tables all the
// while (a save every 1 to 2 ms), removes every super-journal they left
// that names its journals, and the tables hold the same rows, whole: every
// killed commit all or none.
TEST(TableFileJournal, SuperJournalsOfKilledSavesOverTwoTablesGoBesideAnotherWorkstation) {
    testsupport::TempFolder root;
    const QString folder = root.Path();
    for (const char* name : {"W.db", "X.db"}) MakeTable(folder, name, 0);
    // Saves back to back, or every 1 to 2 ms.
    const auto saves = [&](qint64 first, int everyMs) {
        const QString sql = QStringLiteral("INSERT INTO main.data(Nr, Naam) VALUES (%1 + ?1, 'w'); "
                                           "INSERT INTO x.data(Nr, Naam) VALUES (%1 + ?1, 'w')")
                                .arg(first);
        return std::make_unique<db::testing::StreamingWriter>(root.File("W.db"), sql, everyMs,
                                                              db::testing::StreamingWriter::Attached{root.File("X.db"), "x"});
    };
    const int kills = qEnvironmentVariableIsSet("VUDA_KILLS") ? qEnvironmentVariableIntValue("VUDA_KILLS") : 30;
    for (int i = 0; i < kills; ++i) {
        const auto killed = saves(1000000LL * (i + 1), 0);
        ASSERT_TRUE(killed->Writes());
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(20000)));
        killed->Kill();
    }
    const QStringList left = QDir(folder).entryList({"*-mj*"}, QDir::Files);
    ASSERT_FALSE(left.isEmpty());
    {
        const auto other = saves(0, 1);
        ASSERT_TRUE(other->Writes());
        ASSERT_TRUE(other->NextCommit());
        db::TableFile::RemoveLeftovers(folder);
        ASSERT_TRUE(other->NextCommit());
        EXPECT_GT(other->Stop(), 0);
    }
    QStringList still = QDir(folder).entryList({"*-mj*"}, QDir::Files);
    still.removeIf([&](const QString& name) { return !left.contains(name); });
    const qsizetype kept = still.size();
    still.removeIf([&](const QString& name) { return Empty(folder, name); });
    EXPECT_EQ(Names(still), "") << left.size() << " left by the kills";
    RecordProperty("empty super-journals left by the kills", int(kept - still.size()));
    for (const char* name : {"W.db", "X.db"}) EXPECT_EQ(IntegrityCheck(root.File(name)).toStdString(), "ok") << name;
    const char* rows = "SELECT group_concat(Nr, ' ') FROM (SELECT Nr FROM data ORDER BY Nr)";
    EXPECT_EQ(db::testing::Rows(root.File("W.db"), rows).toStdString(), db::testing::Rows(root.File("X.db"), rows).toStdString());
    RecordProperty("super-journals left by the kills", int(left.size()));
}

// What the start's clean-up takes for a super-journal: only a file of
// SQLite's own making, as its content says (the names of the journals of a
// commit over several files, each ended by a NUL), that no journal can play
// back any more. A name like one is not enough: the file under it, and
// what a link under it leads to, stay as they are; so does one that names a
// journal in a folder that is not there to be looked at.
TEST(TableFileJournal, ASuperJournalGoesOnlyWhereItIsOneAndNoJournalCanNeedIt) {
    testsupport::TempFolder root;
    testsupport::TempFolder elsewhere(false);
    const QString folder = root.Path();
    for (const char* name : {"W.db", "X.db"}) MakeTable(folder, name, 1);
    const QByteArray journals = (root.File("W.db") + "-journal").toUtf8() + '\0' + (root.File("X.db") + "-journal").toUtf8() + '\0';
    const QByteArray victim = elsewhere.File("bewaard.txt").toUtf8();
    elsewhere.Write("bewaard.txt", journals);
    const struct {
        const char* what;
        const char* name;
        QByteArray content;  // empty: a link to the victim
        bool goes;
    } cases[] = {
        {"SQLite's own, of a commit that ended", "W.db-mj0A1B2C93D", journals, true},
        {"a user's notes", "W.db-mj1A1B2C93D", "Notities van de hokken\n", false},
        {"names that are no journals", "W.db-mj2A1B2C93D", QByteArray("/tmp/een\0/tmp/twee\0", 18), false},
        {"an empty file", "W.db-mj3A1B2C93D", "", false},
        {"a link to a file of journal names", "W.db-mj4A1B2C93D", {}, false},
        {"one that names a journal in a folder that is not there", "W.db-mj5A1B2C93D",
         journals + "/media/weg-9b8c7d6e/Y.db-journal" + '\0', false},
    };
    for (const auto& c : cases) {
        if (c.content.isNull()) {
            ASSERT_EQ(::symlink(victim.constData(), QFile::encodeName(root.File(c.name)).constData()), 0);
        } else {
            root.Write(c.name, c.content);
        }
    }
    db::TableFile::RemoveLeftovers(folder);
    for (const auto& c : cases) {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(root.File(c.name)).constData(), &st) == 0, !c.goes) << c.what;
    }
    EXPECT_EQ(testsupport::ReadFile(elsewhere.File("bewaard.txt")), journals);
    for (const char* name : {"W.db", "X.db"}) EXPECT_EQ(RowCount(root.File(name)), 1) << name;
}

}  // namespace

namespace {

// The start's clean-up of the folder in a child process: whether it ended
// (the child said so on a pipe) before `guard` seconds passed. One that
// waits for ever is killed.
bool CleanUpEnds(const QString& folder, int guard = 30) {
    int done[2];
    if (pipe(done) != 0) return false;
    const pid_t child = fork();
    if (child == 0) {
        close(done[0]);
        db::TableFile::RemoveLeftovers(folder);
        _exit(write(done[1], "k", 1) == 1 ? 0 : 1);
    }
    close(done[1]);
    pollfd said{done[0], POLLIN, 0};
    const bool ended = poll(&said, 1, guard * 1000) == 1;
    close(done[0]);
    if (!ended) kill(child, SIGKILL);
    Reap(child);
    return ended;
}

}  // namespace

// Anything a user or another workstation can put into a table's folder
// under a journal's name (a FIFO, a link to one, a folder, a file far
// larger than any journal) beside a super-journal that waits: the start's
// clean-up reads only regular files and ends, removing the super-journal of
// the commit that ended; the tables stay whole. A FIFO beside a table is
// not opened by the engine either. Before, the clean-up (and the engine,
// as it looked whether the journal was hot) waited for a writer of the
// FIFO for ever.
TEST(TableFileJournal, NothingUnderAJournalsNameStopsTheCleanUp) {
    const struct {
        const char* what;
        const char* name;  // beside the tables W.db and X.db the super-journal names
        std::function<bool(const QString& path, const QString& elsewhere)> make;
    } cases[] = {
        {"a FIFO of no table's", "notities-journal", [](const QString& p, const QString&) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a FIFO in the place of a named table's journal", "X.db-journal",
         [](const QString& p, const QString&) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a link to a FIFO", "notities-journal",
         [](const QString& p, const QString& elsewhere) {
             const QByteArray fifo = QFile::encodeName(elsewhere + "/fifo");
             return mkfifo(fifo.constData(), 0600) == 0 && symlink(fifo.constData(), QFile::encodeName(p).constData()) == 0;
         }},
        {"a folder", "notities-journal", [](const QString& p, const QString&) { return QDir().mkdir(p); }},
        {"a huge file", "notities-journal",
         [](const QString& p, const QString&) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(qint64(64) << 30);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder root, elsewhere(false);
        const QString folder = root.Path();
        for (const char* name : {"W.db", "X.db"}) MakeTable(folder, name, 1);
        root.Write("W.db-mj0A1B2C93D", (root.File("W.db") + "-journal").toUtf8() + '\0' + (root.File("X.db") + "-journal").toUtf8() + '\0');
        ASSERT_TRUE(c.make(root.File(c.name), elsewhere.Path()));
        ASSERT_TRUE(CleanUpEnds(folder));
        if (QString(c.name) != "X.db-journal") {
            EXPECT_EQ(SuperJournals(folder), "");
        }
        // Left as it was; then gone, for the tables to be counted by an
        // engine that would wait on it.
        struct stat st {};
        EXPECT_EQ(lstat(QFile::encodeName(root.File(c.name)).constData(), &st), 0);
        if (S_ISDIR(st.st_mode)) QDir(root.File(c.name)).removeRecursively();
        else QFile::remove(root.File(c.name));
        for (const char* name : {"W.db", "X.db"}) EXPECT_EQ(RowCount(root.File(name)), 1) << name;
    }
}

// A file named like a super-journal that names tables elsewhere (six, in a
// folder of another program's) is no matter of this folder's: it stays, and
// nothing it names is opened (no lock taken, no journal read, none played
// back), whether another program holds those tables' locks, writing, or
// not. Before, the clean-up opened each of them to take its write lock,
// waiting a second for each one held, and removed the file when none was.
TEST(TableFileJournal, ASuperJournalNamingTablesElsewhereStaysAndNothingElsewhereIsOpened) {
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "another program writes to the tables" : "no one holds the tables");
        testsupport::TempFolder root, other(false);
        QByteArray names;
        QStringList tables;
        for (int i = 1; i <= 6; ++i) {
            const QString name = QStringLiteral("T%1.db").arg(i);
            MakeTable(other.Path(), name, 1);
            tables << other.File(name);
            names += (other.File(name) + "-journal").toUtf8() + '\0';
        }
        MakeTable(root.Path(), "Duiven.db", 1);
        root.Write("Duiven.db-mj0000000AF", names);
        // Another program holding each table's write lock, a row written
        // (its journal there) and not committed.
        std::vector<std::unique_ptr<db::testing::LockingProcess>> holders;
        if (held) {
            for (const QString& t : tables) {
                holders.push_back(std::make_unique<db::testing::LockingProcess>(
                    t, 0, "BEGIN IMMEDIATE; INSERT INTO data(Nr, Naam) VALUES (99, 'w')"));
                ASSERT_TRUE(holders.back()->Holds()) << t.toStdString();
            }
            for (const QString& t : tables) ASSERT_TRUE(QFileInfo::exists(t + "-journal")) << t.toStdString();
        }
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(other.Path()).constData(), IN_OPEN | IN_ACCESS), 0);
        db::TableFile::RemoveLeftovers(root.Path());
        QStringList opened;
        char events[64 * 1024];
        for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len > 0) opened << QString::fromUtf8(e->name);
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        close(watch);
        opened.removeDuplicates();
        EXPECT_EQ(Names(opened), "");
        EXPECT_TRUE(QFileInfo::exists(root.File("Duiven.db-mj0000000AF")));
        // The last first: each holder has the pipes of those made before it.
        while (!holders.empty()) holders.pop_back();
        for (const QString& t : tables) EXPECT_EQ(RowCount(t), 1) << t.toStdString();
    }
}
