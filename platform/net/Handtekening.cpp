#include "platform/net/Handtekening.h"

#include "platform/dl/Bibliotheek.h"

#include <QFile>

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <cstring>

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
    // The streamed check of a file: SHA-512 and big numbers.
    decltype(&::EVP_sha512) sha512 = nullptr;
    decltype(&::EVP_DigestInit_ex) digest_init = nullptr;
    decltype(&::EVP_DigestUpdate) digest_update = nullptr;
    decltype(&::EVP_DigestFinal_ex) digest_final = nullptr;
    decltype(&::BN_CTX_new) bn_ctx_new = nullptr;
    decltype(&::BN_CTX_free) bn_ctx_free = nullptr;
    decltype(&::BN_new) bn_new = nullptr;
    decltype(&::BN_free) bn_free = nullptr;
    decltype(&::BN_lebin2bn) bn_lebin2bn = nullptr;
    decltype(&::BN_bn2lebinpad) bn_bn2lebinpad = nullptr;
    decltype(&::BN_dec2bn) bn_dec2bn = nullptr;
    decltype(&::BN_set_word) bn_set_word = nullptr;
    decltype(&::BN_copy) bn_copy = nullptr;
    decltype(&::BN_cmp) bn_cmp = nullptr;
    decltype(&::BN_is_odd) bn_is_odd = nullptr;
    decltype(&::BN_is_zero) bn_is_zero = nullptr;
    decltype(&::BN_is_bit_set) bn_is_bit_set = nullptr;
    decltype(&::BN_num_bits) bn_num_bits = nullptr;
    decltype(&::BN_lshift) bn_lshift = nullptr;
    decltype(&::BN_sub) bn_sub = nullptr;
    decltype(&::BN_add) bn_add = nullptr;
    decltype(&::BN_rshift) bn_rshift = nullptr;
    decltype(&::BN_nnmod) bn_nnmod = nullptr;
    decltype(&::BN_mod_add) bn_mod_add = nullptr;
    decltype(&::BN_mod_sub) bn_mod_sub = nullptr;
    decltype(&::BN_mod_mul) bn_mod_mul = nullptr;
    decltype(&::BN_mod_exp) bn_mod_exp = nullptr;
    decltype(&::BN_mod_inverse) bn_mod_inverse = nullptr;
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
        lib.Zoek("EVP_sha512", a.sha512);
        lib.Zoek("EVP_DigestInit_ex", a.digest_init);
        lib.Zoek("EVP_DigestUpdate", a.digest_update);
        lib.Zoek("EVP_DigestFinal_ex", a.digest_final);
        lib.Zoek("BN_CTX_new", a.bn_ctx_new);
        lib.Zoek("BN_CTX_free", a.bn_ctx_free);
        lib.Zoek("BN_new", a.bn_new);
        lib.Zoek("BN_free", a.bn_free);
        lib.Zoek("BN_lebin2bn", a.bn_lebin2bn);
        lib.Zoek("BN_bn2lebinpad", a.bn_bn2lebinpad);
        lib.Zoek("BN_dec2bn", a.bn_dec2bn);
        lib.Zoek("BN_set_word", a.bn_set_word);
        lib.Zoek("BN_copy", a.bn_copy);
        lib.Zoek("BN_cmp", a.bn_cmp);
        lib.Zoek("BN_is_odd", a.bn_is_odd);
        lib.Zoek("BN_is_zero", a.bn_is_zero);
        lib.Zoek("BN_is_bit_set", a.bn_is_bit_set);
        lib.Zoek("BN_num_bits", a.bn_num_bits);
        lib.Zoek("BN_lshift", a.bn_lshift);
        lib.Zoek("BN_sub", a.bn_sub);
        lib.Zoek("BN_add", a.bn_add);
        lib.Zoek("BN_rshift", a.bn_rshift);
        lib.Zoek("BN_nnmod", a.bn_nnmod);
        lib.Zoek("BN_mod_add", a.bn_mod_add);
        lib.Zoek("BN_mod_sub", a.bn_mod_sub);
        lib.Zoek("BN_mod_mul", a.bn_mod_mul);
        lib.Zoek("BN_mod_exp", a.bn_mod_exp);
        lib.Zoek("BN_mod_inverse", a.bn_mod_inverse);
        a.fout = lib.Fout();
        return a;
    }();
    return api;
}

// ---- Ed25519 over a file read in pieces
//
// Checking a signature (R, S) by key A hashes the message once:
// k = SHA-512(R || A || M). That hash is streamed; the rest is the check
// [S]B - [k]A == R on the curve -x^2 + y^2 = 1 + d x^2 y^2 over p = 2^255 - 19,
// done with OpenSSL's big numbers, and compared by encoding as OpenSSL's
// own check does. (OpenSSL's Ed25519 takes the message in one piece only.)

// A big number owned here.
class Bn {
public:
    Bn() : p_(Crypto().bn_new()) {}
    ~Bn() { Crypto().bn_free(p_); }
    Bn(const Bn&) = delete;
    Bn& operator=(const Bn&) = delete;
    BIGNUM* operator*() const { return p_; }

private:
    BIGNUM* p_;
};

// A point in extended coordinates: x = X/Z, y = Y/Z, x y = T/Z.
struct Punt {
    Bn X, Y, Z, T;
};

class Kromme {
public:
    Kromme() : c_(Crypto()), ctx_(c_.bn_ctx_new()) {
        Bn een, drie, a, b, nul;
        c_.bn_set_word(*een, 1);
        c_.bn_set_word(*drie, 3);
        // p = 2^255 - 19
        c_.bn_set_word(*p_, 19);
        c_.bn_set_word(*a, 1);
        c_.bn_lshift(*a, *a, 255);
        c_.bn_sub(*p_, *a, *p_);
        // The group order L = 2^252 + 27742317777372353535851937790883648493.
        BIGNUM* l = *l_;
        c_.bn_dec2bn(&l, "7237005577332262213973186563042994240857116359379907606001950938285454250989");
        // d = -121665 / 121666, and 2d
        c_.bn_set_word(*a, 121665);
        c_.bn_set_word(*b, 121666);
        c_.bn_mod_inverse(*b, *b, *p_, ctx_);
        Mul(*d_, *a, *b);
        Sub(*d_, *nul, *d_);
        Add(*d2_, *d_, *d_);
        // sqrt(-1) = 2^((p - 1) / 4); square roots by the power (p + 3) / 8.
        c_.bn_sub(*a, *p_, *een);
        c_.bn_rshift(*a, *a, 2);
        c_.bn_set_word(*b, 2);
        c_.bn_mod_exp(*wortelMin1_, *b, *a, *p_, ctx_);
        c_.bn_add(*wortelMacht_, *p_, *drie);
        c_.bn_rshift(*wortelMacht_, *wortelMacht_, 3);
        // The base point: y = 4/5, x even.
        unsigned char basis[32];
        basis[0] = 0x58;
        for (int i = 1; i < 32; ++i) basis[i] = 0x66;
        goed_ = ctx_ && Decodeer(basis, basis_);
    }
    ~Kromme() { c_.bn_ctx_free(ctx_); }
    bool Goed() const { return goed_; }

    bool Decodeer(const unsigned char bytes[32], Punt& uit) {
        unsigned char yb[32];
        std::memcpy(yb, bytes, 32);
        const bool x0 = (yb[31] & 0x80) != 0;
        yb[31] &= 0x7F;
        c_.bn_lebin2bn(yb, 32, *uit.Y);
        if (c_.bn_cmp(*uit.Y, *p_) >= 0) return false;
        Bn yy, u, v, een;
        c_.bn_set_word(*een, 1);
        Mul(*yy, *uit.Y, *uit.Y);
        c_.bn_mod_sub(*u, *yy, *een, *p_, ctx_);
        Mul(*v, *d_, *yy);
        c_.bn_mod_add(*v, *v, *een, *p_, ctx_);
        if (!c_.bn_mod_inverse(*v, *v, *p_, ctx_)) return false;
        Bn xx;
        Mul(*xx, *u, *v);
        if (c_.bn_is_zero(*xx)) {
            if (x0) return false;
            c_.bn_set_word(*uit.X, 0);
        } else {
            c_.bn_mod_exp(*uit.X, *xx, *wortelMacht_, *p_, ctx_);
            Bn kw;
            Mul(*kw, *uit.X, *uit.X);
            if (c_.bn_cmp(*kw, *xx) != 0) {
                Mul(*uit.X, *uit.X, *wortelMin1_);
                Mul(*kw, *uit.X, *uit.X);
                if (c_.bn_cmp(*kw, *xx) != 0) return false;
            }
            if (bool(c_.bn_is_odd(*uit.X)) != x0) {
                Bn nul;
                c_.bn_mod_sub(*uit.X, *nul, *uit.X, *p_, ctx_);
            }
        }
        c_.bn_set_word(*uit.Z, 1);
        Mul(*uit.T, *uit.X, *uit.Y);
        return true;
    }

    void Codeer(const Punt& q, unsigned char uit[32]) {
        Bn zi, x, y;
        c_.bn_mod_inverse(*zi, *q.Z, *p_, ctx_);
        Mul(*x, *q.X, *zi);
        Mul(*y, *q.Y, *zi);
        c_.bn_bn2lebinpad(*y, uit, 32);
        if (c_.bn_is_odd(*x)) uit[31] |= 0x80;
    }

    // r = a + b; complete for this curve (also a + a and the neutral point).
    void Tel(Punt& r, const Punt& a, const Punt& b) {
        Bn A, B, C, D, E, F, G, H, t;
        Sub(*A, *a.Y, *a.X);
        Sub(*t, *b.Y, *b.X);
        Mul(*A, *A, *t);
        Add(*B, *a.Y, *a.X);
        Add(*t, *b.Y, *b.X);
        Mul(*B, *B, *t);
        Mul(*C, *a.T, *d2_);
        Mul(*C, *C, *b.T);
        Mul(*D, *a.Z, *b.Z);
        Add(*D, *D, *D);
        Sub(*E, *B, *A);
        Sub(*F, *D, *C);
        Add(*G, *D, *C);
        Add(*H, *B, *A);
        Mul(*r.X, *E, *F);
        Mul(*r.Y, *G, *H);
        Mul(*r.T, *E, *H);
        Mul(*r.Z, *F, *G);
    }

    // r = [n] q, n not negative.
    void Maal(Punt& r, const BIGNUM* n, const Punt& q) {
        Neutraal(r);
        Punt t;
        for (int i = c_.bn_num_bits(n) - 1; i >= 0; --i) {
            Tel(t, r, r);
            if (c_.bn_is_bit_set(n, i)) Tel(r, t, q);
            else Kopie(r, t);
        }
    }

    void Negatief(Punt& q) {
        Bn nul;
        c_.bn_mod_sub(*q.X, *nul, *q.X, *p_, ctx_);
        c_.bn_mod_sub(*q.T, *nul, *q.T, *p_, ctx_);
    }

    const Punt& Basis() const { return basis_; }
    const BIGNUM* L() const { return *l_; }
    BN_CTX* Ctx() const { return ctx_; }

private:
    void Mul(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) { c_.bn_mod_mul(r, a, b, *p_, ctx_); }
    void Add(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) { c_.bn_mod_add(r, a, b, *p_, ctx_); }
    void Sub(BIGNUM* r, const BIGNUM* a, const BIGNUM* b) { c_.bn_mod_sub(r, a, b, *p_, ctx_); }
    void Neutraal(Punt& q) {
        c_.bn_set_word(*q.X, 0);
        c_.bn_set_word(*q.Y, 1);
        c_.bn_set_word(*q.Z, 1);
        c_.bn_set_word(*q.T, 0);
    }
    void Kopie(Punt& r, const Punt& q) {
        c_.bn_copy(*r.X, *q.X);
        c_.bn_copy(*r.Y, *q.Y);
        c_.bn_copy(*r.Z, *q.Z);
        c_.bn_copy(*r.T, *q.T);
    }

    const CryptoApi& c_;
    BN_CTX* ctx_;
    Bn p_, l_, d_, d2_, wortelMin1_, wortelMacht_;
    Punt basis_;
    bool goed_ = false;
};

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
    if (publiekeSleutel.size() != 32) return Fout(fout, QStringLiteral("the public key is not 32 bytes"));
    if (handtekening.size() != 64) return Fout(fout, QStringLiteral("the signature is not 64 bytes"));
    const CryptoApi& c = Crypto();
    if (!c.fout.isEmpty()) return Fout(fout, c.fout);
    QFile f(bestand);
    if (!f.open(QIODevice::ReadOnly)) return Fout(fout, QStringLiteral("cannot read %1").arg(bestand));
    const auto* r = reinterpret_cast<const unsigned char*>(handtekening.constData());
    const auto* a = reinterpret_cast<const unsigned char*>(publiekeSleutel.constData());
    Kromme k;
    if (!k.Goed()) return Fout(fout, QStringLiteral("the curve could not be set up"));
    // S below the group order; A a point of the curve.
    Bn s;
    c.bn_lebin2bn(r + 32, 32, *s);
    if (c.bn_cmp(*s, k.L()) >= 0) return Fout(fout, QStringLiteral("the signature does not match"));
    Punt punt;
    if (!k.Decodeer(a, punt)) return Fout(fout, QStringLiteral("the public key is not usable"));

    // k = SHA-512(R || A || file), the file read in pieces.
    EVP_MD_CTX* ctx = c.md_ctx_new();
    bool gehasht = ctx && c.digest_init(ctx, c.sha512(), nullptr) == 1 && c.digest_update(ctx, r, 32) == 1 &&
                   c.digest_update(ctx, a, 32) == 1;
    QByteArray stuk(1 << 20, Qt::Uninitialized);
    while (gehasht) {
        const qint64 n = f.read(stuk.data(), stuk.size());
        if (n < 0) gehasht = false;
        if (n <= 0) break;
        gehasht = c.digest_update(ctx, stuk.constData(), size_t(n)) == 1;
    }
    unsigned char h[64];
    unsigned int hlen = 0;
    gehasht = gehasht && f.error() == QFileDevice::NoError && c.digest_final(ctx, h, &hlen) == 1 && hlen == 64;
    c.md_ctx_free(ctx);
    if (!gehasht) return Fout(fout, QStringLiteral("cannot read %1").arg(bestand));
    Bn kk;
    c.bn_lebin2bn(h, 64, *kk);
    c.bn_nnmod(*kk, *kk, k.L(), k.Ctx());

    // [S]B - [k]A, encoded, must be R.
    Punt sb, ka, som;
    k.Maal(sb, *s, k.Basis());
    k.Maal(ka, *kk, punt);
    k.Negatief(ka);
    k.Tel(som, sb, ka);
    unsigned char rr[32];
    k.Codeer(som, rr);
    return std::memcmp(rr, r, 32) == 0 ? true : Fout(fout, QStringLiteral("the signature does not match"));
}

}  // namespace net
