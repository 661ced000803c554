#include "platform/clock/Clock.h"

#include <ctime>
#include <mutex>

namespace {
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
QDateTime& Moment() {
    static QDateTime moment;
    return moment;
}
}  // namespace

QDateTime Clock::FixedMoment() {
    std::lock_guard guard(Lock());
    return Moment();
}

// The real clock's date is kept until the local day it belongs to ends:
// working out the local time reads the time zone again on every call, and
// the imports ask for today's year once per line they read.
QDate Clock::Today() {
    std::lock_guard guard(Lock());
    if (Moment().isValid()) return Moment().date();
    static QDate datum;
    static qint64 begin = 0, einde = 0;
    const qint64 nu = std::time(nullptr);
    if (!datum.isValid() || nu < begin || nu >= einde) {
        datum = QDateTime::currentDateTime().date();
        begin = QDateTime(datum, QTime(0, 0)).toSecsSinceEpoch();
        einde = QDateTime(datum.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
    }
    return datum;
}

QDateTime Clock::Now() {
    QDateTime fixed = FixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDateTime Clock::NowUtc() {
    const QDateTime fixed = FixedMoment();
    return fixed.isValid() ? fixed.toUTC() : QDateTime::currentDateTimeUtc();
}

void Clock::SetFixed(const QDateTime& now) {
    std::lock_guard guard(Lock());
    Moment() = now;
}

Clock::Fixed::Fixed(const QDateTime& now) : previous_(FixedMoment()) { SetFixed(now); }

Clock::Fixed::~Fixed() { SetFixed(previous_); }
