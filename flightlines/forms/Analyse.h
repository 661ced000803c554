#pragma once

// Analyse: the tool window of the flight analysis. One release point and up
// to five arrival places; each filled place gets a line in its slot's
// colour on the map, and its distance by the edition's formula.

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

#include "flightlines/Analyse.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace flightlines {

class TfmVluchtAnalyse : public QDialog {
    Q_OBJECT
public:
    explicit TfmVluchtAnalyse(QWidget* parent = nullptr);

    void KiesLosplaats();
    QString KiesAankomstplaats(int slot);  // 1..5
    QString WisAankomstplaats(int slot);
    void Herteken();
    void VeldenLeegmaken();
    void KleurenOvernemen();
    void PanelClick(int slot);
    // True when the line-width choice is its first item ("dun").
    bool Dun() const;
    const VluchtAnalyse& Toestand() const { return analyse_; }

    // The colour dialog; a test puts its own (nothing: cancelled).
    static std::function<std::optional<QColor>(const QColor& huidig, QWidget* ouder)> KiesKleur;

    QLineEdit* edLosplaats;
    std::array<QLineEdit*, kSlots> edWoonplaats;
    std::array<QPushButton*, kSlots> Panel;
    std::array<QPushButton*, kSlots> bbVerwijder;
    std::array<QLabel*, kSlots> lbAfstand;
    QGroupBox* rgLijnDikte;
    QRadioButton* rbDun;
    QRadioButton* rbVet;
    QPushButton* bbTekenLijnen;
    QPushButton* bbVeldenLeegmaken;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QColor SlotKleur(int k) const;
    void ZetSlotKleur(int k, const QColor& c);
    std::array<QColor, kSlots> kleuren_;
    VluchtAnalyse analyse_;
};

extern TfmVluchtAnalyse* fmVluchtAnalyse;

}  // namespace flightlines
