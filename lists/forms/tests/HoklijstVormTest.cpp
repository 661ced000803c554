/*
 * Runs the loft list, the vaccination list and the birds-present window as a user would, on one
 * small loft, and checks the grids, the messages, the written files and the text of the printed
 * PDF. SetUp stores an owner whose code is A and four birds, three with code A and one with B, so
 * the counts go from 3 to 4 when B is added. A test queues the answers to the modal dialogs in the
 * script before it clicks, because the click runs those dialogs before it returns. The owner's
 * codes are changed from inside the settings dialog, and the window has to follow once that dialog
 * closes.
 */
#include <gtest/gtest.h>

#include <QStatusBar>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

#include "lists/forms/AanwezigVorm.h"
#include "lists/forms/EntLijstVorm.h"
#include "lists/forms/HoklijstVorm.h"
#include "lists/forms/tests/LijstVormFixture.h"
#include "platform/ui/DBGrid.h"

namespace {

// The loft of the export's golden file, with the owner's particulars.
struct HokVorm : LijstVormFixture {
    void SetUp() override {
        // The base goes first: it makes the start folder, the settings and the forms that the
        // records and windows here depend on.
        LijstVormFixture::SetUp();
        dm->tbHoklst.Open();
        // The coordinates are digits without separators: "5212345" is printed as 52:12:34,5, so
        // the last digit is the tenth of a second. The tests look for these particulars again on
        // paper and in the export.
        Eigenaar({{"DadDfCo1", "A"}, {"YBreedte", "5212345"}, {"XLengte", "0512345"}, {"Adres", "Duivenstraat 12"},
                  {"PostCode", "1234 AB"}, {"Woonplaats", "Hokdorp"}, {"Telefoonnr1", "0123-456789"},
                  {"Email", "jan@example.nl"}, {"HoklijstJaar", "2024"}, {"RingSerie1A", "NL-24-100"},
                  {"RingSerie1B", "NL-24-150"}});
        // Each bird covers a case: a cock and a hen with code A, a bird without a sex whose A
        // stands in the second code position, and a cock that only code B brings in. The golden
        // export holds these birds, so a change here breaks that comparison.
        Duif({.jaar = 2008, .ring = "1234567", .geslacht = "M", .codes = "A", .kleur = "Blauw"});
        Duif({.jaar = 2019, .organ = "12345", .ring = "123456", .geslacht = "V", .codes = "A", .land = "D", .kleur = "Rood"});
        Duif({.jaar = 1999, .organ = "DV", .ring = "123", .codes = " A", .land = "DE"});
        Duif({.jaar = 2020, .ring = "7654321", .geslacht = "M", .codes = "B"});
    }
    // The owner settings on their loft-list page, where the user sets the codes.
    void CodesInInstellingen(const QString& code) {
        // The handler stands in for the user and must be registered before the click that opens
        // the settings. Returning mrOk closes the dialog as accepted.
        script->OnModal("fmGebruiker", [this, code](QDialog*) {
            EXPECT_EQ(fmGebruiker->PageControl1->currentWidget(), fmGebruiker->tsHoklijstgegevens);
            // Only the second code is written. The first stays A, so "B" makes the window work
            // with "AB".
            Eigenaar({{"DadDfCo2", code}});
            return int(ui::mrOk);
        });
    }
};

}  // namespace

TEST_F(HokVorm, LoftListPrintedAndExported) {
    TfmHoklijst vorm;
    Toon(vorm);
    Schermafdruk(vorm, "fmHoklijst");
    // The bird without a sex is on the list apart from the cocks and hens,
    // and the user is told.
    ASSERT_EQ(Meldingen().size(), 1);
    // A ring text is organ, two-digit year and ring number: DV, 1999 and 123 give DV-99-123.
    EXPECT_TRUE(Meldingen()[0].contains("DV-99-123")) << Meldingen()[0].toStdString();
    // One cock and one hen share a single row. The bird without a sex is not in this grid but in
    // sgGeslachtOnbekend.
    EXPECT_EQ(vorm.DBGrid1->Model().rowCount(), 1);
    EXPECT_TRUE(vorm.Panel4->isVisible());
    EXPECT_EQ(vorm.Panel4->text(), "Geslacht onbekend");
    ASSERT_EQ(vorm.sgGeslachtOnbekend->rowCount(), 1);
    EXPECT_EQ(vorm.sgGeslachtOnbekend->item(0, 0)->text(), "DE");
    EXPECT_EQ(vorm.sgGeslachtOnbekend->item(0, 1)->text(), "DV-99-123");
    // The export does hold the bird without a sex: cock, hen and unknown make three lines.
    EXPECT_EQ(vorm.ExportRegels.size(), 3);

    const QString pdf = PrintNaarPdf(vorm.bbPrinten, "hoklijst");
    for (const char* t : {"Hoklijst voor het jaar 2024", "Jan de Vries", "Duivenstraat 12", "12345678", "52:12:34,5",
                          "DOFFERS", "DUIVINNEN", "NL-08-1234567", "Blauw", "12345-19-123456", "Rood", "DV-99-123",
                          "GESLACHT ONBEKEND",
                          "Ringenseries jonge duiven", "NL-24-100 t/m NL-24-150", "Ondergetekende verklaart dat de",
                          "Ondergetekenden verklaren dat zij", "Handtekening:", "Datum inlevering"})
        EXPECT_TRUE(pdf.contains(t)) << t << "\n" << pdf.toStdString();

    // The export: the owner record as the settings stand when it is written.
    script->Clear();
    const QString pad = start.File("Hoklst_12345678.udp");
    script->AnswerFile(pad);
    QTest::mouseClick(vorm.bbExporteren, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Gereed"}));
    // The whole file is compared byte for byte, so line ends and padding count as well.
    EXPECT_EQ(Bestand(pad), Golden("hoklijst_export.udp"));
    // A cancelled dialog writes nothing and says nothing.
    script->Clear();
    script->AnswerFile(QString());
    QTest::mouseClick(vorm.bbExporteren, Qt::LeftButton);
    EXPECT_TRUE(Meldingen().isEmpty());
    // A file that cannot be written: "Fout bij opslaan", the lines kept.
    script->AnswerFile(start.File("geen/map/x.udp"));
    // The folder geen/map does not exist, so the file cannot be created.
    QTest::mouseClick(vorm.bbExporteren, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Fout bij opslaan"}));
    EXPECT_EQ(vorm.ExportRegels.size(), 3);
    // Closed, the window holds no records; shown again, it makes them anew.
    vorm.reject();
    EXPECT_TRUE(vorm.ExportRegels.isEmpty());
    EXPECT_TRUE(vorm.ZonderGeslacht.empty());
    Toon(vorm);
    // Three again and not six: records left over from the first showing would be doubled here.
    EXPECT_EQ(vorm.ExportRegels.size(), 3);
    EXPECT_EQ(vorm.ZonderGeslacht.size(), 1u);
}

TEST_F(HokVorm, OwnerSettingsRebuildTheListWhenTheCodesChange) {
    TfmHoklijst vorm;
    Toon(vorm);
    CodesInInstellingen("B");
    QTest::mouseClick(vorm.bbInstellingen, Qt::LeftButton);
    EXPECT_EQ(vorm.DadCodes, "AB");
    // The three birds with A and the cock with B.
    EXPECT_EQ(vorm.ExportRegels.size(), 4);
    // Two cocks and one hen take two rows, the second without a hen.
    EXPECT_EQ(dm->tbHoklst.RecordCount(), 2);
    // Once every taken bird has its sex, the part apart is gone.
    dm->tbDuiven.First();
    // The key is year, organ, ring. The test must stop when it is not found, or the edit below
    // would change another bird.
    ASSERT_TRUE(dm->tbDuiven.FindKey({1999, "DV", "123"}));
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Geslacht").SetAsString("V");
    dm->tbDuiven.Post();
    CodesInInstellingen("");
    // The codes go from AB back to A, and with that change the list is made anew and takes in the
    // sex just stored.
    QTest::mouseClick(vorm.bbInstellingen, Qt::LeftButton);
    EXPECT_EQ(vorm.sgGeslachtOnbekend->rowCount(), 0);
    EXPECT_FALSE(vorm.sgGeslachtOnbekend->isVisible());
    EXPECT_FALSE(vorm.Panel4->isVisible());
}

TEST_F(HokVorm, VaccinationListOfTheDutchEdition) {
    TfmEntingsLijst vorm;
    // The mode is set before the window is shown, since it decides the title and the form that is
    // printed.
    vorm.SetModus(0);
    Toon(vorm);
    Schermafdruk(vorm, "fmEntingsLijst");
    EXPECT_EQ(vorm.windowTitle(), "Entingslijst");
    EXPECT_EQ(vorm.StatusBar1->currentMessage(), "Aantal gevonden: 3");
    EXPECT_EQ(vorm.DBGrid1->Model().rowCount(), 3);
    EXPECT_EQ(vorm.DBGrid1->Model().index(0, 0).data().toString().trimmed(), "DE DV-99-123");
    int bladen = 0;
    const QString pdf = PrintNaarPdf(vorm.bbPrinten, "enting", &bladen);
    EXPECT_EQ(bladen, 1);
    for (const char* t : {"Verklaring van enting van duiven", "tegen Newcastle Disease (Paramyxo)",
                          "De ondergetekende Jan de Vries wonende te", "Duivenstraat 12, 1234 AB Hokdorp",
                          "in totaal 3 duiven", "1 DE DV-99-123", "2 NL NL-08-1234567 M", "3 D 12345-19-123456 V",
                          "Handtekening dierenarts"})
        EXPECT_TRUE(pdf.simplified().contains(QString(t).simplified())) << t << "\n" << pdf.toStdString();
    // The owner's codes changed in the settings: the grid, count and list follow.
    CodesInInstellingen("B");
    QTest::mouseClick(vorm.bbInstellingen, Qt::LeftButton);
    // The cock with code B joins the three others.
    EXPECT_EQ(vorm.StatusBar1->currentMessage(), "Aantal gevonden: 4");
    EXPECT_EQ(vorm.Lijst.size(), 4u);
    // Closed, the window lets its lines go.
    vorm.reject();
    EXPECT_TRUE(vorm.Lijst.empty());
}

namespace {

struct BelgischeHokVorm : HokVorm {
    // The base SetUp calls this and writes the names as empty files before it makes the main
    // window, so the whole fixture then runs as the Belgian edition.
    QStringList Markers() const override { return {"BLG.9", "Blg_nld.9"}; }
};

}  // namespace

TEST_F(BelgischeHokVorm, TheFederationLoftListAndTheDutchDeclaration) {
    TfmEntingsLijst vorm;
    vorm.SetModus(1);
    Toon(vorm);
    EXPECT_EQ(vorm.windowTitle(), "Hoklijst");
    const QString pdf = PrintNaarPdf(vorm.bbPrinten, "federatie");
    // The stock date is 31 October of the year before the owner's HoklijstJaar: 2024 gives
    // 31/10/2023.
    for (const char* t : {"KONINKLIJKE BELGISCHE DUIVENLIEFHEBBERSBOND", "HOKLIJST", "LISTE AU COLOMBIER",
                          "Hokbestand op 31/10/2023", "Ringnummers", "NL-24-100", "Jan de Vries, Duivenstraat 12"})
        EXPECT_TRUE(pdf.contains(t)) << t << "\n" << pdf.toStdString();
    vorm.hide();
    // The same window serves both papers. It is hidden first, so that the next showing takes up
    // the new mode.
    vorm.SetModus(0);
    Toon(vorm);
    EXPECT_EQ(vorm.windowTitle(), "Entingslijst");
    const QString verklaring = PrintNaarPdf(vorm.bbPrinten, "verklaring");
    EXPECT_TRUE(verklaring.contains("Verklaring van vaccinatie van duiven tegen")) << verklaring.toStdString();
    vorm.hide();
}

// ---- Birds present ---------------------------------------------------------------

TEST_F(HokVorm, BirdsPresentSavedAsChosen) {
    // The pair's box "0102" comes out in the list as "01-02".
    Koppel(2024, "0102", 1, "1234567", "", 2008);
    TfmAanwezigeDuiven vorm;
    Toon(vorm);
    Typ(vorm.edKweekJaar, "24");
    QTest::mouseClick(vorm.bbStartSelectie, Qt::LeftButton);
    // A year of two digits is refused here and not made whole, as the selection by code does.
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldige waarde voor kweekjaar"}));
    EXPECT_EQ(script->Log().size(), 1u);  // no save dialog
    // Cancelled: nothing is written, "~Lst" neither.
    script->Clear();
    vorm.edKweekJaar->setText("2024");
    script->AnswerFile(QString());
    QTest::mouseClick(vorm.bbStartSelectie, Qt::LeftButton);
    EXPECT_TRUE(Meldingen().isEmpty());
    EXPECT_FALSE(QFile::exists(start.File("~Lst")));
    // Chosen: the file under exactly that name, and the copy "~Lst".
    script->AnswerFile(start.File("aanwezig.lst"));
    QTest::mouseClick(vorm.bbStartSelectie, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Opslaan gereed"}));
    const QByteArray tekst = Bestand(start.File("aanwezig.lst"));
    // The heading and its blanks fill 26 characters, as do the country, organ and ring of a bird,
    // so both columns line up.
    EXPECT_TRUE(tekst.startsWith("Lijst aanwezige duiven\r\n\r\nRingnummer                Koppel of hok\r\n\r\n"));
    // The box in its 20 columns from character 27 on, filled with blanks.
    EXPECT_TRUE(tekst.contains("NL    NL    2008-1234567  " + QByteArray("01-02").leftJustified(20, ' ') + "\r\n"))
        << tekst.toStdString();
    EXPECT_EQ(Bestand(start.File("~Lst")), tekst);
}
