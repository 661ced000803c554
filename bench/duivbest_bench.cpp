// The pigeon file window and the pigeon search on a loft of 20,000 birds:
// opening the window up to the first screen of its grid, one keystroke in
// the loft filter (refilter and recount), and a text search over all birds.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>

#include "core/Hulpfuncties.h"
#include "core/Melding.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/TableFile.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

namespace {

// The row check and the counts below rest on this number. VulHok spreads the birds over ten lofts
// by i % 10, so it must stay a multiple of 10 for kDuiven / 10 to be the size of loft "A".
constexpr int kDuiven = 20000;

// Every value follows from i, so each run gets the same loft, written in one transaction. Bird 10,
// for example, gets year 2010, ring 1000030, name "Witpen 10", breeder "Van Dijk", code "K", sex
// "V", loft "A", short ring "030" and, as 10 % 5 is 0, a note.
void VulHok(const QString& map) {
    const char* namen[] = {"Blauwe", "Rode", "Witpen", "Schalie", "Kras", "Vale", "Zwarte", "Donkere"};
    const char* fokkers[] = {"Jansen", "Pietersen", "De Vries", "Van Dijk", "Bakker", "Visser", "Smit", "Mulder"};
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    const QStringList kolommen = {"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam", "Duifcode1", "Duifcode4", "Fokker",
                                  "Kleur", "Land", "VaderJaar", "VaderOrgan", "VaderRing", "MoederJaar", "MoederOrgan",
                                  "MoederRing", "Geslacht", "Dad", "DuifRingKort", "Notities", "Ras"};
    for (int i = 0; i < kDuiven; ++i) {
        const QString ring = QString::number(1000000 + i * 3);
        duiven->Insert(kolommen,
                       {qint64(2000 + i % 25), QStringLiteral("NL"), ring, QStringLiteral("%1 %2").arg(namen[i % 8]).arg(i),
                        QStringLiteral("A"), i % 3 ? QStringLiteral("K") : QString(), QString(fokkers[i % 7]),
                        QStringLiteral("Blauw"), QStringLiteral("NL"), qint64(1999 + i % 25), QStringLiteral("NL"),
                        QString::number(2000000 + i), qint64(1999 + i % 25), QStringLiteral("NL"), QString::number(3000000 + i),
                        i % 2 ? QStringLiteral("M") : QStringLiteral("V"), QString(QChar('A' + i % 10)), ring.right(3),
                        i % 5 ? QString() : QStringLiteral("Goede vlieger, eerste prijs"), QStringLiteral("Janssen")});
    }
    duiven->Commit();
    auto codes = db::TableFile::Open(map, "Duifcods.db");
    codes->Insert({"DuifCode", "Omschrijving"}, {QStringLiteral("A"), QStringLiteral("Aanwezig")});
    codes->Insert({"DuifCode", "Omschrijving"}, {QStringLiteral("K"), QStringLiteral("Kweek")});
    auto eigenaar = db::TableFile::Open(map, "Eigenaar.db");
    eigenaar->Insert({"Key", "DadDfCo1"}, {QStringLiteral("E1"), QStringLiteral("A")});
}

// The loft with the data module, the main window and the two forms, made once.
struct Hok {
    // Members are destroyed in reverse order: the forms, the main window, the data module and last
    // this folder, so the table files outlast the objects that work on them.
    testsupport::TempFolder start;
    core::MeldingOpname meldingen;
    ui::Script script;
    std::unique_ptr<core::TDM> dm;
    std::unique_ptr<TfmHoofdScherm> hoofdscherm;
    std::unique_ptr<TfmDuiven> duiven;
    std::unique_ptr<TfmZoekRing> zoekring;
    Hok() {
        start.Write("NLD.9", "");
        start.Write("Pluvak9.cfg", "");
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        // The tables must exist before they are filled, and the filling comes before
        // OpenAllTables, so that call meets the complete loft.
        VulHok(start.Path());
        dm = std::make_unique<core::TDM>();
        // A plain pointer to what dm owns, as is fmHoofdScherm below. Both are set before the
        // tables are opened and the two forms are made, and hold good until hok is reset.
        core::DM = dm.get();
        hoofdscherm = std::make_unique<TfmHoofdScherm>();
        fmHoofdScherm = hoofdscherm.get();
        core::OpenAllTables(QString());
        duiven = std::make_unique<TfmDuiven>();
        zoekring = std::make_unique<TfmZoekRing>();
    }
};

// Filled on first use and not at program start, because widgets cannot be made before main has its
// QApplication.
std::unique_ptr<Hok> hok;

Hok& TheHok() {
    if (!hok) hok = std::make_unique<Hok>();
    return *hok;
}

void BM_OpenPigeonFileWindow(benchmark::State& state) {
    TfmDuiven& fm = *TheHok().duiven;
    for (auto _ : state) {
        fm.LoadInstellingen();
        fm.show();
        QApplication::processEvents();
        // repaint draws at once, where update would only queue the drawing and leave it out of the
        // measured time.
        fm.DBGrid1->viewport()->repaint();
        state.PauseTiming();
        // A window that opened with too few rows would give a fast but meaningless time, so the
        // round is marked as an error. The check and the closing stay outside the clock.
        if (fm.DBGrid1->Model().rowCount() != kDuiven) state.SkipWithError("rows");
        fm.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPigeonFileWindow)->Unit(benchmark::kMillisecond);

// One keystroke in the loft edit: alternately "A" typed (2,000 birds) and
// erased again (all birds).
void BM_LoftFilterKeystroke(benchmark::State& state) {
    TfmDuiven& fm = *TheHok().duiven;
    fm.LoadInstellingen();
    fm.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const QString tekst = i++ % 2 ? QString() : QStringLiteral("A");
        fm.edDad->setText(tekst);
        // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal
        // is sent by hand.
        emit fm.edDad->textEdited(tekst);
        fm.DBGrid1->viewport()->repaint();
    }
    // i now equals the number of rounds. After three rounds the texts were "A", empty, "A", so i
    // is odd and 2,000 birds must be counted; after an even number all 20,000.
    if (fm.StatusTekst(0) != QStringLiteral("Aantal duiven: %1").arg(i % 2 ? kDuiven / 10 : kDuiven))
        state.SkipWithError("count");
    // The form is shared through TheHok, so the filter is taken off again; the opening benchmark
    // expects all rows.
    fm.edDad->clear();
    emit fm.edDad->textEdited(QString());
    fm.close();
}
BENCHMARK(BM_LoftFilterKeystroke)->Unit(benchmark::kMillisecond);

// A text search over all birds; with changes the marks of many birds change
// on every search (alternately "jansen" and "vlieger"), without them the same
// text is searched again.
void BM_TextSearch(benchmark::State& state) {
    TfmZoekRing& fm = *TheHok().zoekring;
    const bool wisselen = state.range(0) == 1;
    int i = 0;
    for (auto _ : state) {
        // With wisselen false the && stops before i++, so the text stays "jansen". With it true
        // the rounds go "jansen", "vlieger", "jansen". VulHok gives 2,858 birds the breeder
        // "Jansen" and 4,000 a note with "vlieger".
        fm.edZoektekst->setText(wisselen && i++ % 2 ? QStringLiteral("vlieger") : QStringLiteral("jansen"));
        fm.ZoekTekst();
    }
}
BENCHMARK(BM_TextSearch)->Arg(1)->Arg(0)->ArgName("wisselend")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // This must come before QApplication, which picks its platform plugin when it is made. A
    // platform set by the caller is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hok.reset();  // the windows go before the application
    return 0;
}
