#pragma once

// The parameter file "Stafdruk.par" that hands one pedigree to the outside
// pedigree-print program: the bird's ring, the three photo slots, which
// result levels count, the photos' captions and "end".

#include <QString>
#include <QStringList>

#include <array>

#include "pedigree/BestePrestaties.h"

namespace pedigree {

struct StafdrukGegevens {
    QString organ, jaar, ring;            // as stored; an empty year stays empty
    std::array<QString, 3> foto;          // resolved photo file of each slot
    std::array<QString, 3> fotoNaam;      // caption of each slot
    std::array<bool, kNiveaus> niveaus{}; // the levels that count for the best results
};

// The 26 lines of the file, in order.
QStringList StafdrukRegels(const StafdrukGegevens& g);

constexpr const char* kStafdrukPar = "Stafdruk.par";
constexpr const char* kStafdrukProgramma = "Stafdruk.exe";

}  // namespace pedigree
