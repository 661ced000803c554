#pragma once

// "Overzicht aankopen/verkopen": the birds sold to or bought from one
// person or anybody within a date range kept in the owner record, their
// number and total amount, printed or saved as a text file.

#include <QDialog>

#include "contacts/Verkopen.h"

class QComboBox;
class QLabel;
class QPushButton;
class TDatumPaneel;
class TRadioGroup;

namespace ui {
class DBGrid;
}

class TfmVerkopen : public QDialog {
    Q_OBJECT
public:
    explicit TfmVerkopen(QWidget* parent = nullptr);

    void FormShow();
    void VulPersonen();
    void StartSelectie();
    void Afdrukken();

    TRadioGroup* rgAankoopVerkoop;
    QComboBox* cbPersonen;
    TDatumPaneel* pnStartDatum;
    TDatumPaneel* pnEindDatum;
    QPushButton* bbStartSelectie;
    QLabel* lbAantalGevonden;
    QLabel* lbTotaalBedrag;
    QPushButton* bbPrinten;
    ui::DBGrid* DBGrid1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Takes over a typed date of the panel into the owner record's field.
    void DatumVerlaten(TDatumPaneel* paneel, const QString& veld);
    QString DatumTekst(const QString& veld) const;
    contacts::VerkoopSelectie totaal_;
};

extern TfmVerkopen* fmVerkopen;
