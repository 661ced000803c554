#pragma once

// Small pieces the flights' forms share on top of the form toolkit: the
// save and cancel of a pending edit and the date shown in three edits.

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

// A date in a panel of three edits: day and month zero-padded, the full
// year; the empty date empties them.
inline void ToonDatum(const QDate& d, QLineEdit* dd, QLineEdit* mm, QLineEdit* jj) {
    if (core::IsNulDatum(d)) {
        dd->clear();
        mm->clear();
        jj->clear();
        return;
    }
    dd->setText(QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')));
    mm->setText(QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')));
    jj->setText(QString::number(d.year()));
}

}  // namespace flights
