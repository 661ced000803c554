// Deleting a flight with 5,000 results: two table files ("PRESTATS.DB" and
// "VLUCHTEN.db") saved together through one attached connection, against
// raw SQLite doing the same on the same files.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Mediaan.h"

#include "core/Schema.h"
#include "core/Unit3.h"
#include "flights/VluOndLogica.h"
#include "platform/db/Dataset.h"

namespace {

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", sql, err);
        sqlite3_free(err);
        abort();
    }
}

// A start folder with the flight of 14-05-2022 "A" and its 5,000 results,
// and 500 results of another flight.
struct Loft {
    QTemporaryDir dir;
    QString vluchten, prestats;
    Loft() {
        QDir::setCurrent(dir.path());
        core::CreateTables(dir.path(), core::TabelPlaats::DataLocatie);
        vluchten = QDir(dir.path()).filePath("VLUCHTEN.db");
        prestats = QDir(dir.path()).filePath("PRESTATS.DB");
        sqlite3* db = Raw();
        Exec(db, "BEGIN");
        Exec(db, "INSERT INTO vl.data (Vluchtdatum, Vluchtcode) VALUES ('2022-05-21', 'A')");
        Exec(db, "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Vluchtdatum, Vluchtcode) "
                 "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 500) "
                 "SELECT 2021, 'NL', 500000 + v, '2022-05-21', 'A' FROM n");
        Exec(db, "COMMIT");
        sqlite3_close(db);
        Refill();
    }
    // PRESTATS.DB as main, VLUCHTEN.db attached as "vl".
    sqlite3* Raw() const {
        sqlite3* db = nullptr;
        sqlite3_open(prestats.toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 5000);
        Exec(db, "PRAGMA journal_mode=DELETE");
        Exec(db, "PRAGMA synchronous=FULL");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS vl", -1, &st, nullptr);
        const QByteArray v = vluchten.toUtf8();
        sqlite3_bind_text(st, 1, v.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
        Exec(db, "PRAGMA vl.synchronous=FULL");
        return db;
    }
    void Refill() const {
        sqlite3* db = Raw();
        Exec(db, "BEGIN");
        Exec(db, "INSERT INTO vl.data (Vluchtdatum, Vluchtcode) VALUES ('2022-05-14', 'A')");
        Exec(db, "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Vluchtdatum, Vluchtcode) "
                 "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 5000) "
                 "SELECT 2021, 'NL', 100000 + v, '2022-05-14', 'A' FROM n");
        Exec(db, "COMMIT");
        sqlite3_close(db);
    }
};

// The program's flight delete: the results one by one through a cursor,
// then the flight, all in one transaction over both files.
void BM_FlightDelete_Project(benchmark::State& state) {
    Loft loft;
    core::TDM dm;
    core::DM = &dm;
    dm.tbVluchten.Open();
    dm.tbPrest.Open();
    for (auto _ : state) {
        state.PauseTiming();
        dm.tbVluchten.Refresh();
        if (!dm.tbVluchten.FindKey({QDate(2022, 5, 14), "A"})) state.SkipWithError("no flight");
        state.ResumeTiming();
        flights::VerwijderVlucht();
        state.PauseTiming();
        loft.Refill();
        state.ResumeTiming();
    }
    core::DM = nullptr;
}
BENCHMARK(BM_FlightDelete_Project)->Unit(benchmark::kMillisecond)->Iterations(5);

// Raw SQLite on the same files, timed with the opening of its connections;
// the loft is filled again outside the timing.
template <typename Work>
void RunRaw(benchmark::State& state, Work work) {
    Loft loft;
    for (auto _ : state) {
        work(loft);
        state.PauseTiming();
        loft.Refill();
        state.ResumeTiming();
    }
}

constexpr const char* kResults = "DELETE FROM main.data WHERE Vluchtdatum='2022-05-14' AND Vluchtcode='A'";
constexpr const char* kFlight = "DELETE FROM vl.data WHERE Vluchtdatum='2022-05-14' AND Vluchtcode='A'";

// One attached transaction, the results row by row (one DELETE per result
// by rowid): what the cursor path costs at the least.
void BM_FlightDelete_RawRowByRow(benchmark::State& state) {
    RunRaw(state, [](const Loft& loft) {
        sqlite3* db = loft.Raw();
        Exec(db, "BEGIN IMMEDIATE");
        std::vector<sqlite3_int64> rows;
        sqlite3_stmt* sel = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM main.data WHERE Vluchtdatum='2022-05-14' AND Vluchtcode='A'", -1, &sel, nullptr);
        while (sqlite3_step(sel) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(sel, 0));
        sqlite3_finalize(sel);
        sqlite3_stmt* del = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM main.data WHERE rowid=?", -1, &del, nullptr);
        for (auto r : rows) {
            sqlite3_bind_int64(del, 1, r);
            sqlite3_step(del);
            sqlite3_reset(del);
        }
        sqlite3_finalize(del);
        Exec(db, kFlight);
        Exec(db, "COMMIT");
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FlightDelete_RawRowByRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// One attached transaction, one DELETE per file.
void BM_FlightDelete_RawSetWise(benchmark::State& state) {
    RunRaw(state, [](const Loft& loft) {
        sqlite3* db = loft.Raw();
        Exec(db, "BEGIN IMMEDIATE");
        Exec(db, kResults);
        Exec(db, kFlight);
        Exec(db, "COMMIT");
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FlightDelete_RawSetWise)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same two DELETEs committed file after file (not atomic): the price
// of the super journal is the difference with the one above.
void BM_FlightDelete_RawFileAfterFile(benchmark::State& state) {
    RunRaw(state, [](const Loft& loft) {
        sqlite3* db = loft.Raw();
        Exec(db, "BEGIN IMMEDIATE");
        Exec(db, kResults);
        Exec(db, "COMMIT");
        Exec(db, "BEGIN IMMEDIATE");
        Exec(db, kFlight);
        Exec(db, "COMMIT");
        sqlite3_close(db);
    });
}
BENCHMARK(BM_FlightDelete_RawFileAfterFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// The ratio of the program's delete to each raw way, from the medians of the runs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    static std::map<std::string, std::vector<double>> times;  // milliseconds per run, by benchmark
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& r : runs)
                if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const std::string project = "BM_FlightDelete_Project/iterations:5";
    if (!times.count(project)) return 0;
    const double p = bench::Mediaan(times[project]);
    for (const auto& [name, runs] : times) {
        if (name == project || runs.empty()) continue;
        std::printf("Delete of a flight with 5,000 results: project %.1f ms, %s %.1f ms, ratio %.2f\n", p, name.c_str(),
                    bench::Mediaan(runs), p / bench::Mediaan(runs));
    }
    return 0;
}
