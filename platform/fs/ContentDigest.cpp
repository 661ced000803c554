#include "platform/fs/ContentDigest.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <optional>

#include "platform/dl/Bibliotheek.h"
#include "platform/fs/PlainFile.h"

namespace fs {

namespace {

// SHA-256 from libcrypto, which uses the processor's own instructions for
// it: several times the speed of Qt's. Opened at the first digest (it pulls
// in more than the start needs); where it cannot be, Qt's gives the same.
struct Crypto {
    decltype(&::EVP_MD_CTX_new) ctxNew = nullptr;
    decltype(&::EVP_MD_CTX_free) ctxFree = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_DigestInit_ex) init = nullptr;
    decltype(&::EVP_DigestUpdate) update = nullptr;
    decltype(&::EVP_DigestFinal_ex) final = nullptr;
    bool whole = false;

    Crypto() {
        static dl::Bibliotheek lib("libcrypto.so.3");
        lib.Zoek("EVP_MD_CTX_new", ctxNew);
        lib.Zoek("EVP_MD_CTX_free", ctxFree);
        lib.Zoek("EVP_sha256", sha256);
        lib.Zoek("EVP_DigestInit_ex", init);
        lib.Zoek("EVP_DigestUpdate", update);
        lib.Zoek("EVP_DigestFinal_ex", final);
        whole = lib.Volledig();
    }
};

const Crypto& Libcrypto() {
    static const Crypto crypto;
    return crypto;
}

}  // namespace

struct ContentDigest::Impl {
    EVP_MD_CTX* ctx = nullptr;
    std::optional<QCryptographicHash> qt;  // where libcrypto is not at hand
};
ContentDigest::ContentDigest() : impl_(new Impl) {
    const Crypto& c = Libcrypto();
    if (c.whole) {
        impl_->ctx = c.ctxNew();
        if (impl_->ctx && c.init(impl_->ctx, c.sha256(), nullptr) == 1) return;
        c.ctxFree(impl_->ctx);
        impl_->ctx = nullptr;
    }
    impl_->qt.emplace(QCryptographicHash::Sha256);
}
ContentDigest::~ContentDigest() {
    if (impl_->ctx) Libcrypto().ctxFree(impl_->ctx);
    delete impl_;
}
void ContentDigest::Add(const char* bytes, qint64 size) {
    if (impl_->ctx)
        Libcrypto().update(impl_->ctx, bytes, size_t(size));
    else
        impl_->qt->addData(QByteArrayView(bytes, size));
}
QByteArray ContentDigest::Result() {
    if (!impl_->ctx) return impl_->qt->result().left(kBytes).toHex();
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    Libcrypto().final(impl_->ctx, sum, &n);
    return QByteArray(reinterpret_cast<const char*>(sum), kBytes).toHex();
}

QByteArray ContentDigest::OfFile(const QString& path) {
    // Through a link, but only to a regular file, never waiting on a FIFO,
    // and never one larger than a loft's files.
    PlainFile file(path, PlainFile::Links::Followed);
    ContentDigest digest;
    if (!file.ReadEach(kMostOfALoftFile, [&](const char* bytes, qint64 n) {
            digest.Add(bytes, n);
            return true;
        }))
        return {};
    return digest.Result();
}

}  // namespace fs
