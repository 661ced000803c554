/*
 * Shapes numbers, dates, texts and field names for the reports, keeping no state between calls.
 * Vast writes the number VastWaarde computes, so a printed cell and a stored value agree.
 */
#include "reports/RapportHulp.h"

#include <cmath>

#include "platform/db/Dataset.h"
#include "platform/text/Format.h"

namespace reports {

QString Rechts(const QString& tekst, int breedte) {
    return tekst.size() >= breedte ? tekst : QString(breedte - tekst.size(), u' ') + tekst;
}

// Rounds twice, by way of text: 1234.56 with 4 and 2 first becomes 1235 and then stays 1235.00.
// Infinite values and NaN give 0.
double VastWaarde(double waarde, int precisie, int decimalen) {
    if (waarde == 0 || !std::isfinite(waarde)) return 0;
    const double afgerond = QString::number(waarde, 'g', precisie).toDouble();
    return QString::number(afgerond, 'f', decimalen).toDouble();
}

QString Vast(double waarde, int precisie, int decimalen) {
    QString t = QString::number(VastWaarde(waarde, precisie, decimalen), 'f', decimalen);
    const QChar sep = text::GetFormatSettings().decimalSeparator;
    // QString::number writes a point in any locale, so the separator is put in last.
    if (sep != u'.') t.replace(u'.', sep);
    return t;
}

QString KorteDatum(const QDate& datum) {
    return datum.isValid() ? datum.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QDate LeesKorteDatum(const QString& tekst) { return QDate::fromString(tekst, QStringLiteral("dd-MM-yyyy")); }

QString Niv(const char* veld, int niveau) { return QStringLiteral("%1(%2)").arg(QLatin1String(veld)).arg(niveau); }

std::array<QString, 17> NiveauNamen(db::Dataset& eigenaar) {
    std::array<QString, 17> namen;
    // Without an open, filled owner table every name stays empty.
    if (!eigenaar.Active() || eigenaar.IsEmpty()) return namen;
    for (int n = 1; n <= 16; ++n) namen[size_t(n)] = eigenaar.FieldByName(QStringLiteral("PrestNiv%1").arg(n)).AsString();
    return namen;
}

QString ZonderSlotspaties(const QString& tekst) {
    int n = tekst.size();
    while (n > 0 && tekst.at(n - 1) == u' ') --n;
    return tekst.left(n);
}

}  // namespace reports
