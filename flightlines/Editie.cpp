/*
 * Turns the marker files of a folder into one edition and derives from it how positions are
 * stored, which distance formula applies and which character set is used; nothing is kept between
 * calls.
 */
#include "flightlines/Editie.h"

namespace flightlines {

VlEditie KiesEditie(const core::EditieMarkers& m) {
    if (m.nld) return VlEditie::NL;
    if (m.eng) return VlEditie::EN;
    if (m.blg) return VlEditie::BE;
    if (m.fr) return VlEditie::FR;
    if (m.deu) return VlEditie::DE;
    if (m.sp) return VlEditie::SP;
    if (m.hng || m.pol) return VlEditie::HUPL;
    if (m.sk) return VlEditie::SK;
    return VlEditie::Geen;
}

VlEditie KiesEditie(const QString& folder) { return flightlines::KiesEditie(core::LeesEditieMarkers(folder)); }

bool IsLengteBreedteEditie(VlEditie editie) {
    // Geen falls on the grid side here, so without a marker AfstandFormule gives Raster.
    return editie != VlEditie::SP && editie != VlEditie::SK && editie != VlEditie::Geen;
}

Formule AfstandFormule(VlEditie editie) {
    if (editie == VlEditie::FR) return Formule::Bessel;
    return IsLengteBreedteEditie(editie) ? Formule::WGS84 : Formule::Raster;
}

int Tekenset(VlEditie editie) { return editie == VlEditie::HUPL || editie == VlEditie::SK ? 238 : 1; }

}  // namespace flightlines
