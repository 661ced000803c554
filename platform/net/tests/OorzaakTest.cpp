// Why a request failed, as the online windows show it: each failure made
// for real on the loopback (a server that refuses, stalls, shows a
// certificate nobody signed, sends too much, breaks off) and each file a
// request could not read or write, in the words of the one table of
// causes, in Dutch; libcurl's own English stays in the detail for the log.

#include "platform/net/Cause.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/Cause.h"
#include "platform/net/tests/RuweServer.h"
#include "platform/net/tests/TlsServer.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"

using net::Antwoord;
using testsupport::HttpAntwoord;

namespace {

// English words libcurl and the system use in their messages, none of
// which is a Dutch word.
QStringList EngelseWoorden(const QString& tekst) {
    static const QStringList woorden = {
        "the",     "could",   "couldn",   "not",    "failed",      "failure",   "error",     "refused",  "timed",
        "timeout", "resolve", "host",     "certificate", "reply",  "request",   "cannot",    "no",       "moved",
        "larger",  "than",    "running",  "cancelled", "read",     "write",     "file",      "unable",   "while",
        "after",   "connect", "connection", "peer",  "verify",      "operation", "received",  "send",     "empty",
        "weird",   "too",     "many",     "redirects", "unsupported", "protocol", "malformed", "signature", "key",
        "public",  "does",    "match",    "usable", "such",        "directory", "space",     "left",     "device",
        "out",     "data",     "with",   "from",        "server's",  "SSL",       "issuer",   "local",
    };
    QStringList gevonden;
    for (const QString& w : tekst.split(QRegularExpression("[^A-Za-z']+"), Qt::SkipEmptyParts))
        if (woorden.contains(w, Qt::CaseInsensitive)) gevonden << w;
    return gevonden;
}

net::Verzoek Post(const QString& url) {
    net::Verzoek v;
    v.url = url;
    v.contentType = "application/x-www-form-urlencoded";
    v.body = "x=1";
    v.transferTimeoutMs = 3000;
    return v;
}

// A port on the loopback where nothing listens.
quint16 DichtePoort() {
    testsupport::TestHttpServer weg;
    return weg.Poort();
}

void ZegtHetInHetNederlands(const Antwoord& a, Antwoord::Fout fout, const QString& oorzaak) {
    EXPECT_EQ(a.fout, fout) << a.oorzaak.toStdString() << " / " << a.detail.toStdString();
    EXPECT_EQ(a.oorzaak.toStdString(), oorzaak.toStdString()) << a.detail.toStdString();
    EXPECT_EQ(EngelseWoorden(a.oorzaak).join(' ').toStdString(), "");
    // libcurl's own words are kept for the log, and are not what is shown.
    if (!a.detail.isEmpty()) {
        EXPECT_FALSE(a.oorzaak.contains(a.detail));
    }
}

}  // namespace

// Every failure the loopback can make, each as the user reads it.
TEST(Oorzaak, EachFailureOfARequestIsSaidInDutch) {
    testsupport::TestHttpServer server;
    const QString traag = server.Adres() + "traag";
    server.Standaard("/traag", {200, "laat", 5000, HttpAntwoord::Gedrag::Normaal});
    server.Standaard("/groot", HttpAntwoord::Tekst(QByteArray(5000, 'x')));
    server.Standaard("/verbreek", {200, "", 0, HttpAntwoord::Gedrag::Verbreek});
    server.Standaard("/half", {200, "half", 0, HttpAntwoord::Gedrag::Afgekapt});
    nettest::TlsServer tls;
    ASSERT_TRUE(tls.ZelfGemaakt());
    const QString dicht = QStringLiteral("http://127.0.0.1:%1/").arg(DichtePoort());
    // The plain server asked for TLS: it waits for a request head that never comes.
    const QString alsHttps = server.Adres().replace(QStringLiteral("http:"), QStringLiteral("https:"));
    const QByteArray reuzenRegel = "X-Groot: " + QByteArray(1 << 20, 'a') + "\r\n";
    const struct {
        const char* naam;
        QString url;
        std::function<void(net::Verzoek&)> zet;  // may be empty
        std::optional<QByteArray> ruw;            // the whole reply of a raw server
        Antwoord::Fout fout;
        QString oorzaak;
        bool https = false;  // the raw server asked through https
    } gevallen[] = {
        {"nothing listens", dicht, {}, {}, Antwoord::Fout::Verbinding, "de server weigert de verbinding"},
        {"no reply within the time", traag, [](net::Verzoek& v) { v.transferTimeoutMs = 400; }, {},
         Antwoord::Fout::TimeOut, "de server gaf niet op tijd antwoord"},
        {"a stall past the stall limit", traag,
         [](net::Verzoek& v) {
             v.transferTimeoutMs = 60000;
             v.stilteTimeoutMs = 800;
         },
         {}, Antwoord::Fout::TimeOut, "er is 1 seconde lang niets verzonden of ontvangen"},
        {"a certificate nobody signed", tls.Adres(), {}, {}, Antwoord::Fout::Verbinding,
         "het certificaat van de server kan niet worden gecontroleerd"},
        {"https to a server of plain http", {}, {}, QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"),
         Antwoord::Fout::Verbinding, "de beveiligde verbinding met de server kan niet worden opgezet", true},
        {"a secure connection never answered", alsHttps + "groot", [](net::Verzoek& v) { v.transferTimeoutMs = 400; }, {},
         Antwoord::Fout::TimeOut, "de verbinding met de server kwam niet op tijd tot stand"},
        {"more than the cap", server.Adres() + "groot", [](net::Verzoek& v) { v.maxBody = 1000; }, {},
         Antwoord::Fout::TeGroot, "het antwoord is groter dan 1000 bytes"},
        {"the connection cut before a reply", server.Adres() + "verbreek", {}, {}, Antwoord::Fout::Verbroken,
         "de server verbrak de verbinding zonder antwoord"},
        {"a body shorter than announced", server.Adres() + "half", {}, {}, Antwoord::Fout::Onvolledig,
         "het antwoord is onvolledig"},
        {"no HTTP at all", {}, {}, QByteArray("Dit is geen HTTP\r\n\r\nwel tekst"), Antwoord::Fout::GeenHttp,
         "de server gaf geen HTTP-antwoord"},
        {"a header line of 1 MB", {}, {}, "HTTP/1.1 200 OK\r\n" + reuzenRegel + "Content-Length: 2\r\n\r\nok",
         Antwoord::Fout::KopTeGroot, "een kopregel van het antwoord is te lang"},
        {"a redirect to file:", {}, {}, QByteArray("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"),
         Antwoord::Fout::Doorverwezen,
         "de server verwees door naar een adres dat niet is toegestaan (alleen http en https, en na https geen http)"},
        {"a redirect to itself", {}, {}, QByteArray("HTTP/1.1 302 Found\r\nLocation: /p\r\nContent-Length: 0\r\n\r\n"),
         Antwoord::Fout::TeVaakDoorverwezen, "de server bleef doorverwijzen"},
        {"an address of another protocol", "file:///etc/passwd", {}, {}, Antwoord::Fout::Adres,
         "het adres gaat niet via http of https"},
        {"an address that is none", "http://[::1", {}, {}, Antwoord::Fout::Adres, "het adres is ongeldig"},
    };
    net::Client client;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        std::optional<nettest::RuweServer> ruw;
        if (g.ruw) ruw.emplace(*g.ruw);
        net::Verzoek v = Post(ruw ? (g.https ? ruw->Adres().replace("http:", "https:") : ruw->Adres()) + "p" : g.url);
        if (g.zet) g.zet(v);
        ZegtHetInHetNederlands(client.Stuur(v), g.fout, g.oorzaak);
    }
}

// A file the request reads its body from or writes its reply to: its cause
// in the words of the file system's table.
TEST(Oorzaak, AFileARequestCannotReadOrWriteIsNamedWithTheFileSystemsCause) {
    testsupport::TempFolder map;
    testsupport::TestHttpServer server;
    server.Standaard("/groot", HttpAntwoord::Tekst(QByteArray(200000, 'x')));
    const QString ontbreekt = map.File("ontbreekt.bin"), zonderMap = map.File("geen-map/antwoord.bin");
    const struct {
        const char* naam;
        QString naarBestand, bodyBestand;
        QString oorzaak;
    } gevallen[] = {
        {"a reply into a folder that is not there", zonderMap, {},
         net::WriteFailure(zonderMap, fs::Cause(ENOENT))},
        {"a reply onto a full disk", "/dev/full", {}, net::WriteFailure("/dev/full", fs::Cause(ENOSPC))},
        {"a body from a file that is not there", {}, ontbreekt, net::ReadFailure(ontbreekt, "het bestand bestaat niet")},
    };
    ASSERT_EQ(fs::Cause(ENOENT), "de map bestaat niet");
    ASSERT_EQ(fs::Cause(ENOSPC), "de schijf is vol");
    net::Client client;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        if (g.naarBestand == "/dev/full" && !QFile::exists("/dev/full")) continue;
        net::Verzoek v = Post(server.Adres() + "groot");
        v.naarBestand = g.naarBestand;
        v.bodyBestand = g.bodyBestand;
        ZegtHetInHetNederlands(client.Stuur(v), Antwoord::Fout::Bestand, g.oorzaak);
    }
}

// A name no server has, looked up where no network is (a network namespace
// of its own, in a child process): no question leaves the machine.
TEST(Oorzaak, AServerWhoseNameIsNotFoundIsSaidInDutch) {
    int pijp[2];
    ASSERT_EQ(::pipe(pijp), 0);
    const pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        ::close(pijp[0]);
        if (::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            ::write(pijp[1], "-", 1);
            ::_exit(0);
        }
        net::Client client;
        net::Verzoek v = Post(QStringLiteral("http://veldrinax-proef.invalid/"));
        const Antwoord a = client.Stuur(v);
        const QByteArray uit = QByteArray::number(int(a.fout)) + '\n' + a.oorzaak.toUtf8() + '\n' + a.detail.toUtf8();
        ::write(pijp[1], uit.constData(), size_t(uit.size()));
        ::_exit(0);
    }
    ::close(pijp[1]);
    QByteArray gelezen;
    char buf[512];
    for (ssize_t n; (n = ::read(pijp[0], buf, sizeof buf)) > 0;) gelezen.append(buf, qsizetype(n));
    ::close(pijp[0]);
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (gelezen == "-") GTEST_SKIP() << "no network namespace of its own can be made here";
    const QList<QByteArray> delen = gelezen.split('\n');
    ASSERT_GE(delen.size(), 2);
    Antwoord a;
    a.fout = Antwoord::Fout(delen[0].toInt());
    a.oorzaak = QString::fromUtf8(delen[1]);
    a.detail = QString::fromUtf8(delen.mid(2).join('\n'));
    ZegtHetInHetNederlands(a, Antwoord::Fout::Naam, "de naam van de server is niet gevonden");
}

// The table itself: every code libcurl can give a request is worded in
// Dutch, or named by its number; the connection's own cause is told apart.
TEST(Oorzaak, EveryCodeOfTheNetworkLibraryHasDutchWords) {
    for (int code = 1; code <= 101; ++code) {
        SCOPED_TRACE(code);
        const QString woorden = net::Cause(code);
        EXPECT_FALSE(woorden.isEmpty());
        EXPECT_EQ(EngelseWoorden(woorden).join(' ').toStdString(), "");
    }
    EXPECT_EQ(net::Cause(0), QString());
    EXPECT_EQ(net::Cause(9999), "netwerkfout 9999");
    // A connection not made (curl's 7), by the system's number.
    const struct {
        int nummer;
        const char* woorden;
    } verbindingen[] = {
        {ECONNREFUSED, "de server weigert de verbinding"},
        {ENETUNREACH, "het netwerk is niet bereikbaar"},
        {EHOSTUNREACH, "de server is niet bereikbaar"},
        {ETIMEDOUT, "de verbinding met de server kwam niet op tijd tot stand"},
        {0, "er kan geen verbinding met de server worden gemaakt"},
    };
    for (const auto& v : verbindingen) EXPECT_EQ(net::Cause(7, v.nummer), v.woorden);
}
