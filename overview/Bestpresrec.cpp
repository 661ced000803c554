/*
 * Reads and writes fixed-position fields within one text: SetVeld pads, Overschrijf lengthens and
 * overwrites, GetVeld cuts out.
 */
#include "overview/Bestpresrec.h"

#include "core/Verutil2.h"

QString TAlgemeenRec::GetVeld(int positie, int lengte) const {
    if (lengte < 1) return QString();
    if (positie < 1) positie = 1;
    if (positie > tekst_.size()) return QString();
    return tekst_.mid(positie - 1, lengte);
}

void TAlgemeenRec::Overschrijf(const QString& tekst, int positie) {
    if (positie < 1) positie = 1;
    const int eind = positie + int(tekst.size()) - 1;
    if (tekst_.size() < eind) tekst_ += QString(eind - tekst_.size(), u' ');
    tekst_ = core::Verutil2::OverwriteText(tekst_, tekst, positie);
}

void TAlgemeenRec::SetVeld(bool spaties, const QString& tekst, int lengte, int positie) {
    QString t = tekst;
    if (t.size() < lengte) t = spaties ? t + QString(lengte - t.size(), u' ') : QString(lengte - t.size(), u'0') + t;
    Overschrijf(t, positie);
}

TBestPresRec::TBestPresRec() {
    // Written from 79 down, so the first call lengthens the empty record to its 79 characters and
    // the others just overwrite.
    SetVeld(true, QStringLiteral("N"), 1, 79);
    SetVeld(true, QStringLiteral("N"), 1, 78);
    SetVeld(true, QStringLiteral("N"), 1, 77);
}

// Place 3 among 120 birds gives 0003 followed by 99879.
QString TBestPresRec::SorteerSleutel() const { return GetPrijs() + core::Verutil2::InvertDigits(GetAantalDuiven()); }
