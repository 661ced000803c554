// The results imports into an empty loft, reading and writing as the forms
// do: a season file of 5,000 results (100 flights of 50 birds), a Bricon
// clock file of 10,000 pigeon records taken into one flight, and a
// "PR_FLUG.DAT" of 20,000 lines (200 flights). Each run starts from empty
// tables; a second season run over the stored rows measures the updates.

#include <benchmark/benchmark.h>

#include <QDate>
#include <memory>

#include "core/Melding.h"
#include "core/Schema.h"
#include "imports/BriconImport.h"
#include "imports/PrFlug.h"
#include "imports/Seizoen.h"
#include "imports/tests/Bestanden.h"
#include "testsupport/TempFolder.h"

namespace {

using namespace imports;
using namespace bestanden;

struct Hok {
    testsupport::TempFolder start;
    core::MeldingOpname meldingen;
    std::unique_ptr<ImportTabellen> tabellen;
    // Must run once before tabellen is used, as the pointer starts out null. The old
    // ImportTabellen is let go before the tables are created again, and the new one is made on the
    // fresh tables.
    void Leeg() {
        tabellen.reset();
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        tabellen = std::make_unique<ImportTabellen>(start.Path());
    }
};

// Builds 100 flights of 50 birds, one flight a day: v = 99 falls on 9 July 2021 with code "V99".
// The same 50 rings return in every flight, so a result is told apart by its flight and ring
// together.
QByteArray SeizoenBestand() {
    QStringList records = {Header({"Afd", "Rayon"})};
    for (int v = 0; v < 100; ++v)
        for (int d = 0; d < 50; ++d) {
            Record r;
            const QDate datum = QDate(2021, 4, 1).addDays(v);
            r.vluchtJaar = datum.toString("yy");
            r.maand = datum.toString("MM");
            r.dag = datum.toString("dd");
            r.code = QStringLiteral("V%1").arg(v % 100, 2, 10, QChar('0'));
            r.ring = QString::number(1000000 + d);
            r.niveaus = {{QStringLiteral("%1").arg(d + 1, 4, 10, QChar('0')), "00500", "00125"}};
            records << r.Tekst(SeizoenSoort::PR9);
        }
    // The number 343 and the key from kLid must be the same here as in the LoadRecords calls that
    // read the bytes back.
    return Scramble(Bestand(records, 343), *MakeKey(kLid));
}

// Starts from what GeenToewijzing gives and sets entries 1 and 2 to their own number. The season
// and the "PR_FLUG.DAT" benchmarks share it.
Toewijzing Eerste() {
    Toewijzing t = GeenToewijzing();
    t[1] = 1;
    t[2] = 2;
    return t;
}

void BM_Seizoenbestand5000(benchmark::State& state) {
    Hok hok;
    const QByteArray bytes = SeizoenBestand();
    const bool bijwerken = state.range(0) == 1;
    // For the update run the rows are stored once, outside the clock. The loop then leaves the
    // tables as they are, so every round writes over rows that already exist.
    if (bijwerken) {
        hok.Leeg();
        ImporteerSeizoen(LoadRecords(bytes, 343, *MakeKey(kLid), text::CodePage::Cp1252), SeizoenSoort::PR9, Eerste(), *hok.tabellen);
    }
    for (auto _ : state) {
        if (!bijwerken) {
            state.PauseTiming();
            hok.Leeg();
            state.ResumeTiming();
        }
        // Unscrambling and decoding the file are inside the clock, together with the writing.
        const QStringList records = LoadRecords(bytes, 343, *MakeKey(kLid), text::CodePage::Cp1252);
        const ImportVerslag v = ImporteerSeizoen(records, SeizoenSoort::PR9, Eerste(), *hok.tabellen);
        // Holds for both modes: an updated result has to count as written just as a new one does.
        if (v.geschreven != 5000) state.SkipWithError("not every result was written");
    }
}
BENCHMARK(BM_Seizoenbestand5000)->Arg(0)->Arg(1)->ArgNames({"bijwerken"})->Unit(benchmark::kMillisecond)->Iterations(3);

QByteArray KlokBestand() {
    QString tekst = Timer("F1", "2021-05-15 06:00:00");
    // The clock time wraps after an hour but the ring does not, so records stay distinct. Record
    // 3725 gets 12:02:05, the same as record 125, with ring "BE-15-1003725V" and 26 as its first
    // number.
    for (int i = 0; i < 10000; ++i)
        tekst += DuifBlok("F1", i % 3 ? "1" : "0", QStringLiteral("2021-05-15 12:%1:%2").arg(i / 60 % 60, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')),
                          QStringLiteral("BE-%1-%2V").arg(10 + i % 10).arg(1000000 + i), {QString::number(i % 50 + 1), "0", "0", "0"});
    return tekst.toLatin1();
}

// Times the reading alone. BM_Klokbestand10000 reads the same bytes inside its clock too, so the
// difference between the two is roughly the cost of storing.
void BM_KlokbestandLezen10000(benchmark::State& state) {
    const QByteArray bytes = KlokBestand();
    for (auto _ : state) {
        TBriconFile f;
        f.LeesInhoud(bytes);
        benchmark::DoNotOptimize(f.Duiven().size());
    }
}
BENCHMARK(BM_KlokbestandLezen10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Klokbestand10000(benchmark::State& state) {
    Hok hok;
    const QByteArray bytes = KlokBestand();
    for (auto _ : state) {
        state.PauseTiming();
        hok.Leeg();
        {
            // The flight must be stored before the pigeons are taken in. Its date and code "A" are
            // repeated in the BriconSlot below and have to change together with it. The block ends
            // the run before the clock starts again.
            ImportRun run(*hok.tabellen);
            VluchtVelden v;
            v.datum = QDate(2021, 5, 15);
            v.code = "A";
            run.Schrijver().SchrijfVlucht(v);
            run.Einde();
        }
        state.ResumeTiming();
        TBriconFile f;
        f.LeesInhoud(bytes);
        const ImportVerslag v = ImporteerBricon(f, {BriconSlot{"F1", QDate(2021, 5, 15), "A", {true, false, false, false}}}, *hok.tabellen);
        // Two separate checks: the reader found all 10,000 records, and the import refused none of
        // them.
        if (f.Duiven().size() != 10000 || !v.geweigerd.Leeg()) state.SkipWithError("the clock file was not read whole");
    }
}
BENCHMARK(BM_Klokbestand10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrFlug20000(benchmark::State& state) {
    Hok hok;
    QStringList regels;
    // Each flight is one PRegel and 99 TRegelB lines, so 200 flights make 20,000 lines. The last
    // date is 17 October 2021, so no two flights share a day.
    for (int v = 0; v < 200; ++v) {
        const QString datum = QDate(2021, 4, 1).addDays(v).toString("ddMMyy");
        regels << PRegel(datum, QStringLiteral("Ort %1").arg(v), {100, 200, 300, 400}, 250);
        for (int t = 0; t < 99; ++t)
            regels << TRegelB(datum, "19", QString::number(1000000 + t), t % 2 ? u'W' : u'M', {QString::number(t + 1), "0", "0", "0"});
    }
    const QByteArray bytes = Bestand(regels);
    for (auto _ : state) {
        state.PauseTiming();
        hok.Leeg();
        state.ResumeTiming();
        const PrFlugInhoud inhoud = LeesPrFlug(bytes, text::CodePage::Cp1252);
        const ImportVerslag v = ImporteerPrFlug(inhoud, inhoud.vluchten, {}, Eerste(), *hok.tabellen);
        // The 200 flight lines do not count as results: 200 x 99 is 19,800.
        if (v.geschreven != 19800) state.SkipWithError("not every result was written");
    }
}
BENCHMARK(BM_PrFlug20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
