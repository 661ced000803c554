#include "platform/net/Handtekening.h"

#include "platform/dl/Bibliotheek.h"

#include <QFile>

#include <openssl/evp.h>

namespace net {

namespace {

bool Fout(QString* fout, const QString& tekst) {
    if (fout) *fout = tekst;
    return false;
}

// The libcrypto functions a check calls, looked up once, when the first
// signature is checked.
struct CryptoApi {
    QString fout;  // empty when every function was found
    decltype(&::EVP_PKEY_new_raw_public_key) pkey_new_raw_public_key = nullptr;
    decltype(&::EVP_PKEY_free) pkey_free = nullptr;
    decltype(&::EVP_MD_CTX_new) md_ctx_new = nullptr;
    decltype(&::EVP_MD_CTX_free) md_ctx_free = nullptr;
    decltype(&::EVP_DigestVerifyInit) digest_verify_init = nullptr;
    decltype(&::EVP_DigestVerify) digest_verify = nullptr;
};

const CryptoApi& Crypto() {
    static const CryptoApi api = [] {
        CryptoApi a;
        // The binary interface of OpenSSL 3.
        dl::Bibliotheek lib("libcrypto.so.3");
        lib.Zoek("EVP_PKEY_new_raw_public_key", a.pkey_new_raw_public_key);
        lib.Zoek("EVP_PKEY_free", a.pkey_free);
        lib.Zoek("EVP_MD_CTX_new", a.md_ctx_new);
        lib.Zoek("EVP_MD_CTX_free", a.md_ctx_free);
        lib.Zoek("EVP_DigestVerifyInit", a.digest_verify_init);
        lib.Zoek("EVP_DigestVerify", a.digest_verify);
        a.fout = lib.Fout();
        return a;
    }();
    return api;
}

}  // namespace

bool VerifieerEd25519(const QByteArray& data, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                      QString* fout) {
    if (publiekeSleutel.size() != 32) return Fout(fout, QStringLiteral("the public key is not 32 bytes"));
    if (handtekening.size() != 64) return Fout(fout, QStringLiteral("the signature is not 64 bytes"));
    const CryptoApi& c = Crypto();
    if (!c.fout.isEmpty()) return Fout(fout, c.fout);
    EVP_PKEY* sleutel = c.pkey_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publiekeSleutel.constData()), 32);
    if (!sleutel) return Fout(fout, QStringLiteral("the public key is not usable"));
    EVP_MD_CTX* ctx = c.md_ctx_new();
    bool goed = ctx && c.digest_verify_init(ctx, nullptr, nullptr, nullptr, sleutel) == 1 &&
                c.digest_verify(ctx, reinterpret_cast<const unsigned char*>(handtekening.constData()), 64,
                                reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1;
    c.md_ctx_free(ctx);
    c.pkey_free(sleutel);
    return goed ? true : Fout(fout, QStringLiteral("the signature does not match"));
}

bool VerifieerEd25519Bestand(const QString& bestand, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                             QString* fout) {
    QFile f(bestand);
    if (!f.open(QIODevice::ReadOnly)) return Fout(fout, QStringLiteral("cannot read %1").arg(bestand));
    return VerifieerEd25519(f.readAll(), handtekening, publiekeSleutel, fout);
}

}  // namespace net
