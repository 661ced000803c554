/*
 * Checks the speed calculation of a clocked pigeon, from typed time texts to the printed speed.
 * ControleerVolgorde judges whether the times are in a possible order, and BerekenSnelheid then
 * turns the clock's drift into a correction, takes out neutral periods and divides the distance by
 * the remaining flight time. Times are seconds counted from midnight of day 0, so times on
 * different days can be subtracted directly. Results are mostly compared as formatted text, which
 * also fixes the rounding and the decimal comma.
 */
#include <gtest/gtest.h>

#include "flights/Snelheid.h"

using namespace flights;

namespace {

constexpr int kDag = 86400;
// Gives seconds since midnight of day 0: T(1, 14, 0) is 86400 + 50400 = 136800.
int T(int dag, int uur, int min, int sec = 0) { return dag * kDag + uur * 3600 + min * 60 + sec; }

// laag and hoog bound the hour. verwacht is the time in seconds, or a negative code for the part
// that is wrong: -1 hour, -2 minutes, -3 seconds.
struct TijdGeval {
    const char* tekst;
    int laag, hoog;
    int verwacht;
};

}  // namespace

TEST(SnelheidTijd, ParsesAndRefusesTimeTexts) {
    // Hour 24 is accepted only as exactly 24:00:00; 2401 fails on its minutes and 240001 on its
    // seconds. A leading space stands for a missing first digit, so " 930" is 09:30, but two
    // spaces leave no hour. Midnight as 0000 passes even when the hours run from 18 to 22.
    const TijdGeval gevallen[] = {
        {"0730", 0, 24, 27000},        {"073015", 0, 24, 27015},     {"2400", 0, 24, 86400},
        {"240000", 0, 24, 86400},      {"2401", 0, 24, -2},          {"2500", 0, 24, -1},
        {"240001", 0, 24, -3},         {"0760", 0, 24, -2},          {"120060", 0, 24, -3},
        {" 930", 0, 24, 34200},        {"1730", 18, 22, -1},         {"0000", 18, 22, 0},
        {"2200", 18, 22, 79200},       {"0930", 4, 9, 34200},        {"1000", 4, 9, -1},
        {"  30", 0, 24, -1},           {"1230", 0, 24, 45000},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(TijdInSeconden(QString::fromLatin1(g.tekst), g.laag, g.hoog), g.verwacht) << g.tekst;
    EXPECT_EQ(TijdFoutTekst(-1), "Onjuiste waarde voor uur");
    EXPECT_EQ(TijdFoutTekst(-2), "Onjuiste waarde voor minuten");
    EXPECT_EQ(TijdFoutTekst(-3), "Onjuiste waarde voor seconden");
}

TEST(SnelheidVerloop, AllowanceIsAboutThreeSecondsPerHour) {
    // Three seconds per hour with the fraction dropped: half an hour gives 1.5 and so 1, ten
    // minutes 0.5 and so 0, and two days 48 x 3 = 144.
    const std::pair<int, int> gevallen[] = {{1800, 1}, {3600, 3}, {600, 0}, {172800, 144}, {0, 0}};
    for (auto [periode, toegestaan] : gevallen) EXPECT_EQ(ToegestaanVerloop(periode), toegestaan) << periode;
}

TEST(SnelheidVerloop, PenaltyDependsOnDirection) {
    // Clocking period one hour (3 s allowed).
    SnelheidInvoer in;
    in.aanslag = T(0, 10, 0);
    in.afslag = T(0, 11, 0);
    in.lossing = T(0, 9, 0);
    in.constatering = T(0, 10, 30);
    struct Geval {
        // Only the reading of the participant's clock changes per case; the difference from afslag
        // gives both size and direction.
        int dlnAfslag;
        VerloopSoort soort;
        int verloop, totaal;
    } gevallen[] = {
        {T(0, 11, 0) - 10, VerloopSoort::Achter, 10, 17},
        {T(0, 11, 0) + 10, VerloopSoort::Voor, 10, 3},
        {T(0, 11, 0) + 2, VerloopSoort::Voor, 2, 2},
        {T(0, 11, 0), VerloopSoort::Gelijk, 0, 0},
    };
    for (const auto& g : gevallen) {
        in.dlnAfslag = g.dlnAfslag;
        const SnelheidUitkomst u = BerekenSnelheid(in);
        EXPECT_EQ(u.toegestaan, 3);
        EXPECT_EQ(u.soort, g.soort);
        EXPECT_EQ(u.verloop, g.verloop);
        EXPECT_EQ(u.totaal, g.totaal);
    }
}

// Release day 1 07:00, master clock day 0 20:00 to day 2 20:00, 400 km,
// clocking day 1 14:00:00. Worked by hand: period 172800 s allows 144 s;
// elapsed 64800 s; 60 s ahead gives 64800 x 60 / 172800 = 22.5 s back,
// 13:59:37.5, flight 25177.5 s, 400000 x 60 / 25177.5 = 953.2320524 m/min.
// 200 s behind: total 200 + 56 = 256 s, 64800 x 256 / 172800 = 96 s on,
// flight 25296 s, 948.7666034 m/min.
TEST(SnelheidBerekening, CorrectsTheClockAndGivesTheSpeed) {
    SnelheidInvoer in;
    in.afstandKm = 400;
    in.lossing = T(1, 7, 0);
    in.aanslag = T(0, 20, 0);
    in.afslag = T(2, 20, 0);
    in.constatering = T(1, 14, 0);

    // The clock reads 20:01 when the master clock reads 20:00, so it is 60 s ahead, within the 144
    // s allowed.
    in.dlnAfslag = T(2, 20, 1);
    EXPECT_FALSE(ControleerVolgorde(in));
    SnelheidUitkomst u = BerekenSnelheid(in);
    EXPECT_EQ(u.toegestaan, 144);
    EXPECT_EQ(u.verloop, 60);
    EXPECT_EQ(u.soort, VerloopSoort::Voor);
    EXPECT_EQ(u.totaal, 60);
    EXPECT_NEAR(u.correctie, 22.5, 1e-9);
    EXPECT_EQ(ZuivereTijdTekst(u.zuiver), "13:59:37,500000");
    // The result time drops the fraction: 37.5 s is shown as 37, while the pure time keeps six
    // decimals.
    EXPECT_EQ(UitslagTijdTekst(u.zuiver), "13:59:37");
    EXPECT_EQ(FixedTekst(u.snelheid, 10, 6), "953,232052");

    // Now 200 s behind, 56 s over the allowance, so the correction is added to the clocking and
    // the speed drops.
    in.dlnAfslag = T(2, 20, 0) - 200;
    u = BerekenSnelheid(in);
    EXPECT_EQ(u.soort, VerloopSoort::Achter);
    EXPECT_EQ(u.totaal, 256);
    EXPECT_NEAR(u.correctie, 96.0, 1e-9);
    EXPECT_EQ(FixedTekst(u.snelheid, 10, 6), "948,766603");
}

TEST(SnelheidBerekening, WithoutClockDataTheClockingCountsUnchanged) {
    // The clock times keep their default values here, which counts as no clock data: no drift, no
    // correction.
    SnelheidInvoer in;
    in.afstandKm = 300;
    in.lossing = T(0, 8, 0);
    in.constatering = T(0, 13, 0);  // 5 hours: 300000 / 300 = 1000 m/min
    EXPECT_FALSE(ControleerVolgorde(in));
    const SnelheidUitkomst u = BerekenSnelheid(in);
    EXPECT_EQ(u.verloop, 0);
    EXPECT_EQ(u.totaal, 0);
    EXPECT_EQ(u.soort, VerloopSoort::Gelijk);
    EXPECT_DOUBLE_EQ(u.uitslag, in.constatering);
    EXPECT_EQ(FixedTekst(u.snelheid, 10, 6), "1000,000000");

    in.afstandKm = 0;  // no release point chosen
    // Without a distance the speed is 0, although the flight time is still valid.
    EXPECT_EQ(BerekenSnelheid(in).snelheid, 0);
}

TEST(SnelheidBerekening, OrderChecksFirstFailureWins) {
    // melding is the expected message and pagina the page name returned with it; a null melding
    // marks an order that must be accepted.
    struct Geval {
        int lossing, aanslag, afslag, dln, constatering;
        const char* melding;
        const char* pagina;
    } gevallen[] = {
        {T(0, 8, 0), T(0, 9, 0), T(0, 7, 0), 0, T(0, 10, 0), "Afslagtijd valt voor aanslagtijd!", "tsVerloop"},
        {T(0, 8, 0), T(0, 6, 0), T(0, 7, 0), 0, T(0, 10, 0), "Lossingstijd valt na afslagtijd!", "tsVerloop"},
        {T(0, 8, 0), T(0, 9, 0), T(0, 20, 0), 0, T(0, 9, 0), "Constateringstijd valt voor aanslagtijd!", "tsSnelheid"},
        {T(0, 8, 0), T(0, 6, 0), T(0, 20, 0), 0, T(0, 20, 0), "Constateringstijd valt na afslagtijd!", "tsSnelheid"},
        {T(0, 8, 0), 0, 0, 0, T(0, 8, 0), "Constateringstijd valt voor lossingstijd!", "tsSnelheid"},
        // Without clock data the master-clock checks against release and clocking do not apply.
        {T(1, 8, 0), 0, 0, 0, T(1, 9, 0), nullptr, nullptr},
    };
    for (const auto& g : gevallen) {
        SnelheidInvoer in;
        in.lossing = g.lossing;
        in.aanslag = g.aanslag;
        in.afslag = g.afslag;
        in.dlnAfslag = g.dln;
        in.constatering = g.constatering;
        const auto fout = ControleerVolgorde(in);
        // An accepted order returns no value, so the loop must move on before the message is read
        // from it.
        if (!g.melding) {
            EXPECT_FALSE(fout);
            continue;
        }
        ASSERT_TRUE(fout) << g.melding;
        EXPECT_EQ(fout->melding, g.melding);
        EXPECT_EQ(fout->pagina, g.pagina);
    }
}

TEST(SnelheidNeutralisatie, PeriodsBeforeAndAroundTheClockingAreTakenOut) {
    SnelheidInvoer in;
    in.afstandKm = 840;
    in.lossing = T(0, 8, 0);
    // A period consists of its begin, its end and the flag that it was entered.
    in.neutralisatie[0] = {T(0, 21, 0), T(1, 5, 0), true};
    // Clocked after the night: 22 h less 8 h of night = 14 h.
    in.constatering = T(1, 6, 0);
    SnelheidUitkomst u = BerekenSnelheid(in);
    EXPECT_DOUBLE_EQ(u.vliegtijd, 14 * 3600);
    // 840 km in 14 x 60 = 840 minutes is 1000 m/min.
    EXPECT_EQ(FixedTekst(u.snelheid, 10, 6), "1000,000000");
    // Clocked inside the night: counts from its beginning, 13 h.
    in.constatering = T(0, 22, 0);
    EXPECT_DOUBLE_EQ(BerekenSnelheid(in).vliegtijd, 13 * 3600);
    // Clocked before the night: nothing taken out.
    in.constatering = T(0, 20, 0);
    EXPECT_DOUBLE_EQ(BerekenSnelheid(in).vliegtijd, 12 * 3600);
}

// VerwerkNeutralisatie returns the clocking less the periods before it and reads the periods in
// order, so an entry after a gap does not count.
TEST(SnelheidNeutralisatie, StopsAtThePeriodNotEntered) {
    std::array<Neutralisatie, 6> p{};
    p[0] = {T(0, 21, 0), T(1, 5, 0), true};
    p[1] = {T(1, 21, 0), T(2, 5, 0), false};
    p[2] = {T(2, 21, 0), T(3, 5, 0), true};
    // Third period lies before the clocking but the second is not entered.
    EXPECT_DOUBLE_EQ(VerwerkNeutralisatie(T(3, 10, 0), p), T(3, 10, 0) - 8 * 3600);
    // With the second period entered the third is reached too: three nights of 8 hours are taken
    // off instead of one.
    p[1].ingevuld = true;
    EXPECT_DOUBLE_EQ(VerwerkNeutralisatie(T(3, 10, 0), p), T(3, 10, 0) - 3 * 8 * 3600);
}

TEST(SnelheidBerekening, NoSpeedWhenTheCorrectedFlightTimeIsNotPositive) {
    // Clocked 1 s after release with a clock far behind: the correction
    // moves the clocking before the release.
    SnelheidInvoer in;
    in.afstandKm = 100;
    in.aanslag = T(0, 6, 0);
    in.afslag = T(0, 18, 0);
    // Clock period 43200 s, allowance 36 s, so 600 s ahead leaves 600 - 564 = 36 s. Over the 21601
    // s since the clock was started the correction is 21601 x 36 / 43200, about 18 s back. The
    // clocking came 1 s after release, which leaves a flight time of about -17 s.
    in.dlnAfslag = T(0, 18, 0) + 600;  // 10 min ahead, allowance 36 s
    in.lossing = T(0, 12, 0);
    in.constatering = T(0, 12, 0, 1);
    ASSERT_FALSE(ControleerVolgorde(in));
    const SnelheidUitkomst u = BerekenSnelheid(in);
    EXPECT_LE(u.vliegtijd, 0);
    // A flight time of zero or less gives speed 0, not a negative speed or a division by zero.
    EXPECT_EQ(u.snelheid, 0);
}

TEST(SnelheidTekst, TimeOfDayAndFixedNotation) {
    EXPECT_EQ(ZuivereTijdTekst(2 * kDag + 3661.25), "01:01:01,250000");
    // Whole days are dropped, and a time that rounds up to 24:00:00 must wrap to midnight.
    EXPECT_EQ(ZuivereTijdTekst(kDag - 0.0000001), "00:00:00,000000");
    // The second argument limits the significant digits and the third sets the decimals: ten
    // digits of 12345.1234567 give 12345.12346, padded with a zero to six decimals.
    EXPECT_EQ(FixedTekst(12345.1234567, 10, 6), "12345,123460");
    EXPECT_DOUBLE_EQ(RondAf(123.4567895, 6), 123.45679);
}
