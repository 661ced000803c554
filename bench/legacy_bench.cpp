// The old-edition imports at the size of a large loft: a DOS edition 6 set
// of 10,000 birds and 50,000 results, and a Windows edition set of the same
// size in Paradox tables (written by pxlib), each imported into empty tables.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Melding.h"
#include "core/Schema.h"
#include "legacy/DosImport.h"
#include "legacy/WinImport.h"
#include "legacy/tests/ParadoxSchrijver.h"
#include "platform/db/Dataset.h"
#include "testsupport/TempFolder.h"

namespace {

constexpr int kDuiven = 10000;
constexpr int kPrestaties = 50000;

QString Ring(int i) { return QString::number(1000000 + i); }

void DosBestanden(const QString& map) {
    QFile duiven(QDir(map).filePath("STB01.TXT"));
    duiven.open(QIODevice::WriteOnly);
    for (int i = 0; i < kDuiven; ++i) {
        QString r = QString("%1%2").arg(90 + i % 10).arg(Ring(i)).leftJustified(218, ' ');
        r.replace(9, 12, "Duif " + QString::number(i));
        duiven.write(r.toLatin1() + "\r\n");
    }
    QFile prest(QDir(map).filePath("STB02.TXT"));
    prest.open(QIODevice::WriteOnly);
    for (int i = 0; i < kPrestaties; ++i) {
        const int d = i % kDuiven;
        // Five flights per bird: year, ring, date YYMMDD, code, speed, levels 1 and 2.
        QString r = QString("%1%2%3V%4").arg(90 + d % 10).arg(Ring(d)).arg(QDate(2021, 4, 1).addDays(7 * (i / kDuiven)).toString("yyMMdd")).arg(i / kDuiven, 2, 10, QChar('0'));
        r = r.leftJustified(149, ' ');
        r.replace(18, 7, "   1250");
        r.replace(61, 4, "  12");
        r.replace(65, 7, "  12345");
        prest.write(r.toLatin1() + "\r\n");
    }
}

void DosEditie6(benchmark::State& state) {
    core::MeldingOpname meldingen;
    QTemporaryDir oud;
    DosBestanden(oud.path());
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::TempFolder start;
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        state.ResumeTiming();
        const legacy::DosVerslag v = legacy::ImporteerDos(legacy::DosEditie::Nl6, oud.path(), start.Path());
        if (!v.Gelukt() || v.rijenGeschreven != kDuiven + kPrestaties) state.SkipWithError("import failed");
    }
}
BENCHMARK(DosEditie6)->Unit(benchmark::kMillisecond)->Iterations(3);

void WindowsEditie(benchmark::State& state) {
    core::MeldingOpname meldingen;
    QTemporaryDir oud;
    QFile(QDir(oud.path()).filePath("NLD.8")).open(QIODevice::WriteOnly);
    std::vector<std::vector<QVariant>> duiven, prest;
    for (int i = 0; i < kDuiven; ++i) duiven.push_back({1990 + i % 10, "NL", Ring(i), "Duif " + QString::number(i)});
    for (int i = 0; i < kPrestaties; ++i) {
        const int d = i % kDuiven;
        prest.push_back({1990 + d % 10, "NL", Ring(d), QDate(2021, 4, 1).addDays(7 * (i / kDuiven)), QString("V%1").arg(i / kDuiven), 12, 123.45});
    }
    SchrijfParadox(QDir(oud.path()).filePath("Duiven.db"),
                   {{"DuifJaar", pxfShort, 2}, {"DuifOrgan", pxfAlpha, 5}, {"DuifRing", pxfAlpha, 7}, {"Duifnaam", pxfAlpha, 20}}, duiven);
    SchrijfParadox(QDir(oud.path()).filePath("Prestats.db"),
                   {{"DuifJaar", pxfShort, 2}, {"DuifOrgan", pxfAlpha, 5}, {"DuifRing", pxfAlpha, 7}, {"Vluchtdatum", pxfDate, 4},
                    {"Vluchtcode", pxfAlpha, 3}, {"Prijs(1)", pxfShort, 2}, {"Punten(1)", pxfNumber, 8}},
                   prest);
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::TempFolder start;
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        legacy::WinImportInstellingen in;
        in.versie = 8;
        in.bronMap = oud.path();
        in.dataMap = in.startMap = start.Path();
        in.fotos = false;
        in.vandaag = QDate(2026, 12, 14);
        state.ResumeTiming();
        const legacy::WinVerslag v = legacy::ImporteerWindows(in);
        if (!v.Gelukt() || v.probleemRecords != 0) state.SkipWithError("import failed");
    }
}
BENCHMARK(WindowsEditie)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
