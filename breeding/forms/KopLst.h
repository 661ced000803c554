#pragma once

// The pair list: the pairs of a breeding year within a range of boxes with
// each parent's ring and name (or breed), printed or saved as text.

#include <QDialog>

#include "platform/ui/Vorm.h"

class QLineEdit;
class QPushButton;
class QStatusBar;
class TRadioGroup;

namespace ui {
class DBGrid;
}

class TfmKoppelLijst : public QDialog {
    Q_OBJECT
public:
    explicit TfmKoppelLijst(QWidget* parent = nullptr);

    void VulLijst();
    void bbPrintenClick();
    void JaarVerlaten();

    QLineEdit* meKweekJaar;
    QPushButton* bbJaarEerder;
    QPushButton* bbJaarLater;
    QLineEdit* meStartKoppel;
    QLineEdit* meEndKoppel;
    QPushButton* bbSelecteer;
    QPushButton* bbPrinten;
    TRadioGroup* rgAfdrukvoorkeur;
    ui::DBGrid* DBGrid1;
    QStatusBar* StatusBar1;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    ui::FocusVolger focus_;
};

extern TfmKoppelLijst* fmKoppelLijst;
