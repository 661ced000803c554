#pragma once

// Small pieces the flights' forms share: their buttons, the hourglass
// cursor and the save and cancel of a pending edit.

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include "core/Hulpfuncties.h"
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

// Takes the bound controls' pending edits and posts when editing.
inline void PostIndienNodig(db::Dataset& ds) {
    ds.UpdateRecord();
    if (ds.Editing()) ds.Post();
}

inline void AnnuleerIndienNodig(db::Dataset& ds) {
    if (ds.Editing()) ds.Cancel();
}

// w is ouder or lies inside it.
inline bool Binnen(const QWidget* w, const QWidget* ouder) { return w && (w == ouder || ouder->isAncestorOf(w)); }

// Typing the last character of a fixed-length edit moves the focus on.
inline void Verder(QLineEdit* van, int lengte, QWidget* naar) {
    QObject::connect(van, &QLineEdit::textEdited, naar, [lengte, naar](const QString& t) {
        if (t.size() == lengte) naar->setFocus();
    });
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
