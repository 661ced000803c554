// Opening a table beside another program's writer that commits every 1-2
// ms (a bird taken out and put back in one transaction), in a process of
// its own (db::testing::StreamingWriter). Each iteration opens the table
// through the layer and reads its first row; the counters give the slowest
// open and the opens refused.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/LockHolder.h"

namespace {

// Measures opening and reading a table while another process keeps writing to it. The loft creates
// the table from this definition, fills it over its own SQLite connection and closes that before
// the writer starts. A refused open is counted and the run goes on, so the counters cover every
// iteration.
db::TableDef BirdsDef() {
    db::TableDef d;
    d.fileName = "Duiven.db";
    d.fields = {db::IntField("DuifJaar"), db::TextField("DuifOrgan", 5), db::TextField("DuifRing", 7),
                db::TextField("Duifnaam", 20), db::MemoField("Notities", 200)};
    d.primaryKey = {"DuifJaar", "DuifOrgan", "DuifRing"};
    d.indexes = {{"OpNaam", {"Duifnaam"}, false, true, false}};
    return d;
}

struct Loft {
    QTemporaryDir dir;
    QString path;
    // Declared after the folder, so it is destroyed first and the writer is gone before the folder
    // is removed.
    std::unique_ptr<db::testing::StreamingWriter> writer;
    Loft() {
        db::TableFile::Create(dir.path(), BirdsDef());
        path = QDir(dir.path()).filePath("Duiven.db");
        sqlite3* conn = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &conn);
        // Starts at 2, giving 1,999 birds from 0000002 to 0002000. Ring 0000001 is left to the
        // writer, whose first delete finds nothing and whose insert then cannot clash with the
        // primary key.
        sqlite3_exec(conn,
                     "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Duifnaam) "
                     "SELECT 2024, 'NL', printf('%07d', i), printf('Duif %d', i) FROM n",
                     nullptr, nullptr, nullptr);
        sqlite3_close(conn);
        writer = std::make_unique<db::testing::StreamingWriter>(
            path,
            "DELETE FROM data WHERE DuifRing = '0000001'; "
            "INSERT INTO data (DuifJaar, DuifOrgan, DuifRing, Duifnaam) VALUES (2024, 'NL', '0000001', 'Een')",
            1);
    }
};

void BM_OpenBesideABusyWriter(benchmark::State& state) {
    Loft loft;
    // Skipping does not return: the loop below then runs no iterations, and the counters are still
    // set.
    if (!loft.writer->Writes()) state.SkipWithError("the writer does not write");
    double slowest = 0;
    long refused = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        try {
            db::Dataset ds("tbDuiven");
            ds.SetDatabaseName(loft.dir.path());
            ds.SetTableName("Duiven.db");
            ds.Open();
            benchmark::DoNotOptimize(ds.FieldByName("DuifRing").AsString());
            ds.Close();
        } catch (const db::DbError&) {
            ++refused;
        }
        // Reached after a refusal too, so a refused open also counts towards the slowest time.
        // 2,500,000 ns becomes 2.5 ms.
        db::TableFile::EndReads();
        slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["refused"] = double(refused);
}
BENCHMARK(BM_OpenBesideABusyWriter)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
