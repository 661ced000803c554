// Backup, restore and reindex of a large loft, each against the zip and
// unzip programs (Info-ZIP, default level 6) on the same files in the same
// run: the loft of 20,000 birds with 100,000 results and 1500 photos (about
// 95 MB), and the same loft with 1,000,000 results (a results table of
// about 260 MB). Every iteration times ours and the program's one after the
// other, so both see the same load; the medians and their ratio are printed.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDA_BENCH=ON -DVUDA_TESTS=OFF
//   cmake --build build-bench --target backup_bench && build-bench/bench/backup_bench
// BM_BackupCpu gives the CPU one backup takes (cpu_s), for comparing builds.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cstdio>
#include <map>
#include <memory>

#include "backup/Backup.h"
#include "backup/Reorgan.h"
#include "backup/Restore.h"
#include "backup/tests/HokVuller.h"
#include "bench/BenchHok.h"
#include "bench/Mediaan.h"
#include "bench/ProcesCpu.h"
#include "bench/Uitslagen.h"

namespace {

struct GrootHok {
    BenchHok hok;
    qint64 bytes = 0;
    QStringList bestanden;  // the files a backup with photos takes, as zip gets them
    explicit GrootHok(int prestaties) {
        backuptest::VulHok(hok.start.Path(), 20000, 0, 1);
        bench::VulUitslagen(hok.start.Path(), 20000, prestaties);
        hok.start.Write("Settings.cfg", "EigenaarNaam=Bench\r\n");
        hok.start.Write("Pluvak9.cfg", "");
        // 1500 photos of 40 KB that do not compress (as JPEG files do not).
        QByteArray foto(40 * 1024, '\0');
        for (int i = 0; i < 1500; ++i) {
            for (char& c : foto) c = char(QRandomGenerator::global()->bounded(256));
            hok.start.Write(QStringLiteral("Duif%1.jpg").arg(i), foto);
        }
        for (const backup::BackupBestand& b : backup::BackupBestanden("x.bck", hok.start.Path(), {}, true)) {
            bytes += QFileInfo(b.pad).size();
            bestanden << b.naam;
        }
        std::printf("Loft with %d results: %d files, %.1f MB (PRESTATS.DB %.1f MB)\n", prestaties, int(bestanden.size()),
                    bytes / 1e6, QFileInfo(hok.start.File("PRESTATS.DB")).size() / 1e6);
    }
};

GrootHok& Hok(int prestaties) {
    static std::map<int, std::unique_ptr<GrootHok>> hokken;
    auto& h = hokken[prestaties];
    if (!h) h = std::make_unique<GrootHok>(prestaties);
    return *h;
}

double Seconden(const QElapsedTimer& klok) { return klok.nsecsElapsed() / 1e9; }

bool Draai(const QString& programma, const QStringList& argumenten, const QString& map) {
    QProcess p;
    p.setWorkingDirectory(map);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(programma, argumenten);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Ours and the reference, per iteration; the medians and their ratio.
struct Tijden {
    std::vector<double> ons, ref;
    void Meld(benchmark::State& state, const char* wat, const char* referentie) {
        const double a = bench::Mediaan(ons), b = bench::Mediaan(ref);
        state.counters["ref_s"] = b;
        state.counters["ratio"] = b > 0 ? a / b : 0;
        std::printf("%s: %.2f s, %s %.2f s, ratio %.2f (medians of %d)\n", wat, a, referentie, b, b > 0 ? a / b : 0.0,
                    int(ons.size()));
    }
};

void BM_Backup(benchmark::State& state) {
    GrootHok& h = Hok(int(state.range(0)));
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty()) return state.SkipWithError("zip is not installed");
    Tijden t;
    for (auto _ : state) {
        QElapsedTimer klok;
        klok.start();
        const backup::ArchiefResultaat r = backup::SchrijfBackupArchief("Pluvak9.bck", h.hok.start.Path(), {}, true);
        t.ons.push_back(Seconden(klok));
        state.SetIterationTime(t.ons.back());
        if (!r.ok) return state.SkipWithError(r.fout.toStdString().c_str());
        QFile::remove(h.hok.start.File("ref.zip"));
        klok.start();
        if (!Draai(zip, QStringList{"-q", "-X", "ref.zip"} + h.bestanden, h.hok.start.Path()))
            return state.SkipWithError("zip failed");
        t.ref.push_back(Seconden(klok));
    }
    state.counters["MB"] = h.bytes / 1e6;
    t.Meld(state, qPrintable(QStringLiteral("Backup, %1 results").arg(state.range(0))), "zip");
    QFile::remove(h.hok.start.File("ref.zip"));
}

void BM_AutoBackup(benchmark::State& state) {
    GrootHok& h = Hok(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer klok;
        klok.start();
        const QString naam = backup::AutoBackupNaam(QDate(2026, 1, 1).addDays(n++));
        const backup::ArchiefResultaat r = backup::SchrijfAutoBackup(naam, h.hok.start.Path(), {});
        state.SetIterationTime(Seconden(klok));
        if (!r.ok) return state.SkipWithError(r.fout.toStdString().c_str());
        QFile::remove(h.hok.start.File(naam));
    }
}

// What a backup costs in CPU (its packing, the read-back and the judge of
// every table on every thread): the automatic backup of the loft, its
// tables only, per backup; the median of the CPU and of the time taken.
void BM_BackupCpu(benchmark::State& state) {
    GrootHok& h = Hok(int(state.range(0)));
    std::vector<double> cpu, tijd;
    int n = 0;
    for (auto _ : state) {
        const QString naam = backup::AutoBackupNaam(QDate(2026, 1, 1).addDays(n++));
        const double voor = bench::ProcesCpu();
        QElapsedTimer klok;
        klok.start();
        const backup::ArchiefResultaat r = backup::SchrijfAutoBackup(naam, h.hok.start.Path(), {});
        tijd.push_back(Seconden(klok));
        cpu.push_back(bench::ProcesCpu() - voor);
        state.SetIterationTime(cpu.back());
        if (!r.ok) return state.SkipWithError(r.fout.toStdString().c_str());
        QFile::remove(h.hok.start.File(naam));
    }
    double som = 0;
    for (double c : cpu) som += c;
    state.counters["cpu_s"] = bench::Mediaan(cpu);
    state.counters["wall_s"] = bench::Mediaan(tijd);
    std::printf("Automatic backup, %d results: CPU %.3f s (mean %.3f s), time %.3f s (medians of %d)\n", int(state.range(0)),
                bench::Mediaan(cpu), som / double(cpu.size()), bench::Mediaan(tijd), int(cpu.size()));
}

void BM_Terugzetten(benchmark::State& state) {
    GrootHok& h = Hok(int(state.range(0)));
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty()) return state.SkipWithError("unzip is not installed");
    const QString archief = h.hok.start.File("Bron.bck");
    if (!backup::SchrijfBackupArchief(archief, h.hok.start.Path(), {}, true).ok) return state.SkipWithError("no archive");
    const QString uit = h.hok.start.File("uit");
    Tijden t;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer klok;
        klok.start();
        const backup::TerugzetResultaat r =
            backup::Terugzetten(archief, h.hok.start.Path(), {}, QDateTime(QDate(2026, 1, 1), QTime(0, 0, n++)));
        t.ons.push_back(Seconden(klok));
        state.SetIterationTime(t.ons.back());
        if (!r.ok) return state.SkipWithError(r.melding.toStdString().c_str());
        QFile::remove(r.voorArchief);
        QDir(uit).removeRecursively();
        klok.start();
        if (!Draai(unzip, {"-q", "-o", archief, "-d", uit}, h.hok.start.Path())) return state.SkipWithError("unzip failed");
        t.ref.push_back(Seconden(klok));
    }
    QDir(uit).removeRecursively();
    QFile::remove(archief);
    t.Meld(state, qPrintable(QStringLiteral("Restore, %1 results").arg(state.range(0))), "unzip");
}

void BM_Indexeren(benchmark::State& state) {
    GrootHok& h = Hok(int(state.range(0)));
    for (auto _ : state) {
        const QStringList mislukt = backup::IndexeerTabellen(h.hok.start.Path(), {});
        if (!mislukt.isEmpty()) state.SkipWithError(mislukt.join(' ').toStdString().c_str());
        backup::Opschonen(h.hok.start.Path());
    }
}

BENCHMARK(BM_Backup)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BackupCpu)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_Terugzetten)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Indexeren)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Backup)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_AutoBackup)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Terugzetten)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
