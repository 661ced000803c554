#pragma once

// What the import forms share: the group that maps the file's levels onto
// the owner's, the choice of the folder that holds a file, the status bar
// that shows the progress, and the run itself with its closing messages.

#include <QDialog>
#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "imports/Schrijver.h"

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace imports {

// "Overzetten prestatieniveaus": per file level k a label lbDiskNiveauK, an
// arrow and the list cbNivK (item 0 "niet toevoegen", item m the owner's
// level m); the column heads and the start button bbStartLezen.
class TNiveauGroep : public QGroupBox {
    Q_OBJECT
public:
    TNiveauGroep(QWidget* parent, int rijen);

    // Gives every list these items; a choice the new items still hold stays.
    void VulLijsten(const QStringList& items);
    // Rows 1 .. n shown, the others hidden.
    void ToonRijen(int n);
    void ZetLabel(int k, const QString& tekst);
    // The choices of rows 1 .. the rows shown.
    Toewijzing Keuze() const;
    int Rijen() const { return rijen_; }

    std::array<QLabel*, 17> lbDiskNiveau{};
    std::array<QLabel*, 17> lbPijl{};
    std::array<QComboBox*, 17> cbNiv{};
    QPushButton* bbStartLezen;

private:
    int rijen_;
    int getoond_;
};

// The frame of the import forms: the caption "Toevoegen prestatie-bestand
// TESSARION", its help page, an optional folder choice with the read
// button bbToevoegen on top, the level group in the middle (beside the
// flight grids where a form has them) and the status bar below.
class TImportVorm : public QDialog {
    Q_OBJECT
public:
    QComboBox* DriveComboBox1 = nullptr;
    QPushButton* bbBladeren = nullptr;
    QPushButton* bbToevoegen = nullptr;
    TNiveauGroep* gbNiveaus;
    QStatusBar* StatusBar1;
    QList<QLabel*> panelen;

protected:
    // rijen: the level group's rows; panelen of the given width; metMap:
    // the folder choice and the read button.
    TImportVorm(QWidget* parent, const QString& naam, int rijen, int aantalPanelen, int breedte, bool metMap);
    QGridLayout* boven;   // what stands above the middle
    QBoxLayout* midden;   // the level group stands last in it
};

// "niet toevoegen" and the owner's level names 1 .. aantal from the owner
// record; an empty name as "<n>" when hoekHaken is set.
QStringList NiveauItems(int aantal, bool hoekHaken);

// The folder list that stands in for the drive list: the start folder, the
// user's own folder, the mounted media, and a folder the user typed or
// chose; QComboBox named DriveComboBox1, editable.
QComboBox* MaakMapKeuze(QWidget* parent);
void ZetMap(QComboBox* keuze, const QString& map);
QString GekozenMap(const QComboBox* keuze);

// A status bar StatusBar1 with `panelen` panels of the given width.
QStatusBar* MaakStatusBalk(QWidget* parent, int panelen, int breedte, QList<QLabel*>& panels);

// The folder of the data location ("" = the start folder).
QString DataMap();

// Runs an import over the data location's tables with the hourglass, the
// data module's cursors of those tables kept still, and refreshed after it.
// Records left out are summed up in one message; a stop raises its message
// (the form stays open); the closing message comes only when the run
// succeeded. True then.
bool VoerImportUit(const std::function<ImportVerslag(ImportTabellen&)>& run, const QString& slotTekst);

// Repaints a panel at once (the run lets no other window message through).
void ToonPaneel(QLabel* paneel, const QString& tekst);

}  // namespace imports
