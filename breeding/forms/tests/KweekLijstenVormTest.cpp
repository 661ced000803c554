#include <QPushButton>
#include <QStatusBar>

#include "breeding/forms/KopKrt.h"
#include "breeding/forms/KopLst.h"
#include "breeding/forms/KweekRnd.h"
#include "breeding/forms/tests/KweekVormFixture.h"
#include "core/Klok.h"
#include "core/forms/tests/PrintVormFixture.h"
#include "platform/ui/DBGrid.h"

namespace {

// The pair list and the round list over the loft of the list tests, whose
// saved texts are the hand-made golden files.
struct KweekLijstenVormTest : PrintVormen<KweekVormFixture> {
    void SetUp() override {
        PrintVormen<KweekVormFixture>::SetUp();
        Open({&dm->tbKwkRnd});
        VulLijstenHok(*dm);
        fmKoppelLijst = new TfmKoppelLijst;
        fmKweekRonde = new TfmKweekRonde;
    }
    void TearDown() override {
        delete fmKweekRonde;
        fmKweekRonde = nullptr;
        delete fmKoppelLijst;
        fmKoppelLijst = nullptr;
        PrintVormen<KweekVormFixture>::TearDown();
    }
};

TEST_F(KweekLijstenVormTest, PairListOfTheBreedingYearSavesItsTextAndPrints) {
    TfmKoppelLijst& f = Toon(*fmKoppelLijst);
    EXPECT_EQ(f.meKweekJaar->text(), "2024");
    EXPECT_EQ(f.StatusBar1->currentMessage(), "2");  // the two pairs of 2024, shown at once
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
    Schermafdruk(f, "fmKoppelLijst");
    EXPECT_EQ(SlaTekstOp(f.bbPrinten, "koppellijst"), KweekGolden("koppellijst_2024.txt"));
    EXPECT_TRUE(Meldingen().contains("Gereed"));
    const QString pdf = PrintNaarPdf(f.bbPrinten, "koppellijst");
    EXPECT_TRUE(pdf.contains("Koppellijst 2024")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Kees")) << pdf.toStdString();
    // One year back: the single pair of 2023.
    f.bbJaarEerder->click();
    EXPECT_EQ(f.meKweekJaar->text(), "2023");
    EXPECT_EQ(f.StatusBar1->currentMessage(), "1");
}

TEST_F(KweekLijstenVormTest, RoundListOfARoundSavesItsText) {
    TfmKweekRonde& f = Toon(*fmKweekRonde);
    EXPECT_EQ(f.meKweekJaar->text(), "2024");
    f.meRondenr->setText("2");
    f.bbSelecteren->click();
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);  // every pair of the year, with or without that round
    Schermafdruk(f, "fmKweekRonde");
    EXPECT_EQ(SlaTekstOp(f.bbPrinten, "kweekronde"), KweekGolden("kweekronde_2024_2.txt"));
    const QString pdf = PrintNaarPdf(f.bbPrinten, "kweekronde");
    EXPECT_TRUE(pdf.contains("eerste ronde")) << pdf.toStdString();
}

// A year typed short in the year edit of the round list, the pair list or
// the pair cards becomes the owner's breeding year as the year rule
// completes it (the clock in 2026: 24 is 2024), so the pairs overview opens
// on that year with its pairs; a year the rule leaves unfinished is refused
// and stores nothing.
TEST_F(KweekLijstenVormTest, AShortYearIsStoredCompleted) {
    const core::VasteKlok klok(QDate(2026, 3, 1));
    TfmKoppelkaartjes kaartjes;
    struct Vorm {
        const char* naam;
        QDialog* vorm;
        QLineEdit* jaar;
        QWidget* verder;
    };
    const Vorm vormen[] = {
        {"fmKweekRonde", fmKweekRonde, fmKweekRonde->meKweekJaar, fmKweekRonde->meRondenr},
        {"fmKoppelLijst", fmKoppelLijst, fmKoppelLijst->meKweekJaar, fmKoppelLijst->meStartKoppel},
        {"fmKoppelkaartjes", &kaartjes, kaartjes.meKweekJaar, kaartjes.meStartKoppel},
    };
    auto opgeslagen = [this] {
        dm->tbEigenaar.Refresh();
        return dm->tbEigenaar.FieldByName("KweekJaar").AsString();
    };
    auto typJaar = [](const Vorm& v, const QString& jaar) {
        Naar(v.jaar);
        v.jaar->selectAll();
        Typ(v.jaar, jaar);
        Naar(v.verder);
    };
    for (const Vorm& v : vormen) {
        SCOPED_TRACE(v.naam);
        dm->tbEigenaar.Edit();
        dm->tbEigenaar.FieldByName("KweekJaar").SetAsString("2023");
        dm->tbEigenaar.Post();
        script.reset();
        script = std::make_unique<ui::Script>();
        Toon(*v.vorm);
        typJaar(v, "24");
        EXPECT_EQ(v.jaar->text(), "2024");
        EXPECT_EQ(opgeslagen(), "2024");
        typJaar(v, "0024");
        EXPECT_EQ(Meldingen(), QStringList{"Ongeldige waarde voor kweekjaar"});
        EXPECT_EQ(v.jaar->text(), "2024");
        EXPECT_EQ(opgeslagen(), "2024");
        v.vorm->reject();
        EXPECT_EQ(opgeslagen(), "2024");
    }
    TfmKoppelsKweek& overzicht = Toon(*fmKoppelsKweek);
    EXPECT_EQ(overzicht.edKweekjaar->text(), "2024");
    EXPECT_EQ(overzicht.StatusBar1->currentMessage(), "Aantal koppels: 2");
    overzicht.reject();
}

}  // namespace
