#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

namespace core {

// Today and now as the program sees them. Every routine that needs the
// current date or year asks here, so a test can fix the clock.
QDate Today();
QDateTime Now();

// Replaces the clock; an empty function restores the system clock.
// Returns the clock that was in use.
using KlokFunctie = std::function<QDateTime()>;
KlokFunctie SetKlok(KlokFunctie klok);

// Fixes the clock at one moment for the life of the object.
class VasteKlok {
public:
    explicit VasteKlok(const QDateTime& moment);
    explicit VasteKlok(const QDate& datum);
    ~VasteKlok();
    VasteKlok(const VasteKlok&) = delete;
    VasteKlok& operator=(const VasteKlok&) = delete;

private:
    KlokFunctie vorige_;
};

}  // namespace core
