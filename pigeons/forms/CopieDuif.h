#pragma once

// The copy dialog: shows the ring of the bird to copy and collects the new
// ring. The copy itself is done by its opener, the pigeon file window.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QGroupBox;

class TfmCopieDuif : public QDialog {
    Q_OBJECT
public:
    explicit TfmCopieDuif(QWidget* parent = nullptr);

    // The source ring; the target starts with the same organisation and year
    // and an empty ring.
    void SetDuif(const QString& jaar, const QString& organ, const QString& ring);

    QGroupBox* gbVan;
    QGroupBox* gbNaar;
    QLineEdit* edVanOrgan;
    QLineEdit* edVanJaar;
    QLineEdit* edVanRing;
    QLineEdit* edNaarOrgan;
    QLineEdit* edNaarJaar;
    QLineEdit* edNaarRing;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OKClick();
};

extern TfmCopieDuif* fmCopieDuif;
