#include "platform/fs/TempName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/Replace.h"
#include "testsupport/TempFolder.h"

namespace {

// Runs the job in a child process and waits for it; its exit code, or -1
// when it was killed.
template <typename Job>
int InChild(Job job) {
    const pid_t child = fork();
    if (child == 0) {
        job();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(TempName, APatternRecognisesExactlyTheNamesItMakes) {
    const struct {
        const char* pattern;
        const char* target;
        const char* name;
        bool ours;
    } cases[] = {
        {".%1.XXXXXXXX.nieuw", "", ".Pluvak9.bck.0a1b2c3d.nieuw", true},
        {".%1.XXXXXXXX.nieuw", "Pluvak9.bck", ".Pluvak9.bck.0a1b2c3d.nieuw", true},
        {".%1.XXXXXXXX.nieuw", "Settings.cfg", ".Pluvak9.bck.0a1b2c3d.nieuw", false},
        {".%1.XXXXXXXX.nieuw", "", ".mijn.bck.0123ABCD.nieuw", false},  // the program makes lower case only
        {".%1.XXXXXXXX.nieuw", "", ".mijn.bck.0123abc.nieuw", false},   // a digit short
        {".%1.XXXXXXXX.nieuw", "", ".mijn.bck.0123abcde.nieuw", false},  // a digit more
        {".%1.XXXXXXXX.nieuw", "", ".mijn.bck.0123abcg.nieuw", false},  // no hexadecimal digit
        {".%1.XXXXXXXX.nieuw", "", "..0123abcd.nieuw", false},          // no target's name
        {".%1.XXXXXXXX.nieuw", "", ".mijn.bck.0123abcd.nieuw.tmp", false},
        {".%1.XXXXXXXX.nieuw", "", "x.mijn.bck.0123abcd.nieuw", false},
        {".controle-XXXXXXXX", "", ".controle-0a1b2c3d", true},
        {".controle-XXXXXXXX", "", ".controle-Ab12Cd34", false},
        {"~%1.XXXXXX.part", "kvupd9.exe", "~kvupd9.exe.a1b2c3.part", true},
        {"~%1.XXXXXX.part", "kvupd9.exe", "~KVUPD9.EXE.a1b2c3.part", false},
        {"a+b(%1)XXXXXX", "", "a+b(x.y)0a1b2c", true},  // the pattern's own characters are plain text
        {"a+b(%1)XXXXXX", "", "aab(x.y)0a1b2c", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
        EXPECT_EQ(fs::TempName(c.pattern).Recognises(c.name, c.target), c.ours);
    }
    // Every name it makes it knows again, for that target and for any.
    for (const char* pattern : {".%1.XXXXXXXX.nieuw", ".controle-XXXXXXXX", "~%1.XXXXXX.part"}) {
        const fs::TempName kind(pattern);
        for (int i = 0; i < 50; ++i) {
            const QString name = kind.Make("Duiven.db");
            ASSERT_TRUE(kind.Recognises(name, "Duiven.db")) << name.toStdString();
            ASSERT_TRUE(kind.Recognises(name)) << name.toStdString();
        }
    }
}

TEST(TempName, TheCleanUpOfAnotherProcessLeavesWhatARunningJobHoldsAndTakesTheRest) {
    testsupport::TempFolder folder(false);
    folder.Write("Settings.cfg", "old");
    // Left by jobs that are gone, and a user's file alike.
    folder.Write(".Settings.cfg.0a1b2c3d.nieuw", "half");
    folder.Write(".controle-0a1b2c3d/Duiven.db", "half");  // the tables of a check
    folder.Write(".Settings.cfg.0A1B2C3D.nieuw", "van de gebruiker");
    QFile::link(folder.File("Settings.cfg"), folder.File(".Settings.cfg.11111111.nieuw"));  // a link: not ours

    auto replacement = std::make_unique<fs::ReplacementFile>(folder.File("Settings.cfg"));
    auto work = std::make_unique<fs::WorkFolder>(folder.Path(), fs::CheckFolderName());
    ASSERT_TRUE(replacement->IsOpen() && work->IsValid());
    replacement->File().write("new");
    const QString held = QFileInfo(replacement->Path()).fileName(), heldFolder = QFileInfo(work->Path()).fileName();
    const auto cleanUp = [&] {
        fs::RemoveLeftovers(folder.Path(), fs::ReplacementName());
        fs::RemoveLeftovers(folder.Path(), fs::CheckFolderName());
    };
    ASSERT_EQ(InChild(cleanUp), 0);
    QStringList expected = {".Settings.cfg.0A1B2C3D.nieuw", ".Settings.cfg.11111111.nieuw", "Settings.cfg", held, heldFolder};
    expected.sort();
    EXPECT_EQ(testsupport::Entries(folder.Path()), expected.join(u' ').toStdString());
    EXPECT_TRUE(fs::IsHeld(replacement->Path()));

    // The running job finishes as if nothing happened.
    ASSERT_TRUE(replacement->Commit(fs::Durability::WorkFile));
    EXPECT_EQ(testsupport::ReadFile(folder.File("Settings.cfg")), "new");

    // A job that is killed leaves its names; they go at the next clean-up.
    ASSERT_EQ(InChild([&] {
                  fs::ReplacementFile killed(folder.File("Settings.cfg"));
                  fs::WorkFolder killedFolder(folder.Path(), fs::CheckFolderName());
                  killed.File().write("half");
                  ::kill(::getpid(), SIGKILL);
              }),
              -1);
    work.reset();
    ASSERT_EQ(InChild(cleanUp), 0);
    EXPECT_EQ(testsupport::Entries(folder.Path()), ".Settings.cfg.0A1B2C3D.nieuw .Settings.cfg.11111111.nieuw Settings.cfg");
    EXPECT_EQ(testsupport::ReadFile(folder.File("Settings.cfg")), "new");
}

TEST(TempName, TheCleanUpTakesOnlyWhatAKindMakesFileOrFolder) {
    testsupport::TempFolder folder(false);
    // Left by jobs that are gone: a file of a kind of files, a folder of a
    // kind of folders.
    folder.Write(".Settings.cfg.0a1b2c3d.nieuw", "half");
    folder.Write(".controle-0a1b2c3d/Duiven.db", "half");  // the tables of a check
    // The same names the other way round: never made by the program.
    QDir(folder.Path()).mkpath(".Settings.cfg.1a2b3c4d.nieuw/van de gebruiker");
    folder.Write(".controle-1a2b3c4d", "van de gebruiker");
    EXPECT_EQ(fs::RemoveLeftovers(folder.Path(), fs::ReplacementName()), 1);
    EXPECT_EQ(fs::RemoveLeftovers(folder.Path(), fs::CheckFolderName()), 1);
    EXPECT_EQ(testsupport::Entries(folder.Path()), ".Settings.cfg.1a2b3c4d.nieuw .controle-1a2b3c4d");
    EXPECT_TRUE(QFileInfo::exists(folder.File(".Settings.cfg.1a2b3c4d.nieuw/van de gebruiker")));
}

TEST(TempName, AWorkFolderIsHeldWhileItLivesAndGoesWithWhatIsInIt) {
    testsupport::TempFolder folder(false);
    QString path;
    {
        const fs::WorkFolder work(folder.Path(), fs::CheckFolderName());
        ASSERT_TRUE(work.IsValid()) << work.Error().toStdString();
        path = work.Path();
        EXPECT_TRUE(fs::CheckFolderName().Recognises(QFileInfo(path).fileName()));
        QDir(path).mkpath("a/b");
        EXPECT_TRUE(fs::IsHeld(path));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    const fs::WorkFolder nowhere(folder.File("geen/map"), fs::CheckFolderName());
    EXPECT_FALSE(nowhere.IsValid());
    EXPECT_EQ(nowhere.Error(), "de map bestaat niet");
}
