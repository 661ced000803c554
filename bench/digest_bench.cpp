// The digest a swap keeps of each file it replaces or puts in place: the
// SHA-256 of Qt against the one the swap uses (libcrypto, with the
// processor's own instructions), in bytes a second, over pieces of 64 KiB
// as a copy or an unpacking passes them.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDA_BENCH=ON -DVUDA_TESTS=OFF
//   cmake --build build-bench --target digest_bench && build-bench/bench/digest_bench

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCryptographicHash>

#include "platform/fs/ContentDigest.h"

namespace {

constexpr qsizetype kPiece = 1 << 16;

QByteArray Content(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 2654435761u) >> 13);
    return bytes;
}

void BM_DigestQt(benchmark::State& state) {
    const QByteArray content = Content(state.range(0));
    for (auto _ : state) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (qsizetype at = 0; at < content.size(); at += kPiece)
            hash.addData(QByteArrayView(content.constData() + at, std::min(kPiece, content.size() - at)));
        benchmark::DoNotOptimize(hash.result());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ContentDigest(benchmark::State& state) {
    const QByteArray content = Content(state.range(0));
    for (auto _ : state) {
        fs::ContentDigest digest;
        for (qsizetype at = 0; at < content.size(); at += kPiece)
            digest.Add(content.constData() + at, std::min(kPiece, content.size() - at));
        benchmark::DoNotOptimize(digest.Result());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

// A photo, and a table of 64 MB.
BENCHMARK(BM_DigestQt)->Arg(200 << 10)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentDigest)->Arg(200 << 10)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
