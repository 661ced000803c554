#pragma once

// A small HTTP/1.1 server for the tests of the online service, bound to
// 127.0.0.1 on a free port. It records every request (head, raw body, and
// the multipart parts parsed byte for byte) and answers each path from a
// script: a queue of answers per path, then the path's standing answer,
// else 404. An answer may be delayed, cut off before any reply, or sent
// with a body shorter than its Content-Length. A large body (gigabytes) is
// made while it is sent, never held whole (HttpAntwoord::Groot).

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpDeel {
    QList<QByteArray> kopRegels;  // the part's head lines as sent, in order
    QByteArray naam;              // name="..." of the disposition line
    QByteArray bestandsnaam;      // filename="..." (the picture parts)
    QByteArray contentType;       // Content-Type line's value, if any
    QByteArray waarde;            // the bytes between the head and the next boundary
};

struct HttpVerzoek {
    QByteArray methode;
    QByteArray pad;
    QList<QByteArray> kopRegels;  // header lines (not the request line)
    QByteArray body;
    // Multipart: parsed when the content type names a boundary.
    QList<HttpDeel> delen;
    QString multipartFout;  // empty when the body is well formed to the last byte

    QByteArray Header(const QByteArray& naam) const;
    const HttpDeel* Deel(const QByteArray& naam) const;
    QByteArray Veld(const QByteArray& naam) const;  // waarde of that part, or ""
    QList<QByteArray> DeelNamen() const;
};

struct HttpAntwoord {
    enum class Gedrag { Normaal, Verbreek, Afgekapt };
    int status = 200;
    QByteArray body;
    int vertragingMs = 0;  // wait this long before answering
    Gedrag gedrag = Gedrag::Normaal;
    // When 0 or more: the body is this many bytes, made while they are sent:
    // `body` first, then the letters a..z over and over.
    qint64 grootte = -1;
    // No Content-Length: the body ends when the connection closes.
    bool zonderLengte = false;

    static HttpAntwoord Tekst(const QByteArray& body, int status = 200) { return {status, body, 0, Gedrag::Normaal}; }
    static HttpAntwoord Groot(qint64 grootte, const QByteArray& begin = {}, int status = 200) {
        HttpAntwoord a{status, begin, 0, Gedrag::Normaal};
        a.grootte = grootte;
        return a;
    }
    // The bytes [van, van + n) of the body.
    QByteArray Stuk(qint64 van, qint64 n) const;
    qint64 Lengte() const { return grootte >= 0 ? grootte : body.size(); }
};

// Parses a multipart/form-data body with the given boundary into parts.
// Returns "" when well formed, else what is wrong.
QString ParseMultipart(const QByteArray& body, const QByteArray& boundary, QList<HttpDeel>& delen);

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    quint16 Poort() const { return poort_; }
    // "http://127.0.0.1:<port>/"
    QString Adres() const;

    // The next requests to the path get these answers in turn.
    void Script(const QByteArray& pad, const HttpAntwoord& antwoord);
    // Every request to the path once its script is used up.
    void Standaard(const QByteArray& pad, const HttpAntwoord& antwoord);

    std::vector<HttpVerzoek> Verzoeken() const;
    void Wis();         // the recorded requests
    void WisScripts();  // the answers not yet given (the standing answers stay)

private:
    void Luister();
    void Behandel(int sock);
    HttpAntwoord Kies(const QByteArray& pad);
    bool Wacht(int ms);

    int luister_ = -1;
    quint16 poort_ = 0;
    bool stop_ = false;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::map<QByteArray, std::deque<HttpAntwoord>> script_;
    std::map<QByteArray, HttpAntwoord> standaard_;
    std::vector<HttpVerzoek> verzoeken_;
    std::thread luisteraar_;
    std::vector<std::thread> verbindingen_;
};

}  // namespace testsupport
