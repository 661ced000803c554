/*
 * Turns the failure of a network request into a short Dutch clause, through two overloads that
 * share one table. A libcurl code is looked up directly, with the system's error number refining a
 * failed connection; a kind of failure from Antwoord either borrows the words of a matching
 * libcurl code, has words of its own, or gives an empty text. The clauses start in lower case and
 * have no full stop, because they are placed after a colon in a longer sentence, as the two file
 * messages at the end do.
 */
#include "platform/fs/PathText.h"
#include "platform/net/Cause.h"

#include "platform/fs/Cause.h"

#include <cerrno>

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace net {

namespace {

// Number 0, meaning that the system gave no reason, falls to the general sentence, as does any
// number not listed.
QString Connection(int systemNumber) {
    switch (systemNumber) {
        case ECONNREFUSED: return QStringLiteral("de server weigert de verbinding");
        case ENETUNREACH:
        case ENETDOWN: return QStringLiteral("het netwerk is niet bereikbaar");
        case EHOSTUNREACH:
        case EHOSTDOWN: return QStringLiteral("de server is niet bereikbaar");
        case ETIMEDOUT: return QStringLiteral("de verbinding met de server kwam niet op tijd tot stand");
        default: return QStringLiteral("er kan geen verbinding met de server worden gemaakt");
    }
}

QString SecureConnection() { return QStringLiteral("de beveiligde verbinding met de server kan niet worden opgezet"); }
QString Certificate() { return QStringLiteral("het certificaat van de server kan niet worden gecontroleerd"); }

}  // namespace

QString Cause(int curlCode, int systemNumber) {
    // Codes that call for the same words share a return. Some libcurl names are aliases of one
    // number (CURLE_SSL_CACERT equals CURLE_PEER_FAILED_VERIFICATION), and adding such an alias as
    // a case of its own does not compile.
    switch (curlCode) {
        case CURLE_OK: return {};
        case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("het adres gaat niet via http of https");
        case CURLE_URL_MALFORMAT: return QStringLiteral("het adres is ongeldig");
        case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("de naam van de proxyserver is niet gevonden");
        case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("de naam van de server is niet gevonden");
        // The one code for which systemNumber matters; for the others it is ignored.
        case CURLE_COULDNT_CONNECT: return Connection(systemNumber);
        case CURLE_PROXY: return QStringLiteral("de proxyserver geeft geen verbinding met de server");
        case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("de server gaf niet op tijd antwoord");
        // Failures in setting up TLS itself, kept apart from the next group, where the server's
        // certificate was the obstacle.
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED: return SecureConnection();
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return Certificate();
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE: return QStringLiteral("de lijst van vertrouwde certificaten kan niet worden gelezen");
        case CURLE_SSL_SHUTDOWN_FAILED: return QStringLiteral("de beveiligde verbinding werd niet goed gesloten");
        case CURLE_WEIRD_SERVER_REPLY: return QStringLiteral("de server gaf een antwoord dat niet te begrijpen is");
        case CURLE_GOT_NOTHING: return QStringLiteral("de server verbrak de verbinding zonder antwoord");
        case CURLE_SEND_ERROR: return QStringLiteral("de verbinding werd verbroken tijdens het verzenden");
        case CURLE_RECV_ERROR: return QStringLiteral("de verbinding werd verbroken tijdens het ontvangen");
        case CURLE_PARTIAL_FILE: return QStringLiteral("het antwoord is onvolledig");
        case CURLE_BAD_CONTENT_ENCODING: return QStringLiteral("het antwoord is verkeerd gecodeerd");
        case CURLE_FILESIZE_EXCEEDED: return QStringLiteral("het antwoord is te groot");
        case CURLE_TOO_MANY_REDIRECTS: return QStringLiteral("de server bleef doorverwijzen");
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return QStringLiteral("het HTTP/2-verkeer met de server liep vast");
        case CURLE_HTTP_RETURNED_ERROR: return QStringLiteral("de server meldt een fout");
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_LOGIN_DENIED:
        case CURLE_AUTH_ERROR: return QStringLiteral("de server weigert de toegang");
        case CURLE_WRITE_ERROR: return QStringLiteral("het antwoord kan niet worden opgeslagen");
        case CURLE_READ_ERROR:
        case CURLE_UPLOAD_FAILED:
        case CURLE_SEND_FAIL_REWIND: return QStringLiteral("het verzoek kan niet worden verzonden");
        case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("afgebroken");
        // Takes the file table's words, so that a lack of memory reads the same for a request as
        // for a file.
        case CURLE_OUT_OF_MEMORY: return fs::Cause(ENOMEM);
        case CURLE_INTERFACE_FAILED: return QStringLiteral("de netwerkaansluiting kan niet worden gebruikt");
        case CURLE_FAILED_INIT:
        case CURLE_NOT_BUILT_IN:
        case CURLE_BAD_FUNCTION_ARGUMENT:
        case CURLE_UNKNOWN_OPTION:
        case CURLE_RECURSIVE_API_CALL: return QStringLiteral("de netwerkbibliotheek (libcurl) kan dit verzoek niet uitvoeren");
        // Newer versions: a part of the reply past the library's limits
        // (a header line of more than 100 KiB).
        case 100: return QStringLiteral("een kopregel van het antwoord is te lang");
        // Keeps the number visible for a code without words: 78 gives "netwerkfout 78".
        default: return QStringLiteral("netwerkfout %1").arg(curlCode);
    }
}

// Kinds with a libcurl equivalent go through the table above, so a wording is changed in one
// place.
QString Cause(Antwoord::Fout kind) {
    switch (kind) {
        // Has no libcurl code: the request was turned away before libcurl was involved.
        case Antwoord::Fout::Bezig: return QStringLiteral("er loopt nog een ander verzoek");
        case Antwoord::Fout::Afgebroken: return Cause(CURLE_ABORTED_BY_CALLBACK);
        case Antwoord::Fout::Onvolledig: return Cause(CURLE_PARTIAL_FILE);
        case Antwoord::Fout::TeVaakDoorverwezen: return Cause(CURLE_TOO_MANY_REDIRECTS);
        // Written as a number because older curl headers have no name for it.
        case Antwoord::Fout::KopTeGroot: return Cause(100);
        case Antwoord::Fout::GeenHttp: return QStringLiteral("de server gaf geen HTTP-antwoord");
        case Antwoord::Fout::Doorverwezen:
            return QStringLiteral("de server verwees door naar een adres dat niet is toegestaan (alleen http en https, en "
                                  "na https geen http)");
        // An empty text tells the caller to word the failure by its code instead; Client::Stuur
        // does so.
        default: return {};
    }
}

QString ReadFailure(const QString& path, const QString& cause) {
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls, a path containing "%2" would have the cause inserted into its name.
    return QStringLiteral("Kan bestand %1 niet lezen: %2").arg(fs::Shown(path), cause);
}

QString WriteFailure(const QString& path, const QString& cause) {
    return QStringLiteral("Kan bestand %1 niet schrijven: %2").arg(fs::Shown(path), cause);
}

}  // namespace net
