#pragma once

// HTTP over libcurl: one request at a time per client, sent from the
// calling thread. The caller waits, but between short polls (about every
// 50 ms) a callback of its own runs, so a form can let window messages
// through and a cancel button still works.
//
//   net::Client client;
//   net::Verzoek v;
//   v.url = "https://example.org/upload";
//   v.contentType = "multipart/form-data; boundary=...";
//   v.body = bytes;                       // or methode = Get
//   net::Antwoord a = client.Stuur(v, [] { QCoreApplication::processEvents(); });
//   if (!a.Gelukt()) show(a.oorzaak);     // no reply: the real cause, in Dutch
//   else if (a.status == 200) use(a.body);
//
// HTTPS certificates and host names are verified against the system's
// certificate store (or the bundle in Verzoek::caBestand). Only http and
// https are spoken, also after a redirect (at most 5, never from https to
// http). Every request has a connect time-out and an overall time-out.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>

namespace net {

struct Verzoek {
    enum class Methode { Post, Get };
    Methode methode = Methode::Post;
    QString url;
    QByteArray contentType;  // POST: the Content-Type header of the body
    QByteArray body;         // POST: sent unchanged
    // POST: when set, the body is read from this file while it is sent (it
    // is never held in memory whole) and `body` is not used.
    QString bodyBestand;
    // When set, the reply body goes into this file (created or truncated;
    // the caller picks a temporary name and keeps or removes it) instead of
    // Antwoord::body.
    QString naarBestand;
    // The most the reply body may hold, in memory or in the file: a reply
    // that announces more ends at its head, one that sends more ends when
    // the cap is reached (TeGroot), with exactly maxBody bytes kept. A body
    // kept in memory never takes more room than the cap.
    qint64 maxBody = qint64(256) * 1024 * 1024;
    int connectTimeoutMs = 10000;
    int transferTimeoutMs = 120000;  // the whole request, connect included
    // When not 0: a request that moves no byte for this long ends with
    // TimeOut (for long transfers with a long overall time-out).
    int stilteTimeoutMs = 0;
    QByteArray userAgent = "Mozilla/3.0 (compatible)";
    QByteArray accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    QString caBestand;  // extra CA bundle (PEM); empty: the system's store
};

// How far a request has come, in body bytes; a total is 0 while unknown.
struct Voortgang {
    qint64 verzonden = 0, teVerzenden = 0;
    qint64 ontvangen = 0, teOntvangen = 0;
};

struct Antwoord {
    enum class Fout {
        Geen,        // a whole reply arrived (any status)
        Adres,       // malformed address or a protocol other than http(s)
        Naam,        // the host name could not be looked up
        Verbinding,  // no connection, or the TLS check refused the server
        TimeOut,     // connect or overall time-out
        Afgebroken,  // cancelled by Client::Annuleer
        Verbroken,   // the connection broke before a reply came
        Onvolledig,  // a reply came, but its body ended early (shorter than announced, or cut)
        Bestand,     // the reply file could not be written, or the body file read
        TeGroot,     // the body passed Verzoek::maxBody
        Bezig,       // the client was still busy with another request
        GeenHttp,    // the server's reply had no status line (no HTTP)
        KopTeGroot,  // a header line of the reply passed the library's limit (100 KiB)
        Doorverwezen,        // a redirect to a protocol other than http(s), or from https to http
        TeVaakDoorverwezen,  // more than 5 redirects (a loop)
        Anders,
    };
    Fout fout = Fout::Anders;
    int status = 0;              // HTTP status of the last reply; 0 when none came
    QString oorzaak;             // why, in Dutch (net::Cause, fs::Cause); empty when Geen
    QString detail;              // libcurl's own words, for the program's log only: never shown
    QByteArray reden;            // reason phrase of the status line
    QList<QByteArray> verzonden; // the request head as sent, one line each (no CR LF)
    QList<QByteArray> kopRegels; // the reply's header lines (status line first)
    QByteArray body;             // when no file was given
    qint64 ontvangen = 0;        // body bytes received

    bool Gelukt() const { return fout == Fout::Geen; }
};

class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sends the request and waits for the whole reply; tussendoor runs
    // between polls. A call while the client is busy (from tussendoor)
    // returns at once with Fout::Bezig.
    Antwoord Stuur(const Verzoek& verzoek, const std::function<void()>& tussendoor = {});

    // Ends the running request at the next poll with Fout::Afgebroken.
    // Safe from tussendoor and from another thread.
    void Annuleer() { annuleer_ = true; }
    bool Bezig() const { return bezig_; }
    // The running (or last) request's progress; safe from tussendoor.
    Voortgang Stand() const { return {verzonden_, teVerzenden_, ontvangen_, teOntvangen_}; }

private:
    std::atomic<bool> annuleer_{false};
    std::atomic<bool> bezig_{false};
    std::atomic<qint64> verzonden_{0}, teVerzenden_{0}, ontvangen_{0}, teOntvangen_{0};
    friend struct ClientStand;
};

}  // namespace net
