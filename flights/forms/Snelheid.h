/*
 * Declares the dialog that collects the times and days, hands them to the calculation functions in
 * the flights namespace and shows the outcome. The widgets are public members created in the
 * constructor and owned by Qt's parent tree, so they must not be deleted by hand. The chosen
 * distance is the one input kept outside the widgets.
 */
#pragma once

// The speed calculation: the speed of one clocked bird from the release,
// the clocking, the master clock and the participant's clock, with the
// overnight neutralisation. Stores nothing.

#include <QDialog>

#include <array>

#include "flights/Snelheid.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace flights {
class MaskVeld;
}

class TfmSnelheid : public QDialog {
    Q_OBJECT
public:
    explicit TfmSnelheid(QWidget* parent = nullptr);
    ~TfmSnelheid() override;

    // Passes straight on to the function in flights, so the form's own code reads a time by the
    // same rules. A negative result is an error code.
    static int TijdInSeconden(const QString& tekst, int laagsteUur, int hoogsteUur) {
        return flights::TijdInSeconden(tekst, laagsteUur, hoogsteUur);
    }

    QTabWidget* PageControl1;
    QWidget* tsSnelheid;
    QWidget* tsVerloop;
    QWidget* tsNeutralisatie;
    QWidget* tsBerekening;
    QComboBox* cbLosplaats;
    QLabel* lbAfstand;
    flights::MaskVeld* meLossingstijd;
    flights::MaskVeld* meLossingsdag;
    flights::MaskVeld* meConstateringstijd;
    flights::MaskVeld* meConstateringsdag;
    flights::MaskVeld* meAanslagtijd;
    flights::MaskVeld* meAanslagdag;
    flights::MaskVeld* meAfslagtijd;
    flights::MaskVeld* meAfslagdag;
    flights::MaskVeld* meDlnAfslagtijd;
    flights::MaskVeld* meDlnAfslagdag;
    // The same index in these four arrays belongs to one neutralisation line: start time, end
    // time, start day and end day.
    std::array<flights::MaskVeld*, 6> meNeutrTijdIn{};
    std::array<flights::MaskVeld*, 6> meNeutrTijdUit{};
    std::array<QLabel*, 6> lbNeutrdagIn{};
    std::array<QLabel*, 6> lbNeutrdagUit{};
    QPushButton* bbBerekenSnelheid;
    QLabel* lbSnelheid;
    QLabel* lbVerloop;
    QLabel* lbVerloopMax;
    QLabel* lbTotVerloop;
    QLabel* lbVerloopSoort;
    QPlainTextEdit* RichEdit1;

    double Afstand() const { return afstand_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormActivate();
    void cbLosplaatsChange();
    void ZetNeutrDagen(int lossingsdag);
    void bbBerekenSnelheidClick();
    void ControleerTijd(flights::MaskVeld* veld, int laag, int hoog);
    void ControleerDag(flights::MaskVeld* veld, int hoogste, const QString& melding);
    int Tijd(flights::MaskVeld* tijd, flights::MaskVeld* dag) const;

    // In kilometres; 0 until a release place is found, and again after each show.
    double afstand_ = 0;
};
