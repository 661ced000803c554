#pragma once

// The arrival-time estimate: at which time and day birds at a range of
// speeds reach the loft, for a release point (or, in the English edition,
// miles and yards) and a release time.

#include <QDialog>

#include <vector>

#include "flights/SchAankPrint.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace flights {
class MaskVeld;
}
namespace ui {
class DBGrid;
}

class TfmSchattingAankomst : public QDialog {
    Q_OBJECT
public:
    explicit TfmSchattingAankomst(QWidget* parent = nullptr);
    ~TfmSchattingAankomst() override;

    void BerekenAankomsten();
    void LeesMiles();
    void LeesYards();
    void Afdrukken();

    QComboBox* cbLosplaats;
    QLabel* lbLosplaats;
    QLabel* lbAfstandTitel;
    QLabel* lbAfstand;
    QLabel* lbKm;
    flights::MaskVeld* meLossingstijd;
    flights::MaskVeld* meLossingsdag;
    QLabel* lbMilesYards;
    QLineEdit* edMiles;
    QLineEdit* edYards;
    QPushButton* bbBerekenAankomsten;
    QPushButton* bbPrinten;
    ui::DBGrid* DBGrid1;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate();
    void cbLosplaatsChange();
    void bbPrintenClick();
    void PrintKop(flights::AankomstKop& kop) const;

    double afstand_ = 0;  // km of the chosen release point
    int miles_ = 0, yards_ = 0;
    int lossing_ = 0;
    std::vector<flights::AankomstRij> rijen_;  // of the last calculation
};
