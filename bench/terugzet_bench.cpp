// The restore of a backup, and the start that finds a restore cut off in its
// swap, each against its yardstick in the same run:
//   BM_Terugzetten: the restore of the loft's own archive into the loft,
//     against `unzip -o` of the same archive and a sync of what it wrote;
//   BM_TerugzettenOverGewijzigd: the same restore into the loft after a
//     save into its results and birds (so the tables it replaces are not
//     the ones it puts back, and are checked whole), same yardstick;
//   BM_TerugzettenNaastFotos: the restore of an archive of 2,000 (20,000)
//     photos the loft does not hold into a loft of as many other photos,
//     against the same yardstick;
//   BM_StartNaAfbreken: the start of the program (Vuda, a process of its
//     own, offscreen) to the first paint of its main window, on the loft
//     where a restore was killed half way through its swap (the restore runs
//     in a child process killed at that point), against the same start once
//     that is settled, with nothing to settle.
// Two lofts: 20,000 birds with 100,000 results (about 38 MB), and the same
// birds with the results table grown to VUDA_BENCH_GROOT results (default
// 1,000,000, a table of about 350 MB; 3,000,000 give one of about 1 GB).
//
// Beside the time of each restore: the CPU it took on all of its threads
// (cpu_s) and the peak of the process's resident memory while it ran
// (peak_MB, VmHWM set back to what was resident as it began; extra_MB, how
// far that peak rose above it). Each run of vergelijk-terugzetten is a
// process of its own, so an earlier sample's memory weighs on none.
//
// Each loft is made once and kept in VUDA_BENCH_MAP (default the temporary
// folder) with its archive, so that the program of an earlier build,
// compiled from this same source, times the same files; every sample is
// printed on a line "monster <name> <ours> <yardstick> [<cpu> <peak>]" for
// bench/vergelijk-terugzetten, which runs two builds pair by pair
// (VUDA_BENCH_RONDES=1: one sample a run).
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDA_BENCH=ON -DVUDA_TESTS=OFF
//   cmake --build build-rel --target terugzet_bench && build-rel/bench/terugzet_bench

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/HokVuller.h"
#include "bench/EersteTekening.h"
#include "bench/Geheugen.h"
#include "bench/Mediaan.h"
#include "bench/ProcesCpu.h"
#include "bench/Uitslagen.h"
#include "core/Schema.h"

namespace {

int GrootAantal() {
    const QByteArray n = qgetenv("VUDA_BENCH_GROOT");
    return n.isEmpty() ? 1000000 : n.toInt();
}

// The samples of each benchmark: VUDA_BENCH_RONDES, else `standaard`.
int Rondes(int standaard) {
    const QByteArray n = qgetenv("VUDA_BENCH_RONDES");
    return n.isEmpty() ? standaard : std::max(1, n.toInt());
}

// A loft kept on the disk between runs: the start folder "hok" and its
// archive "Bron.bck" beside it; "klaar" marks it whole.
struct Hok {
    QString map, start, archief;
    int tabellen = 0;
};

// The loft `naam` in VUDA_BENCH_MAP with its archive `archief`; `*klaar`
// when it was made whole before, else a start folder with its marker and
// empty tables, made anew.
Hok BeginHok(const QString& naam, const char* archief, bool* klaar) {
    const QString basis = qEnvironmentVariable("VUDA_BENCH_MAP", QDir::tempPath());
    Hok h;
    h.map = QDir(basis).filePath(naam);
    h.start = QDir(h.map).filePath("hok");
    h.archief = QDir(h.map).filePath(archief);
    h.tabellen = int(core::TabelNamen(core::TabelPlaats::DataLocatie).size() + core::TabelNamen(core::TabelPlaats::Startmap).size());
    *klaar = QFile::exists(QDir(h.map).filePath("klaar"));
    if (*klaar) return h;
    QDir(h.map).removeRecursively();
    QDir().mkpath(h.start);
    QFile(QDir(h.start).filePath("NLD.9")).open(QIODevice::WriteOnly);
    core::CreateTables(h.start, core::TabelPlaats::DataLocatie);
    core::CreateTables(h.start, core::TabelPlaats::Startmap);
    return h;
}

// The loft's archive, with its photos or without.
void Archiveer(const Hok& h, bool fotos) {
    const backup::ArchiefResultaat r = backup::SchrijfBackupArchief(h.archief, h.start, {}, fotos);
    if (!r.ok) {
        std::fprintf(stderr, "No archive: %s\n", qPrintable(r.fout));
        std::exit(1);
    }
}

Hok MaakHok(int prestaties) {
    bool klaar = false;
    Hok h = BeginHok(QStringLiteral("vuda-terugzet-bench-%1").arg(prestaties), "Bron.bck", &klaar);
    if (klaar) return h;
    backuptest::VulHok(h.start, 20000, 0, 1);
    // Each bird flies a flight once: enough flights for every result.
    bench::VulUitslagen(h.start, 20000, prestaties, std::max(50, prestaties / 20000 + 1));
    for (const char* naam : {"Settings.cfg", "Pluvak9.cfg"}) {
        QFile f(QDir(h.start).filePath(naam));
        f.open(QIODevice::WriteOnly);
        if (QByteArray(naam) == "Settings.cfg") f.write("EigenaarNaam=Bench\r\n");
    }
    Archiveer(h, false);
    QFile(QDir(h.map).filePath("klaar")).open(QIODevice::WriteOnly);
    return h;
}

const Hok& HokVan(int prestaties) {
    static std::map<int, Hok> hokken;
    auto it = hokken.find(prestaties);
    if (it == hokken.end()) {
        it = hokken.emplace(prestaties, MaakHok(prestaties)).first;
        qint64 bytes = 0;
        for (const QFileInfo& f : QDir(it->second.start).entryInfoList(QDir::Files)) bytes += f.size();
        std::printf("Loft with %d results: %.1f MB, archive %.1f MB\n", prestaties, bytes / 1e6,
                    QFileInfo(it->second.archief).size() / 1e6);
    }
    return it->second;
}

double Seconden(const QElapsedTimer& klok) { return klok.nsecsElapsed() / 1e9; }

// What the restores of this run leave beside the loft: the archives of the
// files they replaced.
void RuimVoorArchievenOp(const QString& start) {
    for (const QString& n : QDir(start).entryList({"VoorTerugzetten*.bck"}, QDir::Files)) QFile::remove(QDir(start).filePath(n));
}

// The samples of one benchmark: our time and the yardstick's, and where
// this process did the work, its CPU and peak memory (MB) with it.
struct Monsters {
    std::vector<double> ons, ref, cpu, piek, erbij;
    void Meld(benchmark::State& state, const QString& naam, const char* wat, const char* referentie) {
        const bool gemeten = cpu.size() == ons.size();
        for (size_t i = 0; i < ons.size(); ++i) {
            std::printf("monster %s %.4f %.4f", qPrintable(naam), ons[i], ref[i]);
            if (gemeten) std::printf(" %.4f %.1f", cpu[i], piek[i]);
            std::printf("\n");
        }
        const double a = bench::Mediaan(ons), b = bench::Mediaan(ref);
        state.counters["ref_s"] = b;
        state.counters["ratio"] = b > 0 ? a / b : 0;
        std::printf("%s: %.3f s, %s %.3f s, ratio %.2f", wat, a, referentie, b, b > 0 ? a / b : 0.0);
        if (gemeten) {
            state.counters["cpu_s"] = bench::Mediaan(cpu);
            state.counters["peak_MB"] = bench::Mediaan(piek);
            state.counters["extra_MB"] = bench::Mediaan(erbij);
            std::printf("; CPU %.3f s, peak %.1f MB (%.1f MB above its start)", bench::Mediaan(cpu), bench::Mediaan(piek),
                        bench::Mediaan(erbij));
        }
        std::printf(" (medians of %d)\n", int(ons.size()));
        std::fflush(stdout);
    }
};

// Samples of the restore of the loft's archive into the loft (the day
// `dag`), each followed by `opruimen` (not timed) and by the yardstick:
// `unzip -o` of the same archive, then every file it wrote and its folder
// on the disk, as the restore has them before it says done.
void MeetTerugzetten(benchmark::State& state, const Hok& h, int dag, const std::function<void()>& opruimen, const QString& naam,
                     const QString& wat, const std::function<void()>& vooraf = {}) {
    if (QStandardPaths::findExecutable("unzip").isEmpty()) return state.SkipWithError("unzip is not installed");
    const QString uit = QDir(h.map).filePath("uit");
    Monsters m;
    int n = 0;
    for (auto _ : state) {
        if (vooraf) vooraf();
        bench::Piek piek;
        piek.Begin();
        const double cpu = bench::ProcesCpu();
        QElapsedTimer klok;
        klok.start();
        const backup::TerugzetResultaat r =
            backup::Terugzetten(h.archief, h.start, {}, QDateTime(QDate(2026, 1, dag), QTime(0, 0, n++ % 60)));
        m.ons.push_back(Seconden(klok));
        m.cpu.push_back(bench::ProcesCpu() - cpu);
        piek.Einde();
        m.piek.push_back(piek.hoogste);
        m.erbij.push_back(piek.erbij);
        state.SetIterationTime(m.ons.back());
        if (!r.ok) return state.SkipWithError(r.melding.toStdString().c_str());
        opruimen();
        QDir(uit).removeRecursively();
        klok.start();
        const int code = QProcess::execute("sh", {"-c", "unzip -q -o \"$0\" -d \"$1\" && sync \"$1\"/* \"$1\"", h.archief, uit});
        m.ref.push_back(Seconden(klok));
        if (code != 0) return state.SkipWithError("unzip failed");
    }
    QDir(uit).removeRecursively();
    m.Meld(state, naam, qPrintable(wat), "unzip + sync");
}

void BM_Terugzetten(benchmark::State& state) {
    const Hok& h = HokVan(int(state.range(0)));
    MeetTerugzetten(
        state, h, 1, [&] { RuimVoorArchievenOp(h.start); }, QStringLiteral("terugzetten-%1").arg(state.range(0)),
        QStringLiteral("Restore, %1 results").arg(state.range(0)));
}

// A save into the loft's results and birds since its archive was made, by
// the sqlite3 shell (each table's header changes): what a restore then
// replaces differs from what it puts back. The restore puts the archive's
// tables back, so the loft is its archive again after each sample.
void BM_TerugzettenOverGewijzigd(benchmark::State& state) {
    const Hok& h = HokVan(int(state.range(0)));
    if (QStandardPaths::findExecutable("sqlite3").isEmpty()) return state.SkipWithError("sqlite3 is not installed");
    int keer = 0;
    const auto sla_op = [&] {
        ++keer;
        for (const char* tabel : {"PRESTATS.DB", "Duiven.db"})
            QProcess::execute("sqlite3", {QDir(h.start).filePath(tabel), QStringLiteral("PRAGMA user_version=%1").arg(keer)});
    };
    MeetTerugzetten(
        state, h, 4, [&] { RuimVoorArchievenOp(h.start); }, QStringLiteral("gewijzigd-%1").arg(state.range(0)),
        QStringLiteral("Restore over a loft saved into since, %1 results").arg(state.range(0)), sla_op);
}

// A loft of `fotos` photos beside its tables, and an archive of the same
// loft with as many other photos ("Fotos.bck"): restored into the loft, the
// archive's photos come beside the loft's own (a restore's cost for each
// member not yet there, in a folder of many files).
Hok MaakFotoHok(int fotos) {
    bool klaar = false;
    Hok h = BeginHok(QStringLiteral("vuda-terugzet-fotos-%1").arg(fotos), "Fotos.bck", &klaar);
    if (klaar) return h;
    backuptest::VulHok(h.start, 200, 0, 1);
    const auto schrijf = [&](const char* voor) {
        for (int i = 0; i < fotos; ++i) {
            QFile f(QDir(h.start).filePath(QStringLiteral("%1%2.jpg").arg(voor).arg(i, 6, 10, QChar('0'))));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(1024, char('a' + i % 26)));
        }
    };
    schrijf("N");
    Archiveer(h, true);
    for (const QString& n : QDir(h.start).entryList({"N*.jpg"}, QDir::Files)) QFile::remove(QDir(h.start).filePath(n));
    schrijf("F");
    QFile(QDir(h.map).filePath("klaar")).open(QIODevice::WriteOnly);
    return h;
}

void BM_TerugzettenNaastFotos(benchmark::State& state) {
    const int fotos = int(state.range(0));
    static std::map<int, Hok> hokken;
    if (!hokken.count(fotos)) hokken.emplace(fotos, MaakFotoHok(fotos));
    const Hok& h = hokken.at(fotos);
    // The archive's photos go again: the next restore brings them anew.
    MeetTerugzetten(
        state, h, 3,
        [&] {
            for (const QString& f : QDir(h.start).entryList({"N*.jpg", "VoorTerugzetten*.bck"}, QDir::Files))
                QFile::remove(QDir(h.start).filePath(f));
        },
        QStringLiteral("naast-fotos-%1").arg(fotos), QStringLiteral("Restore of %1 new photos into a loft of as many").arg(fotos));
}

int g_afbreken = -1;  // the point of the swap at which the child is killed

void Afbreken(int punt) {
    if (punt == g_afbreken) raise(SIGKILL);
}

// A restore of the loft's archive in a child process killed once half of
// the tables are swapped in; true when it was killed there.
bool AfgebrokenTerugzetten(const Hok& h, int n) {
    std::fflush(nullptr);
    const pid_t kind = fork();
    if (kind == 0) {
        g_afbreken = h.tabellen / 2;
        backup::SetWisselHaak(Afbreken);
        backup::Terugzetten(h.archief, h.start, {}, QDateTime(QDate(2026, 1, 2), QTime(0, 0, n % 60)));
        _exit(3);  // not killed: the swap never came to that point
    }
    int status = 0;
    return kind > 0 && waitpid(kind, &status, 0) == kind && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The work folders of swaps a start left in the loft.
QStringList Werkmappen(const Hok& h) {
    return QDir(h.start).entryList({QStringLiteral(".vuda-*"), QStringLiteral(".unzip-*")}, QDir::Dirs | QDir::Hidden);
}

void BM_StartNaAfbreken(benchmark::State& state) {
    const Hok& h = HokVan(int(state.range(0)));
    Monsters m;
    int n = 0;
    for (auto _ : state) {
        if (!AfgebrokenTerugzetten(h, n++)) return state.SkipWithError("the restore was not cut off in its swap");
        const long long na = bench::TimeToFirstPaint(VUDA_PROGRAM, h.start);
        if (na < 0) return state.SkipWithError("Vuda did not paint after the cut-off restore (did work wait?)");
        if (const QStringList werk = Werkmappen(h); !werk.isEmpty())
            return state.SkipWithError(qPrintable(QStringLiteral("the start left ") + werk.join(u' ')));
        const long long zonder = bench::TimeToFirstPaint(VUDA_PROGRAM, h.start);
        if (zonder < 0) return state.SkipWithError("Vuda did not paint with nothing to settle");
        m.ons.push_back(double(na) / 1e9);
        m.ref.push_back(double(zonder) / 1e9);
        state.SetIterationTime(m.ons.back());
        RuimVoorArchievenOp(h.start);
    }
    m.Meld(state, QStringLiteral("start-%1").arg(state.range(0)),
           qPrintable(QStringLiteral("Start to its first paint after a cut-off restore, %1 results").arg(state.range(0))),
           "a start with nothing to settle");
}

BENCHMARK(BM_Terugzetten)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rondes(5));
BENCHMARK(BM_StartNaAfbreken)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rondes(5));
BENCHMARK(BM_Terugzetten)->Arg(GrootAantal())->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rondes(3));
BENCHMARK(BM_StartNaAfbreken)->Arg(GrootAantal())->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rondes(3));
BENCHMARK(BM_TerugzettenOverGewijzigd)->Arg(100000)->Arg(GrootAantal())->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rondes(3));
BENCHMARK(BM_TerugzettenNaastFotos)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rondes(3));

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("VUDA_QUIT_AFTER_START", "1", 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
