/*
 * Checks the printed month and week calendars of the diary window by pressing its print buttons
 * and searching the text of the resulting PDF. The fixture fixes the clock, opens the diary table,
 * creates the two forms and stores four entries in and just after March 2008. Each print goes
 * through the modal preview, so the script must hold its answer before the button is pressed.
 */
#include <QComboBox>
#include <QPushButton>

#include "core/forms/Preview.h"
#include "core/forms/tests/FormFixture.h"
#include "core/forms/tests/PrintVormFixture.h"
#include "diary/forms/DagboekVenster.h"
#include "platform/clock/Clock.h"

namespace {

struct KalenderVorm : PrintVormen<FormFixture> {
    std::unique_ptr<Clock::Fixed> klok;
    void SetUp() override {
        PrintVormen<FormFixture>::SetUp();
        // Fixed before the forms are created, so that they cannot pick up the real date.
        klok = std::make_unique<Clock::Fixed>(QDate(2008, 3, 5));
        Open({&dm->tbDiary4});
        fmPreview = new TfmPreview;
        fmDagboek = new TfmDagboek;
        struct E { QDate d; int nr; const char* tekst; int status; } rijen[] = {
            {QDate(2008, 3, 3), 1, "Vaccinatie paratyfus", 0},
            {QDate(2008, 3, 9), 1, "Training Roosendaal", 1},
            {QDate(2008, 3, 31), 1, "Mand klaarzetten", 0},
            {QDate(2008, 4, 1), 1, "April", 0},
        };
        for (const E& e : rijen)
            Put(dm->tbDiary4, {{"DagboekDatum", e.d.toString("dd-MM-yyyy")}, {"DagVolgnummer", QString::number(e.nr)},
                               {"Handeling", e.tekst}, {"Status", QString::number(e.status)}});
    }
    void TearDown() override {
        // Both forms go before the base fixture takes down what they were opened on, and their
        // globals are cleared so that no pointer to a deleted form remains.
        delete fmDagboek;
        fmDagboek = nullptr;
        delete fmPreview;
        fmPreview = nullptr;
        klok.reset();
        PrintVormen<FormFixture>::TearDown();
    }
};

}  // namespace

TEST_F(KalenderVorm, MonthAndWeekCalendarsPrintTheEntriesOnTheirDays) {
    fmDagboek->ShowHandeling(0, 0, QDate(2008, 3, 5), {}, {}, 2);
    TfmDagboek& f = Toon(*fmDagboek);
    script->OnModal("fmPreview", [](QDialog*) { return int(TfmPreview::mrAfdrukken); });
    const QString maand = PrintNaarPdf(f.bbMaandOverzicht, "maand");
    for (const char* t : {"Maart 2008", "maandag", "Vaccinatie", "Training", "Mand klaarzetten"})
        EXPECT_TRUE(maand.contains(t)) << t << "\n" << maand.toStdString();
    // 1 April is the day right after the month's last entry, on the 31st.
    EXPECT_FALSE(maand.contains("April"));
    script->OnModal("fmPreview", [](QDialog*) { return int(TfmPreview::mrAfdrukken); });
    const QString week = PrintNaarPdf(f.bbWeekKalender, "week");
    for (const char* t : {"3 Maart 2008", "9 Maart 2008", "Vaccinatie", "Training"})
        EXPECT_TRUE(week.contains(t)) << t << "\n" << week.toStdString();
    // The week of Wednesday 5 March runs from Monday 3 to Sunday 9, so the entry of the 31st falls
    // outside it.
    EXPECT_FALSE(week.contains("Mand klaarzetten"));
    // Only the done entries with the status "Voltooid"; closing the preview prints nothing.
    f.cbStatusSelectie->setCurrentIndex(1);
    // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the test emits
    // it itself.
    emit f.cbStatusSelectie->activated(1);
    script->OnModal("fmPreview", [](QDialog*) { return int(TfmPreview::mrAfdrukken); });
    const QString voltooid = PrintNaarPdf(f.bbMaandOverzicht, "voltooid");
    EXPECT_TRUE(voltooid.contains("Training"));
    EXPECT_FALSE(voltooid.contains("Vaccinatie"));
    script->OnModal("fmPreview", [](QDialog*) { return int(ui::mrCancel); });
    EXPECT_TRUE(PrintPdf(f.bbMaandOverzicht, "geen").isEmpty());
}
