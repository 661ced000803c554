#pragma once

// The pigeon list by code and the list of young birds: birds chosen by
// year, loft, sex and up to five pigeon codes are gathered in "DuifSel.db",
// shown with their number and put out as a column list.

#include "lists/forms/KolomLijstVorm.h"

class QComboBox;
class QLineEdit;
class TRadioGroup;

class TfmDfSel : public TKolomLijstVorm {
    Q_OBJECT
public:
    explicit TfmDfSel(QWidget* parent = nullptr);

    // 0 the list by pigeon code, anything else the list of young birds.
    void SetModus(int modus) { Modus = modus; }
    void Selecteer();
    void Stamboom();

    int LijstModus() const override { return Modus == 0 ? 0 : 1; }
    lists::KolomLijstTitels Titels() const override;
    int PrintSoort() const override { return 24; }

    int Modus = 0;
    QString SelCodes = QStringLiteral("*");

    QGroupBox* GroupBox1;
    QGroupBox* gbHokduifcodes;
    QComboBox* cbSelCo1;
    QComboBox* cbSelCo2;
    QComboBox* cbSelCo3;
    QComboBox* cbSelCo4;
    QComboBox* cbSelCo5;
    TRadioGroup* rgEnOf;
    TRadioGroup* rgGeslacht;
    TRadioGroup* rgJaar;
    QLabel* lbJaar;
    QLineEdit* edJaar;
    TRadioGroup* rgDad;
    QLineEdit* edDad;
    QPushButton* btStartSelectie;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void Terug() override { Activeer(); }

private:
    // Each time the window comes back: the code lists filled anew (first
    // entries chosen), the year made whole, the mode's caption and year.
    void Activeer();
    QComboBox* CodeLijst(int i) const;
};

extern TfmDfSel* fmDfSel;
