// The pigeon lists on a loft of 20,000 birds: the selection by code and the
// list put into the list viewer's text control, the loft list of 2,000
// taken birds printed to PDF, and the vaccination list of 2,000 birds
// printed to PDF.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "bench/BenchHok.h"
#include "core/Pagina.h"
#include "lists/DfSel.h"
#include "lists/EntLijst.h"
#include "lists/Hoklijst.h"
#include "lists/LijstLayout.h"
#include "platform/db/TableFile.h"
#include "platform/print/RecordingCanvas.h"
#include "platform/print/Printer/PrinterCanvas.h"

namespace {

constexpr int kDuiven = 20000;
// The fill gives the code to birds whose index is a multiple of kDuiven / kGenomen, here 20000 /
// 2000 = 10, so this number should divide kDuiven evenly: 3000 would give a step of 6 and 3,334
// birds. Above kDuiven the step becomes 0 and the remainder is undefined.
constexpr int kGenomen = 2000;  // birds with the loft-list code "H"

// The loft that the benchmarks below share. Its rows are written first and OpenDataModule comes
// last, so the tables are already filled when the benchmarks read them.
struct Hok : BenchHok {
    Hok() {
        auto duiven = db::TableFile::Open(start.Path(), "Duiven.db");
        duiven->Begin();
        // Bird 10, for example, gets year 2020, ring 1000010, sex V, Dad "10", code A (10 % 3 is
        // 1) and the second code "H" (10 % 10 is 0). The parents repeat every 500 birds, so each
        // pair has 40 young.
        for (int i = 0; i < kDuiven; ++i)
            duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Geslacht", "Kleur", "Land", "Dad", "Duifcode1",
                            "Duifcode2", "VaderJaar", "VaderOrgan", "VaderRing", "MoederJaar", "MoederOrgan", "MoederRing"},
                           {qint64(2010 + i % 15), QStringLiteral("NL"), QString::number(1000000 + i), QStringLiteral("Duif %1").arg(i),
                            i % 2 ? QStringLiteral("M") : QStringLiteral("V"), QStringLiteral("Blauw"), QStringLiteral("NL"),
                            QStringLiteral("%1").arg(i % 30, 2, 10, QChar('0')), i % 3 ? QStringLiteral("A") : QStringLiteral("B"),
                            i % (kDuiven / kGenomen) == 0 ? QStringLiteral("H") : QString(), qint64(2009), QStringLiteral("NL"),
                            QString::number(900000 + i % 500), qint64(2009), QStringLiteral("NL"), QString::number(950000 + i % 500)});
        duiven->Commit();
        // The "H" in DadDfCo1 has to match the second code given to the birds above: HokCodes gets
        // its codes from this table, and both PDF benchmarks choose their birds by them.
        auto eigenaar = db::TableFile::Open(start.Path(), "Eigenaar.db");
        eigenaar->Insert({"Key", "DadDfCo1", "HoklijstJaar", "Adres", "PostCode", "Woonplaats"},
                         {QStringLiteral("E1"), QStringLiteral("H"), qint64(2024), QStringLiteral("Duivenstraat 12"),
                          QStringLiteral("1234 AB"), QStringLiteral("Hokdorp")});
        OpenDataModule();
    }
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// timing loop, so the 20,000 inserts stay out of the measured time, also when the library runs a
// benchmark function more than once.
Hok& TheHok() {
    static Hok hok;
    return hok;
}

// The selection of the birds with code A (two in three) into the work table.
void BM_LijstOpCodeSelectie(benchmark::State& state) {
    Hok& h = TheHok();
    lists::DuifSelKeuze keuze;
    keuze.selCodes = QStringLiteral("A");
    int aantal = 0;
    // The work table is made anew and opened inside the loop, so each pass selects into a fresh
    // table; that preparation is part of the time. Code A is on the 13,333 birds whose index is
    // not a multiple of 3.
    for (auto _ : state) {
        core::RecreateDuifSel();
        h.dm->tbDuifSel.Open();
        aantal = lists::SelecteerOpCodes(h.dm->tbDuiven, h.dm->tbDuifSel, keuze);
    }
    state.counters["duiven"] = aantal;
}
BENCHMARK(BM_LijstOpCodeSelectie)->Unit(benchmark::kMillisecond);

// "Beeldscherm": the selected birds as the list's text lines in the list
// viewer's text control.
void BM_LijstOpCodeNaarViewer(benchmark::State& state) {
    Hok& h = TheHok();
    lists::DuifSelKeuze keuze;
    keuze.selCodes = QStringLiteral("A");
    // The selection is made once, before the loop: only laying out the lines and handing them to
    // the text control is timed.
    core::RecreateDuifSel();
    h.dm->tbDuifSel.Open();
    const int aantal = lists::SelecteerOpCodes(h.dm->tbDuiven, h.dm->tbDuifSel, keuze);
    lists::TLijstLayout layout;  // the six standard columns
    QPlainTextEdit viewer;
    // The canvas, page and line list are new in each pass, so lines do not pile up. The viewer
    // stays, and from the second pass on setPlainText also replaces the previous text. It is not
    // shown, so painting on screen is not measured.
    for (auto _ : state) {
        print::RecordingCanvas blad;
        core::TPagina pagina(0, layout.GetAantalKolommen(), 8, 1, &blad);
        QStringList tekst;
        lists::MaakKolomLijst(pagina, layout, h.dm->tbDuifSel, {"Selectie op duifcode", "Duifcodes: A", {}, "Dad", QString::number(aantal)},
                              &tekst);
        viewer.setPlainText(tekst.join(u'\n'));
    }
    state.counters["duiven"] = aantal;
}
BENCHMARK(BM_LijstOpCodeNaarViewer)->Unit(benchmark::kMillisecond);

void BM_HoklijstNaarPdf(benchmark::State& state) {
    Hok& h = TheHok();
    // Declared before the canvas and therefore destroyed after it: the folder with the PDF is
    // removed only when the canvas is gone.
    QTemporaryDir map;
    print::PrinterCanvas pdf;
    pdf.SelectPdf();
    pdf.SetPdfFile(map.filePath("hoklijst.pdf"));
    lists::HoklijstDruk druk{"J. Jansen", "12345678"};
    h.dm->tbHoklst.Open();
    int rijen = 0;
    // A pass covers both filling the loft-list table and printing it. The passes share one canvas
    // and one file name, and rijen keeps the row count of the last fill.
    for (auto _ : state) {
        rijen = lists::VulHoklijst(h.dm->tbDuiven, lists::HokCodes(h.dm->tbEigenaar), h.dm->tbHoklst, druk.lidnummer).rijen;
        lists::PrintHoklijst(pdf, h.dm->tbHoklst, h.dm->tbEigenaar, druk);
    }
    state.counters["rijen"] = rijen;
    state.counters["bladen"] = pdf.PageNumber();
}
BENCHMARK(BM_HoklijstNaarPdf)->Unit(benchmark::kMillisecond);

void BM_EntingslijstNaarPdf(benchmark::State& state) {
    Hok& h = TheHok();
    QTemporaryDir map;
    print::PrinterCanvas pdf;
    pdf.SelectPdf();
    pdf.SetPdfFile(map.filePath("enting.pdf"));
    lists::EntGegevens g;
    g.eigenaarNaam = QStringLiteral("J. Jansen");
    // The owner's details are read once, outside the timing; in the loop only the number of birds
    // is set again.
    lists::LeesEigenaar(h.dm->tbEigenaar, g);
    int aantal = 0;
    for (auto _ : state) {
        const QStringList ringen = lists::EntDuiven(h.dm->tbDuiven, lists::HokCodes(h.dm->tbEigenaar));
        // The count goes into g before the print call receives it, and into aantal for the counter
        // after the loop.
        aantal = g.aantal = int(ringen.size());
        lists::PrintEntingsLijst(pdf, lists::VulEntLijst(ringen), lists::EntPagina::NL, g);
    }
    state.counters["duiven"] = aantal;
    state.counters["bladen"] = pdf.PageNumber();
}
BENCHMARK(BM_EntingslijstNaarPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable while QApplication is constructed, so it must be set before that.
    // Offscreen lets the bench run without a display; a value that is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
