/*
 * Chooses the distance formula for an edition and applies it to each filled slot of the analysis.
 * Herteken reads the positions, hands each line to the caller's draw function and returns the
 * distances without storing them. Leegmaken wipes the same positions, after which a redraw draws
 * nothing and returns zeros.
 */
#include "flightlines/Analyse.h"

#include "flightlines/Afstanden.h"

namespace flightlines {

std::array<QColor, kSlots> StandaardKleuren() {
    return {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 64), QColor(255, 0, 255), QColor(0, 0, 0)};
}

int Afstand(VlEditie editie, const Positie& los, const Positie& plaats) {
    switch (AfstandFormule(editie)) {
        case Formule::WGS84:
            return AfstandWGS84(los.lengte, los.breedte, plaats.lengte, plaats.breedte, editie == VlEditie::EN);
        case Formule::Bessel: return AfstandBessel(los.lengte, los.breedte, plaats.lengte, plaats.breedte);
        // Leaves the switch for the grid return below, which uses x and y instead of the angles.
        case Formule::Raster: break;
    }
    return AfstandRaster(los.x, los.y, plaats.x, plaats.y);
}

void VluchtAnalyse::Leegmaken() {
    losplaats.Wis();
    for (Positie& p : plaatsen) p.Wis();
}

std::array<int, kSlots> VluchtAnalyse::Herteken(VlEditie editie, const TekenLijn& teken) const {
    std::array<int, kSlots> afstanden{};
    if (!losplaats.Gezet()) return afstanden;
    for (int k = 0; k < kSlots; ++k) {
        if (!plaatsen[size_t(k)].Gezet()) continue;
        // The line is drawn before its distance is worked out, so an unreadable angle throws with
        // this line and the earlier ones already drawn.
        teken(losplaats, plaatsen[size_t(k)], k);
        afstanden[size_t(k)] = Afstand(editie, losplaats, plaatsen[size_t(k)]);
    }
    return afstanden;
}

}  // namespace flightlines
