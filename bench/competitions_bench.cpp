// The competitions on a loft of 20,000 birds with 100,000 results in one
// season over 250 flights: the WHZB run of the season as the ranking window
// does it (tables read, every bird worked out, the totals table written),
// the ranking of one category from the totals table, and the TBOTB run with
// its work and entry files.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include "competitions/Tbotb.h"
#include "competitions/WhzbData.h"
#include "competitions/WhzbInstel.h"
#include "competitions/WhzbPrint.h"
#include "core/Schema.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

namespace {

// Fills one loft for the 2013 season and times three paths through the competitions code on it.
// The loft is built on first use and shared by the benchmarks, each of which fetches it before its
// timed loop. All test data follows from the row numbers by arithmetic, so every run works on the
// same flights, birds and places. The ranking benchmark writes the totals table itself before
// timing, so it can run without the season benchmark.
constexpr int kDuiven = 20000;
constexpr int kVluchten = 250;
constexpr int kPerDuif = 5;  // 100,000 results

// The letter changes with every flight and the number goes up after each six: flight 0 is V14,
// flight 7 is M20. Codes repeat after 60 flights, so a flight is only identified by its date and
// code together.
QString Code(int v) {
    static const char* const letters = "VMEAJN";
    static const int basis[] = {14, 19, 19, 22, 27, 32};
    const int s = v % 6;
    return QStringLiteral("%1%2").arg(QChar(QLatin1Char(letters[s]))).arg(basis[s] + (v / 6) % 10, 2, 10, QChar('0'));
}
// Spreads the flights over 180 days by whole-number division, so some share a day: flights 0 and 1
// both fall on 1 April, with codes V14 and M19. The last, 249, falls on day 179, 27 September.
QDate Datum(int v) { return QDate(2013, 4, 1).addDays(v * 180 / kVluchten); }

void VulHok(const QString& map) {
    auto vluchten = db::TableFile::Open(map, "VLUCHTEN.db");
    vluchten->Begin();
    for (int v = 0; v < kVluchten; ++v)
        vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "AantalDuiven(1)", "AantalDuiven(2)", "AantalDuiven(3)"},
                         {db::ToStorage(db::FieldType::Date, Datum(v)), Code(v), QStringLiteral("Losplaats %1").arg(v),
                          80.0 + (v * 37) % 900, qint64(1500), qint64(4000), qint64(8000)});
    vluchten->Commit();
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    for (int i = 0; i < kDuiven; ++i)
        duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Geslacht", "Kleur"},
                       {qint64(2009 + i % 5), QStringLiteral("NL"), QString::number(1000000 + i),
                        i % 2 ? QStringLiteral("M") : QStringLiteral("V"), QStringLiteral("Blauw")});
    duiven->Commit();
    auto prest = db::TableFile::Open(map, "PRESTATS.DB");
    prest->Begin();
    for (int i = 0; i < kDuiven; ++i)
        for (int k = 0; k < kPerDuif; ++k) {
            // The offsets 0, 53, 106, 159 and 212 are all below 250, so a bird never gets the same
            // flight twice. Bird 100 flies 200, 3, 56, 109 and 162.
            const int v = (i * 7 + k * 53) % kVluchten;
            // Places run from 1 to 300 and are doubled and tripled for the next two levels, at
            // most 600 and 900, which stays below the 1,500, 4,000 and 8,000 birds entered per
            // flight. Bird 100 with k = 1 gets 118, 236 and 354.
            const int plaats = 1 + (i * 31 + k * 17) % 300;
            prest->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Prijs(1)", "Prijs(2)", "Prijs(3)"},
                          {qint64(2009 + i % 5), QStringLiteral("NL"), QString::number(1000000 + i),
                           db::ToStorage(db::FieldType::Date, Datum(v)), Code(v), qint64(plaats), qint64(plaats * 2),
                           qint64(plaats * 3)});
        }
    prest->Commit();
}

struct Hok {
    testsupport::TempFolder start;
    competitions::WhzbCodeTabel tabel;
    Hok() {
        // Both sets of tables go into the same folder, and they must exist before VulHok opens
        // them.
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        VulHok(start.Path());
        tabel.Laad("2013", competitions::WhzbCodeTabel::Standaard("2013"));
        start.Write("VerAfd2013.cfg", "1234 05\r\n");
    }
};

Hok& TheHok() {
    static Hok hok;
    return hok;
}

void BM_WhzbSeizoen(benchmark::State& state) {
    Hok& h = TheHok();
    const competitions::WhzbNiveaus niv{1, 2, 3, 1, 2};
    size_t duiven = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so that reading the tables is part of the measured time.
        const competitions::WhzbBron bron(h.start.Path());
        competitions::WhzbDuifUitkomst laatste;
        const auto rijen = competitions::BerekenSeizoen(bron, 2013, niv, h.tabel, &laatste);
        competitions::SchrijfWhzbTot(h.start.Path(), rijen);
        competitions::SchrijfWhzbDat(h.start.Path(), laatste.rijen);
        duiven = rijen.size();
    }
    state.counters["duiven"] = double(duiven);
}
BENCHMARK(BM_WhzbSeizoen)->Unit(benchmark::kMillisecond);

void BM_WhzbRanglijstCategorie(benchmark::State& state) {
    Hok& h = TheHok();
    {
        const competitions::WhzbBron bron(h.start.Path());
        competitions::SchrijfWhzbTot(h.start.Path(), competitions::BerekenSeizoen(bron, 2013, {1, 2, 3, 1, 2}, h.tabel));
    }
    size_t getoond = 0;
    for (auto _ : state) getoond = competitions::RangOrde(competitions::LeesWhzbTot(h.start.Path()), 4).size();
    state.counters["getoond"] = double(getoond);
}
BENCHMARK(BM_WhzbRanglijstCategorie)->Unit(benchmark::kMillisecond);

void BM_TbotbRun(benchmark::State& state) {
    Hok& h = TheHok();
    competitions::TbotbOpdracht o;
    o.seizoen = "2013";
    // One folder serves as both data and start folder, because the loft created both sets of
    // tables there.
    o.dataMap = h.start.Path();
    o.startMap = h.start.Path();
    o.lidnummer = "12345678";
    o.niveauNamen = {"", "Afdeling", "Rayon", "Sector"};
    int rapport = 0;
    for (auto _ : state) rapport = int(competitions::VoerTbotbUit(o).uitkomst.rapport.size());
    state.counters["rapportregels"] = rapport;
}
BENCHMARK(BM_TbotbRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
