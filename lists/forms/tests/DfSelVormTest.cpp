#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "core/Hulpfuncties.h"
#include "core/Klok.h"
#include "core/forms/RadioGroup.h"
#include "lists/forms/DfSelDadVorm.h"
#include "lists/forms/DfSelVorm.h"
#include "lists/forms/tests/LijstVormFixture.h"
#include "platform/ui/DBGrid.h"

namespace {

struct DfSelVorm : LijstVormFixture {
    std::unique_ptr<TfmDfSel> vorm;
    void SetUp() override {
        LijstVormFixture::SetUp();
        Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Vlieg"}});
        Put(dm->tbDuifCods, {{"DuifCode", "B"}, {"Omschrijving", "Kweek"}});
        // The golden fixture of the logic tests, and birds that the selections leave out.
        Duif({.jaar = 2021, .ring = "1234567", .geslacht = "M", .codes = "A", .dad = "01", .naam = "Kampioen",
              .kleur = "Blauw", .vader = "7654321", .moeder = "7654322",
              .meer = {{"Opmerkingen", "Goede vlieger, wint vaak de eerste prijs"},
                       {"Aankoopdatum", "15-03-2021"},
                       {"Aankoopbedrag", "12,5"}}});
        Duif({.jaar = 2022, .organ = "", .ring = "22", .geslacht = "V", .codes = "A", .kleur = "Rood",
              .meer = {{"Aankoopbedrag", "123456,78"}}});
        Duif({.jaar = 2022, .ring = "1000001", .codes = "BA", .dad = "02", .naam = "Snelle Jelle", .kleur = "Blauw",
              .meer = {{"Opmerkingen", "Kort"}}});
        Duif({.jaar = 2023, .ring = "3000001", .geslacht = "M", .codes = "B", .dad = "01"});
        for (const char* v : {"Opmerking1", "Opmerking2", "Hoknr", "Aankoopdatum", "Aankoopbedrag"})
            Instellingen().WriteBool(QStringLiteral("LayOut%1Check").arg(v), 1);
        Instellingen().WriteString("LayOutAankoopbedragLng", "10");
        Instellingen().WriteString("LayOutKoptekst", "Stamduiven");
        dm->tbDuifSel.Open();
        vorm = std::make_unique<TfmDfSel>();
    }
    void TearDown() override {
        vorm.reset();
        LijstVormFixture::TearDown();
    }
    // The codes chosen in list 1 and 2 (indexes of their entries) and "Selecteer".
    void Selecteer(int code1, int code2 = 0) {
        vorm->cbSelCo1->setCurrentIndex(code1);
        vorm->cbSelCo2->setCurrentIndex(code2);
        QTest::mouseClick(vorm->btStartSelectie, Qt::LeftButton);
    }
};

}  // namespace

TEST_F(DfSelVorm, ListByCodeToScreenFileAndPrinter) {
    Toon(*vorm);
    Schermafdruk(*vorm, "fmDfSel");
    EXPECT_EQ(vorm->windowTitle(), "Selectie op duifcode");
    EXPECT_EQ(vorm->cbSelCo1->itemText(0), "* - Alle duifcodes");
    EXPECT_EQ(vorm->cbSelCo1->itemText(1), "A - Vlieg");
    EXPECT_EQ(vorm->cbSelCo2->itemText(0), "");
    EXPECT_EQ(vorm->cbSelCo5->itemText(2), "B - Kweek");
    EXPECT_EQ(vorm->edJaar->text(), core::GetHuidigJaar());
    EXPECT_FALSE(vorm->bbNaarBeeldscherm->isEnabled());
    // Code A in every year.
    Selecteer(1);
    EXPECT_EQ(vorm->lbAantalGevonden->text(), "3");
    EXPECT_EQ(vorm->SelCodes, "A");
    EXPECT_TRUE(vorm->bbNaarBeeldscherm->isEnabled());
    EXPECT_EQ(vorm->DBGrid1->Model().rowCount(), 3);

    // The list on screen: the golden lines with the code of this selection.
    QByteArray golden = Golden("lijst_duifcode.txt");
    golden.replace("Duifcodes: *", "Duifcodes: A");
    auto g = VangViewer();
    QTest::mouseClick(vorm->bbNaarBeeldscherm, Qt::LeftButton);
    ASSERT_TRUE(g->gezien);
    EXPECT_EQ(g->caption, "Selectie op duifcode");
    EXPECT_FALSE(g->afdrukken);
    EXPECT_EQ(QString(g->tekst + "\n").replace("\n", "\r\n").toLatin1(), golden);
    // Coming back resets the code lists; the last selection's codes head the list.
    EXPECT_EQ(vorm->cbSelCo1->currentIndex(), 0);
    EXPECT_EQ(vorm->TekstLijst[1], "Duifcodes: A   Gesl.: Alle");

    // As a text file: ".txt" added when the name lacks it, not twice.
    for (const QString& naam : {QStringLiteral("lijst"), QStringLiteral("ander.txt")}) {
        script->AnswerFile(start.File(naam));
        QTest::mouseClick(vorm->bbNaarBestand, Qt::LeftButton);
        EXPECT_EQ(Bestand(start.File(naam.endsWith(".txt") ? naam : naam + ".txt")), golden) << naam.toStdString();
    }
    EXPECT_FALSE(QFile::exists(start.File("ander.txt.txt")));
    EXPECT_EQ(Meldingen(), QStringList({"Gereed", "Gereed"}));
    // The print dialog's "to file" writes the same file.
    script->Clear();
    PrintDialoog(true);
    script->AnswerFile(start.File("via_printer"));
    QTest::mouseClick(vorm->bbNaarPrinter, Qt::LeftButton);
    EXPECT_EQ(Bestand(start.File("via_printer.txt")), golden);

    // On paper (PDF): titles, headers, rows and the footer with the count.
    const core::VasteKlok klok(QDate(2024, 6, 1));
    const QString pdf = PrintNaarPdf(vorm->bbNaarPrinter, "duifcode");
    // (The columns beyond the portrait page's width are cut off by the page.)
    for (const char* t : {"Selectie op duifcode", "Duifcodes: A", "Stamduiven", "Ringnummer", "Kampioen", "NL-20-7654321",
                          "Goede", "Aantal duiven: 3", "Datum: 01-06-2024"})
        EXPECT_TRUE(pdf.contains(t)) << t << "\n" << pdf.toStdString();
}

TEST_F(DfSelVorm, CriteriaOfYearSexLoftAndBothCodes) {
    Toon(*vorm);
    // "en": A and B both.
    vorm->rgEnOf->SetItemIndex(0);
    Selecteer(1, 2);
    EXPECT_EQ(vorm->lbAantalGevonden->text(), "1");
    EXPECT_EQ(vorm->SelCodes, "AB");
    // A year typed short is made whole when selecting; entering the edit chooses it.
    vorm->rgEnOf->SetItemIndex(1);
    vorm->edJaar->clear();
    Typ(vorm->edJaar, "23");
    EXPECT_EQ(vorm->rgJaar->ItemIndex(), 1);
    Selecteer(0);
    EXPECT_EQ(vorm->edJaar->text(), "2023");
    EXPECT_EQ(vorm->lbAantalGevonden->text(), "1");
    // Loft 01, cocks, every year.
    vorm->rgJaar->SetItemIndex(0);
    Typ(vorm->edDad, "01");
    vorm->rgGeslacht->SetItemIndex(1);
    Selecteer(0);
    EXPECT_EQ(vorm->lbAantalGevonden->text(), "2");
    vorm->MaakLijst(true);
    EXPECT_EQ(vorm->TekstLijst[1], "Duifcodes: *   Gesl.: M   Dad: 01");
}

TEST_F(DfSelVorm, YoungBirdsUseTheirOwnYearAndLayout) {
    // The young birds' layout prints the ring alone.
    for (const char* v : {"Duifnaam", "Kleur", "Geslacht", "Vader", "Moeder"})
        Instellingen().WriteBool(QStringLiteral("LayOutJng%1Check").arg(v), 0);
    vorm->SetModus(1);
    vorm->edJaar->setText("22");
    Toon(*vorm);
    EXPECT_EQ(vorm->windowTitle(), "Lijst jonge duiven");
    EXPECT_FALSE(vorm->rgJaar->isVisible());
    EXPECT_TRUE(vorm->lbJaar->isVisible());
    EXPECT_EQ(vorm->edJaar->text(), "2022");
    Selecteer(0);
    EXPECT_EQ(vorm->lbAantalGevonden->text(), "2");
    auto g = VangViewer();
    QTest::mouseClick(vorm->bbNaarBeeldscherm, Qt::LeftButton);
    EXPECT_EQ(g->caption, "Selectie op duifcode");
    const QStringList regels = g->tekst.split('\n');
    EXPECT_EQ(regels[0], "Duiven van het jaar 2022");
    EXPECT_EQ(regels[3], "Ringnummer       ");
    EXPECT_EQ(regels.mid(5), QStringList({"22-22            ", "NL-22-1000001    "}));
}

TEST_F(DfSelVorm, PedigreeOfABirdThatIsGone) {
    Toon(*vorm);
    Selecteer(0);
    dm->tbDuiven.First();
    dm->tbDuiven.Delete();  // 2021 NL 1234567, the grid's first row
    QTest::mouseClick(vorm->bbStamboom, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Duif niet gevonden"}));
}

// ---- The list per loft -------------------------------------------------------------

namespace {

struct DfSelDadVorm : DfSelVorm {
    std::unique_ptr<TfmDfSelDad> dad;
    void SetUp() override {
        DfSelVorm::SetUp();
        Duif({.jaar = 2023, .ring = "3000002", .dad = "0a"});
        dad = std::make_unique<TfmDfSelDad>();
    }
    void TearDown() override {
        dad.reset();
        DfSelVorm::TearDown();
    }
};

}  // namespace

TEST_F(DfSelDadVorm, TypingTheLoftSelectsAtTheSecondCharacter) {
    Toon(*dad);
    Schermafdruk(*dad, "fmDfSelDad");
    EXPECT_EQ(dad->windowTitle(), "Lijst per hok");
    EXPECT_FALSE(dad->bbNaarPrinter->isEnabled());
    EXPECT_FALSE(dad->bbDuifgegevens->isEnabled());
    Typ(dad->edDad, "0");
    EXPECT_EQ(dad->lbAantalGevonden->text(), "");
    EXPECT_FALSE(dad->bbNaarPrinter->isEnabled());
    Typ(dad->edDad, "1");
    EXPECT_EQ(dad->lbAantalGevonden->text(), "2");
    EXPECT_TRUE(dad->bbNaarPrinter->isEnabled());
    EXPECT_TRUE(dad->bbStamboom->isEnabled());
    // A loft typed in lower case becomes upper case and does not find "0a".
    dad->edDad->clear();
    Typ(dad->edDad, "0a");
    EXPECT_EQ(dad->edDad->text(), "0A");
    EXPECT_EQ(dad->lbAantalGevonden->text(), "0");
    EXPECT_FALSE(dad->bbDuifgegevens->isEnabled());
    // An empty grid cannot be edited.
    emit dad->DBGrid1->RecordDoubleClicked();
    EXPECT_EQ(Meldingen(), QStringList({"Duif kan niet worden bewerkt"}));
}

TEST_F(DfSelDadVorm, PerLoftListWithItsOwnTitlesAndLayout) {
    Instellingen().WriteString("LayOutDadKoptekst", "Hok van boven");
    Instellingen().WriteBool("LayOutDadHoknrCheck", 1);
    Instellingen().WriteString("LayOutDadHoknrLng", "13");
    Toon(*dad);
    // "Selecteer" with an empty edit lists the birds without a loft.
    QTest::mouseClick(dad->btStartSelectie, Qt::LeftButton);
    EXPECT_EQ(dad->lbAantalGevonden->text(), "1");
    dad->edDad->setText("01");
    QTest::mouseClick(dad->btStartSelectie, Qt::LeftButton);
    auto g = VangViewer();
    QTest::mouseClick(dad->bbNaarBeeldscherm, Qt::LeftButton);
    const QStringList regels = g->tekst.split('\n');
    EXPECT_EQ(regels.mid(0, 3), QStringList({"Lijst per hok", "Dad: 01", "Hok van boven"}));
    EXPECT_TRUE(regels[3].contains("Dad/baknummer ")) << regels[3].toStdString();
    EXPECT_EQ(regels.size(), 5 + 2);
    const QString pdf = PrintNaarPdf(dad->bbNaarPrinter, "perhok");
    EXPECT_TRUE(pdf.contains("Lijst per hok"));
    EXPECT_TRUE(pdf.contains("Aantal duiven: 2"));
}
