/*
 * Tests the calculator that turns miles, yards and a flying time into yards per minute. Vul fills
 * all five inputs and clicks calculate, so a test only has to compare the result and the fields
 * that were corrected. The other tests look at the keyboard side: when the focus moves on, what
 * the empty button resets, and when a field is read.
 */
#include <QLineEdit>
#include <QPushButton>

#include "flights/forms/Velocity.h"
#include "flights/forms/tests/CalculatorFixture.h"

struct VelocityVorm : CalculatorFixture {
    TfmVelocityCalc f;
    void SetUp() override {
        CalculatorFixture::SetUp();
        f.ClearFields();
        Toon(f);
    }
    // Uses setText rather than key strokes, so the values are read by the click on calculate.
    void Vul(const char* miles, const char* yards, const char* h, const char* m, const char* s) {
        f.edMiles->setText(miles);
        f.edYards->setText(yards);
        f.edHours->setText(h);
        f.edMinutes->setText(m);
        f.edSeconds->setText(s);
        QTest::mouseClick(f.bbCalculate, Qt::LeftButton);
    }
};

TEST_F(VelocityVorm, CalculatesAndZeroesBadFields) {
    Vul("100", "0", "1", "40", "0");
    // 176000 yards in 100 minutes.
    EXPECT_EQ(f.edVelocity->text(), "1760,0000");
    Vul("1", "1", "0", "0", "7");
    // 1761 yards in 7 seconds: 1761 * 60 / 7.
    EXPECT_EQ(f.edVelocity->text(), "15094,2857");

    // Out of range or not a number: the field shows 0 and counts as 0.
    Vul("10", "1760", "0", "75", "1x");
    EXPECT_EQ(f.edYards->text(), "0");
    EXPECT_EQ(f.edMinutes->text(), "0");
    EXPECT_EQ(f.edSeconds->text(), "0");
    EXPECT_EQ(f.edVelocity->text(), "0,0000");  // no flying time

    // Empty fields count as 0 too, and none of the bad input so far may raise a message box.
    Vul("", "", "", "", "");
    EXPECT_EQ(f.edVelocity->text(), "0,0000");
    EXPECT_TRUE(Meldingen().isEmpty());
}

TEST_F(VelocityVorm, TypingMovesOnAndEmptyClears) {
    f.edMiles->setFocus();
    QTest::keyClicks(f.edMiles, "1234");
    // The fourth digit fills the miles field and moves the focus on; two digits in the yards field
    // do not.
    EXPECT_TRUE(f.edYards->hasFocus());
    QTest::keyClicks(f.edYards, "12");
    EXPECT_TRUE(f.edYards->hasFocus());
    // A programmatic fill while another control has the focus does not move it.
    f.edHours->setText("12");
    EXPECT_TRUE(f.edYards->hasFocus());

    QTest::mouseClick(f.bbEmpty, Qt::LeftButton);
    for (QLineEdit* ed : {f.edMiles, f.edYards, f.edHours, f.edMinutes, f.edSeconds, f.edVelocity})
        EXPECT_TRUE(ed->text().isEmpty()) << ed->objectName().toStdString();
    EXPECT_TRUE(f.edMiles->hasFocus());
}

TEST_F(VelocityVorm, LeavingAFieldReadsIt) {
    // No click on calculate here: moving the focus away is enough to turn the 75 minutes into 0.
    Typ(f.edMinutes, "75", f.edSeconds);
    EXPECT_EQ(f.edMinutes->text(), "0");
}
