// What a backup packs from a folder others can write: every file opened
// once, as such a file (no link followed, no waiting, a regular file only,
// within its bound), and packed through that descriptor. Whatever stands
// under a name it takes when it comes to it (a FIFO a racer swaps in, a
// huge sparse file) is left out and named; the folder is listed by the
// bytes of its names, so a photo whose name is no UTF-8 is named too, and
// of two photos whose names differ in case only one goes in, the other
// named. Each backup that could wait for ever runs in a process of its
// own, bounded, and the test waits for its end.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/ArchiefLeden.h"
#include "core/Schema.h"
#include "platform/zip/Zip.h"
#include "testsupport/Kind.h"
#include "testsupport/TempFolder.h"

namespace {

using backuptest::MemberBytes;
using backuptest::Members;

// A loft in its start folder (not the current folder).
struct Hok : ::testing::Test {
    testsupport::TempFolder start{false};
    void SetUp() override {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        start.Write("Settings.cfg", "Underline=1\r\n");
        start.Write("Pluvak9.cfg", "merk");
    }
    // The automatic backup of the start folder, in a process of its own
    // (backup_los), waited for until it ends, within a bound (killed past
    // it): "ok" and a line "overgeslagen:…" for each file it left out, or
    // "fout:" and why; nothing when it did not end.
    std::optional<QByteArray> AutoBackup(const QString& archief) {
        QProcess p;
        p.start(BACKUP_LOS, {archief, start.Path(), "auto"});
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        return p.readAllStandardOutput().trimmed();
    }
};

}  // namespace

// A racer swaps a FIFO and the marker's file under "Pluvak9.cfg" while the
// automatic backup packs: every backup ends, and holds the marker whole or
// names it as left out. Before, the packer handed the zip library the name,
// which it opened as it wrote the archive: a FIFO there kept it waiting for
// ever (and one found while listing was passed by without a word).
TEST_F(Hok, AFifoSwappedInUnderTheMarkerWhileTheAutomaticBackupPacksIsNamedAsLeftOut) {
    start.Write("merk.bron", "merk");
    const QString archief = start.File("V9260316.bck");
    int meegenomen = 0, genoemd = 0;
    {
        testsupport::FifoWisselaar racer(start.File("Pluvak9.cfg"), start.File("merk.bron"));
        for (int ronde = 0; ronde < 8; ++ronde) {
            SCOPED_TRACE(ronde);
            const auto a = AutoBackup(archief);
            ASSERT_TRUE(a.has_value()) << "the backup did not end: it waited for a writer of the FIFO";
            const QList<QByteArray> regels = a->split('\n');
            ASSERT_EQ(regels.value(0), "ok") << a->toStdString();
            const bool erin = Members(archief).contains("Pluvak9.cfg");
            if (erin) {
                EXPECT_EQ(MemberBytes(archief, "Pluvak9.cfg"), "merk");
                ++meegenomen;
            } else {
                ASSERT_EQ(regels.size(), 2) << a->toStdString();
                EXPECT_TRUE(regels[1].startsWith("overgeslagen:" + QFile::encodeName(start.File("Pluvak9.cfg")) +
                                                 " is geen gewoon bestand"))
                    << a->toStdString();
                ++genoemd;
            }
        }
        EXPECT_GT(racer.Wissels(), 0);
    }
    EXPECT_EQ(meegenomen + genoemd, 8);
}

// A settings file or the marker far beyond what the start reads of it (a
// sparse 64 GB file) is left out of the automatic backup, at once, and
// named with its size; the rest is packed. Before, the backup packed it
// whole, for minutes.
TEST_F(Hok, ASettingsFileBeyondItsBoundIsLeftOutAndNamed) {
    for (const char* naam : {"Pluvak9.cfg", "CloudBck.cfg", "PrestDatum.cfg", "Settings.cfg"}) {
        SCOPED_TRACE(naam);
        start.Write("Settings.cfg", "Underline=1\r\n");
        start.Write("Pluvak9.cfg", "merk");
        {
            QFile groot(start.File(naam));
            ASSERT_TRUE(groot.open(QIODevice::ReadWrite) && groot.resize(qint64(64) << 30));
        }
        const QString archief = start.File("V9260316.bck");
        const auto a = AutoBackup(archief);
        ASSERT_TRUE(a.has_value()) << "the backup did not end within its bound";
        const QList<QByteArray> regels = a->split('\n');
        ASSERT_EQ(regels.value(0), "ok") << a->toStdString();
        ASSERT_EQ(regels.size(), 2) << a->toStdString();
        EXPECT_TRUE(regels[1].startsWith("overgeslagen:" + QFile::encodeName(start.File(naam)) +
                                         " is groter dan een instellingenbestand kan zijn (" +
                                         QByteArray::number(qint64(64) << 30) + " bytes"))
            << a->toStdString();
        const QStringList leden = Members(archief);
        EXPECT_FALSE(leden.contains(naam));
        EXPECT_TRUE(leden.contains("Duiven.db"));
        EXPECT_TRUE(QFile::remove(start.File(naam)));
    }
}

// A photo whose name is no UTF-8 (as an old archive's names are unpacked,
// "Duiv\x82.jpg") and two photos whose names differ in case only: the
// backup with photos holds the others, names the first by its codes and
// the second of the pair; the restore puts back what was packed. Before,
// the listing passed the first by without a word, and the pair stopped
// every backup with photos.
TEST_F(Hok, PhotosWhoseNamesNoArchiveCarriesAreNamedAndTheRestRoundTrips) {
    start.Write("Duif1.jpg", "foto 1");
    start.Write("Duif7.jpg", "foto 7 klein");
    start.Write("DUIF7.JPG", "foto 7 groot");
    {
        const QByteArray pad = QFile::encodeName(start.Path()) + "/Duiv\x82.jpg";
        const int fd = ::open(pad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "oud", 3), 3);
        ::close(fd);
    }
    testsupport::TempFolder elders(false);
    const QString archief = elders.File("Fotos.bck");
    const backup::ArchiefResultaat r = backup::SchrijfBackupArchief(archief, start.Path(), {}, true);
    ASSERT_TRUE(r.ok) << r.fout.toStdString();
    // Of the pair the first in name order goes in ("DUIF7.JPG" sorts before
    // "Duif7.jpg"); the other is named with it.
    const QStringList leden = Members(archief);
    EXPECT_TRUE(leden.contains("Duif1.jpg"));
    EXPECT_TRUE(leden.contains("DUIF7.JPG"));
    EXPECT_FALSE(leden.contains("Duif7.jpg"));
    EXPECT_EQ(leden.filter(".jpg", Qt::CaseInsensitive), QStringList({"Duif1.jpg", "DUIF7.JPG"}));
    ASSERT_EQ(r.weggelaten.size(), 2) << r.weggelaten.join(u'|').toStdString();
    const QString melding = backup::WeggelatenFotos(r.weggelaten);
    for (const char* genoemd : {"Duiv<130>.jpg", "Duif7.jpg (op hoofdletters na dezelfde naam als DUIF7.JPG"})
        EXPECT_TRUE(melding.contains(QString::fromUtf8(genoemd))) << genoemd << "\n" << melding.toStdString();

    // The restore into a fresh loft puts back what was packed.
    testsupport::TempFolder terug(false);
    core::CreateTables(terug.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(terug.Path(), core::TabelPlaats::Startmap);
    const backup::TerugzetResultaat t = backup::Terugzetten(archief, terug.Path(), {});
    ASSERT_TRUE(t.ok) << t.melding.toStdString();
    EXPECT_EQ(testsupport::ReadFile(terug.File("DUIF7.JPG")), "foto 7 groot");
    EXPECT_EQ(testsupport::ReadFile(terug.File("Duif1.jpg")), "foto 1");

    // The e-mail's and the cloud's packing list the folder the same way.
    backup::TijdelijkArchief tijdelijk(start.Path(), "Pluvak9.bck voor Veldrinax-Cloud");
    ASSERT_TRUE(tijdelijk.IsOpen()) << tijdelijk.Fout().toStdString();
    QString fout;
    EXPECT_GT(tijdelijk.Schrijf({}, true, &fout), 0) << fout.toStdString();
    EXPECT_EQ(tijdelijk.Weggelaten(), r.weggelaten);
}
