#pragma once

// The selection window of the results reports per pigeon and per flight:
// one, four, eight (or all) levels, the levels in eight lists, OK with the
// print dialog, to the printer or to a text file. Both reports keep the
// level lists under the same settings keys, so a choice made in one
// presets the other.

#include <QDialog>
#include <QStringList>
#include <array>

#include "reports/PrestatieLijst.h"

class QComboBox;
class QPushButton;
class TRadioGroup;

class TNiveauKeuzeVorm : public QDialog {
    Q_OBJECT
public:
    // The radio items after "1 niveau", "4 niveaus", "8 niveaus" (the
    // per-pigeon report adds "Alle"); printKind: the print dialog's kind.
    TNiveauKeuzeVorm(const QString& naam, const QString& titel, bool metAlle, int printKind, QWidget* parent = nullptr);

    // The chosen layout and levels, names and edition (the levels of combos
    // without a choice are 0).
    reports::LijstKeuze Keuze() const;
    // The report as the form makes it: printed, or as text lines.
    virtual void MaakLijst(bool naarBestand) = 0;
    // The text lines through the save dialog.
    void NaarBestand();
    void bbOkClick();
    void rgNiveausClick();

    const QStringList& Regels() const { return regels_; }

    TRadioGroup* rgNiveaus;
    std::array<QComboBox*, 8> cb8Niv{};
    QPushButton* bbOk;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    // Whether a show without a first level presets the levels 1 to 8.
    virtual bool HerstelNiveaus() const = 0;

    QStringList regels_;

private:
    int printKind_;
};
