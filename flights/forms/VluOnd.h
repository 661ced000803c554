#pragma once

// The flights window: a flight's date and code typed as a lookup, its
// release point, distance, weather and the competing birds per result
// level; adding, saving, deleting (with its results) and renaming flights,
// the flight search and the flight's notes.

#include <QDialog>
#include <QList>

#include "platform/ui/Vorm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DBComboBox;
class DBEdit;
class DBNavigator;
}  // namespace ui

class TDatumPaneel;

class TfmVluOnd : public QDialog {
    Q_OBJECT
public:
    explicit TfmVluOnd(QWidget* parent = nullptr);
    ~TfmVluOnd() override;

    void bbToevoegenClick();
    void bbOpslaanClick();
    void bbVerwijderenClick();
    void bbNotitiesClick();
    void bbHernoemVluchtClick();
    void bbZoekVluchtClick();
    void bbOKClick();
    void bbAnnulerenClick();
    // Leaving the flight group: the key lookup.
    void VluchtVerlaten();
    // Leaving the date panel: false (focus back to the day) for an impossible date.
    bool DatumVerlaten();

    QGroupBox* gbVlucht;
    TDatumPaneel* pnStartDatum;
    QLineEdit* edVluchtDD;
    QLineEdit* edVluchtMM;
    QLineEdit* edVluchtJJ;
    QLineEdit* meVluchtcode;
    QPushButton* bbZoekVlucht;
    // The release point: a list with free text in the editions that look
    // its distance up (dbcLosplaats), a plain text box in the others
    // (edLosplaats); the one not used is null. Both are named "dbcLosplaats".
    ui::DBComboBox* dbcLosplaats = nullptr;
    ui::DBEdit* edLosplaats = nullptr;
    ui::DBEdit* edAfstand;
    ui::DBComboBox* dbcWindrichting;
    ui::DBEdit* edWindomschrijving;
    ui::DBEdit* edTemp;
    ui::DBEdit* edWeer;
    QGroupBox* gbAantalDuiven;
    QList<ui::DBEdit*> edAantalDuiven;  // levels 1 to 16
    QList<QLabel*> lbPrestNiv;          // levels 1 to 16
    ui::DBNavigator* DBNavigator1;
    QPushButton* bbToevoegen;
    QPushButton* bbOpslaan;
    QPushButton* bbVerwijderen;
    QPushButton* bbNotities;
    QPushButton* bbHernoemVlucht;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ToonSleutel();
    void VulLosplaatsen();
    void LosplaatsGewijzigd();
    void FocusVeranderd(const ui::FocusWissel& w);
    static bool LosplaatsLijst();
    ui::FocusVolger focus_;
    int luister_ = 0;
    bool vullen_ = false;
};

extern TfmVluOnd* fmVluOnd;
