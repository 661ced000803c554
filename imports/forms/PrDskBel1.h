#pragma once

// TfmPrDskBel1: the arrivals of a Bricon clock file taken into the results
// of flights the loft already has. The file's first nine flights fill nine
// slots; per slot the user picks the loft's flight and the clock categories
// whose positions are nominations. Made at start and kept for the run.

#include <QDialog>
#include <QDate>
#include <array>

#include "imports/Briconfile.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TfmPrDskBel1 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kVakken = 9;

    explicit TfmPrDskBel1(QWidget* parent = nullptr);

    void bbOpenBestandClick();
    void LeesBestand(const QString& bestandsnaam);
    QString KiesVlucht(int vak);
    void ZetZichtbaarheid();
    void bbStartToevoegenClick();

    TBriconFile Bestand;
    std::array<QString, kVakken + 1> SlotVluchtdatum;
    std::array<QString, kVakken + 1> SlotVluchtcode;

    QPushButton* bbOpenBestand;
    std::array<QLineEdit*, kVakken + 1> edVluchtID{};
    std::array<QLineEdit*, kVakken + 1> edInkorfdatum{};
    std::array<QCheckBox*, kVakken + 1> cbCatO{}, cbCatX{}, cbCatJ{}, cbCatD{};
    std::array<QLineEdit*, kVakken + 1> edLossing{};
    std::array<QPushButton*, kVakken + 1> bbZoekVlucht{};
    QPushButton* bbStartToevoegen;
    QStatusBar* StatusBar1;
    QList<QLabel*> panelen;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::array<QDate, kVakken + 1> datums_;  // the chosen flights' dates
};

extern TfmPrDskBel1* fmPrDskBel1;
