#pragma once

// Small pieces the flights' forms share on top of the form toolkit: the
// save and cancel of a pending edit.

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QList>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"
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

// The owner's names of the performance levels, one label a level.
inline void ToonNiveauNamen(const QList<QLabel*>& labels) {
    db::Dataset& eig = core::DM->tbEigenaar;
    for (int n = 1; n <= core::kNiveaus && n <= labels.size(); ++n)
        labels[n - 1]->setText(eig.Active() ? eig.FieldByName(QStringLiteral("PrestNiv%1").arg(n)).AsString()
                                            : QString());
}

}  // namespace flights
