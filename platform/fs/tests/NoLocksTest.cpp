// The jobs of platform/fs on a file system where flock fails (a network
// share mounted without a lock service: ENOLCK), and on a share whose flock
// succeeds and excludes nobody (NFS mounted with "nolock"). Each job runs in
// a helper process with a library preloaded whose flock and statfs behave
// so.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <chrono>

#include "platform/fs/Cause.h"
#include "platform/fs/TempName.h"
#include "testsupport/Ouder.h"
#include "testsupport/TempFolder.h"

namespace {

struct Answer {
    int code = -1;
    QString said;
};

// The file system a helper sees: this one as it is, one whose flock fails,
// or a share whose flock holds nothing.
enum class Locks { AsTheyAre, None, ExcludingNobody };

QProcessEnvironment HelperEnvironment(Locks locks) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (locks != Locks::AsTheyAre) {
        env.insert("LD_PRELOAD", locks == Locks::None ? GEEN_FLOCK : GEEN_UITSLUITING);
        // The preloaded library comes before the sanitizer's runtime.
        env.insert("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
    }
    return env;
}

// The helper's job on the file system it is given.
Answer Helper(const QStringList& arguments, Locks locks) {
    QProcess helper;
    helper.setProcessEnvironment(HelperEnvironment(locks));
    helper.start(ZONDER_SLOTEN, arguments);
    if (!helper.waitForFinished(30000) || helper.exitStatus() != QProcess::NormalExit) return {};
    return {helper.exitCode(), QString::fromUtf8(helper.readAllStandardOutput()).trimmed()};
}

// The helper's job, on a file system without locks or (withoutLocks false)
// on this one as it is.
Answer Helper(const QStringList& arguments, bool withoutLocks = true) {
    return Helper(arguments, withoutLocks ? Locks::None : Locks::AsTheyAre);
}

class NoLocks : public ::testing::Test {
protected:
    void SetUp() override {
        // The helper's flock fails there as on such a share: nothing is held.
        folder.Write("Settings.cfg", "old");
        const Answer hold = Helper({"hold", folder.File("Settings.cfg")});
        ASSERT_EQ(hold.said.toStdString(), ("free " + fs::Cause(ENOLCK) + " held").toStdString());
    }
    testsupport::TempFolder folder{false};
};

TEST_F(NoLocks, AReplaceGoesOnUnheldAndLeavesNothingBehind) {
    const Answer run = Helper({"replace", folder.File("Settings.cfg"), "new"});
    EXPECT_EQ(run.said.toStdString(), "ok");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(testsupport::ReadFile(folder.File("Settings.cfg")), "new");
    EXPECT_EQ(testsupport::Entries(folder.Path()), "Settings.cfg");
}

TEST_F(NoLocks, AWorkFolderIsMadeUnheldAndGoesWithItsJob) {
    // Made, and counted as held: no one there can tell it is free.
    const Answer run = Helper({"workfolder", folder.Path()});
    EXPECT_EQ(run.said.toStdString(), "ok vast");
    EXPECT_EQ(testsupport::Entries(folder.Path()), "Settings.cfg");
}

TEST_F(NoLocks, TheCleanUpLeavesWhatItCannotHoldWhereALockingSystemRemovesIt) {
    // What a killed job left, and a user's look-alike.
    folder.Write(".Settings.cfg.0a1b2c3d.nieuw", "half");
    folder.Write(".controle-0a1b2c3d/Duiven.db", "half");  // the tables of a check
    folder.Write(".Settings.cfg.0A1B2C3D.nieuw", "van de gebruiker");
    const std::string before = testsupport::Entries(folder.Path());
    // There it cannot tell a running job's names from a dead one's.
    EXPECT_EQ(Helper({"cleanup", folder.Path()}).said.toStdString(), "0");
    EXPECT_EQ(testsupport::Entries(folder.Path()), before);
    // Where locks work, the same clean-up takes what no job holds.
    EXPECT_EQ(Helper({"cleanup", folder.Path()}, false).said.toStdString(), "2");
    EXPECT_EQ(testsupport::Entries(folder.Path()), ".Settings.cfg.0A1B2C3D.nieuw Settings.cfg");
}

// Where the lock cannot tell a running job from a dead one, the age does:
// what changed within the hour stays, what is older goes, and a job that
// runs on another workstation finishes as if no one had cleaned.
struct Share {
    const char* name;
    Locks locks;
};
void PrintTo(const Share& s, std::ostream* os) { *os << s.name; }

class ShareWithoutWorkingLocks : public ::testing::TestWithParam<Share> {
protected:
    testsupport::TempFolder folder{false};
};

TEST_P(ShareWithoutWorkingLocks, TheCleanUpTakesOnlyWhatIsAnHourOldAndARunningJobFinishes) {
    const Locks locks = GetParam().locks;
    const auto hour = std::chrono::duration_cast<std::chrono::seconds>(fs::kLeftoverAge);
    const auto fiveMinutes = std::chrono::seconds(300);
    folder.Write("Settings.cfg", "oud");
    // Left by killed jobs: older than the hour, and just within it.
    folder.Write(".Settings.cfg.0a1b2c3d.nieuw", "half");
    ASSERT_TRUE(testsupport::MaakOuder(folder.File(".Settings.cfg.0a1b2c3d.nieuw"), hour + fiveMinutes));
    folder.Write(".controle-0a1b2c3d/Duiven.db", "half");
    ASSERT_TRUE(testsupport::MaakOuder(folder.File(".controle-0a1b2c3d"), hour + fiveMinutes));
    folder.Write(".Duiven.db.1a2b3c4d.nieuw", "half");
    ASSERT_TRUE(testsupport::MaakOuder(folder.File(".Duiven.db.1a2b3c4d.nieuw"), hour - fiveMinutes));
    // An old folder in which something changed within the hour.
    folder.Write(".controle-1a2b3c4d/Duiven.db", "half");
    ASSERT_TRUE(testsupport::MaakOuder(folder.File(".controle-1a2b3c4d"), hour + fiveMinutes));
    ASSERT_TRUE(testsupport::MaakOuder(folder.File(".controle-1a2b3c4d/Duiven.db"), hour - fiveMinutes));

    // Another workstation saves the settings and packs a backup, with its check.
    const auto names = [&] { return QDir(folder.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = names();
    QProcess running;
    running.setProcessEnvironment(HelperEnvironment(locks));
    running.start(ZONDER_SLOTEN, {"running", folder.Path()});
    ASSERT_TRUE(running.waitForReadyRead(30000)) << running.readAllStandardError().toStdString();
    ASSERT_EQ(running.readLine().trimmed().toStdString(), "bezig");
    QStringList atWork = names();
    for (const QString& name : before) atWork.removeAll(name);
    ASSERT_EQ(atWork.size(), 3) << atWork.join(u' ').toStdString();

    // Every clean-up asks the same: a settling that holds a leftover by its
    // fixed name, and one that asks whether a job holds it.
    for (const QString& name : atWork)
        EXPECT_EQ(Helper({"leftover", folder.File(name)}, locks).said.toStdString(), "held left") << name.toStdString();
    EXPECT_EQ(Helper({"leftover", folder.File(".Duiven.db.1a2b3c4d.nieuw")}, locks).said.toStdString(), "held left");
    EXPECT_EQ(Helper({"leftover", folder.File(".controle-1a2b3c4d")}, locks).said.toStdString(), "held left");
    EXPECT_EQ(Helper({"leftover", folder.File(".controle-0a1b2c3d")}, locks).said.toStdString(), "unheld taken");

    // This workstation's start: the two old leftovers go.
    EXPECT_EQ(Helper({"cleanup", folder.Path()}, locks).said.toStdString(), "2");
    QStringList left = before + atWork;
    left.removeAll(".Settings.cfg.0a1b2c3d.nieuw");
    left.removeAll(".controle-0a1b2c3d");
    left.sort();
    EXPECT_EQ(testsupport::Entries(folder.Path()), left.join(u' ').toStdString());

    running.write("klaar\n");
    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(running.readAllStandardOutput()).trimmed().toStdString(), "ok");
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_EQ(testsupport::ReadFile(folder.File("Settings.cfg")), "nieuw");
    EXPECT_EQ(testsupport::ReadFile(folder.File("Pluvak9.bck")), "archief");
    EXPECT_EQ(testsupport::Entries(folder.Path()),
              ".Duiven.db.1a2b3c4d.nieuw .controle-1a2b3c4d Pluvak9.bck Settings.cfg");
}

INSTANTIATE_TEST_SUITE_P(Shares, ShareWithoutWorkingLocks,
                         ::testing::Values(Share{"LocksExcludingNobody", Locks::ExcludingNobody},
                                           Share{"WithoutLockService", Locks::None}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a file system whose locks work the hold alone decides, whatever the age.
TEST(LocalLocks, AJobThatIsGoneLeavesNothingThatWaitsForTheHour) {
    testsupport::TempFolder folder(false);
    folder.Write(".Settings.cfg.0a1b2c3d.nieuw", "half");
    folder.Write(".controle-0a1b2c3d/Duiven.db", "half");
    EXPECT_EQ(Helper({"cleanup", folder.Path()}, false).said.toStdString(), "2");
    EXPECT_EQ(testsupport::Entries(folder.Path()), "");
}

}  // namespace

// A swap of many files needs its work folders to itself: where nothing can
// be held it is refused, naming that cause, and leaves nothing behind, in
// its home nor in the other folder it was to write.
TEST_F(NoLocks, ASwapIsRefusedNamingTheCauseAndLeavesNothing) {
    testsupport::TempFolder other(false);
    other.Write("Duiven.db", "tabel");
    const std::string before = testsupport::Entries(folder.Path());
    for (const QString& home : {folder.Path(), other.Path()}) {
        SCOPED_TRACE(home.toStdString());
        const Answer run = Helper({"swap", home, home == folder.Path() ? other.Path() : folder.Path()});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.said.contains(fs::Cause(ENOLCK))) << run.said.toStdString();
        EXPECT_FALSE(run.said.contains("in gebruik")) << run.said.toStdString();
        EXPECT_EQ(testsupport::Entries(folder.Path()), before);
        EXPECT_EQ(testsupport::Entries(other.Path()), "Duiven.db");
    }
    // Where locks work, the same job is done and leaves only its files.
    EXPECT_EQ(Helper({"swap", folder.Path(), other.Path()}, false).said.toStdString(), "ok");
    EXPECT_EQ(testsupport::Entries(other.Path()), "Duiven.db Nieuw.db");
}

// A job whose work folders have names of its own (an unpacking's) goes on
// unheld there, as a work folder does, and leaves only its files.
TEST_F(NoLocks, ASwapWithWorkFoldersOfItsOwnNameGoesOnUnheld) {
    testsupport::TempFolder other(false);
    const Answer run = Helper({"swapown", folder.Path(), other.Path()});
    EXPECT_EQ(run.said.toStdString(), "ok");
    EXPECT_EQ(testsupport::Entries(other.Path()), "Nieuw.db");
    EXPECT_EQ(testsupport::ReadFile(folder.File("Nieuw.db")), "nieuw");
}
