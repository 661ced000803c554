// The results reports per flight and per pigeon and the removal of a period
// on a loft of 5,001 birds with 100,000 results over 501 flights: the report
// of the flight with 5,000 results and of the bird with 500 results to a PDF
// file, and the removal of the flights and results of a period holding
// 50,030 results.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <memory>

#include "core/HulpfunctiesDb.h"
#include "core/Melding.h"
#include "core/PrintSettings.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "flights/PresVlu2Logica.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "reports/PrestatiesPerDuif.h"
#include "reports/PrestatiesPerVlucht.h"
#include "reports/PrestatiesVerwijderen.h"
#include "reports/RapportHulp.h"
#include "testsupport/TempFolder.h"

namespace {

constexpr int kVogels = 5000;      // birds 1..5000 fly the big flight; bird 0 the others
constexpr int kVluchten = 500;     // flights 1..500, 190 results each
// One result for bird 0 and 189 for others. In all 5,000 + 500 x 190 = 100,000 results.
constexpr int kPerVlucht = 190;
const QDate kEerste(2015, 4, 1);   // flight 0 (5,000 results); flight v is kEerste + v

// Three digits with leading zeros: 7 becomes 007. Flights, results and the lookup in
// BM_PerVluchtNaarPdf all go through this function and must agree.
QString Code(int v) { return QStringLiteral("%1").arg(v, 3, 10, QChar(u'0')); }
QString Ring(int i) { return QString::number(1000000 + i); }

void VulHok(const QString& map) {
    auto vluchten = db::TableFile::Open(map, "VLUCHTEN.db");
    vluchten->Begin();
    // Runs up to and including kVluchten, because flight 0 comes on top of the 500. The bird loop
    // does the same for bird 0.
    for (int v = 0; v <= kVluchten; ++v)
        vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "Windrichting", "Temperatuur", "AantalDuiven(1)",
                          "AantalDuiven(2)"},
                         {db::ToStorage(db::FieldType::Date, kEerste.addDays(v)), Code(v), QStringLiteral("Losplaats %1").arg(v),
                          100.0 + v, QStringLiteral("ZW"), qint64(15), qint64(v == 0 ? 20000 : 800), qint64(50)});
    vluchten->Commit();
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    for (int i = 0; i <= kVogels; ++i)
        duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Geslacht", "Land"},
                       {qint64(2014), QStringLiteral("NL"), Ring(i), QStringLiteral("Duif %1").arg(i),
                        i % 2 ? QStringLiteral("M") : QStringLiteral("V"), QStringLiteral("NL")});
    duiven->Commit();
    auto prest = db::TableFile::Open(map, "PRESTATS.DB");
    prest->Begin();
    const QStringList kolommen = {"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Prijs(1)", "Punten(1)",
                                  "PresPunten(1)", "Getekende", "Snelheid", "KloktijdUur", "KloktijdMin", "KloktijdSec", "Opmerking"};
    // Places divisible by 3 are stored without a prize. The clock time is ten o'clock plus one
    // second per place: 5000 gives hour 10 + 1, minute 83 % 60 = 23 and second 20, so 11:23:20.
    auto resultaat = [&](int i, int v, int plaats) {
        prest->Insert(kolommen, {qint64(2014), QStringLiteral("NL"), Ring(i), db::ToStorage(db::FieldType::Date, kEerste.addDays(v)),
                                 Code(v), plaats % 3 ? QVariant(qint64(plaats)) : QVariant(), 100.0 - plaats * 0.01,
                                 qint64(plaats % 10), qint64(plaats % 7), 1200.0 + plaats, qint64(10 + plaats / 3600),
                                 qint64(plaats / 60 % 60), qint64(plaats % 60), QStringLiteral("Opmerking %1").arg(plaats)});
    };
    // On the big flight the place equals the bird index, so all 5,000 places differ.
    for (int i = 1; i <= kVogels; ++i) resultaat(i, 0, i);
    for (int v = 1; v <= kVluchten; ++v) {
        resultaat(0, v, 1 + v % 300);
        // Takes 189 consecutive birds and wraps from 5000 to 1, never reaching bird 0. In flight
        // 26, k = 59 gives 1 + 4999 = 5000 and k = 60 gives 1 + 0 = 1. Their places are 2 to 190.
        for (int k = 0; k < kPerVlucht - 1; ++k) resultaat(1 + (v * kPerVlucht + k) % kVogels, v, k + 2);
    }
    prest->Commit();
    auto eigenaar = db::TableFile::Open(map, "Eigenaar.db");
    eigenaar->Insert({"Key", "PrestNiv1", "PrestNiv2"}, {QStringLiteral("E1"), QStringLiteral("Afdeling"), QStringLiteral("Rayon")});
}

// Shared loft for all benchmarks in this program. The folder is the first member, so it is
// destroyed after the data module and the printer that use files in it.
struct Hok {
    testsupport::TempFolder start;
    QString ongerept;  // the filled tables as they were, for the removals
    core::MeldingOpname meldingen;
    core::MemoryPrintPreferences voorkeuren;
    std::unique_ptr<core::TDM> dm;
    print::PrinterCanvas pdf;
    Hok() {
        start.Write("NLD.9", "");
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        VulHok(start.Path());
        ongerept = start.File("ongerept");
        QDir().mkpath(ongerept);
        // Copied after VulHok has committed and before the data module opens the tables. Only the
        // two tables that the removal changes are needed.
        for (const char* t : {"PRESTATS.DB", "VLUCHTEN.db"}) QFile::copy(start.File(t), ongerept + u'/' + QLatin1String(t));
        // The preferences are passed as a pointer, so they must live as long as reports are
        // printed; being a member of the static loft ensures that.
        core::SetUserPrintPreferences(&voorkeuren);
        dm = std::make_unique<core::TDM>();
        core::DM = dm.get();
        core::OpenAllTables(QString());
        pdf.SelectPdf();
        // Both report benchmarks print to this one file through the shared canvas.
        pdf.SetPdfFile(start.File("rapport.pdf"));
    }
};

Hok& TheHok() {
    static Hok hok;
    return hok;
}

// Fills the eight level slots 0 to 7 with levels 1 to 8. It uses TheHok, so it must not be called
// while the loft itself is being built.
reports::LijstKeuze Keuze(reports::Lijst soort) {
    reports::LijstKeuze k;
    k.soort = soort;
    for (int i = 0; i < 8; ++i) k.niveaus[size_t(i)] = i + 1;
    k.namen = reports::NiveauNamen(TheHok().dm->tbEigenaar);
    return k;
}

// The flight with 5,000 results, one level, by ring (0) or by placing (1).
void BM_PerVluchtNaarPdf(benchmark::State& state) {
    Hok& h = TheHok();
    // The flight cursor is shared, so filtering is switched off before the lookup instead of
    // relying on the state it was left in.
    h.dm->tbVluchten.SetFiltered(false);
    if (!h.dm->tbVluchten.FindKey({kEerste, Code(0)})) state.SkipWithError("flight");
    const bool klas = state.range(0) == 1;
    // Must follow the FindKey, since VulKlassering takes no flight as argument. It is done once,
    // outside the timing: only the report is measured.
    if (klas) flights::VulKlassering();
    db::Dataset& rijen = klas ? h.dm->tbPresKlas : h.dm->tbPrestats;
    for (auto _ : state)
        reports::PrestatiesPerVlucht(Keuze(reports::Lijst::Een), klas, h.dm->tbVluchten, rijen, "100", nullptr, &h.pdf);
    state.counters["rijen"] = rijen.RecordCount();
    state.counters["bladen"] = h.pdf.PageNumber();
}
BENCHMARK(BM_PerVluchtNaarPdf)->Arg(0)->Arg(1)->ArgName("klassering")->Unit(benchmark::kMillisecond);

// The bird with 500 results, one level and all levels.
void BM_PerDuifNaarPdf(benchmark::State& state) {
    Hok& h = TheHok();
    if (!h.dm->tbDuiven.FindKey({2014, "NL", Ring(0)})) state.SkipWithError("bird");
    // Refreshed after the move to bird 0, so that the results printed and counted below belong to
    // that bird.
    h.dm->tbPrestatsD.Refresh();
    // Argument 0 prints one level and argument 1 all levels. Keuze is called inside the loop, so
    // its small cost is timed too.
    const reports::Lijst soort = state.range(0) == 1 ? reports::Lijst::Alle : reports::Lijst::Een;
    for (auto _ : state) reports::PrestatiesPerDuif(Keuze(soort), h.dm->tbDuiven, h.dm->tbPrestatsD, nullptr, &h.pdf);
    state.counters["rijen"] = h.dm->tbPrestatsD.RecordCount();
}
BENCHMARK(BM_PerDuifNaarPdf)->Arg(0)->Arg(1)->ArgName("alle")->Unit(benchmark::kMillisecond);

// Flights 0 to 237 with their 50,030 results, on cursors of their own over
// the tables put back before every run.
void BM_VerwijderPeriode(benchmark::State& state) {
    Hok& h = TheHok();
    const QString map = h.start.File("verwijder");
    QDir().mkpath(map);
    int prestaties = 0;
    for (auto _ : state) {
        // A removal uses up its data, so each run gets new copies. Without them the second run
        // would find nothing left in the period. The copying and opening are kept out of the time.
        state.PauseTiming();
        db::Dataset prest, vluchten;
        for (auto [ds, tabel] : {std::pair{&prest, "PRESTATS.DB"}, std::pair{&vluchten, "VLUCHTEN.db"}}) {
            // QFile::copy does not overwrite an existing file, so the copy of the previous run has
            // to go first.
            QFile::remove(map + u'/' + QLatin1String(tabel));
            QFile::copy(h.ongerept + u'/' + QLatin1String(tabel), map + u'/' + QLatin1String(tabel));
            ds->SetDatabaseName(map);
            ds->SetTableName(tabel);
            ds->Open();
        }
        state.ResumeTiming();
        // Day 237 is the last flight to be removed: 5,000 + 237 x 190 = 50,030 results. The
        // counter shows this number if the end date is included.
        prestaties = reports::VerwijderPeriode(prest, vluchten, kEerste, kEerste.addDays(237)).prestaties;
        state.PauseTiming();
        // Closed before the next pass deletes the files. The timer is started again afterwards,
        // because the library expects it to be running at the next PauseTiming.
        prest.Close();
        vluchten.Close();
        state.ResumeTiming();
    }
    state.counters["prestaties"] = prestaties;
}
BENCHMARK(BM_VerwijderPeriode)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before the application is built, when Qt reads it. It replaces any value from the
    // environment, so no window appears on a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
