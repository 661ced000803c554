// The placing table of one flight with 5,000 results (20,000 birds, 100,000
// results in all), against raw SQLite inserting the same 5,000 rows into an
// empty placing table in one transaction. The ratio project/raw is printed.

#include <benchmark/benchmark.h>

#include "bench/Mediaan.h"
#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "flights/PresVlu2Logica.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

namespace {

constexpr int kDuiven = 20000;
constexpr int kResultaten = 5000;  // of the flight that is placed
// One flight of 5,000 and 95 of 1,000 make the 100,000 results.
constexpr int kVluchten = 96;      // the others have 1,000 results each
// Date of flight 0, the one that is placed. VulTabellen writes it and the Hok constructor looks it
// up, so both must use this constant.
const QDate kDatum(2024, 5, 4);

QString Ring(int i) { return QString::number(1000000 + i); }

// Bird i has year 2020 + i % 4. The results rebuild year and ring from the bird index in the same
// way; if the two formulas differ, results no longer match a bird.
void VulTabellen(const QString& map) {
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    for (int i = 0; i < kDuiven; ++i)
        duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Geslacht"},
                       {qint64(2020 + i % 4), QStringLiteral("NL"), Ring(i), QStringLiteral("Duif %1").arg(i),
                        i % 2 ? QStringLiteral("M") : QStringLiteral("V")});
    duiven->Commit();
    auto vluchten = db::TableFile::Open(map, "VLUCHTEN.db");
    auto prestats = db::TableFile::Open(map, "PRESTATS.DB");
    vluchten->Begin();
    prestats->Begin();
    // The fixed seed gives the same loft on every run. The draws stand in a braced list, which is
    // evaluated from left to right, so their order is fixed too.
    std::mt19937 rnd(11);
    for (int v = 0; v < kVluchten; ++v) {
        // All flights have code A, so only the date, seven days apart, tells them apart.
        const QString datum = kDatum.addDays(v * 7).toString(Qt::ISODate);
        const int n = v == 0 ? kResultaten : 1000;
        vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "AantalDuiven(1)", "AantalDuiven(2)"},
                         {datum, QStringLiteral("A"), QStringLiteral("Losplaats %1").arg(v), 300.0, qint64(n), qint64(n / 2)});
        for (int r = 0; r < n; ++r) {
            // Steps of 4 keep the birds of one flight distinct as long as r * 4 stays below
            // 20,000, which 5,000 results just fill. Flight 1, result 4999 gives 131 + 19996 =
            // 20127, so bird 127.
            const int d = (v * 131 + r * 4) % kDuiven;
            // Results 0, 3, 6 and so on have no prize and no points; these are stored as null, not
            // as 0. The places are drawn at random, so one place can occur more than once in a
            // flight.
            const bool prijs = r % 3 != 0;
            prestats->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Snelheid", "Opmerking",
                              "Prijs(1)", "Punten(1)", "Prijs(2)", "KloktijdDatum", "KloktijdUur", "KloktijdMin",
                              "KloktijdSec", "Getekende"},
                             {qint64(2020 + d % 4), QStringLiteral("NL"), Ring(d), datum, QStringLiteral("A"),
                              1200.0 + rnd() % 4000 / 10.0, r % 10 ? QString() : QStringLiteral("Laat"),
                              prijs ? QVariant(qint64(1 + rnd() % n)) : QVariant(), prijs ? QVariant(10.5) : QVariant(),
                              r % 5 ? QVariant() : QVariant(qint64(1 + rnd() % (n / 2))), datum, qint64(10 + r % 8),
                              qint64(r % 60), qint64(rnd() % 60), qint64(r % 2)});
        }
    }
    vluchten->Commit();
    prestats->Commit();
    db::TableFile::Open(map, "Eigenaar.db")->Insert({"Key"}, {QStringLiteral("E1")});
}

// The folder is declared first and so destroyed last, after the data module with its open tables.
struct Hok {
    testsupport::TempFolder start;
    core::MeldingOpname meldingen;
    std::unique_ptr<core::TDM> dm;
    Hok() {
        start.Write("NLD.9", "");
        // Both groups of tables are created in the same folder, before they are filled and opened.
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        VulTabellen(start.Path());
        dm = std::make_unique<core::TDM>();
        // OpenAllTables receives no data module, so the global pointer is set first. The object
        // stays owned by dm.
        core::DM = dm.get();
        core::OpenAllTables(QString());
        // VulKlassering has no arguments; the flight cursor is put on flight 0 here, whose 5,000
        // results the row check below expects.
        dm->tbVluchten.FindKey({kDatum, QStringLiteral("A")});
    }
};

Hok& TheHok() {
    // Built at the first call and then shared. Callers must make that call before they start a
    // clock, or filling the loft is counted.
    static Hok hok;
    return hok;
}

// Raw SQLite: the same number of rows of the placing table's width, bound
// and inserted in one transaction into a new file, closed (so synced).
double RawInsertMs(const QString& map) {
    const QString naam = QStringLiteral("Raw.db");
    // A copy, so that the new file name does not change the shared definition. The raw table gets
    // the same columns as the placing table under a name of its own.
    db::TableDef def = *core::FindTableDef(QStringLiteral("PresKlas.DB"));
    def.fileName = naam;
    db::TableFile::Create(map, def);
    // The clock starts after the table is created and stops after the close, so opening,
    // preparing, inserting and committing are counted, but creating and removing the file are not.
    const auto begin = std::chrono::steady_clock::now();
    sqlite3* conn = nullptr;
    sqlite3_open(QDir(map).filePath(naam).toUtf8().constData(), &conn);
    // Synchronous FULL makes the commit wait for the disk. Without BEGIN every insert would be a
    // transaction of its own, with its own sync.
    sqlite3_exec(conn, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr, nullptr);
    QStringList kolommen, vragen;
    // Columns and placeholders come from the definition, so the statement follows the schema when
    // a field is added.
    for (const auto& f : def.fields) {
        kolommen << db::QuoteIdent(f.name);
        vragen << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO data(%1) VALUES(%2)").arg(kolommen.join(','), vragen.join(',')).toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(conn, sql.constData(), -1, &st, nullptr);
    for (int r = 0; r < kResultaten; ++r) {
        // Parameters count from 1. sqlite3_reset keeps old bindings, so all are set to null before
        // the few filled columns get their values.
        for (int c = 1; c <= int(def.fields.size()); ++c) sqlite3_bind_null(st, c);
        sqlite3_bind_double(st, 1, r * 0.01);
        sqlite3_bind_int(st, 2, 2020 + r % 4);
        sqlite3_bind_text(st, 3, "NL", 2, SQLITE_STATIC);
        const QByteArray ring = Ring(r).toUtf8();
        // The ring text ends with this pass, so SQLite must copy it (TRANSIENT). The literal "NL"
        // lives on and can be used in place (STATIC).
        sqlite3_bind_text(st, 4, ring.constData(), int(ring.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 7, 1300.5);
        sqlite3_bind_int(st, 9, r);
        sqlite3_bind_int(st, int(def.fields.size()), r + 1);
        sqlite3_step(st);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(st);
    }
    // sqlite3_close refuses a connection that still has statements, so this comes first.
    sqlite3_finalize(st);
    sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(conn);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    db::TableFile::Remove(map, naam);
    return ms;
}

// Filled by the reporter in main while the benchmarks run, and read there afterwards for the
// ratio.
std::vector<double> g_raw, g_project;  // milliseconds per run

void BM_RawInsertPlacingRows(benchmark::State& state) {
    const QString map = TheHok().start.Path();
    for (auto _ : state) {
        const double ms = RawInsertMs(map);
        // The library expects seconds. Only this value counts, because the benchmark is registered
        // with manual time.
        state.SetIterationTime(ms / 1000);
    }
}

void BM_VulKlassering(benchmark::State& state) {
    Hok& hok = TheHok();
    for (auto _ : state) flights::VulKlassering();
    // The count after several runs must still be 5,000, which shows that a run replaces the rows
    // of the one before. The last order number must match it as well.
    if (hok.dm->tbPresKlas.RecordCount() != kResultaten) state.SkipWithError("rows");
    hok.dm->tbPresKlas.Last();
    if (hok.dm->tbPresKlas.FieldByName("Volgnummer").AsInteger() != kResultaten) state.SkipWithError("order numbers");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The ratio is taken from medians of a few runs of each.
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs) {
                // With repetitions the library also reports aggregates such as mean and median;
                // mixing those in would distort the medians.
                if (r.run_type != Run::RT_Iteration) continue;  // the median is taken below
                // The time comes in the unit of the run. Anything but milliseconds is taken as
                // nanoseconds: 2,500,000 x 1e-6 = 2.5 ms. Names with "Raw" go to g_raw and all
                // others to g_project, so a new benchmark would count as project.
                const double ms = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1.0 : 1e-6);
                (r.benchmark_name().find("Raw") != std::string::npos ? g_raw : g_project).push_back(ms);
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    // The first placing table of a fresh process, the loft just opened.
    {
        // Builds the loft before the clock starts. This measurement must precede the registered
        // runs, which would otherwise have warmed up the process.
        TheHok();
        const auto t0 = std::chrono::steady_clock::now();
        flights::VulKlassering();
        const double first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double raw = RawInsertMs(TheHok().start.Path());
        std::printf("First placing table in a fresh process: %.1f ms, raw SQLite %.1f ms, ratio %.2f\n", first, raw, first / raw);
    }
    benchmark::RegisterBenchmark("BM_RawInsertPlacingRows", BM_RawInsertPlacingRows)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_VulKlassering", BM_VulKlassering)->Unit(benchmark::kMillisecond)->MinTime(0.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A reported run adds one averaged time, however many iterations it had. More values to take a
    // median from come only with the library's repetitions option.
    const double raw = bench::Mediaan(g_raw), project = bench::Mediaan(g_project);
    // Both medians must be above zero, which also guards the division by raw.
    if (raw > 0 && project > 0)
        std::printf("Placing table of 5,000 results (median of %zu runs): project %.1f ms, raw SQLite %.1f ms, ratio %.2f\n",
                    g_project.size(), project, raw, project / raw);
    return 0;
}
