// Backup, restore and reindex of a large loft: 20,000 birds, 100,000
// results and 500 photos.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDA_BENCH=ON -DVUDA_TESTS=OFF
//   cmake --build build-bench --target backup_bench && build-bench/bench/backup_bench

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>

#include "backup/Backup.h"
#include "backup/Reorgan.h"
#include "backup/Restore.h"
#include "backup/tests/HokVuller.h"
#include "bench/BenchHok.h"

namespace {

struct GrootHok {
    BenchHok hok;
    GrootHok() {
        backuptest::VulHok(hok.start.Path(), 20000, 100000, 1);
        hok.start.Write("Settings.cfg", "EigenaarNaam=Bench\r\n");
        hok.start.Write("Pluvak9.cfg", "");
        // 500 photos of 40 KB that do not compress (as JPEG files do not).
        QByteArray foto(40 * 1024, '\0');
        for (int i = 0; i < 500; ++i) {
            for (char& c : foto) c = char(QRandomGenerator::global()->bounded(256));
            hok.start.Write(QStringLiteral("Duif%1.jpg").arg(i), foto);
        }
    }
};

GrootHok& Hok() {
    static GrootHok hok;
    return hok;
}

void BM_LokaleBackup(benchmark::State& state) {
    GrootHok& h = Hok();
    for (auto _ : state) {
        const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Pluvak9.bck", h.hok.start.Path(), {}, true);
        if (!r.ok) state.SkipWithError(r.fout.toStdString().c_str());
    }
}

void BM_Terugzetten(benchmark::State& state) {
    GrootHok& h = Hok();
    const QString archief = h.hok.start.File("Bron.bck");
    if (!backup::SchrijfBackupArchief(archief, h.hok.start.Path(), {}, true).ok) state.SkipWithError("no archive");
    int n = 0;
    for (auto _ : state) {
        const backup::TerugzetResultaat r =
            backup::Terugzetten(archief, h.hok.start.Path(), {}, QDateTime(QDate(2026, 1, 1), QTime(0, 0, n++)));
        if (!r.ok) state.SkipWithError(r.melding.toStdString().c_str());
        state.PauseTiming();
        QFile::remove(r.voorArchief);
        state.ResumeTiming();
    }
}

void BM_Indexeren(benchmark::State& state) {
    GrootHok& h = Hok();
    for (auto _ : state) {
        const QStringList mislukt = backup::IndexeerTabellen(h.hok.start.Path(), {});
        if (!mislukt.isEmpty()) state.SkipWithError(mislukt.join(' ').toStdString().c_str());
        backup::Opschonen(h.hok.start.Path());
    }
}

BENCHMARK(BM_LokaleBackup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Terugzetten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Indexeren)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
