// The engine's own recovery of a table, beside what anyone who can write the
// table's folder may put there: a journal that names a file elsewhere, or a
// huge file, as its commit's super-journal; a FIFO that a racer swaps in and
// out under the journal's name; a folder, a link or an unreadable file in
// the journal's place. The table's open ends, opens and removes nothing
// outside its folder, and names the file in the way.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <optional>

#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/testing/OrdinaryUser.h"
#include "platform/fs/PathText.h"
#include "testsupport/TempFolder.h"

namespace {

db::TableDef BirdsDef() {
    db::TableDef d;
    d.fileName = "Duiven.db";
    d.fields = {db::Int32Field("Nr"), db::TextField("Naam", 20)};
    d.primaryKey = {"Nr"};
    return d;
}

// Duiven.db in `folder`, with `rows` rows.
void MakeBirds(const QString& folder, int rows) {
    db::TableFile::Create(folder, BirdsDef());
    auto file = db::TableFile::Open(folder, "Duiven.db");
    file->Begin();
    for (int i = 1; i <= rows; ++i) file->Insert({"Nr", "Naam"}, {qint64(i), QStringLiteral("duif %1").arg(i)});
    file->Commit();
}

// Waits for the child; its signal (kill) or, when it ended, -(exit code).
int Reap(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1000;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

// Runs `work` in a child process and gives back what it wrote, once it said
// it ended; nothing when it did not end within `guard` seconds (a guard
// only, far more than the work takes: the child is then killed).
std::optional<QByteArray> InChild(const std::function<QByteArray()>& work, int guard = 120) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const QByteArray said = work() + '\n';
        _exit(write(pipeFds[1], said.constData(), size_t(said.size())) == said.size() ? 0 : 1);
    }
    close(pipeFds[1]);
    QByteArray said;
    bool ended = false;
    for (;;) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, guard * 1000) != 1) break;
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, n);
        if (said.endsWith('\n')) {
            ended = true;
            break;
        }
    }
    close(pipeFds[0]);
    if (!ended) kill(child, SIGKILL);
    Reap(child);
    if (!ended) return std::nullopt;
    said.chop(1);
    return said;
}

// The table's open: "ok", or the code and message of its refusal.
QByteArray OpenBirds(const QString& folder) {
    try {
        db::TableFile::Open(folder, "Duiven.db");
        return "ok";
    } catch (const db::DbError& e) {
        return QByteArray::number(e.Code()) + ' ' + e.Message().toUtf8();
    }
}

// The names of the files opened in the folder `inotify` watches since it
// was last asked.
QStringList Opened(int inotify) {
    QStringList opened;
    char events[64 * 1024];
    for (ssize_t n; (n = read(inotify, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->len > 0) opened << QString::fromUtf8(e->name);
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    opened.removeDuplicates();
    return opened;
}

bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

// A journal beside the table, written as the engine writes one, that names
// as its commit's super-journal a file the engine would remove once it has
// played the journal back: a letter in another folder, a file of the
// table's own folder under a name the engine gives no super-journal, a
// super-journal's name in another folder, or a sparse file of 64 MB under a
// super-journal's name beside the table (which the engine would read whole
// into memory, and look up every name it holds). The table refuses to open,
// naming the journal; the named file stays as it was, nothing in the other
// folder is opened, and the open ends. Before, the engine removed the file
// (the letter gone), or read the 64 MB for minutes before removing it.
TEST(EngineRecovery, AJournalNamingAFileItMayNotTouchIsRefusedAndTheFileStays) {
    const struct {
        const char* what;
        bool elsewhere;    // the named file lies in the other folder
        const char* name;  // the named file
        qint64 sparse;     // > 0: a sparse file of that size; else a letter
    } cases[] = {
        {"a letter in another folder", true, "brief.txt", 0},
        {"the settings of the loft, beside the table", false, "Settings.cfg", 0},
        {"a super-journal's name in another folder", true, "Duiven.db-mj0A1B2C93D", 0},
        {"a huge super-journal beside the table", false, "Duiven.db-mj0A1B2C93D", qint64(64) << 20},
    };
    const QByteArray letter = "Beste fokker,\nde duiven van het hok van Jansen staan op de lijst.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder root, other(false);
        MakeBirds(root.Path(), 3);
        const QString named = (c.elsewhere ? other : root).File(c.name);
        if (c.sparse > 0) {
            QFile f(named);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(c.sparse));
        } else {
            (c.elsewhere ? other : root).Write(c.name, letter);
        }
        const QString journal = root.File("Duiven.db-journal");
        root.Write("Duiven.db-journal", db::testing::JournalNaming(root.File("Duiven.db"), QFile::encodeName(named)));
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(other.Path()).constData(), IN_OPEN | IN_DELETE), 0);

        const std::optional<QByteArray> said = InChild([&] { return OpenBirds(root.Path()); });
        ASSERT_TRUE(said.has_value()) << "the table's open did not end";
        EXPECT_TRUE(said->startsWith(QByteArray::number(db::FileInTheWay) + ' ')) << said->toStdString();
        EXPECT_TRUE(said->contains(fs::Shown(journal).toUtf8())) << said->toStdString();
        EXPECT_TRUE(said->contains("verwijder het of geef het een andere naam")) << said->toStdString();
        EXPECT_EQ(Opened(watch).join(' ').toStdString(), "");
        close(watch);
        EXPECT_TRUE(Exists(named));
        if (Exists(named) && c.sparse > 0) {
            EXPECT_EQ(QFileInfo(named).size(), c.sparse);
        } else if (Exists(named)) {
            EXPECT_EQ(testsupport::ReadFile(named), letter);
        }
        // The journal is kept for the user to look at; once it is gone the
        // table opens with its rows.
        EXPECT_TRUE(Exists(journal));
        QFile::remove(journal);
        EXPECT_EQ(OpenBirds(root.Path()), "ok");
        EXPECT_EQ(db::testing::RowCount(root.File("Duiven.db")), 3);
    }
}

// A super-journal the engine itself made, beside the table, for a commit
// over two tables of the folder that was killed after it wrote the
// journals: the engine plays the journal back as before, and removes it.
TEST(EngineRecovery, ASuperJournalOfTheTablesOwnFolderIsPlayedBackAndRemoved) {
    testsupport::TempFolder root;
    MakeBirds(root.Path(), 3);
    const QString super = root.File("Duiven.db-mj0A1B2C93D");
    root.Write("Duiven.db-mj0A1B2C93D", QFile::encodeName(root.File("Duiven.db-journal")) + '\0' +
                                            QFile::encodeName(root.File("Vluchten.db-journal")) + '\0');
    root.Write("Duiven.db-journal", db::testing::JournalNaming(root.File("Duiven.db"), QFile::encodeName(super)));
    EXPECT_EQ(OpenBirds(root.Path()), "ok");
    EXPECT_FALSE(Exists(root.File("Duiven.db-journal")));
    EXPECT_FALSE(Exists(super));
}

// What anyone can put in the place of the journal or the log beside a
// table: a FIFO, a link to one, a folder, a file the program may not read.
// The open ends, the table is not opened, and its message names the file and
// says what to do with it. Before, the message said the table was read-only
// or could not be opened.
TEST(EngineRecovery, AFileInTheWayBesideATableIsNamed) {
    const struct {
        const char* what;
        const char* name;
        std::function<bool(const QString& path, const QString& elsewhere)> make;
        const char* words;
    } cases[] = {
        {"a FIFO at the journal", "Duiven.db-journal",
         [](const QString& p, const QString&) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, "is geen gewoon bestand"},
        {"a link to a FIFO at the journal", "Duiven.db-journal",
         [](const QString& p, const QString& elsewhere) {
             const QByteArray fifo = QFile::encodeName(elsewhere + "/fifo");
             return mkfifo(fifo.constData(), 0600) == 0 && symlink(fifo.constData(), QFile::encodeName(p).constData()) == 0;
         },
         "is een koppeling"},
        {"a folder at the journal", "Duiven.db-journal", [](const QString& p, const QString&) { return QDir().mkdir(p); }, "is een map"},
        {"a FIFO at the log", "Duiven.db-wal",
         [](const QString& p, const QString&) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, "is geen gewoon bestand"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder root, elsewhere(false);
        MakeBirds(root.Path(), 2);
        ASSERT_TRUE(c.make(root.File(c.name), elsewhere.Path()));
        const std::optional<QByteArray> said = InChild([&] { return OpenBirds(root.Path()); }, 60);
        ASSERT_TRUE(said.has_value()) << "the table's open did not end";
        EXPECT_TRUE(said->startsWith(QByteArray::number(db::FileInTheWay) + ' ')) << said->toStdString();
        EXPECT_TRUE(said->contains((fs::Shown(root.File(c.name)) + ' ' + c.words).toUtf8())) << said->toStdString();
        EXPECT_TRUE(said->contains("verwijder het of geef het een andere naam")) << said->toStdString();
    }
}

// A journal the program may not read (another user's, mode 000), seen by an
// ordinary user: named as such.
TEST(EngineRecovery, AnUnreadableJournalIsNamed) {
    testsupport::TempFolder root;
    MakeBirds(root.Path(), 2);
    QString whyNot;
    if (!db::testing::GiveToOrdinaryUser(root.Path(), &whyNot)) GTEST_SKIP() << whyNot.toStdString();
    const QString journal = root.File("Duiven.db-journal");
    root.Write("Duiven.db-journal", db::testing::JournalNaming(root.File("Duiven.db"), {}));
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0), 0);
    const std::optional<QByteArray> said = db::testing::AsOrdinaryUser([&] { return OpenBirds(root.Path()); }, &whyNot);
    ASSERT_TRUE(said.has_value()) << whyNot.toStdString();
    EXPECT_TRUE(said->startsWith(QByteArray::number(db::FileInTheWay) + ' ')) << said->toStdString();
    EXPECT_TRUE(said->contains((fs::Shown(journal) + " kan niet gelezen worden").toUtf8())) << said->toStdString();
}

// A racer (a process of its own) puts a regular file of 512 bytes and a
// FIFO in turn under the journal's name while a child opens the table again
// and again: every open ends, opened or refused naming the journal. Before,
// the file system looked at the name (a regular file) and the engine then
// opened it again, by then a FIFO, and waited for a writer for ever.
TEST(EngineRecovery, AFifoSwappedInUnderTheJournalsNameNeverStopsAnOpen) {
    testsupport::TempFolder root;
    MakeBirds(root.Path(), 2);
    const QByteArray journal = QFile::encodeName(root.File("Duiven.db-journal"));
    const QByteArray beside = QFile::encodeName(root.File("racer.other"));
    // The racer exchanges the two names, each time in one step: the
    // journal's name holds the regular file and the FIFO in turn, a few
    // microseconds each. One the engine removed is made again.
    const pid_t racer = fork();
    if (racer == 0) {
        const QByteArray zeros(512, '\0');
        for (;;) {
            if (::renameat2(AT_FDCWD, journal.constData(), AT_FDCWD, beside.constData(), RENAME_EXCHANGE) == 0) continue;
            ::unlink(journal.constData());
            ::unlink(beside.constData());
            const int fd = ::open(journal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || write(fd, zeros.constData(), size_t(zeros.size())) != zeros.size()) _exit(1);
            close(fd);
            if (mkfifo(beside.constData(), 0600) != 0) _exit(1);
        }
    }
    ASSERT_GT(racer, 0);
    constexpr int kOpens = 400;
    const std::optional<QByteArray> said = InChild(
        [&] {
            int opened = 0, refused = 0, other = 0;
            QByteArray others;
            for (int i = 0; i < kOpens; ++i) {
                const QByteArray r = OpenBirds(root.Path());
                if (r == "ok")
                    ++opened;
                else if (r.startsWith(QByteArray::number(db::FileInTheWay) + ' ') && r.contains(journal))
                    ++refused;
                else if (++other == 1)
                    others = r;
            }
            return QByteArray::number(opened) + ' ' + QByteArray::number(refused) + ' ' + QByteArray::number(other) + ' ' + others;
        },
        120);
    kill(racer, SIGKILL);
    Reap(racer);
    ASSERT_TRUE(said.has_value()) << "an open of the table did not end";
    const QList<QByteArray> counts = said->split(' ');
    RecordProperty("opened", counts.value(0).toStdString());
    RecordProperty("refused naming the journal", counts.value(1).toStdString());
    RecordProperty("failed otherwise", counts.value(2).toStdString());
    RecordProperty("the first of those", counts.mid(3).join(' ').toStdString());
    EXPECT_EQ(counts.value(0).toInt() + counts.value(1).toInt() + counts.value(2).toInt(), kOpens) << said->toStdString();
    ::unlink(journal.constData());
    EXPECT_EQ(OpenBirds(root.Path()), "ok");
}
