#pragma once

// "Indexeren bestanden": every table checked and rebuilt, then cleaned up.
// Created for one use.

#include <QDialog>

class QPushButton;
class QStatusBar;
class QTimer;

class TfmReorganiseren : public QDialog {
    Q_OBJECT
public:
    explicit TfmReorganiseren(QWidget* parent = nullptr);

    void bbStartReorganiserenClick();
    // Closes every table and rebuilds the table files.
    void StartRebuild();
    // The clean-up after the rebuild; opens every table again.
    void Opschonen();
    void Timer1Timer();

    QPushButton* bbStartReorganiseren;
    QPushButton* bbHelp;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Status(const QString& tekst);
};
