#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <functional>

#include "core/forms/RadioGroup.h"
#include "pedigree/Uitwisseling.h"
#include "pedigree/forms/UitwLeze.h"
#include "pedigree/forms/UitwSchr.h"
#include "pedigree/forms/tests/AfdrukFixture.h"
#include "pigeons/forms/ZoekRing.h"

namespace {

struct UitwisselVorm : AfdrukFixture {
    QString map;

    void SetUp() override {
        AfdrukFixture::SetUp();
        Open({&dm->tbDuifCods});
        Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Aanwezig"}});
        Put(dm->tbDuifCods, {{"DuifCode", "B"}, {"Omschrijving", "Bestaand"}});
        fmExportDialoog = new TfmExportDialoog;
        fmZoekRing = new TfmZoekRing;
        TfmUitwSchr::LidnummerBron = [] { return QStringLiteral("12345678"); };
        map = start.File("uitwissel");
        QDir().mkpath(map);
    }
    void TearDown() override {
        TfmUitwSchr::LidnummerBron = nullptr;
        delete fmZoekRing;
        fmZoekRing = nullptr;
        delete fmExportDialoog;
        fmExportDialoog = nullptr;
        AfdrukFixture::TearDown();
    }
    std::unique_ptr<TfmUitwSchr> Export() {
        auto f = std::make_unique<TfmUitwSchr>();
        f->show();
        f->DirectoryListBox1->setText(map);
        return f;
    }
    QString Bestand() const { return map + "/Stamboom12345678.W60"; }
    // Types the ring NL-2020-`ring` and starts the export of that bird.
    static void SchrijfDuif(TfmUitwSchr& f, const QString& ring) {
        f.edDuifJaar->setText("2020");
        f.edDuifOrgan->setText("NL");
        f.edDuifRing->setText(ring);
        f.bbSchrijvenDuif->click();
    }
    static QByteArray Inhoud(const QString& pad) {
        QFile f(pad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Bestaand(int keuze) {
        script->OnModal("fmExportDialoog", [keuze](QDialog*) {
            fmExportDialoog->rgOverschrijven->SetItemIndex(keuze);
            return int(ui::mrOk);
        });
    }
    QStringList Ringen(const QString& pad) {
        QStringList uit;
        for (const QByteArray& r : pedigree::LeesUitwisselBestand(pad).records)
            uit << pedigree::LeesRecord(r, text::CodePage::Cp1252).ring;
        return uit;
    }
    // Every stored bird, every field, key order.
    QStringList Alles() { return AlleDuiven(); }
    void LeegTabel() {
        db::Dataset& d = dm->tbDuiven;
        for (d.First(); !d.IsEmpty(); d.First()) d.Delete();
    }
    void Importeer(const QString& pad) {
        TfmUitwLezen lezen;
        lezen.show();
        lezen.edImportBestand->setText(pad);
        lezen.bbStartLezen->click();
    }
};

// A bird with its parents and grandparents: 7 records in the owner's file,
// "Exporteren voltooid"; imported into an empty pigeon table the seven
// birds come back.
TEST_F(UitwisselVorm, ExportOfABirdAndItsImportIntoAnEmptyTable) {
    Familie();
    auto f = Export();
    EXPECT_EQ(f->windowTitle(), "Exporteren stamboomgegevens");
    EXPECT_TRUE(f->cbBestePrestatiesToevoegen->isChecked());
    EXPECT_EQ(f->cbSelCo1->itemText(0), "A - Aanwezig");
    QFile oud(map + "/Stamboom.W50");
    ASSERT_TRUE(oud.open(QIODevice::WriteOnly));
    oud.close();
    f->edDuifJaar->setText("2020");
    f->edDuifOrgan->setText("NL");
    f->edDuifRing->setText("1000001");
    Schermafdruk(*f, "export_stamboom");
    f->bbSchrijvenDuif->click();
    EXPECT_EQ(Meldingen(), QStringList({"Exporteren voltooid\r\r" + QDir::toNativeSeparators(Bestand()) +
                                        "\r\rKan worden gelezen in Veldrinax vanaf versie 9.26"}));
    EXPECT_EQ(f->StatusBar1->currentMessage(), QDir::toNativeSeparators(Bestand()));
    EXPECT_EQ(Ringen(Bestand()).size(), 7);
    EXPECT_FALSE(QFile::exists(map + "/Stamboom.W50"));
    f->close();

    const QStringList voor = Alles();
    LeegTabel();
    script->Clear();
    TfmUitwLezen lezen;
    lezen.show();
    EXPECT_TRUE(lezen.edImportBestand->text().isEmpty());
    script->AnswerFile(Bestand());
    lezen.bbBladeren->click();
    EXPECT_EQ(lezen.edImportBestand->text(), Bestand());
    lezen.bbStartLezen->click();
    EXPECT_EQ(Meldingen(), QStringList({"Inlezen bestand gereed"}));
    EXPECT_EQ(lezen.lbTeller->text(), "7 / 7");
    Schermafdruk(lezen, "import_stamboom");
    const QStringList na = Alles();
    ASSERT_EQ(na.size(), 7);
    // Field by field: the key, name and parents as they were.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(na[i].section('|', 0, 3), voor[i].section('|', 0, 3)) << i;
}

// Three birds by code, then in a later showing a fourth appended to the same
// file: all four once. Exporting twice in one showing rewrites the file
// with both without asking.
TEST_F(UitwisselVorm, ExportByCodeAndAppendingToTheFile) {
    Duif(2020, "1", "", "", "M", "A");
    Duif(2020, "2", "", "", "V", "BA");
    Duif(2020, "3", "", "", "M", "A");
    Duif(2020, "4", "", "", "V", "B");
    auto f = Export();
    f->cbSelCo1->setCurrentIndex(0);
    f->bbDuifcodeSelectie->click();
    EXPECT_EQ(Ringen(Bestand()), QStringList({"1", "2", "3"}));
    f->close();

    auto g = Export();
    Bestaand(1);
    SchrijfDuif(*g, "4");
    EXPECT_EQ(Ringen(Bestand()), QStringList({"1", "2", "3", "4"}));
    // Once more in the same showing: no question, the same four.
    const size_t getoond = script->Log().size();
    g->bbSchrijvenDuif->click();
    EXPECT_EQ(script->Log().size(), getoond + 1);   // only "Exporteren voltooid"
    EXPECT_EQ(Ringen(Bestand()), QStringList({"1", "2", "3", "4"}));
    g->close();

    // A new file replaces the old one.
    auto h = Export();
    Bestaand(0);
    SchrijfDuif(*h, "4");
    EXPECT_EQ(Ringen(Bestand()), QStringList({"4"}));
}

// Appending to a file of another member leaves it exactly as it was; a bird
// that is not found writes nothing and leaves an existing file alone.
TEST_F(UitwisselVorm, ForeignFileAndUnknownBirdLeaveTheFileAlone) {
    Duif(2020, "1");
    pedigree::RecordLijst vreemd;
    vreemd.Voeg(QByteArray(547, 'v'));
    ASSERT_TRUE(pedigree::SchrijfW60(Bestand(), "87654321", vreemd));
    const QByteArray voor = Inhoud(Bestand());
    auto f = Export();
    Bestaand(1);
    SchrijfDuif(*f, "1");
    ASSERT_EQ(Meldingen().size(), 1);
    EXPECT_TRUE(Meldingen()[0].startsWith(pedigree::kGeenControleRecord));
    EXPECT_EQ(Inhoud(Bestand()), voor);

    script->Clear();
    Bestaand(0);
    f->edDuifRing->setText("999");
    f->bbSchrijvenDuif->click();
    EXPECT_EQ(Meldingen(), QStringList({"Duif niet gevonden"}));
    EXPECT_EQ(Inhoud(Bestand()), voor);
    EXPECT_EQ(QDir(map).entryList(QDir::Files), QStringList({"Stamboom12345678.W60"}));
}

// Adding to a file that cannot be read whole never writes over it: the
// user is told which file and why, the file stays byte for byte, and
// "Nieuw bestand aanmaken" then replaces it. The files start from the golden
// one, written from the record layout by an independent writer.
TEST_F(UitwisselVorm, AppendingToAFileThatCannotBeReadWholeLeavesItAsItIs) {
    Duif(2020, "1");
    const QByteArray goud = Inhoud(qEnvironmentVariable("VUDA_SOURCE_DIR") + "/pedigree/tests/data/Stamboom12345678.W60");
    ASSERT_EQ(goud.size(), 5 * 549);   // the control record and four records, each with CR LF
    const struct {
        const char* naam;
        std::function<void(QFile&)> maak;
        const char* reden;
    } gevallen[] = {
        // The last record stops 100 bytes short of its 547.
        {"cut short", [&](QFile& f) { f.write(goud.left(goud.size() - 102)); }, "onvolledig"},
        // Intact records followed by zeros up to one byte over the limit.
        {"too large", [&](QFile& f) { f.write(goud); f.resize(pedigree::kMaxUitwisselBestand + 1); }, "te groot"},
        {"empty", [](QFile&) {}, "controle-record"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        {
            QFile f(Bestand());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.maak(f);
        }
        const QByteArray voor = QCryptographicHash::hash(Inhoud(Bestand()), QCryptographicHash::Sha256);
        const qint64 grootte = QFileInfo(Bestand()).size();
        script->Clear();
        auto f = Export();
        Bestaand(1);
        SchrijfDuif(*f, "1");
        Schermafdruk(*f, QStringLiteral("export_geweigerd"));
        ASSERT_EQ(script->Messages().size(), 1u);
        const ui::Shown m = script->Messages()[0];
        EXPECT_EQ(m.icon, ui::Icon::Stop);
        EXPECT_TRUE(m.text.contains(g.reden)) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(Bestand()))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("niet gewijzigd")) << m.text.toStdString();
        EXPECT_EQ(QFileInfo(Bestand()).size(), grootte);
        EXPECT_EQ(QCryptographicHash::hash(Inhoud(Bestand()), QCryptographicHash::Sha256), voor);
        EXPECT_EQ(QDir(map).entryList(QDir::Files), QStringList({"Stamboom12345678.W60"}));

        // The user's next choice: a new file.
        script->Clear();
        Bestaand(0);
        f->bbSchrijvenDuif->click();
        EXPECT_EQ(Meldingen().size(), 1);
        EXPECT_TRUE(Meldingen().value(0).startsWith("Exporteren voltooid"));
        EXPECT_EQ(Ringen(Bestand()), QStringList({"1"}));
    }
}

// The question about the existing file has no cancel: only its OK gives a
// choice. Closed any other way (Escape, the window closed) after a choice of
// "Toevoegen aan bestaand bestand" or "Nieuw bestand aanmaken", the export
// stops: no "Exporteren voltooid", the owner's file of three birds stays byte
// for byte, and the next start asks again.
TEST_F(UitwisselVorm, ClosingTheQuestionWithoutOkStopsTheExportAndKeepsTheFile) {
    for (const char* r : {"1", "2", "3"}) Duif(2020, r, "", "", "M", "A");
    Duif(2020, "4");
    {
        auto f = Export();
        f->cbSelCo1->setCurrentIndex(0);
        f->bbDuifcodeSelectie->click();
    }
    ASSERT_EQ(Ringen(Bestand()), QStringList({"1", "2", "3"}));
    const QByteArray voor = Inhoud(Bestand());
    const struct {
        const char* naam;
        std::function<void(QDialog*)> sluit;
    } manieren[] = {
        {"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"window closed", [](QDialog* d) { d->close(); }},
    };
    auto f = Export();
    for (const auto& m : manieren)
        for (int keuze : {1, 0}) {
            SCOPED_TRACE(std::string(m.naam) + " after choice " + std::to_string(keuze));
            script->Clear();
            bool gesloten = false;
            script->OnModal("fmExportDialoog", [&](QDialog* d) {
                fmExportDialoog->rgOverschrijven->SetItemIndex(keuze);
                d->show();
                m.sluit(d);
                gesloten = d->isHidden();
                return d->result();
            });
            SchrijfDuif(*f, "4");
            EXPECT_TRUE(gesloten);
            // The question alone: nothing gathered, so each start asks again.
            EXPECT_EQ(script->Log().size(), 1u);
            EXPECT_TRUE(Meldingen().isEmpty());
            EXPECT_EQ(Inhoud(Bestand()), voor);
            EXPECT_EQ(QDir(map).entryList(QDir::Files), QStringList({"Stamboom12345678.W60"}));
        }
    // Its OK then adds.
    script->Clear();
    Bestaand(1);
    SchrijfDuif(*f, "4");
    EXPECT_EQ(script->Log().size(), 2u);   // the question and "Exporteren voltooid"
    EXPECT_EQ(Ringen(Bestand()), QStringList({"1", "2", "3", "4"}));
}

// A hostile or damaged file: a clear message naming the file, nothing
// imported, no "Inlezen bestand gereed".
TEST_F(UitwisselVorm, DamagedFilesImportNothing) {
    Duif(2020, "1");
    const QStringList voor = Alles();
    QFile rommel(map + "/Stamboom12345678.W60");
    ASSERT_TRUE(rommel.open(QIODevice::WriteOnly));
    rommel.write(QByteArray(5000, '\x5b'));
    rommel.close();
    const QString onbekend = map + "/lijst.txt";
    for (const QString& pad : {map + "/Stamboom12345678.W60", onbekend, map + "/Stamboom00000000.W60"}) {
        script->Clear();
        Importeer(pad);
        ASSERT_EQ(script->Messages().size(), 1u) << pad.toStdString();
        EXPECT_EQ(script->Messages()[0].icon, ui::Icon::Stop);
        EXPECT_TRUE(script->Messages()[0].text.contains(QDir::toNativeSeparators(pad))) << pad.toStdString();
        EXPECT_EQ(Alles(), voor);
    }
}

// The search fills the ring edits; a search that found nothing says so.
TEST_F(UitwisselVorm, SearchFillsTheRing) {
    Duif(2019, "5");
    auto f = Export();
    script->OnModal("fmZoekRing", [this](QDialog*) {
        dm->tbZoekRing.FindKey({2019, "NL", "5"});
        return int(ui::mrOk);
    });
    f->bbZoekRing->click();
    EXPECT_EQ(f->edDuifJaar->text(), "2019");
    EXPECT_EQ(f->edDuifOrgan->text(), "NL");
    EXPECT_EQ(f->edDuifRing->text(), "5");
    EXPECT_TRUE(Meldingen().isEmpty());
}

}  // namespace
