/*
 * Runs the online form against a local HTTP server and checks what is sent, what the user is told
 * and how the buttons change. The fixture writes the server's address into a settings file and
 * gives the form those settings and a fixed owner. Each test then prepares the server's replies,
 * clicks buttons and compares the recorded requests with the messages the script collected. One
 * test lets the results import fetch its file through the same form, so the settings and owner
 * have to be in place before a button is clicked.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "core/Settings.h"
#include "imports/forms/PresDiskNL.h"
#include "imports/forms/tests/ImportVormFixture.h"
#include "imports/tests/Bestanden.h"
#include "online/forms/SyncOnline.h"
#include "testsupport/TestHttpServer.h"

using testsupport::HttpAntwoord;

namespace {

// The online form on a start folder whose settings point the service at the
// test server; it is the program's fmSyncOnline for the test.
struct OnlineVorm : ImportVormFixture {
    testsupport::TestHttpServer server;
    std::unique_ptr<TSettingsFile> settings;
    std::unique_ptr<TfmSyncOnline> form;

    void SetUp() override {
        ImportVormFixture::SetUp();
        settings = std::make_unique<TSettingsFile>(start.File("Settings.cfg"), Edition::NL, text::CodePage::Cp1252, 2026);
        settings->WriteString(online::sleutel::kBasisAdres, server.Adres() + "up/");
        settings->WriteString(online::sleutel::kDownloadAdres, server.Adres() + "down/");
        // The kind number ends up in the path: kind 5 is posted to /up/k5.php, so a test can tell
        // from the path which upload ran.
        for (int kind : {1, 2, 3, 5, 10}) settings->WriteString(online::sleutel::Script(kind), QStringLiteral("k%1.php").arg(kind));
        // Kind 4 is the download of the results file and is requested under down/, not up/.
        settings->WriteString(online::sleutel::Script(4), "d4.php");
        // Starts as true, so that the unticked box at the end of the upload test shows up as a
        // changed setting.
        settings->WriteBool("BestePrestatiesNaarOpmerkingen", 1);
        form = std::make_unique<TfmSyncOnline>();
        fmSyncOnline = form.get();
        online::TSyncOnline& d = form->Dienst();
        d.settings = settings.get();
        d.eigenaarBron = [] { return online::Eigenaar{"K123", bestanden::kLid, "Jan Jansen"}; };
        // Three seconds bound a request whose reply does not come, which keeps a failing test
        // short.
        d.frame.transferTimeoutMs = 3000;
    }
    void TearDown() override {
        // The hook is static and outlives the test. It is cleared before the form goes, so that a
        // later import form does not call into a form that no longer exists.
        TfmPresDiskNL::DownloadPrestatiebestand = nullptr;
        form.reset();
        ImportVormFixture::TearDown();
    }
    // Returns copies of the requests whose path equals `pad` exactly, in the order the server
    // lists them; empty when there were none.
    std::vector<testsupport::HttpVerzoek> Naar(const QByteArray& pad) const {
        std::vector<testsupport::HttpVerzoek> uit;
        for (const auto& v : server.Verzoeken())
            if (v.pad == pad) uit.push_back(v);
        return uit;
    }
};

}  // namespace

// The upload run end to end: name and address, pigeons, codes and settings,
// the summary, then the photos the pigeons upload listed.
TEST_F(OnlineVorm, UploadRunAndPhotos) {
    Open({&dm->tbDuifCods});
    start.Write("foto1.jpg", "JPEG1");
    AddBird(dm->tbDuiven, 2021, "NL", "1234567", "Snelle");
    // The photo name goes into the pigeon's own record. It is what makes the upload count one
    // linked photo and enables the photo button.
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Afbeelding").SetAsString("foto1.jpg");
    dm->tbDuiven.Post();
    Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Weduwnaar"}});
    server.Standaard("/up/k5.php", HttpAntwoord::Tekst("NAW uploaden gelukt"));
    server.Standaard("/up/k1.php", HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!"));
    server.Standaard("/up/k2.php", HttpAntwoord::Tekst("ok"));
    server.Standaard("/up/k10.php", HttpAntwoord::Tekst("ok"));
    server.Standaard("/up/k3.php", HttpAntwoord::Tekst("Foto's uploaden gelukt"));

    Toon(*form);
    EXPECT_EQ(form->windowTitle(), "Sync");
    EXPECT_TRUE(form->cbBestePrestatiesToevoegen->isChecked());
    EXPECT_FALSE(form->cbUploadenAdresGegevens->isChecked());
    // There is nothing to send yet: the button comes on after the pigeons upload has listed a
    // photo.
    EXPECT_FALSE(form->bbUploadenDuiffotos->isEnabled());
    EXPECT_TRUE(form->bbInstellingen->isVisible());
    EXPECT_FALSE(form->bbTestKnop->isVisible());
    EXPECT_FALSE(form->cbTesten->isVisible());
    EXPECT_FALSE(form->lbTestServer->isVisible());
    Schermafdruk(*form, "fmSyncOnline");

    // The box is off at the start, and ticking it adds the /up/k5.php request in front of the
    // other three.
    form->cbUploadenAdresGegevens->setChecked(true);
    form->bbUploadenData->click();
    QStringList paden;
    for (const auto& v : server.Verzoeken()) paden << QString::fromLatin1(v.pad);
    // The order is part of the check: name and address, pigeons, codes, then settings. The photos
    // are not sent by this click.
    EXPECT_EQ(paden, (QStringList{"/up/k5.php", "/up/k1.php", "/up/k2.php", "/up/k10.php"}));
    // The four steps share one message, each ending in two carriage returns, and the photo count
    // stands between pigeons and codes.
    EXPECT_EQ(Meldingen(), QStringList{"Uploaden NAW voltooid\r\rUpload duiven is voltooid\r\rAantal gekoppelde foto's: 1\r\r"
                                       "Upload duifcodes voltooid\r\rUpload instellingen voltooid\r\r"});
    const QByteArray duiven = Naar("/up/k1.php").at(0).Veld("DuiVen");
    // The customer number K123 is joined to the ring without a separator; the country, year and
    // number follow again as fields of their own.
    EXPECT_TRUE(duiven.startsWith("K123NL-2021-1234567|21441234|NL|2021|1234567|")) << duiven.toStdString();
    EXPECT_TRUE(duiven.contains("|Snelle|"));
    EXPECT_TRUE(duiven.endsWith("|K123|1|\r\n"));
    // One pigeon gives one line with 71 separators, so a field added to or dropped from the line
    // shows here even if its value is empty.
    EXPECT_EQ(duiven.count('|'), 71);
    EXPECT_EQ(Naar("/up/k2.php").at(0).Veld("DuifCode"), "K123|A|Weduwnaar\r\n");

    // Stops the test here if the button is off, because a click on a disabled button does nothing
    // and the checks below would mislead.
    ASSERT_TRUE(form->bbUploadenDuiffotos->isEnabled());
    // Drops the summary message, so the last check sees only what the photo upload reports.
    script->Clear();
    form->bbUploadenDuiffotos->click();
    const auto fotos = Naar("/up/k3.php");
    ASSERT_EQ(fotos.size(), 1u);
    EXPECT_EQ(fotos[0].Veld("VerwijderFotos"), "Ja");
    // The part is looked up by pointer and must exist before its file name is read on the next
    // line.
    ASSERT_NE(fotos[0].Deel("FileUpload1"), nullptr);
    EXPECT_EQ(fotos[0].Deel("FileUpload1")->bestandsnaam, "foto1.jpg");
    EXPECT_EQ(fotos[0].Veld("FileUpload1"), "JPEG1");
    EXPECT_EQ(Meldingen(), QStringList{"Uploaden duiffoto's voltooid"});

    // Closing keeps the best-results box and removes the work files.
    form->cbBestePrestatiesToevoegen->setChecked(false);
    start.Write("UploadDuiven.log", "x");
    form->close();
    EXPECT_FALSE(settings->ReadBool("BestePrestatiesNaarOpmerkingen"));
    EXPECT_FALSE(QFile::exists(start.File("UploadDuiven.log")));
}

// While a request waits the buttons are off and a second click does
// nothing; closing cancels it.
TEST_F(OnlineVorm, OneRequestAtATimeAndCloseCancels) {
    Open({&dm->tbDuifCods});
    AddBird(dm->tbDuiven, 2021, "NL", "1234567");
    // The reply is held back for 20 seconds, far beyond the 3 second limit, so it cannot arrive
    // before the form is closed.
    server.Standaard("/up/k1.php", {200, "laat", 20000, HttpAntwoord::Gedrag::Normaal});
    Toon(*form);
    bool gezien = false;
    // Called while the request is waiting, possibly more than once. `gezien` is set before the
    // click and the close, so a repeated or nested call returns at once.
    form->Dienst().omgeving.tussendoor = [&] {
        if (gezien) return;
        gezien = true;
        EXPECT_FALSE(form->bbUploadenData->isEnabled());
        form->bbUploadenData->click();  // refused: still one request
        form->close();                   // cancels the waiting request
    };
    // Returns only after the request has ended, so the checks below can follow directly.
    form->bbUploadenData->click();
    EXPECT_TRUE(gezien);
    EXPECT_EQ(server.Verzoeken().size(), 1u);
    // A cancelled request is the user's own choice and gives no error message.
    EXPECT_EQ(Meldingen(), QStringList());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->bbUploadenData->isEnabled());
}

// The results import in its online mode gets the season file through the
// online form and reads it.
TEST_F(OnlineVorm, ResultsFileFeedsTheImport) {
    using namespace bestanden;
    Record r;
    r.niveaus = {{"   1", "  100", "  500"}};
    const QStringList records = {";seizoen", Header({"Afd"}), r.Tekst(imports::SeizoenSoort::PR9)};
    // The file is scrambled with the key made from `kLid`, the same member number the import form
    // gets below; with another key it would not read as records.
    const QByteArray bestand = Scramble(Bestand(records, 343), *imports::MakeKey(kLid));
    // Scripted replies are used up in order: the first click gets the error marker, the second the
    // season file.
    server.Script("/down/d4.php", HttpAntwoord::Tekst("UPL-4B"));
    server.Script("/down/d4.php", HttpAntwoord::Tekst(bestand));
    online::KoppelPrestatieImport();

    TfmPresDiskNL f;
    f.SetLidnummer(kLid);
    f.Init(TfmPresDiskNL::VanOnlineDienst);
    Toon(f);
    f.cbJaar->setCurrentText("2019");
    // An error reply: its message, and no file.
    f.bbLadenPrestatiesUitCloud->click();
    // Must hold before the first message is read by index.
    ASSERT_EQ(Meldingen().size(), 1);
    EXPECT_EQ(script->Messages()[0].caption, "Upload fout (UPL-4B)");
    // The error text must not be stored under the season file's name, where the import would take
    // it for results.
    EXPECT_FALSE(QFile::exists(start.File("Tmp/" + kLid + ".PR9")));
    EXPECT_FALSE(f.gbNiveaus->isVisible());
    script->Clear();
    f.bbLadenPrestatiesUitCloud->click();
    EXPECT_EQ(Meldingen(), QStringList());
    EXPECT_TRUE(f.gbNiveaus->isVisible());
    EXPECT_EQ(f.gbNiveaus->lbDiskNiveau[1]->text().trimmed(), "1. Afd");
    const auto v = Naar("/down/d4.php");
    ASSERT_EQ(v.size(), 2u);
    // The year comes from the box set above, and the second request carries it just as the first
    // one should.
    EXPECT_EQ(v[1].Veld("Jaar"), "2019");
    EXPECT_EQ(v[1].Veld("NPOLidnummer"), kLid.toLatin1());
    Schermafdruk(f, "fmPresDiskNL_online");
}
