/*
 * Works out the thumbnail size and place and the print colours of the record panel from plain
 * values, keeping no state.
 */
#include "pigeons/DuivBestFoto.h"

namespace pigeons {

QSize DuimnagelGrootte(int breedte, int hoogte) {
    if (breedte <= 0 || hoogte <= 0) return {kDuimnagel, kDuimnagel};
    if (double(hoogte) / double(breedte) > 1.0) {
        const float factor = float(kDuimnagel) / float(hoogte);
        return {int(double(breedte) * double(factor) + 0.5), kDuimnagel};
    }
    const float factor = float(kDuimnagel) / float(breedte);
    return {kDuimnagel, int(double(hoogte) * double(factor) + 0.5)};
}

QPoint DuimnagelPlaats(QSize groep, QSize paneel) {
    // Each half is cut to whole pixels by itself: group 100 and panel 65 give 50 - 32 = 18.
    return {groep.width() / 2 - paneel.width() / 2, groep.height() / 2 - paneel.height() / 2 + 5};
}

QColor OpgeslagenKleur(const QVariant& waarde) {
    if (waarde.isNull() || !waarde.isValid()) return {};
    // Only the low three bytes count: 255 gives pure red, 16711680 pure blue.
    const quint32 c = quint32(waarde.toLongLong());
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

Afdrukkleuren BepaalAfdrukkleuren(const QVariant& voorgrond, const QVariant& achtergrond) {
    Afdrukkleuren a;
    const QColor v = OpgeslagenKleur(voorgrond);
    const QColor b = OpgeslagenKleur(achtergrond);
    a.zichtbaar = v.isValid() || b.isValid();
    // With only a background stored, text and background get the same colour.
    a.tekst = v.isValid() ? v : b;
    a.achtergrond = b;
    return a;
}

}  // namespace pigeons
