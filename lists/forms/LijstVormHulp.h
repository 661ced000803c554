#pragma once

// What the list windows share on top of the form toolkit: the print dialog
// of a kind of print, saving lines as a text file, the owner's name and
// member number, and buttons whose handler runs under the standard error
// display.

#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include "platform/ui/Dialogs.h"

class QGroupBox;
class QWidget;

namespace ui {
class DBEdit;
}

namespace lists {

// The print dialog set up for the kind and shown; false when it was not
// confirmed with OK.
bool PrintDialoog(int printKind);
// The print dialog's choices as they stand (also when it was not shown).
bool NaarBestandGekozen();
bool LiggendGekozen();
int LetterGrootteGekozen();

// The name the user chose with ".txt" added when it does not end in it.
QString TekstNaam(const QString& gekozen);
// "Opslaan als ...", then the lines to the chosen name with ".txt" added
// when missing (the edition's code page, CR LF), the start folder made
// current again, and "Gereed" or "Fout bij opslaan". Nothing when the
// dialog is cancelled.
void BewaarTekst(QWidget* ouder, const QStringList& regels);

// The owner's name and member number as the main window keeps them.
QString EigenaarNaam();
QString Lidnummer();
void HerstelStartmap();

// The group "Duifcodes voor hoklijst" (GroupBox1) with the owner's three
// loft-list codes in read-only edits DBEdit1 to DBEdit3 (bound when shown).
QGroupBox* HokCodesGroep(QWidget* ouder, ui::DBEdit* (&edits)[3]);

template <class F>
void BijKlik(QPushButton* knop, QObject* context, F f) {
    QObject::connect(knop, &QPushButton::clicked, context, [f] { ui::Guard(f); });
}

}  // namespace lists
