#include "platform/net/Handtekening.h"

#include <QFile>

#include <openssl/evp.h>

namespace net {

namespace {

bool Fout(QString* fout, const QString& tekst) {
    if (fout) *fout = tekst;
    return false;
}

}  // namespace

bool VerifieerEd25519(const QByteArray& data, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                      QString* fout) {
    if (publiekeSleutel.size() != 32) return Fout(fout, QStringLiteral("the public key is not 32 bytes"));
    if (handtekening.size() != 64) return Fout(fout, QStringLiteral("the signature is not 64 bytes"));
    EVP_PKEY* sleutel = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                    reinterpret_cast<const unsigned char*>(publiekeSleutel.constData()), 32);
    if (!sleutel) return Fout(fout, QStringLiteral("the public key is not usable"));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool goed = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, sleutel) == 1 &&
                EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(handtekening.constData()), 64,
                                 reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(sleutel);
    return goed ? true : Fout(fout, QStringLiteral("the signature does not match"));
}

bool VerifieerEd25519Bestand(const QString& bestand, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                             QString* fout) {
    QFile f(bestand);
    if (!f.open(QIODevice::ReadOnly)) return Fout(fout, QStringLiteral("cannot read %1").arg(bestand));
    return VerifieerEd25519(f.readAll(), handtekening, publiekeSleutel, fout);
}

}  // namespace net
