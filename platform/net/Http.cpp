/*
 * Sends one HTTP request at a time per client through libcurl, which is looked up at run time, and
 * returns the reply or a worded failure. Client::Stuur claims the client, opens the files, sets
 * the options and then drives the transfer itself in a loop, so that it can call back, cancel and
 * notice silence. Meanwhile libcurl calls the free functions here, which share one Ontvangst: they
 * feed the body, collect head and reply, and note failures that libcurl's code alone cannot tell
 * apart. Afterwards the code and those notes are combined into a kind, a cause for the user and a
 * detail for the log.
 */
#include "platform/net/Http.h"

#include "platform/dl/Bibliotheek.h"
#include "platform/fs/Cause.h"
#include "platform/net/Cause.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>

// libcurl is opened when the first request is made (dl::Bibliotheek).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace net {

// Writes the progress of a running request into its client.
struct ClientStand {
    // Overwrites all four counters: at the start with the known size to send, at the end with
    // libcurl's final totals.
    static void Zet(Client* c, qint64 verzonden, qint64 teVerzenden, qint64 ontvangen, qint64 teOntvangen) {
        c->verzonden_ = verzonden;
        c->teVerzenden_ = teVerzenden;
        c->ontvangen_ = ontvangen;
        c->teOntvangen_ = teOntvangen;
    }
    // The sent count never goes down here: if 5000 bytes were sent and a redirect makes libcurl
    // count from 0 again, it stays 5000. A reply total of 0 means not known yet and leaves the
    // earlier value.
    static void Nu(Client* c, qint64 verzonden, qint64 ontvangen, qint64 teOntvangen) {
        if (verzonden > c->verzonden_) c->verzonden_ = verzonden;
        c->ontvangen_ = ontvangen;
        if (teOntvangen > 0) c->teOntvangen_ = teOntvangen;
    }
};

namespace {

// The libcurl functions this client calls, looked up in the library once.
struct CurlApi {
    QString fout;  // why the library cannot be used; empty when it can
    // decltype only takes the type from curl's header and does not use the function, so these
    // members create no link dependency on libcurl.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

CurlApi Laad() {
    CurlApi api;
    // The name of the library's binary interface, the same everywhere since
    // libcurl 7.16.
    dl::Bibliotheek lib("libcurl.so.4");
// The argument serves as both symbol and member: VUDA_CURL(easy_init) looks up "curl_easy_init"
// and passes api.easy_init to receive it.
#define VUDA_CURL(functie) lib.Zoek("curl_" #functie, api.functie)
    VUDA_CURL(global_init);
    VUDA_CURL(easy_init);
    VUDA_CURL(easy_cleanup);
    VUDA_CURL(easy_setopt);
    VUDA_CURL(easy_getinfo);
    VUDA_CURL(easy_strerror);
    VUDA_CURL(multi_init);
    VUDA_CURL(multi_cleanup);
    VUDA_CURL(multi_add_handle);
    VUDA_CURL(multi_remove_handle);
    VUDA_CURL(multi_perform);
    VUDA_CURL(multi_poll);
    VUDA_CURL(multi_info_read);
    VUDA_CURL(multi_strerror);
    VUDA_CURL(slist_append);
    VUDA_CURL(slist_free_all);
#undef VUDA_CURL
    if (!lib.Volledig()) {
        api.fout = lib.Fout();
        return api;
    }
    // Has to succeed before any handle is made. It runs only after the check above, because with
    // an incomplete library the pointers may not be called.
    if (const CURLcode c = api.global_init(CURL_GLOBAL_DEFAULT); c != CURLE_OK) {
        api.fout = QString::fromUtf8(api.easy_strerror(c));
        return api;
    }
    return api;
}

const CurlApi& Curl() {
    // A local static is initialised once, also when several threads arrive together. A failed load
    // is kept as well: later requests get the same fout without another attempt.
    static const CurlApi api = Laad();
    return api;
}

// What the libcurl callbacks receive as their user pointer. It owns nothing: the pointers refer to
// objects in Client::Stuur or its caller that outlast the transfer. A null bestand means the reply
// is kept in memory. The three flags exist because a callback can only tell libcurl to stop, not
// why.
struct Ontvangst {
    const Verzoek* verzoek = nullptr;
    Antwoord* antwoord = nullptr;
    QFile* bestand = nullptr;
    QFile* bron = nullptr;  // the body file, when the body is sent from one
    Client* client = nullptr;
    bool schrijfFout = false;
    bool leesFout = false;
    bool teGroot = false;
};

size_t LeesBody(char* buffer, size_t size, size_t n, void* user) {
    auto* o = static_cast<Ontvangst*>(user);
    const qint64 gelezen = o->bron->read(buffer, qint64(size * n));
    if (gelezen < 0) {
        o->leesFout = true;
        return CURL_READFUNC_ABORT;
    }
    // At the end of the file this is 0, which libcurl takes as the end of the body.
    return size_t(gelezen);
}

// A body sent again (a redirect that keeps the method) starts anew.
int ZoekBody(void* user, curl_off_t offset, int origin) {
    auto* o = static_cast<Ontvangst*>(user);
    // "Cannot seek" leaves libcurl free to look for another way, whereas a plain failure code
    // would end the transfer at once.
    if (origin != SEEK_SET || !o->bron->seek(qint64(offset))) return CURL_SEEKFUNC_CANTSEEK;
    return CURL_SEEKFUNC_OK;
}

int MeldVoortgang(void* user, curl_off_t dlTotaal, curl_off_t dlNu, curl_off_t, curl_off_t ulNu) {
    auto* o = static_cast<Ontvangst*>(user);
    // The body's size is known from the start; the reply's once its head came.
    ClientStand::Nu(o->client, qint64(ulNu), qint64(dlNu), qint64(dlTotaal));
    // Any other value would abort the transfer; cancelling is done in the loop of Client::Stuur
    // instead. The unnamed parameter is the upload total, which was already set before the start.
    return 0;
}

// Room for `nodig` bytes of a body kept in memory, grown by doubling but
// never past the cap, so that a body at its cap takes the cap and no more.
void Ruimte(QByteArray& body, qint64 nodig, qint64 cap) {
    if (nodig <= body.capacity()) return;
    // With capacity 1000, 1200 needed and a cap of 1500, doubling gives 2000 and the cap brings it
    // to 1500. Callers must keep nodig within the cap, or the reservation falls short of it.
    body.reserve(qsizetype(std::min(cap, std::max(nodig, qint64(body.capacity()) * 2))));
}

// Returning anything but the full length makes libcurl stop with CURLE_WRITE_ERROR. That happens
// both for a failed write and for a body past the cap, so the flag set beforehand decides which
// one is reported.
size_t Schrijf(char* data, size_t size, size_t n, void* user) {
    auto* o = static_cast<Ontvangst*>(user);
    const size_t len = size * n;
    // Past the cap: what fits is kept, and the transfer ends here.
    const qint64 ruimte = std::max<qint64>(0, o->verzoek->maxBody - o->antwoord->ontvangen);
    // With a cap of 100 and 90 received, a piece of 25 leaves room for 10: those are kept, teGroot
    // is set and the transfer stops. A body of exactly 100 passes, since nothing is cut off.
    const qint64 neem = std::min(qint64(len), ruimte);
    if (o->bestand) {
        if (o->bestand->write(data, neem) != neem) {
            o->schrijfFout = true;
            return 0;
        }
    } else {
        Ruimte(o->antwoord->body, o->antwoord->body.size() + neem, o->verzoek->maxBody);
        o->antwoord->body.append(data, qsizetype(neem));
    }
    o->antwoord->ontvangen += neem;
    if (neem < qint64(len)) {
        o->teGroot = true;
        return 0;
    }
    return len;
}

QByteArray ZonderRegeleinde(QByteArray regel) {
    while (regel.endsWith('\n') || regel.endsWith('\r')) regel.chop(1);
    return regel;
}

size_t Kop(char* data, size_t size, size_t n, void* user) {
    auto* o = static_cast<Ontvangst*>(user);
    // libcurl hands over one line per call, without a terminating zero, so the length has to be
    // given. The empty line that closes the head becomes an empty array here and is not stored.
    const QByteArray regel = ZonderRegeleinde(QByteArray(data, qsizetype(size * n)));
    if (regel.startsWith("HTTP/")) {
        // A new reply (after a redirect or a 100 Continue): its head only.
        o->antwoord->kopRegels.clear();
        const QList<QByteArray> delen = regel.split(' ');
        // The reason may contain spaces, so it is cut from the whole line: in "HTTP/1.1 404 Not
        // Found" it starts at 8 + 3 + 2 = 13. HTTP/2 sends none, which gives an empty text.
        o->antwoord->reden = delen.size() > 2 ? regel.mid(delen[0].size() + delen[1].size() + 2) : QByteArray();
    }
    if (!regel.isEmpty()) o->antwoord->kopRegels.append(regel);
    // An announced length within the cap: room for it at once (a larger
    // one curl refuses itself, CURLOPT_MAXFILESIZE_LARGE).
    if (!o->bestand && regel.size() > 15 && regel.left(15).compare("content-length:", Qt::CaseInsensitive) == 0) {
        bool goed = false;
        // The field name with its colon is 15 characters long. The value only serves to reserve
        // memory: one that is not a number, is zero or exceeds the cap is passed over, and Schrijf
        // counts the real bytes.
        const qint64 lengte = regel.mid(15).trimmed().toLongLong(&goed);
        if (goed && lengte > 0 && lengte <= o->verzoek->maxBody) Ruimte(o->antwoord->body, lengte, o->verzoek->maxBody);
    }
    return size * n;
}

int Debug(CURL*, curl_infotype soort, char* data, size_t size, void* user) {
    // Only request heads are wanted; the other traffic libcurl reports here, bodies included, is
    // dropped. After a redirect the next head is added to the earlier ones, while kopRegels starts
    // again with each reply.
    if (soort != CURLINFO_HEADER_OUT) return 0;
    auto* o = static_cast<Ontvangst*>(user);
    // The head as sent: its lines, the empty line that ends it included.
    QList<QByteArray> regels = QByteArray(data, qsizetype(size)).split('\n');
    // "GET / HTTP/1.1\r\n\r\n" splits into the request line, "\r" and an empty rest. The rest
    // goes; the "\r" stays and becomes the empty line.
    if (!regels.isEmpty() && regels.last().isEmpty()) regels.removeLast();
    for (QByteArray& r : regels) o->antwoord->verzonden.append(ZonderRegeleinde(r));
    return 0;
}

// A time in whole seconds, rounded up: "1 seconde", "60 seconden".
QString Seconden(int ms) {
    // 1000 ms gives 1999 / 1000 = 1 and 1001 ms gives 2, so a short limit never reads as 0
    // seconds.
    const int s = (ms + 999) / 1000;
    return s == 1 ? QStringLiteral("1 seconde") : QStringLiteral("%1 seconden").arg(s);
}

// A first sorting by code alone; Client::Stuur then corrects it with the status, the head and the
// flags of the callbacks.
Antwoord::Fout FoutVan(CURLcode code) {
    switch (code) {
    case CURLE_OK: return Antwoord::Fout::Geen;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return Antwoord::Fout::Adres;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return Antwoord::Fout::Naam;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return Antwoord::Fout::Verbinding;
    case CURLE_OPERATION_TIMEDOUT: return Antwoord::Fout::TimeOut;
    case CURLE_ABORTED_BY_CALLBACK: return Antwoord::Fout::Afgebroken;
    case CURLE_PARTIAL_FILE: return Antwoord::Fout::Onvolledig;
    case CURLE_FILESIZE_EXCEEDED: return Antwoord::Fout::TeGroot;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY: return Antwoord::Fout::Verbroken;
    case CURLE_WRITE_ERROR: return Antwoord::Fout::Bestand;
    case CURLE_TOO_MANY_REDIRECTS: return Antwoord::Fout::TeVaakDoorverwezen;
    default: return Antwoord::Fout::Anders;
    }
}

// Owns the libcurl objects of one request and releases them on every return. May only be made once
// Curl() is known to be usable, since its initializers call the library.
struct Handles {
    CURLM* multi = Curl().multi_init();
    CURL* easy = Curl().easy_init();
    curl_slist* koppen = nullptr;
    bool toegevoegd = false;
    ~Handles() {
        // The order matters: the easy handle leaves the multi handle before either is cleaned up,
        // and the header list, which libcurl does not copy, is freed only when the transfer can no
        // longer use it.
        if (toegevoegd) Curl().multi_remove_handle(multi, easy);
        Curl().slist_free_all(koppen);
        Curl().easy_cleanup(easy);
        Curl().multi_cleanup(multi);
    }
};

}  // namespace

Client::Client() = default;

Client::~Client() = default;

Antwoord Client::Stuur(const Verzoek& verzoek, const std::function<void()>& tussendoor) {
    Antwoord antwoord;
    // Testing and claiming are one atomic step, so of two simultaneous calls one gets the client
    // and the other returns at once instead of waiting.
    if (bezig_.exchange(true)) {
        antwoord.fout = Antwoord::Fout::Bezig;
        antwoord.oorzaak = Cause(antwoord.fout);
        return antwoord;
    }
    // Clears a cancel left from earlier; only one asked for after this point stops this request.
    annuleer_ = false;
    // Releases the client on each return below. It is made after the claim, so a call that was
    // turned away does not free the client for the one still running.
    struct Vrij {
        std::atomic<bool>& b;
        ~Vrij() { b = false; }
    } vrij{bezig_};

    if (!Curl().fout.isEmpty()) {
        antwoord.fout = Antwoord::Fout::Anders;
        antwoord.oorzaak = QStringLiteral("de netwerkbibliotheek (libcurl) kan niet worden gebruikt");
        antwoord.detail = Curl().fout;
        return antwoord;
    }
    QFile bestand(verzoek.naarBestand);
    // Opened before any traffic, so an unusable path costs no request. Opening also empties the
    // file: its former content is gone even if the request then fails.
    if (!verzoek.naarBestand.isEmpty() && !bestand.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        antwoord.fout = Antwoord::Fout::Bestand;
        antwoord.oorzaak = WriteFailure(verzoek.naarBestand, fs::Cause(bestand));
        return antwoord;
    }
    QFile bron(verzoek.bodyBestand);
    // A body file counts for a POST only; with another method it is neither opened nor sent.
    const bool bodyUitBestand = verzoek.methode == Verzoek::Methode::Post && !verzoek.bodyBestand.isEmpty();
    if (bodyUitBestand && !bron.open(QIODevice::ReadOnly)) {
        antwoord.fout = Antwoord::Fout::Bestand;
        antwoord.oorzaak = ReadFailure(verzoek.bodyBestand, fs::Cause(bron, fs::Doing::Reading));
        return antwoord;
    }
    ClientStand::Zet(this, 0, bodyUitBestand ? bron.size() : verzoek.body.size(), 0, 0);
    Ontvangst ontvangst{&verzoek, &antwoord, verzoek.naarBestand.isEmpty() ? nullptr : &bestand,
                        bodyUitBestand ? &bron : nullptr, this};

    Handles h;
    if (!h.multi || !h.easy) {
        antwoord.oorzaak = Cause(CURLE_FAILED_INIT);
        return antwoord;
    }
    CURL* e = h.easy;
    const QByteArray url = verzoek.url.toUtf8();
    Curl().easy_setopt(e, CURLOPT_URL, url.constData());
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    const bool https = url.startsWith("https:");
    // A request that starts on https may only be redirected to https, so it cannot drop to an
    // unencrypted connection on the way.
    Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate carries the server's name; the option above checks
    // only who issued it.
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = verzoek.caBestand.toLocal8Bit();
    if (!ca.isEmpty()) Curl().easy_setopt(e, CURLOPT_CAINFO, ca.constData());
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(verzoek.connectTimeoutMs));
    Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, long(verzoek.transferTimeoutMs));
    // Refuses a reply that announces too great a length; Schrijf guards the cap for one that
    // announces none.
    Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(verzoek.maxBody));
    // Progress is off by default in libcurl, and MeldVoortgang would then not be called.
    Curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &MeldVoortgang);
    Curl().easy_setopt(e, CURLOPT_XFERINFODATA, &ontvangst);
    // Keeps libcurl from using signals for its timeouts, which does not go together with several
    // threads.
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(e, CURLOPT_USERAGENT, verzoek.userAgent.constData());
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Schrijf);
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, &ontvangst);
    Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Kop);
    Curl().easy_setopt(e, CURLOPT_HEADERDATA, &ontvangst);
    Curl().easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Debug);
    Curl().easy_setopt(e, CURLOPT_DEBUGDATA, &ontvangst);
    // Without this libcurl does not call Debug, and antwoord.verzonden would stay empty.
    Curl().easy_setopt(e, CURLOPT_VERBOSE, 1L);
    char foutBuffer[CURL_ERROR_SIZE] = {0};
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, foutBuffer);

    const QByteArray accept = "Accept: " + verzoek.accept;
    h.koppen = Curl().slist_append(h.koppen, accept.constData());
    // No "Expect: 100-continue" pause before the body.
    h.koppen = Curl().slist_append(h.koppen, "Expect:");
    const QByteArray soort = "Content-Type: " + verzoek.contentType;
    if (verzoek.methode == Verzoek::Methode::Post) {
        if (!verzoek.contentType.isEmpty()) h.koppen = Curl().slist_append(h.koppen, soort.constData());
        Curl().easy_setopt(e, CURLOPT_POST, 1L);
        if (bodyUitBestand) {
            Curl().easy_setopt(e, CURLOPT_READFUNCTION, &LeesBody);
            Curl().easy_setopt(e, CURLOPT_READDATA, &ontvangst);
            Curl().easy_setopt(e, CURLOPT_SEEKFUNCTION, &ZoekBody);
            Curl().easy_setopt(e, CURLOPT_SEEKDATA, &ontvangst);
            Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bron.size()));
        } else {
            // libcurl keeps this pointer and does not copy the body, so verzoek.body must stay
            // unchanged until the transfer ends. The explicit size lets it contain zero bytes.
            Curl().easy_setopt(e, CURLOPT_POSTFIELDS, verzoek.body.constData());
            Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(verzoek.body.size()));
        }
    } else {
        Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    Curl().easy_setopt(e, CURLOPT_HTTPHEADER, h.koppen);

    Curl().multi_add_handle(h.multi, e);
    h.toegevoegd = true;
    CURLcode resultaat = CURLE_OK;
    bool klaar = false;
    bool stil = false;
    QElapsedTimer sindsBeweging;
    sindsBeweging.start();
    qint64 bewogen = 0;
    while (!klaar) {
        int lopend = 0;
        const CURLMcode mc = Curl().multi_perform(h.multi, &lopend);
        if (mc != CURLM_OK) {
            antwoord.fout = Antwoord::Fout::Anders;
            antwoord.oorzaak = Cause(CURLE_FAILED_INIT);
            antwoord.detail = QString::fromUtf8(Curl().multi_strerror(mc));
            return antwoord;
        }
        int berichten = 0;
        while (CURLMsg* m = Curl().multi_info_read(h.multi, &berichten))
            if (m->msg == CURLMSG_DONE) {
                resultaat = m->data.result;
                klaar = true;
            }
        // Comes before the cancel check, so a request that finished in this round keeps its real
        // result.
        if (klaar) break;
        if (annuleer_) {
            // No callback aborted anything; the code is borrowed so that a cancel gets its kind
            // and words by the ordinary route.
            resultaat = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Waits at most 50 ms, so that a cancel, the callback and the silence check get their turn
        // even when no data moves. The callback runs in this same thread: the transfer stands
        // still while it works.
        Curl().multi_poll(h.multi, nullptr, 0, 50, nullptr);
        if (tussendoor) tussendoor();
        const qint64 nu = verzonden_ + ontvangen_;
        // Compares for difference, not growth, because the received count can fall back after a
        // redirect and that is movement too. Connecting and waiting for the reply count as
        // silence. A limit of 0 turns the check off.
        if (nu != bewogen) {
            bewogen = nu;
            sindsBeweging.restart();
        } else if (verzoek.stilteTimeoutMs > 0 && sindsBeweging.elapsed() > verzoek.stilteTimeoutMs) {
            resultaat = CURLE_OPERATION_TIMEDOUT;
            // Separates this timeout from libcurl's own, which has the same code but other words.
            stil = true;
            break;
        }
    }

    long status = 0;
    Curl().easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    antwoord.status = int(status);
    // From here on later checks overrule earlier ones. A body past the cap arrives as
    // CURLE_WRITE_ERROR, thus as Bestand, and is corrected to TeGroot; a real file failure has the
    // last word.
    antwoord.fout = FoutVan(resultaat);
    // The connection broke after a reply had begun: the body is cut short.
    if (antwoord.fout == Antwoord::Fout::Verbroken && status > 0) antwoord.fout = Antwoord::Fout::Onvolledig;
    if (resultaat == CURLE_UNSUPPORTED_PROTOCOL && url.startsWith("http")) {
        // The address was http(s): either a redirect led elsewhere (a 3xx
        // came), or the reply was no HTTP (curl calls it HTTP/0.9).
        antwoord.fout = status >= 300 && status < 400 ? Antwoord::Fout::Doorverwezen : Antwoord::Fout::GeenHttp;
    }
    // A header line past curl's limit: newer versions say so (CURLE_TOO_LARGE,
    // 100), older ones give up as if out of memory while reading the head.
    if (int(resultaat) == 100 || (resultaat == CURLE_OUT_OF_MEMORY && !antwoord.kopRegels.isEmpty()))
        antwoord.fout = Antwoord::Fout::KopTeGroot;
    if (ontvangst.teGroot) antwoord.fout = Antwoord::Fout::TeGroot;
    if (ontvangst.schrijfFout || ontvangst.leesFout) antwoord.fout = Antwoord::Fout::Bestand;
    // QFile buffers its writes, so a full disk may show up only here, after libcurl has reported
    // success.
    if (bestand.isOpen() && !bestand.flush()) antwoord.fout = Antwoord::Fout::Bestand;
    if (antwoord.fout != Antwoord::Fout::Geen) {
        // libcurl's own words go to the log; the user reads the table's.
        antwoord.detail = QString::fromUtf8(foutBuffer[0] ? foutBuffer : Curl().easy_strerror(resultaat));
        long systeemfout = 0;
        Curl().easy_getinfo(e, CURLINFO_OS_ERRNO, &systeemfout);
        // Stays 0 when no connection was made, which tells a timeout while connecting from one
        // while waiting for the answer.
        curl_off_t verbonden = 0;
        Curl().easy_getinfo(e, CURLINFO_CONNECT_TIME_T, &verbonden);
        // The first match wins, from the specific to the general: what this client noticed itself,
        // then the words of the kind, then those of the code with the system's number.
        if (ontvangst.leesFout)
            antwoord.oorzaak = ReadFailure(verzoek.bodyBestand, fs::Cause(bron, fs::Doing::Reading));
        else if (ontvangst.schrijfFout || antwoord.fout == Antwoord::Fout::Bestand)
            antwoord.oorzaak = WriteFailure(verzoek.naarBestand, fs::Cause(bestand));
        else if (stil)
            antwoord.oorzaak = QStringLiteral("er is %1 lang niets verzonden of ontvangen").arg(Seconden(verzoek.stilteTimeoutMs));
        else if (antwoord.fout == Antwoord::Fout::TeGroot)
            antwoord.oorzaak = QStringLiteral("het antwoord is groter dan %1 bytes").arg(verzoek.maxBody);
        else if (resultaat == CURLE_OPERATION_TIMEDOUT && verbonden == 0)
            // The time ran out before a connection was made.
            antwoord.oorzaak = Cause(CURLE_COULDNT_CONNECT, ETIMEDOUT);
        else if (const QString woorden = Cause(antwoord.fout); !woorden.isEmpty())
            antwoord.oorzaak = woorden;
        else
            antwoord.oorzaak = Cause(int(resultaat), int(systeemfout));
    }
    curl_off_t op = 0, af = 0;
    Curl().easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &op);
    Curl().easy_getinfo(e, CURLINFO_SIZE_DOWNLOAD_T, &af);
    // After success the expected total is set to what was received, so progress ends complete even
    // if the reply announced no length. After a failure the last known total stays.
    ClientStand::Zet(this, qint64(op), teVerzenden_, qint64(af), antwoord.Gelukt() ? qint64(af) : qint64(teOntvangen_));
    return antwoord;
}

}  // namespace net
