// The swap of a restore: through links onto another disk, a step that fails
// (everything replaced goes back), and a work folder that cannot be made or
// held named by its cause.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/AndereSchijf.h"
#include "backup/tests/HokVuller.h"
#include "core/Schema.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

using backuptest::MapOpAndereSchijf;
using backuptest::Schijf;

void MaakHok(const testsupport::TempFolder& map, int variant, const QString& data = {}) {
    const QString d = data.isEmpty() ? map.Path() : data;
    core::CreateTables(d, core::TabelPlaats::DataLocatie);
    core::CreateTables(map.Path(), core::TabelPlaats::Startmap);
    backuptest::VulHok(d, 20 + variant, 60, variant);
    map.Write("Settings.cfg", "EigenaarNaam=Hok " + QByteArray::number(variant) + "\r\n");
    map.Write("Duif1.bmp", "bmp " + QByteArray::number(variant));
    map.Write("Duif2.jpg", "jpeg " + QByteArray::number(variant));
}

// Every regular file directly in the folder with a digest of its bytes,
// hidden ones too; a link is followed.
QMap<QString, QByteArray> Inhoud(const QString& map) {
    QMap<QString, QByteArray> uit;
    for (const QFileInfo& f : QDir(map).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        uit.insert(f.fileName(), QCryptographicHash::hash(testsupport::ReadFile(f.filePath()), QCryptographicHash::Sha1));
    return uit;
}

struct Wissel : ::testing::Test {
    testsupport::TempFolder start;
    testsupport::TempFolder bron{false};
    QString archief;
    void SetUp() override {
        MaakHok(bron, 31);
        archief = bron.File("Pluvak9.bck");
        ASSERT_TRUE(backup::SchrijfBackupArchief(archief, bron.Path(), {}, true).ok);
    }
    void TearDown() override { backup::SetWisselHaak(nullptr); }
};

}  // namespace

// A photo or a table of the loft is a link to a file on another disk: the
// restore writes the file the link leads to, the link stays, and nothing of
// the restore is left on either disk.
TEST_F(Wissel, ALinkToAFileOnAnotherDiskIsWrittenThrough) {
    const auto andere = MapOpAndereSchijf();
    if (!andere) GTEST_SKIP() << "no second file system to link to (tried /dev/shm, /run/shm, /run/user)";
    for (const char* naam : {"Duif1.bmp", "Duiven.db"}) {
        SCOPED_TRACE(naam);
        MaakHok(start, 30);
        const QString daar = QDir(andere->path()).filePath(naam);
        QFile::remove(daar);
        ASSERT_TRUE(QFile::rename(start.File(naam), daar) || QFile::copy(start.File(naam), daar));
        QFile::remove(start.File(naam));
        ASSERT_TRUE(QFile::link(daar, start.File(naam)));
        ASSERT_NE(Schijf(daar), Schijf(start.Path()));

        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        ASSERT_TRUE(r.ok) << r.melding.toStdString();
        EXPECT_TRUE(QFileInfo(start.File(naam)).isSymLink());
        EXPECT_EQ(testsupport::ReadFile(daar), testsupport::ReadFile(bron.File(naam)));
        EXPECT_EQ(Inhoud(start.Path()).value("Settings.cfg"), Inhoud(bron.Path()).value("Settings.cfg"));
        EXPECT_EQ(QDir(andere->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{naam});
        EXPECT_FALSE(QFileInfo::exists(start.File(".vuda-terugzetten")));
        QFile::remove(start.File(naam));
        QFile::remove(daar);
    }
}

namespace {

QString teBreken;  // what the step hook breaks

// Settings.cfg, swapped late (the tables come before it), becomes a folder
// with a file in it: its rename fails.
void MaakMapVanDoel(int gewisseld) {
    if (gewisseld != 0) return;
    QFile::remove(teBreken);
    QDir().mkpath(teBreken);
    QFile(teBreken + "/brief.txt").open(QIODevice::WriteOnly);
}

// The new Settings.cfg, waiting in the work folder, is gone (a clean-up of
// another program that took it).
void VerwijderWachtend(int gewisseld) {
    if (gewisseld == 0) QFile::remove(teBreken);
}

}  // namespace

// A step of the swap that fails is never counted as done: the restore
// refuses, and every file it had replaced by then holds its old bytes again.
TEST_F(Wissel, AStepThatFailsPutsBackWhatWasReplacedAndTheRestoreRefuses) {
    const struct {
        const char* wat;
        void (*haak)(int);
        const char* breek;  // relative to the start folder
        const char* reden;
    } gevallen[] = {
        {"the rename fails", MaakMapVanDoel, "Settings.cfg", "Settings.cfg kon niet worden vervangen: is een map."},
        {"the waiting file is gone", VerwijderWachtend, ".vuda-terugzetten/new/Settings.cfg",
         "Settings.cfg kon niet worden vervangen: het bestand dat klaarstond is verdwenen."},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        QDir(start.Path()).removeRecursively();
        QDir().mkpath(start.Path());
        MaakHok(start, 30);
        start.Write("PRESTATS.DB-journal", "journal of the old table");
        QMap<QString, QByteArray> voor = Inhoud(start.Path());
        voor.remove("Settings.cfg");
        teBreken = start.File(g.breek);
        backup::SetWisselHaak(g.haak);
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), {});
        backup::SetWisselHaak(nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.melding.contains(g.reden)) << r.melding.toStdString();
        EXPECT_TRUE(r.melding.endsWith("Er is niets teruggezet.")) << r.melding.toStdString();
        QMap<QString, QByteArray> na = Inhoud(start.Path());
        na.remove("Settings.cfg");
        EXPECT_EQ(na, voor);  // every table, photo and the old journal as it was; no pre-restore archive
        EXPECT_FALSE(QFileInfo::exists(start.File(".vuda-terugzetten")));
        EXPECT_FALSE(backup::HerstelOnderbrokenTerugzetten(start.Path()));
        QDir(teBreken).removeRecursively();
    }
}

// A start folder or data location where the restore cannot make or hold its
// work folder: the restore names the cause, not another restore.
TEST_F(Wissel, AWorkFolderThatCannotBeMadeNamesItsCause) {
    testsupport::TempFolder data(false), elders(false);
    MaakHok(start, 30, data.Path());
    const auto werk = [](const testsupport::TempFolder& m) { return QDir::toNativeSeparators(m.File(".vuda-terugzetten")); };
    const struct {
        const char* wat;
        const testsupport::TempFolder& map;
        std::function<void()> maak;
        QString melding;
    } gevallen[] = {
        {"a start folder that cannot be written", start, [] {},
         "Map " + werk(start) + " kon niet worden gemaakt: geen schrijfrechten"},
        {"a data location that cannot be written", data, [] {},
         "Map " + werk(data) + " kon niet worden gemaakt: geen schrijfrechten"},
        {"a link of that name in the start folder", elders,
         [&] { QFile::link(elders.Path(), start.File(".vuda-terugzetten")); },
         "Map " + werk(start) + " kon niet worden gemaakt: er staat een koppeling met die naam"},
        {"a file of that name in the data location", elders, [&] { data.Write(".vuda-terugzetten", "van de gebruiker"); },
         "Map " + werk(data) + " kon niet worden gemaakt: er staat een bestand met die naam"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        g.maak();
        const QMap<QString, QByteArray> voor = Inhoud(start.Path()), voorData = Inhoud(data.Path());
        backup::TerugzetResultaat r;
        {
            testsupport::ReadOnlyFolder alleenLezen(g.map.Path());
            r = backup::Terugzetten(archief, start.Path(), data.Path());
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.melding, g.melding + "\r\rEr is niets teruggezet.");
        EXPECT_EQ(Inhoud(start.Path()), voor);
        EXPECT_EQ(Inhoud(data.Path()), voorData);
        QFile::remove(start.File(".vuda-terugzetten"));
        QFile::remove(data.File(".vuda-terugzetten"));
    }
    EXPECT_TRUE(backup::Terugzetten(archief, start.Path(), data.Path()).ok);
}
