/*
 * Drives the pairing date calculator through its edits, its setter and getters, and its printout,
 * starting from a first egg on 1 April 2024. A complete date in one row fixes all the others once
 * focus leaves that row, and SetEi1Datum does the same without the form being shown. The results
 * are read back from the rows, from the getters as day, month and year run together, and from a
 * recording canvas used as the printer.
 */
#include <QLabel>
#include <QPushButton>

#include "breeding/forms/tests/KweekVormFixture.h"
#include "core/forms/PrintIns.h"
#include "platform/print/Printer.h"
#include "platform/print/RecordingCanvas.h"

namespace {

struct KopCalcVormTest : KweekVormFixture {};

TEST_F(KopCalcVormTest, CalendarOfFirstAprilWithWeekdays) {
    TfmBepalingKoppeldatum& f = Toon(*fmBepalingKoppeldatum);
    EXPECT_EQ(f.edAantalTotEi1->text(), "10");
    Typ(f.rijen[1]->DD, "1");
    Naar(f.rijen[1]->MM);
    Typ(f.rijen[1]->MM, "04");
    Typ(f.rijen[1]->JJ, "24");
    Naar(f.edAantalTotEi1);  // leaving the row calculates
    Schermafdruk(f, "fmBepalingKoppeldatum");
    // Rows and weekday labels share one index: 0 is the pairing date, 1 the first egg, 5 "Uit".
    // With 10 days to the first egg, 1 April puts row 0 on 22 March.
    const char* verwacht[][2] = {{"22-03-2024", "vrijdag"},   {"01-04-2024", "maandag"},  {"03-04-2024", "woensdag"},
                                 {"13-04-2024", "zaterdag"},  {"20-04-2024", "zaterdag"}, {"21-04-2024", "zondag"},
                                 {"28-04-2024", "zondag"},    {"05-05-2024", "zondag"},   {"12-05-2024", "zondag"},
                                 {"17-05-2024", "vrijdag"}};
    for (size_t i = 0; i < 10; ++i) {
        TDatumPaneel* const r = f.rijen[i];
        EXPECT_EQ(r->DD->text() + "-" + r->MM->text() + "-" + r->JJ->text(), QString::fromLatin1(verwacht[i][0])) << i;
        EXPECT_EQ(f.weekdagen[i]->text(), QString::fromLatin1(verwacht[i][1])) << i;
    }
    // Typed in "Uit": the same calendar; the pairing row with 12 days moves the first egg.
    Naar(f.rijen[5]->DD);
    f.rijen[5]->DD->setText("21");
    Naar(f.edAantalTotEi1);
    EXPECT_EQ(f.rijen[1]->DD->text(), "01");
    f.edAantalTotEi1->setText("12");
    Naar(f.rijen[0]->DD);
    // 22 March plus 12 days is 3 April; with 10 days it was 1 April.
    f.rijen[0]->DD->setText("22");
    f.rijen[0]->MM->setText("03");
    f.rijen[0]->JJ->setText("2024");
    Naar(f.edAantalTotEi1);
    EXPECT_EQ(f.rijen[1]->DD->text() + f.rijen[1]->MM->text(), "0304");
}

TEST_F(KopCalcVormTest, GettersNeverGiveAnEarlierCalendar) {
    TfmBepalingKoppeldatum& f = *fmBepalingKoppeldatum;
    f.SetEi1Datum("01", "04", "2024");
    EXPECT_EQ(f.GetBroedDatum(), "03042024");
    EXPECT_EQ(f.GetUitDatum(), "21042024");
    // Without a year the calendar of the previous call has to go, or the getters would still give
    // 3 and 21 April. The setter and both getters together give one message.
    f.SetEi1Datum("01", "04", "");
    EXPECT_EQ(f.GetBroedDatum(), "");
    EXPECT_EQ(f.GetUitDatum(), "");
    EXPECT_EQ(Meldingen(), QStringList{"Geen volledige datum ei 1"});
}

TEST_F(KopCalcVormTest, PrintIsOnePageOfTitleAndElevenLines) {
    print::RecordingCanvas canvas(1960, 2900);
    // Declared after the canvas, so it is destroyed first, while the canvas still exists.
    print::ScopedPrinter printer(canvas);
    TfmBepalingKoppeldatum& f = *fmBepalingKoppeldatum;
    f.SetEi1Datum("01", "04", "2024");
    f.PrintKalender();
    const auto teksten = canvas.Ops(print::Recorded::Text);
    ASSERT_EQ(teksten.size(), 12u);
    EXPECT_EQ(teksten[0].text, "Bepaling koppeldatum");
    EXPECT_EQ(teksten[1].text, "       vrijdag  22-03-2024  Koppeldatum");
    EXPECT_EQ(teksten[11].text, "       vrijdag  17-05-2024  Speenklaar");
    EXPECT_EQ(canvas.Ops(print::Recorded::Begin).at(0).text, "Veldrinax");
}

}  // namespace
