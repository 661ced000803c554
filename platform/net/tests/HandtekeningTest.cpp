#include "platform/net/Handtekening.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

namespace {

// A key pair and a signature made with OpenSSL itself.
struct Paar {
    QByteArray publiek;
    QByteArray handtekening;
};

Paar Onderteken(const QByteArray& data) {
    EVP_PKEY* sleutel = nullptr;
    EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(kctx);
    EVP_PKEY_keygen(kctx, &sleutel);
    EVP_PKEY_CTX_free(kctx);
    Paar p;
    size_t len = 32;
    p.publiek.resize(32);
    EVP_PKEY_get_raw_public_key(sleutel, reinterpret_cast<unsigned char*>(p.publiek.data()), &len);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, sleutel);
    size_t siglen = 64;
    p.handtekening.resize(64);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(p.handtekening.data()), &siglen,
                   reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(sleutel);
    return p;
}

}  // namespace

TEST(Handtekening, OnlyTheSignedBytesWithTheRightKeyPass) {
    const QByteArray data = "MZ installer bytes";
    const Paar p = Onderteken(data);
    const Paar ander = Onderteken(data);
    QString fout;
    EXPECT_TRUE(net::VerifieerEd25519(data, p.handtekening, p.publiek, &fout)) << fout.toStdString();
    EXPECT_FALSE(net::VerifieerEd25519(data + "x", p.handtekening, p.publiek));
    EXPECT_FALSE(net::VerifieerEd25519(data, p.handtekening, ander.publiek));
    QByteArray kapot = p.handtekening;
    kapot[10] = char(kapot[10] ^ 1);
    EXPECT_FALSE(net::VerifieerEd25519(data, kapot, p.publiek));
    EXPECT_FALSE(net::VerifieerEd25519(data, p.handtekening.left(63), p.publiek, &fout));
    EXPECT_FALSE(fout.isEmpty());
    EXPECT_FALSE(net::VerifieerEd25519(data, p.handtekening, QByteArray(), &fout));
    EXPECT_FALSE(net::VerifieerEd25519Bestand(QStringLiteral("/no/such/file"), p.handtekening, p.publiek));
}
