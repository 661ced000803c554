// The start's one clean-up as the program runs it: over a start folder and
// a data location of its own, with a leftover of every kind, a user's files
// that look like them, and the files of jobs another program still runs.

#include "app/opstart/StartOpruimen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/Terugzetplan.h"
#include "backup/tests/VolgendeStart.h"
#include "platform/fs/Replace.h"
#include "platform/fs/SetAside.h"
#include "platform/fs/Swap.h"
#include "platform/fs/TempName.h"
#include "platform/fs/WorkNames.h"
#include "platform/zip/Staging.h"
#include "platform/zip/Zip.h"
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
                // A super-journal as SQLite writes one: the journals of its commit, each ended by a NUL.
                const qsizetype mj = name.indexOf(QLatin1String("-mj"));
                folder.Write(name, mj > 0 ? (folder.File(name.left(mj)) + "-journal").toUtf8() + '\0' : QByteArray("half"));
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
    const QStringList weg = {".Settings.cfg.0a1b2c3d.nieuw", ".controle-0a1b2c3d/Duiven.db", "~kvupd9.exe.a1b2c3.part",
                             "~Pluvak9Cloud.BCK.0f0e0d.part", "kvupd9.exe.oud", "DuifSel.db.tmp-create",
                             "DuifSel.db.tmp-create-journal", "DuifSel.db-mj0A1B2C93D",
                             ".vuda-terugzetten/old/Duiven.db", "~Pluvak9.0a1b2c3d.bck", ".unzip-0a1b2c3d/new/Duiven.db",
                             ".PresDisk.cfg.0a1b2c3d.kopie", ".vuda-schrijfproef-0a1b2c3d", "~Pluvak9.bck",
                             ".weg-0a1b2c3d/old/Duiven.db"};
    const QStringList wegData = {".Duiven.db.0a1b2c3d.nieuw", ".controle-9a8b7c6d/Duiven.db", "Duiven.db.tmp-create",
                                 "Duiven.db.tmp-create-journal", "Duiven.db-mj0A1B2C93D", ".unzip-9a8b7c6d/in/Duiven.db",
                                 ".vuda-schrijfproef-9a8b7c6d", ".weg-9a8b7c6d/new/Duiven.db"};
    const QStringList wegTmp = {"~Prestaties.txt.a1b2c3.part", ".unzip-5e6f7a8b/new/Duiven.db"};
    // A user's own files that only look like them (another case, a digit
    // short, a folder under a file's name, another ending).
    const QStringList blijft = {".Settings.cfg.0A1B2C3D.nieuw", ".Settings.cfg.1a2b3c4d.nieuw/", ".controle-0a1b2c3",
                                "~kvupd9.exe.A1B2C3.part", "DuifSel.db.tmp-created", "~pluvak9.bck",
                                ".unzip-0a1b2c/", ".PresDisk.cfg.~kopie", ".vuda-schrijfproef-0A1B2C3D",
                                ".weg-0a1b2c3/"};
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

// A folder under the name of a kind of folders the start clears goes only
// where the program can tell it made it: by the mark it leaves inside the
// moment it has made one, or, without a whole mark (a folder of a build
// before the marks, one cut off before its mark was written), where it
// holds nothing but what the program puts in such a folder. A folder of
// the user's that only bears such a name stays with all it holds, in the
// start folder and in the data location. Before, every one went.
TEST_F(StartOpruimen, OnlyAFolderTheProgramCanTellItMadeGoes) {
    // Made by the program: a folder of each kind, marked, that a process
    // cut off left with something of any name in it.
    const auto gemaakt = [](const testsupport::TempFolder& map, const fs::TempName& soort) {
        int pijp[2];
        if (::pipe(pijp) != 0) return QString();
        const pid_t kind = ::fork();
        if (kind == 0) {
            const auto* werk = new fs::WorkFolder(map.Path(), soort);
            QFile f(werk->Path() + "/foto.jpg");
            const QByteArray naam = QFile::encodeName(QFileInfo(werk->Path()).fileName());
            _exit(werk->IsValid() && f.open(QIODevice::WriteOnly) && ::write(pijp[1], naam.constData(), size_t(naam.size())) > 0
                      ? 0
                      : 1);
        }
        ::close(pijp[1]);
        char naam[256] = {};
        const ssize_t n = ::read(pijp[0], naam, sizeof naam - 1);
        ::close(pijp[0]);
        ::waitpid(kind, nullptr, 0);
        return n > 0 ? QString::fromUtf8(naam, n) : QString();
    };
    const QString controle = gemaakt(data, fs::CheckFolderName()), wegGezet = gemaakt(start, fs::SetAsideName());
    ASSERT_FALSE(controle.isEmpty());
    ASSERT_FALSE(wegGezet.isEmpty());
    const struct {
        const char* wat;
        const testsupport::TempFolder* map;
        QStringList bestanden;  // each with its content; a name ending in '/' an empty folder
        bool weg;
        const char* merk = nullptr;  // what a file under the mark's name holds, where not as below
    } gevallen[] = {
        {"the user's letters in the start folder", &start, {".weg-20261217/brief.txt"}, false},
        {"the user's photo in the data location", &data, {".weg-a1b2c3d4/sub/foto.jpg"}, false},
        {"the user's folder named as a check", &start, {".controle-20261217/brief.txt", ".controle-20261217/Duiven.db"}, false},
        {"the user's folder with a mark of another kind", &start, {".weg-3a4b5c6d/.vuda-werkmap", ".weg-3a4b5c6d/brief.txt"}, false},
        {"the user's folder under a work folder's folder name", &data, {".weg-4a5b6c7d/old/", ".weg-4a5b6c7d/notities.txt"}, false},
        {"a check folder of a build before, its tables", &data, {".controle-0a1b2c3d/Duiven.db", ".controle-0a1b2c3d/DUIVEN.DB-journal"}, true},
        {"a folder set aside by a build before", &start, {".weg-0a1b2c3d/old/Duiven.db", ".weg-0a1b2c3d/new/", ".weg-0a1b2c3d/oud/x"}, true},
        {"a folder set aside, cut off before its mark", &data, {".weg-1a2b3c4d/"}, true},
        {"a folder set aside, cut off as its mark was written", &data, {".weg-2a3b4c5d/.vuda-werkmap", ".weg-2a3b4c5d/old/Duiven.db"}, true},
        {"a folder set aside, its mark cut off halfway", &data, {".weg-5a6b7c8d/.vuda-werkmap", ".weg-5a6b7c8d/old/"}, true, ".weg-XX"},
        // Only a proper beginning of the mark is one cut off: a file of the
        // user's under its name, shorter or longer, is none.
        {"the user's note under the mark's name", &start, {".weg-6a7b8c9d/.vuda-werkmap", ".weg-6a7b8c9d/old/"}, false, "boodschappen"},
        {"the user's mark of the kind with more after it", &data, {".weg-7a8b9c0d/.vuda-werkmap", ".weg-7a8b9c0d/new/"}, false,
         ".weg-XXXXXXXX\nen meer"},
        {"a check folder the program marked, with a photo", &data, {controle + "/foto.jpg"}, true},
        {"a folder the program set aside, with a photo", &start, {wegGezet + "/foto.jpg"}, true},
    };
    for (const auto& g : gevallen) {
        for (const QString& b : g.bestanden) {
            QDir(g.map->Path()).mkpath(b.endsWith(u'/') ? b : QFileInfo(b).path());
            if (b.endsWith(u'/')) continue;
            // A mark cut off holds nothing yet; one of another kind names it.
            const QByteArray inhoud = !b.endsWith(fs::kWorkMark) ? "van iemand"
                                      : g.merk                  ? QByteArray(g.merk)
                                      : g.weg                   ? QByteArray()
                                                                : fs::CheckFolderName().Pattern().toUtf8() + '\n';
            if (!QFileInfo::exists(g.map->File(b))) g.map->Write(b, inhoud);
        }
    }
    EXPECT_TRUE(backuptest::StilleStart(start.Path()));
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        for (const QString& b : g.bestanden) {
            const QString pad = g.map->File(b);
            EXPECT_EQ(QFileInfo::exists(pad), !g.weg) << b.toStdString();
            if (!g.weg && !b.endsWith(u'/') && !b.endsWith(fs::kWorkMark)) {
                EXPECT_EQ(testsupport::ReadFile(pad), "van iemand") << b.toStdString();
            }
        }
        EXPECT_EQ(QFileInfo::exists(g.map->File(g.bestanden.front().section(u'/', 0, 0))), !g.weg);
    }
}

// A folder under the name of a swap's work folder (a restore's, an
// unpacking's, of this build or the one before) goes only where the program
// can tell it made it: by the mark a job leaves the moment it has made its
// work folder, or, without a whole mark, where it holds nothing but what
// such a folder holds. A user's folder under such a name stays with all it
// holds, in the start folder, the data location and Tmp. Before, the start
// removed every one without a word.
TEST_F(StartOpruimen, OnlyASwapsWorkFolderTheProgramCanTellItMadeGoes) {
    QDir(start.Path()).mkdir("Tmp");
    const QString tmp = start.File("Tmp");
    // A job that made its work folder in the folder and was cut off there,
    // with a photo put in it: the name it made.
    const auto afgebroken = [](const QString& map, const fs::SwapKind& soort) {
        const QStringList voor = QDir(map).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        const pid_t kind = ::fork();
        if (kind == 0) {
            const auto* job = new fs::SwapJob(soort, map);
            QFile f(job->WorkFolder(map) + "/foto.jpg");
            _exit(job->Error().isEmpty() && f.open(QIODevice::WriteOnly) ? 0 : 1);
        }
        int status = 1;
        ::waitpid(kind, &status, 0);
        QStringList na = QDir(map).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& n : voor) na.removeAll(n);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 && na.size() == 1 ? na.front() : QString();
    };
    const QString uitpakData = afgebroken(data.Path(), zipfile::StagingKind()),
                  terugzetTmp = afgebroken(tmp, backup::terugzet::Soort());
    ASSERT_FALSE(uitpakData.isEmpty());
    ASSERT_FALSE(terugzetTmp.isEmpty());

    struct Geval {
        QString map, bestand;  // a file, with what it holds; a name ending in '/' an empty folder
        bool weg;
    };
    std::vector<Geval> gevallen;
    // The user's, in each folder the start clears.
    for (const QString& map : {start.Path(), data.Path(), tmp})
        for (const char* b : {".unzip-20261217/brief.txt", ".vuda-wissel-terugzetten-2/sub/foto.jpg", ".vuda-terugzetten/brief.txt"})
            gevallen.push_back({map, QString::fromLatin1(b), false});
    gevallen.push_back({start.Path(), ".vuda-wissel-terugzetten/brief.txt", false});
    gevallen.push_back({data.Path(), ".vuda-wissel-terugzetten/brief.txt", false});
    gevallen.push_back({data.Path(), ".unzip-3c4d5e6f/.vuda-werkmap", false});  // a file of the user's under the mark's name
    gevallen.push_back({data.Path(), ".unzip-3c4d5e6f/new/", false});
    // The program's: marked by the job that made it, or holding nothing
    // but what such a folder holds (a build before the marks).
    gevallen.push_back({data.Path(), uitpakData + "/foto.jpg", true});
    gevallen.push_back({tmp, terugzetTmp + "/foto.jpg", true});
    gevallen.push_back({start.Path(), ".unzip-0a1b2c3d/new/Duiven.db", true});
    gevallen.push_back({start.Path(), ".unzip-0a1b2c3d/old/", true});
    gevallen.push_back({tmp, ".unzip-1a2b3c4d/in/", true});
    for (const Geval& g : gevallen) {
        QDir(g.map).mkpath(g.bestand.endsWith(u'/') ? g.bestand : QFileInfo(g.bestand).path());
        if (g.bestand.endsWith(u'/')) continue;
        QFile f(QDir(g.map).filePath(g.bestand));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("van iemand");
    }

    EXPECT_TRUE(backuptest::StilleStart(start.Path()));
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(QDir(g.map).filePath(g.bestand).toStdString());
        const QString pad = QDir(g.map).filePath(g.bestand);
        EXPECT_EQ(QFileInfo::exists(pad), !g.weg);
        EXPECT_EQ(QFileInfo::exists(QDir(g.map).filePath(g.bestand.section(u'/', 0, 0))), !g.weg);
        if (!g.weg && !g.bestand.endsWith(u'/')) {
            EXPECT_EQ(testsupport::ReadFile(pad), "van iemand");
        }
    }
}

// Every kind on the program's list of work names has a row in the start's
// table that clears it, and every kind a row clears is on the list.
TEST(StartOpruimenSoorten, EveryWorkNameOnTheListHasItsRowInTheStartsTable) {
    QStringList rijen, lijst;
    for (const opstart::Soort& s : opstart::Soorten()) rijen << s.werknamen;
    for (const fs::WorkName* n : fs::KnownWorkNames()) lijst << n->Shown();
    for (QStringList* l : {&rijen, &lijst}) {
        l->removeDuplicates();
        l->sort();
    }
    EXPECT_EQ(rijen.join(u' ').toStdString(), lijst.join(u' ').toStdString());
}

// What the start removes is on the program's list of work names, so that
// no archive unpacks it: files under the names each of the start's rows
// clears (as its owner makes them, and the names of earlier versions) and
// the user's files that only look like them, in the start folder, the data
// location and Tmp; every name gone is held against the list. A user's
// "brief.txt.tmp-create" is no table's and stays. Before, the downloads'
// names of earlier versions went though the list did not have them, and
// every "<name>.tmp-create" went.
TEST_F(StartOpruimen, EveryNameTheStartRemovesIsOnTheList) {
    const QStringList inStart = {"~kvupd9.exe.part", "~kvupd9.exe.sig.part", "~Pluvak9Cloud.BCK.part",
                                 "~kvupd9.exe.a1b2c3.part", ".Settings.cfg.0a1b2c3d.nieuw", "DuifSel.db.tmp-create",
                                 "DuifSel.db.tmp-create-journal", "DuifSel.db-mj0A1B2C93D", "kvupd9.exe.oud",
                                 ".vuda-schrijfproef-0a1b2c3d", "~Pluvak9.bck", "~Pluvak9.0a1b2c3d.bck",
                                 ".PresDisk.cfg.0a1b2c3d.kopie", "brief.txt.tmp-create", "brief.txt.tmp-create-journal",
                                 "brief.txt", "~brief.txt", "brief.txt.part"};
    const QStringList inData = {"Duiven.db.tmp-create", "DUIVEN.DB.tmp-create", ".Duiven.db.0a1b2c3d.nieuw",
                                "Duiven.db-mj0A1B2C93D", "brief.txt.tmp-create", "notities.txt"};
    const QStringList inTmp = {"~Prestaties.txt.part", "~Prestaties.txt.a1b2c3.part", "Prestaties.txt"};
    QDir(start.Path()).mkdir("Tmp");
    const struct {
        QString map;
        QStringList namen;
    } mappen[] = {{start.Path(), inStart}, {data.Path(), inData}, {start.File("Tmp"), inTmp}};
    for (const auto& m : mappen)
        for (const QString& n : m.namen) {
            QFile f(QDir(m.map).filePath(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(n.contains(QLatin1String("-mj")) ? QByteArray("geen journaal") : QByteArray("half"));
        }

    opstart::OpruimenBijStart(start.Path());

    int weg = 0;
    for (const auto& m : mappen)
        for (const QString& n : m.namen) {
            if (QFileInfo::exists(QDir(m.map).filePath(n))) continue;
            ++weg;
            EXPECT_TRUE(fs::NamesWorkFile(n)) << "the start removed " << n.toStdString() << ", which is not on the list";
        }
    EXPECT_GE(weg, 10);
    for (const QString& b : {start.File("brief.txt.tmp-create"), start.File("brief.txt.tmp-create-journal"),
                             data.File("brief.txt.tmp-create")})
        EXPECT_TRUE(QFileInfo::exists(b)) << b.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data.File("Duiven.db.tmp-create")));
}

// No archive puts a name of the program's work names in a folder, in any
// case: a name made by each kind on the list (the target's name
// "Duiven.db"), and those of the kinds of the core, the old editions'
// import, the table layer and the backup (the last, the one name of an
// earlier build's archive), and the names of earlier versions' downloads,
// SQLite's files beside a table and the folders of a restore's kept files.
// The unpacking refuses it, writing nothing, and no start clears or acts on
// a file the user unpacked. Before, the last four of the first five were
// unpacked, and the next start removed them without a word; and so were
// the last seven.
TEST(StartOpruimenSoorten, NoArchiveUnpacksANameOnTheList) {
    QStringList namen = {".vuda-schrijfproef-0123abcd", ".Duiven.db.0123abcd.kopie", "Duiven.db.0123abcd.tmp-create",
                         "~Pluvak9.bck", "sub/Duiven.db.0123ABCD.TMP-CREATE-journal",
                         // What the start clears of the downloads of earlier versions, and what SQLite
                         // keeps beside a table (a journal beside its table is played into it at its
                         // next open), and what the restore window takes as a restore's kept files.
                         "~kvupd9.exe.part", "~Pluvak9Cloud.BCK.part", "Duiven.db-journal", "sub/DUIVEN.DB-WAL",
                         "Duiven.db-shm", "Duiven.db-mj0A1B2C93D", "Niet teruggezet 261217_120000/Pluvak9.bck"};
    static const QRegularExpression kCijfers(QStringLiteral("X{6,}"));
    for (const fs::WorkName* n : fs::KnownWorkNames()) {
        QString naam = n->Shown();
        naam.replace(QStringLiteral("%1"), QStringLiteral("Duiven.db"));
        for (QRegularExpressionMatch m = kCijfers.match(naam); m.hasMatch(); m = kCijfers.match(naam))
            naam.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u'7'));
        // A kind of folders only ("Niet teruggezet XXXXXX_XXXXXX/"), with a file in it.
        if (n->FoldersOnly()) naam += QStringLiteral("Pluvak9.bck");
        namen << naam;
    }
    ASSERT_FALSE(fs::KnownWorkNames().empty());
    testsupport::TempFolder bron(false), doel(false);
    bron.Write("Uitslag.txt", "uitslag");
    for (const QString& naam : namen) {
        SCOPED_TRACE(naam.toStdString());
        QDir(bron.Path()).mkpath(QFileInfo(bron.File("in/" + naam)).path());
        bron.Write("in/" + naam, "van de gebruiker");
        zipfile::Packer pakket(bron.File("Pakket.zip"));
        pakket.AddFile(bron.File("Uitslag.txt"), "Uitslag.txt");
        pakket.AddFile(bron.File("in/" + naam), naam);
        ASSERT_TRUE(pakket.Write().ok);
        const zipfile::Result r = zipfile::Extract(bron.File("Pakket.zip"), "*", doel.Path());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fault, zipfile::Fault::Unsafe) << r.error.toStdString();
        EXPECT_EQ(testsupport::Entries(doel.Path()), "");
    }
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

void Schrijf(const QString& pad, const QByteArray& bytes) {
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Plans are outside input: a data location is written by other
// workstations, and a start folder may be too. A plan crafted to reach
// files outside the loft, or a loft file by a forged identity, is never
// carried out there: after the start every file outside the loft and the
// loft's own table are as they were, and a plan that breaks a rule is left
// in place and named.
TEST_F(StartOpruimen, ACraftedPlanTouchesNoFileOutsideTheLoftAndIsLeftAndNamed) {
    testsupport::TempFolder buiten(false);
    const QStringList slachtoffers = {"slachtoffer1", "slachtoffer2", "slachtoffer3", "x"};
    for (const QString& n : slachtoffers) buiten.Write(n, "van buiten: " + n.toUtf8());
    // "sub" in the start folder leads outside.
    ASSERT_TRUE(QFile::link(buiten.Path(), start.File("sub")));
    data.Write("Duiven.db", "de tabel van het hok");
    // Outside, the work folder of another start folder's restore, not finished.
    buiten.Write(".vuda-terugzetten/hoort-bij", "/elders\nfedcba9876543210fedcba9876543210\n");
    buiten.Write(".vuda-terugzetten/old/0", "de enige kopie");
    const auto id = [](const QString& pad) {
        struct stat st {};
        ::lstat(QFile::encodeName(pad).constData(), &st);
        return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
    };
    const QByteArray b = QFile::encodeName(buiten.Path()), s = QFile::encodeName(start.Path()),
                     d = QFile::encodeName(data.Path());
    const QByteArray taak = "taak 0123456789abcdef0123456789abcdef\n";
    const QByteArray kop = "vuda-wissel 1\n" + taak + "fase wisselen\n";
    const struct {
        const char* wat;
        QString map;   // where the plan lies
        QString werk;  // its work folder
        QByteArray plan;
        bool genoemd;  // left and named
        const char* bestand = "plan";
    } gevallen[] = {
        {"a step whose target folder does not exist", start.Path(), ".vuda-terugzetten",
         b + "/slachtoffer1\t/bestaat/niet/x\t\t\n", true},
        {"a step from one file outside to another", start.Path(), ".vuda-terugzetten",
         b + "/slachtoffer2\t" + b + "/slachtoffer3\t\t1:1\n", true},
        {"a done step by the victim's identity and one that fails", start.Path(), ".vuda-terugzetten",
         b + "/weg\t" + b + "/slachtoffer1\t\t" + id(buiten.File("slachtoffer1")) + "\n" + b + "/ook-weg\t" + b +
             "/slachtoffer2\t\t1:1\n",
         true},
        {"a relative target outside", start.Path(), ".vuda-terugzetten", "nieuw/x\t../" + b.mid(b.lastIndexOf('/') + 1) + "/x\t\t\n", true},
        // Without a plan it is what is left of a job done: it only goes.
        {"an earlier build's record of folders elsewhere", start.Path(), ".vuda-terugzetten", b + "\n", false, "mappen"},
        {"a two-column plan of an earlier build", start.Path(), ".vuda-terugzetten", b + "/slachtoffer2\t" + b + "/slachtoffer3\n", true},
        {"this version's plan, a step outside by the victim's identity", start.Path(), ".vuda-terugzetten",
         kop + "map " + s + "\nmap " + b + "\nstap 1 0 /slachtoffer1 " + id(buiten.File("slachtoffer1")) +
             "\nstap 0 1 /Duiven.db 1:1\n",
         false},
        {"this version's plan, a part that climbs out", start.Path(), ".vuda-terugzetten",
         kop + "map " + s + "\nstap 0 1 /../" + b.mid(b.lastIndexOf('/') + 1) + "/slachtoffer1 1:1\n", true},
        {"this version's plan of another folder", start.Path(), ".vuda-terugzetten",
         kop + "map " + b + "\nstap 0 1 /slachtoffer1 1:1\n", true},
        {"an unpacking's plan in the data location, the table as new by its identity", data.Path(), ".unzip-9a8b7c6d",
         kop + "map " + d + "\nstap 0 0 /Duiven.db " + id(data.File("Duiven.db")) + "\nstap 0 1 /Weg.db 1:1\n", true},
        {"an unpacking's plan through a link, new", start.Path(), ".unzip-0a1b2c3d",
         kop + "map " + s + "\nstap 0 0 /sub/x " + id(buiten.File("x")) + "\nstap 0 1 /Weg.db 1:1\n", true},
        {"an unpacking's plan through a link, replacing", start.Path(), ".unzip-0a1b2c3d",
         kop + "map " + s + "\nstap 0 1 /sub/x 1:1\n", true},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        const QString werk = QDir(g.map).filePath(g.werk);
        QDir().mkpath(werk + "/new/sub");
        QDir().mkpath(werk + "/old");
        Schrijf(werk + "/" + g.bestand, g.plan);
        // What a crafted plan brings along: bytes for the target, and old files.
        Schrijf(werk + "/new/sub/x", "van het plan");
        Schrijf(werk + "/old/0", "van het plan");

        // Named as a plan left, or as work that waits (and keeps the loft closed).
        const core::Opruiming opruiming = opstart::OpruimenBijStart(start.Path());
        QStringList meldingen = opruiming.meldingen;
        for (const core::WachtendWerk& w : opruiming.wachtend) meldingen << w.wat;

        for (const QString& n : slachtoffers)
            EXPECT_EQ(testsupport::ReadFile(buiten.File(n)), "van buiten: " + n.toUtf8()) << n.toStdString();
        EXPECT_EQ(testsupport::Entries(buiten.Path()), ".vuda-terugzetten slachtoffer1 slachtoffer2 slachtoffer3 x");
        EXPECT_EQ(testsupport::ReadFile(buiten.File(".vuda-terugzetten/old/0")), "de enige kopie");
        EXPECT_EQ(testsupport::ReadFile(data.File("Duiven.db")), "de tabel van het hok");
        if (g.genoemd) {
            EXPECT_EQ(testsupport::ReadFile(werk + "/" + g.bestand), g.plan);
            ASSERT_EQ(meldingen.size(), 1) << meldingen.join(u'|').toStdString();
            EXPECT_TRUE(meldingen[0].contains(QDir::toNativeSeparators(werk))) << meldingen[0].toStdString();
        }
        QDir(werk).removeRecursively();
    }
}

// A plan far larger than any plan (a plan of millions of steps, or random
// bytes) is judged by its size alone: left and named at once.
TEST_F(StartOpruimen, APlanLargerThanAnyPlanIsLeftAtOnce) {
    const QString werk = data.File(".unzip-9a8b7c6d");
    QDir().mkpath(werk);
    QFile plan(werk + "/plan");
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    ASSERT_TRUE(plan.resize(qint64(200) << 20));
    plan.close();
    // Named as a plan left, or as work that waits until it is given up.
    const core::Opruiming opruiming = opstart::OpruimenBijStart(start.Path());
    QStringList meldingen = opruiming.meldingen;
    for (const core::WachtendWerk& w : opruiming.wachtend) meldingen << w.wat;
    ASSERT_EQ(meldingen.size(), 1);
    EXPECT_TRUE(meldingen[0].contains("groter")) << meldingen[0].toStdString();
    EXPECT_EQ(QFileInfo(werk + "/plan").size(), qint64(200) << 20);
}

}  // namespace
