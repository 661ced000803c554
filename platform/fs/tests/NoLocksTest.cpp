// The jobs of platform/fs on a file system where flock fails (a network
// share mounted without a lock service: ENOLCK). Each job runs in a helper
// process with a library preloaded whose flock fails so.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>

#include "platform/fs/Cause.h"
#include "testsupport/TempFolder.h"

namespace {

struct Answer {
    int code = -1;
    QString said;
};

// The helper's job, on a file system without locks or (withoutLocks false)
// on this one as it is.
Answer Helper(const QStringList& arguments, bool withoutLocks = true) {
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (withoutLocks) {
        env.insert("LD_PRELOAD", GEEN_FLOCK);
        // The preloaded library comes before the sanitizer's runtime.
        env.insert("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
    }
    helper.setProcessEnvironment(env);
    helper.start(ZONDER_SLOTEN, arguments);
    if (!helper.waitForFinished(30000) || helper.exitStatus() != QProcess::NormalExit) return {};
    return {helper.exitCode(), QString::fromUtf8(helper.readAllStandardOutput()).trimmed()};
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
    QDir(folder.Path()).mkpath(".controle-0a1b2c3d/binnen");
    folder.Write(".Settings.cfg.0A1B2C3D.nieuw", "van de gebruiker");
    const std::string before = testsupport::Entries(folder.Path());
    // There it cannot tell a running job's names from a dead one's.
    EXPECT_EQ(Helper({"cleanup", folder.Path()}).said.toStdString(), "0");
    EXPECT_EQ(testsupport::Entries(folder.Path()), before);
    // Where locks work, the same clean-up takes what no job holds.
    EXPECT_EQ(Helper({"cleanup", folder.Path()}, false).said.toStdString(), "2");
    EXPECT_EQ(testsupport::Entries(folder.Path()), ".Settings.cfg.0A1B2C3D.nieuw Settings.cfg");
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
