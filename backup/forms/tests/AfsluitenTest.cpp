#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QEventLoop>
#include <QTimer>

#include "core/forms/tests/ProgrammaFixture.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "backup/forms/BackupStart.h"
#include "backup/forms/Bericht.h"
#include "platform/db/testing/LockHolder.h"
#include "online/forms/OnlineDiensten.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/zip/Zip.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Backups(const QString& folder) {
    return QDir(folder).entryList({"V9*.bck"}, QDir::Files, QDir::Name);
}

// The program with the online services installed as the program installs
// them; closed by the user.
class Closing : public ProgrammaFixture {
protected:
    Clock::Fixed today{QDate(2026, 3, 16)};

    void SetUp() override {
        ProgrammaFixture::SetUp();
        start.Write("Settings.cfg", "CloudBackupInterval=0\r\nToonCloudBackupWaarschuwing=0\r\n");
        online::InstallDiensten();
        backup::InstallDiensten();
    }
    void StartAndClose() {
        Start();
        fmHoofdScherm->close();
        core::StopVuda();
    }
};

}  // namespace

TEST_F(Closing, OneAutomaticBackupADayAndTheFiveNewestKept) {
    for (const char* day : {"V9260101.bck", "V9260102.bck", "V9260201.bck", "V9260202.bck", "V9260301.bck",
                            "V9260302.bck", "V9260315.bck"})
        start.Write(day, "older");

    Start();
    fmHoofdScherm->close();
    ASSERT_NE(fmBericht, nullptr);
    EXPECT_EQ(fmBericht->windowTitle(), "Beveiliging gegevens");
    EXPECT_EQ(fmBericht->lbAutomatischeBeveiliging->text(), "Automatische beveiliging gegevens");
    EXPECT_FALSE(fmBericht->isVisible());
    core::StopVuda();
    EXPECT_EQ(Backups(start.Path()), (QStringList{"V9260201.bck", "V9260202.bck", "V9260301.bck", "V9260302.bck",
                                                  "V9260315.bck", "V9260316.bck"}));
    const QString archive = start.File("V9260316.bck");
    QStringList members;
    for (const auto& m : zipfile::List(archive).members) members << m.name;
    for (const QString& table :
         core::TabelNamen(core::TabelPlaats::DataLocatie) + core::TabelNamen(core::TabelPlaats::Startmap))
        EXPECT_TRUE(members.contains(table)) << table.toStdString();
    for (const char* cfg : {"Settings.cfg", "Pluvak9.cfg"}) EXPECT_TRUE(members.contains(cfg)) << cfg;
    EXPECT_FALSE(members.contains("Local.cfg"));  // the workstation's own
    QProcess unzip;
    unzip.start("unzip", {"-t", archive});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    // The second closing of the day makes none and leaves the first as it is.
    const QByteArray first = ReadFile(archive);
    StartAndClose();
    EXPECT_EQ(ReadFile(archive), first);
    EXPECT_EQ(Backups(start.Path()),
              (QStringList{"V9260202.bck", "V9260301.bck", "V9260302.bck", "V9260315.bck", "V9260316.bck"}));
    EXPECT_TRUE(script.Messages().empty()) << Messages().join("|").toStdString();
}

TEST_F(Closing, TheDaysBackupIsMadeAgainWhenTheOneThereDoesNotReadBack) {
    start.Write("V9260316.bck", "cut off");
    StartAndClose();
    const zipfile::Listing listing = zipfile::List(start.File("V9260316.bck"));
    ASSERT_TRUE(listing.ok) << listing.error.toStdString();
    EXPECT_GT(listing.members.size(), 10u);
    EXPECT_TRUE(script.Messages().empty()) << Messages().join("|").toStdString();
}

TEST_F(Closing, ABackupThatFailsIsReportedAndLeavesNoArchiveUnderTheDaysName) {
    QByteArray groot(400000, '\0');
    for (char& c : groot) c = char(QRandomGenerator::global()->bounded(256));
    start.Write("WHZB2004.CFG", groot);  // a season file larger than the disk takes
    Start();
    {
        testsupport::DiskFull disk(200000);
        fmHoofdScherm->close();
    }
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith("Beveiliging bestanden is afgebroken!\r\rArchief ")) << Messages()[0].toStdString();
    EXPECT_EQ(script.Messages()[0].icon, ui::Icon::Stop);
    EXPECT_TRUE(Backups(start.Path()).isEmpty());
    EXPECT_TRUE(QDir(start.Path()).entryList({".V9*"}, QDir::Hidden | QDir::Files).isEmpty());  // no half archive
    core::StopVuda();

    QFile::remove(start.File("WHZB2004.CFG"));
    script.Clear();
    Start();
    {
        testsupport::ReadOnlyFolder locked(start.Path());
        fmHoofdScherm->MakeAutoBackup();
    }
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith("Beveiliging bestanden is afgebroken!\r\r")) << Messages()[0].toStdString();
    EXPECT_TRUE(Backups(start.Path()).isEmpty());
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_TRUE(core::DM->tbDuiven.Active());  // the tables are open again
}

// A closing reads the day's archive back once to know whether a backup is
// still due (a large loft's archive takes seconds to read): an archive that
// reads back whole is left as it is, one that does not is made again.
TEST_F(Closing, TheDaysArchiveIsReadBackOnceAClosing) {
    // The day's archive of a first closing: one that reads back whole.
    StartAndClose();
    const QByteArray heel = ReadFile(start.File("V9260316.bck"));
    ASSERT_FALSE(heel.isEmpty());
    struct Geval {
        const char* wat;
        QByteArray archief;
        bool opnieuwGemaakt;
    } gevallen[] = {{"an archive that reads back whole", heel, false}, {"an archive cut off", heel.left(heel.size() / 2), true}};
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.wat);
        ASSERT_TRUE(QFile::remove(start.File("V9260316.bck")));
        start.Write("V9260316.bck", g.archief);
        Start();
        int gelezen = 0;
        const auto goed = core::GetDiensten().goedeBackup;
        core::GetDiensten().goedeBackup = [&](const QString& archief) {
            if (QFileInfo(archief).fileName() == "V9260316.bck") ++gelezen;
            return goed(archief);
        };
        fmHoofdScherm->close();
        core::StopVuda();
        core::GetDiensten().goedeBackup = goed;
        EXPECT_EQ(gelezen, 1);
        EXPECT_EQ(ReadFile(start.File("V9260316.bck")) != g.archief, g.opnieuwGemaakt);
        EXPECT_TRUE(zipfile::List(start.File("V9260316.bck")).ok);
    }
    EXPECT_TRUE(script.Messages().empty()) << Messages().join("|").toStdString();
}

// Another workstation saves a bird and its result in one transaction over
// Duiven.db and PRESTATS.DB, save after save, while the program closes as
// a click closes it (in the event loop, where the reads of one event keep
// their lock). The closing opens and reads the loft, then makes the day's
// backup: it is made, without a word. It once waited on the closing's own
// reads, which that workstation's commit waited for while it held the
// other table, and after the busy time said the backup was cut off by
// "een ander programma".
TEST_F(Closing, TheDaysBackupIsMadeBesideAWorkstationSavingIntoTwoTablesAtOnce) {
    Start();
    // The reads of the first paint, as the event loop ends them before it
    // waits for the next event (the test's wait for that paint ended first).
    db::TableFile::EndReads();
    db::testing::StreamingWriter schrijver(start.File("PRESTATS.DB"),
                                           "INSERT INTO duiven.data(DuifJaar, DuifOrgan, DuifRing) "
                                           "VALUES (2026, 'NL', printf('%07d', 7000000 + ?1)); "
                                           "INSERT INTO main.data(DuifJaar, DuifOrgan, DuifRing, Vluchtdatum, Vluchtcode) "
                                           "VALUES (2026, 'NL', printf('%07d', 7000000 + ?1), '2026-05-01', 'T1')",
                                           1, {start.File("Duiven.db"), "duiven"});
    ASSERT_TRUE(schrijver.Writes());
    // A table held past the busy time is asked about once: not again.
    script.Answer(ui::mrNo);
    QEventLoop lus;
    QTimer::singleShot(0, fmHoofdScherm, [&lus] {
        fmHoofdScherm->close();
        lus.quit();
    });
    lus.exec();
    db::TableFile::EndReads();  // the reads of that event, as the loop ends them
    EXPECT_TRUE(script.Messages().empty()) << Messages().join("|").toStdString();
    const zipfile::Listing archief = zipfile::List(start.File("V9260316.bck"));
    EXPECT_TRUE(archief.ok) << archief.error.toStdString();
}
