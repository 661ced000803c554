/*
 * Checks the date and time helpers against tables of input and expected text. The fixture pins
 * today and catches warnings, so results that lean on the current year are repeatable and each
 * refusal can be counted. Day, month and year parts go through both panel functions, which must
 * agree on what is valid. The other tests cover the way back from date to text, the clock
 * readings, stepping a year, and joining clock parts.
 */
#include "core/Hulpfuncties.h"
#include "core/Klok.h"
#include "core/Melding.h"

#include "core/tests/QStringPrint.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Fixes today at 1 May 2026 and records every warning shown.
class DatumTest : public ::testing::Test {
protected:
    DatumTest() : klok_(QDate(2026, 5, 1)) {}

    MeldingOpname meldingen_;

private:
    VasteKlok klok_;
};

struct PanelGeval {
    const char *dag, *maand, *jaar;
    const char* tekst;  // DatumPanelToText; "-1" for an invalid date
    QDate datum;        // DatumPanelToDate
};

TEST_F(DatumTest, DatePanels) {
    // A real date, 29-12-1899, and so distinct from the null QDate() that the all-empty panel
    // gives.
    const QDate ongeldig = OngeldigeDatum();
    // Refusal has limits: a year such as "abc" becomes the clock's year, 2026, while an empty year
    // beside a filled day and month is invalid.
    const PanelGeval gevallen[] = {
        {"", "", "", "", QDate()},
        {"5", "3", "7", "05-03-2007", QDate(2007, 3, 5)},
        {"05", "03", "2021", "05-03-2021", QDate(2021, 3, 5)},
        {"1", "12", "27", "01-12-1927", QDate(1927, 12, 1)},       // sliding year rule
        {"29", "2", "2024", "29-02-2024", QDate(2024, 2, 29)},
        {"31", "2", "21", "-1", ongeldig},                          // impossible date
        {"29", "2", "2023", "-1", ongeldig},
        {"1", "13", "2021", "-1", ongeldig},
        {"0", "1", "2021", "-1", ongeldig},
        {"1", "1", "0000", "-1", ongeldig},                         // no year 0
        {"1", "1", "12345", "-1", ongeldig},                        // beyond 9999
        {"a", "1", "2021", "-1", ongeldig},                         // not a number
        {"1", "", "2021", "-1", ongeldig},                          // one part empty
        {"1", "1", "", "-1", ongeldig},
        {"", "", "2021", "-1", ongeldig},
        {"99999999999", "1", "2021", "-1", ongeldig},
        {"1", "1", "abc", "01-01-2026", QDate(2026, 1, 1)},         // the year rule gives the current year
    };
    for (const PanelGeval& g : gevallen) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(g.dag, g.maand, g.jaar).toStdString());
        // Clears the warnings of the row before, so the count below belongs to this row alone.
        meldingen_.Wis();
        EXPECT_EQ(DatumPanelToText(g.dag, g.maand, g.jaar), QString::fromLatin1(g.tekst));
        EXPECT_EQ(DatumPanelToDate(g.dag, g.maand, g.jaar), g.datum);
        const bool fout = QString::fromLatin1(g.tekst) == "-1";
        for (const auto& m : meldingen_.Lijst()) {
            EXPECT_EQ(m.titel, "Veldrinax");
            EXPECT_EQ(m.icoon, Icoon::Stop);
        }
        // An invalid date warns once per call, and both functions were called, hence two equal
        // texts. A valid date or an all-empty panel must stay silent.
        EXPECT_EQ(meldingen_.Teksten(), fout ? QStringList({"Ongeldige datum", "Ongeldige datum"}) : QStringList());
    }
}

// Keeps invalid apart from empty: the null QDate and 30-12-1899 both count as empty, the day
// before does not.
TEST_F(DatumTest, InvalidDateIsTheDateValueMinusOne) {
    EXPECT_EQ(OngeldigeDatum(), QDate(1899, 12, 30).addDays(-1));
    EXPECT_FALSE(IsNulDatum(OngeldigeDatum()));
    EXPECT_TRUE(IsNulDatum(QDate()));
    EXPECT_TRUE(IsNulDatum(QDate(1899, 12, 30)));
}

TEST_F(DatumTest, DateTexts) {
    struct Geval {
        QDate datum;
        const char *jaar, *dagMaand, *datumTekst;
    };
    // The year text shows the stored year, so year 99 gives "99"; the full text completes it to
    // 1999. Empty dates give blank year and day-month texts, yet a full text.
    const Geval gevallen[] = {
        {QDate(2021, 3, 5), "2021", "05-03", "05-03-2021"},
        {QDate(1905, 3, 5), "1905", "05-03", "05-03-1905"},
        {QDate(2026, 12, 31), "2026", "31-12", "31-12-2026"},
        {QDate(99, 7, 1), "99", "01-07", "01-07-1999"},             // two-digit year through the year rule
        {QDate(5, 7, 1), "5", "01-07", "01-07-2005"},
        {QDate(), "", "", "30-12-1899"},                             // the empty date is the date value 0
        {QDate(1899, 12, 30), "", "", "30-12-1899"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.datumTekst);
        EXPECT_EQ(DateToJaarText(g.datum), QString::fromLatin1(g.jaar));
        EXPECT_EQ(DateToDagMaandText(g.datum), QString::fromLatin1(g.dagMaand));
        EXPECT_EQ(DateToDatumText(g.datum), QString::fromLatin1(g.datumTekst));
    }
}

TEST_F(DatumTest, TodayAndTheCurrentYearComeFromTheClock) {
    EXPECT_EQ(GetHuidigJaar(), "2026");
    EXPECT_EQ(GetVandaagText(), "01-05-2026");
    // A second clock made while the fixture's clock still exists takes over at once, so nothing
    // may keep the earlier date.
    VasteKlok later(QDate(2031, 2, 3));
    EXPECT_EQ(GetHuidigJaar(), "2031");
    EXPECT_EQ(GetVandaagText(), "03-02-2031");
}

// Plain arithmetic without the year rule: "99" gives "100" and "0" gives "-1". Empty, unreadable
// or overflowing text counts as the current year, 2026, before the step.
TEST_F(DatumTest, NextAndPreviousYear) {
    EXPECT_EQ(NextJaarText("2021"), "2022");
    EXPECT_EQ(PrevJaarText("2021"), "2020");
    EXPECT_EQ(NextJaarText("99"), "100");
    EXPECT_EQ(PrevJaarText("0"), "-1");
    EXPECT_EQ(NextJaarText(""), "2027");
    EXPECT_EQ(PrevJaarText("abc"), "2025");
    EXPECT_EQ(NextJaarText("99999999999999"), "2027");
}

TEST(TijdToText, BuildsAClockTime) {
    struct Geval {
        const char *uur, *minuut, *seconde, *verwacht;
    };
    // Hour and minute are required, and without either the result is empty; missing seconds become
    // 00. Parts are filled to two digits but not cut, so hour "123" stays.
    const Geval gevallen[] = {
        {"7", "5", "", "07:05:00"},   {"", "5", "3", ""},           {"7", "", "3", ""},
        {"12", "34", "56", "12:34:56"}, {"7", "05", "9", "07:05:09"}, {"123", "5", "1", "123:05:01"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.verwacht);
        EXPECT_EQ(TijdToText(g.uur, g.minuut, g.seconde), QString::fromLatin1(g.verwacht));
    }
}

}  // namespace
