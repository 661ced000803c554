// A swap of many files over two folders: cut off by a kill, settled while a
// folder is offline, and with a file that cannot go back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/Swap.h"
#include "platform/fs/ContentDigest.h"
#include "platform/fs/tests/wissel-hulp/Proefwissel.h"
#include "testsupport/TempFolder.h"

namespace {

// The digest of bytes at hand whole (fs::ContentDigest).
QByteArray DigestOf(const QByteArray& bytes) {
    fs::ContentDigest d;
    d.Add(bytes.constData(), bytes.size());
    return d.Result();
}

using proefwissel::Kind;
using proefwissel::Stand;
using proefwissel::StandOf;

// The same kind with a hold on each target: Duiven.db cannot be held while
// another program is said to write to it.
bool duivenInUse = false;
const fs::SwapKind& HoldingKind() {
    static const fs::SwapKind kind(QStringLiteral(".wissel-proef"), [] {
        fs::SwapKind::Options o;
        o.hold = [](const QStringList& targets, QString* why) {
            for (const QString& target : targets)
                if (duivenInUse && target.endsWith("/Duiven.db")) *why = "in gebruik: " + target;
            return std::vector<std::shared_ptr<void>>(size_t(targets.size()));
        };
        return o;
    }());
    return kind;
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
    const Stand& oldHome = proefwissel::OldHome();
    const Stand& newHome = proefwissel::NewHome();
    const Stand& oldData = proefwissel::OldData();
    const Stand& newData = proefwissel::NewData();

    void Lay(const testsupport::TempFolder& folder, const Stand& stand) { proefwissel::Lay(folder.Path(), stand); }

    // The job: three files in the home (two replaced, one new), one in the
    // data folder.
    fs::SwapJob::Outcome Run(const fs::SwapKind& kind = Kind()) { return proefwissel::Run(home.Path(), data.Path(), kind); }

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
    // The points: the plan written, each of the four files moved, the plan
    // done; numbered from 0: killAt == kPoints kills none.
    constexpr int kPoints = proefwissel::kPoints;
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
    EXPECT_TRUE(still.waiting[0].files.join(u' ').contains(QDir::toNativeSeparators(home.File("sub/c.db"))))
        << still.waiting[0].files.join(u' ').toStdString();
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

namespace {

QByteArray IdentityOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

}  // namespace

// Plans another user of a shared folder may write, naming the loft's own
// files and folders by their device and inode (which anyone who can see a
// file can read) as done, with a step that fails so that they would be put
// back: no file or folder of the loft is touched, and what the plan brings
// along stays with it.
TEST_F(Swap, ACraftedPlanByIdentityTouchesNoFileOrFolderOfTheLoft) {
    const QByteArray h = QFile::encodeName(QDir(home.Path()).canonicalPath()), d = QFile::encodeName(QDir(data.Path()).canonicalPath());
    const QByteArray job = "0123456789abcdef0123456789abcdef";
    const QByteArray head = "vuda-wissel 1\ntaak " + job + "\nfase wisselen\nmap " + h + "\n";
    const struct {
        const char* what;
        std::function<QByteArray()> plan;  // made once the loft is laid
        bool inData;                        // with a work folder of the job in the data folder
    } cases[] = {
        {"Settings.cfg done by its identity, then a step that fails",
         [&] { return head + "stap 0 1 /Settings.cfg " + IdentityOf(home.File("Settings.cfg")) + "\nstap 0 1 /weg.db 1:1\n"; }, false},
        {"the data folder's Duiven.db done by its identity",
         [&] { return head + "map " + d + "\nstap 1 1 /Duiven.db " + IdentityOf(data.File("Duiven.db")) + "\nstap 0 1 /weg.db 1:1\n"; },
         true},
        {"the Fotos folder, new, by its identity",
         [&] { return head + "stap 0 0 /Fotos " + IdentityOf(home.File("Fotos")) + "\nstap 0 1 /weg.db 1:1\n"; }, false},
        {"a plan of this version naming an identity",
         [&] { return "vuda-wissel 2\ntaak " + job + "\nfase wisselen\nmap " + h + "\nstap 0 /Settings.cfg " +
                      IdentityOf(home.File("Settings.cfg")) + " -\n"; },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lay(home, oldHome);
        Lay(data, oldData);
        home.Write("Settings.cfg", "instellingen");
        QDir().mkpath(home.File("Fotos"));
        home.Write("Fotos/duif.jpg", "foto");
        const QByteArray plan = c.plan();
        for (const QString& w : {home.File(".wissel-proef"), data.File(".wissel-proef")}) {
            QDir().mkpath(w + "/old");
            QDir().mkpath(w + "/new");
            Write(w + "/old/0", "van het plan");
        }
        Write(home.File(".wissel-proef/plan"), plan);
        if (c.inData) Write(data.File(".wissel-proef/hoort-bij"), QByteArray(h).toPercentEncoding("/") + "\n" + job + "\n");
        else QDir(data.File(".wissel-proef")).removeRecursively();

        fs::SettleSwaps(home.Path(), {&Kind()}, home.Path());

        EXPECT_EQ(testsupport::ReadFile(home.File("Settings.cfg")), "instellingen");
        EXPECT_EQ(testsupport::ReadFile(home.File("Fotos/duif.jpg")), "foto");
        EXPECT_EQ(testsupport::ReadFile(data.File("Duiven.db")), "oud d");
        EXPECT_EQ(testsupport::ReadFile(home.File(".wissel-proef/old/0")), "van het plan");
        EXPECT_EQ(testsupport::ReadFile(home.File(".wissel-proef/plan")), plan);
        if (c.inData) {
            EXPECT_EQ(testsupport::ReadFile(data.File(".wissel-proef/old/0")), "van het plan");
        }
        QDir(home.File(".wissel-proef")).removeRecursively();
        QDir(data.File(".wissel-proef")).removeRecursively();
    }
}

namespace {

QString takenPlace;  // where another program puts a file of its own once the plan stands
void AnotherProgramTakesThePlace(int point) {
    if (point == 0) Write(takenPlace, "van een ander programma");
}

}  // namespace

// Once the plan stands another program puts a file of its own where a new
// file is to go: the swap says that the place is taken, puts back what it
// replaced, and leaves that program's file as it is.
TEST_F(Swap, ANewFilesPlaceTakenByAnotherProgramIsSaidAndEverythingGoesBack) {
    Lay(home, oldHome);
    Lay(data, oldData);
    takenPlace = home.File("e.db");
    fs::testing::SetSwapObserver(AnotherProgramTakesThePlace);
    const fs::SwapJob::Outcome out = Run();
    fs::testing::SetSwapObserver(nullptr);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.failed, home.File("e.db"));
    EXPECT_EQ(out.why, "op die plaats staat al een bestand dat een ander programma er heeft neergezet");
    EXPECT_EQ(out.kept, QStringList());
    Stand expected = oldHome;
    expected.insert("e.db", "van een ander programma");
    EXPECT_EQ(StandOf(home.Path()), expected);
    EXPECT_EQ(StandOf(data.Path()), oldData);
    EXPECT_FALSE(HasWorkFolder(home.Path()));
}

namespace {

// A file's size and its time of last change in nanoseconds, as a plan
// records them: "<size>:<time>".
QByteArray SizeAndTime(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return "?";
    return QByteArray::number(qint64(st.st_size)) + ':' +
           QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

QByteArray planAtFirstPoint;
void KeepThePlan(int point) {
    if (point == 0) planAtFirstPoint = testsupport::ReadFile(QDir::currentPath() + "/.wissel-proef/plan");
}

}  // namespace

// Digests the caller made of new files while the bytes passed anyway (the
// unpacking that wrote them) go into the plan as told: the job reads no new
// file for them. The told digests here are of other bytes than the files',
// which shows where each came from; the file a step replaces the job digests
// itself. A file's size and time are recorded only where that time lies
// more than 2 s before the job looked (the old a.db, last changed an hour
// before): a new file just written could be saved into again within the
// same tick of a disk's clock, and only its content proves it unchanged.
TEST_F(Swap, DigestsToldByTheCallerGoIntoThePlanWithoutAReadOfTheirOwn) {
    Lay(home, oldHome);
    const struct timespec anHourAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(home.File("a.db")).constData(), anHourAgo, 0), 0);
    const QByteArray oldA = SizeAndTime(home.File("a.db"));
    const QByteArray toldA = DigestOf("gezegd: nieuw a"), toldE = DigestOf("gezegd: e");
    ASSERT_NE(toldA, DigestOf("nieuw a"));
    {
        fs::SwapJob job(Kind(), home.Path());
        ASSERT_EQ(job.Error(), "");
        const QString unpacked = job.Staged(home.Path(), "/uitgepakt");
        Write(unpacked, "nieuw a");
        ASSERT_EQ(job.Stage(home.Path(), "/a.db", unpacked, toldA), "");
        Write(job.Staged(home.Path(), "/e.db"), "nieuw e");
        job.Digested(home.Path(), "/e.db", toldE);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(home.Path());
        fs::testing::SetSwapObserver(KeepThePlan);
        const fs::SwapJob::Outcome out = job.Run({{home.Path(), "/a.db"}, {home.Path(), "/e.db"}});
        fs::testing::SetSwapObserver(nullptr);
        QDir::setCurrent(previous);
        ASSERT_TRUE(out.ok) << out.why.toStdString();
    }
    // A step: its folder, place, the new file's evidence and the old one's
    // ("k": a hard link, then the digest, and the size and the time of last
    // change of the file it names where they were recorded; "-": it
    // replaces none).
    ASSERT_TRUE(oldA.startsWith("5:")) << oldA.toStdString();  // "oud a"
    EXPECT_TRUE(planAtFirstPoint.contains("\nstap 0 /a.db k:" + toldA + " k:" + DigestOf(oldHome.value("a.db")) + ':' + oldA + "\n"))
        << planAtFirstPoint.toStdString();
    EXPECT_TRUE(planAtFirstPoint.contains("\nstap 0 /e.db k:" + toldE + " -\n")) << planAtFirstPoint.toStdString();
    Stand expected = oldHome;
    expected.insert("a.db", "nieuw a");
    expected.insert("e.db", "nieuw e");
    EXPECT_EQ(StandOf(home.Path()), expected);
    EXPECT_FALSE(HasWorkFolder(home.Path()));
}
