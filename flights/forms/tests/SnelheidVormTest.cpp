/*
 * Tests the speed calculation form from typed times and days to the labels, the log and the error
 * messages. Zet types into a field and moves the focus away, which makes the form check the entry
 * and fill in dependent fields; Bereken then clicks the calculate button. The cases cover the
 * starting state, the correction for a clock that runs ahead, the speed over a chosen release
 * point, and entries that are refused.
 */
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "flights/Snelheid.h"
#include "flights/forms/Snelheid.h"
#include "flights/forms/SnelheidVeld.h"
#include "flights/forms/tests/CalculatorFixture.h"

using flights::MaskVeld;

struct SnelheidVorm : CalculatorFixture {
    std::unique_ptr<TfmSnelheid> f;
    void SetUp() override {
        CalculatorFixture::SetUp();
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"YBreedte", "5200000"}, {"XLengte", "0500000"}});
        Put(dm->tbLosplts, {{"Losplaats", "Noyon"}, {"YBreedte", "4935000"}, {"XLengte", "0300000"}});
        Put(dm->tbLosplts, {{"Losplaats", "Arras"}, {"YBreedte", "5017000"}, {"XLengte", "0246000"}});
    }
    // Kept apart from SetUp because one test has to place a file in the start folder before the
    // form is made.
    void Open() {
        f = std::make_unique<TfmSnelheid>();
        Toon(*f);
    }
    // Moving on to cbLosplaats is what makes the form read the field; setting the text alone would
    // not show the checks at work.
    void Zet(MaskVeld* veld, const QString& tekst) { Typ(veld, tekst, f->cbLosplaats); }
    void Bereken() { QTest::mouseClick(f->bbBerekenSnelheid, Qt::LeftButton); }
};

TEST_F(SnelheidVorm, StartsEmptyAndListsTheReleasePoints) {
    Open();
    EXPECT_EQ(f->windowTitle(), "Snelheidsberekening");
    EXPECT_EQ(f->cbLosplaats->count(), 2);
    EXPECT_EQ(f->meLossingstijd->Tekst(), "0000");
    EXPECT_EQ(f->meConstateringstijd->Tekst(), "000000");
    EXPECT_EQ(f->meAfslagdag->Tekst(), "0");
    EXPECT_EQ(f->lbNeutrdagIn[0]->text(), "0");
    // The neutral day labels count on from the release day: the last one reads 0 + 5 + 1 = 6 here,
    // and with release day 1 the first pair reads 1 and 2.
    EXPECT_EQ(f->lbNeutrdagUit[5]->text(), "6");
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->tsBerekening)));
    EXPECT_TRUE(f->lbVerloopSoort->text().isEmpty());
}

// Release day 1 07:00, master clock day 0 20:00 to day 2 20:00, participant
// 20:01:00, clocking day 1 14:00:00 (worked by hand in the logic tests).
TEST_F(SnelheidVorm, ClockVariationThroughTheForm) {
    // The file only has to exist, even empty, for the tsBerekening tab to show. It must be there
    // before Open; the temporary QFile closes at the end of the statement.
    QFile(start.File("tmplor")).open(QIODevice::WriteOnly);
    Open();
    EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->tsBerekening)));
    Zet(f->meLossingstijd, "0700");
    Zet(f->meLossingsdag, "1");
    Zet(f->meAanslagtijd, "2000");
    Zet(f->meAfslagtijd, "2000");
    EXPECT_EQ(f->meDlnAfslagtijd->Tekst(), "200000");  // filled from the master stop
    Zet(f->meAfslagdag, "2");
    EXPECT_EQ(f->meDlnAfslagdag->Tekst(), "2");
    // Typed after the master stop time, which has just filled this field with 200000.
    Zet(f->meDlnAfslagtijd, "200100");
    Zet(f->meConstateringstijd, "140000");
    Zet(f->meConstateringsdag, "1");
    EXPECT_EQ(f->lbNeutrdagIn[0]->text(), "1");
    EXPECT_EQ(f->lbNeutrdagUit[0]->text(), "2");
    Bereken();
    EXPECT_EQ(Meldingen(), QStringList());
    // The master clock runs 48 hours, so 144 s comes to 3 s per hour. The participant's clock
    // reads 20:01:00 at 20:00:00, which is 60 s ahead and within that limit.
    EXPECT_EQ(f->lbVerloopMax->text(), "144");
    EXPECT_EQ(f->lbVerloop->text(), "60");
    EXPECT_EQ(f->lbVerloopSoort->text(), "Voor");
    EXPECT_EQ(f->lbTotVerloop->text(), "60");
    EXPECT_EQ(f->lbSnelheid->text(), "0,000000");  // no release point: distance 0
    const QStringList log = f->RichEdit1->toPlainText().split('\n');
    EXPECT_EQ(log.value(1), "Lossing: 0700 dag 1");
    EXPECT_EQ(log.value(5), "Verloop: 60s; toegestaan: 144s; totaal(incl.straf): 60s");
    // The clocking comes 18 hours into the 48, so it carries 18 / 48 of the 60 s: 22.5 s off
    // 14:00:00 gives 13:59:37,5. The result time below drops the half second.
    EXPECT_EQ(log.value(6), "Zuivere tijd: 13:59:37,500000");
    EXPECT_EQ(log.value(7), "Tijd uitslag: 13:59:37");
}

TEST_F(SnelheidVorm, SpeedOverTheChosenReleasePoint) {
    Open();
    Kies(f->cbLosplaats, "Noyon");
    ASSERT_TRUE(dm->tbLosplts.FindKey({"Noyon"}));
    const double km = dm->tbLosplts.FieldByName("Afstand").AsFloat();
    // Guards the comparisons that follow: with a distance of 0 they could agree without proving
    // anything.
    ASSERT_GT(km, 100);
    EXPECT_EQ(f->lbAfstand->text(), flights::FixedTekst(km, 11, 6));
    Zet(f->meLossingstijd, "0800");
    Zet(f->meConstateringstijd, "100000");  // two hours
    Bereken();
    EXPECT_EQ(Meldingen(), QStringList());
    // Metres over 120 minutes, from the distance rounded to six decimals first; 300 km would give
    // 2500 m/min.
    EXPECT_EQ(f->lbSnelheid->text(), flights::FixedTekst(flights::RondAf(km, 6) * 1000 / 120, 10, 6));
}

TEST_F(SnelheidVorm, FieldErrorsKeepTheFocus) {
    Open();
    struct Geval {
        MaskVeld* veld;
        const char* tekst;
        const char* melding;
    } gevallen[] = {
        {f->meLossingstijd, "2500", "Onjuiste waarde voor uur"},
        {f->meLossingstijd, "2401", "Onjuiste waarde voor minuten"},
        {f->meNeutrTijdIn[0], "1730", "Onjuiste waarde voor uur"},
        {f->meLossingsdag, "5", "Ongeldige lossingsdag"},
        {f->meAanslagdag, "8", "Ongeldige aanslagdag"},
        {f->meDlnAfslagdag, "9", "Ongeldige afslagdag deelnemersklok"},
    };
    for (const auto& g : gevallen) {
        script->Clear();
        Zet(g.veld, g.tekst);
        EXPECT_EQ(Meldingen(), QStringList{g.melding}) << g.tekst;
        // Runs the event loop for a moment, so that a focus change still waiting in the queue is
        // carried out before the check.
        QTest::qWait(5);
        EXPECT_TRUE(g.veld->hasFocus()) << g.veld->objectName().toStdString();
        // The field still has the focus, so a bad value left here would be reported again when the
        // next case moves on. Day fields hold one character, time fields more.
        g.veld->ZetTekst(g.veld->Tekst().size() == 1 ? "0" : "0000");
    }
}

TEST_F(SnelheidVorm, OrderAndFlightTimeErrors) {
    Open();
    Zet(f->meLossingstijd, "0800");
    // One second before the release is already refused.
    Zet(f->meConstateringstijd, "075959");
    Bereken();
    EXPECT_EQ(Meldingen(), QStringList{"Constateringstijd valt voor lossingstijd!"});
    EXPECT_EQ(f->PageControl1->currentWidget(), f->tsSnelheid);

    // A clock 10 minutes ahead moves a clocking 1 s after the release before it.
    script->Clear();
    Zet(f->meLossingstijd, "1200");
    Zet(f->meConstateringstijd, "120001");
    Zet(f->meAanslagtijd, "0600");
    Zet(f->meAfslagtijd, "1800");
    Zet(f->meDlnAfslagtijd, "181000");
    // The clock gains 600 s over 12 hours. At 12:00:01 half of that has passed, so about 300 s
    // come off and the corrected time falls near 11:55:01, before the release at 12:00.
    Bereken();
    EXPECT_EQ(Meldingen(), QStringList{"Gecorrigeerde vliegtijd is nul of negatief!"});
    EXPECT_EQ(f->lbSnelheid->text(), "0,000000");
}
