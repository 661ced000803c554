// Opening the windows of the pigeon lists and of the purchases and sales
// overview on a loft of 20,000 birds, every one of them on the loft list
// (code "H"; cocks and hens alike, a quarter sold): from the main menu's
// command to the first idle of the event loop, when the window is built,
// filled and shown. The yardstick, measured in the same run in the same
// way, is a bare dialog. Each benchmark prints its median and its ratio to
// the bare dialog's median; "rss_mb" is the process's resident memory after
// the window closed, against "rss_start_mb" just after the start, and
// "heap_mb" the heap in use then, against "heap_start_mb". The same program
// is run again on an empty loft (a child run of this bench with
// VUDA_BENCH_DUIVEN=0), opening the same windows in the same order:
// "rss_leeg_mb" is its resident memory at the same point, and "extra_mb"
// what the full loft costs over it.
//   build-bench/bench/lijstvensters_bench --benchmark_repetitions=1

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <chrono>
#include <map>
#include <malloc.h>
#include <functional>
#include <memory>
#include <vector>

#include "bench/Geheugen.h"
#include "bench/Mediaan.h"
#include "contacts/forms/ContactenStart.h"
#include "core/Schema.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "lists/forms/LijstenStart.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

namespace {

// The number of birds; the child run that measures the empty loft sets it to 0.
const int kDuiven = qEnvironmentVariableIsSet("VUDA_BENCH_DUIVEN") ? qEnvironmentVariableIntValue("VUDA_BENCH_DUIVEN") : 20000;
bool IsLeegKind() { return qEnvironmentVariableIsSet("VUDA_BENCH_DUIVEN"); }
constexpr int kMetingen = 5;

double RssMb() { return bench::StatusMb("VmRSS"); }

// The heap in use (what malloc handed out and was not freed yet).
double HeapMb() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void VulDuiven(const QString& map) {
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    for (int i = 0; i < kDuiven; ++i)
        duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Geslacht", "Kleur", "Land", "Dad", "Duifcode1",
                        "Duifcode2", "VerkochtAan", "Verkoopdatum", "Verkoopbedrag"},
                       {qint64(2005 + i % 20), QStringLiteral("NL"), QString::number(1000000 + i), QStringLiteral("Duif %1").arg(i),
                        i % 2 ? QStringLiteral("M") : QStringLiteral("V"), QStringLiteral("Blauw"), QStringLiteral("NL"),
                        QStringLiteral("%1").arg(i % 30, 2, 10, QChar('0')), QStringLiteral("H"),
                        i % 3 ? QStringLiteral("A") : QStringLiteral("B"),
                        i % 4 == 0 ? QStringLiteral("Koper %1").arg(i % 50) : QString(),
                        i % 4 == 0 ? db::ToStorage(db::FieldType::Date, QDate(2015, 1, 1).addDays(i % 2000)) : QVariant(),
                        i % 4 == 0 ? QVariant(12.5 + i) : QVariant()});
    duiven->Commit();
    auto eigenaar = db::TableFile::Open(map, "Eigenaar.db");
    eigenaar->Insert({"Key", "DadDfCo1", "HoklijstJaar"}, {QStringLiteral("E1"), QStringLiteral("H"), qint64(2024)});
}

// The program started in a Dutch start folder with the loft, its forms made.
struct Programma {
    testsupport::TempFolder start;
    bool gestart = false;
    double rssStart = 0, heapStart = 0, anonStart = 0;
    Programma() {
        start.Write("NLD.9", "");
        start.Write("Pluvak9.cfg", "");
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        VulDuiven(start.Path());
        lists::RegistreerLijstForms();
        contacts::RegistreerContactForms();
        gestart = core::StartVuda();
        if (!gestart) return;
        QEventLoop wacht;
        QObject::connect(fmHoofdScherm, &TfmHoofdScherm::EerstePaint, &wacht, &QEventLoop::quit);
        QTimer::singleShot(10000, &wacht, &QEventLoop::quit);
        wacht.exec();
        core::MaakForms();
        QApplication::processEvents();
        rssStart = RssMb();
        heapStart = HeapMb();
        anonStart = bench::StatusMb("RssAnon");
    }
    ~Programma() {
        if (gestart) core::StopVuda();
    }
};

std::unique_ptr<Programma> programma;
Programma& Start() {
    if (!programma) programma = std::make_unique<Programma>();
    return *programma;
}

// Notes the first paint of a modal window (of any of its widgets).
class PaintWacht : public QObject {
public:
    bool geverfd = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            QWidget* modaal = QApplication::activeModalWidget();
            if (modaal && static_cast<QWidget*>(o)->window() == modaal) geverfd = true;
        }
        return false;
    }
};

// Seconds from `open` (which shows a modal window) to the first moment its
// event loop waits for work after the window was painted; the window is
// then closed.
double TotEersteRust(const std::function<void()>& open) {
    using Klok = std::chrono::steady_clock;
    Klok::time_point begin, rust;
    bool gerust = false;
    PaintWacht verf;
    qApp->installEventFilter(&verf);
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    QMetaObject::Connection c = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (gerust || !verf.geverfd || !QApplication::activeModalWidget()) return;
        gerust = true;
        rust = Klok::now();
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
    });
    // A window that never paints is closed after a while and counts as failed.
    QTimer nood;
    nood.setSingleShot(true);
    QObject::connect(&nood, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    nood.start(20000);
    begin = Klok::now();
    open();
    QObject::disconnect(c);
    qApp->removeEventFilter(&verf);
    QApplication::processEvents();
    return gerust ? std::chrono::duration<double>(rust - begin).count() : -1;
}

double kaalMediaan = 0;

// The empty loft's resident memory after each window, by menu item,
// from a child run of this program; the child prints a line
// "LEEG <menu item> <rss MB>" after each window.
std::map<std::string, double> leegRss;

void MeetLeegLoft(const char* programma, int argc, char** argv) {
    QProcess kind;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VUDA_BENCH_DUIVEN"), QStringLiteral("0"));
    kind.setProcessEnvironment(env);
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    kind.start(QString::fromLocal8Bit(programma), args);
    if (!kind.waitForFinished(300000)) return;
    for (const QByteArray& regel : kind.readAllStandardError().split('\n')) {
        const QList<QByteArray> d = regel.split(' ');
        if (d.size() == 3 && d[0] == "LEEG") leegRss[d[1].toStdString()] = d[2].toDouble();
    }
}

double KaalDialoog() {
    QDialog d;
    d.setWindowTitle(QStringLiteral("Kaal"));
    return TotEersteRust([&d] { d.exec(); });
}

// The bare dialog: the yardstick of every window below.
void BM_KaleDialoog(benchmark::State& state) {
    Start();
    std::vector<double> tijden;
    for (auto _ : state) {
        const double t = KaalDialoog();
        state.SetIterationTime(t);
        tijden.push_back(t);
    }
    kaalMediaan = bench::Mediaan(tijden);
    state.counters["mediaan_ms"] = kaalMediaan * 1000;
}
BENCHMARK(BM_KaleDialoog)->UseManualTime()->Iterations(kMetingen)->Unit(benchmark::kMillisecond);

void OpenVenster(benchmark::State& state, const char* menuItem) {
    Programma& p = Start();
    if (!p.gestart || !fmHoofdScherm) {
        state.SkipWithError("the program did not start");
        return;
    }
    QAction* mn = fmHoofdScherm->MenuItem(QLatin1String(menuItem));
    if (!mn) {
        state.SkipWithError("no such menu item");
        return;
    }
    if (kaalMediaan == 0) {
        std::vector<double> kaal;
        for (int i = 0; i < kMetingen; ++i) kaal.push_back(KaalDialoog());
        kaalMediaan = bench::Mediaan(kaal);
    }
    std::vector<double> tijden;
    for (auto _ : state) {
        const double t = TotEersteRust([mn] { mn->trigger(); });
        if (t < 0) {
            state.SkipWithError("no modal window came up");
            return;
        }
        state.SetIterationTime(t);
        tijden.push_back(t);
    }
    const double m = bench::Mediaan(tijden);
    state.counters["mediaan_ms"] = m * 1000;
    state.counters["kaal_ms"] = kaalMediaan * 1000;
    state.counters["ratio"] = kaalMediaan > 0 ? m / kaalMediaan : 0;
    state.counters["rss_mb"] = RssMb();
    state.counters["rss_start_mb"] = p.rssStart;
    state.counters["heap_mb"] = HeapMb();
    state.counters["anon_mb"] = bench::StatusMb("RssAnon");
    state.counters["anon_start_mb"] = p.anonStart;
    state.counters["heap_start_mb"] = p.heapStart;
    const std::string naam = menuItem;
    if (IsLeegKind()) fprintf(stderr, "LEEG %s %.3f\n", naam.c_str(), RssMb());
    if (const auto it = leegRss.find(naam); it != leegRss.end()) {
        state.counters["rss_leeg_mb"] = it->second;
        state.counters["extra_mb"] = RssMb() - it->second;
    }
}

void BM_Hoklijst(benchmark::State& state) { OpenVenster(state, "Hoklijst"); }
BENCHMARK(BM_Hoklijst)->UseManualTime()->Iterations(kMetingen)->Unit(benchmark::kMillisecond);

void BM_Entingslijst(benchmark::State& state) { OpenVenster(state, "mnEntingslijst"); }
BENCHMARK(BM_Entingslijst)->UseManualTime()->Iterations(kMetingen)->Unit(benchmark::kMillisecond);

void BM_OverzichtOpDuifcode(benchmark::State& state) { OpenVenster(state, "LstDuifc"); }
BENCHMARK(BM_OverzichtOpDuifcode)->UseManualTime()->Iterations(kMetingen)->Unit(benchmark::kMillisecond);

void BM_AankopenVerkopen(benchmark::State& state) { OpenVenster(state, "mnAankopenVerkopen"); }
BENCHMARK(BM_AankopenVerkopen)->UseManualTime()->Iterations(kMetingen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!IsLeegKind()) MeetLeegLoft(argv[0], argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // For a heap profiler: what the program holds after the windows shows as not freed.
    if (!qEnvironmentVariableIsEmpty("VUDA_BENCH_GEEN_STOP"))
        (void)programma.release();
    else
        programma.reset();
    return 0;
}
