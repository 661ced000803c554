// Packing, reading back and unpacking archives of many small members: a
// backup of a folder of 100,000 photos, the check of an archive of as many
// and the unpacking of 20,000 cost what their members cost, not the square
// of their count, and the unpacking no sync a file.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDA_BENCH=ON -DVUDA_TESTS=OFF
//   cmake --build build-bench --target zip_bench && build-bench/bench/zip_bench

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/zip/Zip.h"

namespace {

// One small file packed under `members` names ("Foto000001.jpg", ...).
QString Pack(const QTemporaryDir& dir, int members) {
    const QString source = dir.filePath("foto.jpg"), archive = dir.filePath("veel.zip");
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(64, 'f')) != 64) return {};
    f.close();
    zipfile::Packer packer(archive);
    for (int i = 0; i < members; ++i) packer.AddFile(source, QStringLiteral("Foto%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
    return packer.Write().ok ? archive : QString();
}

void BM_PackMembers(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state)
        if (Pack(dir, int(state.range(0))).isEmpty()) state.SkipWithError("packing failed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VerifyMembers(benchmark::State& state) {
    QTemporaryDir dir;
    const QString archive = Pack(dir, int(state.range(0)));
    if (archive.isEmpty()) state.SkipWithError("packing failed");
    for (auto _ : state)
        if (!zipfile::Verify(archive).ok) state.SkipWithError("verify failed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The unpacking of as many members into an empty folder, each on the disk
// before it takes its place.
void BM_ExtractMembers(benchmark::State& state) {
    QTemporaryDir dir;
    const QString archive = Pack(dir, int(state.range(0)));
    if (archive.isEmpty()) state.SkipWithError("packing failed");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = dir.filePath(QStringLiteral("uit%1").arg(round++));
        QDir().mkpath(target);
        state.ResumeTiming();
        if (!zipfile::Extract(archive, QStringLiteral("*"), target).ok) state.SkipWithError("extract failed");
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ExtractMembers)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PackMembers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerifyMembers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
