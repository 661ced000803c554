#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "app/opstart/StartOpruimen.h"
#include "core/Diensten.h"
#include "core/forms/tests/ProgrammaFixture.h"
#include "online/forms/OnlineDiensten.h"
#include "online/forms/SyncOnline.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/Vormen.h"

using testsupport::HttpAntwoord;

namespace {

// The program started with its online service pointed at the test server.
class OnlineProgramma : public ProgrammaFixture {
protected:
    testsupport::TestHttpServer server;

    void SetUp() override {
        ProgrammaFixture::SetUp();
        online::RegistreerOnlineForms();
        online::InstallDiensten();
        // The start's one clean-up, as the program sets it.
        core::GetDiensten().opruimenBijStart = [] { return opstart::OpruimenBijStart(QDir::currentPath()); };
    }
    void Instellingen(bool metAdressen) {
        QByteArray cfg = "CloudBackupInterval=0\r\nToonCloudBackupWaarschuwing=0\r\nOnlineScript7=d7.php\r\n"
                         "OnlineScript10=k10.php\r\nOnlineScript1=k1.php\r\n";
        if (metAdressen)
            cfg += "OnlineBasisAdres=" + server.Adres().toLatin1() + "up/\r\nOnlineDownloadAdres=" + server.Adres().toLatin1() +
                   "down/\r\n";
        start.Write("Settings.cfg", cfg);
    }
};

}  // namespace

// Without addresses the start-up checks ask nothing and the tool button's
// upload says the service is not set up.
TEST_F(OnlineProgramma, NotSetUp) {
    Instellingen(false);
    Start();
    EXPECT_TRUE(server.Verzoeken().empty());
    ASSERT_NE(fmSyncOnline, nullptr);
    script.OnModal("fmSyncOnline", [](QDialog* d) {
        auto* f = static_cast<TfmSyncOnline*>(d);
        f->show();
        f->bbUploadenData->click();
        f->close();
        return int(QDialog::Rejected);
    });
    fmHoofdScherm->ToolButton("toolbutUpload")->click();
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_TRUE(Messages().first().startsWith("De online dienst is niet ingesteld."));
    EXPECT_TRUE(server.Verzoeken().empty());
}

// With addresses the first paint asks for the version once, and the tool
// button opens the online form whose upload run reaches the server.
TEST_F(OnlineProgramma, StartCheckAndUploadFromTheToolButton) {
    Instellingen(true);
    server.Standaard("/down/d7.php", HttpAntwoord::Tekst("KVVERSIE NLD 09.28\r\n"));
    server.Standaard("/up/k1.php", HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!"));
    server.Standaard("/up/k10.php", HttpAntwoord::Tekst("ok"));
    Start();
    ASSERT_EQ(server.Verzoeken().size(), 1u);
    EXPECT_EQ(server.Verzoeken()[0].pad, "/down/d7.php");
    EXPECT_EQ(server.Verzoeken()[0].Veld("Jaar"), "2017");
    EXPECT_TRUE(Messages().isEmpty());
    script.OnModal("fmSyncOnline", [](QDialog* d) {
        auto* f = static_cast<TfmSyncOnline*>(d);
        f->show();
        testsupport::Schermafdruk(*f, "fmSyncOnline_programma");
        f->bbUploadenData->click();
        f->close();
        return int(QDialog::Rejected);
    });
    fmHoofdScherm->ToolButton("toolbutUpload")->click();
    // No bird and no code: each upload says so; the settings go; the summary.
    EXPECT_EQ(Messages(), (QStringList{"Geen duiven gevonden", "Geen duifcodes gevonden", "Upload instellingen voltooid\r\r"}));
    ASSERT_EQ(server.Verzoeken().size(), 2u);
    EXPECT_EQ(server.Verzoeken()[1].pad, "/up/k10.php");
}

// Closing the main window while a start-up check still waits for the
// service cancels the check: the window closes at once, nothing is asked or
// shown afterwards, and the late reply is never acted on.
TEST_F(OnlineProgramma, AClosedMainWindowCancelsTheWaitingStartCheck) {
    Instellingen(true);
    // A newer version, if it ever got through, would announce an update.
    HttpAntwoord laat = HttpAntwoord::Tekst("KVVERSIE NLD 09.99\r\n");
    laat.vertragingMs = 60000;
    server.Standaard("/down/d7.php", laat);
    QElapsedTimer klok;
    klok.start();
    bool gesloten = false;
    QTimer wachter;
    wachter.setInterval(20);
    QObject::connect(&wachter, &QTimer::timeout, [&] {
        if (!fmSyncOnline || !fmSyncOnline->Dienst().frame.Bezig()) return;
        // The check is waiting for its reply, and the main window says so.
        wachter.stop();
        EXPECT_EQ(fmHoofdScherm->StatusPanel(4), "Verbinden met de online dienst ...");
        fmHoofdScherm->close();
        gesloten = true;
    });
    wachter.start();
    Start();
    ASSERT_TRUE(gesloten);
    while (fmHoofdScherm->isVisible() && klok.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(fmHoofdScherm->isVisible());
    // Far less than the reply's delay: the request did not run its course.
    EXPECT_LT(klok.elapsed(), 30000);
    EXPECT_FALSE(fmSyncOnline->Dienst().frame.Bezig());
    EXPECT_EQ(fmHoofdScherm->StatusPanel(4), "");
    ASSERT_EQ(server.Verzoeken().size(), 1u);
    EXPECT_EQ(server.Verzoeken()[0].pad, "/down/d7.php");
    QCoreApplication::processEvents();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(" / ").toStdString();
    EXPECT_FALSE(QFile::exists(start.File("kvupd9.exe")));
}

// The menu's update check (an item hidden in every edition) asks the
// service through the online form's service.
TEST_F(OnlineProgramma, TheUpdateItemAsksTheService) {
    Instellingen(true);
    server.Standaard("/down/d7.php", HttpAntwoord::Tekst("KVVERSIE NLD 09.28\r\n"));
    Start();
    server.Wis();
    QAction* item = fmHoofdScherm->MenuItem("mnUpdateControle");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
    item->trigger();
    ASSERT_EQ(server.Verzoeken().size(), 1u);
    EXPECT_EQ(server.Verzoeken()[0].pad, "/down/d7.php");
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], "Er is geen nieuwere update beschikbaar.\r\rProgramma hoeft niet te worden geupdate");
    EXPECT_EQ(script.Messages()[0].caption, "Controleren op updates");
}

// The start removes what an interrupted download left, before its checks
// ask the service anything: an installer without its signature, the
// temporary installer and results file; a verified installer stays.
TEST_F(OnlineProgramma, TheStartRemovesInterruptedDownloads) {
    Instellingen(false);
    start.Write("kvupd9.exe", "MZ niet gecontroleerd");
    start.Write("~kvupd9.exe.part", "MZ half");
    start.Write("~kvupd9.exe.sig.part", "half");
    QDir(start.Path()).mkpath("Tmp");
    start.Write("Tmp/~87650123.PR9.part", "half");
    Start();
    for (const char* naam : {"kvupd9.exe", "~kvupd9.exe.part", "~kvupd9.exe.sig.part", "Tmp/~87650123.PR9.part"})
        EXPECT_FALSE(QFile::exists(start.File(naam))) << naam;
}
