#pragma once

// Removing results in bulk: every result of one bird, one flight with its
// results, or every flight and result of a period. Each dialog asks before
// it removes anything and says how much it removed.

#include <QDialog>

#include "platform/ui/Vorm.h"

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDatumPaneel;

// "Verwijderen prestaties van een duif".
class TfmPrVerwDu : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrVerwDu(QWidget* parent = nullptr);
    ~TfmPrVerwDu() override;

    void bbOKClick();
    void bbZoekRingClick();

    QGroupBox* gbRingnummer;
    QLineEdit* edDuifOrgan;
    QLineEdit* edDuifJaar;
    QLineEdit* edDuifRing;
    QPushButton* bbZoekRing;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
    QPushButton* bbHelp;
};

// "Verwijderen prestaties van een vlucht".
class TfmPrVerwVl : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrVerwVl(QWidget* parent = nullptr);
    ~TfmPrVerwVl() override;

    void bbOKClick();
    void bbZoekVluchtClick();

    QGroupBox* gbVlucht;
    TDatumPaneel* pnVluchtdatum;
    QLineEdit* edVluchtDD;
    QLineEdit* edVluchtMM;
    QLineEdit* edVluchtJJ;
    QLineEdit* meVluchtcode;
    QPushButton* bbZoekVlucht;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
    QPushButton* bbHelp;

private:
    // False (after the warning) when the typed date cannot exist.
    bool DatumVerlaten();
};

// "Verwijderen vluchten en prestaties op datum". Stays open after a run,
// so that further periods can be removed.
class TfmPrVerwDa : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrVerwDa(QWidget* parent = nullptr);
    ~TfmPrVerwDa() override;

    void bbOKClick();

    QGroupBox* gbDatumselectie;
    TDatumPaneel* pnStart;
    TDatumPaneel* pnEnd;
    QLineEdit* edStartDD;
    QLineEdit* edStartMM;
    QLineEdit* edStartJJ;
    QLineEdit* edEndDD;
    QLineEdit* edEndMM;
    QLineEdit* edEndJJ;
    QProgressBar* Gauge1;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
    QPushButton* bbHelp;

private:
    // The date of a panel as it is typed now; false (after the warning, with
    // the focus on its day) when it cannot exist.
    bool LeesDatum(TDatumPaneel* paneel, QDate& datum);
};

extern TfmPrVerwDu* fmPrVerwDu;
extern TfmPrVerwVl* fmPrVerwVl;
extern TfmPrVerwDa* fmPrVerwDa;
