#pragma once

// The breeding-round list: one round number of all pairs of a breeding
// year, what it produced, by box or by first-egg date; printed or saved.

#include <QDialog>

#include "platform/ui/Vorm.h"

class QLineEdit;
class QPushButton;
class TRadioGroup;

namespace ui {
class DBGrid;
}

class TfmKweekRonde : public QDialog {
    Q_OBJECT
public:
    explicit TfmKweekRonde(QWidget* parent = nullptr);

    void VulLijst();
    void bbPrintenClick();
    void JaarAanvullen();

    QLineEdit* meKweekJaar;
    QLineEdit* meRondenr;
    QPushButton* bbSelecteren;
    QPushButton* bbPrinten;
    TRadioGroup* rgSortering;
    ui::DBGrid* DBGrid1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    ui::FocusVolger focus_;
    bool tonen_ = false;
};

extern TfmKweekRonde* fmKweekRonde;
