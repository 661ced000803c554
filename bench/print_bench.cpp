// Speed of a long list: 2,000 rows of 8 columns through the table-page
// printer to a PDF file, and the same list saved as fixed-width text.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "core/Pagina.h"
#include "core/PrintSettings.h"
#include "core/TekstBestand.h"
#include "platform/print/Printer/PrinterCanvas.h"

namespace {

constexpr int Rows = 2000;
// The width and heading arrays and the cells set in Fill must all cover this number of columns.
constexpr int Columns = 8;

void Define(core::TPagina& p) {
    p.SetTitel1("Lijst per hok");
    p.SetTitel2("Alle duiven");
    static const int widths[Columns] = {14, 16, 2, 10, 8, 10, 6, 12};
    static const char* heads[Columns] = {"Ringnummer", "Naam", "G", "Kleur", "Hok", "Ras", "Code", "Opmerking"};
    // Columns count from 1 and the arrays from 0, hence k - 1. The last argument is false for the
    // first column only.
    for (int k = 1; k <= Columns; ++k) p.SetKolom(k, widths[k - 1], heads[k - 1], "", k > 1);
}

// Sets all eight cells, so no text of the previous row can remain. The loft number runs from 1 to
// 7: row 7 gives 7 % 7 + 1 = 1.
void Fill(core::TPagina& p, int r) {
    p.SetCel(1, QStringLiteral("NL-24-%1").arg(1000000 + r));
    p.SetCel(2, QStringLiteral("Duif nummer %1").arg(r));
    p.SetCel(3, r % 2 ? QStringLiteral("D") : QStringLiteral("V"));
    p.SetCel(4, QStringLiteral("Blauw"));
    p.SetCel(5, QString::number(r % 7 + 1));
    p.SetCel(6, QStringLiteral("Janssen"));
    p.SetCel(7, QStringLiteral("A"));
    p.SetCel(8, QStringLiteral("Goede vlieger"));
}

void BM_ListToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    print::PrinterCanvas pdf;
    pdf.SelectPdf();
    pdf.SetPdfFile(dir.filePath("lijst.pdf"));
    for (auto _ : state) {
        // A new page object per run on the same canvas. The heading is printed after BeginDoc and
        // before the first row, and EndDoc is inside the timing.
        core::TPagina p(0, Columns, 9, 1, &pdf);
        Define(p);
        p.BeginDoc();
        p.PrintKop();
        for (int r = 1; r <= Rows; ++r) {
            Fill(p, r);
            p.PrintRegel();
        }
        p.EndDoc();
    }
    state.counters["pages"] = pdf.PageNumber();
}
BENCHMARK(BM_ListToPdf)->Unit(benchmark::kMillisecond);

void BM_ListToText(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("lijst.txt");
    for (auto _ : state) {
        // No canvas is passed here, as the rows are only fetched as text.
        core::TPagina p(0, Columns, 9, 1);
        Define(p);
        QStringList lines = p.TekstKop();
        // Room for the heading lines plus the rows, so the list need not grow inside the loop.
        lines.reserve(Rows + lines.size());
        for (int r = 1; r <= Rows; ++r) {
            Fill(p, r);
            lines << p.RegelTekst();
        }
        if (!core::SaveTextLines(file, lines)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ListToText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and painting need a GUI application, but no widgets are used, so QGuiApplication is
    // enough.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
