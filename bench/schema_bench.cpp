// What holding a table's SQL against its declaration costs when a table is
// opened: the check alone on an open connection, and the whole opening of a
// table (which runs it), over every table of a data location.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "core/Schema.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/TableFile.h"

namespace {

struct Location {
    QTemporaryDir dir;
    QStringList names = core::TabelNamen(core::TabelPlaats::DataLocatie);
    Location() { core::CreateTables(dir.path(), core::TabelPlaats::DataLocatie); }
};

void BM_SchemaCheck(benchmark::State& state) {
    Location loc;
    std::vector<std::pair<sqlite3*, const db::TableDef*>> open;
    for (const QString& name : loc.names) {
        sqlite3* conn = nullptr;
        sqlite3_open_v2(QFile::encodeName(QDir(loc.dir.path()).filePath(name)).constData(), &conn, SQLITE_OPEN_READONLY, nullptr);
        db::ConfigureConnection(conn);
        open.emplace_back(conn, core::FindTableDef(name));
    }
    for (auto _ : state)
        for (const auto& [conn, def] : open) benchmark::DoNotOptimize(db::SchemaProblems(conn, *def));
    for (const auto& [conn, def] : open) sqlite3_close(conn);
    state.counters["tabellen"] = double(open.size());
    state.counters["per_tabel"] = benchmark::Counter(double(state.iterations()) * double(open.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SchemaCheck)->Unit(benchmark::kMillisecond);

void BM_OpenTable(benchmark::State& state) {
    Location loc;
    for (auto _ : state)
        for (const QString& name : loc.names) benchmark::DoNotOptimize(db::TableFile::Open(loc.dir.path(), name));
    state.counters["per_tabel"] = benchmark::Counter(double(state.iterations()) * double(loc.names.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
