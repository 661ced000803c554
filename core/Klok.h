#pragma once

#include <QDate>
#include <QDateTime>

#include "platform/clock/Clock.h"

namespace core {

// Today and now as the program sees them. Every routine that needs the
// current date or year asks here (or the platform clock), so a test can fix
// the clock.
inline QDate Today() { return Clock::Today(); }
inline QDateTime Now() { return Clock::Now(); }

// Fixes the clock at one moment for the life of the object.
using VasteKlok = Clock::Fixed;

}  // namespace core
