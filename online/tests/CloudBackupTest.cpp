/*
 * Checks the cloud backup requests of the online service: upload (kind 11), list (12) and download
 * (13), against a local HTTP server. The fixture gives the service its settings, owner and short
 * time limits, and captures the messages it shows. The tests compare the request bodies byte for
 * byte and go through the replies, time-outs and broken connections, looking at the result, the
 * message and the files left in the start folder. The list's lines are also parsed without any
 * server.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <memory>

#include "core/Melding.h"
#include "core/Settings.h"
#include "core/tests/QStringPrint.h"
#include "online/CloudBackup.h"
#include "online/SyncOnline.h"
#include "online/tests/CloudLijstRegel.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"

using testsupport::HttpAntwoord;
using testsupport::HttpVerzoek;

namespace {

// Gives n bytes from 0 to 255, different in each run. Zero bytes and line ends may occur anywhere,
// so a body treated as text on its way would come out changed.
QByteArray Willekeurig(int n) {
    QByteArray b(n, '\0');
    for (char& c : b) c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

using cloudtest::LijstRegel;

// The online service with the cloud's addresses, scripts and check texts
// pointing at the test server, in a start folder of its own.
struct Cloud : ::testing::Test {
    testsupport::TempFolder start;
    testsupport::TestHttpServer server;
    core::MeldingOpname meldingen;
    std::unique_ptr<TSettingsFile> settings;
    // Declared after the settings and so destroyed before them, as it keeps a bare pointer to
    // them.
    online::TSyncOnline s;

    void SetUp() override {
        settings = std::make_unique<TSettingsFile>(start.File("Settings.cfg"), Edition::NL, text::CodePage::Cp1252, 2026);
        settings->WriteString(online::sleutel::kBasisAdres, server.Adres() + "up/");
        settings->WriteString(online::sleutel::kCloudAdres, server.Adres() + "cloud/");
        settings->WriteString(online::sleutel::Script(11), "bck.php");
        // List and download share this script: there is no script setting for kind 13, and the two
        // requests differ in check text, pointer and the ID part.
        settings->WriteString(online::sleutel::Script(12), "zoek.php");
        settings->WriteString(online::sleutel::Extra(11), "E11");
        settings->WriteString(online::sleutel::Extra(12), "E12");
        settings->WriteString(online::sleutel::Extra(13), "E13");
        // Only kinds 12 and 13 have a mix-in, since the upload sends no pointer.
        settings->WriteString(online::sleutel::Mixin(12), "M12");
        settings->WriteString(online::sleutel::Mixin(13), "M13");
        s.settings = settings.get();
        s.editie = Edition::NL;
        s.eigenaarBron = [] { return online::Eigenaar{"K123", "87650123", "Jan Jansen"}; };
        // Both limits are 1.5 seconds, well under the 4 seconds a late reply takes, so the
        // time-out cases end quickly and for certain.
        s.frame.transferTimeoutMs = 1500;
        s.frame.archiefTimeoutMs = 1500;
        s.SetupEndpoints();
    }
    std::vector<HttpVerzoek> Naar(const QByteArray& pad) const {
        std::vector<HttpVerzoek> uit;
        for (const HttpVerzoek& v : server.Verzoeken())
            if (v.pad == pad) uit.push_back(v);
        return uit;
    }
    // Uses Qt's own MD5 as a second opinion on the service's hash; toHex writes lowercase digits.
    static QString Md5(const QByteArray& tekst) {
        return QString::fromLatin1(QCryptographicHash::hash(tekst, QCryptographicHash::Md5).toHex());
    }
};

// The separator with its two leading dashes already in place. Each part starts with it, and the
// body ends with it plus two more dashes.
const QByteArray kGrens = "--Boundary_5_1604920443_1484085316217";

}  // namespace

// The upload sends the four text parts and the archive part, byte for byte,
// from a body that is streamed from its work file; the work file goes.
TEST_F(Cloud, UploadBodyGoldenAndStreamedFromTheArchive) {
    // Four bytes of archive mark plus 3 MiB make 3145732 bytes, so the copy takes more than one 1
    // MiB piece and ends in a short one.
    const QByteArray archief = "PK\x03\x04" + Willekeurig(3 * 1024 * 1024);
    start.Write("~Pluvak9.bck", archief);
    server.Script("/up/bck.php", HttpAntwoord::Tekst("BCK uploaden gelukt\r\n"));
    net::Voortgang laatste;
    // Each report overwrites the one before, so after the upload this holds the last.
    s.frame.voortgang = [&](const net::Voortgang& v) { laatste = v; };
    EXPECT_TRUE(s.UploadBackup("~Pluvak9.bck"));
    EXPECT_TRUE(meldingen.Lijst().empty()) << meldingen.Teksten().join("|").toStdString();
    const auto verzoeken = Naar("/up/bck.php");
    ASSERT_EQ(verzoeken.size(), 1u);
    const HttpVerzoek& v = verzoeken[0];
    // Builds one text part: separator, disposition line, an empty line, the value, each closed by
    // CR LF.
    const auto deel = [](const QByteArray& naam, const QByteArray& waarde) {
        return kGrens + "\r\nContent-Disposition: form-data; name=\"" + naam + "\"\r\n\r\n" + waarde + "\r\n";
    };
    // The details count here: the file part has its content type first, two blanks before
    // `filename`, and the archive's name without the leading tilde.
    const QByteArray verwacht = deel("Klantnummer", "K123") + deel("NPOLidnummer", "87650123") + deel("Versie", "2020") +
                                deel("Extra", "E11") + kGrens + "\r\n" + "Content-Type: application/zip\r\n" +
                                "Content-Disposition: form-data; name=\"FileUpload1\";  filename=\"Pluvak9.bck\"\r\n" + "\r\n" +
                                archief + "\r\n" + kGrens + "--\r\n";
    // Compared as a bool, because a failing EXPECT_EQ would print both bodies of 3 MiB.
    EXPECT_TRUE(v.body == verwacht) << "body of " << v.body.size() << " bytes differs";
    EXPECT_EQ(v.Header("Content-Length").toLongLong(), verwacht.size());
    // The progress ends at the whole body.
    EXPECT_EQ(laatste.teVerzenden, verwacht.size());
    EXPECT_EQ(laatste.verzonden, verwacht.size());
    // The body's work file is gone once the request is done.
    EXPECT_FALSE(QFile::exists(start.File("TstBck")));
    EXPECT_EQ(testsupport::ReadFile(start.File("~Pluvak9.bck")), archief);  // the caller removes it
}

// An archive that holds the request's boundary would cut its own part: it
// is not sent. A missing archive is said and not sent either.
TEST_F(Cloud, AnArchiveThatCannotBeSentIsRefusedBeforeSending) {
    // The boundary straddles the 1 MiB pieces the body is copied in.
    QByteArray archief = Willekeurig(2 * 1024 * 1024);
    // The separator is 37 bytes long and starts 10 bytes before the 1 MiB mark, so 27 bytes fall
    // in the next piece. A search that looks at each piece by itself would miss it. The
    // replacement has the same length, so the size stays 2 MiB.
    archief.replace(1024 * 1024 - 10, kGrens.size(), kGrens);
    start.Write("~Pluvak9.bck", archief);
    EXPECT_FALSE(s.UploadBackup("~Pluvak9.bck"));
    QFile::remove(start.File("~Pluvak9.bck"));
    EXPECT_FALSE(s.UploadBackup("~Pluvak9.bck"));
    // Neither attempt reached the server; both end with a message of their own, in the order
    // tried.
    EXPECT_TRUE(server.Verzoeken().empty());
    ASSERT_EQ(meldingen.Lijst().size(), 2u);
    EXPECT_TRUE(meldingen.Lijst()[0].tekst.contains("scheidingsteken")) << meldingen.Lijst()[0].tekst.toStdString();
    EXPECT_TRUE(meldingen.Lijst()[1].tekst.startsWith("Kan bestand ~Pluvak9.bck niet openen")) << meldingen.Lijst()[1].tekst.toStdString();
    // A refused upload leaves no work file behind either.
    EXPECT_FALSE(QFile::exists(start.File("TstBck")));
}

// The account pointer: MD5 of customer number, mix-in and check text, as 32
// lowercase hex digits; kinds 12 and 13 differ. The id loses its zeros.
TEST_F(Cloud, PointerAndIdAsSent) {
    const QString p12 = s.CloudPointer(12), p13 = s.CloudPointer(13);
    // For kind 12 the hashed text is K123, M12 and E12 joined without separators.
    EXPECT_EQ(p12, Md5("K123M12E12"));
    EXPECT_EQ(p13, Md5("K123M13E13"));
    EXPECT_NE(p12, p13);
    // Asked again after kind 13, the pointer is the same: nothing is carried over from one call to
    // the next.
    EXPECT_EQ(s.CloudPointer(12), p12);
    EXPECT_EQ(online::TSyncOnline::HashText(""), "d41d8cd98f00b204e9800998ecf8427e");  // RFC 1321
    // A text of 1025 characters is refused: the result is empty and a message is shown, rather
    // than a hash of a shortened text.
    EXPECT_EQ(online::TSyncOnline::HashText(QString(1025, u'x')), "");
    EXPECT_EQ(meldingen.Teksten(), QStringList{"Veldrinax error 3001: Inputstring for Hash is too long"});

    // The same reply serves all five requests. Only what is sent matters here, so the results of
    // the downloads are not looked at.
    server.Standaard("/cloud/zoek.php", HttpAntwoord::Tekst("UPL_6A"));
    QStringList lijst;
    s.ListBackups(lijst);
    struct Geval {
        const char* id;
        const char* verzonden;
    };
    // Blanks around the id and its leading zeros go, but a number remains: both 0000000 and an
    // empty id are sent as 0.
    for (const Geval g : {Geval{"004711", "4711"}, Geval{"0000000", "0"}, Geval{"", "0"}, Geval{" 0012 ", "12"}})
        s.DownloadBackup(QString::fromLatin1(g.id));
    const auto verzoeken = Naar("/cloud/zoek.php");
    ASSERT_EQ(verzoeken.size(), 5u);
    EXPECT_EQ(verzoeken[0].DeelNamen(), (QList<QByteArray>{"Klantnummer", "NPOLidnummer", "Versie", "Extra", "Pointer"}));
    EXPECT_EQ(verzoeken[0].Veld("Extra"), "E12");
    EXPECT_EQ(verzoeken[0].Veld("Pointer"), p12.toLatin1());
    // The download has the same five parts as the list, in the same order, with the ID added as
    // the last.
    EXPECT_EQ(verzoeken[1].DeelNamen(), (QList<QByteArray>{"Klantnummer", "NPOLidnummer", "Versie", "Extra", "Pointer", "ID"}));
    EXPECT_EQ(verzoeken[1].Veld("Versie"), "2020");
    EXPECT_EQ(verzoeken[1].Veld("Extra"), "E13");
    EXPECT_EQ(verzoeken[1].Veld("Pointer"), p13.toLatin1());
    const char* ids[] = {"4711", "0", "0", "12"};
    // Request 0 is the list, so the download of id i is request i + 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(verzoeken[size_t(i) + 1].Veld("ID"), ids[i]);
}

// Every reply of the three requests, as the user sees it.
TEST_F(Cloud, RepliesPerKind) {
    start.Write("~Pluvak9.bck", "PK\x03\x04 archief");
    QStringList twaalf;
    // Ids 0000001 to 0000012, padded to the seven columns the list has for them.
    for (int i = 1; i <= 12; ++i) twaalf << LijstRegel(QStringLiteral("%1").arg(i, 7, 10, QChar(u'0')), "15-03-2026 10:00:00");
    // The first line does not begin with ID and must not be counted as a backup.
    const QByteArray lijstTekst = ("Lijst\r\n" + twaalf.join("\r\n") + "\r\n").toLatin1();
    // This advice belongs to a 404 and to a lost connection, which is reported as 404 too; the 500
    // and time-out cases do not expect it.
    const QString controleer = "\r\rControleer de internet verbinding";
    const HttpAntwoord laat{200, "laat", 4000, HttpAntwoord::Gedrag::Normaal};
    const HttpAntwoord weg{200, "", 0, HttpAntwoord::Gedrag::Verbreek};
    // Starts with the archive mark, so `keur` alone would accept it. The download has to notice by
    // itself that the reply is incomplete.
    const HttpAntwoord half{200, "PK\x03\x04 half", 0, HttpAntwoord::Gedrag::Afgekapt};
    struct Geval {
        const char* naam;
        int kind;
        HttpAntwoord antwoord;
        bool resultaat;
        int regels;       // kind 12: lines listed
        QString melding;  // start of the one message; "" none
        core::Icoon icoon = core::Icoon::Stop;
    };
    const QString upNiet = "Uploaden beveiliging mislukt\r\rFoutcode: ";
    const QString downNiet = "Downloaden beveiliging mislukt\r\rFoutcode: ";
    // The request's 1.5 s run out after the connection was made.
    const QString traag = "\r\rDe server gaf niet op tijd antwoord";
    const QString onvolledig = "\r\rHet antwoord is onvolledig";
    // Some results are easy to misread. A reply without confirmation or marker fails without a
    // message. An account without backups counts as success with a warning and an empty list. Of
    // the 12 backups sent, 10 are listed.
    const Geval gevallen[] = {
        {"upload confirmed", 11, HttpAntwoord::Tekst("ok\r\nBCK uploaden gelukt\r\n"), true, 0, ""},
        {"upload marker", 11, HttpAntwoord::Tekst("UPL-1C"), false, 0, "Probleem met ongelijk klantnummer\r"},
        {"upload no marker", 11, HttpAntwoord::Tekst("<html>"), false, 0, ""},
        {"upload 404", 11, HttpAntwoord::Tekst("", 404), false, 0, upNiet + "404" + controleer},
        {"upload 500", 11, HttpAntwoord::Tekst("", 500), false, 0, upNiet + "500"},
        {"upload time-out", 11, laat, false, 0, "Uploaden beveiliging mislukt" + traag},
        {"upload cut", 11, weg, false, 0, upNiet + "404" + controleer},
        {"list of 12", 12, HttpAntwoord::Tekst(lijstTekst), true, 10, ""},
        {"list none", 12, HttpAntwoord::Tekst("UPL_6A\r\n"), true, 0, "Geen Cloud backup gevonden", core::Icoon::Waarschuwing},
        {"list marker", 12, HttpAntwoord::Tekst("UPL-1C"), false, 0, "Probleem met ongelijk klantnummer\r"},
        {"list nothing", 12, HttpAntwoord::Tekst("<html>"), false, 0, ""},
        {"list 404", 12, HttpAntwoord::Tekst("", 404), false, 0, downNiet + "404" + controleer},
        {"list 500", 12, HttpAntwoord::Tekst("", 500), false, 0, downNiet + "500"},
        {"list time-out", 12, laat, false, 0, "Downloaden beveiliging mislukt" + traag},
        {"download archive", 13, HttpAntwoord::Tekst("PK\x03\x04 nieuw"), true, 0, ""},
        {"download error text", 13, HttpAntwoord::Tekst("Geen toegang"), false, 0,
         "Downloaden beveiliging mislukt\r\rgeen archief"},
        {"download marker", 13, HttpAntwoord::Tekst("UPL-1C"), false, 0, "Probleem met ongelijk klantnummer\r"},
        {"download 404", 13, HttpAntwoord::Tekst("", 404), false, 0, downNiet + "404" + controleer},
        {"download 500", 13, HttpAntwoord::Tekst("", 500), false, 0, downNiet + "500"},
        {"download time-out", 13, laat, false, 0, "Downloaden beveiliging mislukt" + traag},
        {"download cut", 13, half, false, 0, "Downloaden beveiliging mislukt" + onvolledig},
    };
    // The caller's check of a received file: it gets the file's path and, when it refuses, puts
    // the reason in `fout`, which the service shows below its own text, as in the "download error
    // text" case.
    const auto keur = [](const QString& pad, QString* fout) {
        if (testsupport::ReadFile(pad).startsWith("PK\x03\x04")) return true;
        *fout = "geen archief";
        return false;
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        meldingen.Wis();
        // Puts back an earlier download before each case, so that one replaced or damaged by a
        // failing request is noticed.
        start.Write("Pluvak9Cloud.BCK", "vorige");
        const QByteArray pad = g.kind == 11 ? "/up/bck.php" : "/cloud/zoek.php";
        // One reply is queued for the one request each case makes.
        server.Script(pad, g.antwoord);
        QStringList lijst;
        bool r = false;
        if (g.kind == 11) r = s.UploadBackup("~Pluvak9.bck");
        if (g.kind == 12) r = s.ListBackups(lijst);
        if (g.kind == 13) r = s.DownloadBackup("0000001", keur);
        EXPECT_EQ(r, g.resultaat);
        EXPECT_EQ(lijst.size(), g.regels);
        if (g.regels > 0) {
            // The first ten lines are kept, in the order the server sent them.
            EXPECT_EQ(lijst, twaalf.mid(0, 10));
        }
        // Only a whole archive that passed the check replaces the download.
        EXPECT_EQ(testsupport::ReadFile(start.File("Pluvak9Cloud.BCK")), g.kind == 13 && r ? QByteArray("PK\x03\x04 nieuw") : QByteArray("vorige"));
        if (g.melding.isEmpty()) {
            EXPECT_TRUE(meldingen.Lijst().empty()) << meldingen.Teksten().join("|").toStdString();
        } else {
            // Leaves the whole test when the count is wrong, since the next lines read the message
            // by index.
            ASSERT_EQ(meldingen.Lijst().size(), 1u) << meldingen.Teksten().join("|").toStdString();
            // Only the start is compared, so a case need not spell out text that follows, such as
            // anything after the code 500.
            EXPECT_TRUE(meldingen.Lijst()[0].tekst.startsWith(g.melding)) << meldingen.Lijst()[0].tekst.toStdString();
            EXPECT_EQ(meldingen.Lijst()[0].icoon, g.icoon);
        }
    }
    // The pattern matches the download's temporary files, not the archive ~Pluvak9.bck, which is
    // still there.
    EXPECT_TRUE(QDir(start.Path()).entryList({"~Pluvak9Cloud*"}, QDir::Files).isEmpty());
}

// The list's lines and their fields, as the restore window reads them.
TEST(CloudLijst, LinesAndFields) {
    const QString regel = LijstRegel("0004711", "15-03-2026 10:00:00");
    // The date starts after 72 columns and has 19 characters: 72 + 19 = 91.
    ASSERT_EQ(regel.size(), 91);
    const online::CloudBackup b = online::LeesCloudBackup(regel);
    EXPECT_EQ(b.id, "0004711");
    // The field is taken by columns 42 to 53 and not trimmed, so the twelfth character, a blank,
    // stays.
    EXPECT_EQ(b.derde, "Pluvak9.bck ");
    EXPECT_EQ(b.datum, "15-03-2026 10:00:00");
    // Cut after column 80: the date keeps its columns 73 to 80.
    const online::CloudBackup kort = online::LeesCloudBackup(regel.left(80));
    EXPECT_EQ(kort.datum, "15-03-20");
    // A line that ends before column 73 gives an empty date, not an error.
    EXPECT_EQ(online::LeesCloudBackup("ID").datum, "");
    // A line counts only if it begins with capital ID: a leading blank or lowercase letters leave
    // it out.
    EXPECT_EQ(online::CollectBackupLines({"x", "IDa", " ID", "id", "IDb"}), (QStringList{"IDa", "IDb"}));
}

// Where the requests go: the base address (or the developer's test server)
// for the upload, the cloud address for list and download; an address
// that is not set says so and sends nothing.
TEST_F(Cloud, AddressesAndNotSetUp) {
    start.Write("Testing.cfg", "");
    start.Write("TestServer.cfg", (server.Adres() + "test/\r\n").toLatin1());
    // The number is the owner's member number from the fixture, which makes this user a developer.
    settings->WriteString(online::sleutel::kOntwikkelaars, "87650123");
    // Called once the two files and the developer setting are in place; the upload after it goes
    // to test/ instead of up/. The line end in TestServer.cfg does not become part of the address.
    s.FormActivate();
    start.Write("~Pluvak9.bck", "PK\x03\x04");
    server.Standaard("/test/bck.php", HttpAntwoord::Tekst("BCK uploaden gelukt"));
    server.Standaard("/cloud/zoek.php", HttpAntwoord::Tekst("UPL_6A"));
    QStringList lijst;
    EXPECT_TRUE(s.UploadBackup("~Pluvak9.bck"));
    EXPECT_TRUE(s.ListBackups(lijst));
    EXPECT_EQ(Naar("/test/bck.php").size(), 1u);
    // List and download stay at the cloud address even with the test server in use.
    EXPECT_EQ(Naar("/cloud/zoek.php").size(), 1u);

    server.Wis();
    meldingen.Wis();
    // Emptied after FormActivate, and the next request already sees it.
    settings->WriteString(online::sleutel::kCloudAdres, "");
    EXPECT_FALSE(s.ListBackups(lijst));
    EXPECT_FALSE(s.DownloadBackup("1"));
    EXPECT_TRUE(server.Verzoeken().empty());
    ASSERT_EQ(meldingen.Lijst().size(), 2u);
    EXPECT_TRUE(meldingen.Lijst()[0].tekst.startsWith("De online dienst is niet ingesteld."));
    // The message names the setting that has to be filled in.
    EXPECT_TRUE(meldingen.Lijst()[0].tekst.contains("OnlineCloudAdres"));
}

// An archive transfer may take long as a whole, but one that stalls ends:
// no byte for the stall limit is a time-out, and the message says so.
TEST_F(Cloud, AStalledTransferEnds) {
    // With 60 seconds for the whole transfer and 1 second for silence, only the silence limit can
    // end this request before the reply comes at 5 seconds.
    s.frame.archiefTimeoutMs = 60000;
    s.frame.archiefStilteMs = 1000;
    server.Script("/cloud/zoek.php", {200, "PK\x03\x04 laat", 5000, HttpAntwoord::Gedrag::Normaal});
    start.Write("Pluvak9Cloud.BCK", "vorige");
    QElapsedTimer klok;
    klok.start();
    EXPECT_FALSE(s.DownloadBackup("1"));
    // Below the 5 seconds of the reply, so the end came from the limit, with room left for a slow
    // machine.
    EXPECT_LT(klok.elapsed(), 4500);
    EXPECT_EQ(testsupport::ReadFile(start.File("Pluvak9Cloud.BCK")), "vorige");
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    // The limit of 1000 ms is told in whole seconds.
    EXPECT_EQ(meldingen.Lijst()[0].tekst, "Downloaden beveiliging mislukt\r\rEr is 1 seconde lang niets verzonden of ontvangen");
}
