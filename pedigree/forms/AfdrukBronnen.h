#pragma once

// While pedigrees go to the printer the data module's data sources stay
// quiet, but the pigeon source when asked for; the tables the drawing reads
// are opened; every source is on again afterwards, also when nothing was printed.

#include "core/HulpfunctiesDb.h"
#include "core/Unit3.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

namespace pedigree {

class AfdrukBronnen {
public:
    explicit AfdrukBronnen(bool duivenAan) {
        core::EnableDataSources(false);
        core::TDM& dm = *core::DM;
        if (duivenAan) dm.dsDuiven.SetEnabled(true);
        for (db::Dataset* t : {&dm.tbDuiven, &dm.tbEigenaar, &dm.tbPrestatsD})
            if (!t->Active()) t->Open();
    }
    ~AfdrukBronnen() {
        try {
            core::EnableDataSources(true);
        } catch (const std::exception& e) {
            ui::ShowException(e);
        }
    }
    AfdrukBronnen(const AfdrukBronnen&) = delete;
    AfdrukBronnen& operator=(const AfdrukBronnen&) = delete;
};

}  // namespace pedigree
