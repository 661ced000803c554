// The online service: building the pigeons payload of 20,000 birds (the
// 72-field lines, read from the table as the upload reads it), and one
// request through the request frame to a server on this machine.
//
// Replies of 1 GB from the test server (made while it sends them): the
// update installer, the results file and a text reply kept in memory, and
// an installer of its full cap (256 MB) downloaded and its signature
// checked. Each reports its peak resident memory above what the process held
// before it (peak_MB) and its time as a ratio to the reference: the same
// gigabyte moved by the HTTP client into a file, nothing checked, in the
// same run. Run each alone (--benchmark_filter) for clean peaks.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <openssl/evp.h>

#include "bench/Geheugen.h"
#include "core/Melding.h"
#include "core/Settings.h"
#include "online/PrestatieKeuring.h"
#include "platform/net/Http.h"

#include "core/Schema.h"
#include "online/Multipart.h"
#include "online/RequestFrame.h"
#include "online/SyncOnline.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestHttpServer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstring>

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

// ---- Replies of a gigabyte

constexpr qint64 kGB = qint64(1) << 30;
constexpr qint64 kMB = qint64(1) << 20;

// Sets the peak back to what the process holds now.
double HerstelPiek() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    return bench::StatusMb("VmRSS");
}

// Without its length by default: the cap must stop it while it comes.
testsupport::HttpAntwoord Gigabyte(const QByteArray& begin, qint64 grootte = kGB, bool metLengte = false) {
    testsupport::HttpAntwoord a = testsupport::HttpAntwoord::Groot(grootte, begin);
    a.zonderLengte = !metLengte;
    return a;
}

double gReferentieS = 0;

// The yardstick: a gigabyte into a file through the HTTP client, no cap, no check.
void BM_Referentie_GigabyteNaarBestand(benchmark::State& state) {
    testsupport::TempFolder map;
    testsupport::TestHttpServer server;
    server.Standaard("/r", Gigabyte("MZ"));
    net::Client client;
    double piek = 0;
    for (auto _ : state) {
        const double basis = HerstelPiek();
        net::Verzoek v;
        v.methode = net::Verzoek::Methode::Get;
        v.url = server.Adres() + "r";
        v.naarBestand = map.File("r.bin");
        v.maxBody = 2 * kGB;
        v.transferTimeoutMs = 600000;
        const QElapsedTimer klok = [] { QElapsedTimer k; k.start(); return k; }();
        const net::Antwoord a = client.Stuur(v);
        gReferentieS = double(klok.nsecsElapsed()) / 1e9;
        piek = bench::StatusMb("VmHWM") - basis;
        if (a.ontvangen != kGB) state.SkipWithError("not whole");
        QFile::remove(v.naarBestand);
    }
    state.counters["peak_MB"] = piek;
    state.counters["s"] = gReferentieS;
}
BENCHMARK(BM_Referentie_GigabyteNaarBestand)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The service pointed at the test server, in a start folder of its own.
struct Dienst {
    testsupport::TempFolder start;
    testsupport::TestHttpServer server;
    core::MeldingOpname meldingen;
    TSettingsFile settings{start.File("Settings.cfg"), Edition::NL, text::CodePage::Cp1252, 2026};
    online::TSyncOnline s;
    Dienst() {
        settings.WriteString(online::sleutel::kDownloadAdres, server.Adres() + "down/");
        settings.WriteString(online::sleutel::Script(4), "d4.php");
        settings.WriteString(online::sleutel::Script(7), "d7.php");
        s.settings = &settings;
        s.eigenaarBron = [] { return online::Eigenaar{"K123", "87650123", "Jan"}; };
        s.frame.transferTimeoutMs = 600000;
        s.SetupEndpoints();
    }
};

// Time and peak memory from its making to Verslag.
struct Meting {
    double basis = HerstelPiek();
    QElapsedTimer klok = [] {
        QElapsedTimer k;
        k.start();
        return k;
    }();
    void Verslag(benchmark::State& state) const {
        const double s = double(klok.nsecsElapsed()) / 1e9;
        state.counters["peak_MB"] = bench::StatusMb("VmHWM") - basis;
        state.counters["process_peak_MB"] = bench::StatusMb("VmHWM");
        state.counters["s"] = s;
        if (gReferentieS > 0) state.counters["ratio"] = s / gReferentieS;
    }
};

void BM_Installer_Gigabyte(benchmark::State& state) {
    Dienst d;
    for (auto _ : state) {
        d.server.Script("/down/d7.php", Gigabyte("MZ"));
        d.server.Script("/down/d7.php", testsupport::HttpAntwoord::Tekst(QByteArray(64, 's')));
        Meting meting;
        d.s.DownloadUpdate();
        meting.Verslag(state);
        if (QFile::exists(d.start.File("kvupd9.exe"))) state.SkipWithError("an unverified installer was kept");
    }
}
BENCHMARK(BM_Installer_Gigabyte)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// An installer of the full cap, signed, downloaded and its signature checked (twice: before it takes its name, and before it is started).
void BM_Installer_OpZijnGrens_Gecontroleerd(benchmark::State& state) {
    Dienst d;
    const qint64 grootte = d.s.frame.maxInstaller;
    const testsupport::HttpAntwoord installer = Gigabyte("MZ", grootte);
    QByteArray publiek(32, '\0'), handtekening(64, '\0');
    {
        const QByteArray bytes = installer.Stuk(0, grootte);
        EVP_PKEY* sleutel = nullptr;
        EVP_PKEY_CTX* kctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(kctx);
        EVP_PKEY_keygen(kctx, &sleutel);
        EVP_PKEY_CTX_free(kctx);
        size_t len = 32, siglen = 64;
        EVP_PKEY_get_raw_public_key(sleutel, reinterpret_cast<unsigned char*>(publiek.data()), &len);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, sleutel);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(handtekening.data()), &siglen,
                       reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
        EVP_MD_CTX_free(ctx);
        EVP_PKEY_free(sleutel);
    }
    d.settings.WriteString(online::sleutel::kUpdateSleutel, QString::fromLatin1(publiek.toBase64()));
    for (auto _ : state) {
        d.server.Script("/down/d7.php", installer);
        d.server.Script("/down/d7.php", testsupport::HttpAntwoord::Tekst(handtekening));
        Meting meting;
        const bool goed = d.s.DownloadUpdate();
        meting.Verslag(state);
        if (!goed || QFileInfo(d.start.File("kvupd9.exe")).size() != grootte) state.SkipWithError("not verified and kept");
    }
    state.counters["installer_MB"] = double(grootte) / double(kMB);
}
BENCHMARK(BM_Installer_OpZijnGrens_Gecontroleerd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Prestatiebestand_Gigabyte(benchmark::State& state) {
    Dienst d;
    d.s.prestatieKeuring = [&d](const QString& pad, QString* fout) {
        return online::IsSeizoenBestandVan(pad, d.s.eigenaar.lidnummer, imports::SeizoenSoort::PR9, text::CodePage::Cp1252, fout);
    };
    for (auto _ : state) {
        d.server.Script("/down/d4.php", Gigabyte("SEIZOEN"));
        Meting meting;
        const bool genomen = d.s.DownloadPrestatiebestand("2019");
        meting.Verslag(state);
        if (genomen) state.SkipWithError("a gigabyte was taken as the results file");
    }
}
BENCHMARK(BM_Prestatiebestand_Gigabyte)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A text reply kept in memory by the HTTP client at its default cap (256 MB),
// its length announced (1) or not (0).
void BM_TekstInGeheugen_Gigabyte(benchmark::State& state) {
    testsupport::TestHttpServer server;
    server.Standaard("/t", Gigabyte("tekst", kGB, state.range(0) == 1));
    net::Client client;
    for (auto _ : state) {
        Meting meting;
        net::Verzoek v;
        v.methode = net::Verzoek::Methode::Get;
        v.url = server.Adres() + "t";
        v.transferTimeoutMs = 600000;
        net::Antwoord a = client.Stuur(v);
        meting.Verslag(state);
        state.counters["kept_MB"] = double(a.body.size()) / double(kMB);
        state.counters["cap_MB"] = double(v.maxBody) / double(kMB);
    }
}
BENCHMARK(BM_TekstInGeheugen_Gigabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A text reply of the service (the name-and-address upload's) through the
// request frame and the reply interpreter, its length announced or not.
void BM_TekstAntwoordDienst_Gigabyte(benchmark::State& state) {
    testsupport::TestHttpServer server;
    server.Standaard("/t", Gigabyte("NAW uploaden gelukt\r\n", kGB, state.range(0) == 1));
    online::TRequestFrame frame;
    frame.transferTimeoutMs = 600000;
    online::TBody body;
    body.WriteFieldPart("Klantnummer", "K123");
    for (auto _ : state) {
        Meting meting;
        const online::Uitkomst u = frame.Post(online::kNaw, server.Adres() + "t", body);
        benchmark::DoNotOptimize(frame.DocumentRegels());
        meting.Verslag(state);
        state.counters["status"] = u.status;
    }
}
BENCHMARK(BM_TekstAntwoordDienst_Gigabyte)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
