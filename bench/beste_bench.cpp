// The best results of one bird (the pedigree boxes' scan) on a loft of
// 20,000 and of 200,000 birds, five results each: the time should not grow
// with the loft.

#include <benchmark/benchmark.h>

#include <QDate>
#include <memory>
#include <random>

#include "pedigree/BestePrestaties.h"
#include "bench/BenchHok.h"
#include "platform/db/TableFile.h"

namespace {

// Times the best-results scan for randomly picked birds against tables filled beforehand. The loft
// is built by a constructor, kept in one global and rebuilt when the requested number of birds
// changes, so filling it stays outside the timed loop. Each bird gets exactly kPerDuif results,
// and the benchmark checks the scan's count against that number.
constexpr int kPerDuif = 5;
constexpr int kVluchten = 200;
const QDate kDatum(2020, 4, 4);

QString Ring(int i) { return QString::number(1000000 + i); }

struct Hok : BenchHok {
    int duiven;
    explicit Hok(int n) : duiven(n) {
        const QString map = start.Path();
        auto vluchten = db::TableFile::Open(map, "VLUCHTEN.db");
        vluchten->Begin();
        for (int v = 0; v < kVluchten; ++v)
            vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "AantalDuiven(1)", "AantalDuiven(2)"},
                             {kDatum.addDays(v).toString(Qt::ISODate), QStringLiteral("A"), QStringLiteral("Plaats %1").arg(v),
                              100.0 + v, qint64(1000), qint64(300)});
        vluchten->Commit();
        auto prestats = db::TableFile::Open(map, "PRESTATS.DB");
        prestats->Begin();
        std::mt19937 rnd(3);
        // The steps of 37 keep a bird's five flights distinct, since the offsets 0, 37, 74, 111
        // and 148 all stay below kVluchten. Bird 190 flies 190, 27, 64, 101 and 138.
        for (int d = 0; d < n; ++d)
            for (int r = 0; r < kPerDuif; ++r)
                prestats->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Prijs(1)", "Prijs(2)"},
                                 {qint64(2019), QStringLiteral("NL"), Ring(d),
                                  kDatum.addDays((d + r * 37) % kVluchten).toString(Qt::ISODate), QStringLiteral("A"),
                                  qint64(1 + rnd() % 1000), qint64(1 + rnd() % 400)});
        prestats->Commit();
        db::TableFile::Open(map, "Eigenaar.db")->Insert({"Key", "MinDuifMee"}, {QStringLiteral("E1"), qint64(0)});
        OpenDataModule();
    }
};

std::unique_ptr<Hok> hok;

void BM_CalcBestePrestaties(benchmark::State& state) {
    const int n = int(state.range(0));
    if (!hok || hok->duiven != n) {
        // Frees the old loft first; the assignment alone would build the new one while the old
        // still existed.
        hok.reset();
        hok = std::make_unique<Hok>(n);
    }
    std::array<bool, pedigree::kNiveaus> niveaus{};
    niveaus[0] = niveaus[1] = true;
    pedigree::TBestePrestaties uit;
    std::mt19937 rnd(5);
    for (auto _ : state) {
        // The fixed seed gives the same sequence of birds each run, and the remainder keeps every
        // ring within the n birds inserted.
        pedigree::CalcBestePrestaties(uit, QStringLiteral("NL"), 2019, Ring(int(rnd() % unsigned(n))), niveaus);
        if (uit.vluchten != kPerDuif) state.SkipWithError("results of the bird");
    }
}
BENCHMARK(BM_CalcBestePrestaties)->Arg(20000)->Arg(200000)->ArgName("duiven")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hok.reset();
    return 0;
}
