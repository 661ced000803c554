/*
 * Tests the pairing calendar, in which ten rows of dates all hang on the date of the first egg.
 * SetEi1 sets that date, Datum works out a row from it, and Ei1Uit goes the other way, from a
 * row's date back to the first egg. One table of expected dates serves both directions. The later
 * tests turn the rows into text lines, print them to a recording canvas, and check how short rings
 * and box numbers are written.
 */
#include <gtest/gtest.h>

#include "breeding/KoppelKalender.h"
#include "core/tests/QStringPrint.h"

using namespace breeding;

namespace {
// The calendar of a first egg on Monday 01-04-2024 with ten days to the
// first egg, row by row: date and weekday.
struct Verwacht {
    // Index into kKalenderRijen. Rows without a named constant are given by their number.
    int rij;
    QDate datum;
    const char* weekdag;
};
// Only the first row depends on the number of days: 01-04 minus 10 is 22-03. The others lie at
// fixed distances from the first egg, such as 2 days for 03-04 and 20 days for 21-04.
const Verwacht kApril2024[] = {
    {kRijKoppelen, {2024, 3, 22}, "vrijdag"},  {kRijEi1, {2024, 4, 1}, "maandag"},
    {kRijBroed, {2024, 4, 3}, "woensdag"},     {3, {2024, 4, 13}, "zaterdag"},
    {4, {2024, 4, 20}, "zaterdag"},            {kRijUit, {2024, 4, 21}, "zondag"},
    {6, {2024, 4, 28}, "zondag"},              {7, {2024, 5, 5}, "zondag"},
    {8, {2024, 5, 12}, "zondag"},              {9, {2024, 5, 17}, "vrijdag"},
};
}  // namespace

TEST(KoppelKalender, FirstEggOfFirstAprilGivesTheWholeCalendar) {
    KoppelKalender k;
    k.SetEi1(QDate(2024, 4, 1));
    for (const Verwacht& v : kApril2024) {
        EXPECT_EQ(k.Datum(v.rij, 10), v.datum) << kKalenderRijen[size_t(v.rij)].naam;
        EXPECT_EQ(WeekdagTekst(k.Datum(v.rij, 10)), QString::fromLatin1(v.weekdag)) << v.rij;
    }
}

// Going back from a row must undo exactly what Datum added, whichever row the user changes.
TEST(KoppelKalender, AnyRowGivesBackTheSameFirstEgg) {
    for (const Verwacht& v : kApril2024) EXPECT_EQ(KoppelKalender::Ei1Uit(v.rij, v.datum, 10), QDate(2024, 4, 1)) << v.rij;
    // The pairing row with twelve days to the first egg: 22-03 + 12 = 03-04.
    EXPECT_EQ(KoppelKalender::Ei1Uit(kRijKoppelen, QDate(2024, 3, 22), 12), QDate(2024, 4, 3));
    // Eight days instead of ten moves only the pairing day: 01-04 - 8 = 24-03.
    KoppelKalender k;
    k.SetEi1(QDate(2024, 4, 1));
    EXPECT_EQ(k.Datum(kRijKoppelen, 8), QDate(2024, 3, 24));
    EXPECT_EQ(k.Datum(kRijUit, 8), QDate(2024, 4, 21));
}

// Text that is not a number, and empty text, both count as ten days.
TEST(KoppelKalender, DaysToFirstEggFallBackToTen) {
    EXPECT_EQ(AantalTotEi1(QStringLiteral("8")), 8);
    EXPECT_EQ(AantalTotEi1(QStringLiteral("ab")), 10);
    EXPECT_EQ(AantalTotEi1(QString()), 10);
    KoppelKalender leeg;
    EXPECT_TRUE(leeg.Leeg());
    // Without a first egg there is nothing to count from, so the row gives an invalid date and not
    // some default day.
    EXPECT_FALSE(leeg.Datum(kRijUit, 10).isValid());
}

#include "platform/print/RecordingCanvas.h"

TEST(KoppelKalender, PagePrintsTitleAndOneLinePerRow) {
    KoppelKalender k;
    k.SetEi1(QDate(2024, 4, 1));
    std::array<QString, 10> datums, dagen;
    for (size_t i = 0; i < 10; ++i) {
        datums[i] = k.Datum(int(i), 10).toString(QStringLiteral("dd-MM-yyyy"));
        dagen[i] = WeekdagTekst(k.Datum(int(i), 10));
    }
    // The number of days is put in as a line of its own after the pairing date. Ten rows thus give
    // eleven lines, and from row 1 on each row sits one line lower: row 5 is regels[6].
    const QStringList regels = KalenderRegels(datums, dagen, QStringLiteral("10"));
    ASSERT_EQ(regels.size(), 11);
    // Weekday right-aligned in 14, two blanks, the date, two blanks, the caption:
    // the dates start at column 17 and the captions at column 29.
    EXPECT_EQ(regels[0], QStringLiteral("       vrijdag  22-03-2024  Koppeldatum"));
    EXPECT_EQ(regels[1], QStringLiteral("Aantal dagen tot 1e ei      10"));
    EXPECT_EQ(regels[2], QStringLiteral("       maandag  01-04-2024  Ei 1"));
    EXPECT_EQ(regels[6], QStringLiteral("        zondag  21-04-2024  Uit"));
    EXPECT_EQ(regels[10], QStringLiteral("       vrijdag  17-05-2024  Speenklaar"));

    print::RecordingCanvas c(1960, 2900);  // 10 pixels per unit both ways
    c.BeginDoc(QStringLiteral("Veldrinax"));
    PrintKalender(c, regels);
    c.EndDoc();
    const auto teksten = c.Ops(print::Recorded::Text);
    // The title plus the eleven lines.
    ASSERT_EQ(teksten.size(), 12u);
    EXPECT_EQ(teksten[0].text, QStringLiteral("Bepaling koppeldatum"));
    EXPECT_EQ(teksten[0].font, (print::Font{QStringLiteral("Arial"), 18, print::fsBold}));
    EXPECT_EQ(teksten[0].x1, 150);
    EXPECT_EQ(teksten[0].y1, 200);
    for (size_t i = 1; i < teksten.size(); ++i) {
        EXPECT_EQ(teksten[i].text, regels[int(i) - 1]);
        EXPECT_EQ(teksten[i].x1, 150);
        // The lines start at 300 and go down 50 pixels, or 5 units, at a time, so the last one
        // stands at 800.
        EXPECT_EQ(teksten[i].y1, 300 + 50 * int(i - 1));
        // The columns are lined up with blanks, which holds only in a font whose characters are
        // all equally wide.
        EXPECT_EQ(teksten[i].font.name, QStringLiteral("Courier New"));
        EXPECT_EQ(teksten[i].font.size, 11);
    }
}

#include "breeding/Kweek.h"

// A short entry replaces the end of the last ring: 89 over NL12345 gives NL12389. A full ring and
// an empty one stay as they are, and so does a short one when the last ring has only six
// characters.
TEST(KweekJaar, ShortRingIsCompletedFromTheLastRing) {
    using breeding::VulRingAan;
    EXPECT_EQ(VulRingAan(QStringLiteral("89"), QStringLiteral("NL12345")), QStringLiteral("NL12389"));
    EXPECT_EQ(VulRingAan(QStringLiteral("8"), QStringLiteral("NL12345")), QStringLiteral("NL12348"));
    EXPECT_EQ(VulRingAan(QStringLiteral("1234567"), QStringLiteral("NL12345")), QStringLiteral("1234567"));
    EXPECT_EQ(VulRingAan(QString(), QStringLiteral("NL12345")), QString());
    EXPECT_EQ(VulRingAan(QStringLiteral("89"), QStringLiteral("NL1234")), QStringLiteral("89"));
    EXPECT_EQ(breeding::BaknrTekst(QStringLiteral("0102")), QStringLiteral("01-02"));
    // Here two characters get no dash, while the message of ZoekJongElders writes the same box as
    // "AB-".
    EXPECT_EQ(breeding::BaknrTekst(QStringLiteral("AB")), QStringLiteral("AB"));
}
