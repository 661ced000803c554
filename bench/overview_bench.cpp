// The year overview on a season of 40 flights, 20,000 birds and 20,000
// results: the build of the results table with every flight marked, the
// drawing of one page of each chart, and the family results of a bird with
// 200 relatives.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <memory>

#include "core/Schema.h"
#include "core/Unit3.h"
#include "overview/Diagram.h"
#include "overview/Familie.h"
#include "overview/Jaaroverzicht.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/print/RecordingCanvas.h"
#include "testsupport/TempFolder.h"

namespace {

// Serves as the number of birds and as the number of results.
constexpr int kDuiven = 20000;
constexpr int kVluchten = 40;
const QDate kEerste(2021, 4, 10);

// Flights are four days apart: flight 0 is on 10 April 2021 and flight 39, 156 days later, on 13
// September. They have to stay within 2021, the year Hok passes to VulVluchten; more flights or a
// wider step could run past it.
QDate VluchtDatum(int v) { return kEerste.addDays(v * 4); }

// Fills the three source tables. A result refers to its flight by date and code, so both loops
// must form these alike: VluchtDatum(v) with "V" and two digits, V00 to V39.
void VulHok(const QString& map) {
    auto vluchten = db::TableFile::Open(map, "VLUCHTEN.db");
    vluchten->Begin();
    for (int v = 0; v < kVluchten; ++v)
        vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "Windrichting", "AantalDuiven(1)"},
                         {db::ToStorage(db::FieldType::Date, VluchtDatum(v)), QStringLiteral("V%1").arg(v, 2, 10, QChar('0')),
                          QStringLiteral("Losplaats %1").arg(v), 100.0 + v, QStringLiteral("ZW"), qint64(2000)});
    vluchten->Commit();
    // From bird 200 on the parents are unique: bird 200 has father 800200 and mother 900200. That
    // keeps the family of bird 0 at the first 200 birds.
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    // Birds 0..199 share their parents with bird 0: its 200 relatives.
    for (int i = 0; i < kDuiven; ++i)
        duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Geslacht", "VaderJaar", "VaderOrgan", "VaderRing", "MoederJaar",
                        "MoederOrgan", "MoederRing"},
                       {qint64(2020), QStringLiteral("NL"), QString::number(1000000 + i), i % 2 ? QStringLiteral("M") : QStringLiteral("V"),
                        qint64(2019), QStringLiteral("NL"), i < 200 ? QStringLiteral("0900001") : QString::number(800000 + i),
                        qint64(2019), QStringLiteral("NL"), i < 200 ? QStringLiteral("0900002") : QString::number(900000 + i)});
    duiven->Commit();
    auto prest = db::TableFile::Open(map, "PRESTATS.DB");
    prest->Begin();
    // Since 7 and 20,000 have no common factor, (i * 7) % kDuiven reaches each bird exactly once,
    // in scattered order; each flight gets 500 results. Result 5001 goes to ring 1015007 (35007 %
    // 20000 = 15007) on flight V01 of 14 April, with prize 1 and 99.9 points. Points run from
    // 100.0 down to 50.1.
    for (int i = 0; i < kDuiven; ++i) {
        const int v = i % kVluchten;
        prest->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Prijs(1)", "Punten(1)"},
                      {qint64(2020), QStringLiteral("NL"), QString::number(1000000 + (i * 7) % kDuiven),
                       db::ToStorage(db::FieldType::Date, VluchtDatum(v)), QStringLiteral("V%1").arg(v, 2, 10, QChar('0')),
                       qint64(i % 500), 100.0 - (i % 500) * 0.1});
    }
    prest->Commit();
}

// Holds the filled tables and the work tables for all benchmarks here. The folder is the first
// member, so it is destroyed last, after the datasets that use it.
struct Hok {
    testsupport::TempFolder start;
    std::unique_ptr<core::TDM> dm;
    db::Dataset tmpVlu{"tbTmpVluchten"}, tmpLst{"tbTmpLst"}, grafiek{"tbGrafiek"};
    Hok() {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        VulHok(start.Path());
        dm = std::make_unique<core::TDM>();
        core::DM = dm.get();
        for (db::Dataset* d : {&dm->tbDuiven, &dm->tbVluchten, &dm->tbPrest}) d->Open();
        // The work tables need their folder before VulVluchten writes the flights into tmpVlu.
        // SnelSelecteren then marks those flights, so it has to follow. Both run once, and each
        // later Bouw uses the same marks.
        for (db::Dataset* w : {&tmpVlu, &tmpLst, &grafiek}) w->SetDatabaseName(start.Path());
        overview::MeldWerktabellen();
        overview::VulVluchten(dm->tbVluchten, tmpVlu, 2021);
        overview::SnelSelecteren(tmpVlu, "*", true);
    }
    // The work tables are closed first, then the module is destroyed; core::DM is only a plain
    // pointer to it and is cleared so that it does not dangle.
    ~Hok() {
        for (db::Dataset* w : {&tmpVlu, &tmpLst, &grafiek}) w->Close();
        dm.reset();
        core::DM = nullptr;
    }
    // Builds the results from the marked flights into the work tables that MaakDiagram reads, so a
    // chart needs a Bouw before it.
    void Bouw() { overview::MaakOverzicht(tmpVlu, dm->tbPrest, dm->tbDuiven, tmpLst, grafiek, {}, true); }
};

Hok& TheHok() {
    static Hok hok;
    return hok;
}

void BM_OverzichtBouwen(benchmark::State& state) {
    Hok& h = TheHok();
    for (auto _ : state) h.Bouw();
    state.SetLabel("40 flights, 20,000 results");
}
BENCHMARK(BM_OverzichtBouwen)->Unit(benchmark::kMillisecond);

void BM_DiagramBlad(benchmark::State& state) {
    Hok& h = TheHok();
    // Built here, before the timing, because a benchmark filter can leave BM_OverzichtBouwen out.
    h.Bouw();
    // The argument, 0, 1 or 2, is cast straight to the chart kind; a new kind needs its own Arg in
    // the registration.
    const auto soort = overview::DiagramSoort(state.range(0));
    for (auto _ : state) {
        // The chart's lines read from the work tables, then page 1 drawn.
        const overview::Diagram d = overview::MaakDiagram(soort, h.tmpLst, h.tmpVlu, h.grafiek);
        // A new canvas in each pass keeps the recorded drawing operations from adding up. Its size
        // must agree with the one given to TekenDiagramBlad.
        print::RecordingCanvas c(754, 1083);
        overview::TekenDiagramBlad(c, d, 1, 754, 1083);
        benchmark::DoNotOptimize(c.Ops().size());
    }
}
BENCHMARK(BM_DiagramBlad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_FamilieResultaten(benchmark::State& state) {
    Hok& h = TheHok();
    overview::FamilieKeuze k;
    k.minVerhouding = 4;
    // Switches on levels 1 to 16 and leaves index 0 as it was, so niveaus needs at least 17
    // entries.
    for (int i = 1; i <= 16; ++i) k.niveaus[size_t(i)] = true;
    for (auto _ : state) {
        // Ring 1000000 of 2020 is bird 0, the one whose parents the fill shares out. The source
        // tables are read directly, so no Bouw is needed first.
        const QStringList r = overview::FamilieRapport(h.dm->tbDuiven, h.dm->tbPrest, h.dm->tbVluchten, {2020, "NL", "1000000"}, 1, k);
        benchmark::DoNotOptimize(r.size());
    }
}
BENCHMARK(BM_FamilieResultaten)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No window is made here and drawing goes to a recording canvas, so the application object
    // without a GUI is enough.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
