/*
 * Checks that moments fixed for a scope nest and unwind in order, and that one set by hand lasts
 * until Reset().
 */
#include <gtest/gtest.h>

#include "platform/clock/Clock.h"

TEST(Clock, FixedMomentsNestAndTheRealClockComesBack) {
    const QDateTime before = QDateTime::currentDateTime();
    {
        Clock::Fixed outer(QDateTime(QDate(2021, 12, 31), QTime(23, 59, 30)));
        EXPECT_EQ(Clock::Today(), QDate(2021, 12, 31));
        EXPECT_EQ(Clock::Now().time(), QTime(23, 59, 30));
        {
            Clock::Fixed inner(QDate(2000, 2, 29));
            EXPECT_EQ(Clock::Today(), QDate(2000, 2, 29));
        }
        EXPECT_EQ(Clock::Today(), QDate(2021, 12, 31));
    }
    // A running clock gives no exact value to expect, so Now() is held between two readings of the
    // system clock.
    const QDateTime now = Clock::Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());
}

TEST(Clock, SetFixedHoldsUntilReset) {
    Clock::SetFixed(QDateTime(QDate(1999, 1, 1), QTime(8, 0)));
    EXPECT_EQ(Clock::Today(), QDate(1999, 1, 1));
    Clock::Reset();
    EXPECT_NE(Clock::Today().year(), 1999);
}
