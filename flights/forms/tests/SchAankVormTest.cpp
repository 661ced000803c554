/*
 * Drives the arrival estimate form through its widgets: keys typed into fields, clicks on buttons,
 * and the rows that land in dm->tbAankomst. The edition decides the input, miles and yards in the
 * English one and a stored release point in the Dutch one, so every test opens the form through
 * Open with an edition. Message boxes and modal forms go through script, and Meldingen() gives the
 * messages an entry or click raised. The last test takes the same calculation on to a recorded
 * printout.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/PrintSettings.h"
#include "core/forms/PrintIns.h"
#include "flights/forms/SchAank.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/print/RecordingCanvas.h"
#include "flights/forms/SnelheidVeld.h"
#include "flights/forms/tests/CalculatorFixture.h"

struct SchAankVorm : CalculatorFixture {
    std::unique_ptr<TfmSchattingAankomst> f;
    // The edition must be set before the form is made, and release points that should appear in
    // cbLosplaats must be stored before this call.
    void Open(Edition editie) {
        core::SetCurrentEdition(editie);
        f = std::make_unique<TfmSchattingAankomst>();
        Toon(*f);
    }
    // Searches row by row and so moves the cursor of tbAankomst. A speed that is not in the table
    // gives an empty list, which fails the comparison instead of crashing.
    QStringList Rij(int snelheid) {
        db::Dataset& tb = dm->tbAankomst;
        for (tb.First(); !tb.Eof(); tb.Next())
            if (tb.FieldByName("Snelheid").AsInteger() == snelheid)
                return {tb.FieldByName("Tijd").DisplayText(), tb.FieldByName("Dag").AsString()};
        return {};
    }
};

// 100 miles = 176000 yards; at 1750 yards/min 6034.29 s, at 500 yards/min
// 352 min: from 06:00 that is 07:40:34 and 11:52:00.
TEST_F(SchAankVorm, EnglishTableInYards) {
    Open(Edition::EN);
    EXPECT_TRUE(f->edMiles->isVisible());
    EXPECT_FALSE(f->cbLosplaats->isVisible());
    Typ(f->edMiles, "100", f->edYards);
    Typ(f->edYards, "0", f->edMiles);
    Typ(f->meLossingstijd, "0600", f->edMiles);
    QTest::mouseClick(f->bbBerekenAankomsten, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList());
    // From 2500 down to 500 this count fits steps of 25: (2500 - 500) / 25 + 1 = 81.
    EXPECT_EQ(dm->tbAankomst.RecordCount(), 81);
    dm->tbAankomst.First();
    EXPECT_EQ(dm->tbAankomst.FieldByName("Snelheid").AsInteger(), 2500);
    EXPECT_EQ(Rij(1750), (QStringList{"07:40:34", "0"}));
    EXPECT_EQ(Rij(500), (QStringList{"11:52:00", "0"}));

    // A second calculation replaces the rows.
    QTest::mouseClick(f->bbBerekenAankomsten, Qt::LeftButton);
    EXPECT_EQ(dm->tbAankomst.RecordCount(), 81);
}

TEST_F(SchAankVorm, BadMilesAndYardsBecomeZero) {
    Open(Edition::EN);
    // 1760 yards is a whole mile, so it is out of range for the yards field, which falls back to 0
    // without a message.
    Typ(f->edYards, "1760", f->edMiles);
    EXPECT_EQ(f->edYards->text(), "0");
    Typ(f->edMiles, "1a", f->edYards);
    EXPECT_EQ(f->edMiles->text(), "0");
    EXPECT_EQ(Meldingen(), QStringList());
}

TEST_F(SchAankVorm, MetricTableAndReleaseErrors) {
    // Coordinates are digit strings of degrees, minutes, seconds and tenths: 4935000 stands for
    // 49:35:00,0.
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"YBreedte", "5200000"}, {"XLengte", "0500000"}});
    Put(dm->tbLosplts, {{"Losplaats", "Noyon"}, {"YBreedte", "4935000"}, {"XLengte", "0300000"}});
    Open(Edition::NL);
    EXPECT_FALSE(f->edMiles->isVisible());
    ASSERT_EQ(f->cbLosplaats->count(), 1);
    Kies(f->cbLosplaats, "Noyon");
    EXPECT_FALSE(f->lbAfstand->text().isEmpty());

    Typ(f->meLossingsdag, "5", f->cbLosplaats);
    EXPECT_EQ(Meldingen(), QStringList{"Ongeldige lossingsdag"});
    f->meLossingsdag->ZetTekst("1");
    // Without this the message about the day would still be in the list when the time is checked.
    script->Clear();
    Typ(f->meLossingstijd, "2500", f->cbLosplaats);
    EXPECT_EQ(Meldingen(), QStringList{"Onjuiste waarde voor uur"});
    f->meLossingstijd->ZetTekst("0730");
    script->Clear();

    QTest::mouseClick(f->bbBerekenAankomsten, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList());
    EXPECT_EQ(dm->tbAankomst.RecordCount(), 73);
    dm->tbAankomst.First();
    EXPECT_EQ(dm->tbAankomst.FieldByName("Snelheid").AsInteger(), 2300);
    // The distance is roughly 300 km, about 130 minutes at 2300 m/min, so from 07:30 the fastest
    // bird arrives on release day 1 itself.
    EXPECT_EQ(dm->tbAankomst.FieldByName("Dag").AsInteger(), 1);
}

TEST_F(SchAankVorm, PrintsAfterThePrintDialog) {
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"Adres", "Dorpsstraat 1"}, {"PostCode", "1234 AB"}, {"Woonplaats", "Ede"},
                         {"YBreedte", "5200000"}, {"XLengte", "0500000"}});
    Put(dm->tbLosplts, {{"Losplaats", "Noyon"}, {"YBreedte", "4935000"}, {"XLengte", "0300000"}});
    core::MemoryPrintPreferences prefs;
    core::SetUserPrintPreferences(&prefs);
    fmPrinterInstellingen = new TfmPrinterInstellingen;
    print::RecordingCanvas canvas;
    print::ScopedPrinter printer(canvas);
    Open(Edition::NL);
    Kies(f->cbLosplaats, "Noyon");
    f->meLossingstijd->ZetTekst("0730");

    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrCancel); });
    QTest::mouseClick(f->bbPrinten, Qt::LeftButton);
    // Cancelling the print dialog must leave the canvas untouched.
    EXPECT_TRUE(canvas.Ops().empty());

    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrOk); });
    QTest::mouseClick(f->bbPrinten, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList());
    QStringList teksten;
    for (const auto& r : canvas.Ops())
        if (r.kind == print::Recorded::Text) teksten << r.text;
    EXPECT_EQ(teksten.value(0), "Schatting aankomsttijd");
    EXPECT_TRUE(teksten.value(1).endsWith(", Dorpsstraat 1, 1234 AB, Ede")) << teksten.value(1).toStdString();
    EXPECT_EQ(teksten.value(2), "Losplaats: Noyon      Latitude 49:35:00,0  Longitude 03:00:00,0");
    EXPECT_TRUE(teksten.value(3).startsWith("Lossingstijd: 07:30 Dag: 0      Afstand=")) << teksten.value(3).toStdString();
    EXPECT_TRUE(teksten.contains("2300"));
    // The calculate button was never clicked here, so printing fills the table itself.
    EXPECT_EQ(dm->tbAankomst.RecordCount(), 73);

    delete fmPrinterInstellingen;
    fmPrinterInstellingen = nullptr;
    // prefs lives on this test's stack, so the global pointer to it has to be cleared before the
    // test returns.
    core::SetUserPrintPreferences(nullptr);
}
