/*
 * Prints pair cards for a range of boxes and reads the resulting PDF back. SetUp stores the pairs
 * and one round, Bereik shows the form and types the first and last box, and PrintPdf then presses
 * one of the two print buttons. An empty path from PrintPdf means that no PDF was made.
 */
#include <QPushButton>

#include "breeding/forms/KopKrt.h"
#include "breeding/forms/tests/KweekVormFixture.h"
#include "core/forms/tests/PrintVormFixture.h"

namespace {

struct KopKrtVormTest : PrintVormen<KweekVormFixture> {
    void SetUp() override {
        PrintVormen<KweekVormFixture>::SetUp();
        fmKoppelkaartjes = new TfmKoppelkaartjes;
        for (const char* bak : {"0101", "0102", "0103", "0104"}) AddKoppel(2024, bak, 1, {"NL", "2019", "1234567"}, {});
        // Same box and pair number as one of the 2024 pairs, so only the year tells the two apart.
        AddKoppel(2023, "0102", 1, {}, {});
        AddRonde(2024, "0102", 1, 1, {"NL", "2024", "4567891"});
    }
    void TearDown() override {
        delete fmKoppelkaartjes;
        fmKoppelkaartjes = nullptr;
        PrintVormen<KweekVormFixture>::TearDown();
    }
    TfmKoppelkaartjes& Bereik(const QString& start, const QString& eind) {
        TfmKoppelkaartjes& f = Toon(*fmKoppelkaartjes);
        Naar(f.meStartKoppel);
        Typ(f.meStartKoppel, start);
        Naar(f.meEndKoppel);
        Typ(f.meEndKoppel, eind);
        return f;
    }
};

TEST_F(KopKrtVormTest, LargeCardsOfTheBreedingYearGoToPdfThreeToAPage) {
    // The range may end past the last stored box: 0110 is asked, 0104 is the highest there is.
    TfmKoppelkaartjes& f = Bereik("0101", "0110");
    EXPECT_EQ(f.meKweekJaar->text(), "2024");  // the owner's breeding year
    Schermafdruk(f, "fmKoppelkaartjes");
    const QString pdf = PrintPdf(f.bbGrootAfdrukken, "kaartjes");
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
    EXPECT_EQ(printtest::PdfPages(pdf), 2);  // four pairs of 2024: three cards, then one
    const QString tekst = printtest::PdfText(pdf);
    for (const char* bak : {"01-01", "01-02", "01-03", "01-04"}) EXPECT_TRUE(tekst.contains(bak)) << bak;
    // The card shortens the year to two digits: NL, 2024, 4567891 becomes NL-24-4567891.
    EXPECT_TRUE(tekst.contains("NL-24-4567891")) << tekst.toStdString();  // round 1's young bird
}

TEST_F(KopKrtVormTest, AMissingBoxIsSaidAndNothingIsPrinted) {
    struct Geval {
        const char* start;
        const char* eind;
        const char* melding;
    };
    const Geval gevallen[] = {{"", "0110", "Geen beginkoppel ingegeven"}, {"0101", "", "Geen eindkoppel ingegeven"}};
    int i = 0;
    for (const Geval& g : gevallen) {
        // Assignment alone would build the new script before destroying the old one, so the old
        // one goes first. Each case then has a message list of its own.
        script.reset();
        script = std::make_unique<ui::Script>();
        TfmKoppelkaartjes& f = Bereik(QString::fromLatin1(g.start), QString::fromLatin1(g.eind));
        // The counter gives each case its own file name, so a PDF from one case can't be taken for
        // the other's.
        EXPECT_EQ(PrintPdf(f.bbKleinAfdrukken, QString::number(i++)), "") << g.melding;
        EXPECT_EQ(Meldingen(), QStringList{g.melding});
        // Hidden so that the next pass shows the form anew; the second case holds only if the 0110
        // typed in the first is gone by then.
        f.hide();
    }
}

}  // namespace
