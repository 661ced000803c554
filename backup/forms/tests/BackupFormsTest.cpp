#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <optional>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/forms/AutoRest.h"
#include "backup/forms/Backup.h"
#include "backup/forms/BackupStart.h"
#include "backup/forms/Bericht.h"
#include "backup/forms/BeveiligingOnline.h"
#include "backup/forms/TijdelijkArchief.h"
#include "backup/forms/CloudWaarschuwing.h"
#include "backup/forms/Reorgan.h"
#include "backup/forms/Restore.h"
#include "backup/forms/StartMap.h"
#include "backup/tests/HokVuller.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/MapDial.h"
#include "core/forms/tests/ProgrammaFixture.h"
#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"
#include "platform/mail/Mail.h"
#include "platform/zip/Zip.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

namespace {

class BackupMenu : public ProgrammaFixture {
protected:
    void SetUp() override {
        ProgrammaFixture::SetUp();
        start.Write("Settings.cfg", "CloudBackupInterval=0\r\nToonCloudBackupWaarschuwing=0\r\nEigenaarNaam=Oud\r\n");
        backuptest::VulHok(start.Path(), 30, 100, 1);
        backup::InstallDiensten();
        backup::RegistreerBackupForms();
    }
    // A backup of another loft (41 birds, owner "Nieuw"), as "Pluvak9.bck" in the folder.
    void AndereBackup(const testsupport::TempFolder& map, const QString& naam = "Pluvak9.bck") {
        testsupport::TempFolder ander(false);
        core::CreateTables(ander.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(ander.Path(), core::TabelPlaats::Startmap);
        backuptest::VulHok(ander.Path(), 41, 10, 2);
        ander.Write("Settings.cfg", "EigenaarNaam=Nieuw\r\nCloudBackupInterval=0\r\nToonCloudBackupWaarschuwing=0\r\n");
        ander.Write("Pluvak9.cfg", "");
        ASSERT_TRUE(backup::SchrijfBackupArchief(map.File(naam), ander.Path(), {}, false).ok);
    }
    // "Beveiliging maken" answered: the window on the screen, the folder
    // chosen, the photos with it, "Start beveiligen".
    void BeveiligMetFotosIn(const testsupport::TempFolder& doel) {
        script.OnModal("fmBackup", [map = doel.Path()](QDialog* d) {
            auto* f = static_cast<TfmBackup*>(d);
            EXPECT_TRUE(testsupport::Toon(*f));
            f->SetMap(map);
            f->cbBackupFotos->setChecked(true);
            f->bbStartBeveiligen->click();
            return f->result();
        });
    }
    // The loft's data in a data location of its own (25 birds).
    void GegevensIn(const testsupport::TempFolder& data) {
        core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
        backuptest::VulHok(data.Path(), 25, 10, 3);
        data.Write("Pluvak9.cfg", "");
        start.Write("Local.cfg", "DatabaseLocation=" + data.Path().toUtf8() + "\r\n");
    }
    // The files a given-up restore kept, where they lay: the birds' table
    // (41 birds) and the settings of owner "Nieuw".
    static void BewaardeBestanden(const testsupport::TempFolder& bron) {
        core::CreateTables(bron.Path(), core::TabelPlaats::DataLocatie);
        backuptest::VulHok(bron.Path(), 41, 10, 2);
        bron.Write("Settings.cfg", "EigenaarNaam=Nieuw\r\nCloudBackupInterval=0\r\nToonCloudBackupWaarschuwing=0\r\n");
    }
    // "Beveiliging terugzetten" from the menu: the window on the screen, the
    // folder chosen, "Start terugzetten", and the question's first answer.
    void Terugzetten(const testsupport::TempFolder& map) {
        script.OnModal("fmRestore", [&](QDialog* d) {
            auto* f = static_cast<TfmRestore*>(d);
            EXPECT_TRUE(testsupport::Toon(*f));
            f->SetMap(map.Path());
            f->bbStartRestore->click();
            return f->result();
        });
        fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
    }
    // The same on the folder the window opens on, a question answered `antwoord`.
    void TerugzettenInHetVenster(int antwoord) {
        script.OnModal("fmRestore", [this, antwoord](QDialog* d) {
            auto* f = static_cast<TfmRestore*>(d);
            EXPECT_TRUE(testsupport::Toon(*f));
            script.Answer(antwoord);
            f->bbStartRestore->click();
            return f->result();
        });
        fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
    }
};

}  // namespace

TEST_F(BackupMenu, TheLocalBackupWritesPluvak9InTheChosenFolderAndKeepsNoTemporaryArchive) {
    Start();
    testsupport::TempFolder doel(false);
    doel.Write("Pluvak9.bck", "vorige");
    BeveiligMetFotosIn(doel);
    start.Write("Duif.jpg", "foto");
    start.Write("~Pluvak9.bck", "van de gebruiker");  // the name an earlier build packed into
    // While the archive is copied to the chosen folder, it waits in the
    // start folder under a name of this backup's own, held, so that another
    // program's backup or start-up leaves it.
    // The copy into the chosen folder is noted in the start folder, held,
    // naming the archive there, so that a start after it was cut off finds
    // what it left.
    QStringList tijdelijk, notities;
    bool vastgehouden = false, notitieVast = false;
    QByteArray notitie;
    fs::ObserveSyncs([&](const QString& pad) {
        if (!pad.startsWith(doel.Path())) return;
        tijdelijk.clear();
        notities.clear();
        for (const QString& naam : QDir(start.Path()).entryList(QDir::Files | QDir::Hidden)) {
            if (naam.startsWith("~Pluvak9") && naam != "~Pluvak9.bck") tijdelijk << naam;
            if (backup::WerkEldersNaam().Recognises(naam)) notities << naam;
        }
        vastgehouden = tijdelijk.size() == 1 && fs::IsHeld(start.File(tijdelijk[0]));
        notitieVast = notities.size() == 1 && fs::IsHeld(start.File(notities[0]));
        if (notities.size() == 1) notitie = testsupport::ReadFile(start.File(notities[0]));
    });
    fmHoofdScherm->MenuItem("Maken1")->trigger();
    fs::ObserveSyncs({});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], doel.File("Pluvak9.bck") + "\r\rBeveiliging bestanden is voltooid ...");
    ASSERT_EQ(tijdelijk.size(), 1);
    EXPECT_TRUE(backup::TijdelijkArchiefNaam().Recognises(tijdelijk[0])) << tijdelijk[0].toStdString();
    EXPECT_TRUE(vastgehouden);
    EXPECT_FALSE(QFile::exists(start.File(tijdelijk[0])));
    ASSERT_EQ(notities.size(), 1);
    EXPECT_TRUE(notitieVast);
    // The archive, and after a NUL where its folder's file system was
    // mounted as the job began, as the system's own tool finds it.
    QProcess findmnt;
    findmnt.start("findmnt", {"-n", "-o", "TARGET", "--target", QFileInfo(doel.Path()).canonicalFilePath()});
    ASSERT_TRUE(findmnt.waitForFinished()) << "findmnt did not run";
    const QByteArray wortel = findmnt.readAllStandardOutput().trimmed();
    ASSERT_TRUE(wortel.startsWith('/')) << wortel.toStdString();
    EXPECT_EQ(notitie.toStdString(),
              (QFile::encodeName(QFileInfo(doel.File("Pluvak9.bck")).absoluteFilePath()) + '\0' + wortel).toStdString());
    EXPECT_FALSE(QFile::exists(start.File(notities[0])));
    EXPECT_EQ(testsupport::ReadFile(start.File("~Pluvak9.bck")), "van de gebruiker");
    QStringList leden;
    for (const auto& m : zipfile::List(doel.File("Pluvak9.bck")).members) leden << m.name;
    EXPECT_TRUE(leden.contains("Duiven.db") && leden.contains("Duif.jpg") && leden.contains("Settings.cfg"));
    EXPECT_FALSE(leden.contains("~Pluvak9.bck"));
    EXPECT_TRUE(core::DM->tbDuiven.Active());
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 30);
}

// A photo whose name no archive can carry is left out of the backup the
// window makes, and the window's message says so, naming it.
TEST_F(BackupMenu, TheLocalBackupNamesThePhotosItLeftOutForTheirNames) {
    Start();
    testsupport::TempFolder doel(false);
    start.Write("Duif.jpg", "foto");
    start.Write("x:Kaart.jpg", "foto");
    BeveiligMetFotosIn(doel);
    fmHoofdScherm->MenuItem("Maken1")->trigger();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].toStdString(), (doel.File("Pluvak9.bck") + "\r\rBeveiliging bestanden is voltooid ...\r\r" +
                                            backup::WeggelatenFotos({"x:Kaart.jpg"}))
                                               .toStdString());
    EXPECT_TRUE(Messages()[0].contains("x:Kaart.jpg"));
    const QStringList leden = [&] {
        QStringList namen;
        for (const zipfile::Member& m : zipfile::List(doel.File("Pluvak9.bck")).members) namen << m.name;
        return namen;
    }();
    EXPECT_TRUE(leden.contains("Duif.jpg"));
    EXPECT_FALSE(leden.contains("x:Kaart.jpg"));
}

// The backup folder's "Pluvak9.bck" is a link to a copy elsewhere (a NAS),
// where a copy killed half way left its temporary: the backup writes
// through the link, the link stays, and nothing of the killed copy is left.
TEST_F(BackupMenu, ABackupIntoALinkWritesThroughItAndClearsWhatAKilledCopyLeftThere) {
    Start();
    testsupport::TempFolder doel(false), nas(false);
    // The copy there: an archive of the program's.
    nas.Write("Settings.cfg", "EigenaarNaam=Vorige\r\n");
    zipfile::Packer vorige(nas.File("Pluvak9-kopie.bck"));
    vorige.AddFile(nas.File("Settings.cfg"), "Settings.cfg");
    ASSERT_TRUE(vorige.Write().ok);
    QFile::remove(nas.File("Settings.cfg"));
    ASSERT_TRUE(QFile::link(nas.File("Pluvak9-kopie.bck"), doel.File("Pluvak9.bck")));
    const pid_t kind = fork();
    if (kind == 0) {
        // As the backup window's copy makes it: noted in the start folder,
        // its temporary bearing the note's mark.
        const backup::WerkElders notitie(backup::StartMap(), doel.File("Pluvak9.bck"));
        fs::ReplacementFile kopie(doel.File("Pluvak9.bck"), fs::ReplacementName(), fs::Rights::OfTarget, notitie.Kenmerk());
        kopie.File().write("PK\3\4half");
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(kind, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto namen = [](const QString& map) {
        return QDir(map).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
    };
    ASSERT_NE(namen(doel.Path()) + " " + namen(nas.Path()), "Pluvak9.bck Pluvak9-kopie.bck");  // the killed copy's file
    script.OnModal("fmBackup", [&](QDialog* d) {
        auto* f = static_cast<TfmBackup*>(d);
        f->SetMap(doel.Path());
        f->bbStartBeveiligen->click();
        return f->result();
    });
    fmHoofdScherm->MenuItem("Maken1")->trigger();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], doel.File("Pluvak9.bck") + "\r\rBeveiliging bestanden is voltooid ...");
    EXPECT_TRUE(QFileInfo(doel.File("Pluvak9.bck")).isSymLink());
    EXPECT_TRUE(backup::IsGoedeBackup(nas.File("Pluvak9-kopie.bck")));
    EXPECT_EQ(namen(doel.Path()), "Pluvak9.bck");
    EXPECT_EQ(namen(nas.Path()), "Pluvak9-kopie.bck");
}

TEST_F(BackupMenu, TheRestoreAsksFirstThenPutsTheBackupBackAndKeepsItsSettings) {
    testsupport::TempFolder map(false);
    AndereBackup(map);
    Start();
    // "No" changes nothing.
    script.OnModal("fmRestore", [&](QDialog* d) {
        auto* f = static_cast<TfmRestore*>(d);
        f->SetMap(map.Path());
        script.Answer(ui::mrNo);
        f->bbStartRestore->click();
        return f->result();
    });
    fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].caption, "Beveiliging terugzetten");
    EXPECT_TRUE(Messages()[0].contains(map.File("Pluvak9.bck"))) << Messages()[0].toStdString();
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 30);

    script.Clear();
    Terugzetten(map);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(Messages()[1].startsWith(QString::number(zipfile::List(map.File("Pluvak9.bck")).members.size()) +
                                         "  bestanden teruggezet"))
        << Messages()[1].toStdString();
    EXPECT_TRUE(core::DM->tbDuiven.Active());
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 41);
    EXPECT_EQ(fmHoofdScherm->GetEigenaarNaam(), "Nieuw");
    // The settings in memory do not overwrite the restored ones at exit.
    fmHoofdScherm->close();
    core::StopVuda();
    EXPECT_TRUE(testsupport::ReadFile(start.File("Settings.cfg")).contains("EigenaarNaam=Nieuw"));
}

// The restore runs beside the window system's loop: while it runs (seen
// from inside it, at its first sync) its notice is on the screen and drawn,
// the loop still handles what is posted to it, and input to the program is
// dropped. (The restore once held the loop: the question just answered
// stayed on the screen, frozen, and nothing said a restore ran.)
TEST_F(BackupMenu, TheRestoreShowsANoticeThatStaysDrawnWhileItRunsAndTakesNoInput) {
    testsupport::TempFolder map(false);
    AndereBackup(map);
    Start();

    struct Gezien {
        bool naastDeLus = false;
        bool zichtbaar = false;
        QString titel, tekst;
        qint64 anders = -1, alle = 0;
        int toetsen = 0;
    } gezien;
    // Counts the keys that reach the main window.
    struct Toetsen : QObject {
        int& n;
        explicit Toetsen(int& teller) : n(teller) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) ++n;
            return false;
        }
    } toetsen(gezien.toetsen);
    fmHoofdScherm->installEventFilter(&toetsen);
    QObject lus;  // of the window system's thread
    std::atomic<bool> eerste{false};
    fs::ObserveSyncs([&](const QString&) {
        // A restore on the window system's own thread holds its loop: nothing
        // posted there could run until it is done.
        if (QThread::currentThread() == lus.thread() || eerste.exchange(true)) return;
        std::promise<void> klaar;
        QMetaObject::invokeMethod(
            &lus,
            [&] {
                gezien.naastDeLus = true;
                if (fmBericht && fmBericht->isVisible()) {
                    gezien.zichtbaar = true;
                    gezien.titel = fmBericht->windowTitle();
                    gezien.tekst = fmBericht->lbAutomatischeBeveiliging->text();
                    // What the screen shows where the notice stands, against the notice's own painting.
                    const QImage scherm = fmBericht->screen()->grabWindow(fmBericht->winId()).toImage().convertToFormat(QImage::Format_RGB32);
                    const QImage zelf = fmBericht->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    if (scherm.size() == zelf.size()) {
                        gezien.alle = qint64(zelf.width()) * zelf.height();
                        gezien.anders = 0;
                        for (int y = 0; y < zelf.height(); ++y)
                            for (int x = 0; x < zelf.width(); ++x)
                                if (scherm.pixel(x, y) != zelf.pixel(x, y)) ++gezien.anders;
                    }
                }
                if (const QString map = qEnvironmentVariable("VUDA_SCHERMAFDRUK"); !map.isEmpty())
                    QGuiApplication::primaryScreen()->grabWindow(0).save(map + "/fmBericht-terugzetten.png");
                QTest::keyClick(fmHoofdScherm, Qt::Key_Escape);
                klaar.set_value();
            },
            Qt::QueuedConnection);
        klaar.get_future().wait();
    });
    Terugzetten(map);
    fs::ObserveSyncs({});
    fmHoofdScherm->removeEventFilter(&toetsen);

    ASSERT_TRUE(gezien.naastDeLus) << "the restore held the window system's loop";
    EXPECT_TRUE(gezien.zichtbaar);
    EXPECT_EQ(gezien.titel, "Beveiliging terugzetten");
    EXPECT_EQ(gezien.tekst, "Bezig met terugzetten bestanden");
    ASSERT_GT(gezien.alle, 0) << "the screen and the notice differ in size";
    EXPECT_LE(gezien.anders * 100, gezien.alle) << gezien.anders << " of " << gezien.alle << " points differ";
    EXPECT_EQ(gezien.toetsen, 0);
    EXPECT_FALSE(fmBericht && fmBericht->isVisible());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(Messages()[1].contains("bestanden teruggezet")) << Messages()[1].toStdString();
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 41);
}

// The restore's question says when the archive was made: the moment its
// backup noted in it, not the time of the newest file it holds (those were
// changed before). An archive without that note says it does not know, and
// when its file was last changed.
TEST_F(BackupMenu, TheRestoreQuestionSaysWhenTheArchiveWasMade) {
    testsupport::TempFolder map(false);
    {
        Clock::Fixed toen(QDateTime(QDate(2026, 12, 16), QTime(9, 5, 30)));
        AndereBackup(map);
    }
    testsupport::TempFolder zonder(false);
    ASSERT_TRUE(QFile::copy(map.File("Pluvak9.bck"), zonder.File("Pluvak9.bck")));
    QProcess zip;  // the note taken out, as in an archive of another program
    zip.start("zip", {"-q", "-z", zonder.File("Pluvak9.bck")});
    ASSERT_TRUE(zip.waitForStarted());
    zip.closeWriteChannel();
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0);
    {
        QFile f(zonder.File("Pluvak9.bck"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
    }
    Start();
    const struct {
        const testsupport::TempFolder& map;
        QString gemaakt;
    } gevallen[] = {
        {map, "\rgemaakt op 16-12-2026 09:05\r\r"},
        {zonder, "\rgemaakt op ?\rbestand laatst gewijzigd op 03-02-2024 04:05\r\r"},
    };
    for (const auto& g : gevallen) {
        script.Clear();
        script.OnModal("fmRestore", [&](QDialog* d) {
            auto* f = static_cast<TfmRestore*>(d);
            f->SetMap(g.map.Path());
            script.Answer(ui::mrNo);
            f->bbStartRestore->click();
            return f->result();
        });
        fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "Beveiliging terugzetten uit\r\r" + g.map.File("Pluvak9.bck") + g.gemaakt +
                                     "De huidige gegevens worden vervangen. Doorgaan?");
    }
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 30);
}

TEST_F(BackupMenu, WithTheDataElsewhereTheLocalBackupRestoreAndReindexSaySoAndDoNothing) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "");
    start.Write("Local.cfg", "DatabaseLocation=" + data.Path().toUtf8() + "\r\n");
    Start();
    for (const char* item : {"Maken1", "Terugzetten1", "Reorganiserenbestanden1"}) {
        script.Clear();
        EXPECT_TRUE(fmHoofdScherm->IsMenuItemReachable(item)) << item;
        fmHoofdScherm->MenuItem(item)->trigger();
        EXPECT_EQ(Messages(), QStringList{"Niet mogelijk via netwerk"}) << item;
        EXPECT_TRUE(script.Log().size() == 1u) << item;  // no form shown
    }
    EXPECT_TRUE(fmHoofdScherm->IsMenuItemReachable("mnAutoRestore"));
}

// What a given-up restore kept goes back through the restore window while
// the data lies elsewhere: its archive, "Pluvak9.bck" in a folder
// "Niet teruggezet <moment>" of the start folder, holds a table of the data
// location and the start folder's settings, and each goes where it came
// from. The window opens on that folder; an ordinary backup chosen in it is
// still refused and changes nothing.
TEST_F(BackupMenu, WithTheDataElsewhereTheRestoreWindowPutsBackWhatAGivenUpRestoreKeptWhereItCameFrom) {
    testsupport::TempFolder data(false);
    GegevensIn(data);
    // The kept files, packed as the giving up packs them.
    testsupport::TempFolder bron(false);
    BewaardeBestanden(bron);
    const QString bewaard = start.File("Niet teruggezet 261217_081500");
    ASSERT_TRUE(QDir().mkdir(bewaard));
    ASSERT_TRUE(QDir().mkdir(start.File("Niet teruggezet 261216_230000")));  // an older one, already taken
    ASSERT_TRUE(backup::SchrijfArchiefVan(bewaard + "/Pluvak9.bck", start.Path(),
                                          {{bron.File("Duiven.db"), "Duiven.db"}, {bron.File("Settings.cfg"), "Settings.cfg"}})
                    .ok);
    testsupport::TempFolder gewoon(false);
    AndereBackup(gewoon);
    const QByteArray startDuiven = testsupport::ReadFile(start.File("Duiven.db"));
    Start();
    ASSERT_EQ(core::DM->tbDuiven.RecordCount(), 25);

    // An ordinary backup: refused, as every restore is while the data is elsewhere.
    QString geopend;
    script.OnModal("fmRestore", [&](QDialog* d) {
        auto* f = static_cast<TfmRestore*>(d);
        geopend = f->Map();
        f->SetMap(gewoon.Path());
        f->bbStartRestore->click();
        return f->result();
    });
    fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
    EXPECT_EQ(QDir(geopend).canonicalPath().toStdString(), QDir(bewaard).canonicalPath().toStdString());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith("Niet mogelijk via netwerk\r\r")) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains("Niet teruggezet")) << Messages()[0].toStdString();
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 25);

    // The kept archive, as the window opens: asked, then put back.
    script.Clear();
    script.OnModal("fmRestore", [&](QDialog* d) {
        auto* f = static_cast<TfmRestore*>(d);
        EXPECT_TRUE(testsupport::Toon(*f));
        f->bbStartRestore->click();
        return f->result();
    });
    fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_TRUE(Messages()[0].contains(bewaard + "/Pluvak9.bck")) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[1].startsWith("2  bestanden teruggezet")) << Messages()[1].toStdString();
    // The table into the data location, which the program reads; the
    // settings into the start folder; the start folder's own table untouched.
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 41);
    EXPECT_EQ(fmHoofdScherm->GetEigenaarNaam(), "Nieuw");
    EXPECT_FALSE(QFile::exists(data.File("Settings.cfg")));
    EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), startDuiven);
}

// The archive of a given-up restore asks before it replaces anything,
// naming each file it would replace and, of those, the ones saved into
// since it was made: here another workstation (a process of its own) saves
// into the data location's birds' table after the archive was packed by an
// earlier build (which notes nothing of its files). Answered No, nothing
// changes.
TEST_F(BackupMenu, TheRestoreWindowNamesTheFilesAKeptArchiveReplacesAndThoseSavedIntoSinceItWasMade) {
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    testsupport::TempFolder data(false), bron(false);
    GegevensIn(data);
    BewaardeBestanden(bron);
    // The loft's files as they were before the archive was made.
    const QDateTime eerder = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& f : {data.File("Duiven.db"), start.File("Settings.cfg")}) {
        QFile bestand(f);
        ASSERT_TRUE(bestand.open(QIODevice::ReadWrite));
        ASSERT_TRUE(bestand.setFileTime(eerder, QFileDevice::FileModificationTime));
    }
    const QString bewaard = start.File("Niet teruggezet 261217_081500");
    ASSERT_TRUE(QDir().mkdir(bewaard));
    ASSERT_TRUE(backup::SchrijfArchiefVan(bewaard + "/Pluvak9.bck", start.Path(),
                                          {{bron.File("Duiven.db"), "Duiven.db"}, {bron.File("Settings.cfg"), "Settings.cfg"}})
                    .ok);
    // Workstation B renames a bird after that.
    QProcess b;
    b.start(python, {"-c",
                     "import sqlite3, sys\n"
                     "c = sqlite3.connect(sys.argv[1])\n"
                     "t = c.execute(\"select name from sqlite_master where type = 'table'\").fetchone()[0]\n"
                     "c.execute('update \"%s\" set Duifnaam = ? where rowid = (select min(rowid) from \"%s\")' % (t, t), ('Van B',))\n"
                     "c.commit()\n",
                     data.File("Duiven.db")});
    ASSERT_TRUE(b.waitForFinished(30000));
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    const QByteArray metB = testsupport::ReadFile(data.File("Duiven.db"));
    Start();

    TerugzettenInHetVenster(ui::mrNo);
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const QString duiven = QDir::toNativeSeparators(data.File("Duiven.db"));
    const QString instellingen = QDir::toNativeSeparators(start.File("Settings.cfg"));
    const auto vraag = script.Messages()[0];
    EXPECT_EQ(vraag.details, (QStringList{"Wordt vervangen:", duiven, instellingen}));
    EXPECT_TRUE(vraag.text.contains("In dit bestand is opgeslagen nadat het terugzetten werd afgebroken:\r" + duiven +
                                    "\rWat daarin is opgeslagen, gaat verloren.\r\r2 bestanden worden vervangen"))
        << vraag.text.toStdString();
    EXPECT_EQ(testsupport::ReadFile(data.File("Duiven.db")), metB);
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 25);
}

// The archive of a given-up restore holds the only copy of what that
// restore could not put back. One that cannot be read (here cut off, its
// end missing) is said as a restore of a damaged archive says it, naming
// it; nothing is asked or changed. It was once said as nothing, in a box
// that began with two empty lines: "Er is niets teruggezet."
TEST_F(BackupMenu, AKeptArchiveThatCannotBeReadIsSaidAsDamagedNamingIt) {
    testsupport::TempFolder data(false), bron(false);
    GegevensIn(data);
    BewaardeBestanden(bron);
    const QString bewaard = start.File("Niet teruggezet 261217_081500");
    ASSERT_TRUE(QDir().mkdir(bewaard));
    const QString archief = bewaard + "/Pluvak9.bck";
    ASSERT_TRUE(backup::SchrijfArchiefVan(archief, start.Path(), {{bron.File("Duiven.db"), "Duiven.db"}}).ok);
    const QByteArray heel = testsupport::ReadFile(archief);
    QFile f(archief);
    ASSERT_TRUE(f.resize(heel.size() - 30));
    const QByteArray dataVoor = testsupport::ReadFile(data.File("Duiven.db"));
    Start();

    TerugzettenInHetVenster(ui::mrYes);
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const QString gezegd = script.Messages()[0].text;
    EXPECT_TRUE(gezegd.startsWith("Het archief " + QDir::toNativeSeparators(archief) + " is onvolledig: het einde ontbreekt."))
        << gezegd.toStdString();
    EXPECT_TRUE(gezegd.endsWith("\r\rEr is niets teruggezet.")) << gezegd.toStdString();
    // As the restore itself says it of that archive.
    EXPECT_EQ(gezegd.toStdString(), backup::Terugzetten(archief, start.Path(), data.Path()).melding.toStdString());
    EXPECT_EQ(testsupport::ReadFile(data.File("Duiven.db")), dataVoor);
}

TEST_F(BackupMenu, TheAutomaticRestoreListsTheBackupsNewestFirstAndRestoresTheChosenOne) {
    AndereBackup(start, "V9260310.bck");
    ASSERT_TRUE(backup::SchrijfAutoBackup("V9260315.bck", start.Path(), {}).ok);
    Start();
    script.OnModal("fmAutoRestore", [&](QDialog* d) {
        auto* f = static_cast<TfmAutoRestore*>(d);
        EXPECT_TRUE(testsupport::Toon(*f));
        EXPECT_EQ(f->ListBox1->count(), 2);
        EXPECT_EQ(f->ListBox1->item(0)->text(), "V9260315.bck   (15-03-2026)");
        EXPECT_EQ(f->ListBox1->item(1)->text(), "V9260310.bck   (10-03-2026)");
        f->ListBox1->setCurrentRow(1);
        f->bbStartRestore->click();
        return f->result();
    });
    fmHoofdScherm->MenuItem("mnAutoRestore")->trigger();
    ASSERT_EQ(Messages().size(), 2u);  // the question, then the outcome
    EXPECT_TRUE(Messages()[0].contains("V9260310.bck"));
    EXPECT_TRUE(Messages()[1].contains("bestanden teruggezet")) << Messages()[1].toStdString();
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 41);
}

TEST_F(BackupMenu, TheReindexRebuildsAndCleansUpAndOpensTheTablesAgain) {
    {
        auto prestats = db::TableFile::Open(start.Path(), "PRESTATS.DB");
        prestats->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtcode"}, {qint64(2022), "NL", "0000001", "X"});
    }
    Start();
    script.OnModal("fmReorganiseren", [&](QDialog* d) {
        auto* f = static_cast<TfmReorganiseren*>(d);
        EXPECT_TRUE(testsupport::Toon(*f));
        f->bbStartReorganiseren->click();
        EXPECT_FALSE(f->bbStartReorganiseren->isEnabled());
        EXPECT_TRUE(f->Timer1->isActive());
        f->Timer1Timer();
        return f->result();
    });
    fmHoofdScherm->MenuItem("Reorganiserenbestanden1")->trigger();
    EXPECT_EQ(Messages(), QStringList{"Indexeren voltooid"});
    EXPECT_TRUE(core::DM->tbDuiven.Active());
    EXPECT_EQ(backuptest::Rijen(start.Path(), "PRESTATS.DB").size(), 100);
}

TEST_F(BackupMenu, TheEmailBackupHandsTheArchiveToTheMailProgramAndLeavesNoTemporaryArchive) {
    testsupport::TempFolder gereedschap(false);
    const QString args = gereedschap.File("args.txt");
    mail::SetMailProgram(gereedschap.WriteProgram(
        "xdg-email", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + args.toUtf8() + "'\nexit 0\n"));
    start.Write("Settings.cfg", "CloudBackupInterval=0\r\nEigenaarNaam=Jan de Vries\r\nLidnummer=4711\r\n"
                                "BeveiligingEmailAdres=backup@example.org\r\n");
    Start();
    script.OnModal("fmOnlineBeveiligingMaken", [&](QDialog* d) {
        auto* f = static_cast<TfmOnlineBeveiligingMaken*>(d);
        EXPECT_TRUE(testsupport::Toon(*f));
        f->chkToevoegenAanDatabase->setChecked(false);
        f->bbBeveiligingViaOutlook->click();
        return f->result();
    });
    fmHoofdScherm->MenuItem("mnOnlineBeveiliging")->trigger();
    mail::SetMailProgram({});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].startsWith("Beveiliging bestanden is voltooid ...")) << Messages()[0].toStdString();
    const QString bijlage = start.File("V9NL_4711_Jan_de_Vries.bck");
    EXPECT_EQ(testsupport::ReadFile(args), "[--utf8]\n[--subject]\n[Online backup Veldrinax]\n[--body]\n[Add to database: No]\n[--attach]\n[" +
                              bijlage.toUtf8() + "]\n[backup@example.org]\n");
    EXPECT_TRUE(backup::IsGoedeBackup(bijlage));
    EXPECT_TRUE(QDir(start.Path()).entryList({"~Pluvak9*"}, QDir::Files).isEmpty());  // no temporary archive left
    EXPECT_TRUE(core::DM->tbDuiven.Active());
}

// A backup window that cannot make its archive says so of the archive the
// user asked for (the chosen folder's "Pluvak9.bck", the e-mail's
// attachment), never of the temporary one it packs into first, which is
// gone when the message shows: on a full disk, and in a start folder where
// no file can be made.
TEST_F(BackupMenu, ABackupWindowsRefusalNamesTheArchiveAskedForNeverItsTemporary) {
    start.Write("Settings.cfg", "CloudBackupInterval=0\r\nToonCloudBackupWaarschuwing=0\r\nEigenaarNaam=Jan de Vries\r\n"
                                "Lidnummer=4711\r\n");
    QByteArray groot(400000, '\0');
    for (char& c : groot) c = char(QRandomGenerator::global()->bounded(256));
    start.Write("WHZB2004.CFG", groot);  // a season file larger than the disk takes
    Start();
    testsupport::TempFolder doel(false);
    const struct {
        const char* vorm;
        const char* menu;
        QString archief;
        std::function<void(QDialog*)> begin;
    } vensters[] = {
        {"fmBackup", "Maken1", doel.File("Pluvak9.bck"),
         [&](QDialog* d) {
             auto* f = static_cast<TfmBackup*>(d);
             f->SetMap(doel.Path());
             f->bbStartBeveiligen->click();
         }},
        {"fmOnlineBeveiligingMaken", "mnOnlineBeveiliging", start.File("V9NL_4711_Jan_de_Vries.bck"),
         [](QDialog* d) { static_cast<TfmOnlineBeveiligingMaken*>(d)->bbBeveiligingViaOutlook->click(); }},
    };
    for (const auto& v : vensters) {
        for (const bool volleSchijf : {true, false}) {
            SCOPED_TRACE(std::string(v.vorm) + (volleSchijf ? ", full disk" : ", read-only start folder"));
            script.Clear();
            script.OnModal(v.vorm, [&](QDialog* d) {
                std::optional<testsupport::DiskFull> vol;
                std::optional<testsupport::ReadOnlyFolder> alleenLezen;
                if (volleSchijf) vol.emplace(200000);
                else alleenLezen.emplace(start.Path());
                v.begin(d);
                return d->result();
            });
            fmHoofdScherm->MenuItem(v.menu)->trigger();
            ASSERT_EQ(Messages().size(), 1u);
            const QString& melding = Messages()[0];
            EXPECT_TRUE(melding.startsWith(backup::kBeveiligingAfgebroken)) << melding.toStdString();
            EXPECT_TRUE(melding.contains("Archief " + v.archief + " ")) << melding.toStdString();
            EXPECT_FALSE(melding.contains("~Pluvak9")) << melding.toStdString();
            EXPECT_FALSE(QFile::exists(v.archief));
            EXPECT_TRUE(QDir(start.Path()).entryList({"~Pluvak9*"}, QDir::Files | QDir::Hidden).isEmpty());
        }
    }
}

TEST_F(BackupMenu, TheCloudReminderAtClosingCanBeSwitchedOffForGood) {
    for (const bool afzetten : {false, true}) {
        SCOPED_TRACE(afzetten);
        script.Clear();
        start.Write("Settings.cfg", "CloudBackupInterval=0\r\nToonCloudBackupWaarschuwing=1\r\n");
        backup::InstallCloudHerinnering();
        Start();
        int getoond = 0;
        script.OnModal("fmCloudBackupWaarschuwing", [&](QDialog* d) {
            auto* f = static_cast<TfmCloudBackupWaarschuwing*>(d);
            EXPECT_TRUE(testsupport::Toon(*f));
            EXPECT_EQ(f->Label1->text(),
                      "Met deze versie van Veldrinax kunnen ook beveiligingen in Veldrinax-Cloud worden gemaakt.");
            f->chkNietMeerWeergeven->setChecked(afzetten);
            f->reject();  // the close box
            ++getoond;
            return int(ui::mrCancel);
        });
        fmHoofdScherm->close();
        core::StopVuda();
        EXPECT_EQ(getoond, 1);
        EXPECT_TRUE(testsupport::ReadFile(start.File("Settings.cfg")).contains(afzetten ? "ToonCloudBackupWaarschuwing=0" : "ToonCloudBackupWaarschuwing=1"));
    }
}
