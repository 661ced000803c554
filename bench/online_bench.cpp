// The online service: building the pigeons payload of 20,000 birds (the
// 72-field lines, read from the table as the upload reads it), and one
// request through the request frame to a server on this machine.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/Schema.h"
#include "online/Multipart.h"
#include "online/RequestFrame.h"
#include "online/SyncOnline.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"

namespace {

constexpr int kDuiven = 20000;

void VulDuiven(const QString& map) {
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    const QStringList kolommen = {"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "VaderJaar", "VaderOrgan", "VaderRing",
                                  "Geslacht", "Kleur", "Notities", "Opmerkingen", "Aankoopbedrag"};
    for (int i = 0; i < kDuiven; ++i)
        duiven->Insert(kolommen, {qint64(2000 + i % 25), QStringLiteral("NL"), QString::number(1000000 + i),
                                  QStringLiteral("Duif %1 & co").arg(i), qint64(1999), QStringLiteral("NL"),
                                  QString::number(2000000 + i), QStringLiteral("M"), QStringLiteral("Blauw"),
                                  QStringLiteral("eerste regel\r\ntweede regel"),
                                  QStringLiteral("Een duif met een lange opmerking die over meer regels loopt"), 12.5});
    duiven->Commit();
}

void BM_PigeonsPayload(benchmark::State& state) {
    testsupport::TempFolder start;
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    VulDuiven(start.Path());
    online::TSyncOnline s;
    s.eigenaar = {"K123", "87650123", "Jan"};
    s.BestePrestatiesToevoegen = false;
    for (auto _ : state) {
        db::Dataset d(QStringLiteral("tbDuiven"));
        d.SetTableName(QStringLiteral("Duiven.db"));
        d.SetReadOnly(true);
        d.Open();
        s.ExporteerDuiven(d);
        online::TBody b;
        b.WriteFieldPart("DuiVen", s.DataPayload(), online::TBody::Regels::Meer);
        benchmark::DoNotOptimize(b.Bytes());
    }
    state.counters["lines"] = double(s.DataLines.size());
}
BENCHMARK(BM_PigeonsPayload)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RequestFrameOverhead(benchmark::State& state) {
    testsupport::TestHttpServer server;
    server.Standaard("/s.php", testsupport::HttpAntwoord::Tekst("NAW uploaden gelukt\r\n"));
    online::TRequestFrame frame;
    online::TBody body;
    body.WriteFieldPart("Klantnummer", "K123");
    body.WriteFieldPart("Versie", "2017");
    const QString url = server.Adres() + "s.php";
    for (auto _ : state) {
        const online::Uitkomst u = frame.Post(online::kNaw, url, body);
        if (u.status != 200) state.SkipWithError("no reply");
    }
}
BENCHMARK(BM_RequestFrameOverhead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
