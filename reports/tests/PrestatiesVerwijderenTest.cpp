#include <gtest/gtest.h>

#include <stdexcept>

#include "reports/PrestatiesVerwijderen.h"
#include "reports/tests/RapportFixture.h"

struct VerwijderenTest : RapportFixture {
    const QDate d1{2021, 5, 1}, d2{2021, 5, 8}, d3{2021, 5, 15};
    void SetUp() override {
        RapportFixture::SetUp();
        Duif(2020, "1234567", "Snelle");
        Duif(2020, "12'4567", "Quote");
        for (const auto& [d, code] : {std::pair{d1, "V01"}, std::pair{d2, "V02"}, std::pair{d3, "V03"}}) {
            Vlucht(d, code, "Arras", 100, {{1, 10}});
            Resultaat(2020, "1234567", d, code, {{1, 1}});
            Resultaat(2020, "12'4567", d, code, {{1, 2}});
        }
    }
    // The results left, as "ring flight-code".
    QStringList Over() {
        QStringList uit;
        db::Dataset& p = dm->tbPrest;
        p.Refresh();
        for (p.First(); !p.Eof(); p.Next())
            uit << p.FieldByName("DuifRing").AsString() + u' ' + p.FieldByName("Vluchtcode").AsString();
        uit.sort();
        return uit;
    }
    QStringList Vluchten() {
        dm->tbVluchten.Refresh();
        return Column(dm->tbVluchten, "Vluchtcode");
    }
};

// The results of one bird, found by value: a quote in the ring is just a
// sign of it. The bird stays, and so do the other bird's results.
TEST_F(VerwijderenTest, ResultsOfOneBirdByValue) {
    const struct {
        const char* organ;
        const char* jaar;
        const char* ring;
        int gevonden;
    } gevallen[] = {
        {"NL", "2020", "9999999", 0},
        {"NL", "2019", "12'4567", 0},
        {"", "2020", "12'4567", 0},
        {"NL", "20x0", "12'4567", 0},  // a year that is no number finds nothing
        {"NL", "", "12'4567", 0},
    };
    for (const auto& g : gevallen) {
        reports::DuifPrestaties p(dm->tbPrestatsD2, g.organ, g.jaar, g.ring);
        EXPECT_EQ(p.Aantal(), g.gevonden) << g.organ << " " << g.jaar << " " << g.ring;
    }
    {
        reports::DuifPrestaties p(dm->tbPrestatsD2, "NL", "2020", "12'4567");
        ASSERT_EQ(p.Aantal(), 3);
        EXPECT_EQ(p.Verwijder(), 3);
    }
    EXPECT_FALSE(dm->tbPrestatsD2.Active());
    EXPECT_FALSE(dm->tbPrestatsD2.Filtered());
    EXPECT_EQ(Over(), QStringList({"1234567 V01", "1234567 V02", "1234567 V03"}));
    EXPECT_TRUE(dm->tbDuiven.FindKey({2020, "NL", "12'4567"}));
    EXPECT_EQ(Vluchten(), QStringList({"V01", "V02", "V03"}));
}

// A period of one day removes that day's flights and results, also results
// whose flight is missing and flights without results; the rest stays.
TEST_F(VerwijderenTest, APeriodOfOneDayRemovesThatDay) {
    Resultaat(2020, "7777777", d2, "V09", {});  // its flight is missing
    Vlucht(d2, "V10", "Blois", 300, {});        // no results
    std::vector<int> stappen;
    const reports::Verwijderd uit = reports::VerwijderPeriode(dm->tbPrest, dm->tbVluchten, d2, d2, [&](int p) { stappen.push_back(p); });
    EXPECT_EQ(uit.prestaties, 3);
    EXPECT_EQ(uit.vluchten, 2);
    QStringList over = {"1234567 V01", "1234567 V03", "12'4567 V01", "12'4567 V03"};
    over.sort();
    EXPECT_EQ(Over(), over);
    EXPECT_EQ(Vluchten(), QStringList({"V01", "V03"}));
    // Fewer than a hundred rows: the gauge moves at every row.
    EXPECT_EQ(stappen, std::vector<int>({0, 1, 2, 3}));
}

TEST_F(VerwijderenTest, PeriodsWithAnEmptyEnd) {
    // No start: everything up to the end date.
    reports::Verwijderd uit = reports::VerwijderPeriode(dm->tbPrest, dm->tbVluchten, {}, d2);
    EXPECT_EQ(uit.prestaties, 4);
    EXPECT_EQ(uit.vluchten, 2);
    // Neither date: only what carries no date, which is nothing here.
    uit = reports::VerwijderPeriode(dm->tbPrest, dm->tbVluchten, {}, {});
    EXPECT_EQ(uit.prestaties, 0);
    EXPECT_EQ(uit.vluchten, 0);
    EXPECT_EQ(Over().size(), 2);
}

// One transaction over both files: a failure half way leaves every result
// and flight in place.
TEST_F(VerwijderenTest, AFailureHalfWayRemovesNothing) {
    EXPECT_THROW(reports::VerwijderPeriode(dm->tbPrest, dm->tbVluchten, d1, d3,
                                           [](int p) {
                                               if (p == 3) throw std::runtime_error("gestopt");
                                           }),
                 std::runtime_error);
    EXPECT_EQ(Over().size(), 6);
    EXPECT_EQ(Vluchten().size(), 3);
}
