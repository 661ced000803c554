// The text search of the pigeon search over a loft of 20,000 and of 200,000
// birds (alternately "jansen" and "vlieger", so that many marks change each
// time), against raw SQLite reading every bird and matching each text
// column without regard to case. The ratio project/raw is printed. Beside
// it, the replacement of a pigeon code in every bird (alternately A by B
// and back, so that every bird is written each time). The searches and the
// replacement report the resident memory at its peak during a call
// (peak_MB, of the whole process) and how far it rose in the call (extra_MB).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <memory>
#include <vector>
#include <strings.h>
#include <type_traits>

#include "pigeons/DfcToevRegels.h"
#include "pigeons/ZoekRingTekst.h"
#include "bench/BenchHok.h"
#include "bench/Geheugen.h"
#include "bench/Mediaan.h"
#include "platform/db/TableFile.h"

namespace {

struct Hok : BenchHok {
    int duiven;
    explicit Hok(int n) : duiven(n) {
        const char* namen[] = {"Blauwe", "Rode", "Witpen", "Schalie", "Kras", "Vale", "Zwarte", "Donkere"};
        const char* fokkers[] = {"Jansen", "Pietersen", "De Vries", "Van Dijk", "Bakker", "Visser", "Smit", "Mulder"};
        auto duiven = db::TableFile::Open(start.Path(), "Duiven.db");
        duiven->Begin();
        for (int i = 0; i < n; ++i) {
            const QString ring = QString::number(1000000 + i * 3 % 8000000);
            duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Duifcode1", "Fokker", "Kleur", "Land", "VaderJaar",
                            "VaderOrgan", "VaderRing", "Geslacht", "Dad", "DuifRingKort", "Notities", "Ras"},
                           {qint64(2000 + i % 25), QStringLiteral("NL"), ring, QStringLiteral("%1 %2").arg(namen[i % 8]).arg(i),
                            QStringLiteral("A"), QString(fokkers[i % 7]), QStringLiteral("Blauw"), QStringLiteral("NL"),
                            qint64(1999 + i % 25), QStringLiteral("NL"), QString::number(2000000 + i),
                            i % 2 ? QStringLiteral("M") : QStringLiteral("V"), QString(QChar('A' + i % 10)), ring.right(3),
                            i % 5 ? QString() : QStringLiteral("Goede vlieger, eerste prijs"), QStringLiteral("Janssen")});
        }
        duiven->Commit();
        OpenDataModule();
    }
};

std::unique_ptr<Hok> hok;

Hok& TheHok(int n) {
    if (!hok || hok->duiven != n) {
        hok.reset();
        hok = std::make_unique<Hok>(n);
    }
    return *hok;
}

// The times of every run (one per repetition), by number of birds.
std::map<int, std::vector<double>> g_raw, g_project;

void BM_RawTextSearch(benchmark::State& state) {
    const int n = int(state.range(0));
    const QString pad = QDir(TheHok(n).start.Path()).filePath("Duiven.db");
    sqlite3* conn = nullptr;
    sqlite3_open_v2(pad.toUtf8().constData(), &conn, SQLITE_OPEN_READONLY, nullptr);
    int i = 0;
    for (auto _ : state) {
        const char* zoek = i++ % 2 ? "vlieger" : "jansen";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(conn, "SELECT * FROM data", -1, &st, nullptr);
        int gevonden = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                if (t && strcasestr(t, zoek)) {
                    ++gevonden;
                    break;
                }
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(gevonden);
    }
    sqlite3_close(conn);
}

// The number a call of the search or the replacement gives: the count
// itself, or the outcome that holds it (`aantal`), so that the benchmark
// runs against the builds of either.
template <class Uitkomst>
int Aantal(const Uitkomst& uitkomst) {
    if constexpr (std::is_integral_v<Uitkomst>) return uitkomst;
    else return uitkomst.aantal;
}

void ReportPeak(benchmark::State& state, const bench::Piek& piek) {
    state.counters["peak_MB"] = piek.hoogste;
    state.counters["extra_MB"] = piek.erbij;
}

void BM_TextSearch(benchmark::State& state) {
    const int n = int(state.range(0));
    db::Dataset& ds = TheHok(n).dm->tbZoekRing;
    // Alternately from one run of the benchmark to the next too (a run of
    // one call each), so that each call changes the marks.
    static int i = 0;
    bench::Piek piek;
    for (auto _ : state) {
        state.PauseTiming();
        piek.Begin();
        state.ResumeTiming();
        const int gevonden = Aantal(pigeons::MarkeerZoektekst(ds, i++ % 2 ? QStringLiteral("vlieger") : QStringLiteral("jansen")));
        state.PauseTiming();
        piek.Einde();
        state.ResumeTiming();
        if (gevonden == 0) {
            state.SkipWithError("nothing found");
            break;
        }
    }
    ReportPeak(state, piek);
}

void BM_CodeReplace(benchmark::State& state) {
    const int n = int(state.range(0));
    db::Dataset& ds = TheHok(n).dm->tbZoekRing;
    if (!ds.Active()) ds.Open();
    ds.SetFiltered(false);
    bench::Piek piek;
    for (auto _ : state) {
        state.PauseTiming();
        // From the code the birds hold now: every run of the benchmark goes on from the last.
        ds.First();
        const bool terug = ds.FieldByName(QStringLiteral("Duifcode1")).AsString() == QStringLiteral("B");
        piek.Begin();
        state.ResumeTiming();
        const int vervangen = Aantal(pigeons::VervangDuifcodes(ds, terug ? QStringLiteral("B") : QStringLiteral("A"),
                                                               terug ? QStringLiteral("A") : QStringLiteral("B")));
        state.PauseTiming();
        piek.Einde();
        state.ResumeTiming();
        if (vervangen != n) {
            state.SkipWithError(("replaced " + std::to_string(vervangen) + " birds").c_str());
            break;
        }
    }
    ReportPeak(state, piek);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs) {
                const std::string naam = r.benchmark_name();
                const int n = std::atoi(naam.substr(naam.find(':') + 1).c_str());
                if (r.run_type != Run::RT_Iteration) continue;  // the median is taken below
                if (naam.find("TextSearch") == std::string::npos) continue;
                (naam.find("Raw") != std::string::npos ? g_raw : g_project)[n].push_back(r.GetAdjustedRealTime());
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    for (int n : {20000, 200000}) {
        benchmark::RegisterBenchmark("BM_RawTextSearch", BM_RawTextSearch)->Arg(n)->ArgName("duiven")->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_TextSearch", BM_TextSearch)->Arg(n)->ArgName("duiven")->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_CodeReplace", BM_CodeReplace)->Arg(n)->ArgName("duiven")->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& [n, raws] : g_raw) {
        if (!g_project.count(n) || raws.empty()) continue;
        const double raw = bench::Mediaan(raws), project = bench::Mediaan(g_project[n]);
        if (raw > 0)
            std::printf("Text search over %d birds (median of %zu runs): project %.1f ms, raw SQLite %.1f ms, ratio %.2f\n", n,
                        g_project[n].size(), project, raw, project / raw);
    }
    hok.reset();
    return 0;
}
