#pragma once

// What the pigeon list by code (and of young birds) and the list per loft
// share: the birds found in the work table "DuifSel.db" shown in a grid,
// and the column list of the layout stored for the list, to the printer,
// the screen or a text file.

#include <QDialog>
#include <QStringList>

#include "lists/DfSel.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class DBGrid;
}

class TKolomLijstVorm : public QDialog {
    Q_OBJECT
public:
    explicit TKolomLijstVorm(QWidget* parent = nullptr);

    // The list by code (0), of young birds (1) or per loft (2).
    virtual int LijstModus() const = 0;
    // The titles of the list as the window shows its choices now.
    virtual lists::KolomLijstTitels Titels() const = 0;
    // The print kind of the print dialog.
    virtual int PrintSoort() const = 0;

    // The column list to paper, or with naarTekst into TekstLijst.
    void MaakLijst(bool naarTekst);
    void LijstNaarBestand();
    void NaarBeeldscherm();
    void NaarPrinter();
    void LijstLayout();
    // Enables or disables the three output buttons.
    void ZetUitvoer(bool aan);

    QGroupBox* GroupBox2;  // "Aantal gevonden"
    QLabel* lbAantalGevonden;
    QPushButton* bbLijstLayout;
    QGroupBox* gbLijstNaar;
    QPushButton* bbNaarPrinter;
    QPushButton* bbNaarBeeldscherm;
    QPushButton* bbNaarBestand;
    QPushButton* bbStamboom;
    ui::DBGrid* DBGrid1;
    // The lines of the last screen or file output.
    QStringList TekstLijst;

protected:
    // Runs after each window this one opened has closed.
    virtual void Terug() {}
    // Looks the grid's bird up in the pigeon table by key; false when the
    // work table is empty or the bird is gone.
    bool ZoekGeselecteerde();
};
