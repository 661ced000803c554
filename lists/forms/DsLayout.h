#pragma once

// The column layout dialog of the printed pigeon lists: 26 fields in rows
// that are ticked, given a width and moved up and down, and a free header
// text. It serves one list at a time (its mode) and keeps each list's
// layout in the settings store.

#include <QDialog>
#include <array>

#include "lists/LijstLayout.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TfmDfSelLayout : public QDialog {
    Q_OBJECT
public:
    explicit TfmDfSelLayout(QWidget* parent = nullptr);

    // The list the dialog serves: 0 by pigeon code, 1 young birds, 2 per loft.
    void SetModus(int modus);
    int Modus() const { return layout_.Modus(); }
    // The mode's stored layout into the dialog (field 1 selected).
    void LaadLayout();
    // The dialog's ticks and widths into the print columns.
    void BerekenKolommen();
    void BewaarLayout();
    void StandaardLayout();
    void SelecteerVeld(int veld);
    void Omhoog();
    void Omlaag();

    int GetAantalKolommen() const { return layout_.GetAantalKolommen(); }
    int GetAfdrukKolom(int veld) const { return layout_.GetAfdrukKolom(veld); }
    int GetVeldBreedte(int veld) const { return layout_.GetVeldBreedte(veld); }
    QString GetKoptekst() const;
    const lists::TLijstLayout& Layout() const { return layout_; }

    QGroupBox* GroupBox1;
    std::array<QFrame*, lists::kVelden + 1> pan{};
    std::array<QCheckBox*, lists::kVelden + 1> chk{};
    std::array<QLineEdit*, lists::kVelden + 1> ed{};
    QPushButton* spOmhoog;
    QPushButton* spOmlaag;
    QLineEdit* edKoptekst;
    QPushButton* btStandaardInstelling;
    QPushButton* bbOK;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The live values of the dialog to the layout and back.
    void LeesScherm();
    void ToonLayout();
    void PlaatsVelden();
    void KleurRijen();
    void BreedteVerlaten(int veld);

    lists::TLijstLayout layout_;
};

extern TfmDfSelLayout* fmDfSelLayout;
