#pragma once

// The German edition's recalculation of the ace points of every result.

#include <QDialog>

class QLabel;
class QPushButton;

class TfmBerekenenAspunkte : public QDialog {
    Q_OBJECT
public:
    explicit TfmBerekenenAspunkte(QWidget* parent = nullptr);
    void bbStartBerekenenClick();

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* bbStartBerekenen;
};

extern TfmBerekenenAspunkte* fmBerekenenAspunkte;
