#include "platform/net/Handtekening.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sodium.h>

#include <QFile>
#include <QRandomGenerator>

#include <array>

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

// OpenSSL's own verdict on a signature over bytes held whole.
bool OpenSslZegt(const QByteArray& data, const QByteArray& sig, const QByteArray& sleutel) {
    if (sleutel.size() != 32 || sig.size() != 64) return false;
    EVP_PKEY* k = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(sleutel.constData()), 32);
    if (!k) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool goed = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, k) == 1 &&
                      EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.constData()), 64,
                                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(k);
    return goed;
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

// The check of a file reads it in pieces (1 MiB); it must say what OpenSSL's
// own one-piece check says:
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
        ASSERT_EQ(OpenSslZegt(data, sig, sleutel), verwacht);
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

namespace {

using Punt = std::array<unsigned char, 32>;

QByteArray Bytes(const Punt& p) { return QByteArray(reinterpret_cast<const char*>(p.data()), 32); }

// A scalar below the group order, from a text (fixed, unlike a random one).
Punt Scalar(const QByteArray& zaad) {
    unsigned char h[64];
    crypto_hash_sha512(h, reinterpret_cast<const unsigned char*>(zaad.constData()), quint64(zaad.size()));
    Punt s;
    crypto_core_ed25519_scalar_reduce(s.data(), h);
    return s;
}

// A signature by the secret scalar a of the message under the key as given
// (which need not be [a]B): R = [r]B, S = r + k a, k = SHA-512(R || key || m).
QByteArray Teken(const Punt& a, const Punt& sleutel, const QByteArray& m, const QByteArray& zaad) {
    const Punt r = Scalar(zaad);
    Punt R;
    EXPECT_EQ(crypto_scalarmult_ed25519_base_noclamp(R.data(), r.data()), 0);
    crypto_hash_sha512_state st;
    crypto_hash_sha512_init(&st);
    crypto_hash_sha512_update(&st, R.data(), 32);
    crypto_hash_sha512_update(&st, sleutel.data(), 32);
    crypto_hash_sha512_update(&st, reinterpret_cast<const unsigned char*>(m.constData()), quint64(m.size()));
    unsigned char h[64];
    crypto_hash_sha512_final(&st, h);
    Punt k, ka, S;
    crypto_core_ed25519_scalar_reduce(k.data(), h);
    crypto_core_ed25519_scalar_mul(ka.data(), k.data(), a.data());
    crypto_core_ed25519_scalar_add(S.data(), r.data(), ka.data());
    return Bytes(R) + Bytes(S);
}

// k of a signature under a key, its lowest byte (k mod 8 is its low bits).
int KLaag(const QByteArray& sig, const QByteArray& sleutel, const QByteArray& m) {
    unsigned char h[64];
    const QByteArray alles = sig.left(32) + sleutel + m;
    crypto_hash_sha512(h, reinterpret_cast<const unsigned char*>(alles.constData()), quint64(alles.size()));
    Punt k;
    crypto_core_ed25519_scalar_reduce(k.data(), h);
    return k[0];
}

}  // namespace

// Signatures made to pass the bare equation with a key no honest signer
// has: a key of small order, a key with a part of order 8 beside its real
// point, and keys whose encoding is not canonical. Several pass OpenSSL's
// check; none passes ours. An honest key made the same way passes both,
// so the construction itself is sound.
TEST(Handtekening, KeysNoHonestSignerHasAreRefused) {
    ASSERT_GE(sodium_init(), 0);
    const QByteArray m = "MZ crafted installer";
    const Punt a = Scalar("secret scalar");
    Punt A;
    ASSERT_EQ(crypto_scalarmult_ed25519_base_noclamp(A.data(), a.data()), 0);
    // A point of order 8 (the curve's torsion), and A plus it.
    const QByteArray t8 = QByteArray::fromHex("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a");
    Punt metTorsie;
    ASSERT_EQ(crypto_core_ed25519_add(metTorsie.data(), A.data(), reinterpret_cast<const unsigned char*>(t8.constData())), 0);
    // [S]B - [k](A + T) = R - [k]T, which is R when 8 divides k: find such a message.
    QByteArray mt, sigTorsie;
    for (int i = 0; sigTorsie.isEmpty(); ++i) {
        const QByteArray probeer = m + QByteArray::number(i);
        const QByteArray sig = Teken(a, metTorsie, probeer, "nonce" + QByteArray::number(i));
        if (KLaag(sig, Bytes(metTorsie), probeer) % 8 == 0) {
            mt = probeer;
            sigTorsie = sig;
        }
    }
    // The neutral point (0, 1) signs anything with R = the neutral point and S = 0.
    const QByteArray neutraal = QByteArray::fromHex("0100000000000000000000000000000000000000000000000000000000000000");
    const QByteArray nulSig = neutraal + QByteArray(32, '\0');
    // y = p + 1 (the neutral point's y, not reduced), and x = 0 with its sign bit set.
    const QByteArray neutraalPPlus1 = QByteArray::fromHex("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");
    const QByteArray neutraalMinX = QByteArray::fromHex("0100000000000000000000000000000000000000000000000000000000000080");
    // (0, -1), of order 2: [k]P is the neutral point for an even k.
    const QByteArray orde2 = QByteArray::fromHex("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f");

    struct Geval {
        const char* naam;
        QByteArray data, sig, sleutel;
        bool openssl;  // OpenSSL's verdict, as it stands
        bool onze;
    } gevallen[] = {
        {"honest key, same construction", m, Teken(a, A, m, "nonce"), Bytes(A), true, true},
        {"key with a part of order 8", mt, sigTorsie, Bytes(metTorsie), true, false},
        {"neutral point as key", m, nulSig, neutraal, true, false},
        {"neutral point, y not reduced", m, nulSig, neutraalPPlus1, true, false},
        {"neutral point, x = -0", m, nulSig, neutraalMinX, true, false},
        {"point of order 2 as key", m, nulSig, orde2, KLaag(nulSig, orde2, m) % 2 == 0, false},
        {"S = 0 with an honest key", m, Bytes(A) + QByteArray(32, '\0'), Bytes(A), false, false},
    };
    testsupport::TempFolder map;
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        map.Write("installer.exe", g.data);
        EXPECT_EQ(OpenSslZegt(g.data, g.sig, g.sleutel), g.openssl);
        QString fout;
        EXPECT_EQ(net::VerifieerEd25519(g.data, g.sig, g.sleutel), g.onze);
        EXPECT_EQ(net::VerifieerEd25519Bestand(map.File("installer.exe"), g.sig, g.sleutel, &fout), g.onze)
            << fout.toStdString();
    }
}

// Why a check refused, as the update's log and messages say it: in Dutch,
// a file that cannot be read with the file system's cause.
TEST(Handtekening, EachRefusalSaysWhyInDutch) {
    testsupport::TempFolder map;
    const QByteArray data = "MZ installer bytes";
    map.Write("installer.exe", data);
    const Paar p = Onderteken(data);
    const Paar ander = Onderteken(data);
    const QByteArray neutraal = QByteArray::fromHex("0100000000000000000000000000000000000000000000000000000000000000");
    const QString ontbreekt = map.File("ontbreekt.exe");
    const struct {
        const char* naam;
        QString bestand;
        QByteArray sig, sleutel;
        QString fout;
    } gevallen[] = {
        {"a key of 31 bytes", map.File("installer.exe"), p.handtekening, p.publiek.left(31),
         "de publieke sleutel is geen 32 bytes lang"},
        {"a signature of 63 bytes", map.File("installer.exe"), p.handtekening.left(63), p.publiek,
         "de handtekening is geen 64 bytes lang"},
        {"the neutral point as key", map.File("installer.exe"), p.handtekening, neutraal, "de publieke sleutel is niet bruikbaar"},
        {"another signer's key", map.File("installer.exe"), p.handtekening, ander.publiek, "de handtekening klopt niet"},
        {"a file that is not there", ontbreekt, p.handtekening, p.publiek,
         "Kan bestand " + ontbreekt + " niet lezen: het bestand bestaat niet"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        QString fout;
        EXPECT_FALSE(net::VerifieerEd25519Bestand(g.bestand, g.sig, g.sleutel, &fout));
        EXPECT_EQ(fout.toStdString(), g.fout.toStdString());
    }
}
