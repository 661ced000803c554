// Start-up to the first paint of the main window with an empty loft, against
// a bare Qt Widgets program that shows one empty window. Each start is a new
// process; its time runs from just before the start to the paint the program
// reports. Both run offscreen. The medians and their ratio are printed at the
// end (the goal for the ratio is at most 2).
#include <benchmark/benchmark.h>

#include "bench/EersteTekening.h"
#include "bench/Mediaan.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "core/forms/Melding.h"
#include "core/forms/Preview.h"
#include "core/forms/PrintIns.h"
#include "core/forms/StartSch.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>


namespace {

// A start folder with an empty loft: the empty tables, the Dutch edition
// and the data marker.
void FreshFolder(const QString& path) {
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    core::CreateTables(path, core::TabelPlaats::DataLocatie);
    core::CreateTables(path, core::TabelPlaats::Startmap);
    for (const char* name : {"NLD.9", "Pluvak9.cfg"}) {
        QFile f(QDir(path).filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
    }
}

struct Uitkomst {
    double vuda = 0, bare = 0, vudaCpu = 0, bareCpu = 0;
};
Uitkomst g_eerste, g_volgende;

// Each iteration starts the bare program and then Vuda, so that both see the
// same load of the machine; the time of the iteration is Vuda's. With
// `fresh` every Vuda start finds a start folder that was never used (first
// start: its configuration files are made); otherwise the folder keeps the
// files of the start before (the usual start).
void Run(benchmark::State& state, bool fresh, Uitkomst& uitkomst) {
    QTemporaryDir base;
    const QString folder = base.path() + QStringLiteral("/start");
    const QString bareFolder = base.path() + QStringLiteral("/bare");
    FreshFolder(folder);
    FreshFolder(bareFolder);
    if (!fresh && bench::TimeToFirstPaint(VUDA_PROGRAM, folder) < 0) {
        state.SkipWithError("Vuda did not report its first paint");
        return;
    }
    std::vector<double> vuda, bare, vudaCpu, bareCpu;
    for (auto _ : state) {
        if (fresh) FreshFolder(folder);
        long long bareCpuNs = 0, vudaCpuNs = 0;
        const long long bareNs = bench::TimeToFirstPaint(BARE_PROGRAM, bareFolder, &bareCpuNs);
        const long long vudaNs = bench::TimeToFirstPaint(VUDA_PROGRAM, folder, &vudaCpuNs);
        if (bareNs < 0 || vudaNs < 0) {
            state.SkipWithError("a program did not report its first paint");
            return;
        }
        state.SetIterationTime(static_cast<double>(vudaNs) / 1e9);
        vuda.push_back(static_cast<double>(vudaNs) / 1e6);
        bare.push_back(static_cast<double>(bareNs) / 1e6);
        vudaCpu.push_back(static_cast<double>(vudaCpuNs) / 1e6);
        bareCpu.push_back(static_cast<double>(bareCpuNs) / 1e6);
    }
    uitkomst.vuda = bench::Mediaan(vuda);
    uitkomst.bare = bench::Mediaan(bare);
    state.counters["bare_ms"] = uitkomst.bare;
    state.counters["vuda_ms"] = uitkomst.vuda;
    state.counters["ratio"] = uitkomst.bare > 0 ? uitkomst.vuda / uitkomst.bare : 0;
    uitkomst.vudaCpu = bench::Mediaan(vudaCpu);
    uitkomst.bareCpu = bench::Mediaan(bareCpu);
    state.counters["cpu_ratio"] = uitkomst.bareCpu > 0 ? uitkomst.vudaCpu / uitkomst.bareCpu : 0;
}

void BM_VudaFirstStart(benchmark::State& state) { Run(state, true, g_eerste); }
void BM_VudaStart(benchmark::State& state) { Run(state, false, g_volgende); }

BENCHMARK(BM_VudaFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_VudaStart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The steps of the start one by one, in this process (after a first round,
// so that fonts, style and plugins are loaded): where the time of a start goes.
template <class T>
void BM_Maak(benchmark::State& state) {
    QTemporaryDir base;
    const QString folder = base.path() + QStringLiteral("/start");
    FreshFolder(folder);
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(folder);
    ui::Script script;  // no message box may wait for an answer
    delete new T;
    for (auto _ : state) {
        T* made = new T;
        benchmark::DoNotOptimize(made);
        state.PauseTiming();
        delete made;
        state.ResumeTiming();
    }
    QDir::setCurrent(cwd);
}

BENCHMARK_TEMPLATE(BM_Maak, TfmStartScherm)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Maak, core::TDM)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Maak, TfmHoofdScherm)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Maak, TfmPreview)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Maak, TfmPrinterInstellingen)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Maak, TfmMelding)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VUDA_QUIT_AFTER_START", "1", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, u] : {std::pair{"first start", g_eerste}, std::pair{"usual start", g_volgende}})
        if (u.bare > 0)
            std::printf("Start-up to first paint, %s (medians): Vuda %.2f ms, bare Qt window %.2f ms, ratio %.2f\n",
                        name, u.vuda, u.bare, u.vuda / u.bare);
    for (const auto& [name, u] : {std::pair{"first start", g_eerste}, std::pair{"usual start", g_volgende}})
        if (u.bareCpu > 0)
            std::printf("Processor time to first paint, %s (medians): Vuda %.2f ms, bare Qt window %.2f ms, ratio %.2f\n",
                        name, u.vudaCpu, u.bareCpu, u.vudaCpu / u.bareCpu);
    return 0;
}
