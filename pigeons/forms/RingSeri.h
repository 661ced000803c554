#pragma once

// Adds a new pigeon record for every ring of a series, from a start ring to
// an end ring, with one organisation, year, country, breeder and first code.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TfmRingenSeries : public QDialog {
    Q_OBJECT
public:
    explicit TfmRingenSeries(QWidget* parent = nullptr);

    QLineEdit* edDuifOrgan1;
    QLineEdit* edDuifJaar1;
    QLineEdit* edDuifRing1;
    QLineEdit* edDuifOrgan2;
    QLineEdit* edDuifJaar2;
    QLineEdit* edDuifRing2;
    QComboBox* cbLand;
    QComboBox* cbFokker;
    QComboBox* cbDuifcode;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void VulLijsten();
    void JaarVerlaten();
    void StartRingVerlaten();
    void bbOKClick();
};

extern TfmRingenSeries* fmRingenSeries;
