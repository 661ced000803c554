#include "diary/forms/DagboekDiensten.h"

#include "core/Diensten.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Gebruik.h"
#include "diary/Dagboek.h"

namespace diary {

void InstallDiensten() {
    // The days ahead are the owner settings form's field as it stands: empty
    // counts as 0, anything but digits raises the conversion error and the
    // filter stays as it was.
    core::GetDiensten().setFilterOpenstaand = [] {
        if (!core::DM) return;
        const int dagen = fmGebruiker ? core::TextToInt(fmGebruiker->DagboekAantalDagenVooruit()) : 10;
        SetFilterOpenstaand(core::DM->tbDiary5, dagen);
    };
}

}  // namespace diary
