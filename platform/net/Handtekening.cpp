#include "platform/net/Handtekening.h"

#include <QBuffer>
#include <QFile>

#include "platform/fs/Cause.h"
#include "platform/net/Cause.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>

namespace net {

namespace {

bool Fout(QString* fout, const QString& tekst) {
    if (fout) *fout = tekst;
    return false;
}

const unsigned char* Bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

QString SleutelMaat() { return QStringLiteral("de publieke sleutel is geen 32 bytes lang"); }
QString HandtekeningMaat() { return QStringLiteral("de handtekening is geen 64 bytes lang"); }
QString KloptNiet() { return QStringLiteral("de handtekening klopt niet"); }

// Why the bytes to check could not be read: a file's cause in fs::Cause's words.
QString Onleesbaar(const QIODevice& bron, const QString& naam) {
    const auto* bestand = qobject_cast<const QFileDevice*>(&bron);
    return ReadFailure(naam, bestand ? fs::Cause(*bestand, fs::Doing::Reading) : fs::Cause(EIO));
}

// The check over the bytes of `bron`, read in pieces of 1 MiB.
bool Verifieer(QIODevice& bron, const QString& naam, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
               QString* fout) {
    if (publiekeSleutel.size() != 32) return Fout(fout, SleutelMaat());
    if (handtekening.size() != 64) return Fout(fout, HandtekeningMaat());
    if (sodium_init() < 0) return Fout(fout, QStringLiteral("de controle van handtekeningen (libsodium) kan niet starten"));
    const unsigned char* r = Bytes(handtekening);
    const unsigned char* s = r + 32;
    const unsigned char* a = Bytes(publiekeSleutel);
    // A canonical point of the prime-order group.
    if (crypto_core_ed25519_is_valid_point(a) != 1) return Fout(fout, QStringLiteral("de publieke sleutel is niet bruikbaar"));
    // S below the group order: reducing it changes nothing.
    unsigned char breed[64] = {0};
    unsigned char gereduceerd[32];
    std::memcpy(breed, s, 32);
    crypto_core_ed25519_scalar_reduce(gereduceerd, breed);
    if (sodium_memcmp(gereduceerd, s, 32) != 0) return Fout(fout, KloptNiet());

    // k = SHA-512(R || A || message), the message read in pieces.
    crypto_hash_sha512_state staat;
    crypto_hash_sha512_init(&staat);
    crypto_hash_sha512_update(&staat, r, 32);
    crypto_hash_sha512_update(&staat, a, 32);
    QByteArray stuk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = bron.read(stuk.data(), stuk.size());
        if (n < 0) return Fout(fout, Onleesbaar(bron, naam));
        if (n == 0) break;
        crypto_hash_sha512_update(&staat, Bytes(stuk), quint64(n));
    }
    unsigned char h[64];
    crypto_hash_sha512_final(&staat, h);
    unsigned char k[32];
    crypto_core_ed25519_scalar_reduce(k, h);

    // [S]B - [k]A, encoded, must be R. Each product fails for a zero
    // scalar (and so for the neutral point).
    unsigned char sb[32], ka[32], verschil[32];
    if (crypto_scalarmult_ed25519_base_noclamp(sb, s) != 0 || crypto_scalarmult_ed25519_noclamp(ka, k, a) != 0 ||
        crypto_core_ed25519_sub(verschil, sb, ka) != 0 || sodium_memcmp(verschil, r, 32) != 0)
        return Fout(fout, KloptNiet());
    return true;
}

}  // namespace

bool VerifieerEd25519(const QByteArray& data, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                      QString* fout) {
    QByteArray kopie = data;  // shared, not copied
    QBuffer bron(&kopie);
    bron.open(QIODevice::ReadOnly);
    return Verifieer(bron, QString(), handtekening, publiekeSleutel, fout);
}

bool VerifieerEd25519Bestand(const QString& bestand, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                             QString* fout) {
    if (publiekeSleutel.size() != 32) return Fout(fout, SleutelMaat());
    if (handtekening.size() != 64) return Fout(fout, HandtekeningMaat());
    QFile f(bestand);
    if (!f.open(QIODevice::ReadOnly)) return Fout(fout, Onleesbaar(f, bestand));
    return Verifieer(f, bestand, handtekening, publiekeSleutel, fout);
}

}  // namespace net
