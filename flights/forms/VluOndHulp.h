#pragma once

// The flights window's two dialogs: the notes of the current flight (edit
// and print) and the rename of the current flight's code.

#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ui {
class DBMemo;
}

class TfmVluNotities : public QDialog {
    Q_OBJECT
public:
    explicit TfmVluNotities(QWidget* parent = nullptr);
    void Afdrukken();

    ui::DBMemo* DBMemo1;
    QPushButton* bbAfdrukken;
    QPushButton* bbOk;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void bbOkClick();
};

class TfmHernoemVlucht : public QDialog {
    Q_OBJECT
public:
    explicit TfmHernoemVlucht(QWidget* parent = nullptr);
    // Loads the current flight of tbVluchten; run right before showing.
    void LaadVlucht();
    void bbOKClick();

    QLineEdit* edOudeVluchtcode;
    QLineEdit* edNieuweVluchtcode;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QDate datum_;
};

extern TfmVluNotities* fmVluNotities;
extern TfmHernoemVlucht* fmHernoemVlucht;
