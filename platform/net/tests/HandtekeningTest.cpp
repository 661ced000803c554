#include "platform/net/Handtekening.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QFile>
#include <QRandomGenerator>

#include "testsupport/TempFolder.h"

namespace {

// A key pair and a signature made with OpenSSL itself.
struct Paar {
    QByteArray publiek;
    QByteArray handtekening;
};

Paar Onderteken(const QByteArray& data, EVP_PKEY* gegeven = nullptr) {
    EVP_PKEY* sleutel = gegeven;
    EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(kctx);
    if (!sleutel) EVP_PKEY_keygen(kctx, &sleutel);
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
    if (!gegeven) EVP_PKEY_free(sleutel);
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

// The check of a file reads it in pieces (1 MiB) and does the curve's
// arithmetic itself; it must say what OpenSSL's own one-piece check says:
// for signed files of sizes around the pieces, for every kind of damage to
// the file, the signature or the key, and for RFC 8032's first test vector.
TEST(Handtekening, AFileReadInPiecesIsJudgedAsOpenSslJudgesIt) {
    testsupport::TempFolder map;
    const QString pad = map.File("installer.exe");
    const auto schrijf = [&](const QByteArray& data) {
        QFile f(pad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    };
    const auto vergelijk = [&](const QByteArray& data, const QByteArray& sig, const QByteArray& sleutel, bool verwacht) {
        schrijf(data);
        QString fout;
        EXPECT_EQ(net::VerifieerEd25519(data, sig, sleutel), verwacht);
        EXPECT_EQ(net::VerifieerEd25519Bestand(pad, sig, sleutel, &fout), verwacht) << fout.toStdString();
        EXPECT_EQ(fout.isEmpty(), verwacht);
    };
    // RFC 8032, 7.1, TEST 1: the empty message.
    vergelijk({}, QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"),
              QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"), true);

    // The group order L, little-endian: S + L is the same point but not accepted.
    const QByteArray L = QByteArray::fromHex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
    QRandomGenerator rnd(20261215);
    const qint64 stuk = 1 << 20;
    for (const qint64 grootte : {qint64(0), qint64(1), qint64(63), stuk - 1, stuk, stuk + 1, 2 * stuk + 17}) {
        SCOPED_TRACE(grootte);
        QByteArray data(qsizetype(grootte), Qt::Uninitialized);
        for (char& c : data) c = char(rnd.bounded(256));
        const Paar p = Onderteken(data);
        const Paar ander = Onderteken(data);
        vergelijk(data, p.handtekening, p.publiek, true);
        vergelijk(data, ander.handtekening, p.publiek, false);
        vergelijk(data + "x", p.handtekening, p.publiek, false);
        if (grootte > 0) {
            QByteArray anders = data;
            const qsizetype i = qsizetype(rnd.bounded(grootte));
            anders[i] = char(anders[i] ^ (1 << rnd.bounded(8)));
            vergelijk(anders, p.handtekening, p.publiek, false);
            vergelijk(data.left(grootte - 1), p.handtekening, p.publiek, false);
        }
        for (int byte : {0, 31, 32, 63}) {
            QByteArray sig = p.handtekening;
            sig[byte] = char(sig[byte] ^ 0x01);
            vergelijk(data, sig, p.publiek, false);
        }
        // S + L: the sum of two little-endian numbers.
        QByteArray sig = p.handtekening;
        int over = 0;
        for (int i = 0; i < 32; ++i) {
            const int t = (unsigned char)(sig[32 + i]) + (unsigned char)(L[i]) + over;
            sig[32 + i] = char(t & 0xFF);
            over = t >> 8;
        }
        vergelijk(data, sig, p.publiek, false);
        // A key that is no point of the curve (y = 2 has no x).
        QByteArray geenPunt(32, '\0');
        geenPunt[0] = 2;
        vergelijk(data, p.handtekening, geenPunt, false);
    }
}
