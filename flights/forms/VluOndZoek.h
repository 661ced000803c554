#pragma once

// The flight search: the flights after 1 January of a year, from which the
// user takes one. Callers show it modally; on OK the chosen flight is the
// current record of tbZoekVlu (nothing to take when that is empty).

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ui {
class DBGrid;
class DBNavigator;
}  // namespace ui

class TfmZoekVlu : public QDialog {
    Q_OBJECT
public:
    explicit TfmZoekVlu(QWidget* parent = nullptr);

    void FilterOpJaar();

    QLineEdit* meJaar;
    QPushButton* btZoek;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* bbOK;

    // The settings key of the search's start year.
    static const char* const JaarSleutel;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void JaarVerlaten();
};

extern TfmZoekVlu* fmZoekVlu;

namespace flights {
// The flight search as every caller runs it: shows fmZoekVlu; on OK with a
// flight chosen, moves tbVluchten to it and returns true. An empty list
// shows "Geen vluchten gevonden!". False when nothing was chosen.
bool KiesVlucht();
}  // namespace flights
