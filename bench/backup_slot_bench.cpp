// How long a backup keeps another workstation's saves out, against how long
// the backup takes: the automatic backup of a loft of 20,000 birds with
// 100,000 results (about 35 MB of tables), and of the same loft whose
// results' table is grown to 250 MB. Beside each backup another process
// saves one result after another into the results' table, waiting for any
// lock as long as it takes; the longest of its saves is how long the backup
// kept it out. The time the backup held the loft's locks is also taken from
// the table layer's steps ("locked together" to "let go"), where the build
// has them.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVUDA_BENCH=ON -DVUDA_TESTS=OFF
//   cmake --build build-bench --target backup_slot_bench && build-bench/bench/backup_slot_bench

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <thread>

#include "backup/Backup.h"
#include "backup/tests/AnderProces.h"
#include "backup/tests/HokVuller.h"
#include "bench/BenchHok.h"
#include "bench/Mediaan.h"
#include "platform/db/TableFile.h"

namespace {

struct Hok {
    BenchHok hok;
    explicit Hok(qint64 resultatenBytes) {
        backuptest::VulHok(hok.start.Path(), 20000, 100000, 1);
        hok.start.Write("Settings.cfg", "EigenaarNaam=Bench\r\n");
        const QString prestaties = hok.start.File("PRESTATS.DB");
        // Grown with results of more flights of the same birds, a million
        // rows at a time, until the table is that large.
        for (int blok = 1; QFileInfo(prestaties).size() < resultatenBytes; ++blok) {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(prestaties).constData(), &db);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
                               "INSERT INTO data(DuifJaar, DuifOrgan, DuifRing, Vluchtdatum, Vluchtcode, Opmerking, Snelheid) "
                               "SELECT 2020 + i % 5, 'NL', printf('%07d', i % 20000), date('2025-04-01', '+' || (i / 20000) || ' days'), "
                               "'B' || ?1, 'Vlucht ' || (i % 997) || ' goed', 1100 + (i % 4000) / 10.0 FROM n",
                               -1, &st, nullptr);
            sqlite3_bind_int(st, 1, blok);
            sqlite3_step(st);
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        std::printf("Loft of 20,000 birds: PRESTATS.DB %.1f MB, Duiven.db %.1f MB\n", QFileInfo(prestaties).size() / 1e6,
                    QFileInfo(hok.start.File("Duiven.db")).size() / 1e6);
    }
};

Hok& HokVan(qint64 bytes) {
    static std::map<qint64, std::unique_ptr<Hok>> hokken;
    auto& h = hokken[bytes];
    if (!h) h = std::make_unique<Hok>(bytes);
    return *h;
}

// Waits a millisecond at a time, so that the longest save is measured to
// the millisecond rather than to the engine's own growing pauses.
int WachtEenMilliseconde(void*, int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// Another workstation saving results into the table, one after the other,
// until stopped: the longest a save took, in seconds.
class Opslaander {
public:
    explicit Opslaander(const QString& tabel)
        : proces_([pad = QFile::encodeName(tabel)](const backuptest::Gang& gang) {
              sqlite3* db = nullptr;
              sqlite3_stmt* st = nullptr;
              sqlite3_open_v2(pad.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
              sqlite3_busy_handler(db, WachtEenMilliseconde, nullptr);
              sqlite3_prepare_v2(db,
                                 "INSERT INTO data(DuifJaar, DuifOrgan, DuifRing, Vluchtdatum, Vluchtcode) "
                                 "VALUES (2026, 'NL', printf('%07d', ?1), '2026-06-01', 'W1')",
                                 -1, &st, nullptr);
              double langste = 0;
              for (int i = 0; !gang.Gestopt(); ++i) {
                  QElapsedTimer klok;
                  klok.start();
                  sqlite3_bind_int(st, 1, i);
                  const int rc = sqlite3_step(st);
                  sqlite3_reset(st);
                  langste = std::max(langste, klok.nsecsElapsed() / 1e9);
                  if (rc != SQLITE_DONE) break;
                  gang.Gedaan();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
              sqlite3_exec(db, "DELETE FROM data WHERE Vluchtcode = 'W1'", nullptr, nullptr, nullptr);
              sqlite3_finalize(st);
              sqlite3_close(db);
              return langste;
          }) {}
    double Stop() { return proces_.Stop(); }

private:
    backuptest::AnderProces<double> proces_;
};

void BM_Vergrendeld(benchmark::State& state) {
    Hok& h = HokVan(state.range(0) << 20);
    std::vector<double> backup, slot, wacht;
    QElapsedTimer klok;
    qint64 vast = -1, los = -1;
    db::TableFile::ObserveSteps([&](const char* stap) {
        if (std::string(stap) == "locked together") vast = klok.nsecsElapsed();
        if (std::string(stap) == "let go") los = klok.nsecsElapsed();
    });
    int n = 0;
    for (auto _ : state) {
        const QString naam = backup::AutoBackupNaam(QDate(2026, 1, 1).addDays(n++));
        Opslaander opslaander(h.hok.start.File("PRESTATS.DB"));
        vast = los = -1;
        klok.start();
        const backup::ArchiefResultaat r = backup::SchrijfAutoBackup(naam, h.hok.start.Path(), {});
        backup.push_back(klok.nsecsElapsed() / 1e9);
        wacht.push_back(opslaander.Stop());
        slot.push_back(vast >= 0 && los >= vast ? (los - vast) / 1e9 : 0);
        state.SetIterationTime(backup.back());
        if (!r.ok) {
            state.SkipWithError(r.fout.toStdString().c_str());
            break;
        }
        QFile::remove(h.hok.start.File(naam));
    }
    db::TableFile::ObserveSteps({});
    if (backup.empty()) return;
    state.counters["backup_s"] = bench::Mediaan(backup);
    state.counters["locks_s"] = bench::Mediaan(slot);
    state.counters["longest_save_s"] = bench::Mediaan(wacht);
    std::printf("Automatic backup, results' table of at least %lld MB: backup %.2f s, locks held %.3f s, longest save "
                "beside it %.3f s (medians of %d)\n",
                static_cast<long long>(state.range(0)), bench::Mediaan(backup), bench::Mediaan(slot), bench::Mediaan(wacht),
                int(backup.size()));
}

BENCHMARK(BM_Vergrendeld)->Arg(0)->Arg(250)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
