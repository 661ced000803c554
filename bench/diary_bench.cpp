// The diary and the purchases and sales overview on a loft of 20,000 birds
// with 5,000 diary entries and 50,000 diary bird rows: showing a month with
// its marks, adding a selection of 2,000 birds to an entry, and the
// overview of 5,000 sales.

#include <benchmark/benchmark.h>

#include <QDate>

#include "bench/BenchHok.h"
#include "contacts/Verkopen.h"
#include "diary/Dagboek.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"

namespace {

constexpr int kDuiven = 20000;
constexpr int kEntries = 5000;
constexpr int kDuivenPerEntry = 10;  // 50,000 bird rows
// The first day of the diary and of the sales. The months shown below are counted from it too.
const QDate kEerste(2015, 1, 1);

struct DagboekHok : BenchHok {
    // Writes the rows straight into the table files, with one transaction per file, and opens the
    // data module only when they are all in place.
    DagboekHok() {
        const QString map = start.Path();
        auto duiven = db::TableFile::Open(map, "Duiven.db");
        duiven->Begin();
        // Birds 0, 4, 8 and so on are sold: 20,000 / 4 = 5,000 sales, dated within 2,000 days of
        // `kEerste`. The others get an empty QVariant as date and amount.
        for (int i = 0; i < kDuiven; ++i)
            duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Geslacht", "Dad", "VerkochtAan", "Verkoopdatum", "Verkoopbedrag"},
                           {qint64(2010 + i % 10), QStringLiteral("NL"), QString::number(1000000 + i),
                            i % 2 ? QStringLiteral("M") : QStringLiteral("V"), QStringLiteral("1"),
                            i % 4 == 0 ? QStringLiteral("Koper %1").arg(i % 50) : QString(),
                            i % 4 == 0 ? db::ToStorage(db::FieldType::Date, kEerste.addDays(i % 2000)) : QVariant(),
                            i % 4 == 0 ? QVariant(12.5 + i) : QVariant()});
        duiven->Commit();
        auto diary = db::TableFile::Open(map, "Diary.DB");
        auto pg = db::TableFile::Open(map, "DiaryPg.DB");
        diary->Begin();
        pg->Begin();
        for (int e = 0; e < kEntries; ++e) {
            // Two entries per day, numbered 1 and 2, so date and number together are unique. Entry
            // 5 falls on 3 January 2015 with number 2, and the last day is in November 2021.
            const QDate d = kEerste.addDays(e / 2);
            const qint64 nr = 1 + e % 2;
            diary->Insert({"DagboekDatum", "DagVolgnummer", "Handeling", "Status"},
                          {db::ToStorage(db::FieldType::Date, d), nr, QStringLiteral("Handeling %1").arg(e), qint64(e % 2)});
            // Within an entry k changes both year and ring, so the ten rows have ten different
            // keys.
            for (int k = 0; k < kDuivenPerEntry; ++k)
                pg->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "DagboekDatum", "DagVolgnummer"},
                           {qint64(2010 + k), QStringLiteral("NL"), QString::number(1000000 + (e * 7 + k) % kDuiven),
                            db::ToStorage(db::FieldType::Date, d), nr});
        }
        diary->Commit();
        pg->Commit();
        OpenDataModule();
    }
};

DagboekHok& Hok() {
    static DagboekHok hok;
    return hok;
}

void BM_MaandMetMarkeringen(benchmark::State& state) {
    core::TDM& dm = *Hok().dm;
    int maand = 0;
    for (auto _ : state) {
        // The 80 months run from January 2015 to August 2021 and so fall within the filled days.
        // After that the count starts again at the first month.
        const QDate dag = kEerste.addMonths(maand++ % 80);
        diary::Keuze k{2, {}, diary::Periode::Maand, dag, dag.year(), dag.month()};
        const diary::DagboekFilter f = diary::BouwFilter(k);
        dm.tbDiary.SetFilter(f.filter);
        dm.tbDiary.SetFiltered(true);
        dm.tbDiary.First();
        // The marks are read through a second cursor with the filter's `basis` part, so `tbDiary`
        // keeps the filter and position set above.
        benchmark::DoNotOptimize(diary::MarkeerDagen(dm.tbDiary4, f.basis, k.jaar, k.maand));
        benchmark::DoNotOptimize(dm.tbDiary.RecordCount());
    }
}
BENCHMARK(BM_MaandMetMarkeringen)->Unit(benchmark::kMillisecond);

void BM_SelectieVan2000Duiven(benchmark::State& state) {
    core::TDM& dm = *Hok().dm;
    // Cocks of 2011: 2,000 birds.
    const diary::DuifCriteria c{'*', 'M', false, QStringLiteral("2011"), true, {}};
    // The entry's number runs on over every run of the benchmark: a number
    // used before already holds these birds and would add none.
    static int nr = 100;
    for (auto _ : state) {
        // The date lies after the last filled day, so the added rows do not end up in the months
        // that the first benchmark shows.
        const int n = diary::SelectieToevoegen(dm.tbDuifCtr, dm.tbDiaryPg2, {QDate(2030, 1, 1), nr++}, c);
        // Also catches an entry number that was used before, as the count would then fall short.
        if (n != 2000) state.SkipWithError("not 2,000 birds");
    }
}
BENCHMARK(BM_SelectieVan2000Duiven)->Unit(benchmark::kMillisecond);

void BM_OverzichtVerkopen(benchmark::State& state) {
    core::TDM& dm = *Hok().dm;
    for (auto _ : state) {
        const auto t = contacts::StartSelectie(dm.tbDuiven, dm.tbVerkSel, contacts::Verkocht, true, {}, QDate(2000, 1, 1),
                                               QDate(2030, 1, 1));
        // The period from 2000 to 2030 takes in all sale dates, so the overview has to count 5,000
        // birds.
        if (t.aantal != kDuiven / 4) state.SkipWithError("not every sale");
    }
}
BENCHMARK(BM_OverzichtVerkopen)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines `main`, so it stands outside the unnamed namespace.
BENCHMARK_MAIN();
