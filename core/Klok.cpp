/*
 * Answers what the date and time are from a replaceable clock function, falling back to the system
 * clock while none is installed.
 */
#include "core/Klok.h"

#include <utility>

namespace core {

namespace {
KlokFunctie& Klok() {
    static KlokFunctie klok;
    return klok;
}
}  // namespace

QDateTime Now() {
    const KlokFunctie& klok = Klok();
    return klok ? klok() : QDateTime::currentDateTime();
}

QDate Today() { return Now().date(); }

KlokFunctie SetKlok(KlokFunctie klok) { return std::exchange(Klok(), std::move(klok)); }

VasteKlok::VasteKlok(const QDateTime& moment) : vorige_(SetKlok([moment] { return moment; })) {}

VasteKlok::VasteKlok(const QDate& datum) : VasteKlok(QDateTime(datum, QTime(12, 0))) {}

// Puts back the previous clock, so nested objects must end in reverse order.
VasteKlok::~VasteKlok() { SetKlok(std::move(vorige_)); }

}  // namespace core
