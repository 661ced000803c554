#include "platform/clock/Clock.h"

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

QDate Clock::Today() { return Now().date(); }

QDateTime Clock::Now() {
    QDateTime fixed = FixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

void Clock::SetFixed(const QDateTime& now) {
    std::lock_guard guard(Lock());
    Moment() = now;
}

Clock::Fixed::Fixed(const QDateTime& now) : previous_(FixedMoment()) { SetFixed(now); }

Clock::Fixed::~Fixed() { SetFixed(previous_); }
