#pragma once

// The velocity calculator: yards per minute from miles, yards and a flying
// time. One instance for the whole run.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfmVelocityCalc : public QDialog {
    Q_OBJECT
public:
    explicit TfmVelocityCalc(QWidget* parent = nullptr);
    ~TfmVelocityCalc() override;

    void ClearFields();
    void LeesMiles();
    void LeesYards();
    void LeesUren();
    void LeesMinuten();
    void LeesSeconden();

    QLineEdit* edMiles;
    QLineEdit* edYards;
    QLineEdit* edHours;
    QLineEdit* edMinutes;
    QLineEdit* edSeconds;
    QLineEdit* edVelocity;
    QPushButton* bbCalculate;
    QPushButton* bbEmpty;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void bbCalculateClick();

    int miles_ = 0, yards_ = 0, uren_ = 0, minuten_ = 0, seconden_ = 0;
};

extern TfmVelocityCalc* fmVelocityCalc;
