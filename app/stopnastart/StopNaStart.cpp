/*
 * Reads a switch from the environment and, on a repeating timer, closes the dialog that is modal
 * at that moment, printing a message box's contents first.
 */
#include "app/stopnastart/StopNaStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace stopnastart {

bool Gevraagd(const char* variabele) { return qEnvironmentVariable(variabele) == QLatin1String("1"); }

void SluitModaleVensters() {
    auto* sluiter = new QTimer(qApp);
    QObject::connect(sluiter, &QTimer::timeout, [] {
        auto* venster = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!venster) return;
        if (auto* box = qobject_cast<QMessageBox*>(venster)) {
            std::printf("message=%s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
            if (!box->detailedText().isEmpty()) std::printf("details=%s\n", qPrintable(box->detailedText()));
            QStringList knoppen;
            // Drops the mnemonic marks: "&Ja" prints as "Ja".
            for (QAbstractButton* knop : box->buttons()) knoppen << knop->text().remove(u'&');
            std::printf("knoppen=%s\n", qPrintable(knoppen.join(u'|')));
            std::fflush(stdout);
        }
        venster->reject();
    });
    // The timer repeats and also fires inside a dialog's own event loop, so stacked dialogs go one
    // per tick, the active one first.
    sluiter->start(100);
}

}  // namespace stopnastart
