// A paint of the main window with a loft of 20,000 birds against a paint
// with an empty loft, in the same run. Every paint checks the data (the
// count of birds decides the import menu), so that check must not grow with
// the loft. A paint here is the window's own paint and the checks that run
// after it; the checks alone are measured as well. The ratio of the medians
// is printed at the end (the limit is 1.5).
#include <benchmark/benchmark.h>

#include "bench/Mediaan.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Schema.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "diary/forms/DagboekDiensten.h"
#include "backup/forms/BackupStart.h"
#include "online/forms/OnlineDiensten.h"
#include "platform/db/TableFile.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

namespace {

constexpr int kGrootHok = 20000;

// A start folder with the loft's tables and the given number of birds.
void MaakHok(const QString& map, int duiven) {
    core::CreateTables(map, core::TabelPlaats::DataLocatie);
    core::CreateTables(map, core::TabelPlaats::Startmap);
    for (const char* marker : {"NLD.9", "Pluvak9.cfg"}) {
        QFile f(QDir(map).filePath(QString::fromLatin1(marker)));
        f.open(QIODevice::WriteOnly);
    }
    auto tabel = db::TableFile::Open(map, "Duiven.db");
    tabel->Begin();
    for (int i = 0; i < duiven; ++i)
        tabel->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Geslacht"},
                      {qint64(2000 + i % 25), QStringLiteral("NL"), QString::number(1000000 + i),
                       QStringLiteral("Duif %1").arg(i), i % 2 ? QStringLiteral("M") : QStringLiteral("V")});
    tabel->Commit();
    auto eigenaar = db::TableFile::Open(map, "Eigenaar.db");
    eigenaar->Insert({"Key"}, {QStringLiteral("E1")});
}

struct Meting {
    double paint = 0, check = 0;  // medians, microseconds
};
Meting g_leeg, g_groot;

// Starts the program in a loft of the given size and measures paints of its
// main window.
void Run(benchmark::State& state, int duiven, bool alleenControle, Meting& meting) {
    testsupport::TempFolder start;
    MaakHok(start.Path(), duiven);
    ui::Script script;  // no message box may wait for an answer
    if (!core::StartVuda()) {
        state.SkipWithError("the program did not start");
        return;
    }
    bool geschilderd = false;
    QObject::connect(fmHoofdScherm, &TfmHoofdScherm::EerstePaint, [&] { geschilderd = true; });
    for (int i = 0; i < 500 && !geschilderd; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!geschilderd || !fmHoofdScherm->IsDatabaseOk() || !script.Messages().empty()) {
        state.SkipWithError("the first paint did not open the loft");
        core::StopVuda();
        return;
    }
    std::vector<double> tijden;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (alleenControle) {
            fmHoofdScherm->CheckStartStatus();
        } else {
            fmHoofdScherm->repaint();
            QApplication::processEvents();
        }
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(us / 1e6);
        tijden.push_back(us);
    }
    (alleenControle ? meting.check : meting.paint) = bench::Mediaan(tijden);
    state.counters["birds"] = duiven;
    state.counters["median_us"] = bench::Mediaan(tijden);
    core::StopVuda();
}

void BM_PaintLeegHok(benchmark::State& state) { Run(state, 0, false, g_leeg); }
void BM_Paint20000Duiven(benchmark::State& state) { Run(state, kGrootHok, false, g_groot); }
void BM_ControleLeegHok(benchmark::State& state) { Run(state, 0, true, g_leeg); }
void BM_Controle20000Duiven(benchmark::State& state) { Run(state, kGrootHok, true, g_groot); }

BENCHMARK(BM_PaintLeegHok)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Paint20000Duiven)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ControleLeegHok)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Controle20000Duiven)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    online::InstallDiensten();
    backup::InstallDiensten();
    diary::InstallDiensten();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_leeg.paint > 0)
        std::printf("Paint of the main window (medians): 20,000 birds %.1f us, empty loft %.1f us, ratio %.2f\n",
                    g_groot.paint, g_leeg.paint, g_groot.paint / g_leeg.paint);
    if (g_leeg.check > 0)
        std::printf("Checks of a paint (medians): 20,000 birds %.1f us, empty loft %.1f us, ratio %.2f\n", g_groot.check,
                    g_leeg.check, g_groot.check / g_leeg.check);
    return 0;
}
