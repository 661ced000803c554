#include "platform/net/Http.h"

#include <QFile>

#include <gtest/gtest.h>

#include "platform/net/tests/RuweServer.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"

using net::Antwoord;
using testsupport::HttpAntwoord;

namespace {

net::Verzoek Post(const QString& url, const QByteArray& body = "x=1") {
    net::Verzoek v;
    v.url = url;
    v.contentType = "application/x-www-form-urlencoded";
    v.body = body;
    v.transferTimeoutMs = 1500;
    return v;
}

struct Geval {
    const char* naam;
    HttpAntwoord antwoord;
    Antwoord::Fout fout;
    int status;
    QByteArray body;
};

}  // namespace

// Each way a reply can come back, as the online service's callers must tell
// them apart: a whole reply of any status is Geen with its status; no reply
// or half a reply is a failure with its cause.
TEST(Http, RepliesAndFailures) {
    const Geval gevallen[] = {
        {"200", HttpAntwoord::Tekst("Toevoegen duifrecords gelukt!"), Antwoord::Fout::Geen, 200,
         "Toevoegen duifrecords gelukt!"},
        {"404", HttpAntwoord::Tekst("weg", 404), Antwoord::Fout::Geen, 404, "weg"},
        {"500", HttpAntwoord::Tekst("kapot", 500), Antwoord::Fout::Geen, 500, "kapot"},
        {"delay past the time-out", {200, "laat", 5000, HttpAntwoord::Gedrag::Normaal}, Antwoord::Fout::TimeOut, 0, ""},
        {"cut connection", {200, "", 0, HttpAntwoord::Gedrag::Verbreek}, Antwoord::Fout::Verbroken, 0, ""},
        {"truncated body", {200, "half", 0, HttpAntwoord::Gedrag::Afgekapt}, Antwoord::Fout::Onvolledig, 200, "half"},
    };
    testsupport::TestHttpServer server;
    net::Client client;
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        server.Script("/p", g.antwoord);
        const Antwoord a = client.Stuur(Post(server.Adres() + "p"));
        EXPECT_EQ(a.fout, g.fout) << a.oorzaak.toStdString();
        EXPECT_EQ(a.status, g.status);
        EXPECT_EQ(a.body, g.body);
        EXPECT_EQ(a.oorzaak.isEmpty(), g.fout == Antwoord::Fout::Geen);
    }
}

TEST(Http, SendsTheBodyAndHeadersAsGiven) {
    testsupport::TestHttpServer server;
    server.Standaard("/upload.php", HttpAntwoord::Tekst("ok"));
    QByteArray body("a\r\nb\0c", 6);
    net::Verzoek v = Post(server.Adres() + "upload.php", body);
    v.contentType = "multipart/form-data; boundary=XYZ";
    net::Client client;
    const Antwoord a = client.Stuur(v);
    ASSERT_TRUE(a.Gelukt());
    EXPECT_EQ(a.reden, "OK");
    ASSERT_FALSE(a.kopRegels.isEmpty());
    EXPECT_EQ(a.kopRegels.first(), "HTTP/1.1 200 OK");
    // The head as sent, for the log: request line first, an empty line last.
    ASSERT_GE(a.verzonden.size(), 2);
    EXPECT_EQ(a.verzonden.first(), "POST /upload.php HTTP/1.1");
    EXPECT_TRUE(a.verzonden.last().isEmpty());
    const auto verzoeken = server.Verzoeken();
    ASSERT_EQ(verzoeken.size(), 1u);
    EXPECT_EQ(verzoeken[0].body, body);
    EXPECT_EQ(verzoeken[0].Header("Content-Type"), "multipart/form-data; boundary=XYZ");
    EXPECT_EQ(verzoeken[0].Header("User-Agent"), "Mozilla/3.0 (compatible)");
    EXPECT_EQ(verzoeken[0].Header("Accept"), "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
}

TEST(Http, GetToFile) {
    testsupport::TempFolder map;
    testsupport::TestHttpServer server;
    QByteArray bytes(300000, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    server.Standaard("/f", HttpAntwoord::Tekst(bytes));
    net::Verzoek v;
    v.methode = net::Verzoek::Methode::Get;
    v.url = server.Adres() + "f";
    v.naarBestand = map.File("f.bin");
    net::Client client;
    const Antwoord a = client.Stuur(v);
    ASSERT_TRUE(a.Gelukt()) << a.oorzaak.toStdString();
    EXPECT_TRUE(a.body.isEmpty());
    EXPECT_EQ(a.ontvangen, bytes.size());
    QFile f(map.File("f.bin"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_EQ(server.Verzoeken().at(0).methode, "GET");
}

TEST(Http, RefusesWhatItMayNotDo) {
    testsupport::TestHttpServer server;
    net::Client client;
    // Another protocol than http(s).
    EXPECT_EQ(client.Stuur(Post("file:///etc/passwd")).fout, Antwoord::Fout::Adres);
    // A body above the limit kept in memory.
    server.Standaard("/groot", HttpAntwoord::Tekst(QByteArray(5000, 'x')));
    net::Verzoek v = Post(server.Adres() + "groot");
    v.maxBody = 1000;
    EXPECT_EQ(client.Stuur(v).fout, Antwoord::Fout::TeGroot);
    // No server on the port: no connection.
    quint16 dicht = 0;
    {
        testsupport::TestHttpServer weg;
        dicht = weg.Poort();
    }
    const Antwoord a = client.Stuur(Post(QStringLiteral("http://127.0.0.1:%1/").arg(dicht)));
    EXPECT_EQ(a.fout, Antwoord::Fout::Verbinding);
    EXPECT_FALSE(a.oorzaak.isEmpty());
    // TLS to a server that speaks plain HTTP is refused, not sent in clear.
    const QString https = server.Adres().replace(QStringLiteral("http:"), QStringLiteral("https:"));
    EXPECT_NE(client.Stuur(Post(https)).fout, Antwoord::Fout::Geen);
    // A reply file that cannot be written.
    net::Verzoek n = Post(server.Adres() + "groot");
    n.naarBestand = QStringLiteral("/nonexistent-folder/x.bin");
    const Antwoord nergens = client.Stuur(n);
    EXPECT_EQ(nergens.fout, Antwoord::Fout::Bestand);
    EXPECT_EQ(nergens.oorzaak, "Kan bestand /nonexistent-folder/x.bin niet schrijven: de map bestaat niet");
}

TEST(Http, CancelAndNoSecondRequestWhileBusy) {
    testsupport::TestHttpServer server;
    server.Standaard("/traag", {200, "laat", 5000, HttpAntwoord::Gedrag::Normaal});
    net::Client client;
    Antwoord tweede;
    int rondes = 0;
    const Antwoord a = client.Stuur(Post(server.Adres() + "traag"), [&] {
        if (++rondes == 2) tweede = client.Stuur(Post(server.Adres() + "traag"));
        if (rondes == 4) client.Annuleer();
    });
    EXPECT_EQ(a.fout, Antwoord::Fout::Afgebroken);
    EXPECT_EQ(tweede.fout, Antwoord::Fout::Bezig);
    // In the words the online windows show.
    EXPECT_EQ(a.oorzaak, "afgebroken");
    EXPECT_EQ(tweede.oorzaak, "er loopt nog een ander verzoek");
    EXPECT_FALSE(client.Bezig());
    EXPECT_EQ(server.Verzoeken().size(), 1u);
}

// A body sent from a file arrives byte for byte with its length, and the
// progress ends at its size; a body file that cannot be read sends nothing;
// a request that moves no byte for the stall limit ends as a time-out.
TEST(Http, BodyFromAFileAndStalls) {
    testsupport::TempFolder map;
    QByteArray bytes(5 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
    map.Write("body.bin", bytes);
    testsupport::TestHttpServer server;
    server.Standaard("/up", HttpAntwoord::Tekst("ok"));
    net::Client client;
    net::Verzoek v = Post(server.Adres() + "up", "niet dit");
    v.bodyBestand = map.File("body.bin");
    v.transferTimeoutMs = 20000;
    const Antwoord a = client.Stuur(v);
    ASSERT_TRUE(a.Gelukt()) << a.oorzaak.toStdString();
    ASSERT_EQ(server.Verzoeken().size(), 1u);
    EXPECT_TRUE(server.Verzoeken()[0].body == bytes);
    EXPECT_EQ(server.Verzoeken()[0].Header("Content-Length").toLongLong(), bytes.size());
    EXPECT_EQ(client.Stand().verzonden, bytes.size());
    EXPECT_EQ(client.Stand().teVerzenden, bytes.size());
    EXPECT_EQ(client.Stand().ontvangen, 2);

    v.bodyBestand = map.File("ontbreekt.bin");
    const Antwoord geen = client.Stuur(v);
    EXPECT_EQ(geen.fout, Antwoord::Fout::Bestand);
    EXPECT_EQ(geen.oorzaak, "Kan bestand " + v.bodyBestand + " niet lezen: het bestand bestaat niet");
    EXPECT_EQ(server.Verzoeken().size(), 1u);

    server.Script("/up", {200, "laat", 5000, HttpAntwoord::Gedrag::Normaal});
    net::Verzoek stil = Post(server.Adres() + "up");
    stil.transferTimeoutMs = 60000;
    stil.stilteTimeoutMs = 800;
    const Antwoord s = client.Stuur(stil);
    EXPECT_EQ(s.fout, Antwoord::Fout::TimeOut);
    EXPECT_EQ(s.oorzaak, "er is 1 seconde lang niets verzonden of ontvangen");
}

// A reply over its cap stops exactly at the cap, in memory and in a file:
// refused at its head when its length is announced, cut at the cap's last
// byte when it is not; memory for the body never passes the cap.
TEST(Http, AReplyStopsAtItsCap) {
    testsupport::TempFolder map;
    testsupport::TestHttpServer server;
    net::Client client;
    constexpr qint64 kCap = 100000;
    const auto antwoord = [](qint64 n, bool lengte) {
        HttpAntwoord a = HttpAntwoord::Groot(n, "begin");
        a.zonderLengte = !lengte;
        return a;
    };
    struct Geval {
        const char* naam;
        HttpAntwoord antwoord;
        bool naarBestand;
        Antwoord::Fout fout;
        qint64 ontvangen;
    } gevallen[] = {
        {"announced, in memory", antwoord(1 << 20, true), false, Antwoord::Fout::TeGroot, 0},
        {"unannounced, in memory", antwoord(1 << 20, false), false, Antwoord::Fout::TeGroot, kCap},
        {"announced, to a file", antwoord(1 << 20, true), true, Antwoord::Fout::TeGroot, 0},
        {"unannounced, to a file", antwoord(1 << 20, false), true, Antwoord::Fout::TeGroot, kCap},
        {"at the cap, in memory", antwoord(kCap, false), false, Antwoord::Fout::Geen, kCap},
        {"at the cap, to a file", antwoord(kCap, true), true, Antwoord::Fout::Geen, kCap},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        server.Script("/groot", g.antwoord);
        net::Verzoek v = Post(server.Adres() + "groot");
        v.maxBody = kCap;
        if (g.naarBestand) v.naarBestand = map.File("antwoord.bin");
        const Antwoord a = client.Stuur(v);
        EXPECT_EQ(a.fout, g.fout) << a.oorzaak.toStdString();
        EXPECT_EQ(a.ontvangen, g.ontvangen);
        const QByteArray verwacht = g.antwoord.Stuk(0, g.ontvangen);
        if (g.naarBestand) {
            EXPECT_TRUE(testsupport::ReadFile(v.naarBestand) == verwacht);
        } else {
            EXPECT_TRUE(a.body == verwacht);
            EXPECT_LE(a.body.capacity(), kCap);
        }
    }
}

// Replies no well-behaved server sends each end with a cause of their own,
// which the callers name; curl's own words stay in detail, for the log.
TEST(Http, RepliesOfAHostileServerNameTheirCause) {
    const QByteArray reuzenRegel = "X-Groot: " + QByteArray(1 << 20, 'a') + "\r\n";
    struct Geval {
        const char* naam;
        QByteArray antwoord;
        Antwoord::Fout fout;
    } gevallen[] = {
        {"no status line", "Dit is geen HTTP\r\n\r\nwel tekst", Antwoord::Fout::GeenHttp},
        {"a header line of 1 MB", "HTTP/1.1 200 OK\r\n" + reuzenRegel + "Content-Length: 2\r\n\r\nok", Antwoord::Fout::KopTeGroot},
        {"a redirect to file:", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n",
         Antwoord::Fout::Doorverwezen},
        {"a redirect to ftp:", "HTTP/1.1 301 Moved\r\nLocation: ftp://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n",
         Antwoord::Fout::Doorverwezen},
        {"a redirect to gopher:", "HTTP/1.1 307 Moved\r\nLocation: gopher://127.0.0.1/x\r\nContent-Length: 0\r\n\r\n",
         Antwoord::Fout::Doorverwezen},
        {"a redirect to itself", "HTTP/1.1 302 Found\r\nLocation: /p\r\nContent-Length: 0\r\n\r\n",
         Antwoord::Fout::TeVaakDoorverwezen},
    };
    net::Client client;
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        nettest::RuweServer server(g.antwoord);
        const Antwoord a = client.Stuur(Post(server.Adres() + "p"));
        EXPECT_EQ(a.fout, g.fout) << a.oorzaak.toStdString();
        EXPECT_FALSE(a.oorzaak.isEmpty());
    }
}
