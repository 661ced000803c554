// The flight-line program's map: opening a 6000 x 4000 map picture (read,
// and the fitted copy the window keeps) against Qt's own reading of the
// same file in the same run, opening the shipped map W_Europa.bmp, and one
// redraw of nine flight lines with their distances over the visible part of
// the map.
//   build-bench/bench/flightlines_bench

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <vector>

#include "bench/Mediaan.h"
#include "flightlines/Analyse.h"
#include "flightlines/Kaart.h"
#include "testsupport/TempFolder.h"

namespace {

const QString& GroteKaart() {
    static testsupport::TempFolder map(false);
    static const QString pad = [] {
        QImage beeld(6000, 4000, QImage::Format_RGB888);
        beeld.fill(QColor(90, 160, 200));
        QPainter p(&beeld);
        p.setPen(QPen(Qt::darkGreen, 3));
        for (int i = 0; i < 6000; i += 150) p.drawLine(i, 0, 6000 - i, 4000);
        p.end();
        const QString bestand = map.File("Groot.bmp");
        beeld.save(bestand, "BMP");
        return bestand;
    }();
    return pad;
}

double Seconden(const std::chrono::steady_clock::time_point& begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Each round opens the map as the window does and, as the yardstick, reads
// the same file with QImage; the medians and their ratio are the counters.
void KaartOpenenTegenQImage(benchmark::State& state, const QString& pad) {
    std::vector<double> kaart, qimage;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        flightlines::GeladenKaart k = flightlines::LaadKaart(pad);
        kaart.push_back(Seconden(begin));
        if (k.beeld.isNull()) state.SkipWithError(qPrintable(k.fout));
        benchmark::DoNotOptimize(k.beeld.bits());
        k = {};
        state.PauseTiming();
        begin = std::chrono::steady_clock::now();
        QImage q(pad);
        qimage.push_back(Seconden(begin));
        benchmark::DoNotOptimize(q.bits());
        state.ResumeTiming();
    }
    state.counters["map_ms"] = bench::Mediaan(kaart) * 1000;
    state.counters["qimage_ms"] = bench::Mediaan(qimage) * 1000;
    state.counters["ratio"] = bench::Mediaan(kaart) / bench::Mediaan(qimage);
}

void BM_KaartOpenen(benchmark::State& state) { KaartOpenenTegenQImage(state, GroteKaart()); }
BENCHMARK(BM_KaartOpenen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The map that ships, as the build drew it beside the programs.
void BM_WEuropaOpenen(benchmark::State& state) {
    const QString pad = QCoreApplication::applicationDirPath() + "/../app/vuda/W_Europa.bmp";
    if (!QFileInfo::exists(pad)) {
        state.SkipWithError("W_Europa.bmp not built");
        return;
    }
    state.counters["MB"] = double(QFileInfo(pad).size()) / (1 << 20);
    KaartOpenenTegenQImage(state, pad);
}
BENCHMARK(BM_WEuropaOpenen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KaartOpenenEnPassen(benchmark::State& state) {
    const QString pad = GroteKaart();
    for (auto _ : state) {
        flightlines::GeladenKaart k = flightlines::LaadKaart(pad);
        const float zoom = *flightlines::PasZoom(1900, 950, k.beeld.width(), k.beeld.height());
        const QImage passend = k.beeld.scaled(flightlines::PaneelMaat(0, 6000 * zoom), flightlines::PaneelMaat(0, 4000 * zoom),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(passend.bits());
    }
}
BENCHMARK(BM_KaartOpenenEnPassen)->Unit(benchmark::kMillisecond);

// Nine lines from one release point (as the analysis and the hidden place
// command draw them): the positions, the markers, the lines and their
// distances, then the window's paint of a 1920 x 1080 view of the map.
void BM_NegenLijnenHertekenen(benchmark::State& state) {
    const QImage kaart = flightlines::LaadKaart(GroteKaart()).beeld.convertToFormat(QImage::Format_RGB32);
    QImage scherm(1920, 1080, QImage::Format_RGB32);
    const flightlines::Kalibratie kal{100000, 150000, 0.25f, 0.25f};
    const flightlines::Positie los{"107954", "139589", "0428000+", "5132000+"};
    std::vector<flightlines::Positie> plaatsen;
    for (int i = 0; i < 9; ++i)
        plaatsen.push_back({QString::number(110000 + 900 * i), QString::number(141000 + 400 * i),
                            QStringLiteral("05%1").arg(i) + QStringLiteral("0000+"),
                            QStringLiteral("52%1").arg(i) + QStringLiteral("0000+")});
    const auto kleuren = flightlines::StandaardKleuren();
    flightlines::Tekenlaag laag;
    for (auto _ : state) {
        laag.Wis();
        int som = 0;
        for (int i = 0; i < 9; ++i) {
            const flightlines::Plaatsing a = flightlines::Plaats(los.x, los.y, kal, 6000, 4000);
            const flightlines::Plaatsing b = flightlines::Plaats(plaatsen[size_t(i)].x, plaatsen[size_t(i)].y, kal, 6000, 4000);
            laag.Markeer({a.sx, a.sy});
            laag.Markeer({b.sx, b.sy});
            laag.Lijn({a.sx, a.sy}, {b.sx, b.sy}, kleuren[size_t(i % 5)], 2);
            som += flightlines::Afstand(flightlines::VlEditie::NL, los, plaatsen[size_t(i)]);
        }
        QPainter p(&scherm);
        p.drawImage(QPoint(0, 0), kaart, QRect(1000, 800, 1920, 1080));
        p.translate(-1000, -800);
        laag.Teken(p, 4000);
        p.end();
        benchmark::DoNotOptimize(som);
        benchmark::DoNotOptimize(scherm.bits());
    }
}
BENCHMARK(BM_NegenLijnenHertekenen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
