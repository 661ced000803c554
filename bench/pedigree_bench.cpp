// Pedigree printing and exchange on a loft of 1,300 birds: a series of 300
// five-generation pedigree cards with photos to a PDF file through the
// series window (with its progress count), the export of the 1,000 birds of
// one pigeon code with their ancestors and best results, and the import of
// that file into an empty pigeon table.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <memory>

#include "bench/BenchHok.h"
#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "pedigree/BestePrestaties.h"
#include "pedigree/Uitwisseling.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/PrintStStart.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/forms/SeriePr.h"
#include "platform/db/TableFile.h"
#include "platform/db/Transaction.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/Dialogs.h"

namespace {

// Birds j below this count get a photo name and a line in the print list. It must not exceed
// kMetCode, or the list would hold rings that have no bird in the table.
constexpr int kSerie = 300;      // birds of the series, each with a photo
constexpr int kMetCode = 1000;   // birds with pigeon code A
// One tree has 1 + 2 + 4 + 8 + 16 = 31 birds. Two of them give a young bird its 2 + 4 + 8 + 16 +
// 32 = 62 ancestors.
constexpr int kVoorouders = 62;  // two full trees of ancestors, 5 generations

// Ancestors use i = 0 to 61 and young birds i = 1000 to 1999, so the two groups never share a ring
// number.
QString Ring(int i) { return QString::number(1000000 + i); }

// Ancestor i (0 .. 61) of two trees: 0 and 31 are the roots; the parents of
// tree position p are 2p and 2p + 1 while they stay within 31.
int Ouder(int i, int kant) {
    // p counts from 1, because the 2p and 2p + 1 rule fails for a root at 0. Ancestor 33 is in
    // tree 1 at position 33 % 31 + 1 = 3.
    const int boom = i / 31, p = i % 31 + 1;
    // For ancestor 33 this gives 31 + 6 - 1 = 36 on side 0 and 37 on side 1. Position 16 would
    // need parent 32, so positions 16 to 31 yield -1, the last generation.
    return 2 * p + kant <= 31 ? boom * 31 + 2 * p + kant - 1 : -1;
}

// Writes straight to the table files, one transaction per table, and has to finish before the data
// module opens them.
void VulHok(const QString& map) {
    auto duiven = db::TableFile::Open(map, "Duiven.db");
    duiven->Begin();
    // The rows below are built by position: 4 values for the bird, 3 for the father, 3 for the
    // mother and 7 others, 17 in all. A column added here needs a value at the same place in both
    // loops.
    const QStringList kolommen = {"DuifJaar",   "DuifOrgan",  "DuifRing", "Duifnaam", "VaderJaar", "VaderOrgan",
                                  "VaderRing",  "MoederJaar", "MoederOrgan", "MoederRing", "Geslacht", "Kleur",
                                  "Duifcode1",  "Afbeelding", "Opmerkingen", "Fokker", "Ras"};
    // Always returns three values, also for an unknown parent (-1), so the values after it stay
    // under their own columns.
    auto ouder = [](int i) { return i < 0 ? QVariantList{QVariant(), QString(), QString()}
                                          : QVariantList{qint64(2010), QStringLiteral("NL"), Ring(i)}; };
    for (int i = 0; i < kVoorouders; ++i) {
        QVariantList rij{qint64(2010), QStringLiteral("NL"), Ring(i), QStringLiteral("Voorouder %1").arg(i)};
        rij << ouder(Ouder(i, 0)) << ouder(Ouder(i, 1));
        // The two empty strings are the pigeon code and the photo. Without a code the ancestors
        // are not among the birds with code A.
        rij << (i % 2 ? QStringLiteral("V") : QStringLiteral("M")) << QStringLiteral("Blauw") << QString() << QString()
            << QStringLiteral("Stamvader van het hok") << QStringLiteral("J. de Vries") << QStringLiteral("Janssen");
        duiven->Insert(kolommen, rij);
    }
    // The young birds: children of the two roots, 300 with photos, all with code A.
    for (int j = 0; j < kMetCode; ++j) {
        QVariantList rij{qint64(2022), QStringLiteral("NL"), Ring(1000 + j), QStringLiteral("Jong %1").arg(j)};
        // Ancestor 0 is the father and 31, the root of the second tree, the mother, so all young
        // birds share the same 62 ancestors.
        rij << ouder(0) << ouder(31);
        // The 300 photo birds share ten files: birds 7, 17 and 27 all name foto7.jpg. The files
        // are made at the end of this function.
        rij << (j % 2 ? QStringLiteral("V") : QStringLiteral("M")) << QStringLiteral("Rood") << QStringLiteral("A")
            << (j < kSerie ? QStringLiteral("foto%1.jpg").arg(j % 10) : QString()) << QStringLiteral("Goede vlieger")
            << QStringLiteral("Eigen kweek") << QStringLiteral("Janssen");
        duiven->Insert(kolommen, rij);
    }
    duiven->Commit();
    // Some results for the best-results lines of the cards and the remarks.
    auto vluchten = db::TableFile::Open(map, "VLUCHTEN.db");
    vluchten->Begin();
    for (int v = 0; v < 10; ++v)
        vluchten->Insert({"Vluchtdatum", "Vluchtcode", "Losplaats", "Afstand", "AantalDuiven(1)"},
                         {QDate(2023, 5, 1 + v), QStringLiteral("A"), QStringLiteral("Quievrain"), 250.0, qint64(1000)});
    vluchten->Commit();
    auto prestats = db::TableFile::Open(map, "PRESTATS.DB");
    prestats->Begin();
    // Only the ancestors get results, 62 x 10 = 620 rows. The place stays within 1 to 300, under
    // the 1,000 pigeons of the flight: bird 61 on flight 9 gets 1 + 436 % 300 = 137.
    for (int i = 0; i < kVoorouders; ++i)
        for (int v = 0; v < 10; ++v)
            prestats->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Vluchtdatum", "Vluchtcode", "Prijs(1)"},
                             {qint64(2010), QStringLiteral("NL"), Ring(i), QDate(2023, 5, 1 + v), QStringLiteral("A"),
                              qint64(1 + (i * 7 + v) % 300)});
    prestats->Commit();
    // The hues run from 0 to 324 in steps of 36, inside the range below 360 that fromHsv accepts.
    // The files are saved under the same bare names that the birds carry.
    for (int f = 0; f < 10; ++f) {
        QImage foto(400, 300, QImage::Format_RGB32);
        foto.fill(QColor::fromHsv(f * 36, 160, 200));
        foto.save(QStringLiteral("foto%1.jpg").arg(f), "JPG");
    }
}

// Holds a filled loft for one benchmark. The forms are program-wide pointers that the constructor
// sets and the destructor clears, so two of these must not exist at the same time.
struct Hok {
    BenchHok hok;
    std::unique_ptr<TSettingsFile> settings;

    Hok() {
        // The order matters: the tables are filled before the data module opens them, and the
        // settings exist before the forms that receive them.
        VulHok(hok.start.Path());
        hok.OpenDataModule();
        Put(core::DM->tbEigenaar, {{"Key", "E1"}, {"Adres", "Duivenstraat 12"}});
        settings = std::make_unique<TSettingsFile>("Settings.cfg", Edition::NL, text::CodePage::Cp1252, 2026);
        fmGebruiker = new TfmGebruiker(*settings);
        FrmSchermStam = new TFrmSchermStam;
        FmPrintStOptions = new TFmPrintStOptions(settings.get());
        pedigree::InstalleerPrintStHaken();
    }
    // Undoes the constructor in reverse: hooks first, then the forms. The members are destroyed
    // only after this body, so the settings and the data module's loft outlive the forms.
    ~Hok() {
        pedigree::VerwijderPrintStHaken();
        delete FmPrintStOptions;
        FmPrintStOptions = nullptr;
        delete FrmSchermStam;
        FrmSchermStam = nullptr;
        delete fmGebruiker;
        fmGebruiker = nullptr;
    }
    // Adds one record, with the values given as text and set by field name between Insert and
    // Post.
    static void Put(db::Dataset& ds, std::initializer_list<std::pair<const char*, QString>> waarden) {
        ds.Insert();
        for (const auto& [veld, waarde] : waarden) ds.FieldByName(veld).SetAsString(waarde);
        ds.Post();
    }
};

void BM_SerieNaarPdf(benchmark::State& state) {
    Hok h;
    core::TDM& dm = *core::DM;
    ui::Script script;   // no message reaches the screen
    dm.CreatePrintList();
    dm.tbPrintList.Open();
    {
        // Groups the 300 posts in one transaction. The inner block ends it before the printing
        // starts.
        db::Transaction tx({&dm.tbPrintList});
        for (int j = 0; j < kSerie; ++j) {
            dm.tbPrintList.Insert();
            dm.tbPrintList.FieldByName("DuifJaar").SetAsString("2022");
            dm.tbPrintList.FieldByName("DuifOrgan").SetAsString("NL");
            dm.tbPrintList.FieldByName("DuifRing").SetAsString(Ring(1000 + j));
            dm.tbPrintList.Post();
        }
        tx.Commit();
    }
    // click() sends the button's signals as a user's click would, so connected handlers run as
    // well.
    FmPrintStOptions->rbGen5->click();
    FmPrintStOptions->cbFoto1->setCurrentIndex(pedigree::FotoDuif);
    // DrukSerie gets no printer as an argument, so the PDF target is set beforehand on this shared
    // printer.
    print::PrinterCanvas& pdf = print::SystemPrinter();
    pdf.SelectPdf();
    pdf.SetPdfFile(h.hok.start.File("serie.pdf"));
    TfmSerieStambomen serie;
    FrmSchermStam->SetAantalPosities(32);
    for (auto _ : state) serie.DrukSerie();
    state.counters["pages"] = pdf.PageNumber();
    // Size in units of 1,048,576 bytes. The cast to double comes before the division and keeps the
    // fraction.
    state.counters["pdf_MB"] = double(QFile(h.hok.start.File("serie.pdf")).size()) / (1 << 20);
}
// With a single run the page count and the file size belong to exactly the time that is reported.
BENCHMARK(BM_SerieNaarPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// Passed as a callback to VoegDuifcodeToe, so the parameter order (organ, year, ring) is fixed by
// that use. The levels start as false and are all switched on before the calculation.
QString BesteTekst(const QString& organ, int jaar, const QString& ring) {
    pedigree::TBestePrestaties b;
    std::array<bool, pedigree::kNiveaus> niveaus{};
    niveaus.fill(true);
    pedigree::CalcBestePrestaties(b, organ, jaar, ring, niveaus);
    return b.Tekst();
}

void BM_ExportDuifcode(benchmark::State& state) {
    Hok h;
    core::TDM& dm = *core::DM;
    const QString pad = h.hok.start.File("Stamboom12345678.W60");
    int records = 0;
    for (auto _ : state) {
        // A new list per run, otherwise the birds of earlier runs would still be in it. Collecting
        // and writing are both timed.
        pedigree::RecordLijst lijst;
        pedigree::VoegDuifcodeToe(dm.tbZoekRing, dm.tbDuiven, "A", lijst, text::CodePage::Cp1252, BesteTekst);
        if (!pedigree::SchrijfW60(pad, "12345678", lijst)) state.SkipWithError("not written");
        records = lijst.Aantal();
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_ExportDuifcode)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportBestand(benchmark::State& state) {
    Hok h;
    core::TDM& dm = *core::DM;
    const QString pad = h.hok.start.File("Stamboom12345678.W60");
    pedigree::RecordLijst lijst;
    // The file is made here, before the loop and so untimed. The import therefore does not depend
    // on the export benchmark having run, which a filter may skip.
    pedigree::VoegDuifcodeToe(dm.tbZoekRing, dm.tbDuiven, "A", lijst, text::CodePage::Cp1252, BesteTekst);
    pedigree::SchrijfW60(pad, "12345678", lijst);
    // The import target lies in its own folder, apart from the filled pigeon table of the loft.
    testsupport::TempFolder leeg(false);
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the table of the previous run, whose dataset went out of scope at the end of
        // that pass. Otherwise the second run would meet birds that are already there and measure
        // something else.
        QFile::remove(leeg.File("Duiven.db"));
        core::CreateTable(leeg.Path(), "Duiven.db");
        db::Dataset duiven;
        duiven.SetDatabaseName(leeg.Path());
        duiven.SetTableName("Duiven.db");
        duiven.Open();
        state.ResumeTiming();
        const pedigree::UitwisselInhoud in = pedigree::LeesUitwisselBestand(pad);
        const pedigree::ImportUitslag u = pedigree::ImporteerRecords(duiven, in.records, text::CodePage::Cp1252);
        state.counters["added"] = u.toegevoegd;
    }
}
BENCHMARK(BM_ImportBestand)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when the application object is built, so it must be set before that.
    // A platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication is needed for the forms. It takes the Qt options it knows out of argc and
    // argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
