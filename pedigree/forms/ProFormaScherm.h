#pragma once

// The pro-forma pedigree: a father and a mother are chosen, a temporary
// young bird with those parents is put in the pigeon file, and the pedigree
// screen shows its pedigree, where other cocks and hens can be browsed as
// parents. The young bird is removed when the screen closes, also when
// anything fails on the way.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfmProForma : public QDialog {
    Q_OBJECT
public:
    explicit TfmProForma(QWidget* parent = nullptr);
    ~TfmProForma() override;

    // Deletes the young bird when it is there (a real bird under its key
    // is never touched).
    void VerwijderJongeDuif();

    void btStamboomClick();
    void bbZoekVaderClick();
    void bbZoekMoederClick();

    QLineEdit* edVaderOrgan;
    QLineEdit* edVaderJaar;
    QLineEdit* edVaderRing;
    QPushButton* bbZoekVader;
    QLineEdit* edMoederOrgan;
    QLineEdit* edMoederJaar;
    QLineEdit* edMoederRing;
    QPushButton* bbZoekMoeder;
    QPushButton* btStamboom;

    // Closing removes the young bird.
    void done(int r) override;

private:
    void ZoekOuder(int geslacht, QLineEdit* organ, QLineEdit* jaar, QLineEdit* ring);
};

// The choice of pigeon codes for browsing cocks and hens on the pro-forma
// pedigree. The choices last for the program run.
class TfmProformaBladeren : public QDialog {
    Q_OBJECT
public:
    explicit TfmProformaBladeren(QWidget* parent = nullptr);

    // Fills the six lists unless both first lists have a choice.
    void VulDuifcodes();
    // The chosen codes of a sex (0 cocks, 1 hens): first characters of
    // the entries, "*" for every code, "" for the empty entry.
    QStringList Keuzes(int geslacht);

    QComboBox* cbDofferDuifcode1;
    QComboBox* cbDofferDuifcode2;
    QComboBox* cbDofferDuifcode3;
    QComboBox* cbDuivinDuifcode1;
    QComboBox* cbDuivinDuifcode2;
    QComboBox* cbDuivinDuifcode3;
    QPushButton* bbOK;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TfmProForma* fmProForma;
extern TfmProformaBladeren* fmProformaBladeren;
