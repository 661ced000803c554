#pragma once

// Small pieces the flights' forms share: their buttons, the hourglass
// cursor and the save and cancel of a pending edit.

#include <QApplication>
#include <QPushButton>

#include "platform/db/Dataset.h"

namespace flights {

inline QPushButton* Knop(QWidget* ouder, const char* naam, const char* tekst) {
    auto* b = new QPushButton(QString::fromUtf8(tekst), ouder);
    b->setObjectName(QString::fromLatin1(naam));
    b->setAutoDefault(false);
    return b;
}

// The hourglass while it lives.
struct Zandloper {
    Zandloper() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Zandloper() { QApplication::restoreOverrideCursor(); }
    Zandloper(const Zandloper&) = delete;
    Zandloper& operator=(const Zandloper&) = delete;
};

inline bool Bewerkt(const db::Dataset& ds) {
    return ds.State() == db::DsState::Edit || ds.State() == db::DsState::Insert;
}

// Takes the bound controls' pending edits and posts when editing.
inline void PostIndienNodig(db::Dataset& ds) {
    ds.UpdateRecord();
    if (Bewerkt(ds)) ds.Post();
}

inline void AnnuleerIndienNodig(db::Dataset& ds) {
    if (Bewerkt(ds)) ds.Cancel();
}

}  // namespace flights
