#include <QPushButton>
#include <QStatusBar>

#include "breeding/forms/KopLst.h"
#include "breeding/forms/KweekRnd.h"
#include "breeding/forms/tests/KweekVormFixture.h"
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

}  // namespace
