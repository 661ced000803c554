// A swap of many files over two folders: cut off by a kill, settled while a
// folder is offline, and with a file that cannot go back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/Swap.h"
#include "testsupport/TempFolder.h"

namespace {

const fs::SwapKind& Kind() {
    static const fs::SwapKind kind(QStringLiteral(".wissel-proef"), {});
    return kind;
}

// The same kind with a hold on each target: Duiven.db cannot be held while
// another program is said to write to it.
bool duivenInUse = false;
const fs::SwapKind& HoldingKind() {
    static const fs::SwapKind kind(QStringLiteral(".wissel-proef"), [] {
        fs::SwapKind::Options o;
        o.hold = [](const QString& target, QString* why) -> std::shared_ptr<void> {
            if (duivenInUse && target.endsWith("/Duiven.db")) *why = "in gebruik: " + target;
            return nullptr;
        };
        return o;
    }());
    return kind;
}

using Stand = QMap<QString, QByteArray>;

// The files directly in the folder and in its "sub", work folders left out.
Stand StandOf(const QString& folder) {
    Stand stand;
    for (const QString& sub : {QString(), QStringLiteral("sub/")})
        for (const QString& name : QDir(folder + u'/' + sub).entryList(QDir::Files | QDir::Hidden | QDir::System))
            stand.insert(sub + name, testsupport::ReadFile(folder + u'/' + sub + name));
    return stand;
}

bool HasWorkFolder(const QString& folder) { return QFileInfo::exists(folder + "/.wissel-proef"); }

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

int killAt = -1;
void KillAt(int point) {
    if (point == killAt) ::raise(SIGKILL);
}

class Swap : public ::testing::Test {
protected:
    testsupport::TempFolder home{false}, data{false};
    const Stand oldHome{{"a.db", "oud a"}, {"sub/c.db", "oud c"}, {"eigen.txt", "van de gebruiker"}};
    const Stand newHome{{"a.db", "nieuw a"}, {"sub/c.db", "nieuw c"}, {"e.db", "nieuw e"}, {"eigen.txt", "van de gebruiker"}};
    const Stand oldData{{"Duiven.db", "oud d"}};
    const Stand newData{{"Duiven.db", "nieuw d"}};

    void Lay(const testsupport::TempFolder& folder, const Stand& stand) {
        QDir(folder.Path()).removeRecursively();
        QDir().mkpath(folder.Path() + "/sub");
        for (auto it = stand.begin(); it != stand.end(); ++it) folder.Write(it.key(), it.value());
    }

    // The job: three files in the home (two replaced, one new), one in the
    // data folder.
    fs::SwapJob::Outcome Run(const fs::SwapKind& kind = Kind()) {
        fs::SwapJob job(kind, home.Path());
        EXPECT_EQ(job.Error(), "");
        EXPECT_EQ(job.Take(data.Path()), "");
        const std::vector<fs::SwapJob::Step> steps{
            {home.Path(), "/a.db"}, {home.Path(), "/sub/c.db"}, {home.Path(), "/e.db"}, {data.Path(), "/Duiven.db"}};
        for (const auto& s : steps) {
            QDir().mkpath(QFileInfo(job.Staged(s.folder, s.part)).path());
            const Stand& fresh = s.folder == home.Path() ? newHome : newData;
            Write(job.Staged(s.folder, s.part), fresh.value(s.part.mid(1)));
        }
        return job.Run(steps);
    }

    int RunInChild(void (*observer)(int)) {
        const pid_t child = fork();
        if (child == 0) {
            fs::testing::SetSwapObserver(observer);
            _exit(Run().ok ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
};

TEST_F(Swap, KilledAtAnyPointTheNextSettlingLeavesAllOldOrAllNewFilesAndNoWorkFolder) {
    // The points: the plan written, each of the four files moved, the plan gone.
    constexpr int kPoints = 1 + 4 + 1;  // numbered from 0: killAt == kPoints kills none
    for (killAt = 0; killAt <= kPoints; ++killAt) {
        SCOPED_TRACE(killAt);
        Lay(home, oldHome);
        Lay(data, oldData);
        const int status = RunInChild(KillAt);
        ASSERT_EQ(killAt == kPoints, WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const fs::SwapSettling settled = fs::SettleSwaps(home.Path(), {&Kind()});
        EXPECT_EQ(settled.notices, QStringList());
        // Once the plan stands every step can still be done: it is finished.
        EXPECT_EQ(StandOf(home.Path()), newHome);
        EXPECT_EQ(StandOf(data.Path()), newData);
        EXPECT_FALSE(HasWorkFolder(home.Path()));
        EXPECT_FALSE(HasWorkFolder(data.Path()));
    }
}

// A data location that is offline at a start (a share mounted late): the
// plan waits and says so, nothing is put back half; once the folder is back
// the next settling finishes the swap.
TEST_F(Swap, APlanWhoseFolderIsOfflineWaitsAndIsFinishedWhenItIsBack) {
    Lay(home, oldHome);
    Lay(data, oldData);
    killAt = 1;  // after a.db
    ASSERT_TRUE(WIFSIGNALED(RunInChild(KillAt)));
    const Stand half = StandOf(home.Path());
    ASSERT_EQ(half.value("a.db"), "nieuw a");
    const QString away = data.Path() + ".weg";
    ASSERT_TRUE(QDir().rename(data.Path(), away));

    const fs::SwapSettling offline = fs::SettleSwaps(home.Path(), {&Kind()});
    ASSERT_EQ(offline.waiting.size(), 1);
    EXPECT_TRUE(offline.waiting[0].why.contains(QDir::toNativeSeparators(data.Path()) + " is niet bereikbaar"))
        << offline.waiting[0].why.toStdString();
    EXPECT_EQ(offline.notices, QStringList());
    EXPECT_EQ(StandOf(home.Path()), half);
    EXPECT_TRUE(QFileInfo::exists(home.File(".wissel-proef/plan")));

    ASSERT_TRUE(QDir().rename(away, data.Path()));
    const fs::SwapSettling back = fs::SettleSwaps(home.Path(), {&Kind()});
    EXPECT_EQ(back.notices, QStringList());
    EXPECT_EQ(back.finished, 1);
    EXPECT_EQ(StandOf(home.Path()), newHome);
    EXPECT_EQ(StandOf(data.Path()), newData);
    EXPECT_FALSE(HasWorkFolder(home.Path()));
    EXPECT_FALSE(HasWorkFolder(data.Path()));
}

// A target that cannot be held (another program writes to it) refuses the
// job before any file is moved, naming it; a settling of a cut-off job then
// leaves its plan to wait, and finishes it once the target can be held.
TEST_F(Swap, ATargetThatCannotBeHeldRefusesTheJobOrLetsThePlanWait) {
    Lay(home, oldHome);
    Lay(data, oldData);
    duivenInUse = true;
    const fs::SwapJob::Outcome refused = Run(HoldingKind());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.failed.toStdString(), "");
    EXPECT_EQ(refused.why.toStdString(), ("in gebruik: " + data.File("Duiven.db")).toStdString());
    EXPECT_EQ(StandOf(home.Path()), oldHome);
    EXPECT_EQ(StandOf(data.Path()), oldData);
    EXPECT_FALSE(HasWorkFolder(home.Path()));
    EXPECT_FALSE(HasWorkFolder(data.Path()));

    killAt = 1;  // after a.db
    ASSERT_TRUE(WIFSIGNALED(RunInChild(KillAt)));
    const Stand half = StandOf(home.Path());
    const fs::SwapSettling waits = fs::SettleSwaps(home.Path(), {&HoldingKind()});
    ASSERT_EQ(waits.waiting.size(), 1);
    EXPECT_TRUE(waits.waiting[0].why.contains("in gebruik: " + data.File("Duiven.db"))) << waits.waiting[0].why.toStdString();
    EXPECT_EQ(waits.finished + waits.undone, 0);
    EXPECT_EQ(StandOf(home.Path()), half);
    EXPECT_EQ(StandOf(data.Path()), oldData);

    duivenInUse = false;
    const fs::SwapSettling settled = fs::SettleSwaps(home.Path(), {&HoldingKind()});
    EXPECT_EQ(settled.notices, QStringList());
    EXPECT_EQ(settled.finished, 1);
    EXPECT_EQ(StandOf(home.Path()), newHome);
    EXPECT_EQ(StandOf(data.Path()), newData);
    EXPECT_FALSE(HasWorkFolder(home.Path()));
    EXPECT_FALSE(HasWorkFolder(data.Path()));
}

// A swap that fails puts back what it replaced; a file whose place cannot
// be reached (its folder now a link) is kept with the plan and named, and a
// later settling puts it back once it can.
QString homePath, dataPath;
void SubBecomesALinkAndTheDataFileGoes(int point) {
    if (point != 2) return;  // a.db and sub/c.db moved
    QDir().rename(homePath + "/sub", homePath + "/sub.weg");
    QFile::link(homePath + "/sub.weg", homePath + "/sub");
    QFile::remove(dataPath + "/.wissel-proef/new/Duiven.db");
}

TEST_F(Swap, AFileThatCannotGoBackIsKeptWithThePlanAndNamed) {
    Lay(home, oldHome);
    Lay(data, oldData);
    homePath = home.Path();
    dataPath = data.Path();
    fs::testing::SetSwapObserver(SubBecomesALinkAndTheDataFileGoes);
    const fs::SwapJob::Outcome out = Run();
    fs::testing::SetSwapObserver(nullptr);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.failed, data.File("Duiven.db"));
    ASSERT_EQ(out.kept.size(), 1);
    const QString kept = home.File(".wissel-proef/old/1");
    EXPECT_EQ(out.kept[0], QDir::toNativeSeparators(home.File("sub/c.db")) + " (bewaard als " + QDir::toNativeSeparators(kept) + ")");
    EXPECT_EQ(testsupport::ReadFile(kept), "oud c");
    // The rest is back as it was.
    EXPECT_EQ(testsupport::ReadFile(home.File("a.db")), "oud a");
    EXPECT_EQ(StandOf(data.Path()), oldData);

    // While the place is a link the plan stays, named.
    const fs::SwapSettling still = fs::SettleSwaps(home.Path(), {&Kind()});
    ASSERT_EQ(still.waiting.size(), 1);
    EXPECT_TRUE(still.waiting[0].why.contains(QDir::toNativeSeparators(home.File("sub/c.db")))) << still.waiting[0].why.toStdString();
    EXPECT_EQ(testsupport::ReadFile(kept), "oud c");

    ASSERT_TRUE(QFile::remove(home.File("sub")));
    ASSERT_TRUE(QDir().rename(home.File("sub.weg"), home.File("sub")));
    const fs::SwapSettling back = fs::SettleSwaps(home.Path(), {&Kind()});
    EXPECT_EQ(back.notices, QStringList());
    EXPECT_EQ(back.undone, 1);
    EXPECT_EQ(StandOf(home.Path()), oldHome);
    EXPECT_EQ(StandOf(data.Path()), oldData);
    EXPECT_FALSE(HasWorkFolder(home.Path()));
    EXPECT_FALSE(HasWorkFolder(data.Path()));
}

}  // namespace
