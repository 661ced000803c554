#pragma once

// A server on 127.0.0.1 that speaks TLS with a certificate it made itself,
// signed by no authority the system trusts: the handshake of a client that
// verifies certificates fails. It takes one connection at a time, offers
// its certificate and closes.

#include <QString>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>

#include "platform/net/tests/Luisteraar.h"

namespace nettest {

class TlsServer {
public:
    TlsServer() {
        sleutel_ = EVP_EC_gen("P-256");
        certificaat_ = X509_new();
        X509_set_version(certificaat_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificaat_), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificaat_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificaat_), 3600);
        X509_NAME* naam = X509_get_subject_name(certificaat_);
        X509_NAME_add_entry_by_txt(naam, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(certificaat_, naam);
        X509_set_pubkey(certificaat_, sleutel_);
        X509_sign(certificaat_, sleutel_, EVP_sha256());
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, certificaat_);
        SSL_CTX_use_PrivateKey(ctx_, sleutel_);
        luisteraar_ = std::make_unique<Luisteraar>([this](int s) { Behandel(s); });
    }
    ~TlsServer() {
        luisteraar_.reset();
        SSL_CTX_free(ctx_);
        X509_free(certificaat_);
        EVP_PKEY_free(sleutel_);
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    QString Adres() const { return QStringLiteral("https://127.0.0.1:%1/").arg(luisteraar_->Poort()); }
    bool ZelfGemaakt() const { return sleutel_ && certificaat_ && ctx_; }

private:
    void Behandel(int s) const {
        // A client that says nothing does not hold the server.
        const timeval wacht{2, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wacht, sizeof wacht);
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, s);
        // The client gives up at the certificate; the handshake ends there.
        SSL_accept(ssl);
        SSL_free(ssl);
        ::close(s);
    }

    EVP_PKEY* sleutel_ = nullptr;
    X509* certificaat_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    // Made once the certificate is there, gone before it goes.
    std::unique_ptr<Luisteraar> luisteraar_;
};

}  // namespace nettest
