/*
 * Serves scripted HTTP answers on the loopback address from threads of its own. One thread accepts
 * connections and starts another for each; that one reads a single request, picks its answer,
 * records the request, replies and closes. The answers, the recorded requests, the stop flag and
 * the list of connection threads are shared under one mutex, which is not held while reading from
 * or sending to a socket. A request is recorded before its reply goes out, so a client that has
 * its answer finds the request in Verzoeken().
 */
#include "testsupport/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

// The text from after `begin` up to the next double quote; empty when either is missing. With
// begin name=" the line name="foto" gives foto.
QByteArray Tussen(const QByteArray& regel, const QByteArray& begin) {
    const qsizetype i = regel.indexOf(begin);
    if (i < 0) return {};
    const qsizetype start = i + begin.size();
    const qsizetype eind = regel.indexOf('"', start);
    return eind < 0 ? QByteArray() : regel.mid(start, eind - start);
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung up
// into an error return here, where SIGPIPE would end the whole test program.
bool StuurAlles(int sock, const QByteArray& data) {
    qsizetype gedaan = 0;
    while (gedaan < data.size()) {
        const ssize_t n = ::send(sock, data.constData() + gedaan, size_t(data.size() - gedaan), MSG_NOSIGNAL);
        if (n <= 0) return false;
        gedaan += n;
    }
    return true;
}

QByteArray Reden(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

QByteArray HttpAntwoord::Stuk(qint64 van, qint64 n) const {
    if (grootte < 0) return body.mid(van, n);
    // Clips to the end of the body: with grootte 300, van 256 and n 100, 44 bytes are left; past
    // the end it is 0.
    n = std::max<qint64>(0, std::min(n, grootte - van));
    QByteArray uit(qsizetype(n), Qt::Uninitialized);
    qint64 i = 0;
    for (; i < n && van + i < body.size(); ++i) uit[qsizetype(i)] = body[qsizetype(van + i)];
    // The letters from where they stand, copied a round of 26 at a time.
    static const QByteArray letters = [] {
        // Two alphabets in a row, so that 26 letters can be copied from any start: the last start,
        // 25, ends at 51, within the 52.
        QByteArray l;
        for (int k = 0; k < 2 * 26; ++k) l += char('a' + k % 26);
        return l;
    }();
    while (i < n) {
        const qint64 stuk = std::min<qint64>(26, n - i);
        // The letter follows from the place in the whole body, not in this piece, so pieces join
        // without a seam. After a `body` of 5 bytes the filling therefore goes on with f, and byte
        // 27 is b.
        std::memcpy(uit.data() + i, letters.constData() + (van + i) % 26, size_t(stuk));
        i += stuk;
    }
    return uit;
}

// At the top of each round `pos` stands just behind a boundary: what follows is either the close
// or the CR LF before a part's head. Parts read before an error stay in `delen`.
QString ParseMultipart(const QByteArray& body, const QByteArray& boundary, QList<HttpDeel>& delen) {
    const QByteArray grens = "--" + boundary;
    if (!body.startsWith(grens)) return QStringLiteral("the body does not begin with the boundary");
    qsizetype pos = grens.size();
    for (;;) {
        if (body.mid(pos, 4) == "--\r\n") {
            if (pos + 4 != body.size()) return QStringLiteral("bytes after the closing boundary");
            return {};
        }
        if (body.mid(pos, 2) != "\r\n") return QStringLiteral("no CR LF after a boundary at %1").arg(pos);
        pos += 2;
        HttpDeel deel;
        for (;;) {
            const qsizetype eind = body.indexOf("\r\n", pos);
            if (eind < 0) return QStringLiteral("a part head without its end");
            const QByteArray regel = body.mid(pos, eind - pos);
            pos = eind + 2;
            if (regel.isEmpty()) break;
            deel.kopRegels.append(regel);
            if (regel.startsWith("Content-Type: ")) deel.contentType = regel.mid(14);
            // The test on the line's start makes the first name=" the field's own, and not the
            // tail of filename=".
            if (regel.startsWith("Content-Disposition: form-data; name=\"")) deel.naam = Tussen(regel, "name=\"");
            if (regel.contains("filename=\"")) deel.bestandsnaam = Tussen(regel, "filename=\"");
        }
        if (deel.naam.isEmpty()) return QStringLiteral("a part without a name");
        // The CR LF before a boundary belongs to the boundary, not to the value. Line ends inside
        // a value stay in it, as only one followed by the boundary ends the part.
        const qsizetype volgende = body.indexOf("\r\n" + grens, pos);
        if (volgende < 0) return QStringLiteral("part %1 has no ending boundary").arg(QString::fromLatin1(deel.naam));
        deel.waarde = body.mid(pos, volgende - pos);
        delen.append(deel);
        pos = volgende + 2 + grens.size();
    }
}

// Names compare without regard to case, and the colon keeps "Content" from matching
// "Content-Type". The value is cut from the line as sent, so its own case stays. The first of
// several equal headers counts.
QByteArray HttpVerzoek::Header(const QByteArray& naam) const {
    const QByteArray zoek = naam.toLower() + ':';
    for (const QByteArray& r : kopRegels)
        if (r.toLower().startsWith(zoek)) return r.mid(zoek.size()).trimmed();
    return {};
}

// Points into this request's own list: the request must outlive the pointer. Of parts with the
// same name the first is given.
const HttpDeel* HttpVerzoek::Deel(const QByteArray& naam) const {
    for (const HttpDeel& d : delen)
        if (d.naam == naam) return &d;
    return nullptr;
}

// A missing part and an empty one look the same here; Deel tells them apart.
QByteArray HttpVerzoek::Veld(const QByteArray& naam) const {
    const HttpDeel* d = Deel(naam);
    return d ? d->waarde : QByteArray();
}

QList<QByteArray> HttpVerzoek::DeelNamen() const {
    QList<QByteArray> namen;
    for (const HttpDeel& d : delen) namen.append(d.naam);
    return namen;
}

TestHttpServer::TestHttpServer() {
    luister_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    adres.sin_port = 0;
    ::bind(luister_, reinterpret_cast<sockaddr*>(&adres), sizeof adres);
    socklen_t len = sizeof adres;
    ::getsockname(luister_, reinterpret_cast<sockaddr*>(&adres), &len);
    poort_ = ntohs(adres.sin_port);
    ::listen(luister_, 16);
    // Started last, when the socket already listens: a client may connect as soon as the
    // constructor is done.
    luisteraar_ = std::thread([this] { Luister(); });
}

// The order matters: the flag and the notify end the waits of delayed answers, and the shutdown
// ends the blocked accept. Only when the accepting thread has been joined can no connection thread
// be added any more.
TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard<std::mutex> slot(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    ::shutdown(luister_, SHUT_RDWR);
    ::close(luister_);
    luisteraar_.join();
    std::vector<std::thread> rest;
    {
        std::lock_guard<std::mutex> slot(mutex_);
        rest.swap(verbindingen_);
    }
    // Joined without the lock, since these threads may still need the mutex to finish.
    for (std::thread& t : rest) t.join();
}

QString TestHttpServer::Adres() const { return QStringLiteral("http://127.0.0.1:%1/").arg(poort_); }

void TestHttpServer::Script(const QByteArray& pad, const HttpAntwoord& antwoord) {
    std::lock_guard<std::mutex> slot(mutex_);
    script_[pad].push_back(antwoord);
}

void TestHttpServer::Standaard(const QByteArray& pad, const HttpAntwoord& antwoord) {
    std::lock_guard<std::mutex> slot(mutex_);
    standaard_[pad] = antwoord;
}

std::vector<HttpVerzoek> TestHttpServer::Verzoeken() const {
    std::lock_guard<std::mutex> slot(mutex_);
    return verzoeken_;
}

void TestHttpServer::Wis() {
    std::lock_guard<std::mutex> slot(mutex_);
    verzoeken_.clear();
}

void TestHttpServer::WisScripts() {
    std::lock_guard<std::mutex> slot(mutex_);
    script_.clear();
}

void TestHttpServer::Luister() {
    for (;;) {
        const int sock = ::accept(luister_, nullptr, nullptr);
        if (sock < 0) return;
        // The flag is read under the lock it was set under, so once the server stops no new thread
        // is started.
        std::lock_guard<std::mutex> slot(mutex_);
        if (stop_) {
            ::close(sock);
            return;
        }
        verbindingen_.emplace_back([this, sock] { Behandel(sock); });
    }
}

// The path must equal the one on the request line to the byte, a query included: "/a?x=1" doesn't
// find the answers of "/a".
HttpAntwoord TestHttpServer::Kies(const QByteArray& pad) {
    std::lock_guard<std::mutex> slot(mutex_);
    auto s = script_.find(pad);
    // A used-up queue stays in the map empty, so finding the path isn't enough.
    if (s != script_.end() && !s->second.empty()) {
        HttpAntwoord a = s->second.front();
        s->second.pop_front();
        return a;
    }
    auto d = standaard_.find(pad);
    if (d != standaard_.end()) return d->second;
    return HttpAntwoord::Tekst("not found", 404);
}

// True when the whole time went by, false when the server stops. The mutex is released while
// waiting, so other connections go on.
bool TestHttpServer::Wacht(int ms) {
    std::unique_lock<std::mutex> slot(mutex_);
    return !cv_.wait_for(slot, std::chrono::milliseconds(ms), [this] { return stop_; });
}

void TestHttpServer::Behandel(int sock) {
    QByteArray data;
    char buf[65536];
    qsizetype kopEinde = -1;
    // Reads until the blank line that ends the head. The last read may already hold the start of
    // the body, which is kept below.
    while (kopEinde < 0) {
        const ssize_t n = ::recv(sock, buf, sizeof buf, 0);
        if (n <= 0) {
            ::close(sock);
            return;
        }
        data.append(buf, n);
        kopEinde = data.indexOf("\r\n\r\n");
    }
    HttpVerzoek v;
    const QList<QByteArray> regels = data.left(kopEinde).split('\n');
    // value() gives an empty text where a field is missing, so a malformed request line leaves
    // fields empty.
    const QList<QByteArray> eerste = regels.value(0).trimmed().split(' ');
    v.methode = eerste.value(0);
    v.pad = eerste.value(1);
    for (qsizetype i = 1; i < regels.size(); ++i) v.kopRegels.append(regels[i].trimmed());
    // Without the header this is 0, and the body is just what came along with the head.
    const qsizetype lengte = v.Header("Content-Length").toLongLong();
    v.body = data.mid(kopEinde + 4);
    while (v.body.size() < lengte) {
        const ssize_t n = ::recv(sock, buf, sizeof buf, 0);
        // A client that stops early leaves a shorter body; the request is still recorded and
        // answered.
        if (n <= 0) break;
        v.body.append(buf, n);
    }
    const QByteArray soort = v.Header("Content-Type");
    const qsizetype b = soort.indexOf("boundary=");
    if (soort.startsWith("multipart/form-data") && b >= 0)
        v.multipartFout = ParseMultipart(v.body, soort.mid(b + 9), v.delen);
    const HttpAntwoord a = Kies(v.pad);
    {
        std::lock_guard<std::mutex> slot(mutex_);
        verzoeken_.push_back(v);
    }
    if (a.vertragingMs > 0 && !Wacht(a.vertragingMs)) {
        ::close(sock);
        return;
    }
    if (a.gedrag != HttpAntwoord::Gedrag::Verbreek) {
        const qint64 lengte = a.Lengte();
        // Promises 1000 bytes more than are sent: a body of 50 is announced as 1050, and the
        // client sees the connection end too soon.
        const qint64 aangekondigd = lengte + (a.gedrag == HttpAntwoord::Gedrag::Afgekapt ? 1000 : 0);
        QByteArray kop = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + Reden(a.status) + "\r\nContent-Type: text/plain\r\n";
        if (!a.zonderLengte) kop += "Content-Length: " + QByteArray::number(aangekondigd) + "\r\n";
        kop += "Connection: close\r\n\r\n";
        bool goed = StuurAlles(sock, kop);
        // In pieces, so that a body of any size is never held whole; a client
        // that hangs up ends the sending.
        constexpr qint64 kStuk = 256 * 1024;
        for (qint64 van = 0; goed && van < lengte; van += kStuk) goed = StuurAlles(sock, a.Stuk(van, kStuk));
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

}  // namespace testsupport
