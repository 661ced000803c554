// A table another workstation replaces while this program has it open: it
// makes the table anew (Create) or renames another table onto its name.
// The next read of this program shows the table that now has the name; a
// change that was pending is refused, naming the table as replaced, and
// nothing is ever written into the file that lost the name. Another program
// may also copy a table over it in place (the same file, new content): a
// table of another layout is refused, one of the same layout is read anew.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <string>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/tests/DbFixture.h"

namespace {

using db::testing::Rows;

db::TableDef WorkDef(const QString& name, const QString& extra = {}) {
    db::TableDef d;
    d.fileName = name;
    d.fields = {db::Int32Field("Nr"), db::TextField("Naam", 20)};
    if (!extra.isEmpty()) d.fields.push_back(db::TextField(extra, 10));
    d.primaryKey = {"Nr"};
    d.indexes = {{"OpNaam", {"Naam"}, false, true, false}};
    return d;
}

// Rows numbered from 1, each named `name`.
void Fill(const QString& folder, const QString& table, int rows, const QString& name) {
    auto file = db::TableFile::Open(folder, table);
    for (int i = 1; i <= rows; ++i) file->Insert({"Nr", "Naam"}, {qint64(i), name});
}

// The program of another workstation on the same folder: a process of its
// own, started before this one opens any table, that does what it is told
// through a pipe and says whether it went well.
class OtherWorkstation {
public:
    enum Job : char {
        Recreate = 'c',        // W.db made anew, with 2 rows "nieuw"
        RecreateOther = 'o',   // W.db made anew with another layout, 1 row "anders"
        RenameOnto = 'r',      // S.db renamed onto W.db
        RemoveIt = 'x',        // W.db removed
        MoveOnto = 'm',        // S.db renamed onto W.db as a tool does: one rename, no lock taken
        CopyOver = 'p',        // the bytes of C.db written over W.db in place, as cp does
        CutToNothing = 'z',    // W.db cut to 0 bytes, as cp leaves it for a moment
    };

    explicit OtherWorkstation(const QString& folder) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            for (char job = 0; read(toChild[0], &job, 1) == 1;) {
                char ok = '1';
                try {
                    Do(folder, Job(job));
                    ok = '0';
                } catch (...) {
                }
                if (write(fromChild[1], &ok, 1) != 1) break;
            }
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        to_ = toChild[1];
        from_ = fromChild[0];
    }
    ~OtherWorkstation() {
        close(to_);
        close(from_);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    // True when the job was done.
    bool Run(Job job) {
        char ok = 0;
        return write(to_, &job, 1) == 1 && read(from_, &ok, 1) == 1 && ok == '0';
    }

private:
    static void Do(const QString& folder, Job job) {
        switch (job) {
            case Recreate:
                db::TableFile::Create(folder, WorkDef("W.db"));
                Fill(folder, "W.db", 2, "nieuw");
                break;
            case RecreateOther:
                db::TableFile::Create(folder, WorkDef("W.db", "Extra"));
                Fill(folder, "W.db", 1, "anders");
                break;
            case RenameOnto: db::TableFile::Rename(folder, "S.db", "W.db"); break;
            case RemoveIt: db::TableFile::Remove(folder, "W.db"); break;
            case MoveOnto:
                if (::rename(QFile::encodeName(folder + "/S.db").constData(), QFile::encodeName(folder + "/W.db").constData()) != 0)
                    throw std::runtime_error("rename");
                break;
            case CutToNothing: {
                const int fd = ::open(QFile::encodeName(folder + "/W.db").constData(), O_WRONLY | O_TRUNC);
                if (fd < 0) throw std::runtime_error("W.db");
                ::close(fd);
                break;
            }
            case CopyOver: {
                QFile from(folder + "/C.db");
                if (!from.open(QIODevice::ReadOnly)) throw std::runtime_error("C.db");
                const QByteArray bytes = from.readAll();
                const int fd = ::open(QFile::encodeName(folder + "/W.db").constData(), O_WRONLY | O_TRUNC);
                const bool whole = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
                if (fd >= 0) ::close(fd);
                if (!whole) throw std::runtime_error("W.db");
                break;
            }
        }
    }
    pid_t child_ = -1;
    int to_ = -1, from_ = -1;
};

const QString kReplaced = QStringLiteral("Tabel %1 is vervangen door een ander programma; de wijziging is niet opgeslagen");

struct ReplacedTable : ::testing::Test {
    testsupport::TempFolder folder;
    QString w = folder.File("W.db");
    // W.db with 3 rows "oud", S.db with 5 rows "ander".
    void SetUp() override {
        db::TableFile::Create(folder.Path(), WorkDef("W.db"));
        Fill(folder.Path(), "W.db", 3, "oud");
        db::TableFile::Create(folder.Path(), WorkDef("S.db"));
        Fill(folder.Path(), "S.db", 5, "ander");
    }
    std::unique_ptr<db::Dataset> OpenW() {
        auto ds = std::make_unique<db::Dataset>("tbW");
        ds->SetDatabaseName(folder.Path());
        ds->SetTableName("W.db");
        ds->Open();
        return ds;
    }
    static QString Names(db::Dataset& ds) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("Naam").AsString();
        return out.join(',');
    }
    // What the file under the name holds, read by a connection of its own.
    QString OnDisk() const { return Rows(w, "SELECT group_concat(Naam) FROM (SELECT Naam FROM data ORDER BY Nr)"); }
    // After a refresh the cursor shows the rows `after`, and a record it
    // adds goes into the file under the name after them.
    void ShowsAndTakes(db::Dataset& ds, const std::string& after) {
        ds.Refresh();
        EXPECT_EQ(Names(ds).toStdString(), after);
        ds.Append();
        ds.FieldByName("Nr").SetAsInteger(99);
        ds.FieldByName("Naam").SetAsString("mijn");
        EXPECT_NO_THROW(ds.Post());
        EXPECT_EQ(OnDisk().toStdString(), after + ",mijn");
    }
};

// The replacements of another workstation, and what the table then holds.
struct Replacement {
    const char* name;
    OtherWorkstation::Job job;
    const char* after;
};
const Replacement kReplacements[] = {
    {"made anew", OtherWorkstation::Recreate, "nieuw,nieuw"},
    {"another table renamed onto it", OtherWorkstation::RenameOnto, "ander,ander,ander,ander,ander"},
};

// Idle while the other replaces the table: the next read shows the table
// that now has the name, as after another program's write, and a record
// added then goes into it. A transaction begun first (a work table filled
// anew) reads and fills that table too.
TEST_F(ReplacedTable, TheNextReadOrTransactionUsesTheTableThatNowHasTheName) {
    for (const Replacement& r : kReplacements) {
        SCOPED_TRACE(r.name);
        SetUp();
        OtherWorkstation other(folder.Path());
        auto ds = OpenW();
        ASSERT_EQ(Names(*ds).toStdString(), "oud,oud,oud");
        ASSERT_TRUE(other.Run(r.job));
        ShowsAndTakes(*ds, r.after);
    }
    for (const Replacement& r : kReplacements) {
        SCOPED_TRACE(std::string(r.name) + ", then a transaction");
        SetUp();
        OtherWorkstation other(folder.Path());
        auto file = db::TableFile::Open(folder.Path(), "W.db");
        ASSERT_TRUE(other.Run(r.job));
        file->Begin();
        {
            db::Stmt count = file->Read("SELECT count(*) FROM data");
            ASSERT_TRUE(count.Step());
            EXPECT_EQ(count.Int64(0), QString(r.after).count(',') + 1);
        }
        file->Insert({"Nr", "Naam"}, {qint64(99), "mijn"});
        EXPECT_NO_THROW(file->Commit());
        EXPECT_EQ(OnDisk().toStdString(), std::string(r.after) + ",mijn");
    }
}

// A write that comes before any read: refused in Dutch, naming the table as
// replaced; nothing is written into either file. Tried again, it goes into
// the table that now has the name.
TEST_F(ReplacedTable, AWriteBeforeAnyReadIsRefusedAndThenGoesIntoTheNewTable) {
    for (const Replacement& r : kReplacements) {
        SCOPED_TRACE(r.name);
        SetUp();
        OtherWorkstation other(folder.Path());
        auto file = db::TableFile::Open(folder.Path(), "W.db");
        ASSERT_TRUE(other.Run(r.job));
        try {
            file->Insert({"Nr", "Naam"}, {qint64(99), "mijn"});
            ADD_FAILURE() << "written";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Message().toStdString(), kReplaced.arg(w).toStdString());
        }
        EXPECT_EQ(OnDisk().toStdString(), r.after);
        EXPECT_NO_THROW(file->Insert({"Nr", "Naam"}, {qint64(99), "mijn"}));
        EXPECT_EQ(OnDisk().toStdString(), std::string(r.after) + ",mijn");
    }
}

// An edit under way while the other replaces the table: what comes first
// (the post, a transaction over the table and another to post it in, a read
// of another cursor) is refused, naming the table as replaced, and the
// table that now has the name stays as the other left it. Once the edit is
// given up, reads show that table and the edit can be made again.
TEST_F(ReplacedTable, APendingEditIsRefusedNamingTheTableAsReplaced) {
    struct Next {
        const char* name;
        std::function<void(db::Dataset& edited, db::Dataset& other, db::Dataset& elsewhere)> run;
    } nexts[] = {
        {"post", [](db::Dataset& edited, db::Dataset&, db::Dataset&) { edited.Post(); }},
        {"transaction over two tables", [](db::Dataset& edited, db::Dataset&, db::Dataset& elsewhere) {
             db::Transaction tx({&edited, &elsewhere});
             edited.Post();
             tx.Commit();
         }},
        {"read of another cursor", [](db::Dataset&, db::Dataset& other, db::Dataset&) { other.Refresh(); }},
    };
    for (const Replacement& r : kReplacements) {
        for (const Next& next : nexts) {
            SCOPED_TRACE(std::string(r.name) + ", then " + next.name);
            SetUp();
            db::TableFile::Create(folder.Path(), WorkDef("V.db"));
            OtherWorkstation other(folder.Path());
            auto ds = OpenW();
            auto lookup = OpenW();
            db::Dataset v;
            v.SetDatabaseName(folder.Path());
            v.SetTableName("V.db");
            v.Open();
            ds->First();
            ds->Edit();
            ds->FieldByName("Naam").SetAsString("mijn");
            ASSERT_TRUE(other.Run(r.job));
            try {
                next.run(*ds, *lookup, v);
                ADD_FAILURE() << "done";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.Message().toStdString(), kReplaced.arg(w).toStdString());
            }
            EXPECT_EQ(OnDisk().toStdString(), r.after);
            ds->Cancel();
            EXPECT_EQ(Names(*ds).toStdString(), r.after);
            ds->First();
            ds->Edit();
            ds->FieldByName("Naam").SetAsString("mijn");
            EXPECT_NO_THROW(ds->Post());
            EXPECT_EQ(OnDisk().section(',', 0, 0).toStdString(), "mijn");
        }
    }
}

// Replaced by a table of another layout, or removed: the next read says so
// in Dutch, naming the table, and shows nothing of the old file.
TEST_F(ReplacedTable, ATableOfAnotherLayoutOrNoneIsNamedInDutch) {
    struct Case {
        const char* name;
        OtherWorkstation::Job job;
        QString message;
    } cases[] = {
        {"another layout", OtherWorkstation::RecreateOther,
         QStringLiteral("Tabel %1 is door een ander programma vervangen door een tabel van een andere opbouw; sluit de tabel en open haar opnieuw")},
        {"removed", OtherWorkstation::RemoveIt, QStringLiteral("Tabel %1 is verwijderd door een ander programma")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        OtherWorkstation other(folder.Path());
        auto ds = OpenW();
        ASSERT_EQ(Names(*ds).toStdString(), "oud,oud,oud");
        ASSERT_TRUE(other.Run(c.job));
        try {
            ds->Refresh();
            ADD_FAILURE() << "read: " << Names(*ds).toStdString();
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Message().toStdString(), c.message.arg(w).toStdString());
        }
    }
}

// A change under way while another program renames a table onto the name,
// as a tool does, without a lock: the commit would go into the file that
// lost the name. It is refused, naming the table as replaced, and nothing
// of it is saved, in either file of a transaction over two. The next
// transaction goes into the table that now has the name.
TEST_F(ReplacedTable, ACommitIntoATableThatLostItsNameIsRefused) {
    struct Case {
        const char* name;
        std::vector<QString> files;  // W.db: the table renamed onto; the first is the transaction's main file
    } cases[] = {
        {"one table", {"W.db"}},
        {"two tables, the first renamed onto", {"W.db", "V.db"}},
        {"two tables, the second renamed onto", {"V.db", "W.db"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        db::TableFile::Create(folder.Path(), WorkDef("V.db"));
        OtherWorkstation other(folder.Path());
        std::vector<std::shared_ptr<db::TableFile>> files;
        for (const QString& name : c.files) files.push_back(db::TableFile::Open(folder.Path(), name));
        std::shared_ptr<db::AttachedFiles> group;
        if (files.size() > 1) group = db::AttachedFiles::Begin(files);
        else files.front()->Begin();
        for (auto& f : files) f->Insert({"Nr", "Naam"}, {qint64(99), "mijn"});
        ASSERT_TRUE(other.Run(OtherWorkstation::MoveOnto));
        try {
            if (group) group->Commit();
            else files.front()->Commit();
            ADD_FAILURE() << "committed";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Message().toStdString(), kReplaced.arg(w).toStdString());
        }
        EXPECT_EQ(OnDisk().toStdString(), "ander,ander,ander,ander,ander");
        EXPECT_EQ(db::testing::RowCount(folder.File("V.db")), 0);
        EXPECT_FALSE(files.front()->InTransaction());
        auto file = db::TableFile::Open(folder.Path(), "W.db");
        file->Begin();
        file->Insert({"Nr", "Naam"}, {qint64(99), "mijn"});
        EXPECT_NO_THROW(file->Commit());
        EXPECT_EQ(OnDisk().toStdString(), "ander,ander,ander,ander,ander,mijn");
    }
}

// The file's bytes as they are on disk.
QByteArray BytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another program copies a table over W.db in place. A copy of another
// layout is refused in Dutch at the next read and at a write, and stays as
// it was copied, byte for byte; one of the same layout is read anew as after
// another program's write, and a write goes into it. Also where the copy
// carries the very counters of W.db's header (the change counter, the page
// count and the free list, bytes 24-39, and the counter and version of the
// last write, bytes 92-99), so that the engine takes nothing for changed.
TEST_F(ReplacedTable, ATableCopiedOverInPlaceIsJudgedAnew) {
    const QString kOtherLayout = QStringLiteral(
        "Tabel %1 is door een ander programma vervangen door een tabel van een andere opbouw; sluit de tabel en open haar opnieuw");
    struct Case {
        const char* name;
        bool otherLayout;
        bool sameCounters;
        const char* after;  // the rows the copy shows, for a copy of the same layout
    } cases[] = {
        {"another layout, other counters", true, false, nullptr},
        {"another layout, the same counters", true, true, nullptr},
        {"the same layout, other counters", false, false, "kopie,kopie"},
        {"the same layout and counters, another user version", false, true, "kopie,kopie"},
    };
    // The copy, as C.db: made with 1 or 2 rows, so its change counter is not W.db's (4 commits).
    const auto makeCopy = [&](const Case& c) {
        const QString copy = folder.File("C.db");
        QFile::remove(copy);
        if (c.otherLayout) {
            db::TableFile::Create(folder.Path(), WorkDef("C.db", "Extra"));
            Fill(folder.Path(), "C.db", 1, "anders");
        } else {
            db::TableFile::Create(folder.Path(), WorkDef("C.db"));
            Fill(folder.Path(), "C.db", 2, "kopie");
            // A header that differs from W.db's beyond the counters.
            if (c.sameCounters) db::testing::RunSql(copy, "PRAGMA user_version=7");
        }
        QByteArray bytes = BytesOf(copy);
        if (c.sameCounters) {
            const QByteArray now = BytesOf(w);
            EXPECT_EQ(bytes.size(), now.size());  // as many pages as the header taken from W.db says
            bytes.replace(24, 16, now.mid(24, 16));
            bytes.replace(92, 8, now.mid(92, 8));
            QFile out(copy);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size());
        }
        return bytes;
    };
    const auto refused = [&](const std::function<void()>& use) {
        try {
            use();
            ADD_FAILURE() << "done";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Message().toStdString(), kOtherLayout.arg(w).toStdString());
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        OtherWorkstation other(folder.Path());
        auto ds = OpenW();
        ASSERT_EQ(Names(*ds).toStdString(), "oud,oud,oud");
        const QByteArray copy = makeCopy(c);
        ASSERT_TRUE(other.Run(OtherWorkstation::CopyOver));
        auto file = db::TableFile::Open(folder.Path(), "W.db");
        if (c.otherLayout) {
            refused([&] { ds->Refresh(); });
            refused([&] { file->Insert({"Nr", "Naam"}, {qint64(99), "mijn"}); });
            refused([&] { file->Begin(); });
            EXPECT_TRUE(BytesOf(w) == copy);
        } else {
            ShowsAndTakes(*ds, c.after);
            EXPECT_EQ(db::testing::IntegrityCheck(w).toStdString(), "ok");
        }
    }
    // A write that comes first, before any read.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", then a write");
        SetUp();
        OtherWorkstation other(folder.Path());
        auto file = db::TableFile::Open(folder.Path(), "W.db");
        ASSERT_EQ(OnDisk().toStdString(), "oud,oud,oud");
        const QByteArray copy = makeCopy(c);
        ASSERT_TRUE(other.Run(OtherWorkstation::CopyOver));
        if (c.otherLayout) {
            refused([&] { file->Insert({"Nr", "Naam"}, {qint64(99), "mijn"}); });
            EXPECT_TRUE(BytesOf(w) == copy);
        } else {
            EXPECT_NO_THROW(file->Insert({"Nr", "Naam"}, {qint64(99), "mijn"}));
            EXPECT_EQ(OnDisk().toStdString(), std::string(c.after) + ",mijn");
            EXPECT_EQ(db::testing::IntegrityCheck(w).toStdString(), "ok");
        }
    }
}

// The change counter of SQLite's header (offset 24, big-endian).
quint32 CounterOf(const QString& path) {
    const QByteArray b = BytesOf(path);
    quint32 v = 0;
    for (int i = 24; i < 28 && i < b.size(); ++i) v = (v << 8) | uchar(b[i]);
    return v;
}

// A commit of another process of this program (a helper), paused at the
// sync of the file whose name ends in `pausedFile` (its rollback journal
// where none is given) by a disk that takes its time (a library preloaded
// into the helper), while this process, as another program, does
// `meanwhile`. What the helper's table layer answered.
QString CommitPausedWhile(const QStringList& arguments, const std::function<void()>& meanwhile,
                          const std::string& pausedFile = "-journal") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    int tell[2], go[2], out[2];
    if (pipe(tell) != 0 || pipe(go) != 0 || pipe(out) != 0) return "no pipes";
    env.push_back(std::string("LD_PRELOAD=") + PAUSE_AT_SYNC);
    // The preloaded library comes before the sanitizer's runtime.
    env.push_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
    env.push_back("VX_SYNC_PAUSE=" + std::to_string(tell[1]) + "," + std::to_string(go[0]));
    env.push_back("VX_SYNC_PAUSE_FILE=" + pausedFile);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {COMMIT_WRITER};
    for (const QString& a : arguments) args.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(tell[0]);
        close(go[1]);
        close(out[0]);
        close(out[1]);
        execve(COMMIT_WRITER, argv.data(), envp.data());
        _exit(127);
    }
    close(tell[1]);
    close(go[0]);
    close(out[1]);
    char c = 0;
    const bool paused = read(tell[0], &c, 1) == 1;
    if (paused) meanwhile();
    c = 'g';
    const bool going = write(go[1], &c, 1) == 1;
    QByteArray said;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    close(tell[0]);
    close(go[1]);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!paused || !going) return "not paused: " + QString::fromUtf8(said).trimmed();
    return QString::fromUtf8(said).trimmed();
}

// Another program takes W.db's place while a commit into it is being
// written (the commit waits at a sync, as on a slow disk): it renames a
// table onto W.db while the commit syncs its journal, or copies W.db as it
// was before the change (cp of an earlier copy) over the file while the
// commit syncs W.db itself, its pages written and its journal still there;
// or such a copy that the sqlite3 shell then changed in three commits (its
// change counter three past the one it had, two past the one this commit
// writes).
// The change is not in the table under the name and is not reported saved,
// naming the table; in a transaction over two files, the other file has the
// change under its name, and the message says so. The table under the name
// stays as the other program left it.
TEST_F(ReplacedTable, AChangeWhoseTableIsReplacedWhileItsCommitIsWrittenIsNotReportedSaved) {
    const QString savedInV = QStringLiteral(". In %1 is zij wel opgeslagen, zodat de wijziging maar ten dele is bewaard: "
                                            "bekijk de gegevens zoals ze nu zijn en voer in wat ontbreekt.");
    struct Meanwhile {
        const char* name;
        OtherWorkstation::Job job;
        std::string pausedAt;  // the end of the name of the file whose sync waits
        const char* after;     // W.db's rows afterwards
        QStringList commits;   // of the shell on the copy before it is copied
    } meanwhiles[] = {
        {"another table renamed onto it", OtherWorkstation::MoveOnto, "-journal", "ander,ander,ander,ander,ander", {}},
        {"copied back over it as it was", OtherWorkstation::CopyOver, "/W.db", "oud,oud,oud", {}},
        {"copied back over it with three later commits", OtherWorkstation::CopyOver, "/W.db", "later,later,later",
         {"UPDATE data SET Naam = 'later' WHERE Nr = 1", "UPDATE data SET Naam = 'later' WHERE Nr = 2",
          "UPDATE data SET Naam = 'later' WHERE Nr = 3"}},
    };
    struct Case {
        const char* name;
        QStringList arguments;  // of the helper, after the folder
        bool two;
    } cases[] = {
        {"a post outside a transaction", {"insert", "W.db"}, false},
        {"a transaction", {"transaction", "W.db"}, false},
        {"a transaction over two files, the first taken over", {"two", "W.db", "V.db"}, true},
        {"a transaction over two files, the second taken over", {"two", "V.db", "W.db"}, true},
    };
    for (const Meanwhile& m : meanwhiles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ", " + c.name);
            SetUp();
            db::TableFile::Create(folder.Path(), WorkDef("V.db"));
            // W.db as it is before the change, to be copied back.
            QFile::remove(folder.File("C.db"));
            ASSERT_TRUE(QFile::copy(w, folder.File("C.db")));
            if (!m.commits.isEmpty()) {
                ASSERT_EQ(db::testing::RunSqlInOtherProcess(folder.File("C.db"), m.commits), "");
                ASSERT_EQ(CounterOf(folder.File("C.db")), CounterOf(w) + 3);
            }
            OtherWorkstation other(folder.Path());
            const QString said = CommitPausedWhile(
                QStringList{folder.Path()} + c.arguments, [&] { EXPECT_TRUE(other.Run(m.job)); }, m.pausedAt);
            const QString expected = kReplaced.arg(w) + (c.two ? savedInV.arg(folder.File("V.db")) : QString());
            EXPECT_EQ(said.toStdString(), expected.toStdString());
            EXPECT_EQ(OnDisk().toStdString(), m.after);
            EXPECT_EQ(db::testing::IntegrityCheck(w).toStdString(), "ok");
            EXPECT_EQ(db::testing::RowCount(folder.File("V.db")), c.two ? 1 : 0);
        }
    }
}

// Another program copies a table over W.db in place while a change of this
// program is under way in a transaction (its pages are in the engine's
// cache, to be written at the commit): the commit is refused, naming the
// table, and nothing of it is written into the copy, in either file of a
// transaction over two. A copy of the same layout whose first page is W.db's
// (only the header's counters differ, as for an older copy of the same
// table), one whose first page differs, and one of another layout.
TEST_F(ReplacedTable, ACommitIntoATableCopiedOverInPlaceMeanwhileIsRefused) {
    struct Copy {
        const char* name;
        std::function<void(const QString& folder)> make;  // makes C.db
    } copies[] = {
        {"the same layout, the same first page", [](const QString& f) {
             db::TableFile::Create(f, WorkDef("C.db"));
             Fill(f, "C.db", 2, "kopie");
         }},
        {"the same layout, another first page", [](const QString& f) {
             db::TableFile::Create(f, WorkDef("C.db"));
             Fill(f, "C.db", 2, "kopie");
             db::testing::RunSql(f + "/C.db", "PRAGMA user_version=7");
         }},
        {"another layout", [](const QString& f) {
             db::TableFile::Create(f, WorkDef("C.db", "Extra"));
             Fill(f, "C.db", 1, "anders");
         }},
    };
    const std::vector<QString> transactions[] = {{"W.db"}, {"W.db", "V.db"}, {"V.db", "W.db"}};
    for (const Copy& copy : copies) {
        for (const std::vector<QString>& names : transactions) {
            SCOPED_TRACE(std::string(copy.name) + ", " + QStringList(names.begin(), names.end()).join('+').toStdString());
            SetUp();
            db::TableFile::Create(folder.Path(), WorkDef("V.db"));
            copy.make(folder.Path());
            const QByteArray copied = BytesOf(folder.File("C.db"));
            OtherWorkstation other(folder.Path());
            std::vector<std::shared_ptr<db::TableFile>> files;
            for (const QString& name : names) files.push_back(db::TableFile::Open(folder.Path(), name));
            std::shared_ptr<db::AttachedFiles> group;
            if (files.size() > 1) group = db::AttachedFiles::Begin(files);
            else files.front()->Begin();
            for (auto& f : files) f->Insert({"Nr", "Naam"}, {qint64(99), "mijn"});
            ASSERT_TRUE(other.Run(OtherWorkstation::CopyOver));
            const QString said = db::testing::Refusal([&] {
                if (group) group->Commit();
                else files.front()->Commit();
            });
            EXPECT_EQ(said.toStdString(), kReplaced.arg(w).toStdString());
            EXPECT_TRUE(BytesOf(w) == copied);
            EXPECT_EQ(db::testing::RowCount(folder.File("V.db")), 0);
            EXPECT_FALSE(files.front()->InTransaction());
        }
    }
}

// W.db cut to 0 bytes by another program (as cp leaves a file it is about
// to fill) just after this program looked at it for a write: the write is
// refused in the words Open has for such a file, for a post outside a
// transaction and for a transaction's commit, and the file stays empty.
TEST_F(ReplacedTable, AWriteIntoATableCutToNothingIsSaidAsOpenSaysIt) {
    const QString kEmpty = QStringLiteral("Geen geldige tabel: %1 (het bestand is leeg, er staat geen tabel in)");
    struct Case {
        const char* name;
        std::function<void(db::TableFile&)> write;
    } cases[] = {
        {"a post outside a transaction", [](db::TableFile& f) { f.Insert({"Nr", "Naam"}, {qint64(99), "mijn"}); }},
        {"a transaction", [](db::TableFile& f) {
             f.Begin();
             try {
                 f.Insert({"Nr", "Naam"}, {qint64(99), "mijn"});
             } catch (...) {
                 f.Rollback();
                 throw;
             }
             f.Commit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        OtherWorkstation other(folder.Path());
        auto file = db::TableFile::Open(folder.Path(), "W.db");
        ASSERT_EQ(OnDisk().toStdString(), "oud,oud,oud");
        bool cut = false;
        db::TableFile::ObserveLooks([&] {
            if (cut) return;
            cut = true;
            EXPECT_TRUE(other.Run(OtherWorkstation::CutToNothing));
        });
        const QString said = db::testing::Refusal([&] { c.write(*file); });
        db::TableFile::ObserveLooks({});
        EXPECT_TRUE(cut);
        EXPECT_EQ(said.toStdString(), kEmpty.arg(w).toStdString());
        EXPECT_EQ(QFileInfo(w).size(), 0);
    }
}

// Another program copies a file over W.db in place (as cp does) just as
// this program writes to it: the write meets the copy under way, a file
// with no table "data" in it, and by the time the layer looks at the file
// under the name the copy is done, a sound table of the same layout (W.db
// as it was). The write is refused as replaced or damaged, not in the
// engine's words, and the copy stays as it is.
TEST_F(ReplacedTable, AWriteThatMeetsACopyUnderWayIsSaidAsReplacedOrDamaged) {
    const QString earlier = folder.File("Eerder.db");
    ASSERT_TRUE(QFile::copy(w, earlier));
    // Halfway: another table (its schema counted past W.db's, so that the
    // engine reads it anew).
    const QString halfway = folder.File("Half.db");
    const int version = Rows(w, "PRAGMA schema_version").toInt();
    QStringList made;
    for (int i = 0; i <= version; ++i) made << QStringLiteral("CREATE TABLE anders%1 (a)").arg(i);
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(halfway, made), "");
    const auto copyAs = [&](const QString& from) {
        QFile::remove(folder.File("C.db"));
        return QFile::copy(from, folder.File("C.db"));
    };
    OtherWorkstation other(folder.Path());
    auto file = db::TableFile::Open(folder.Path(), "W.db");
    ASSERT_EQ(OnDisk().toStdString(), "oud,oud,oud");
    db::TableFile::EndReads();
    bool begun = false, done = false;
    db::TableFile::ObserveLooks([&] {
        if (begun) return;
        begun = true;
        EXPECT_TRUE(copyAs(halfway) && other.Run(OtherWorkstation::CopyOver));
    });
    db::TableFile::ObserveSteps([&](const char* step) {
        if (std::string(step) != "met another file" || done) return;
        done = true;
        EXPECT_TRUE(copyAs(earlier) && other.Run(OtherWorkstation::CopyOver));
    });
    const QString said = db::testing::Refusal([&] { file->Insert({"Nr", "Naam"}, {qint64(99), "mijn"}); });
    db::TableFile::ObserveLooks({});
    db::TableFile::ObserveSteps({});
    EXPECT_TRUE(begun);
    EXPECT_TRUE(done);
    EXPECT_EQ(said.toStdString(),
              QStringLiteral("Tabel %1 is vervangen door een ander programma of beschadigd; de wijziging is niet opgeslagen")
                  .arg(w)
                  .toStdString());
    EXPECT_EQ(OnDisk().toStdString(), "oud,oud,oud");
}

}  // namespace
