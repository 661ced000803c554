// The results reports on a loft of 20,000 birds with 200,000 results over
// 1,000 flights: the best-pigeons search over all results, the top-prizes
// counts at one level, and the best results of one bird with 1,000 results.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <memory>

#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "reports/BesteDuiven.h"
#include "reports/BestePrestaties.h"
#include "reports/Kopprijzen.h"
#include "reports/RapportHulp.h"
#include "bench/BenchHok.h"

namespace {

constexpr int kDuiven = 20000;
constexpr int kVluchten = 1000;
// 20,000 x 10 results, to which VulHok adds 1,000 for one extra bird.
constexpr int kPerDuif = 10;  // 200,000 results
const QDate kEerste(2015, 4, 1);

// One flight every three days. Called with kVluchten it gives day 3000, past the last flight on
// day 2997, which makes it a usable end date for the whole range.
QDate VluchtDatum(int v) { return kEerste.addDays(v * 3); }

void VulHok(const QString& map) {
    auto vluchten = db::TableFile::Open(map, "VLUCHTEN.db");
    vluchten->Begin();
    // The code repeats after 100 flights: 7 and 107 both get V07. Date and code together stay
    // unique, and the results build the code with the same formula.
    for (int v = 0; v < kVluchten; ++v)
        vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "Windrichting", "Temperatuur", "AantalDuiven(1)",
                          "AantalDuiven(2)"},
                         {db::ToStorage(db::FieldType::Date, VluchtDatum(v)), QStringLiteral("V%1").arg(v % 100, 2, 10, QChar('0')),
                          QStringLiteral("Losplaats %1").arg(v), 100.0 + v, QStringLiteral("ZW"), qint64(15), qint64(500 + v),
                          qint64(50)});
    vluchten->Commit();
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    for (int i = 0; i < kDuiven; ++i)
        duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Geslacht", "Duifcode1"},
                       {qint64(2010 + i % 10), QStringLiteral("NL"), QString::number(1000000 + i), QStringLiteral("Duif %1").arg(i),
                        i % 2 ? QStringLiteral("M") : QStringLiteral("V"), i % 3 ? QStringLiteral("A") : QString()});
    // The bird with 1,000 results, one per flight.
    duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam"},
                   {qint64(2009), QStringLiteral("NL"), QStringLiteral("0999999"), QStringLiteral("Kampioen")});
    duiven->Commit();
    auto prest = db::TableFile::Open(map, "PRESTATS.DB");
    prest->Begin();
    const QStringList kolommen = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Prijs(1)", "Prijs(2)",
                                  "Punten(1)", "Getekende", "Snelheid"};
    // Place 0 means no prize and is stored as null in Prijs(1). Points drop 0.2 per place and go
    // below zero past 500: place 599 gives 100 - 119.8 = -19.8.
    auto resultaat = [&](int jaar, const QString& ring, int v, int plaats) {
        prest->Insert(kolommen, {qint64(jaar), QStringLiteral("NL"), ring, db::ToStorage(db::FieldType::Date, VluchtDatum(v)),
                                 QStringLiteral("V%1").arg(v % 100, 2, 10, QChar('0')), plaats ? QVariant(qint64(plaats)) : QVariant(),
                                 qint64(plaats % 50), 100.0 - plaats * 0.2, qint64(plaats % 7), 1200.0 + plaats});
    };
    for (int i = 0; i < kDuiven; ++i)
        for (int k = 0; k < kPerDuif; ++k) {
            // The ten values of k * 97 run from 0 to 873 and differ, so a bird is never twice in
            // one flight. Bird 3 with k = 9 gets flight 21 + 873 = 894.
            const int v = (i * 7 + k * 97) % kVluchten;
            // Bird 1 with k = 3 gives 1 + 39 = 40 and so no prize. The second formula can also
            // yield 0, for instance 600 % 600, with the same effect.
            resultaat(2010 + i % 10, QString::number(1000000 + i), v, (i + k * 13) % 40 == 0 ? 0 : (i * 31 + k) % 600);
        }
    // The extra bird flies all 1,000 flights with places 1 to 300, so it has a prize in each. Its
    // year 2009 and ring lie outside those of the other birds.
    for (int v = 0; v < kVluchten; ++v) resultaat(2009, QStringLiteral("0999999"), v, 1 + v % 300);
    prest->Commit();
    auto eigenaar = db::TableFile::Open(map, "Eigenaar.db");
    eigenaar->Insert({"Key", "PrestNiv1", "MinDuifMee", "MinAfstand", "MinPerc", "PrestStartDatum", "PrestEindDatum"},
                     {QStringLiteral("E1"), QStringLiteral("Afdeling"), qint64(0), qint64(0), 0.0,
                      db::ToStorage(db::FieldType::Date, kEerste), db::ToStorage(db::FieldType::Date, VluchtDatum(kVluchten))});
}

// The base class is built first, so its folder exists when the tables are filled. The data module
// follows, and then the datasets the benchmarks use are opened.
struct Hok : BenchHok {
    db::Dataset werk{"tbTempKopPrijs"};
    Hok() {
        VulHok(start.Path());
        MaakDataModule();
        for (db::Dataset* ds : {&dm->tbEigenaar, &dm->tbDuiven, &dm->tbVluchten, &dm->tbPrest, &dm->tbPrestatsD, &dm->tbBestDuif,
                                &dm->tbBestPres})
            ds->Open();
        werk.SetTableName("~tmpKopPr.DB");
    }
};

Hok& TheHok() {
    // One loft for the three benchmarks, built at the first call. They call this before their
    // timing loop, so the filling is not measured.
    static Hok hok;
    return hok;
}

void BM_BesteDuivenZoeken(benchmark::State& state) {
    Hok& h = TheHok();
    reports::BesteDuivenCriteria c;
    c.start = kEerste;
    c.eind = VluchtDatum(kVluchten);
    // Argument 1 turns on the extended search with a sex, and argument 0 searches without either.
    c.uitgebreid = state.range(0) == 1;
    c.geslacht = c.uitgebreid ? 1 : 0;  // with a sex: one bird lookup per counted result
    int rijen = 0;
    for (auto _ : state)
        rijen = reports::ZoekBesteDuiven(h.dm->tbPrest, h.dm->tbVluchten, h.dm->tbDuiven, h.dm->tbBestDuif, c, "OpKlassering");
    state.counters["rijen"] = rijen;
}
BENCHMARK(BM_BesteDuivenZoeken)->Arg(0)->Arg(1)->ArgName("doffers")->Unit(benchmark::kMillisecond);

void BM_KopprijzenTellen(benchmark::State& state) {
    Hok& h = TheHok();
    reports::KopprijzenKeuze k;
    k.niveau = 1;
    k.van = kEerste;
    k.tot = VluchtDatum(kVluchten);
    // Argument 1 limits the count to code A, which two out of three birds carry: those with i % 3
    // not equal to 0.
    k.code = state.range(0) == 1 ? QStringLiteral("A") : QString();
    int eerste = 0;
    for (auto _ : state) eerste = reports::SelecteerKopprijzen(h.dm->tbPrest, h.dm->tbVluchten, h.dm->tbDuiven, h.werk, k)[1];
    state.counters["eerste"] = eerste;
}
BENCHMARK(BM_KopprijzenTellen)->Arg(0)->Arg(1)->ArgName("code")->Unit(benchmark::kMillisecond);

void BM_BestePrestatiesEenDuif(benchmark::State& state) {
    Hok& h = TheHok();
    // VulBestPres receives the pigeon dataset but no key, so the cursor has to stand on the bird
    // before the loop.
    if (!h.dm->tbDuiven.FindKey({2009, "NL", "0999999"})) state.SkipWithError("bird");
    reports::BestePrestatiesKeuze k;
    k.niveaus.fill(true);
    k.namen = reports::NiveauNamen(h.dm->tbEigenaar);
    int rijen = 0;
    for (auto _ : state) {
        reports::VulBestPres(h.dm->tbDuiven, h.dm->tbPrestatsD, h.dm->tbVluchten, h.dm->tbEigenaar, h.dm->tbBestPres, k);
        // Keeps the count of the last run for the counter. Reading it is part of the timed work.
        rijen = h.dm->tbBestPres.RecordCount();
    }
    state.counters["rijen"] = rijen;
}
BENCHMARK(BM_BestePrestatiesEenDuif)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // These searches use no forms or painting, so a core application without a platform plugin
    // will do.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
