#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "online/Multipart.h"
#include "online/RequestFrame.h"
#include "platform/fs/Replace.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"

using online::TBody;
using testsupport::HttpAntwoord;

namespace {

const QByteArray kGrens = "--Boundary_5_1604920443_1484085316217";

}  // namespace

// The text part "Versie" = "2017" as the service reads it, byte for byte.
TEST(Multipart, TextPartAndClosingLine) {
    TBody body;
    ASSERT_TRUE(body.WriteFieldPart("Versie", "2017"));
    EXPECT_EQ(body.Bytes(), kGrens + "\r\n" + "Content-Disposition: form-data; name=\"Versie\"" + "\r\n" + "\r\n" +
                                "2017" + "\r\n" + kGrens + "--\r\n");
    EXPECT_EQ(online::MultipartContentType(), "multipart/form-data; boundary=Boundary_5_1604920443_1484085316217");
}

// The picture part: the content-type line first, the disposition line ending
// in a semicolon, the file name on a line of its own, then the bytes.
TEST(Multipart, PicturePartLayout) {
    testsupport::TempFolder map;
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\r\n\0JFIF", 10);
    map.Write("a.jpg", jpeg);
    TBody body;
    ASSERT_TRUE(body.WriteJpegPart(map.File("a.jpg"), 3, "C:\\Foto\\NL_2019_12.JPG"));
    const QByteArray verwacht = kGrens + "\r\n" + "Content-Type: image/jpeg\r\n" +
                                "Content-Disposition: form-data; name=\"FileUpload3\";\r\n" +
                                "filename=\"C:\\Foto\\NL_2019_12.JPG\"\r\n" + "\r\n" + jpeg + "\r\n" + kGrens + "--\r\n";
    EXPECT_EQ(body.Bytes(), verwacht);
    QList<testsupport::HttpDeel> delen;
    EXPECT_EQ(testsupport::ParseMultipart(body.Bytes(), online::kBoundary, delen), QString());
    ASSERT_EQ(delen.size(), 1);
    EXPECT_EQ(delen[0].naam, "FileUpload3");
    EXPECT_EQ(delen[0].bestandsnaam, "C:\\Foto\\NL_2019_12.JPG");
    EXPECT_EQ(delen[0].waarde, jpeg);
}

// No value can add a part: the boundary inside a value is refused, a line
// break in a single-line field becomes a blank, a payload keeps its lines.
TEST(Multipart, ValuesCannotAddParts) {
    TBody body;
    EXPECT_TRUE(body.WriteFieldPart("Adres", "Straat 1\r\n--x\r\nContent-Disposition: form-data; name=\"Extra\""));
    EXPECT_TRUE(body.WriteFieldPart("DuiVen", "a|b\r\nc|d\r\n", TBody::Regels::Meer));
    QList<testsupport::HttpDeel> delen;
    ASSERT_EQ(testsupport::ParseMultipart(body.Bytes(), online::kBoundary, delen), QString());
    ASSERT_EQ(delen.size(), 2);
    EXPECT_EQ(delen[0].waarde, "Straat 1  --x  Content-Disposition: form-data; name=\"Extra\"");
    EXPECT_EQ(delen[1].waarde, "a|b\r\nc|d\r\n");

    TBody vijand;
    EXPECT_FALSE(vijand.WriteFieldPart("Naam", "x\r\n" + kGrens + "\r\nContent-Disposition: form-data; name=\"Extra\""));
    EXPECT_FALSE(vijand.Goed());
    EXPECT_FALSE(vijand.Fout().isEmpty());
    TBody ontbreekt;
    EXPECT_FALSE(ontbreekt.WriteJpegPart(QStringLiteral("/no/such/file.jpg"), 1, "x.jpg"));
    EXPECT_FALSE(ontbreekt.Goed());
}

struct Frame : ::testing::Test {
    testsupport::TempFolder start;
    testsupport::TestHttpServer server;
    online::TRequestFrame frame;
    void SetUp() override { frame.transferTimeoutMs = 1500; }
    QString Url() const { return server.Adres() + "s.php"; }
    static TBody Body() {
        TBody b;
        b.WriteFieldPart("Klantnummer", "K123");
        return b;
    }
};

// The outcome of a request as the drivers judge it: a whole reply keeps its
// status; no whole reply takes the 404 path with the real cause.
TEST_F(Frame, StatusPerReply) {
    struct Geval {
        const char* naam;
        HttpAntwoord antwoord;
        int status;
        bool failed;
        QByteArray tekst;
    };
    const Geval gevallen[] = {
        {"200", HttpAntwoord::Tekst("NAW uploaden gelukt\r\n"), 200, false, "NAW uploaden gelukt\r\n"},
        {"200 with a zero byte", HttpAntwoord::Tekst(QByteArray("ab\0cd", 5)), 200, false, "ab"},
        {"404", HttpAntwoord::Tekst("weg", 404), 404, true, ""},
        {"500", HttpAntwoord::Tekst("kapot", 500), 500, true, ""},
        {"time-out", {200, "laat", 4000, HttpAntwoord::Gedrag::Normaal}, 404, true, ""},
        {"cut connection", {200, "", 0, HttpAntwoord::Gedrag::Verbreek}, 404, true, ""},
        {"truncated body", {200, "half", 0, HttpAntwoord::Gedrag::Afgekapt}, 404, true, ""},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        server.Script("/s.php", g.antwoord);
        const online::Uitkomst u = frame.Post(online::kNaw, Url(), Body());
        EXPECT_EQ(u.status, g.status);
        EXPECT_EQ(u.postFailed, g.failed);
        EXPECT_EQ(u.tekst, g.tekst);
        EXPECT_EQ(frame.DocumentMemo, g.tekst);
        EXPECT_EQ(frame.RequestKind, online::kNaw);
        ASSERT_FALSE(frame.DisplayMemo.isEmpty());
        EXPECT_TRUE(frame.DisplayMemo.first().startsWith(QStringLiteral("cmd> POST /s.php HTTP/1.1")));
        if (g.failed) {
            EXPECT_TRUE(frame.DisplayMemo.contains(QStringLiteral("POST Failed !")));
            EXPECT_TRUE(frame.DisplayMemo.contains(QStringLiteral("StatusCode   = %1").arg(g.status)));
            EXPECT_FALSE(u.oorzaak.isEmpty());
        } else {
            EXPECT_TRUE(frame.DisplayMemo.contains(QStringLiteral("StatusCode = 200")));
        }
    }
    // The server got each request with the frame's content type.
    const auto verzoeken = server.Verzoeken();
    ASSERT_EQ(verzoeken.size(), std::size(gevallen));
    EXPECT_EQ(verzoeken[0].Header("Content-Type"), online::MultipartContentType());
    EXPECT_EQ(verzoeken[0].Veld("Klantnummer"), "K123");
}

// A file reply replaces the target only after a 200 with the whole body
// that the check accepts; anything else keeps the good file.
TEST_F(Frame, FileReplyNeverReplacedByAnError) {
    start.Write("doel.bin", "goed");
    const auto bestand = [&] { return testsupport::ReadFile(start.File("doel.bin")); };
    const auto keur = [](const QString& pad, QString* fout) {
        if (testsupport::ReadFile(pad).startsWith("MZ")) return true;
        *fout = QStringLiteral("geen programma");
        return false;
    };
    server.Script("/s.php", HttpAntwoord::Tekst("MZ fout", 500));
    EXPECT_FALSE(frame.PostNaarBestand(online::kUpdate, Url(), Body(), start.File("doel.bin"), keur).bestandGenomen);
    server.Script("/s.php", {200, "MZhalf", 0, HttpAntwoord::Gedrag::Afgekapt});
    EXPECT_FALSE(frame.PostNaarBestand(online::kUpdate, Url(), Body(), start.File("doel.bin"), keur).bestandGenomen);
    server.Script("/s.php", HttpAntwoord::Tekst("UPL-4A"));
    const online::Uitkomst geweigerd = frame.PostNaarBestand(online::kUpdate, Url(), Body(), start.File("doel.bin"), keur);
    EXPECT_FALSE(geweigerd.bestandGenomen);
    EXPECT_EQ(geweigerd.bestandFout, QStringLiteral("geen programma"));
    EXPECT_EQ(geweigerd.tekst, "UPL-4A");
    EXPECT_EQ(bestand(), "goed");
    server.Script("/s.php", HttpAntwoord::Tekst("MZ nieuw"));
    EXPECT_TRUE(frame.PostNaarBestand(online::kUpdate, Url(), Body(), start.File("doel.bin"), keur).bestandGenomen);
    EXPECT_EQ(bestand(), "MZ nieuw");
    // No temporary file stays behind.
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::Files), QStringList{QStringLiteral("doel.bin")});
}

// A file that is kept is on the disk before it takes its name, and the
// folder's new entry after it.
TEST_F(Frame, AKeptFileReplyIsOnTheDiskBeforeItTakesItsName) {
    start.Write("Pluvak9Cloud.BCK", "oud");
    QStringList synced;
    fs::ObserveSyncs([&](const QString& pad) { synced << QFileInfo(pad).fileName(); });
    server.Script("/s.php", HttpAntwoord::Tekst("PK nieuw"));
    const bool genomen =
        frame.PostNaarBestand(online::kBackup, Url(), Body(), start.File("Pluvak9Cloud.BCK"), {}).bestandGenomen;
    fs::ObserveSyncs({});
    EXPECT_TRUE(genomen);
    EXPECT_EQ(testsupport::ReadFile(start.File("Pluvak9Cloud.BCK")), "PK nieuw");
    ASSERT_EQ(synced.size(), 2);
    EXPECT_TRUE(QRegularExpression("^~Pluvak9Cloud\\.BCK\\.[0-9a-f]{6}\\.part$").match(synced[0]).hasMatch())
        << synced[0].toStdString();
    EXPECT_EQ(synced[1], QFileInfo(start.Path()).fileName());
}

// Why a request got no reply, as the protocol log and the message show it:
// in Dutch, from the network's table of causes, never libcurl's English.
TEST_F(Frame, WhyARequestFailedIsSaidInDutchInTheLogAndTheOutcome) {
    quint16 dicht = 0;
    {
        testsupport::TestHttpServer weg;
        dicht = weg.Poort();
    }
    const online::Uitkomst geweigerd = frame.Post(online::kNaw, QStringLiteral("http://127.0.0.1:%1/s.php").arg(dicht), Body());
    EXPECT_EQ(geweigerd.status, 404);
    EXPECT_EQ(geweigerd.fout, net::Antwoord::Fout::Verbinding);
    EXPECT_EQ(geweigerd.oorzaak, "de server weigert de verbinding");
    EXPECT_TRUE(frame.DisplayMemo.contains("ReasonPhrase = de server weigert de verbinding"))
        << frame.DisplayMemo.join(" | ").toStdString();

    // A second request while one runs, and no temporary file beside the target.
    server.Script("/s.php", {200, "laat", 3000, HttpAntwoord::Gedrag::Normaal});
    online::Uitkomst tweede;
    frame.tussendoor = [&] {
        if (tweede.oorzaak.isEmpty()) tweede = frame.Post(online::kNaw, Url(), Body());
        frame.Annuleer();
    };
    const online::Uitkomst eerste = frame.Post(online::kNaw, Url(), Body());
    frame.tussendoor = {};
    EXPECT_TRUE(eerste.afgebroken);
    EXPECT_EQ(eerste.oorzaak, "afgebroken");
    EXPECT_TRUE(tweede.postFailed);
    EXPECT_EQ(tweede.oorzaak, "er loopt nog een ander verzoek");
    const online::Uitkomst zonder = frame.PostNaarTijdelijk(online::kBackup, Url(), Body(), QString(), start.File("Pluvak9Cloud.BCK"));
    EXPECT_EQ(zonder.oorzaak, "naast " + start.File("Pluvak9Cloud.BCK") + " kan geen tijdelijk bestand worden gemaakt");
}

TEST_F(Frame, RefusedBodyIsNotSent) {
    TBody b;
    b.WriteFieldPart("Naam", kGrens);
    const online::Uitkomst u = frame.Post(online::kNaw, Url(), b);
    EXPECT_TRUE(u.postFailed);
    EXPECT_TRUE(server.Verzoeken().empty());
}

TEST(ReplyLines, SplitsAtEveryLineEndUpToTheFirstZero) {
    EXPECT_EQ(online::ReplyLines(QByteArray("a\r\nb\rc\nd\0e\nf", 12)),
              (QStringList{"a", "b", "c", "d"}));
    EXPECT_TRUE(online::ReplyLines("").isEmpty());
    EXPECT_EQ(online::ReplyFile(online::kPrestatiebestand, "87650123", ".PR9"), QStringLiteral("tmp/87650123.PR9"));
    EXPECT_EQ(online::ReplyFile(9), QString());
}
