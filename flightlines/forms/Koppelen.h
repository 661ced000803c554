#pragma once

// Koppelen: the calibration dialog of a map. It loads, shows, makes and
// saves the map's ".COO" file; reference pixels come from the map through
// the map window's calibrate command.

#include <QDialog>
#include <QStringList>

#include "flightlines/Kalibratie.h"

class QLineEdit;
class QPushButton;

namespace flightlines {

class TfmKoppelen : public QDialog {
    Q_OBJECT
public:
    explicit TfmKoppelen(QWidget* parent = nullptr);

    void ZetKeuze(int keuze) { keuze_ = keuze; }
    int Keuze() const { return keuze_; }
    void ZetSchermpositie(int keuze, int pixel);
    // The calibration from the eight edits, stored in the map window; a set
    // that leaves no scale is refused with a message.
    bool Bereken();
    void LeesCoo();
    void Leegmaken();
    QString NaarBestand(const QString& pixel) const;
    QString VanBestand(const QString& opgeslagen) const;

    KoppelVelden Velden() const;
    void ZetVelden(const KoppelVelden& v);

    void bbKoppelenClick();

    QLineEdit* edCoordX1;
    QLineEdit* edCoordX2;
    QLineEdit* edCoordY1;
    QLineEdit* edCoordY2;
    QLineEdit* edSchermXCo1;
    QLineEdit* edSchermXCo2;
    QLineEdit* edSchermYCo1;
    QLineEdit* edSchermYCo2;
    QPushButton* Button1;
    QPushButton* Button4;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* bbKoppelen;

private:
    float Zoom() const;
    QStringList regels_;
    int keuze_ = 0;
};

extern TfmKoppelen* fmKoppelen;

}  // namespace flightlines
