// The start's one clean-up as the program runs it: over a start folder and
// a data location of its own, with a leftover of every kind, a user's files
// that look like them, and the files of jobs another program still runs.

#include "app/opstart/StartOpruimen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"
#include "testsupport/TempFolder.h"

namespace {

// The names in the folder in name order, as Entries gives them.
std::string Sorted(QStringList names) {
    names.sort();
    return names.join(u' ').toStdString();
}

// Another program at work: its jobs have made their files and hold them
// until it is killed.
class AndereProgramma {
public:
    explicit AndereProgramma(const std::function<void()>& jobs) {
        int pipe[2];
        EXPECT_EQ(::pipe(pipe), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipe[0]);
            jobs();
            (void)!::write(pipe[1], "x", 1);
            for (;;) ::pause();
        }
        ::close(pipe[1]);
        char c = 0;
        EXPECT_EQ(::read(pipe[0], &c, 1), 1);
        ::close(pipe[0]);
    }
    ~AndereProgramma() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

class StartOpruimen : public ::testing::Test {
protected:
    void SetUp() override {
        start.Write("NLD.9", "");
        start.Write("Local.cfg", ("DatabaseLocation=" + data.Path() + "\r\n").toUtf8());
        start.Write("Settings.cfg", "EigenaarNaam=Jansen\r\n");
        data.Write("Pluvak9.cfg", "");
        data.Write("Duiven.db", "");
    }
    // Lays each file (or, ending in '/', folder with a file in it) in the folder.
    static void Lay(const testsupport::TempFolder& folder, const QStringList& names) {
        for (const QString& name : names) {
            if (name.endsWith(u'/')) {
                QDir(folder.Path()).mkpath(name + "binnen");
                folder.Write(name + "binnen/Duiven.db", "half");
            } else {
                QDir(folder.Path()).mkpath(QFileInfo(folder.File(name)).path());
                folder.Write(name, "half");
            }
        }
    }
    static QStringList TopNames(const QStringList& names) {
        QStringList top;
        for (const QString& n : names)
            if (!top.contains(n.section(u'/', 0, 0))) top << n.section(u'/', 0, 0);
        return top;
    }
    testsupport::TempFolder start, data{false};
};

TEST_F(StartOpruimen, EveryKindLeftByACutOffJobGoesAndTheUsersFilesStay) {
    // Of every kind, as its owner names it.
    const QStringList weg = {".Settings.cfg.0a1b2c3d.nieuw", ".controle-0a1b2c3d/", "~kvupd9.exe.a1b2c3.part",
                             "~Pluvak9Cloud.BCK.0f0e0d.part", "kvupd9.exe.oud", "DuifSel.db.tmp-create",
                             "DuifSel.db.tmp-create-journal", "DuifSel.db-mj0A1B2C93D",
                             ".vuda-terugzetten/", "~Pluvak9.0a1b2c3d.bck", ".unzip-0a1b2c3d/",
                             ".PresDisk.cfg.0a1b2c3d.kopie", ".vuda-schrijfproef-0a1b2c3d", "~Pluvak9.bck"};
    const QStringList wegData = {".Duiven.db.0a1b2c3d.nieuw", ".controle-9a8b7c6d/", "Duiven.db.tmp-create",
                                 "Duiven.db.tmp-create-journal", "Duiven.db-mj0A1B2C93D", ".unzip-9a8b7c6d/",
                                 ".vuda-schrijfproef-9a8b7c6d"};
    const QStringList wegTmp = {"~Prestaties.txt.a1b2c3.part", ".unzip-5e6f7a8b/"};
    // A user's own files that only look like them (another case, a digit
    // short, a folder under a file's name, another ending).
    const QStringList blijft = {".Settings.cfg.0A1B2C3D.nieuw", ".Settings.cfg.1a2b3c4d.nieuw/", ".controle-0a1b2c3",
                                "~kvupd9.exe.A1B2C3.part", "DuifSel.db.tmp-created", "~pluvak9.bck",
                                ".unzip-0a1b2c/", ".PresDisk.cfg.~kopie", ".vuda-schrijfproef-0A1B2C3D"};
    const QStringList blijftData = {".Duiven.db.0a1b2c3.nieuw", "controle-0a1b2c3d", "Duiven.db-mj0a1b2c93d", ".unzip-1a2b3c4d"};
    const QStringList blijftTmp = {"Prestaties.txt"};  // Tmp is the online service's own folder
    Lay(start, weg + blijft);
    Lay(data, wegData + blijftData);
    QDir(start.Path()).mkdir("Tmp");
    for (const QString& n : wegTmp + blijftTmp) Lay(start, {"Tmp/" + n});

    opstart::OpruimenBijStart(start.Path());

    EXPECT_EQ(testsupport::Entries(start.Path()),
              Sorted(TopNames(blijft) << "Local.cfg" << "NLD.9" << "Settings.cfg" << "Tmp"));
    EXPECT_EQ(testsupport::Entries(data.Path()), Sorted(TopNames(blijftData) << "Duiven.db" << "Pluvak9.cfg"));
    EXPECT_EQ(testsupport::Entries(start.File("Tmp")), Sorted(blijftTmp));
    EXPECT_TRUE(QFileInfo::exists(start.File(".Settings.cfg.1a2b3c4d.nieuw/binnen/Duiven.db")));
}

TEST_F(StartOpruimen, WhatAnotherProgramsRunningJobsHoldStaysUntilThatProgramIsKilled) {
    std::unique_ptr<fs::ReplacementFile> instellingen, tabel, download;
    std::unique_ptr<fs::WorkFolder> controle;
    AndereProgramma ander([&] {
        instellingen = std::make_unique<fs::ReplacementFile>(start.File("Settings.cfg"));
        tabel = std::make_unique<fs::ReplacementFile>(data.File("Pluvak9.cfg"));
        download = std::make_unique<fs::ReplacementFile>(start.File("kvupd9.exe"), fs::DownloadName(), fs::Rights::Usual);
        controle = std::make_unique<fs::WorkFolder>(data.Path(), fs::CheckFolderName());
        if (!instellingen->IsOpen() || !tabel->IsOpen() || !download->IsOpen() || !controle->IsValid()) _exit(1);
    });
    const std::string startVoor = testsupport::Entries(start.Path()), dataVoor = testsupport::Entries(data.Path());
    ASSERT_EQ(QString::fromStdString(startVoor).split(u' ').size(), 5);  // two of the other program's
    ASSERT_EQ(QString::fromStdString(dataVoor).split(u' ').size(), 4);

    opstart::OpruimenBijStart(start.Path());
    EXPECT_EQ(testsupport::Entries(start.Path()), startVoor);
    EXPECT_EQ(testsupport::Entries(data.Path()), dataVoor);

    // Killed, the program leaves them; the next start takes them.
    ander.Kill();
    opstart::OpruimenBijStart(start.Path());
    EXPECT_EQ(testsupport::Entries(start.Path()), "Local.cfg NLD.9 Settings.cfg");
    EXPECT_EQ(testsupport::Entries(data.Path()), "Duiven.db Pluvak9.cfg");
}

// The archive earlier builds packed under one fixed name goes; under that
// name a link (and what it leads to), a folder, and a file another program
// holds stay.
TEST_F(StartOpruimen, TheFixedNameOfAnEarlierBuildsArchiveGoesOnlyAsAFileNoOneHolds) {
    testsupport::TempFolder elders(false);
    elders.Write("Eigen.bck", "van de gebruiker");
    const struct {
        const char* wat;
        std::function<void()> leg;
        bool blijft;
    } gevallen[] = {
        {"a file", [&] { start.Write("~Pluvak9.bck", "half"); }, false},
        {"a link", [&] { ASSERT_EQ(::symlink(QFile::encodeName(elders.File("Eigen.bck")).constData(),
                                             QFile::encodeName(start.File("~Pluvak9.bck")).constData()), 0); }, true},
        {"a folder", [&] { Lay(start, {"~Pluvak9.bck/"}); }, true},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        g.leg();
        opstart::OpruimenBijStart(start.Path());
        EXPECT_EQ(QFileInfo(start.File("~Pluvak9.bck")).exists() || QFileInfo(start.File("~Pluvak9.bck")).isSymLink(), g.blijft);
        EXPECT_EQ(testsupport::ReadFile(elders.File("Eigen.bck")), "van de gebruiker");
        QFile::remove(start.File("~Pluvak9.bck"));
        QDir(start.File("~Pluvak9.bck")).removeRecursively();
    }
    // Held by a program that runs, it stays until that program is killed.
    start.Write("~Pluvak9.bck", "half");
    std::unique_ptr<fs::Holder> houder;
    AndereProgramma ander([&] {
        houder = std::make_unique<fs::Holder>(start.File("~Pluvak9.bck"));
        if (!houder->Holds()) _exit(1);
    });
    opstart::OpruimenBijStart(start.Path());
    EXPECT_TRUE(QFileInfo::exists(start.File("~Pluvak9.bck")));
    ander.Kill();
    opstart::OpruimenBijStart(start.Path());
    EXPECT_FALSE(QFileInfo::exists(start.File("~Pluvak9.bck")));
}

// "doel/../gegevens" with "doel" a link into another folder is, to the
// system, the "gegevens" beside the folder the link names; the "gegevens"
// beside "doel" is not the data location, and its leftovers stay.
TEST_F(StartOpruimen, TheDataLocationIsWhereTheSystemResolvesItsText) {
    testsupport::TempFolder nas(false);
    QDir(nas.Path()).mkpath("backups");
    QDir(nas.Path()).mkpath("gegevens");
    QDir(start.Path()).mkpath("gegevens");
    ASSERT_EQ(::symlink(QFile::encodeName(nas.File("backups")).constData(), QFile::encodeName(start.File("doel")).constData()), 0);
    start.Write("Local.cfg", "DatabaseLocation=doel/../gegevens\r\n");
    EXPECT_EQ(opstart::DataLocatie(start.Path()).toStdString(), nas.File("gegevens").toStdString());
    nas.Write("gegevens/.Duiven.db.0a1b2c3d.nieuw", "half");
    start.Write("gegevens/.Duiven.db.0a1b2c3d.nieuw", "van de gebruiker");
    opstart::OpruimenBijStart(start.Path());
    EXPECT_EQ(testsupport::Entries(nas.File("gegevens")), "");
    EXPECT_EQ(testsupport::Entries(start.File("gegevens")), ".Duiven.db.0a1b2c3d.nieuw");
}

TEST_F(StartOpruimen, TheDataLocationIsTheOneLocalCfgNames) {
    EXPECT_EQ(opstart::DataLocatie(start.Path()).toStdString(), data.Path().toStdString());
    // Relative to the start folder, and the start folder itself.
    QDir(start.Path()).mkdir("gegevens");
    start.Write("Local.cfg", "DatabaseLocation=gegevens\r\n");
    EXPECT_EQ(opstart::DataLocatie(start.Path()).toStdString(), start.File("gegevens").toStdString());
    start.Write("Local.cfg", ("DatabaseLocation=" + start.Path() + "\r\n").toUtf8());
    EXPECT_EQ(opstart::DataLocatie(start.Path()).toStdString(), "");
    QFile::remove(start.File("Local.cfg"));
    EXPECT_EQ(opstart::DataLocatie(start.Path()).toStdString(), "");
}

}  // namespace
