#pragma once

// Small pieces the flights' forms share on top of the form toolkit: the
// save and cancel of a pending edit.

#include <QDate>
#include <QLineEdit>

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Vorm.h"

namespace flights {

// Takes the bound controls' pending edits and posts when editing.
inline void PostIndienNodig(db::Dataset& ds) {
    ds.UpdateRecord();
    if (ds.Editing()) ds.Post();
}

inline void AnnuleerIndienNodig(db::Dataset& ds) {
    if (ds.Editing()) ds.Cancel();
}

}  // namespace flights
