/*
 * Checks the table of estimated arrival times: for a distance and a release time it gives one row
 * per speed, with the time of day and the number of days later. Release times are seconds from
 * midnight of day 0, so a release on a later day adds 86400 per day. The metre and yard tables
 * have fixed speed ranges, while BerekenAankomstRijen takes its own range and lets a test ask for
 * a single speed.
 */
#include <gtest/gtest.h>

#include "flights/SchAank.h"

using namespace flights;

namespace {
// Returns a pointer into the caller's vector, valid as long as that vector lives, or nullptr when
// the table has no row for the speed.
const AankomstRij* Rij(const std::vector<AankomstRij>& rijen, int snelheid) {
    for (const auto& r : rijen)
        if (r.snelheid == snelheid) return &r;
    return nullptr;
}
}  // namespace

// Golden values worked by hand: 500 km at 1000 m/min is 500 min, at 500 m/min
// 1000 min; 100 miles = 176000 yards at 1760 yards/min is 100 min.
TEST(SchAank, ArrivalsPerSpeed) {
    struct Geval {
        // The case owns its table, so the pointer from Rij stays valid while the row is checked.
        std::vector<AankomstRij> rijen;
        int snelheid;
        const char* tijd;
        int dag;
    } gevallen[] = {
        {AankomstRijenMeters(500, 7 * 3600 + 1800), 1000, "15:50:00", 0},
        {AankomstRijenMeters(500, 7 * 3600 + 1800), 500, "00:10:00", 1},
        {AankomstRijenMeters(500, 86400 + 7 * 3600 + 1800), 500, "00:10:00", 2},
        // The English table steps 2500, 2475, ... and has no 1760 row:
        // 176000 / 1750 = 100.5714 min = 6034.29 s.
        {AankomstRijenYards(100, 0, 6 * 3600), 1750, "07:40:34", 0},
        {BerekenAankomstRijen(176000, 6 * 3600, 1760, 1760), 1760, "07:40:00", 0},
        {AankomstRijenYards(100, 0, 6 * 3600), 2500, "07:10:24", 0},  // 176000 / 2500 = 70.4 min
        {AankomstRijenMeters(0, 6 * 3600), 2300, "06:00:00", 0},
    };
    // For the second case, 07:30 plus 1000 minutes is 24:10, shown as 00:10:00 on day 1; the same
    // flight released a day later arrives on day 2. A distance of 0 gives the release time itself.
    for (const auto& g : gevallen) {
        const AankomstRij* r = Rij(g.rijen, g.snelheid);
        ASSERT_TRUE(r) << g.snelheid;
        EXPECT_EQ(AankomstTijdTekst(r->tijd), g.tijd) << g.snelheid;
        EXPECT_EQ(r->dag, g.dag) << g.snelheid;
    }
}

TEST(SchAank, RowsFastestFirstInStepsOf25) {
    const auto meters = AankomstRijenMeters(100, 0);
    // Both end speeds are included: (2300 - 500) / 25 + 1 = 73 rows, and for yards (2500 - 500) /
    // 25 + 1 = 81.
    ASSERT_EQ(meters.size(), 73u);
    EXPECT_EQ(meters.front().snelheid, 2300);
    EXPECT_EQ(meters[1].snelheid, 2275);
    EXPECT_EQ(meters.back().snelheid, 500);
    const auto yards = AankomstRijenYards(100, 0, 0);
    ASSERT_EQ(yards.size(), 81u);
    EXPECT_EQ(yards.front().snelheid, 2500);
    EXPECT_EQ(yards.back().snelheid, 500);
}

TEST(SchAank, ArrivalRoundsToTheNearestSecondAcrossMidnight) {
    // At 1000 m/min, from 14:23:00 a flight of 59.4 s (990 m) rounds down
    // and one of 59.6 s (993.33 m) rounds up.
    auto rij = [](double meters, int lossing) { return *Rij(BerekenAankomstRijen(meters, lossing, 1000, 1000), 1000); };
    EXPECT_EQ(AankomstTijdTekst(rij(990, 14 * 3600 + 23 * 60).tijd), "14:23:59");
    EXPECT_EQ(AankomstTijdTekst(rij(1000 * 59.6 / 60, 14 * 3600 + 23 * 60).tijd), "14:24:00");
    // 23:59:00 plus 59.7 s is 00:00:00 of the next day.
    const AankomstRij middernacht = rij(1000 * 59.7 / 60, 23 * 3600 + 59 * 60);
    // Rounding has to come before the split into day and time; the other way round this would show
    // second 60 or keep day 0.
    EXPECT_EQ(AankomstTijdTekst(middernacht.tijd), "00:00:00");
    EXPECT_EQ(middernacht.dag, 1);
}

TEST(SchAank, WholeNumbersFromEdits) {
    // A limit of 0 means no upper bound. Any other limit is itself excluded: 1759 passes under
    // 1760, but 1760 gives 0. Unreadable, empty and negative text also gives 0, and spaces around
    // a number are ignored.
    struct Geval {
        const char* tekst;
        int limiet;
        int verwacht;
    } gevallen[] = {
        {"100", 0, 100}, {"1759", 1760, 1759}, {"1760", 1760, 0}, {"12a", 0, 0}, {"", 0, 0},
        {"-5", 0, 0},    {" 42 ", 0, 42},      {"75", 60, 0},     {"59", 60, 59},
    };
    for (const auto& g : gevallen) EXPECT_EQ(LeesGeheel(QString::fromLatin1(g.tekst), g.limiet), g.verwacht) << g.tekst;
}
