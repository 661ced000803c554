// The work file in which Create builds a new table, beside other programs
// on the same folder: their start clean-up, and their own Create of the
// same table.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <csignal>

#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/fs/TempName.h"
#include "testsupport/TempFolder.h"

namespace {

db::TableDef Def(const QString& name, const QString& field) {
    db::TableDef d;
    d.fileName = name;
    d.fields = {db::Int32Field("Nr"), db::TextField(field, 20)};
    d.primaryKey = {"Nr"};
    return d;
}

// The child's exit code, or 100 + its signal.
int Reap(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1000;
    return WIFSIGNALED(status) ? 100 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The table's fields, read by a connection of its own ("" for no table).
QString Fields(const QString& path) {
    return db::testing::Rows(path, "SELECT group_concat(name, ';') FROM pragma_table_info('data')");
}

// Another program whose start clean-up runs over the folder again and
// again. Each pass it has ended is told through a pipe.
class CleaningProgram {
public:
    explicit CleaningProgram(const QString& folder) {
        if (pipe(passes_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(passes_[0]);
            for (;;) {
                db::TableFile::RemoveLeftovers(folder);
                if (write(passes_[1], "p", 1) != 1) _exit(0);
            }
        }
        close(passes_[1]);
    }
    ~CleaningProgram() {
        kill(child_, SIGKILL);
        Reap(child_);
        close(passes_[0]);
    }
    // Waits until a whole pass ran after this moment.
    void AwaitPass() {
        const int flags = fcntl(passes_[0], F_GETFL);
        fcntl(passes_[0], F_SETFL, flags | O_NONBLOCK);
        char buffer[256];
        while (read(passes_[0], buffer, sizeof buffer) > 0) {
        }
        fcntl(passes_[0], F_SETFL, flags);
        for (int i = 0; i < 2; ++i) ASSERT_EQ(read(passes_[0], buffer, 1), 1);
    }

private:
    int passes_[2] = {-1, -1};
    pid_t child_ = -1;
};

// Another program's start clean-up runs while the table is made, also in
// the moment the new table is whole and not yet in place: every Create
// succeeds with the table whole, and nothing of it is left.
TEST(CreateWorkFile, AnotherProgramsStartCleanUpLeavesACreateAtWorkAlone) {
    testsupport::TempFolder root;
    const QString w = root.File("W.db");
    CleaningProgram other(root.Path());
    db::TableFile::ObserveSteps([&](const char* step) {
        if (std::string(step) == "built") other.AwaitPass();
    });
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString field = QStringLiteral("Naam%1").arg(round);
        EXPECT_NO_THROW(db::TableFile::Create(root.Path(), Def("W.db", field)));
        EXPECT_EQ(db::testing::IntegrityCheck(w).toStdString(), "ok");
        EXPECT_EQ(Fields(w).toStdString(), ("Nr;" + field).toStdString());
    }
    db::TableFile::ObserveSteps({});
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files), QStringList{"W.db"});
}

// Two programs make the same table at once: the second begins while the
// first has its new table whole and not yet in place. Both succeed, and the
// table is the one put in place last, whole; no work file is left.
TEST(CreateWorkFile, TwoProgramsMakingTheSameTableEachPutAWholeTableInPlace) {
    testsupport::TempFolder root;
    const QString w = root.File("W.db");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t second = fork();
    if (second == 0) {
        close(go[1]);
        char c = 0;
        if (read(go[0], &c, 1) != 1) _exit(3);
        try {
            db::TableFile::Create(root.Path(), Def("W.db", "VanDeTweede"));
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    close(go[0]);
    int secondResult = -1;
    db::TableFile::ObserveSteps([&](const char* step) {
        if (std::string(step) != "built" || secondResult >= 0) return;
        EXPECT_EQ(write(go[1], "g", 1), 1);
        secondResult = Reap(second);
    });
    EXPECT_NO_THROW(db::TableFile::Create(root.Path(), Def("W.db", "VanDeEerste")));
    db::TableFile::ObserveSteps({});
    close(go[1]);
    EXPECT_EQ(secondResult, 0);
    EXPECT_EQ(db::testing::IntegrityCheck(w).toStdString(), "ok");
    EXPECT_EQ(Fields(w).toStdString(), "Nr;VanDeEerste");
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files), QStringList{"W.db"});
}

// The start clean-up takes the work files of Create that no one holds, with
// what SQLite kept beside them, and what SQLite kept beside one that is
// gone; a work file a Create at work holds stays, as does a file of the
// user that only looks like one.
TEST(CreateWorkFile, TheStartRemovesOnlyWorkFilesNoCreateHolds) {
    testsupport::TempFolder root;
    const fs::TempName& kind = db::TableFile::CreateWorkName();
    const QString left = kind.Make("W.db"), held = kind.Make("V.db"), gone = kind.Make("X.db");
    root.Write(left, "half a table");
    root.Write(left + "-journal", "its journal");
    root.Write(held, "a table being made");
    root.Write(gone + "-journal", "a journal whose table went");
    root.Write("W.db.1234ABCD.tmp-creation", "the user's");
    const fs::Holder creating(root.File(held));
    ASSERT_TRUE(creating.Holds());
    db::TableFile::RemoveLeftovers(root.Path());
    QStringList expected{held, "W.db.1234ABCD.tmp-creation"};
    expected.sort();
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files), expected);
}

}  // namespace
