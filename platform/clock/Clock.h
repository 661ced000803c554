#pragma once

// Today and now for the whole program. Tests fix the clock to a moment of
// their choice; every date the program works out ("V9" + yymmdd backups,
// the current year of two-digit years) then follows it.
//
// A class of static members rather than a namespace: "clock" is taken by
// the C library's clock().

#include <QDate>
#include <QDateTime>

class Clock {
public:
    static QDate Today();
    static QDateTime Now();  // local time
    // Now in UTC, read without the time zone (safe where the local time's
    // conversion is not, as in a child process a test forks).
    static QDateTime NowUtc();

    // Fixes the clock at the given moment; an invalid moment brings back the
    // real clock.
    static void SetFixed(const QDateTime& now);
    static void Reset() { SetFixed({}); }

    // Fixes the clock for the life of the object and then brings back what
    // was there before.
    class Fixed {
    public:
        explicit Fixed(const QDateTime& now);
        explicit Fixed(const QDate& today) : Fixed(QDateTime(today, QTime(12, 0))) {}
        ~Fixed();
        Fixed(const Fixed&) = delete;
        Fixed& operator=(const Fixed&) = delete;

    private:
        QDateTime previous_;
    };

private:
    static QDateTime FixedMoment();
};
