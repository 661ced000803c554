#pragma once

// The pictures of the pigeon window's record panel: the size of the photo
// thumbnail and the colours of the print-colour panel.

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QVariant>

namespace pigeons {

// The thumbnail keeps the photo's aspect inside 65 x 65: a portrait photo
// gets the full height, any other the full width. The other side is the
// photo's side times 65 over its long side, with that factor held in single
// precision, plus one half, truncated (640 x 480 gives 65 x 49, 130 x 260
// gives 33 x 65, 100 x 200 gives 32 x 65).
inline constexpr int kDuimnagel = 65;
QSize DuimnagelGrootte(int breedte, int hoogte);

// Where a panel of the given size stands centred in the photo group:
// half the group less half the panel, and 5 pixels lower (whole pixels).
QPoint DuimnagelPlaats(QSize groep, QSize paneel);

// A stored colour (the class library's colour value: red in the low byte,
// then green, then blue) as a colour; invalid for a blank field.
QColor OpgeslagenKleur(const QVariant& waarde);

// The print-colour panel: hidden when both colours are blank; otherwise the
// text in the foreground colour (the background colour when the foreground
// is blank) on the background colour (invalid: the button face).
struct Afdrukkleuren {
    bool zichtbaar = false;
    QColor tekst;
    QColor achtergrond;
};
Afdrukkleuren BepaalAfdrukkleuren(const QVariant& voorgrond, const QVariant& achtergrond);

}  // namespace pigeons
