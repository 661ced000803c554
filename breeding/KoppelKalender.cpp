/*
 * Works out a pair's breeding dates from the first egg and turns them into aligned text lines and
 * a printed page. Ei1Uit goes from a row's date back to the first egg, Datum from the stored first
 * egg to a row's date. KalenderRegels builds lines from texts its caller supplies, and
 * PrintKalender draws them.
 */
#include "breeding/KoppelKalender.h"

#include <cmath>

#include "platform/print/Canvas.h"

namespace breeding {

QString WeekdagTekst(const QDate& d) {
    static const char* const namen[] = {"maandag", "dinsdag",  "woensdag", "donderdag",
                                        "vrijdag", "zaterdag", "zondag"};
    if (!d.isValid()) return {};
    // dayOfWeek runs from 1 (Monday) to 7, hence the minus 1; for an invalid date it gives 0,
    // which the check above keeps from indexing before the array.
    return QString::fromLatin1(namen[d.dayOfWeek() - 1]);
}

int AantalTotEi1(const QString& tekst) {
    bool ok = false;
    const int n = tekst.trimmed().toInt(&ok);
    return ok ? n : 10;
}

QDate KoppelKalender::Ei1Uit(int rij, const QDate& datum, int n) {
    if (rij == kRijKoppelen) return datum.addDays(n);
    // Inverse of Datum: row 5 (offset 20) on 21 March puts the first egg on 1 March.
    return datum.addDays(-kKalenderRijen[size_t(rij)].offset);
}

QDate KoppelKalender::Datum(int rij, int n) const {
    if (!ei1_.isValid()) return {};
    if (rij == kRijKoppelen) return ei1_.addDays(-n);
    return ei1_.addDays(kKalenderRijen[size_t(rij)].offset);
}

QStringList KalenderRegels(const std::array<QString, 10>& datums, const std::array<QString, 10>& weekdagen,
                           const QString& aantalTotEi1) {
    QStringList uit;
    for (size_t i = 0; i < kKalenderRijen.size(); ++i) {
        uit << weekdagen[i].rightJustified(14, QLatin1Char(' '), true) + QStringLiteral("  ") + datums[i] +
                   QStringLiteral("  ") + QString::fromLatin1(kKalenderRijen[i].naam);
        if (i == 0) uit << QStringLiteral("Aantal dagen tot 1e ei").leftJustified(28, QLatin1Char(' ')) + aantalTotEi1;
    }
    return uit;
}

void PrintKalender(print::Canvas& c, const QStringList& regels) {
    const double xu = c.PageWidth() / 196.0, yu = c.PageHeight() / 290.0;
    const int x = int(std::lround(15 * xu));
    c.SetFont({QStringLiteral("Arial"), 18, print::fsBold});
    c.TextOut(x, int(std::lround(20 * yu)), QStringLiteral("Bepaling koppeldatum"));
    c.SetFont({QStringLiteral("Courier New"), 11, print::fsNone});
    for (int i = 0; i < regels.size(); ++i) c.TextOut(x, int(std::lround((30 + 5 * i) * yu)), regels[i]);
}

}  // namespace breeding
