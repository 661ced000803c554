#pragma once

// The date picker of moving and copying a diary entry: a month grid without
// entry marks; OK takes the picked day, closing it any other way cancels.

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TMaandKeuze;
class TMaandRooster;

class TfmDagboekVerplaatsen : public QDialog {
    Q_OBJECT
public:
    explicit TfmDagboekVerplaatsen(QWidget* parent = nullptr);

    // Caption and label, set by the caller.
    void SetTekst(const QString& tekst);
    void SetDatum(const QDate& d);
    QDate GetDatum() const;
    void ToonMaand(int jaar, int maand);

    QLabel* lbVerplaatsenCopieren;
    TMaandRooster* StringGrid1;
    QLineEdit* edDagboekDatum;
    TMaandKeuze* keuze;
    QPushButton* BitBtn1;

private:
    void ToonDatum();
    int kalenderDag_ = 1;
    int kalenderMaand_ = 1;
    int kalenderJaar_ = 2000;
};

extern TfmDagboekVerplaatsen* fmDagboekVerplaatsen;
