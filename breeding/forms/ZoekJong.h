#pragma once

// The young-bird search: from a bird's ring, the breeding round that lists
// it as a young bird (as the first young bird before as the second), the
// pair with its parents, and the bird's own colour, sex and remarks.

#include <QDialog>

#include "platform/ui/Vorm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmZoekJong : public QDialog {
    Q_OBJECT
public:
    explicit TfmZoekJong(QWidget* parent = nullptr);

    void WisGegevens();
    void ZoekJongeDuif();
    void bbZoekRingClick();

    QGroupBox* gbRing1;
    QLineEdit* edJongOrgan;
    QLineEdit* edJongJaar;
    QLineEdit* edJongRing;
    QPushButton* bbZoekRing;
    QPushButton* bbZoeken;
    QLabel* lbKweekJaar;
    QLabel* lbKoppelnr;
    QLabel* lbRondenr;
    QLabel* lbJongen;
    QLabel* lbVaderRingTot;
    QLabel* lbVaderNaam;
    QLabel* lbMoederRingTot;
    QLabel* lbMoederNaam;
    QLabel* lbBaknr;
    QLabel* lbKoppeldatum;
    QLabel* lbRas;
    QLabel* lbKleur;
    QLabel* lbGeslacht;
    QPlainTextEdit* memOpmerkingen;

protected:
    void showEvent(QShowEvent* e) override;

private:
    ui::FocusVolger focus_;
};

extern TfmZoekJong* fmZoekJong;
