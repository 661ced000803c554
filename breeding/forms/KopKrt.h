#pragma once

// Pair cards for the breeding boxes, small or large, for the pairs of a
// year within a range of boxes.

#include <QDialog>

#include "platform/ui/Vorm.h"

class QLineEdit;
class QPushButton;

class TfmKoppelkaartjes : public QDialog {
    Q_OBJECT
public:
    explicit TfmKoppelkaartjes(QWidget* parent = nullptr);

    // Checks the input, then prints the cards on the program's printer.
    void PrintKaartjes(bool groot);

    QLineEdit* meKweekJaar;
    QLineEdit* meStartKoppel;
    QLineEdit* meEndKoppel;
    QPushButton* bbKleinAfdrukken;
    QPushButton* bbGrootAfdrukken;

protected:
    void showEvent(QShowEvent* e) override;

private:
    ui::FocusVolger focus_;
};

extern TfmKoppelkaartjes* fmKoppelkaartjes;
