#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>

#include "backup/Backup.h"
#include "backup/forms/BackupStart.h"
#include "backup/forms/CloudBackup.h"
#include "backup/forms/CloudRestore.h"
#include "backup/tests/HokVuller.h"
#include "backup/tests/RuweZip.h"
#include "core/Unit3.h"
#include "core/forms/Gebruik.h"
#include "core/forms/tests/ProgrammaFixture.h"
#include "core/tests/QStringPrint.h"
#include "online/SyncOnline.h"
#include "online/forms/SyncOnline.h"
#include "online/tests/CloudLijstRegel.h"
#include "platform/clock/Clock.h"
#include "platform/db/TableFile.h"
#include "platform/zip/Zip.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/Vormen.h"

using testsupport::HttpAntwoord;
using testsupport::HttpVerzoek;

namespace {

QByteArray LijstRegel(const QString& id, const QString& datum) { return cloudtest::LijstRegel(id, datum).toLatin1() + "\r\n"; }

int Duiven(const QString& map) { return int(backuptest::Rijen(map, QStringLiteral("Duiven.db")).size()); }

// The program with its online and backup forms, a loft of 30 birds, and
// the service's addresses at the test server.
class CloudVensters : public ProgrammaFixture {
protected:
    Clock::Fixed vandaag{QDate(2026, 3, 16)};
    testsupport::TestHttpServer server;

    void SetUp() override {
        ProgrammaFixture::SetUp();
        backuptest::VulHok(start.Path(), 30, 100, 1);
        const QString adres = server.Adres();
        start.Write("Settings.cfg", ("CloudBackupInterval=0\r\nToonCloudBackupWaarschuwing=0\r\nKlantnummer=K123\r\n"
                                     "Lidnummer=87650123\r\nOnlineBasisAdres=" + adres + "up/\r\nOnlineCloudAdres=" + adres +
                                     "cloud/\r\nOnlineScript11=bck.php\r\nOnlineScript12=zoek.php\r\n")
                                        .toLatin1());
        online::RegistreerOnlineForms();
        backup::InstallDiensten();
        backup::RegistreerBackupForms();
    }
    void Starten() {
        Start();
        ASSERT_NE(fmSyncOnline, nullptr);
        online::TRequestFrame& frame = fmSyncOnline->Dienst().frame;
        frame.transferTimeoutMs = 1500;
        frame.archiefTimeoutMs = 1500;
    }
    // The cloud backup from the menu: the window's button, as a user does.
    void CloudBackupViaMenu(int* voortgang = nullptr) {
        script.OnModal("fmCloudBackup", [&](QDialog* d) {
            auto* f = static_cast<TfmCloudBackup*>(d);
            EXPECT_TRUE(testsupport::Toon(*f));
            f->bbStartBeveiligen->click();
            testsupport::Schermafdruk(*f, "fmCloudBackup");
            if (voortgang) *voortgang = f->ProgressBar1->value();
            return int(ui::mrOk);
        });
        fmHoofdScherm->MenuItem("mnCloudBackup")->trigger();
    }
    // The cloud restore from the menu: the first listed backup, put back.
    void CloudRestoreViaMenu(QStringList* lijst = nullptr) {
        script.OnModal("fmCloudRestore", [&](QDialog* d) {
            auto* f = static_cast<TfmCloudRestore*>(d);
            EXPECT_TRUE(testsupport::Toon(*f));
            if (lijst)
                for (int i = 0; i < f->ListBox1->count(); ++i) *lijst << f->ListBox1->item(i)->text();
            if (f->ListBox1->count() > 0) {
                f->ListBox1->setCurrentRow(0);
                EXPECT_EQ(f->edRestoreDatum->text(), f->ListBox1->item(0)->text());
                testsupport::Schermafdruk(*f, "fmCloudRestore");
            }
            f->bbRestoreUitCloud->click();
            if (f->isVisible()) f->reject();
            return f->result();
        });
        fmHoofdScherm->MenuItem("mnCloudRestore")->trigger();
    }
    std::vector<HttpVerzoek> Naar(const QByteArray& pad) const {
        std::vector<HttpVerzoek> uit;
        for (const HttpVerzoek& v : server.Verzoeken())
            if (v.pad == pad) uit.push_back(v);
        return uit;
    }
};

}  // namespace

// Backup to the cloud, list, and restore, against the test server: the
// archive sent is the one downloaded, the loft comes back as it was, and
// nothing temporary stays behind.
TEST_F(CloudVensters, BackupListAndRestoreEndToEnd) {
    Starten();
    const QStringList duivenVoor = backuptest::Rijen(start.Path(), "Duiven.db");
    const QStringList prestatiesVoor = backuptest::Rijen(start.Path(), "PRESTATS.DB");
    // The service answers after a second: meanwhile the window and panel 5
    // say what goes on, and the bar shows the archive sent.
    server.Script("/up/bck.php", {200, "BCK uploaden gelukt\r\n", 1000, HttpAntwoord::Gedrag::Normaal});
    QString statusTijdens, paneelTijdens;
    bool balkTijdens = false;
    int balkWaarde = 0;
    // Looked at once the service holds the whole request and has not answered.
    QTimer kijker;
    QObject::connect(&kijker, &QTimer::timeout, [&] {
        if (server.Verzoeken().empty() || !statusTijdens.isEmpty()) return;
        statusTijdens = fmCloudBackup->lbStatus->text();
        paneelTijdens = fmHoofdScherm->StatusPanel(5);
        balkTijdens = fmCloudBackup->ProgressBar1->isVisible();
        balkWaarde = fmCloudBackup->ProgressBar1->value();
        testsupport::Schermafdruk(*fmCloudBackup, "fmCloudBackup_upload");
    });
    kijker.start(100);
    int voortgang = 0;
    CloudBackupViaMenu(&voortgang);
    kijker.stop();
    EXPECT_EQ(statusTijdens, "Uploaden naar Veldrinax-Cloud ...");
    EXPECT_EQ(paneelTijdens, "Uploaden naar Veldrinax-Cloud ...");
    EXPECT_TRUE(balkTijdens);
    EXPECT_EQ(balkWaarde, 1000);  // the whole archive went before the reply
    EXPECT_EQ(Messages(), QStringList{"Cloud backup is voltooid"});
    EXPECT_EQ(voortgang, 1000);
    EXPECT_EQ(fmHoofdScherm->StatusPanel(5), "Cloud backup is voltooid");
    testsupport::Schermafdruk(*fmHoofdScherm, "hoofdscherm_cloud");
    EXPECT_EQ(testsupport::ReadFile(start.File("CloudBck.cfg")), "16-03-2026\r\n");
    EXPECT_TRUE(QDir(start.Path()).entryList({"~Pluvak9*"}, QDir::Files).isEmpty());  // no temporary archive left
    EXPECT_FALSE(QFile::exists(start.File("TstBck")));
    EXPECT_TRUE(core::DM->tbDuiven.Active());  // opened again after the run

    const auto upload = Naar("/up/bck.php");
    ASSERT_EQ(upload.size(), 1u);
    const testsupport::HttpDeel* deel = upload[0].Deel("FileUpload1");
    ASSERT_NE(deel, nullptr);
    EXPECT_EQ(deel->bestandsnaam, "Pluvak9.bck");
    const QByteArray archief = deel->waarde;
    start.Write("verzonden.zip", archief);
    QStringList leden;
    for (const auto& m : zipfile::List(start.File("verzonden.zip")).members) leden << m.name;
    EXPECT_TRUE(leden.contains("Duiven.db") && leden.contains("PRESTATS.DB") && leden.contains("Settings.cfg"));
    QFile::remove(start.File("verzonden.zip"));

    // The loft changes; the cloud backup puts it back.
    core::DM->tbDuiven.First();
    core::DM->tbDuiven.Delete();
    ASSERT_EQ(Duiven(start.Path()), 29);
    script.Clear();
    server.Script("/cloud/zoek.php", HttpAntwoord::Tekst("Uw backups\r\n" + LijstRegel("0000007", "16-03-2026 10:15:00")));
    server.Script("/cloud/zoek.php", HttpAntwoord::Tekst(archief));
    script.Answer(ui::mrYes);  // "De huidige gegevens worden vervangen. Doorgaan?"
    QStringList lijst;
    CloudRestoreViaMenu(&lijst);
    EXPECT_EQ(lijst, QStringList{"Gegevensbeveiliging 16-03-2026 10:15:00"});
    ASSERT_EQ(Messages().size(), 2u) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages()[0].startsWith("Beveiliging terugzetten uit\r\r") && Messages()[0].contains("Pluvak9Cloud.BCK"));
    EXPECT_TRUE(Messages()[1].contains("bestanden teruggezet")) << Messages()[1].toStdString();
    const auto cloud = Naar("/cloud/zoek.php");
    ASSERT_EQ(cloud.size(), 2u);
    EXPECT_EQ(cloud[1].Veld("ID"), "7");
    EXPECT_EQ(backuptest::Rijen(start.Path(), "Duiven.db"), duivenVoor);
    EXPECT_EQ(backuptest::Rijen(start.Path(), "PRESTATS.DB"), prestatiesVoor);
    EXPECT_TRUE(core::DM->tbDuiven.Active());
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 30);
    EXPECT_FALSE(QFile::exists(start.File("Pluvak9Cloud.BCK")));
    EXPECT_FALSE(QFile::exists(start.File("TstBck2")));
    EXPECT_FALSE(QDir(start.Path()).entryList({"VoorTerugzetten*.bck"}, QDir::Files).isEmpty());
}

// A download that does not come whole, or is no archive the restore would
// take, replaces nothing: the loft stays as it is and the user is told.
TEST_F(CloudVensters, AFailedDownloadKeepsTheCurrentData) {
    Starten();
    struct Geval {
        const char* naam;
        HttpAntwoord antwoord;
        QString melding;
        QString oorzaak = {};  // the cause named further on in the message
    };
    const Geval gevallen[] = {
        {"cut", {200, "PK\x03\x04 half", 0, HttpAntwoord::Gedrag::Afgekapt}, "Downloaden beveiliging mislukt\r\rHet antwoord is onvolledig"},
        {"500", HttpAntwoord::Tekst("", 500), "Downloaden beveiliging mislukt\r\rFoutcode: 500"},
        {"error page", HttpAntwoord::Tekst("<html>Fout</html>"), "Downloaden beveiliging mislukt\r\rHet archief ",
         "is geen zip-archief"},
        {"hostile archive",
         HttpAntwoord::Tekst(backuptest::RuweZip({{"Settings.cfg", "EigenaarNaam=X\r\n"}, {"../Duiven.db", "x"}})),
         "Downloaden beveiliging mislukt\r\rHet archief "},
        {"damaged table", HttpAntwoord::Tekst(backuptest::RuweZip({{"Duiven.db", "SQLite format 3"}})),
         "Downloaden beveiliging mislukt\r\r"},
    };
    const QByteArray duivenVoor = testsupport::ReadFile(start.File("Duiven.db"));
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        script.Clear();
        server.Script("/cloud/zoek.php", HttpAntwoord::Tekst(LijstRegel("0000003", "01-03-2026 08:00:00")));
        server.Script("/cloud/zoek.php", g.antwoord);
        CloudRestoreViaMenu();
        ASSERT_EQ(Messages().size(), 2u) << Messages().join("|").toStdString();
        EXPECT_TRUE(Messages()[0].startsWith(g.melding)) << Messages()[0].toStdString();
        EXPECT_TRUE(Messages()[0].contains(g.oorzaak)) << Messages()[0].toStdString();
        EXPECT_EQ(Messages()[1], "Geen bestanden gevonden om terug te zetten");
        EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), duivenVoor);
        EXPECT_TRUE(core::DM->tbDuiven.Active());
        EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 30);
        EXPECT_TRUE(QDir(start.Path()).entryList({"*Pluvak9Cloud*", "VoorTerugzetten*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A cloud backup whose archive cannot be made (a full disk) says so of the
// backup the user asked for, never of the temporary archive it packs into
// first, which is gone when the message shows. Nothing is sent. (A start
// folder where nothing can be written is said before: the tables cannot be
// opened.)
TEST_F(CloudVensters, ARefusedBackupNamesTheCloudBackupNeverItsTemporaryArchive) {
    QByteArray groot(400000, '\0');
    for (char& c : groot) c = char(QRandomGenerator::global()->bounded(256));
    start.Write("WHZB2004.CFG", groot);  // a season file larger than the disk takes
    Starten();
    script.OnModal("fmCloudBackup", [&](QDialog* d) {
        testsupport::DiskFull vol(200000);
        static_cast<TfmCloudBackup*>(d)->bbStartBeveiligen->click();
        return int(ui::mrOk);
    });
    fmHoofdScherm->MenuItem("mnCloudBackup")->trigger();
    ASSERT_EQ(Messages().size(), 1u) << Messages().join("|").toStdString();
    const QString& melding = Messages()[0];
    EXPECT_TRUE(melding.startsWith("Beveiliging bestanden is afgebroken!\r\rArchief Pluvak9.bck voor Veldrinax-Cloud "))
        << melding.toStdString();
    EXPECT_FALSE(melding.contains("~Pluvak9")) << melding.toStdString();
    EXPECT_TRUE(Naar("/up/bck.php").empty());
    EXPECT_TRUE(QDir(start.Path()).entryList({"~Pluvak9*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// Without a selected backup the restore button does nothing; an empty list
// says so; closing the window removes the service's work files.
TEST_F(CloudVensters, RestoreWindowWithoutChoice) {
    Starten();
    server.Standaard("/cloud/zoek.php", HttpAntwoord::Tekst("UPL_6A\r\n"));
    start.Write("ZoekBCK.log", "oud");
    script.OnModal("fmCloudRestore", [&](QDialog* d) {
        auto* f = static_cast<TfmCloudRestore*>(d);
        EXPECT_TRUE(testsupport::Toon(*f));
        EXPECT_EQ(f->windowTitle(), "Terugzetten Cloud-beveiliging");
        EXPECT_EQ(f->ListBox1->count(), 0);
        f->bbRestoreUitCloud->click();
        f->reject();
        return f->result();
    });
    fmHoofdScherm->MenuItem("mnCloudRestore")->trigger();
    EXPECT_EQ(Messages(), QStringList{"Geen Cloud backup gevonden"});
    EXPECT_EQ(Naar("/cloud/zoek.php").size(), 1u);
    EXPECT_FALSE(QFile::exists(start.File("ZoekBCK.log")));
}

// At closing, a due cloud backup is asked for and made without the window;
// a failed upload keeps the date of the last one.
TEST_F(CloudVensters, DueBackupAtClosing) {
    start.Write("Settings.cfg", testsupport::ReadFile(start.File("Settings.cfg")).replace("CloudBackupInterval=0", "CloudBackupInterval=2"));
    start.Write("CloudBck.cfg", "01-03-2026\r\n");
    for (const bool gelukt : {false, true}) {
        SCOPED_TRACE(gelukt);
        script.Clear();
        Starten();
        server.Script("/up/bck.php", gelukt ? HttpAntwoord::Tekst("BCK uploaden gelukt") : HttpAntwoord::Tekst("", 500));
        script.Answer(ui::mrYes);
        fmHoofdScherm->close();
        const QString paneel = fmHoofdScherm->StatusPanel(5);
        core::StopVuda();
        ASSERT_GE(Messages().size(), 2u) << Messages().join("|").toStdString();
        EXPECT_EQ(Messages()[0], "Vorige Cloud Backup\r\r01-03-2026\r\rNieuwe Cloud Backup maken?");
        EXPECT_EQ(Messages()[1], gelukt ? "Cloud backup is voltooid" : "Uploaden beveiliging mislukt\r\rFoutcode: 500");
        EXPECT_EQ(paneel, gelukt ? "Cloud backup is voltooid" : "Uploaden naar Veldrinax-Cloud ...");
        EXPECT_EQ(testsupport::ReadFile(start.File("CloudBck.cfg")), gelukt ? "16-03-2026\r\n" : "01-03-2026\r\n");
        EXPECT_TRUE(QDir(start.Path()).entryList({"~Pluvak9*"}, QDir::Files).isEmpty());  // no temporary archive left
        EXPECT_FALSE(fmCloudBackup && fmCloudBackup->isVisible());
    }
}

// With a data location set, the cloud backup takes the data location's
// tables, and the restore puts them back there; the start folder's own
// table files stay as they are.
TEST_F(CloudVensters, TheDataLocationsTablesGoAndComeBack) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "");
    backuptest::VulHok(data.Path(), 12, 10, 3);
    start.Write("Local.cfg", "DatabaseLocation=" + data.Path().toUtf8() + "\r\n");
    const QStringList duivenData = backuptest::Rijen(data.Path(), "Duiven.db");
    const QByteArray duivenStart = testsupport::ReadFile(start.File("Duiven.db"));
    Starten();
    server.Script("/up/bck.php", HttpAntwoord::Tekst("BCK uploaden gelukt"));
    CloudBackupViaMenu();
    ASSERT_EQ(Messages(), QStringList{"Cloud backup is voltooid"});
    const auto upload = Naar("/up/bck.php");
    ASSERT_EQ(upload.size(), 1u);
    const QByteArray archief = upload[0].Deel("FileUpload1")->waarde;
    {
        testsupport::TempFolder uit(false);
        uit.Write("a.zip", archief);
        ASSERT_TRUE(zipfile::Extract(uit.File("a.zip"), "Duiven.db", uit.Path()).ok);
        EXPECT_EQ(backuptest::Rijen(uit.Path(), "Duiven.db"), duivenData);
    }

    core::DM->tbDuiven.First();
    core::DM->tbDuiven.Delete();
    script.Clear();
    server.Script("/cloud/zoek.php", HttpAntwoord::Tekst(LijstRegel("0000001", "16-03-2026 10:15:00")));
    server.Script("/cloud/zoek.php", HttpAntwoord::Tekst(archief));
    script.Answer(ui::mrYes);
    CloudRestoreViaMenu();
    ASSERT_EQ(Messages().size(), 2u) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages()[1].contains("bestanden teruggezet")) << Messages()[1].toStdString();
    EXPECT_EQ(backuptest::Rijen(data.Path(), "Duiven.db"), duivenData);
    EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), duivenStart);
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 12);
}

// "Nu beveiligen" on the owner settings' cloud page shows the cloud backup
// window, and the tables are open again afterwards.
TEST_F(CloudVensters, NuBeveiligenShowsTheCloudBackupWindow) {
    Starten();
    ASSERT_NE(fmGebruiker, nullptr);
    bool getoond = false;
    script.OnModal("fmCloudBackup", [&](QDialog* d) {
        getoond = true;
        EXPECT_EQ(d->windowTitle(), "Beveiliging naar Veldrinax-Cloud");
        return int(ui::mrCancel);
    });
    fmGebruiker->bbCloudBackupNu->click();
    EXPECT_TRUE(getoond);
    EXPECT_TRUE(core::DM->tbDuiven.Active());
}
