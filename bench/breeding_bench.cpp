// Breeding on a loft of 20,000 birds, 3,000 pairs and 10,000 rounds: moving
// one row in the pairs overview with the pedigree card of the pair's planned
// young drawn, the short-ring search over all pairs, and storing a young
// bird's ring from the round form (the checks and the pigeon record).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "breeding/JongeDuif.h"
#include "breeding/Koppels.h"
#include "breeding/Kweek.h"
#include "breeding/forms/KopKwk.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/SchermStam.h"
#include "platform/db/TableFile.h"
#include "platform/ui/Dialogs.h"
#include "bench/BenchHok.h"

namespace {

constexpr int kDuiven = 20000, kKoppels = 3000, kRondes = 10000;

QString Ring(int i) { return QString::number(1000000 + i); }

void VulHok(const QString& map) {
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    const QStringList kolommen = {"DuifJaar",   "DuifOrgan",   "DuifRing",   "Duifnaam", "VaderJaar", "VaderOrgan",
                                  "VaderRing",  "MoederJaar",  "MoederOrgan", "MoederRing", "Geslacht", "Kleur"};
    // Each bird's parents are birds of the loft, so pedigrees are four generations deep.
    for (int i = 0; i < kDuiven; ++i) {
        const int v = i * 2 + 1, m = i * 2 + 2;
        duiven->Insert(kolommen, {qint64(2000 + i % 25), QStringLiteral("NL"), Ring(i), QStringLiteral("Duif %1").arg(i),
                                  qint64(2000 + v % 25), QStringLiteral("NL"), Ring(v), qint64(2000 + m % 25),
                                  QStringLiteral("NL"), Ring(m), i % 2 ? QStringLiteral("M") : QStringLiteral("V"),
                                  QStringLiteral("Blauw")});
    }
    duiven->Commit();
    auto koppels = db::TableFile::Open(map, "Koppels.DB");
    koppels->Begin();
    for (int k = 0; k < kKoppels; ++k)
        koppels->Insert({"Jaar", "Baknr", "Koppelnr", "VaderJaar", "VaderOrgan", "VaderRing", "MoederJaar", "MoederOrgan",
                         "MoederRing", "Ras"},
                        {qint64(2022 + k % 3), QStringLiteral("%1%2").arg(k / 100 % 100, 2, 10, QChar('0')).arg(k % 100, 2, 10, QChar('0')),
                         qint64(1 + k / 10000), qint64(2000 + (2 * k + 1) % 25), QStringLiteral("NL"), Ring(2 * k + 1),
                         qint64(2000 + (2 * k + 2) % 25), QStringLiteral("NL"), Ring(2 * k + 2), QStringLiteral("Janssen")});
    koppels->Commit();
    auto kweek = db::TableFile::Open(map, "Kweek.db");
    kweek->Begin();
    for (int r = 0; r < kRondes; ++r) {
        const int k = r % kKoppels;
        kweek->Insert({"Jaar", "Baknr", "Koppelnr", "Rondenr", "Jong1Jaar", "Jong1Organ", "Jong1Ring"},
                      {qint64(2022 + k % 3), QStringLiteral("%1%2").arg(k / 100 % 100, 2, 10, QChar('0')).arg(k % 100, 2, 10, QChar('0')),
                       qint64(1 + k / 10000), qint64(1 + r / kKoppels), qint64(2022 + k % 3), QStringLiteral("NL"),
                       QString::number(5000000 + r)});
    }
    kweek->Commit();
    auto eigenaar = db::TableFile::Open(map, "Eigenaar.db");
    eigenaar->Insert({"Key", "KweekJaar", "Landnaam"}, {QStringLiteral("E1"), qint64(2024), QStringLiteral("NL")});
}

struct Hok : BenchHok {
    ui::Script script;
    std::unique_ptr<TfmHoofdScherm> hoofdscherm;
    Hok() {
        start.Write("Pluvak9.cfg", "");
        VulHok(start.Path());
        OpenDataModule([this] {
            hoofdscherm = std::make_unique<TfmHoofdScherm>();
            fmHoofdScherm = hoofdscherm.get();
        });
    }
    ~Hok() { fmHoofdScherm = nullptr; }
};

std::unique_ptr<Hok> hok;
Hok& TheHok() {
    if (!hok) hok = std::make_unique<Hok>();
    return *hok;
}

// One row down in the pairs grid of 2024 (1,000 pairs), the pedigree card
// of the planned young drawn for the new pair.
void BM_PairsOverviewRowWithPedigree(benchmark::State& state) {
    TheHok();
    FmPrintStOptions = new TFmPrintStOptions;
    FrmSchermStam = new TFrmSchermStam;
    auto* fm = new TfmKoppelsKweek;
    fm->show();
    fm->rgExtraDisplay->SetItemIndex(1);
    QApplication::processEvents();
    db::Dataset& k = core::DM->tbKoppels;
    k.First();
    int rijen = 0;
    for (auto _ : state) {
        k.Next();
        if (k.Eof()) {
            state.PauseTiming();
            k.First();
            state.ResumeTiming();
        }
        ++rijen;
    }
    if (fm->beeld.isNull()) state.SkipWithError("no pedigree drawn");
    fm->close();
    delete fm;
    delete FrmSchermStam;
    delete FmPrintStOptions;
    FrmSchermStam = nullptr;
    FmPrintStOptions = nullptr;
}
BENCHMARK(BM_PairsOverviewRowWithPedigree)->Unit(benchmark::kMillisecond);

// The father's short ring over all 3,000 pairs (all years), marks alternating
// (a few marks change each time).
void BM_ShortRingSearch(benchmark::State& state) {
    TheHok();
    int i = 0;
    for (auto _ : state)
        breeding::SelecteerVerkort(core::DM->tbZoekKoppel, true, QStringLiteral("2001"), i++ % 2 ? QStringLiteral("001") : QStringLiteral("003"));
}
BENCHMARK(BM_ShortRingSearch)->Unit(benchmark::kMillisecond);

// The first search over pairs without marks: every one of the 3,000 marks is written.
void BM_ShortRingSearchAllMarksWritten(benchmark::State& state) {
    TheHok();
    auto koppels = db::TableFile::Open(TheHok().start.Path(), "Koppels.DB");
    for (auto _ : state) {
        state.PauseTiming();
        koppels->Exec(QStringLiteral("UPDATE data SET Selectie = ''"));
        koppels->InvalidateAll();
        state.ResumeTiming();
        breeding::SelecteerVerkort(core::DM->tbZoekKoppel, true, QStringLiteral("2001"), QStringLiteral("001"));
    }
}
BENCHMARK(BM_ShortRingSearchAllMarksWritten)->Unit(benchmark::kMillisecond);

// A new young bird's ring left in the round form: the other-round check, the
// parents' check and the new pigeon record.
void BM_StoreYoungBird(benchmark::State& state) {
    TheHok();
    core::TDM& dm = *core::DM;
    dm.tbKoppels.First();
    const breeding::Koppel koppel = breeding::LeesKoppel(dm.tbKoppels);
    const breeding::RondeSleutel ronde{koppel.jaar, koppel.baknr, koppel.koppelnr, QStringLiteral("1")};
    int i = 0;
    for (auto _ : state) {
        const breeding::Ring jong{QStringLiteral("NL"), QStringLiteral("2024"), QString::number(8000000 + i++)};
        if (!breeding::ZoekJongElders(dm.tbKweekOpSl2, jong, ronde).isEmpty()) state.SkipWithError("elsewhere");
        if (!breeding::OudersKloppen(dm.tbDuiven, jong, koppel)) state.SkipWithError("parents");
        breeding::ControleerJong(dm.tbDuiven, jong, koppel, {QStringLiteral("NL"), QStringLiteral("Eigenaar")});
    }
}
BENCHMARK(BM_StoreYoungBird)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hok.reset();
    return 0;
}
