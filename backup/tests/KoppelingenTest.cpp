// A loft whose own files are links to files elsewhere (another folder,
// another disk): a backup and the archive a restore keeps take what the
// links lead to, as the system reads through them, under the links' names;
// a link that leads to no file is named, never passed by in silence. The
// temporary archive of the backup windows lies in the start folder itself,
// whatever a link or folder there is called.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/AndereSchijf.h"
#include "backup/tests/ArchiefLeden.h"
#include "backup/tests/HokVuller.h"
#include "core/Schema.h"
#include "platform/zip/Zip.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

using backuptest::MemberBytes;
using backuptest::Members;

void Koppeling(const QString& tekst, const QString& op) {
    ASSERT_EQ(::symlink(QFile::encodeName(tekst).constData(), QFile::encodeName(op).constData()), 0) << op.toStdString();
}

// A loft in the start folder whose files may be moved elsewhere, a link
// left in their place: to a folder beside it, or to another disk.
struct Gekoppeld : ::testing::Test {
    testsupport::TempFolder start;  // current folder
    testsupport::TempFolder elders{false};
    std::unique_ptr<QTemporaryDir> schijf = backuptest::MapOpAndereSchijf();

    void SetUp() override { MaakHok(start.Path(), "oud"); }

    static void MaakHok(const QString& map, const QByteArray& soort) {
        core::CreateTables(map, core::TabelPlaats::DataLocatie);
        core::CreateTables(map, core::TabelPlaats::Startmap);
        const QDir d(map);
        const auto schrijf = [&](const QString& naam, const QByteArray& inhoud) {
            QFile f(d.filePath(naam));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inhoud);
        };
        schrijf("Settings.cfg", "EigenaarNaam=" + soort + "\r\n");
        schrijf("Pluvak9.cfg", "");
        schrijf("Duif1.bmp", "bmp " + soort);
    }
    // The other disk when there is one, else the folder beside.
    QString Ver() const { return schijf ? schijf->path() : elders.Path(); }
    // Moves the file `naam` of the folder to `naar` and leaves a link with
    // the text `tekst` in its place.
    static void Verplaats(const QString& map, const QString& naam, const QString& naar, const QString& tekst) {
        ASSERT_TRUE(QFile::rename(QDir(map).filePath(naam), naar)) << naar.toStdString();
        Koppeling(tekst, QDir(map).filePath(naam));
    }
};

}  // namespace

TEST_F(Gekoppeld, TheBackupTakesWhatEachLinkLeadsToUnderTheLinksOwnName) {
    // An absolute link onto another disk, a relative one to the folder
    // beside, and a chain of two links.
    Verplaats(start.Path(), "Duiven.db", Ver() + "/Duiven.db", Ver() + "/Duiven.db");
    Verplaats(start.Path(), "Settings.cfg", elders.File("Settings.cfg"),
              "../" + QFileInfo(elders.Path()).fileName() + "/Settings.cfg");
    Verplaats(start.Path(), "Duif1.bmp", elders.File("Echt.bmp"), elders.File("Tussen.bmp"));
    Koppeling("Echt.bmp", elders.File("Tussen.bmp"));

    const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Pluvak9.bck", start.Path(), {}, true);
    ASSERT_TRUE(r.ok) << r.fout.toStdString();
    QStringList verwacht = core::TabelNamen(core::TabelPlaats::DataLocatie) + core::TabelNamen(core::TabelPlaats::Startmap);
    verwacht << "Settings.cfg" << "Pluvak9.cfg" << "Duif1.bmp";
    verwacht.sort(Qt::CaseInsensitive);
    EXPECT_EQ(Members(start.File("Pluvak9.bck")), verwacht);
    // Each member holds what the system reads through the link.
    for (const QString naam : {"Duiven.db", "Settings.cfg", "Duif1.bmp"}) {
        SCOPED_TRACE(naam.toStdString());
        EXPECT_TRUE(QFileInfo(start.File(naam)).isSymLink());
        const QByteArray gelezen = testsupport::ReadFile(start.File(naam));
        ASSERT_FALSE(gelezen.isEmpty());
        EXPECT_EQ(MemberBytes(start.File("Pluvak9.bck"), naam), gelezen);
    }
}

TEST_F(Gekoppeld, ATableOfTheDataLocationThatIsALinkIsTaken) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    Verplaats(data.Path(), "Duiven.db", Ver() + "/Duiven.db", Ver() + "/Duiven.db");
    QString fout;
    ASSERT_GT(backup::ZipBestanden("V9260316.bck", data.Path(), false, &fout), 0) << fout.toStdString();
    EXPECT_TRUE(Members(start.File("V9260316.bck")).contains("Duiven.db"));
    EXPECT_EQ(MemberBytes(start.File("V9260316.bck"), "Duiven.db"), testsupport::ReadFile(data.File("Duiven.db")));
}

TEST_F(Gekoppeld, ALinkThatLeadsToNoFileIsNamedAndNothingIsWritten) {
    QDir(elders.Path()).mkdir("map");
    const struct {
        const char* wat;
        const char* naam;
        QString tekst;
        const char* waarom;
    } gevallen[] = {
        {"dangling", "Settings.cfg", elders.File("weg/Settings.cfg"), "dat niet bestaat"},
        {"to a folder", "Duif2.jpg", elders.File("map"), "dat geen gewoon bestand is"},
        {"a loop", "Info.cfg", "Info.cfg", "kan niet worden gevolgd"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        QFile::remove(start.File(g.naam));
        Koppeling(g.tekst, start.File(g.naam));
        start.Write("Pluvak9.bck", "eerder");
        const std::string voor = testsupport::Entries(start.Path());

        const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Pluvak9.bck", start.Path(), {}, true);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.fout.contains(start.File(g.naam))) << r.fout.toStdString();
        EXPECT_TRUE(r.fout.contains(g.waarom)) << r.fout.toStdString();
        EXPECT_EQ(testsupport::ReadFile(start.File("Pluvak9.bck")), "eerder");

        // The backup windows' archive says the same and is gone.
        backup::TijdelijkArchief tijdelijk(start.Path(), start.File("Pluvak9.bck"));
        QString fout;
        EXPECT_EQ(tijdelijk.Schrijf({}, true, &fout), 0);
        EXPECT_TRUE(fout.contains(start.File(g.naam))) << fout.toStdString();
        EXPECT_EQ(testsupport::Entries(start.Path()), voor);
        QFile::remove(start.File(g.naam));
    }
}

TEST_F(Gekoppeld, TheArchiveARestoreKeepsHoldsTheOldContentOfLinkedFiles) {
    Verplaats(start.Path(), "Duiven.db", Ver() + "/Duiven.db", Ver() + "/Duiven.db");
    Verplaats(start.Path(), "Settings.cfg", elders.File("Settings.cfg"), elders.File("Settings.cfg"));
    Verplaats(start.Path(), "Duif1.bmp", elders.File("Duif1.bmp"), elders.File("Duif1.bmp"));
    // A dangling link the archive does not name: nothing there to keep, and
    // no reason to refuse.
    Koppeling(elders.File("weg/Info.cfg"), start.File("Info.cfg"));
    QMap<QString, QByteArray> oud;
    for (const QString naam : {"Duiven.db", "Settings.cfg", "Duif1.bmp"}) oud[naam] = testsupport::ReadFile(start.File(naam));

    testsupport::TempFolder bron(false);
    MaakHok(bron.Path(), "nieuw");
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), {}, true).ok);
    const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), {});
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    ASSERT_FALSE(r.voorArchief.isEmpty());
    EXPECT_TRUE(r.melding.contains("bewaard in")) << r.melding.toStdString();
    for (auto it = oud.cbegin(); it != oud.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Written through the link; the old content is in the kept archive.
        EXPECT_TRUE(QFileInfo(start.File(it.key())).isSymLink());
        EXPECT_EQ(testsupport::ReadFile(start.File(it.key())), testsupport::ReadFile(bron.File(it.key())));
        EXPECT_EQ(MemberBytes(r.voorArchief, it.key()), it.value());
    }
    EXPECT_FALSE(Members(r.voorArchief).contains("Info.cfg"));
}

TEST_F(Gekoppeld, TheBackupWindowsArchiveLiesInTheStartFolderWhateverALinkOrFolderThereIsCalled) {
    const struct {
        const char* wat;
        std::function<void()> maak;
    } gevallen[] = {
        {"a link to a file elsewhere", [&] { Koppeling(elders.File("Ander.bck"), start.File("~Pluvak9.bck")); }},
        {"a folder", [&] { QDir(start.Path()).mkdir("~Pluvak9.bck"); }},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        g.maak();
        {
            backup::TijdelijkArchief tijdelijk(start.Path(), start.File("Pluvak9.bck"));
            ASSERT_TRUE(tijdelijk.IsOpen()) << tijdelijk.Fout().toStdString();
            EXPECT_EQ(QFileInfo(tijdelijk.Pad()).absolutePath(), start.Path());
            EXPECT_TRUE(backup::TijdelijkArchiefNaam().Recognises(QFileInfo(tijdelijk.Pad()).fileName()));
            QString fout;
            EXPECT_GT(tijdelijk.Schrijf({}, false, &fout), 0) << fout.toStdString();
        }
        EXPECT_EQ(testsupport::Entries(elders.Path()), "");
        QFile::remove(start.File("~Pluvak9.bck"));
        QDir(start.Path()).rmdir("~Pluvak9.bck");
    }
}

// Said of the archive the user asked for and of the folder it is packed in
// first; never by the temporary's name or its pattern, which the user never
// sees.
TEST_F(Gekoppeld, ATemporaryArchiveThatCannotBeMadeIsNamed) {
    QString fout;
    {
        testsupport::ReadOnlyFolder alleenLezen(start.Path());
        backup::TijdelijkArchief tijdelijk(start.Path(), elders.File("Pluvak9.bck"));
        EXPECT_FALSE(tijdelijk.IsOpen());
        EXPECT_EQ(tijdelijk.Schrijf({}, false, &fout), 0);
    }
    EXPECT_TRUE(fout.startsWith("Archief " + elders.File("Pluvak9.bck") + " kon niet worden gemaakt: ")) << fout.toStdString();
    EXPECT_TRUE(fout.contains(start.Path())) << fout.toStdString();
    EXPECT_FALSE(fout.contains("~Pluvak9")) << fout.toStdString();
}

// A restore into a data location on a disk too small for its new tables
// says so once, of that folder (as it is called, "%2" in its name too) and
// the room the tables still need there, not of the hidden work file it was
// staging.
TEST_F(Gekoppeld, ARestoreIntoAFullDataLocationNamesThatFolderAndTheRoomNeeded) {
    testsupport::TempFolder bron(false), bronData(false), data(false);
    MaakHok(bron.Path(), "nieuw");
    core::CreateTables(bronData.Path(), core::TabelPlaats::DataLocatie);
    backuptest::VulHok(bronData.Path(), 600, 30000, 1);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), bronData.Path(), false).ok);
    // The new tables of the data location, as the archive gives their sizes.
    const QStringList dataTabellen = core::TabelNamen(core::TabelPlaats::DataLocatie);
    qint64 nieuw = 0, grootste = 0;
    for (const zipfile::Member& m : zipfile::List(bron.File("Pluvak9.bck")).members)
        if (dataTabellen.contains(m.name)) {
            nieuw += m.size;
            grootste = std::max(grootste, m.size);
        }
    // Room for the tables in place and less than the largest new one.
    const qint64 grootte = grootste / 2;
    ASSERT_GT(grootte, 256 * 1024);
    const QString hok = data.File("Hok %2");  // on the small disk, once it is there
    const auto melding = backuptest::OpKleineSchijf(data.Path(), grootte, [&] {
        QDir().mkpath(hok);
        core::CreateTables(hok, core::TabelPlaats::DataLocatie);
        QFile(QDir(hok).filePath("Pluvak9.cfg")).open(QIODevice::WriteOnly);
        return backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), hok).melding;
    });
    if (!melding) GTEST_SKIP() << "no small file system can be mounted here (mount namespaces not allowed)";
    const QString zin = QStringLiteral("Er is te weinig vrije schijfruimte in %1 om terug te zetten: daar is nog ")
                            .arg(QDir::toNativeSeparators(hok));
    ASSERT_TRUE(melding->startsWith(zin)) << melding->toStdString();
    EXPECT_FALSE(melding->contains(".vuda-terugzetten")) << melding->toStdString();
    EXPECT_EQ(melding->count(data.Path()), 1) << melding->toStdString();
    EXPECT_TRUE(melding->endsWith("Er is niets teruggezet.")) << melding->toStdString();
    // The room named: the new tables not yet there, the largest among them
    // (it fits nowhere on this disk), at most all of them.
    const qint64 nodig = melding->mid(zin.size()).section(u' ', 0, 0).toLongLong();
    EXPECT_GE(nodig, grootste) << melding->toStdString();
    EXPECT_LE(nodig, nieuw) << melding->toStdString();
}

// A data location on another disk than the start folder, its tables
// readable and writable by the group (other workstations' users): after a
// restore every table has the rights it had, though its new file came
// across the disks as a copy.
TEST_F(Gekoppeld, ARestoreIntoADataLocationOnAnotherDiskKeepsTheRightsOfEachTable) {
    if (!schijf) GTEST_SKIP() << "no other disk here";
    testsupport::TempFolder bron(false), bronData(false);
    MaakHok(bron.Path(), "nieuw");
    core::CreateTables(bronData.Path(), core::TabelPlaats::DataLocatie);
    backuptest::VulHok(bronData.Path(), 20, 40, 1);
    ASSERT_TRUE(backup::SchrijfBackupArchief("Pluvak9.bck", bron.Path(), bronData.Path(), false).ok);

    const QString data = schijf->path();
    core::CreateTables(data, core::TabelPlaats::DataLocatie);
    QFile(QDir(data).filePath("Pluvak9.cfg")).open(QIODevice::WriteOnly);
    const QStringList tabellen = core::TabelNamen(core::TabelPlaats::DataLocatie);
    for (const QString& t : tabellen) ASSERT_EQ(::chmod(QFile::encodeName(QDir(data).filePath(t)).constData(), 0664), 0);

    const backup::TerugzetResultaat r = backup::Terugzetten(bron.File("Pluvak9.bck"), start.Path(), data);
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    for (const QString& t : tabellen) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(data).filePath(t)).constData(), &st), 0) << t.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0664u) << t.toStdString();
        EXPECT_EQ(testsupport::ReadFile(QDir(data).filePath(t)), testsupport::ReadFile(bronData.File(t))) << t.toStdString();
    }
}
