#pragma once

// Quick entry of young birds: one bird after another, its ring (completed
// from the last ring stored) and the box and number of its pair; the bird
// gets the pair's parents, breed and box. No round is written.

#include <QDialog>

#include "platform/ui/Vorm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmInvoerJongen : public QDialog {
    Q_OBJECT
public:
    explicit TfmInvoerJongen(QWidget* parent = nullptr);

    void NieuweInvoer();
    // The pair of year, box and number. Not found: the labels are emptied and
    // the OK buttons disabled, so no bird is stored with another pair's parents.
    bool ZoekKoppel();
    void BewaarJongeDuif();
    void bbZoekenKoppelClick();
    void bbZoekenJongClick();
    // "_RingJng" in the data folder.
    static QString RingBestand();

    QLineEdit* edKweekJaar;
    QGroupBox* gbJongeDuif;
    QLineEdit* edLand;
    QGroupBox* gbRingNummer;
    QLineEdit* edDuifOrgan;
    QLineEdit* edDuifJaar;
    QLineEdit* edDuifRing;
    QPushButton* bbZoekenJong;
    QLabel* lbLaatsteRingnummer;
    QGroupBox* gbKoppelKey;
    QLineEdit* meBaknr;
    QLineEdit* edKoppelnr;
    QPushButton* bbZoekenKoppel;
    QLabel* lbKoppelVader;
    QLabel* lbKoppelMoeder;
    QLabel* lbKoppelKoppeldatum;
    QLabel* lbKoppelRas;
    QPushButton* bbVolgende;
    QPushButton* bbSluiten;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void WisKoppel();
    void KoppelnrKlaar(bool melden);
    ui::FocusVolger focus_;
};

extern TfmInvoerJongen* fmInvoerJongen;
